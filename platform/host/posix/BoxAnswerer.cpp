// No window system: the library's boxes write themselves to standard output.
#include "platform/host/BoxAnswerer.h"

namespace host {

TBoxAnswerer::TBoxAnswerer(const std::string&) {}
TBoxAnswerer::~TBoxAnswerer() = default;

}  // namespace host
