#include "src/debugger/DebugObject.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string_view>

#include "platform/os/OsDisplay.h"
#include "platform/os/OsMessageBox.h"
#include "platform/os/OsMessageQueue.h"
#include "src/debugger/EditorLink.h"
#include "src/debugger/WinBreakpoint.h"
#include "src/debugger/WinWatch.h"
#include "src/host/HostServices.h"
#include "src/host/MessageHelpers.h"
#include "src/host/ParameterStrings.h"

TDebugObject* DebugObject = nullptr;

namespace {

constexpr const char* RecompileQuestion = "Document has been changed.  Do you wish to re-compile?";
// A line the editor cut is never compiled: the engine would run a different script.
std::string CutLineError(int editorLine) {
    return "Line " + std::to_string(editorLine + 1) + " is longer than the editor can pass to the debugger";
}
// The message beep's default sound.
constexpr uint32_t DefaultBeep = 0;
// A Go run with Animate off comes back from the interpreter this often to handle the
// host's messages (Pause, Reset and the other commands keep working during the run).
constexpr int32_t GoSliceMicroseconds = 1000;
// GetTextAt past the document's end answers EOF; this many in a row end the reading, so a
// host that claims far more lines than it has cannot keep the read going for ever.
constexpr int EndOfDocumentReplies = 64;

// ExecuteDebugCommand calls in progress: the host re-enters it from the Go loop's pumps and
// from the message loops of boxes a script shows.
int CommandDepth = 0;
// The controller is to be freed once the outermost command has returned.
bool FreePending = false;

struct TCommandScope {
    TCommandScope() { ++CommandDepth; }
    ~TCommandScope() {
        if (--CommandDepth == 0 && FreePending) {
            FreePending = false;
            delete std::exchange(DebugObject, nullptr);
        }
    }
};

// Holds that an engine call is in progress, so that a command re-entering from a box the
// script shows cannot step, reset or replace the engine under its own step.
class TEngineCall {
public:
    explicit TEngineCall(int& depth) : depth_(depth) { ++depth_; }
    ~TEngineCall() { --depth_; }
    TEngineCall(const TEngineCall&) = delete;
    TEngineCall& operator=(const TEngineCall&) = delete;

private:
    int& depth_;
};

bool MovesTheEngine(DebugCommand command) {
    return command == DebugCommand::StepOver || command == DebugCommand::StepInto || command == DebugCommand::Reset ||
           command == DebugCommand::Go;
}

void Perform(DebugCommand command, const std::string& parameters) {
    if (!DebugObject) {
        auto created = std::make_unique<TDebugObject>();
        DebugObject = created.release();
        if (!DebugObject->LinkWithEditor()) {
            delete std::exchange(DebugObject, nullptr);
            return;
        }
        DebugObject->LoadSource();
        DebugObject->LoadBreakpoints();
        if (command == DebugCommand::Reset) return;
        DebugObject->CompileScript();
        if (!DebugObject->Compiled) return;
    }
    TDebugObject& debugger = *DebugObject;
    if (debugger.IsOtherView()) return;
    if (debugger.Running) {
        if (command == DebugCommand::Go) return;
        if (command == DebugCommand::StepOver || command == DebugCommand::StepInto || command == DebugCommand::Reset) {
            debugger.StopRequested = true;
            return;
        }
    }
    // A box the script shows during a step runs its own message loop; a command that
    // would move or replace the engine then waits for the step to end (it is dropped).
    if (debugger.InEngineCall() && MovesTheEngine(command)) return;
    if (debugger.IsDocumentDirty()) {
        if (debugger.InEngineCall()) return;
        if (SystemMessageBox(RecompileQuestion, os::MbIconError | os::MbYesNo) != os::IdYes) return;
        if (FreePending) return;
        debugger.LoadSource();
        debugger.LoadBreakpoints();
        debugger.Reset();
        if (command == DebugCommand::Reset) return;
        debugger.CompileScript();
        if (!debugger.Compiled) return;
    }
    if (debugger.Engine->CurrentLine() == -1 && !debugger.InEngineCall()) {
        debugger.Reset();
        debugger.CompileScript();
        if (!debugger.Compiled || command == DebugCommand::Reset) return;
    }
    switch (command) {
    case DebugCommand::StepOver:
        debugger.StepOver();
        debugger.RefreshWatches();
        break;
    case DebugCommand::StepInto:
        debugger.StepInto();
        debugger.RefreshWatches();
        break;
    case DebugCommand::Reset: debugger.Reset(); break;
    case DebugCommand::Go: debugger.Go(); break;
    case DebugCommand::Pause: debugger.StopRequested = true; break;
    case DebugCommand::Animate: debugger.ToggleAnimate(); break;
    case DebugCommand::AddWatch: debugger.AddWatch(); break;
    case DebugCommand::RemoveWatch: debugger.RemoveWatch(); break;
    case DebugCommand::RemoveAllWatch: debugger.RemoveAllWatches(); break;
    case DebugCommand::BreakPoint: debugger.BreakpointNotification(parameters); break;
    case DebugCommand::ViewWindow: debugger.ViewWindow(parameters); break;
    }
}

}  // namespace

