// TEnable: one context of the Basic interpreter library. It feeds the context source,
// compiles, runs and single-steps it, and turns the library's callbacks into events.
// Once Status is non-zero every later feeding, compiling, running, stepping and lookup
// does nothing until the context is freed (ReopenContext or destruction); only after a
// run-time error in a debug step or run do the lookups read the calls at the error.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "include/Enable32.h"
#include "src/engine/EnableErrors.h"
#include "src/engine/EnableSourceMap.h"

class TEnable;

namespace enable {
// One item of a frame's variables (TEnable::Var).
struct TVarItem {
    std::string name;
    std::string type;
    std::string value;
    int32_t children = 0;
};

// What the Immediate console answered (TEnable::Console, TEnable::Assign): whether it ran,
// the value of an expression (or of the place set), or why it did not run.
struct TConsoleAnswer {
    bool available = true;  // false: the interpreter library has no console
    bool done = false;
    bool hasValue = false;
    std::string value;
    std::string message;
};

// Why the last step or run stopped where the script stands (TEnable::StopInfo).
enum class TStopReason { None, Step, Breakpoint, Error, Stop, Assert, Slice, End, Function, Cursor };
struct TStopInfo {
    TStopReason reason = TStopReason::None;
    int32_t line = -1;  // engine line, -1 for none
    bool statementStart = false;
    int32_t errorNumber = 0;
    std::string errorSource;  // the procedure of a run-time error
    std::string description;  // its text
};
}  // namespace enable

// The component a wrapper is created with; it is asked only for a window handle.
class TEnableOwner {
public:
    virtual ~TEnableOwner() = default;
    // The owner's window, or null when the owner is no window.
    virtual void* OwnerWindowHandle() const = 0;
};

using TEnablePrintProc = std::function<void(TEnable& sender, const char* printString)>;
using TEnableErrorProc = std::function<void(TEnable& sender, const TEnOutputInfo& info)>;
// functionName arrives in upper case, at most 255 characters; functionPointer is null on
// entry and set by the handler when the name is a host function.
using TEnableFunctionCallProc =
    std::function<void(TEnable& sender, const std::string& functionName, void*& functionPointer)>;

class TEnable {
protected:
    // Only Create makes wrappers: the open belongs to construction and must run the
    // DeclareFunctions of the class being built, which a C++ base constructor cannot.
    class TConstructKey {
        friend class TEnable;
        TConstructKey() = default;
    };

public:
    TEnable(TConstructKey, TEnableOwner* owner);
    virtual ~TEnable();
    TEnable(const TEnable&) = delete;
    TEnable& operator=(const TEnable&) = delete;

    // Builds a T (TEnable or a class derived from it), opens its context — which runs T's
    // DeclareFunctions — and then runs T's own construction steps (Constructed).
    template <class T = TEnable, class... A>
    static std::unique_ptr<T> Create(TEnableOwner* owner, const std::string& contextName, void* windowHandle,
                                     A&&... args) {
        std::unique_ptr<T> wrapper(new T(TConstructKey(), owner, std::forward<A>(args)...));
        TEnable* base = wrapper.get();
        base->OpenContext(contextName, windowHandle);
        base->Constructed();
        return wrapper;
    }

    bool ExplicitVars() const { return explicitVars_; }
    void SetExplicitVars(bool value) { explicitVars_ = value; }
    bool ArrayBase1() const { return arrayBase1_; }
    void SetArrayBase1(bool value) { arrayBase1_ = value; }
    const std::string& AutoIncludeDir() const { return autoIncludeDir_; }
    void SetAutoIncludeDir(const std::string& value);
    bool AutoInclude() const { return autoInclude_; }

    TEnablePrintProc OnPrint;
    TEnableErrorProc OnError;
    TEnableFunctionCallProc OnFunctionCall;

    int32_t Status() const { return status_; }
    int32_t CurrentLine() const { return currentLine_; }
    // Changes whenever the script's state may have: a new context, text appended, a
    // compile, a run or a step. Never the same for two wrappers; a read leaves it.
    uint64_t StateStamp() const { return stateStamp_; }
    TEnContext ContextHandle() const { return contextHandle_; }
    const std::string& ContextName() const { return contextName_; }
    void* WindowHandle() const { return windowHandle_; }

    virtual void OpenContext(const std::string& contextName, void* windowHandle);
    virtual void ReopenContext();
    virtual void CloseContext();
    virtual void ReportError(const std::string& text);
    virtual void ReportPrint(const std::string& text);
    virtual void ReportPrintEx(const char* text);
    virtual bool Usable() { return true; }
    virtual void Compile();
    virtual void Execute();
    virtual void DebugStep();
    virtual void DebugStepInto();
    virtual void GetVarValueString(const std::string& name, std::string& value);
    virtual void Idle() {}

    // The debugger's view of the paused script (include/Enable32.h), when the library has
    // it; without it, or once Status is not 0, the stack is empty and nothing is known.
    // Frames count from 0, the innermost call; frame -1 of the variables is module level.
    bool HasDebugView() const;
    int32_t CallDepth() const;
    bool CallFrame(int32_t frame, std::string& procedure, int32_t& line) const;
    // The items under parent (empty: the frame's variables; else the elements or fields of
    // the array or record that the expression parent names).
    bool VarCount(int32_t frame, const std::string& parent, int32_t& count) const;
    bool Var(int32_t frame, const std::string& parent, int32_t index, enable::TVarItem& item) const;
    bool FrameValueString(int32_t frame, const std::string& expression, std::string& value) const;

