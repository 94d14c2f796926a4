// What the host stand-in asks of its process: whether a person is at the terminal, and
// the environment the library it loads inherits.
#pragma once

#include <string>

#include "platform/os/OsFolders.h"

namespace host {

// Whether standard input is a terminal a person types at.
bool StandardInputIsTerminal();
// Sets an environment variable of this process (an empty value removes it).
using os::SetEnvironmentValue;

// The variable through which the loaded library learns how the host answers its boxes:
// ok, cancel, yes or no; absent for the boxes' default buttons.
inline constexpr const char* AnswerVariable = "MACROHOST_ANSWER";
// The text the loaded library types into the edit box of the next form it is to answer
// (the debugger's Add Watch dialog); absent for none.
inline constexpr const char* TypeVariable = "MACROHOST_TYPE";

}  // namespace host
