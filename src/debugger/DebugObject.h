// The debug controller: steps a script inside the host's text editor. It exists at most
// once (DebugObject); every debugger process and editor notification ends in
// ExecuteDebugCommand. Its hidden window is what the editor is given as the debugger's
// window, and it owns the engine and the Breakpoint and Watch List windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/ComPtr.h"
#include "include/ClientInterfaces.h"
#include "include/HostInterface.h"
#include "platform/forms/Classes.h"
#include "src/engine/Enable.h"
#include "src/runtime/ClientBasic.h"
#include "src/ui/Rt_forms.h"

class TWndBreakPoint;
class TWndWatch;

// The code with which a debugger process or an editor notification reaches the controller.
enum class DebugCommand : uint8_t {
    StepOver = 0,
    StepInto = 1,
    Reset = 2,
    Go = 3,
    Pause = 4,
    Animate = 5,
    AddWatch = 6,
    RemoveWatch = 7,
    RemoveAllWatch = 8,
    BreakPoint = 9,
    ViewWindow = 10,
};

// Why the script stands where it does, as the debugger last stopped it.
enum class TDebugStop : uint8_t {
    None, Step, Breakpoint, Error, Stop, Assert, Pause, End,
    Goto, Restart, FunctionBreakpoint, Cursor,  // set next statement, restart frame, on entry, run to a line
};
const char* DebugStopName(TDebugStop stop);

class TDebugObject : public TServerDialog, public TEnableOwner {
public:
    TDebugObject();
    ~TDebugObject() override;
    std::string ClassName() const override { return "TDebugObject"; }
    void* OwnerWindowHandle() const override;

    bool StopRequested = false;
    bool Animate = true;
    bool Running = false;
    bool Compiled = false;
    std::string Source;  // the document's lines as read from the editor, each ended by CR LF
    std::unique_ptr<TWndBreakPoint> BreakpointWindow;
    std::unique_ptr<TWndWatch> WatchWindow;
    TComPtr<IServerDocumentView> EditorView;
    std::unique_ptr<TClientBasic> Engine;
    // Why the script stands where it does; None before the first step and after a reset.
    TDebugStop StopReason = TDebugStop::None;
    // The script stands in a step, at a stop of a Go run or at a run-time error, where
    // its stack, variables and watches can be read.
    bool Paused() const;

    bool LinkWithEditor();
    void UnlinkFromEditor();
    bool IsLinked() const { return EditorView.Get() != nullptr; }
    bool IsOtherView() const;
    void SetEditorView(IServerDocumentView* view);
    void LoadSource();
    bool IsDocumentDirty();
    void ClearDirtyFlag();
    void LoadBreakpoints();
    void CompileScript();
    void Reset();
    void StepInto();
    void StepOver();
    void Go();
    // One step: into procedure calls, or over them (a breakpoint inside them stops it).
    void Step(bool into);
    void ToggleAnimate() { Animate = !Animate; }
    void HighlightLine(int line);
    void ShowCurrentLine();
    int BreakpointIndex(int line) const;
    void RefreshWatches();
    void BreakpointNotification(const std::string& parameters);
    void AddWatch();
    void RemoveWatch();
    void RemoveAllWatches();
    void ViewWindow(const std::string& parameters);
    void EngineError(TEnable& sender, const TEnOutputInfo& info);
    // Handles every message waiting in the thread's queue, without waiting.
    void PumpMessages();
    // True while a compile or a step of the engine is in progress (a box the script shows
    // runs a message loop, through which the host can send further commands).
    bool InEngineCall() const { return engineCalls_ > 0; }

    // The engine counts the lines of included code among the document's; these give the
    // document's own 1-based line of an engine line (-1 for none). DocumentLine answers
    // the directive line for included code, BreakpointLine answers -1 for it.
    int DocumentLine(int engineLine) const;
    int BreakpointLine(int engineLine) const;

    // Where a step can stop on the document's own lines, from the compiler's statement
    // table. Available is false without a compiled script or an interpreter that tells.
    struct TLineInfo {
        bool available = false;
        bool canStop = false;
        int next = -1;  // the next line of the same procedure that can stop, -1 none
        std::string reason;  // why the line cannot stop; empty when it can
    };
    TLineInfo LineInfo(int documentLine) const { return LineInfo(std::string(), documentLine); }
    // The same for a line of an included file (file as IncludedFiles names it; empty: the
    // document).
    TLineInfo LineInfo(const std::string& file, int line) const;
    // The line a breakpoint asked for on documentLine stands on: that line, the next one of
    // its procedure that can stop, or -1 (refused). Without line information, the line.
    int PlacedBreakpointLine(int documentLine) const;
    // The same for a line of file (empty: the document).
    int PlacedLineIn(const std::string& file, int line) const;