bool RunAsDebugCommand(const std::function<void()>& work) {
    if (FreePending) return false;
    TCommandScope scope;
    work();
    return true;
}

void ExecuteDebugCommand(DebugCommand command, const std::string& parameters) {
    // The editor's ShutDown has arrived: nothing more is done for a closed document.
    if (FreePending) return;
    TCommandScope scope;
    try {
        Perform(command, parameters);
    } catch (const std::exception& error) {
        ShowError(error.what());
    } catch (...) {
        ShowError("Unknown error");
    }
}

void FreeDebugObject() {
    if (!DebugObject) return;
    if (CommandDepth > 0) {
        // Never under a running loop or a step: it ends, and the outermost command frees.
        FreePending = true;
        DebugObject->StopRequested = true;
        return;
    }
    delete std::exchange(DebugObject, nullptr);
}

TDebugObject::TDebugObject() {
    NewEngine();
    BreakpointWindow = std::make_unique<TWndBreakPoint>(this);
    WatchWindow = std::make_unique<TWndWatch>(this, this);
}

TDebugObject::~TDebugObject() {
    try {
        UnlinkFromEditor();
    } catch (...) {
    }
    Engine.reset();
    Source.clear();
    if (BreakpointWindow) BreakpointWindow->Closing = true;
    BreakpointWindow.reset();
    if (WatchWindow) WatchWindow->Closing = true;
    WatchWindow.reset();
}

void* TDebugObject::OwnerWindowHandle() const { return const_cast<TDebugObject*>(this)->Handle(); }

void TDebugObject::NewEngine() {
    Engine.reset();
    Engine = TClientBasic::CreateForHost(this);
    Engine->OnError = [this](TEnable& sender, const TEnOutputInfo& info) { EngineError(sender, info); };
}

bool TDebugObject::LinkWithEditor() {
    TComPtr<IServerDocumentView> view = ClientGetCurrentView();
    if (!view || !IsTextDocument(view.Get())) return false;
    SetEditorView(view.Get());
    editorlink::Link(EditorView.Get(), reinterpret_cast<uintptr_t>(Handle()));
    return true;
}

void TDebugObject::UnlinkFromEditor() {
    if (IsLinked()) editorlink::UnLink(EditorView.Get());
}

bool TDebugObject::IsOtherView() const {
    if (!IsLinked()) return true;
    TComPtr<IServerDocumentView> current = ClientGetCurrentView();
    return current.Get() != EditorView.Get();
}

void TDebugObject::SetEditorView(IServerDocumentView* view) {
    EditorView = TComPtr<IServerDocumentView>::Share(view);
    if (BreakpointWindow) BreakpointWindow->EditorView = TComPtr<IInterface>::Share(view);
    if (WatchWindow) WatchWindow->EditorView = TComPtr<IInterface>::Share(view);
}

