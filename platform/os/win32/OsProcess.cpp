/*
 * Starts programs without waiting for them, and sets the mouse cursor while remembering the shape
 * last asked for.
 */
#include "platform/os/OsProcess.h"

#include <windows.h>

#include <vector>

namespace os {
namespace {
TCursorShape currentShape = TCursorShape::Arrow;
}

bool RunCommandLine(const std::string& commandLine) {
    // CreateProcessA takes a writable command line, so it gets a terminated copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Closing the handles does not end the new process; keeping them would leak two per launch.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void SetCursorShape(TCursorShape shape) {
    currentShape = shape;
    SetCursor(LoadCursor(nullptr, shape == TCursorShape::Wait ? IDC_WAIT : IDC_ARROW));
}

TCursorShape CurrentCursorShape() { return currentShape; }

}  // namespace os