    // Breakpoints as a debugger front sets them: on the document (its Breakpoint List item)
    // or on a line of an included file (the editor shows only the document), with a
    // condition and a hit count that the interpreter tests. The answer says where it stands
    // or why it is refused.
    struct TBreakpointAnswer {
        bool verified = false;
        int line = -1;
        std::string message;
    };
    TBreakpointAnswer SetBreakpoint(const std::string& file, int line, const std::string& condition,
                                    const std::string& hitCount);
    void RemoveBreakpoint(const std::string& file, int line);
    void RemoveAllBreakpoints(const std::string& file);
    // The files the document includes (directly or not), as they were opened, in order.
    std::vector<std::string> IncludedFiles() const;
    // The Immediate console (DebugConsole.cpp): text run in a frame (0 the innermost) of
    // the paused script (mode enaConsoleStatement, Expression or Auto), and a place given a
    // value. Refused during a Go run, inside another engine call, and unless the script is
    // paused at a step or a stop. What ran changes the watches, which are read again.
    enable::TConsoleAnswer Console(int frame, const std::string& text, int32_t mode);
    enable::TConsoleAnswer SetValue(int frame, const std::string& place, const std::string& value);
    // Where an engine line comes from: an included file (empty: the document) and its line
    // there (-1 for none).
    struct TFileLine {
        std::string file;
        int line = -1;
    };
    TFileLine FileLineOf(int engineLine) const;

    // Moving the paused run and stopping it where a front asks (DebugExecution.cpp):
    // set next statement (test: only asked), restart frame (0 the innermost), a Go that
    // runs to a line, function breakpoints. Lines are the document's from 1, or a line of
    // an included file (file as IncludedFiles names it or by its name alone).
    struct TMoveAnswer {
        bool done = false;
        int line = -1;
        std::string message;
    };
    TMoveAnswer JumpTo(const std::string& file, int line, bool test);
    TMoveAnswer RestartFrame(int frame);
    // Where a run to the line would stop (moved to the next line that can); the Go that
    // follows (ExecuteDebugCommand Go) stops there or earlier.
    TMoveAnswer AimRunTo(const std::string& file, int line);
    void ForgetRunTo() { runToLine_ = 0; }
    struct TFunctionAnswer {
        bool verified = false;
        TFileLine at;      // the procedure's first statement: the document's line or an included file's
        int line = -1;     // the document's line (for included code the INCLUDE line)
        std::string message;
    };
    TFunctionAnswer SetFunctionBreakpoint(const std::string& name, const std::string& condition,
                                          const std::string& hitCount);
    void RemoveFunctionBreakpoint(const std::string& name);
    void RemoveAllFunctionBreakpoints();

private:
    struct TDocumentLine {
        int document;  // the document's line, or the directive's for included code
        int own;       // the document's line, -1 for included code
    };
    void NewEngine();
    void MapDocumentLines();
    // The breakpoints of the list (and their conditions) handed to the engine, which tests
    // them itself in every step and run.
    void ArmBreakpoints();
    // The list's breakpoints moved to lines that can stop (after a compile).
    void PlaceBreakpoints();
    // The included file a front names: as it was opened, or by its name alone when one
    // included file has it; empty when the run includes none such.
    std::string IncludedFile(const std::string& name) const;
    std::optional<int> EngineLineOf(const std::string& file, int line) const;
    // The line of file (empty: the document) an engine line is, or -1.
    int OwnLine(const std::string& file, int engineLine) const;
    // Whether the editor holds a breakpoint on its line (from 0).
    bool EditorHasBreakpoint(int editorLine) const;

    // What a step or a run just did, in the terms of the Go loop.
    TDebugStop Outcome(bool failedBefore, int previousLine, bool& atStatementStart) const;
    void StopGo(TDebugStop stop);
    int engineCalls_ = 0;
    bool atStatementStart_ = true;
    std::vector<TDocumentLine> documentLines_;  // by engine line
    int sourceText_ = -1;  // the number of the document's text in the engine's line map
    struct TFrontBreakpoint {
        std::string file;  // an included file as opened; empty for the document
        int line = 0;
        std::string condition;
        std::string hitCount;
    };
    // The conditions of the document's breakpoints and the included files' breakpoints.
    std::vector<TFrontBreakpoint> frontBreakpoints_;
    int cutLine_ = -1;     // the first editor line the editor could not pass whole, or -1
    // The function breakpoints a front set, handed to each new compile.
    struct TFunctionBreakpoint {
        std::string name;
        std::string condition;
        std::string hitCount;
    };
    std::vector<TFunctionBreakpoint> functionBreakpoints_;
    void ArmFunctionBreakpoints();
    // Whether the script stands where it can be moved; else why not.
    bool Movable(std::string& why);
    // The engine's refusal about engine lines, told in the front's lines.
    std::string FrontText(std::string message, int engineLine, const std::string& asked) const;
    // The line the next Go runs to (of runToFile_, empty: the document; 0 none), found in
    // the engine when the Go starts (after the re-compile an edit asks for).
    std::string runToFile_;
    int runToLine_ = 0;
    void ArmRunTo();
};

// The single controller, null while no script is being debugged.
extern TDebugObject* DebugObject;

// The one entry point of the command handlers; never lets an error escape.
void ExecuteDebugCommand(DebugCommand command, const std::string& parameters);
// Runs work as a command runs (the console's processes, which run script code): a ShutDown
// arriving from a box the script shows frees the controller only once work has returned.
// False, nothing run, once a ShutDown has arrived.
bool RunAsDebugCommand(const std::function<void()>& work);
// Frees the controller (the editor's "ShutDown", the library's unloading). During a Go run
// the controller is freed once its loop has returned.
void FreeDebugObject();
