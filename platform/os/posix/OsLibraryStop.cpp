// The library's stop step, run by the loader as the library unloads, before the library's
// static destructors: those run from an unload step of the compiler's own, which the
// loader calls last. At the process's exit the static objects go first, with the exit
// handlers; the step is then left out (the process ends anyway).
#include <cstdlib>

#include "platform/os/OsModules.h"

namespace os {
namespace {

void (*libraryStop)() = nullptr;
bool exiting = false;

void MarkExiting() { exiting = true; }

__attribute__((destructor)) void RunLibraryStop() {
    void (*stop)() = libraryStop;
    libraryStop = nullptr;
    if (stop && !exiting) stop();
}

}  // namespace

void SetLibraryStop(void (*stop)()) {
    static bool marked = std::atexit(MarkExiting) == 0;
    (void)marked;
    libraryStop = stop;
}

}  // namespace os
