// One interpreter context: its source texts, the compiled program, the machine that runs
// it, and the host's callbacks. The C entry points are thin wrappers over this class.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Enable32.h"
#include "FrameItems.h"
#include "Program.h"
#include "Vm.h"

namespace basic {

class Context : public VmHost {
   public:
    enum class State { Editing, Compiled, Stepping, Finished, Failed };

    Context(TEnContext handle, std::string name, void* window);

    TEnContext Handle() const { return handle_; }
    State GetState() const { return state_; }
    void SetOutputCallback(TEnOutputCallback cb) { output_ = cb; }
    void SetProcCallback(TEnGetProcAddrCallback cb) { procAddr_ = cb; }
    void SetPlainCallback(TEnCallback cb) { plain_ = cb; }
    // Limits every later run or step to this many instructions (0: no limit).
    void SetInstructionBudget(int64_t budget) { budget_ = budget; }

    int32_t AppendText(const char* text);
    int32_t Compile();
    int32_t Execute();
    int32_t Step(StepMode mode, int32_t* line);
    // A Go run's slice (enaDebugRun), and why the last step or run stopped.
    int32_t Run(int32_t sliceMicroseconds, int32_t* line);
    void GetStopInfo(TEnStopInfo& info) const;
    // Breakpoints and the statement table, in reported lines (enaSetBreakpointA ...).
    int32_t SetBreakpoint(int32_t line, const std::string& condition, const std::string& hit, std::string& message);
    int32_t ClearBreakpoints();
    int32_t LineInfo(int32_t line, int32_t& canStop, int32_t& next) const;
    // Set next statement, run to cursor, function breakpoints, restart frame
    // (ContextExecution.cpp), in reported lines; message: why one is refused.
    int32_t SetNextLine(int32_t line, bool test, std::string& message);
    int32_t SetRunTarget(int32_t line);
    int32_t SetFunctionBreakpoint(const std::string& name, const std::string& condition, const std::string& hit,
                                  int32_t& line, std::string& message);
    int32_t ClearFunctionBreakpoints();
    int32_t RestartFrame(int32_t frame, std::string& message);
    // Error breakpoints (enaSetErrorBreaksA; ContextDebugBreaks.cpp).
    int32_t SetErrorBreaks(bool all, const std::string& allCondition, bool unhandled,
                           const std::string& unhandledCondition, std::string& message);
    // Data breakpoints (enaSetDataBreakA ...; ContextDebugBreaks.cpp). id null: only checks.
    int32_t SetDataBreak(int32_t frame, const std::string& expression, bool becomesTrue, const std::string& condition,
                         const std::string& hit, int32_t* id, std::string& message);
    int32_t ClearDataBreaks();
    bool DataStop(int32_t& id, std::string& expression, std::string& before, std::string& after) const;
    int32_t CallFunction(const std::string& name, int32_t* result);
    // Value of a visible name in CStr form; false when unknown.
    bool ValueText(const std::string& name, std::string& out) const;
    Value* GlobalCell(const std::string& name);

    // The calls in progress while a step has paused the script (or during a callback, or
    // at a run-time error), 0 the innermost; read only. A frame's name is its procedure's
    // as declared, its line a reported line. Frame -1 of the variables is module level.
    int32_t CallDepth() const { return vm_ ? vm_->Depth() : 0; }
    bool CallFrame(int frame, std::string& name, int32_t& line) const;
    bool CountVars(int frame, const std::string& parent, int64_t& count) const;
    bool VarAt(int frame, const std::string& parent, int64_t index, VarItem& out) const;
    bool FrameValueText(int frame, const std::string& text, std::string& out) const;

    // The Immediate console (ContextConsole.cpp), in a frame of the paused script (-1:
    // module level, its names only, run in the innermost call): text
    // run as statements (Statement; "?" prints), as one expression whose value is answered
    // (Expression), or as either (Auto: an expression unless it reads as an assignment or
    // compiles only as a statement). 0 with hasValue and value for an expression; 2 with
    // the reason in message: not paused, no such frame, it does not compile or is
    // refused, or its run-time error (the paused run stands as it stood).
    enum class ConsoleMode { Statement = 0, Expression = 1, Auto = 2 };
    struct ConsoleAnswer {
        bool compiled = false;  // it compiled (a failure after it is its run-time error)
        bool hasValue = false;
        std::string value;
        std::string message;
    };
    int32_t Console(int frame, const std::string& text, ConsoleMode mode, ConsoleAnswer& answer);
    // A variable, element, field or item of the frame given a new value as the script's
    // assignment would give it: valueText is an expression when it reads as one, else
    // the text itself. Refused: what is no place, a constant, the counter of a For loop
    // that runs in the frame. The answer's value is the place's value afterwards.
    int32_t ConsoleAssign(int frame, const std::string& place, const std::string& valueText, ConsoleAnswer& answer);

    // Lines reported to the host: 1 is the first line of the last text appended.
    int ReportedLine(int wholeLine) const { return wholeLine - lastTextStart_ + 1; }

    // VmHost
    void PrintLine(const std::string& line) override;
    void* ResolveApp(const std::string& name) override;

   private:
    TEnContext handle_;
    std::string name_;
    void* window_;
    TEnOutputCallback output_ = nullptr;
    TEnGetProcAddrCallback procAddr_ = nullptr;
    TEnCallback plain_ = nullptr;
    std::string source_;
    int lines_ = 0;          // line breaks in source_
    int lastTextStart_ = 1;  // whole-source line where the last text starts
    std::unique_ptr<Program> prog_;
    std::unique_ptr<Vm> vm_;
    State state_ = State::Editing;
    bool busy_ = false;  // compiling or running: callbacks may not start another
    int64_t budget_ = 0;
    int32_t stopReason_ = enaStopNone;

    // The procedure whose lines hold the whole-source line, or -1.
    int ProcOfLine(int wholeLine) const;
    // Why a step or run that paused stopped, from the machine.
    int32_t PausedReason() const;
    // Whether the script stands paused where the debugger may move it; else why not.
    bool MovablePause(std::string& why) const;
    int32_t RunNow(int32_t sliceMicroseconds, int32_t* line);

    void ReportError(int kind, int wholeLine, const std::string& text);
    int32_t RunFailed();
    template <typename F>
    int32_t Guarded(F&& f);
    int32_t OutOfMemory();
    int32_t AppendNow(const char* text);
    int32_t CompileNow();
    int32_t ExecuteNow();
    int32_t StepNow(StepMode mode, int32_t* line);
    [[gnu::noinline]] int32_t FirstStep(int32_t* line);
    [[gnu::noinline]] int32_t StepEnded(RunStatus r, int32_t* line);
    int32_t CallFunctionNow(const std::string& name, int32_t* result);
    int32_t ConsoleNow(int frame, const std::string& text, ConsoleMode mode, ConsoleAnswer& answer);
    int32_t ConsoleAssignNow(int frame, const std::string& place, const std::string& valueText, ConsoleAnswer& answer);
    // Runs one console request unless the interpreter is busy; running out of memory is its message.
    int32_t ConsoleGuarded(ConsoleAnswer& answer, const std::function<int32_t()>& run);
    // The paused frame's procedure and line, or false with the reason in message.
    bool ConsoleFrame(int frame, int& proc, std::string& message) const;
    // Whether the variable (scope, slot) counts a For loop that frame's procedure is in.
    bool ActiveForCounter(int frame, int32_t scope, int32_t slot) const;
    void Notify(int32_t code);
};

}  // namespace basic
