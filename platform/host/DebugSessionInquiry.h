// What the terminal debugger reads of the paused script through the server's inquiry
// processes (DebugState, DebugStack, DebugVariable, DebugEvaluate, DebugLines): none of
// them changes the run; and the breakpoints the editor cannot set, with a condition or a
// hit count or in an included file (DebugBreakpoint). Frames count from 0 for the
// innermost call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host/ProcessRouter.h"
#include "src/debugger/DebugConsoleWire.h"

namespace host {

// The frame number of the module's own variables.
constexpr int ModuleFrame = -1;

struct TPausedState {
    bool debugging = false;  // the server has a debug controller
    bool paused = false;     // a compiled script stands at a line
    int line = -1;        // the document's line from 1
    bool breakpoint = false;
    // Why it stopped (the server's StopReason: Step, Breakpoint, Error, Stop, Assert,
    // Pause, End; empty when the server does not say) and, at an error, its text.
    std::string reason;
    std::string description;
};

struct TCallFrame {
    std::string procedure;
    int line = -1;      // the document's line from 1 (in included code the include's), -1 for none
    std::string file;   // the included file the call stands in, as it was opened; empty: the document
    int fileLine = -1;  // the line of that file from 1
};

// Whether a breakpoint can stop on a line, as the compiler sees it.
struct TLineStops {
    bool canStop = true;
    int next = -1;       // the next line of the same procedure that can stop, -1 none
    std::string reason;  // why it cannot
};

// The server's answer to a breakpoint set.
struct TBreakpointPlaced {
    bool verified = false;
    int line = -1;        // where it stands (moved from a line that cannot stop), -1 refused
    std::string message;  // why it moved or was refused
};

struct TWantedBreakpoint {
    std::string file;  // an included file; empty: the document
    int line = 0;      // that file's line from 1
    std::string condition;
    std::string hits;
};

struct TVariableItem {
    std::string name;
    std::string type;
    std::string value;
    int children = 0;  // the items under it (of an array, a record, a collection)
};

class TDebugInquiry {
public:
    TDebugInquiry(TProcessRouter& router, std::string moduleName) : router_(router), module_(std::move(moduleName)) {}

    TPausedState State(IInterface* view) const;
    // The calls in progress; nothing when the server shows no call stack.
    std::optional<std::vector<TCallFrame>> Stack(IInterface* view) const;
    // The variables of a frame, or the items under the expression parent, at most limit of
    // them (total says how many there are); nothing when the server shows none.
    std::optional<std::vector<TVariableItem>> Variables(int frame, IInterface* view, const std::string& parent = {},
                                                        int limit = 10000, int* total = nullptr) const;
    // Whether a document line (from 1) can stop; nothing when the server cannot say.
    std::optional<TLineStops> Stops(int line, IInterface* view) const;
    // A breakpoint set or removed by the server itself (a controller must exist).
    TBreakpointPlaced SetBreakpoint(const TWantedBreakpoint& wanted, IInterface* view) const;
    void RemoveBreakpoint(const std::string& file, int line, IInterface* view) const;
    // The breakpoints of every included file removed (the editor removes the document's).
    void RemoveIncludedBreakpoints(IInterface* view) const;
    // The value of an expression in a frame; nothing when it cannot be evaluated there.
    std::optional<std::string> Evaluate(const std::string& expression, int frame, IInterface* view) const;
    // The Immediate console (DebugSessionConsole.cpp): text run in a frame (mode Statement,
    // Expression or Auto), and a place given a value there; the server's answer.
    debugwire::TConsoleReply Console(const std::string& text, const std::string& mode, int frame, IInterface* view) const;
    debugwire::TConsoleReply SetValue(const std::string& place, const std::string& value, int frame,
                                      IInterface* view) const;

private:
    std::string Ask(const std::string& process, const std::string& parameters, IInterface* view) const;
    TProcessRouter& router_;
    std::string module_;
};

}  // namespace host
