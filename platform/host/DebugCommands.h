// The commands of macrohost's terminal debugger, one a line, and what each asks for: a
// process of the server, or something done in the editor. Line numbers are 1-based, as
// people count.
#pragma once

#include <string>

namespace host {

enum class TDebugVerb {
    None,      // a blank line or a comment ("#")
    Process,   // send process (with parameters) to the server
    Break,     // a breakpoint on line, as a user sets it in the editor
    Clear,     // the breakpoint of line removed
    ClearAll,  // every breakpoint removed
    Watch,     // the cursor on text (or on no word when text is empty or absent), then AddWatch
    Edit,      // line replaced by text
    List,      // the document with its marks
    Quit,      // the document closed
    Invalid,   // not understood: error says why
};

struct TDebugCommand {
    TDebugVerb verb = TDebugVerb::None;
    std::string process;     // "StepInto", "ViewWindow" ... for Process and Watch
    std::string parameters;  // the process's parameter text
    int line = 0;
    std::string text;
    std::string error;
};

TDebugCommand ParseDebugCommand(const std::string& line);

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
