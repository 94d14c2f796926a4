// The built-in functions of the language, found by name at compile time and called by
// index at run time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Files.h"
#include "Value.h"

namespace basic {

struct LibState;  // lib/Lib.h
class ObjectHeap;  // Objects.h

struct Program;     // Program.h
class TestState;    // TestObjects.h

// What a built-in may need from its surroundings.
struct BuiltinEnv {
    void* ownerWindow = nullptr;
    uint32_t rndState = 0x2545F491u;
    // The Err object: the last trapped error, and what Err.Raise asks for.
    int32_t errNumber = 0;
    std::string errDescription;
    bool compareText = false;  // Option Compare Text: the default of comparing functions
    int optionBase = 0;        // Option Base: the lower bound of arrays the library makes
    std::string errSource;
    int32_t raiseNumber = 0;
    std::string raiseText;
    ObjectHeap* objects = nullptr;  // where CreateObject makes its objects
    std::string errHelpFile, raiseHelpFile;  // Err.HelpFile, Err.HelpContext: what Err.Raise gave
    int32_t errHelpContext = 0, raiseHelpContext = 0;
    int32_t lastDllError = 0;  // Err.LastDllError: what the last Declare ... Lib call left
    // What the library functions keep between calls (Dir's matches), made on first use.
    std::shared_ptr<LibState> lib;
    std::string raiseSource;
    // The script's open files (Open ... As #n).
    FileTable files;
    // The program the machine runs, and its test library's state once a test object was
    // made (TestObjects.h): its fakes answer for the user, the clock and the host.
    const Program* program = nullptr;
    std::shared_ptr<TestState> tests;
};

using BuiltinFn = Err (*)(BuiltinEnv& env, Value* args, int argc, Value& out);

struct Builtin {
    const char* name;  // lower case, without $
    int minArgs;
    int maxArgs;
    bool dollar;       // may be written with a trailing $
    BuiltinFn fn;
};

// Index of the built-in of that (lower case) name, or -1.
// The VarType number of a kind of value (Variant 12, a record 36); a file's Variant tag.
int VarTypeCode(VT t);
int FindBuiltin(const std::string& name);
const Builtin& GetBuiltin(int index);
// How many built-ins there are (indices 0 .. count-1).
int BuiltinCount();
// The named parameters of a library function ("msgbox", "err.raise"), in order; null for a
// function that takes none by name (CompileCalls.cpp, where named arguments are read).
const std::vector<const char*>* BuiltinParamNames(const std::string& fn);
// Whether the built-in only computes from its arguments: no output, no files, no random
// state, no clock, no Err object (what a watch expression may call).
bool PureBuiltin(int index);
// Whether the built-in is a named constant of the library (vbCrLf, vbTextCompare ...): no
// arguments, the same value every time, which the compiler writes as a literal's.
bool ConstantBuiltin(int index);
// Whether the built-in always answers a Double (when it answers): Sqr, Exp, Log, the
// trigonometric functions, CDbl.
bool DoubleBuiltin(int index);

}  // namespace basic
