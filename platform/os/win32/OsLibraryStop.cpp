// The library's stop step, run from its entry point at the detach: the C runtime calls the
// entry point first and destroys the library's static objects after it returns.
#include <windows.h>

#include "platform/os/OsModules.h"

namespace os {
namespace {

void (*libraryStop)() = nullptr;

}  // namespace

void SetLibraryStop(void (*stop)()) { libraryStop = stop; }

}  // namespace os

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        if (void (*stop)() = os::libraryStop) {
            os::libraryStop = nullptr;
            stop();
        }
    }
    return TRUE;
}
