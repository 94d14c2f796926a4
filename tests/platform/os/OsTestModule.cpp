// Answers what the operating-system layer sees from inside a loaded library.
#include "include/CallConv.h"
#include "platform/os/OsModules.h"

extern "C" {
MS_EXPORT void* OsTestModuleThis() { return os::ThisModule(); }
MS_EXPORT void* OsTestModuleMain() { return os::MainExecutable(); }
}