void TDebugObject::LoadSource() {
    if (!IsLinked()) return;
    IInterface* view = EditorView.Get();
    const int count = editorlink::GetDocumentLength(view);
    Source.clear();
    cutLine_ = -1;
    editorlink::TLineReader reader;
    int endReplies = 0;
    for (int line = 0; line < count && endReplies < EndOfDocumentReplies; ++line) {
        std::string text;
        if (reader.GetTextAt(view, line, text)) {
            // A cut line refuses the compile: the lines after it are not needed.
            if (text.size() > editorlink::MaxLineLength) {
                cutLine_ = line;
                break;
            }
            Source += text;
            Source += "\r\n";
            endReplies = 0;
        } else {
            ++endReplies;
        }
    }
    ClearDirtyFlag();
}

bool TDebugObject::IsDocumentDirty() { return IsLinked() && editorlink::QueryDirtyFlag(EditorView.Get()); }

void TDebugObject::ClearDirtyFlag() {
    if (IsLinked()) editorlink::ClearDirtyFlag(EditorView.Get());
}

void TDebugObject::LoadBreakpoints() {
    if (!IsLinked() || !BreakpointWindow) return;
    const std::string reply = editorlink::GetAllBreakPoints(EditorView.Get());
    BreakpointWindow->lbBreakpoints->Items().Clear();
    for (const std::string& line : editorlink::BreakpointLines(reply)) BreakpointWindow->ApplyAction("Add", line);
    ArmBreakpoints();
}

void TDebugObject::CompileScript() {
    if (!Compiled) Reset();
    if (cutLine_ != -1) {
        Compiled = false;
        SystemMessageBox(CutLineError(cutLine_), os::MbIconError | os::MbOk);
        if (IsLinked()) editorlink::ShowLine(EditorView.Get(), "", cutLine_, editorlink::DefaultCapacity);
        return;
    }
    {
        TEngineCall call(engineCalls_);
        Engine->Compile();
    }
    Compiled = Engine && Engine->Status() == 0;
    if (Compiled) {
        PlaceBreakpoints();
        ArmBreakpoints();
        ArmFunctionBreakpoints();
    }
}

void TDebugObject::Reset() {
    Compiled = false;
    StopReason = TDebugStop::None;
    NewEngine();
    // A text the compile refuses is not handed to the engine at all.
    sourceText_ = cutLine_ == -1 ? Engine->AppendText(Source) : -1;
    MapDocumentLines();
    HighlightLine(-1);
}

void TDebugObject::MapDocumentLines() {
    // The document is the last text appended, so its lines are the engine's lines from 1;
    // the map is read once here, not at every step of a Go run.
    documentLines_.assign(1, {-1, -1});
    for (int engineLine = 1;; ++engineLine) {
        const auto location = Engine->SourceLineOf(engineLine);
        if (!location || location->text != sourceText_) break;
        documentLines_.push_back({location->textLine, location->included ? -1 : location->line});
    }
}

int TDebugObject::DocumentLine(int engineLine) const {
    return engineLine > 0 && engineLine < static_cast<int>(documentLines_.size()) ? documentLines_[engineLine].document
                                                                                  : -1;
}

int TDebugObject::BreakpointLine(int engineLine) const {
    return engineLine > 0 && engineLine < static_cast<int>(documentLines_.size()) ? documentLines_[engineLine].own
                                                                                  : -1;
}

void TDebugObject::StepInto() { Step(true); }

void TDebugObject::StepOver() { Step(false); }

void TDebugObject::Step(bool into) {
    if (!Compiled) CompileScript();
    if (cutLine_ != -1) return;
    {
        // The step may free nothing it runs on: a Reset arriving meanwhile is dropped.
        TClientBasic* engine = Engine.get();
        TEngineCall call(engineCalls_);
        if (into)
            engine->DebugStepInto();
        else
            engine->DebugStep();
    }
    if (!Running) StopReason = Outcome(false, 0, atStatementStart_);
    if (Compiled) HighlightLine(DocumentLine(Engine->CurrentLine()) - 1);
}

