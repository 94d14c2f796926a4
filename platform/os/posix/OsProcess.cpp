#include "platform/os/OsProcess.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace os {
namespace {
TCursorShape currentShape = TCursorShape::Arrow;
}

// The command line goes to the shell, as a Windows command line goes to the system. The
// shell starts it in the background and ends at once, so the program outlives no zombie
// of ours and the caller never waits for it.
bool RunCommandLine(const std::string& commandLine) {
    if (commandLine.empty()) return false;
    const std::string background = "(" + commandLine + ") </dev/null &";
    const char* argv[] = {"/bin/sh", "-c", background.c_str(), nullptr};
    pid_t shell = 0;
    if (posix_spawn(&shell, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    return waitpid(shell, &status, 0) == shell && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SetCursorShape(TCursorShape shape) { currentShape = shape; }

TCursorShape CurrentCursorShape() { return currentShape; }

}  // namespace os
