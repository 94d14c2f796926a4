// Watch expressions of the debugger: an expression evaluated in the scope of a call in
// progress without side effects. The compiler reads it (names, array elements, record
// fields, operators, the pure built-ins, what the library's objects answer without
// changing) and refuses anything that would call a script procedure or a host function or
// change state; the machine then evaluates that code over its cells, changing nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Program.h"
#include "Vm.h"

namespace basic {

// A watch expression compiled: its instructions and their constants.
struct WatchCode {
    std::vector<int32_t> code;
    std::vector<Value> consts;
};

// Compiles text as a watch in the scope of procedure proc (-1: module level only). False
// when it does not compile or holds anything with a side effect.
bool CompileWatch(const Program& prog, int proc, const std::string& text, WatchCode& out);

// The value as text (arrays and records in a short readable form). False when the
// expression cannot be evaluated safely or fails; out is then empty.
// frame: which call in progress the names are looked up in (Vm::LookupIn; 0, the paused
// procedure, also serves module level when none runs).
bool EvaluateWatch(const Program& prog, const Vm& vm, const std::string& text, std::string& out, int frame = 0);
// The value itself, for listing an array's elements or a record's fields.
bool EvaluateWatchValue(const Program& prog, const Vm& vm, int frame, const std::string& text, Value& out);

// The short readable form of any value: "Long(1 To 3)", "Variant(0 To 2)", "{X: 1, Name: "a"}".
std::string WatchText(const Program& prog, const Value& v);
// The name of an array's element type: "Long", a Type's name, "Variant".
std::string ElementTypeName(const Program& prog, const ArrObj* a);

}  // namespace basic