TDebugStop TDebugObject::Outcome(bool failedBefore, int previousLine, bool& atStatementStart) const {
    const int line = Engine->CurrentLine();
    atStatementStart = true;
    if (!Engine->HasBreakMode()) {
        // An interpreter that says nothing of its stops: a step that does not move ends the run.
        if (Engine->Status() != 0) return failedBefore || line == previousLine ? TDebugStop::End : TDebugStop::Step;
        return line == -1 || line == previousLine ? TDebugStop::End : TDebugStop::Step;
    }
    if (failedBefore) return TDebugStop::End;
    if (Engine->BrokenAtError()) return TDebugStop::Error;
    if (Engine->Status() != 0 || line == -1) return TDebugStop::End;
    const enable::TStopInfo info = Engine->StopInfo();
    atStatementStart = info.statementStart;
    switch (info.reason) {
    case enable::TStopReason::Breakpoint: return TDebugStop::Breakpoint;
    case enable::TStopReason::Stop: return TDebugStop::Stop;
    case enable::TStopReason::Assert: return TDebugStop::Assert;
    case enable::TStopReason::End: return TDebugStop::End;
    case enable::TStopReason::Function: return TDebugStop::FunctionBreakpoint;
    case enable::TStopReason::Cursor: return TDebugStop::Cursor;
    default: return TDebugStop::Step;
    }
}

void TDebugObject::Go() {
    if (!Compiled) CompileScript();
    if (!Compiled) return;
    HighlightLine(-1);
    int previousLine = 0;
    StopRequested = false;
    Running = true;
    StopReason = TDebugStop::None;
    bool atStatementStart = true;
    TDebugStop stop = TDebugStop::None;
    // A run to a line: the interpreter stops there itself.
    ArmRunTo();
    while (stop == TDebugStop::None) {
        // A pause waits for a statement's start, where a step can go on from.
        if (StopRequested && atStatementStart) {
            stop = TDebugStop::Pause;
            break;
        }
        const bool failedBefore = Engine->Status() != 0;
        // With Animate off the interpreter runs on by itself, coming back every slice so
        // that the host's messages are handled; with it on, step by step as it is shown.
        const bool fast = !Animate && !StopRequested && Engine->HasBreakMode();
        if (fast) {
            TClientBasic* engine = Engine.get();
            TEngineCall call(engineCalls_);
            engine->DebugRun(GoSliceMicroseconds);
        } else {
            StepInto();
        }
        // A re-compile answered during a pump replaced the engine: the loop goes on with it.
        const int line = Engine->CurrentLine();
        TDebugStop outcome = Outcome(failedBefore, previousLine, atStatementStart);
        if (outcome == TDebugStop::End) {
            RefreshWatches();
            os::MessageBeep(DefaultBeep);
            Reset();
            stop = outcome;
            break;
        }
        previousLine = line;
        if (Animate) RefreshWatches();
        // Without the interpreter's own breakpoints, the list is looked up after each step.
        if (outcome == TDebugStop::Step && !Engine->HasBreakMode() && BreakpointIndex(BreakpointLine(line)) != -1)
            outcome = TDebugStop::Breakpoint;
        if (outcome != TDebugStop::Step) {
            stop = outcome;
            break;
        }
        PumpMessages();
    }
    StopGo(stop);
}

void TDebugObject::StopGo(TDebugStop stop) {
    if (runToLine_ > 0 && Engine) Engine->SetRunTarget(0);
    runToLine_ = 0;
    if (stop != TDebugStop::End) {
        const int line = Engine->CurrentLine();
        if (stop != TDebugStop::Error && stop != TDebugStop::Pause && stop != TDebugStop::Cursor)
            os::MessageBeep(DefaultBeep);
        // The line it stopped at is shown whatever Animate says.
        if (IsLinked() && DocumentLine(line) > 0) editorlink::HiLight(EditorView.Get(), DocumentLine(line) - 1);
        const int breakpoint = BreakpointIndex(BreakpointLine(line));
        if (stop == TDebugStop::Breakpoint && breakpoint != -1) BreakpointWindow->lbBreakpoints->SetItemIndex(breakpoint);
        if (!Animate) RefreshWatches();
        // As after every step of the run, the host's messages once more.
        if (stop != TDebugStop::Pause) PumpMessages();
    }
    Running = false;
    StopReason = stop;
}

