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
// frame: which call in progress the names are looked up in (Vm::LookupIn; 0, the paused
// procedure, also serves module level when none runs).
bool EvaluateWatch(const Program& prog, const Vm& vm, const std::string& text, std::string& out, int frame = 0);
// The value itself, for listing an array's elements or a record's fields.
bool EvaluateWatchValue(const Program& prog, const Vm& vm, int frame, const std::string& text, Value& out);

// The short readable form of any value: "Long(1 To 3)", "{X: 1, Name: "a"}".
std::string WatchText(const Program& prog, const Value& v);

}  // namespace basic
