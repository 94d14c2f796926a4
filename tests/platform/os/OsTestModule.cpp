// Answers what the operating-system layer sees from inside a loaded library.
#include "include/CallConv.h"
#include "platform/os/OsMessageQueue.h"
#include "platform/os/OsModules.h"

extern "C" {
MS_EXPORT void* OsTestModuleThis() { return os::ThisModule(); }
MS_EXPORT void* OsTestModuleMain() { return os::MainExecutable(); }
// Uses the thread's queue from inside the library, as the module's idle step does.
MS_EXPORT int OsTestModulePeek() { return os::PeekQueuedMessage(nullptr) ? 1 : 0; }
}
