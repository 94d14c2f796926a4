// The commands of macrohost's terminal debugger, one a line, and what each asks for: a
// process of the server, something done in the editor, or something read of the paused
// script. Verbs are told apart whatever their case and have the usual short forms; line
// numbers are 1-based, as people count, frames count from 0 for the innermost call.
#pragma once

#include <string>
#include <vector>

namespace host {

enum class TDebugVerb {
    None,      // a blank line or a comment ("#")
    Process,   // send process (with parameters) to the server
    Break,     // a breakpoint on line (of file, when given), as a user sets it in the editor,
               // with a condition and a hit count when given
    Clear,     // the breakpoint of line (of file) removed
    ClearAll,  // every breakpoint removed
    Watch,     // a watch of text exactly (or, text empty, the Add Watch dialog as it comes)
    Unwatch,   // the watch of text removed
    Edit,      // line replaced by text
    List,      // the document with its marks
    Print,     // the value of the expression text, in the chosen frame
    Stack,     // the calls in progress
    Locals,    // the variables of the chosen frame
    Globals,   // the variables of the module (declared outside every procedure)
    Frame,     // the frame line chosen for locals, print and the watches
    Out,       // step over until the procedure of the paused line has returned
    Do,        // the statement text run in the chosen frame (the Immediate console)
    Set,       // the place text given the value `value` in the chosen frame
    Jump,      // set next statement: the run goes on at line (of file)
    Until,     // run to cursor: a Go that stops at line (of file) or earlier
    Restart,   // restart frame: line is the frame (-1: the chosen one)
    BreakFunction,  // a breakpoint on entry to the procedure text, with a condition and a hit count
    ClearFunction,  // the breakpoint on entry to the procedure text removed
    Help,      // what the commands are
    Quit,      // the document closed
    Invalid,   // not understood: error says why
};

struct TDebugCommand {
    TDebugVerb verb = TDebugVerb::None;
    std::string process;     // "StepInto", "ViewWindow" ... for Process and Watch
    std::string parameters;  // the process's parameter text
    int line = 0;
    std::string text;
    std::string file;       // Break, Clear: an included file ("counting.inc:3"); empty: the document
    std::string condition;  // Break: "if EXPR"
    std::string hits;       // Break: "hits COUNT" (5, = 5, >= 5, > 5, < 5, <= 5, % 5)
    std::string value;      // Set: what the place is given
    std::string error;
};

TDebugCommand ParseDebugCommand(const std::string& line);

// The commands with what each does, a line each, for help.
const char* DebugCommandsHelp();
// The verbs written out, for completing the one being typed.
const std::vector<std::string>& DebugVerbs();

// A commands-file line "&[N] COMMAND": COMMAND delivered at the Nth message pump (1 when
// N is absent) of the run the line before it started.
struct TDeferredLine {
    int pump = 1;
    std::string command;
};
// False when the line does not begin with "&" (after blanks); error set when it does but
// cannot be read.
bool ParseDeferredLine(const std::string& line, TDeferredLine& deferred, std::string& error);

}  // namespace host
