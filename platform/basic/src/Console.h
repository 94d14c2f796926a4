// The Immediate console of the debugger: statements (or one expression) typed at a paused
// frame, compiled in that frame's scope after the program's own code and run on the paused
// run's own cells. Unlike a watch it may change state: assign, call procedures, host
// functions and the library's objects, print. It may not declare, define, end the run or
// jump out of itself; an error in it leaves the paused run as it stood.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Program.h"

namespace basic {

// Console code compiled at the end of a program's code.
struct ConsoleCode {
    int entry = 0;             // its first word; it ends with Op::ConsoleEnd
    int tempBase = 0;          // its temporaries' first slot in the frame
    std::vector<Value> temps;  // their initial values
    int maxStack = 0;          // operand cells it needs
    bool expression = false;   // one expression: its value is left on the stack
};

// Compiles text into prog after its code (the caller takes it off again) in the scope of
// procedure proc (-1: module level only), its temporaries from slot tempBase on. expression: one expression whose
// value is answered; else statements, as the Immediate window runs them ("?" is Print).
// False with the reason in message when it does not compile or cannot run there.
bool CompileConsole(Program& prog, int proc, int tempBase, const std::string& text, bool expression, ConsoleCode& out,
                    std::string& message);

// Whether text reads as an assignment (a name, then "=" outside brackets): the console
// runs it as a statement though it would also read as a comparison.
bool ConsoleAssignment(const std::string& text);

}  // namespace basic
