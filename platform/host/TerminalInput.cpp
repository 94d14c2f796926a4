// What the terminal input of every system shares.
#include "platform/host/TerminalInput.h"

namespace host {

bool TakeLine(std::string& pending, std::string& line) {
    const size_t end = pending.find('\n');
    if (end == std::string::npos) return false;
    line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace host
