// The debug controller: steps a script inside the host's text editor. It exists at most
// once (DebugObject); every debugger process and editor notification ends in
// ExecuteDebugCommand. Its hidden window is what the editor is given as the debugger's
// window, and it owns the engine and the Breakpoint and Watch List windows.
#pragma once

#include <cstdint>
#include <memory>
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
    forms::TStringList Source;
    std::unique_ptr<TWndBreakPoint> BreakpointWindow;
    std::unique_ptr<TWndWatch> WatchWindow;
    TComPtr<IServerDocumentView> EditorView;
    std::unique_ptr<TClientBasic> Engine;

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

private:
    struct TDocumentLine {
        int document;  // the document's line, or the directive's for included code
        int own;       // the document's line, -1 for included code
    };
    void NewEngine();
    void MapDocumentLines();
    int engineCalls_ = 0;
    std::vector<TDocumentLine> documentLines_;  // by engine line
    int sourceText_ = -1;  // the number of the document's text in the engine's line map
    int cutLine_ = -1;     // the first editor line the editor could not pass whole, or -1
};

// The single controller, null while no script is being debugged.
extern TDebugObject* DebugObject;

// The one entry point of the command handlers; never lets an error escape.
void ExecuteDebugCommand(DebugCommand command, const std::string& parameters);
// Frees the controller (the editor's "ShutDown", the library's unloading). During a Go run
// the controller is freed once its loop has returned.
void FreeDebugObject();
