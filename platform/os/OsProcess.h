// Starting programs and the mouse cursor's shape.
#pragma once

#include <string>

namespace os {

// Starts a command line, its window activated and shown in its current size and
// position. False when it could not be started.
bool RunCommandLine(const std::string& commandLine);

enum class TCursorShape { Arrow, Wait };
void SetCursorShape(TCursorShape shape);
// The shape set last (POSIX keeps it only as a record).
TCursorShape CurrentCursorShape();

}  // namespace os
