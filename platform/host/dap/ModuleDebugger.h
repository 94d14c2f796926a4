// What the debug adapter asks of the module and the host's editor, and nothing of the
// protocol: the module's debugger processes sent as a host's menu sends them (with the
// program's document as the view), the debug inquiries in their wire format
// (src/debugger/DebugInquiryWire.h), where a run stopped, and the editor's breakpoints set
// as a user sets them.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host/DebugSession.h"
#include "src/debugger/DebugExecutionWire.h"
#include "src/debugger/DebugInquiryWire.h"

namespace host::dap {

// Where a run of the module's debugger left the script (lines from 0).
struct TStop {
    enum TKind { Stopped, Ended, Error } kind = Ended;
    int line = -1;
    bool breakpoint = false;  // the line is in the Breakpoint List
    // The file of the innermost call's line (empty: the document) and its line there
    // (from 0): for included code, the included file's own line.
    std::string file;
    int fileLine = -1;
    // Why the script stands there, as the module says (Step, Breakpoint, Stop, Assert,
    // Pause, Error); empty from a module that does not say.
    std::string reason;
    bool breakMode = false;  // at an error: the frames and variables of the error are readable
    int errorNumber = 0;
    std::string errorSource;
    std::string description;
};

// Where a breakpoint asked for a line stands, from the compiler's statement lines.
struct TPlacement {
    bool known = false;  // false: the module cannot tell (nothing compiled, or no such entry point)
    int line = -1;       // the line it stands on (from 0); -1: refused
    std::string reason;  // why it moved or was refused
};

// A call in progress: the procedure and its line (from 0), and the file of that line
// (empty: the document) with the line there.
struct TCall {
    std::string procedure;
    int line = -1;
    std::string file;
    int fileLine = -1;
};

class TModuleDebugger {
public:
    explicit TModuleDebugger(TDebugHost& host) : host_(host) {}

    // The program's document, opened in the editor; false with the reason when it cannot be.
    bool Open(const std::string& program, std::string& why);
    bool IsOpen() const;
    // Closes the document: the editor sends ShutDown, which ends a run.
    void Close();
    THostDocument* Document() const { return IsOpen() ? document_ : nullptr; }

    // A debugger process (Go, StepInto, Pause ...); reply, when given, gets the answer.
    bool Send(const std::string& process, const std::string& parameters = {}, std::string* reply = nullptr);
    // What the editor has been asked so far: a run's stop is read from what came after.
    size_t Mark() const;
    // Where the run that started at the mark stands now.
    TStop StopSince(size_t mark);
    // The start of a debug run: the debugger made and linked, Animate off (a Go run does
    // not highlight every step), and the first step, which compiles the program and enters
    // Main before its first statement. From then on the compiler's statement lines are
    // known. Answers where it stands (or the compile error).
    TStop Enter();
    // Where a breakpoint asked for line (from 0) of a file (empty: the document) stands.
    TPlacement Place(const std::string& file, int line);
    // The files the program includes, as they were opened (after the compile).
    std::vector<std::string> Sources();
    // A breakpoint the interpreter tests itself (its condition and hit count too), on
    // line (from 0) of a file: where it stands (line from 0, -1 refused) and why.
    debugwire::TBreakpointReply SetEngineBreakpoint(const std::string& file, int line, const std::string& condition,
                                                    const std::string& hitCount);
    void RemoveEngineBreakpoints(const std::string& file);

    // The calls in progress from start (0 the innermost), at most count of them (0: only
    // the total); nothing when the module shows no call stack.
    std::optional<std::vector<TCall>> Calls(int start, int count, int& total);
    // The depth of the call stack, 0 when the module shows none.
    int Depth();
    // The value of an expression in a frame (0 the innermost); nothing when the watch
    // evaluator refuses it.
    std::optional<std::string> Evaluate(const std::string& expression, int frame = 0);
    // Item index under parent in a frame (-1 module level), as the engine lists it.
    debugwire::TVariableReply Variable(int frame, const std::string& parent, int index);

    // The editor's breakpoints become exactly these lines, set and removed at the cursor.
    void SetBreakpoints(const std::set<int>& lines);

    // Set next statement (test: only asked) and restart frame (0 the innermost); the
    // reply's line from 0 (ModuleExecution.cpp).
    debugwire::TMoveReply Jump(const std::string& file, int line, bool test);
    debugwire::TMoveReply RestartFrame(int frame);
    // Function breakpoints: all taken away, one set (its lines from 0).
    void RemoveFunctionBreakpoints();
    debugwire::TFunctionBreakpointReply SetFunctionBreakpoint(const std::string& name, const std::string& condition,
                                                              const std::string& hitCount);

private:
    // The file and its line of the innermost call.
    void Locate(TStop& stop);

    TDebugHost& host_;
    THostDocument* document_ = nullptr;
};

}  // namespace host::dap