    // Break mode, breakpoints, Go at full speed and the statement table (include/Enable32.h),
    // when the library has them; without them StopInfo knows nothing, SetBreakpoint and
    // LineInfo answer false and DebugRun does nothing.
    bool HasBreakMode() const;
    // After a run-time error in a step or a run the calls at the error stay readable (the
    // stack, variables, watches and evaluation above) though Status is not 0; no step or
    // run goes on. Left only when the context is freed.
    bool BrokenAtError() const { return brokenAtError_; }
    // Runs on as steps into calls would, until a breakpoint, Stop, false Debug.Assert,
    // run-time error or the end, or until the slice is over; CurrentLine as after a step.
    void DebugRun(int32_t sliceMicroseconds);
    enable::TStopInfo StopInfo() const;
    // Engine lines. message: why a breakpoint is refused.
    bool SetBreakpoint(int32_t line, const std::string& condition, const std::string& hitCondition,
                       std::string& message);
    void ClearBreakpoints();
    // Whether a step can stop on the line, and the next line of its procedure where one can
    // (-1: none); false for a line outside every procedure.
    bool LineInfo(int32_t line, bool& canStop, int32_t& next) const;

    // The Immediate console (include/Enable32.h), when the library has it: text run in a
    // frame of the paused script (mode enaConsoleStatement, enaConsoleExpression or
    // enaConsoleAuto), and a place given a value as an assignment would. These run script
    // code; an error in it is answered and leaves the paused run (and Status) as it was.
    bool HasConsole() const;
    enable::TConsoleAnswer Console(int32_t frame, const std::string& text, int32_t mode);
    enable::TConsoleAnswer Assign(int32_t frame, const std::string& place, const std::string& value);

    // Set next statement, run to cursor, function breakpoints and restart frame
    // (include/Enable32.h, EnableExecution.cpp), when the library has them; without them
    // each answers false (with the reason where it has one). Engine lines. A jump or a
    // restart moves CurrentLine as a step does.
    bool HasExecution() const;
    bool SetNextLine(int32_t line, bool test, std::string& message);
    // Steps and runs also stop on the line (0: no more); false when it cannot stop.
    bool SetRunTarget(int32_t line);
    // line: where the procedure's first statement stands.
    bool SetFunctionBreakpoint(const std::string& name, const std::string& condition, const std::string& hitCondition,
                               int32_t& line, std::string& message);
    void ClearFunctionBreakpoints();
    bool RestartFrame(int32_t frame, std::string& message);

    // Feed source. Each answers the number of the text in the line map (the first text of
    // the context is 0), or -1 when nothing reached the interpreter. AddFile raises
    // EEnableError "File Not found" to the caller when the file does not exist.
    int32_t AddFile(const std::string& fileName);
    int32_t AppendText(const std::string& text);

    // The line map of everything appended since the context was opened: the declaration
    // header, option lines, auto-include files, the script or appended text, and every
    // included file. Engine lines count as CurrentLine does (from 1 at the start of the
    // last text appended; earlier texts 0, -1 ...). CurrentLine -1 after the end of Main
    // is no line: test for it first.
    std::optional<enable::TSourceLocation> SourceLineOf(int32_t engineLine) const {
        return sourceMap_.SourceLineOf(engineLine);
    }
    // The engine line of line textLine (1-based) of appended text number text, as AddFile
    // or AppendText answered it; none for a line the text does not have.
    std::optional<int32_t> EngineLineOf(int32_t text, int32_t textLine) const {
        return sourceMap_.EngineLineOf(text, textLine);
    }
    // The engine line of line (1-based) of a file, where it first reached the interpreter.
    std::optional<int32_t> EngineLineOf(const std::string& file, int32_t line) const {
        return sourceMap_.EngineLineOf(file, line);
    }
    const enable::TSourceMap& SourceMap() const { return sourceMap_; }

    // The wrapper of a live context, or null.
    static TEnable* FindWrapper(TEnContext context);

protected:
    virtual void ContextOpened() {}
    virtual void DeclareFunctions() {}
    // The derived class's own construction steps, run by Create after the open.
    virtual void Constructed() {}

private:
    void CreateContext();
    void FreeContext();
    void RegisterCallbacks();
    void ScanAutoInclude();
    void OpenSteps();
    int32_t Append(const std::string& text, const std::string& fileName);
    template <class Call>
    void RunEngineCall(Call call);
    // A step or a run: a run-time error in it leaves the context in break mode.
    template <class Call>
    void RunDebugCall(Call call);
    // The reads of the debugger's view: while usable, and in break mode.
    bool Readable() const { return status_ == 0 || brokenAtError_; }
    // The debugger moved the paused script: CurrentLine and the state stamp follow.
    void Moved();

    static int32_t MS_STDCALL OutputCallback(TEnOutputInfo* info);
    static void* MS_STDCALL GetProcAddrCallback(TEnContext context, const char* name);

    TEnableOwner* owner_;
    bool explicitVars_ = false;
    bool arrayBase1_ = false;
    std::string autoIncludeDir_;
    bool autoInclude_ = false;

    TEnContext contextHandle_ = 0;
    std::string contextName_;
    void* windowHandle_ = nullptr;
    int32_t status_ = 0;
    std::unique_ptr<std::map<std::string, void*>> functionList_;
    int32_t currentLine_ = 1;
    bool compileErrorReported_ = false;  // the compile in progress has shown its error
    uint64_t stateStamp_ = 0;
    int32_t stepData_ = 0;
    bool brokenAtError_ = false;
    enable::TSourceMap sourceMap_;
};

namespace enable {
inline constexpr size_t ContextNameCapacity = 27;
inline constexpr int32_t VarValueBufferSize = 1024;
inline constexpr size_t ShortStringCapacity = 255;
inline constexpr size_t ConsoleTextCapacity = 4095;  // a console line (enaDebugConsoleA)
}  // namespace enable