bool TDebugObject::Paused() const {
    if (Running || !Engine) return false;
    switch (StopReason) {
    case TDebugStop::None:
    case TDebugStop::End: return false;
    default: return true;
    }
}

const char* DebugStopName(TDebugStop stop) {
    switch (stop) {
    case TDebugStop::None: return "None";
    case TDebugStop::Step: return "Step";
    case TDebugStop::Breakpoint: return "Breakpoint";
    case TDebugStop::Error: return "Error";
    case TDebugStop::Stop: return "Stop";
    case TDebugStop::Assert: return "Assert";
    case TDebugStop::Pause: return "Pause";
    case TDebugStop::End: return "End";
    case TDebugStop::Goto: return "Goto";
    case TDebugStop::Restart: return "Restart";
    case TDebugStop::FunctionBreakpoint: return "FunctionBreakpoint";
    case TDebugStop::Cursor: return "Cursor";
    }
    return "None";
}

void TDebugObject::PumpMessages() { os::PumpMessages(); }

void TDebugObject::HighlightLine(int line) {
    if ((Running && !Animate) || !IsLinked()) return;
    if (line < 0)
        editorlink::UnHiLight(EditorView.Get());
    else
        editorlink::HiLight(EditorView.Get(), line);
}

void TDebugObject::ShowCurrentLine() {
    const int line = DocumentLine(Engine->CurrentLine());
    if (IsLinked() && line > 0) editorlink::ShowLine(EditorView.Get(), "", line - 1, editorlink::DefaultCapacity);
}

int TDebugObject::BreakpointIndex(int line) const {
    if (!BreakpointWindow || line < 0) return -1;
    const forms::TStringList& items = BreakpointWindow->lbBreakpoints->Items();
    if (items.Count() == 0) return -1;
    // Runs after every step of a Go run: the exact text compared without making a string,
    // and, the items being ascending numbers, no further than the first greater one.
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, line);
    if (error != std::errc()) return -1;
    const std::string_view text(digits, static_cast<size_t>(end - digits));
    for (int i = 0; i < items.Count(); ++i) {
        const std::string& item = items[i];
        if (item == text) return i;
        if (item.size() > text.size() || (item.size() == text.size() && item > text)) break;
    }
    return -1;
}

void TDebugObject::RefreshWatches() {
    if (WatchWindow) WatchWindow->RefreshValues();
}

void TDebugObject::AddWatch() {
    if (!WatchWindow) return;
    if (!WatchWindow->Showing()) WatchWindow->Show();
    WatchWindow->ExecuteAction("Add");
}

void TDebugObject::RemoveWatch() {
    if (WatchWindow) WatchWindow->ExecuteAction("Remove");
}

void TDebugObject::RemoveAllWatches() {
    if (WatchWindow) WatchWindow->ExecuteAction("RemoveAll");
}

void TDebugObject::ViewWindow(const std::string& parameters) {
    std::string which;
    ReadParameter(parameters.c_str(), "WindowToView", which);
    forms::TForm* window = nullptr;
    if (SameTextTrimmed(which, "Watch")) window = WatchWindow.get();
    if (SameTextTrimmed(which, "Breakpoint")) window = BreakpointWindow.get();
    if (!window) return;
    if (window->Showing())
        window->Hide();
    else
        window->Show();
}

void TDebugObject::EngineError(TEnable&, const TEnOutputInfo& info) {
    SystemMessageBox(info.ErrorText ? info.ErrorText : "", os::MbIconError | os::MbOk);
    ShowCurrentLine();
}
