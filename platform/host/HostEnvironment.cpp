#include "platform/host/HostEnvironment.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace host {

bool StandardInputIsTerminal() {
#ifdef _WIN32
    // The NUL device is a character device too: only a console counts.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
    return ::isatty(0) != 0;
#endif
}

}  // namespace host
