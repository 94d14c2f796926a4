// Watch expressions of the debugger: an expression evaluated in the scope of the paused
// procedure without side effects. Names, array elements, record fields, operators and the
// pure built-in functions; anything that would call a script procedure, a host function or
// change state is refused.
#pragma once

#include <string>

#include "Program.h"
#include "Vm.h"

namespace basic {

// The value as text (arrays and records in a short readable form). False when the
// expression cannot be evaluated safely or fails; out is then empty.
bool EvaluateWatch(const Program& prog, const Vm& vm, const std::string& text, std::string& out);

// The short readable form of any value: "Long(1 To 3)", "{X: 1, Name: "a"}".
std::string WatchText(const Program& prog, const Value& v);

}  // namespace basic
