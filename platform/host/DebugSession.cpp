#include "platform/host/DebugSession.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iomanip>
#include <istream>
#include <optional>
#include <ostream>

#include "platform/host/CommandLine.h"
#include "platform/host/DebugSessionExecution.h"
#include "platform/host/DebugSessionInquiry.h"
#include "platform/host/DebugSessionViews.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostEnvironment.h"
#include "platform/host/HostScreen.h"
#include "platform/host/ParameterText.h"
#include "platform/host/TerminalInput.h"

namespace host {
namespace {

constexpr const char* BreakpointWindowCaption = "Breakpoint List";
constexpr const char* WatchWindowCaption = "Watch List";

// What is typed during a run and waits for its end: the commands that show the paused
// script (and out, which runs from where it paused).
bool ShowsThePausedScript(TDebugVerb verb) {
    switch (verb) {
    case TDebugVerb::Print:
    case TDebugVerb::Stack:
    case TDebugVerb::Locals:
    case TDebugVerb::Globals:
    case TDebugVerb::Frame:
    case TDebugVerb::Out:
    case TDebugVerb::List:
    case TDebugVerb::Help:
    case TDebugVerb::Do:
    case TDebugVerb::Set:
        return true;
    default:
        return false;
    }
}

std::string Joined(const std::vector<std::string>& items, const char* separator) {
    // An emptied window thus prints as "none" rather than as a blank.
    if (items.empty()) return "none";
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

// Reads the whole stream at the start, because a command can be handed out only together with the
// "&" lines that follow it.
class TLineCommands final : public IDebugCommandSource {
public:
    explicit TLineCommands(std::istream& in) {
        for (std::string line; std::getline(in, line);) lines_.push_back(line);
    }
    bool Next(std::string& command, int& lineNumber, std::vector<TDeferredLine>& deferred,
              std::string& error) override {
        deferred.clear();
        error.clear();
        TDeferredLine stray;
        // A deferred line with no command before it has no run to go to.
        while (at_ < lines_.size() && ParseDeferredLine(lines_[at_], stray, error)) {
            if (error.empty()) error = "& line with no command before it";
            lineNumber = static_cast<int>(++at_);
            // An empty command parses to None, so the caller reports the error and runs nothing.
            command.clear();
            return true;
        }
        if (at_ >= lines_.size()) return false;
        command = lines_[at_++];
        lineNumber = static_cast<int>(at_);
        TDeferredLine next;
        // Gathers the "&" lines up to the next ordinary line. A malformed one is consumed and ends
        // the gathering, but the command itself is still returned and run; further "&" lines then
        // count as having no command before them.
        while (at_ < lines_.size() && error.empty() && ParseDeferredLine(lines_[at_], next, error)) {
            ++at_;
            if (error.empty()) deferred.push_back(next);
        }
        return true;
    }

private:
    std::vector<std::string> lines_;
    size_t at_ = 0;
};

class TTerminalCommands final : public IDebugCommandSource {
public:
    bool Next(std::string& command, int& lineNumber, std::vector<TDeferredLine>& deferred, std::string& error) override {
        deferred.clear();
        error.clear();
        lineNumber = ++count_;
        if (!later_.empty()) {
            command = later_.front();
            later_.pop_front();
            return true;
        }
        // Ctrl+C at the prompt abandons the line typed, as at a shell's prompt.
        for (;;) {
            const TTerminalRead read = terminal_.ReadLine("(debug) ", command);
            if (read != TTerminalRead::Interrupted) return read == TTerminalRead::Line;
        }
    }
    bool Typed(std::string& line) override { return terminal_.TypedLine(line); }
    void CompleteLinesWith(std::function<TCompletion(const std::string&)> completer) override {
        terminal_.CompleteLinesWith(std::move(completer));
    }
    void Later(const std::string& line) override { later_.push_back(line); }
    bool Interactive() const override { return true; }

private:
    std::deque<std::string> later_;
    // Ctrl+C never ends the session: at the prompt it abandons the line, during a run it
    // pauses, in between it is dropped.
    TInterruptCatcher catcher_;
    TTerminalInput terminal_{DebugVerbs()};
    int count_ = 0;
};

class TDebugSession {
public:
    TDebugSession(TDebugHost& host, THostDocument& document, IDebugCommandSource& source, std::ostream& out,
                  std::ostream& err)
        : host_(host), document_(document), source_(source), out_(out), err_(err),
          firstRequest_(host.textEdit.Requests().size()), inquiry_(host.router, host.moduleName),
          execution_(host.router, host.moduleName),
          views_(inquiry_, document, out),
          screen_([this] { Pumped(); }, [this] { out_ << "beep" << std::endl; }) {
        screen_.onMessageBox = [this](const std::string&, const std::string& text) { lastBox_ = text; };
    }
    TDebugSession(const TDebugSession&) = delete;
    TDebugSession& operator=(const TDebugSession&) = delete;

    int Run();
    // Tab past the verb of do, print and set: the console's completion in the chosen frame.
    TCompletion CompleteLine(const std::string& typed) const { return views_.CompleteLine(typed, frame_); }

private:
    bool Open() const { return host_.documents.FromInterface(&document_) != nullptr; }
    void Execute(const TDebugCommand& command, bool delivered);
    void Send(const std::string& process, const std::string& parameters, std::string* reply = nullptr);
    void SendTopLevel(const std::string& process, const std::string& parameters);
    void RunProcess(const std::string& process, const std::string& parameters, std::string* reply = nullptr);
    void MoveTheRun(const TDebugCommand& command, bool delivered);
    void StepOut();
    void Watch(const std::string& text);
    void Unwatch(const std::string& text);
    std::vector<std::string> WatchNames() const;
    bool EditorLine(const TDebugCommand& command, const char* verb);
    void Break(const TDebugCommand& command, bool delivered);
    bool SayWhereItStops(int line);
    bool ServerBreakpoint(const TDebugCommand& command);
    void List();
    void PrintState(bool afterRun = false);
    void PrintChangedWatches();
    void PrintWhere(bool afterRun);
    std::optional<int> ErrorLineSince(size_t request) const;
    void Pumped();
    void Deliver(const std::string& line);
    bool ErrorShownInEditor() const;
    void Problem(const std::string& text) {
        err_ << "macrohost: line " << lineNumber_ << ": " << text << std::endl;
        usageError_ = true;
    }

    TDebugHost& host_;
    THostDocument& document_;
    IDebugCommandSource& source_;
    std::ostream& out_;
    std::ostream& err_;
    size_t firstRequest_;
    TDebugInquiry inquiry_;
    TExecutionCommands execution_;
    TPausedViews views_;
    TObservedScreen screen_;
    int lineNumber_ = 0;
    bool usageError_ = false;
    bool animate_ = true;  // the controller starts with Animate on
    int frame_ = 0;        // the frame locals, print and frame's watches read
    size_t commandRequest_ = 0;  // the editor's first request of the command in progress
    std::string lastBox_;        // the text of the last message box shown
    bool pauseAsked_ = false;    // Ctrl+C during the command in progress
    std::vector<int> unplaced_;  // breakpoint lines set before the server could place them

    // The run of the command in progress: its pumps and the lines due at them.
    bool inCommand_ = false;
    bool delivering_ = false;
    int pumps_ = 0;
    std::vector<TDeferredLine> due_;
    // What PrintState last saw in the two windows, kept to print them only on a change.
    std::vector<std::string> shownBreakpoints_;
    std::vector<std::string> shownWatches_;
};

int TDebugSession::Run() {
    std::string line, error;
    std::vector<TDeferredLine> deferred;
    while (Open() && source_.Next(line, lineNumber_, deferred, error)) {
        if (!error.empty()) Problem(error);
        const TDebugCommand command = ParseDebugCommand(line);
        if (command.verb == TDebugVerb::Invalid) {
            Problem(command.error);
            continue;
        }
        due_ = std::move(deferred);
        if (!due_.empty() && command.verb != TDebugVerb::Process && command.verb != TDebugVerb::Until) {
            Problem("& lines follow a command that starts no run");
            due_.clear();
        }
        Execute(command, false);
    }
    if (Open()) host_.actions.Close(document_);
    if (usageError_) return ExitUsage;
    return ErrorShownInEditor() ? ExitRunError : ExitDelivered;
}

void TDebugSession::Execute(const TDebugCommand& command, bool delivered) {
    if (!Open()) return;
    TTextDocument& text = document_.Text();
    switch (command.verb) {
    case TDebugVerb::Process:
        if (command.process == "Animate") {
            animate_ = !animate_;
            Send(command.process, command.parameters);
            if (!delivered) out_ << "animate " << (animate_ ? "on" : "off") << std::endl;
        } else if (delivered) {
            Send(command.process, command.parameters);
        } else {
            SendTopLevel(command.process, command.parameters);
        }
        return;
    case TDebugVerb::Watch:
        Watch(command.text);
        if (!delivered) PrintState();
        return;
    case TDebugVerb::Unwatch:
        Unwatch(command.text);
        if (!delivered) PrintState();
        return;
    case TDebugVerb::Break:
        Break(command, delivered);
        return;
    case TDebugVerb::Clear:
        if (!command.file.empty()) {
            inquiry_.RemoveBreakpoint(command.file, command.line, &document_.View());
            return;
        }
        if (EditorLine(command, "clear")) host_.actions.RemoveBreakpoint(document_);
        unplaced_.erase(std::remove(unplaced_.begin(), unplaced_.end(), command.line), unplaced_.end());
        return;
    case TDebugVerb::ClearAll:
        host_.actions.RemoveAllBreakpoints(document_);
        inquiry_.RemoveIncludedBreakpoints(&document_.View());
        execution_.ClearAllFunctions(&document_.View());
        unplaced_.clear();
        return;
    case TDebugVerb::Edit:
        if (command.line > text.LineCount()) Problem("edit: the document has " + std::to_string(text.LineCount()) + " lines");
        else host_.actions.ReplaceLine(document_, command.line - 1, command.text);
        return;
    case TDebugVerb::Out:
        if (!delivered) StepOut();
        return;
    case TDebugVerb::Jump:
    case TDebugVerb::Until:
    case TDebugVerb::Restart:
    case TDebugVerb::BreakFunction:
    case TDebugVerb::ClearFunction:
        MoveTheRun(command, delivered);
        return;
    case TDebugVerb::List:
        if (!delivered) List();
        return;
    case TDebugVerb::Stack:
        if (!delivered) views_.Stack(frame_);
        return;
    case TDebugVerb::Frame:
        if (!delivered && views_.Frame(command.line, WatchNames())) frame_ = command.line;
        return;
    case TDebugVerb::Locals:
        if (!delivered) views_.Locals(frame_);
        return;
    case TDebugVerb::Globals:
        if (!delivered) views_.Locals(ModuleFrame);
        return;
    case TDebugVerb::Print:
        if (!delivered) views_.Print(command.text, frame_);
        return;
    case TDebugVerb::Do:
        if (!delivered && views_.Do(command.text, frame_)) PrintChangedWatches();
        return;
    case TDebugVerb::Set:
        if (!delivered && views_.Set(command.text, command.value, frame_)) PrintChangedWatches();
        return;
    case TDebugVerb::Help:
        if (!delivered) out_ << DebugCommandsHelp() << std::flush;
        return;
    case TDebugVerb::Quit:
        host_.actions.Close(document_);
        return;
    case TDebugVerb::None:
    case TDebugVerb::Invalid:
        return;
    }
}

// The editor's cursor to the command's line, as a user clicks there.
bool TDebugSession::EditorLine(const TDebugCommand& command, const char* verb) {
    const int count = document_.Text().LineCount();
    if (command.line > count) {
        Problem(std::string(verb) + ": the document has " + std::to_string(count) + " lines");
        return false;
    }
    document_.Text().GotoLine(command.line - 1);
    return true;
}

// A breakpoint as a user sets it in the editor; one with a condition or a hit count, or
// in an included file, set by the server as well.
void TDebugSession::Break(const TDebugCommand& command, bool delivered) {
    if (!command.file.empty()) {
        ServerBreakpoint(command);
        return;
    }
    if (!EditorLine(command, "break")) return;
    TTextDocument& text = document_.Text();
    const bool had = text.HasBreakpoint(command.line - 1);
    if (!had) host_.actions.AddBreakpoint(document_);
    if (!command.condition.empty() || !command.hits.empty()) {
        // Refused: the breakpoint is not left in the editor either.
        if (!ServerBreakpoint(command) && !had && Open()) {
            text.GotoLine(command.line - 1);
            host_.actions.RemoveBreakpoint(document_);
        }
        return;
    }
    if (!delivered && !SayWhereItStops(command.line)) unplaced_.push_back(command.line);
}

// A breakpoint on a line that cannot stop is moved by the server to the next line of the
// procedure that can, or refused: said as soon as the server knows (once the script is
// compiled). False while it does not.
bool TDebugSession::SayWhereItStops(int line) {
    const auto stops = inquiry_.Stops(line, &document_.View());
    if (!stops) return false;
    if (stops->canStop) return true;
    if (stops->next > 0) out_ << "breakpoint at " << stops->next << " (line " << line << " cannot stop)\n";
    else out_ << "no breakpoint at " << line << ": " << stops->reason << "\n";
    out_ << std::flush;
    return true;
}

// A breakpoint the editor cannot set (in an included file, with a condition or a hit
// count) set by the server itself, which wants a controller: a first Reset makes one.
// False when it was refused (and why is said).
bool TDebugSession::ServerBreakpoint(const TDebugCommand& command) {
    const TWantedBreakpoint wanted{command.file, command.line, command.condition, command.hits};
    TBreakpointPlaced placed = inquiry_.SetBreakpoint(wanted, &document_.View());
    if (!placed.verified && !inquiry_.State(&document_.View()).debugging) {
        Send("Reset", "");
        placed = inquiry_.SetBreakpoint(wanted, &document_.View());
    }
    const std::string where = command.file.empty() ? std::string() : command.file + ":";
    if (!placed.verified) out_ << "no breakpoint at " << where << command.line << ": " << placed.message << std::endl;
    else if (placed.line != command.line)
        out_ << "breakpoint at " << where << placed.line << " (" << placed.message << ")" << std::endl;
    return placed.verified;
}

void TDebugSession::Send(const std::string& process, const std::string& parameters, std::string* reply) {
    std::vector<char> buffer(ProcessBufferSize, '\0');
    std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
    const std::string name = host_.moduleName + ":" + process;
    host_.router.Send(name.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), &document_.View());
    buffer.back() = '\0';
    if (reply) *reply = buffer.data();
}

// Set next statement, restart frame, run to a line, function breakpoints: said where
// refused, else where the run stands as after a step.
void TDebugSession::MoveTheRun(const TDebugCommand& command, bool delivered) {
    IInterface* view = &document_.View();
    switch (command.verb) {
    case TDebugVerb::Jump:
        if (execution_.Jump(command, view, out_) && !delivered) PrintState();
        return;
    case TDebugVerb::Restart: {
        const int frame = command.line < 0 ? frame_ : command.line;
        if (!execution_.Restart(frame, view, out_)) return;
        frame_ = 0;
        if (!delivered) PrintState();
        return;
    }
    case TDebugVerb::Until: {
        // A run to a line wants a controller, as a Go makes one: a first Reset.
        if (!inquiry_.State(view).debugging) Send("Reset", "");
        commandRequest_ = host_.textEdit.Requests().size();
        lastBox_.clear();
        std::string reply;
        RunProcess("DebugRunTo", TExecutionCommands::RunToRequest(command), &reply);
        if (TExecutionCommands::RunToReply(command, reply, out_) && !delivered) PrintState(true);
        return;
    }
    case TDebugVerb::BreakFunction:
        execution_.BreakFunction(command, view, out_, [this] { Send("Reset", ""); });
        return;
    case TDebugVerb::ClearFunction:
        execution_.ClearFunction(command.text, view);
        return;
    default: return;
    }
}

void TDebugSession::SendTopLevel(const std::string& process, const std::string& parameters) {
    commandRequest_ = host_.textEdit.Requests().size();
    lastBox_.clear();
    RunProcess(process, parameters);
    PrintState(process == "Go");
}

// One process sent as the person's command: the run it starts takes the lines due at its
// pumps and what is typed meanwhile.
void TDebugSession::RunProcess(const std::string& process, const std::string& parameters, std::string* reply) {
    frame_ = 0;
    {
        // Ctrl+C pauses a run rather than ending the program, while a command is out.
        std::unique_ptr<TInterruptCatcher> catcher;
        if (source_.Interactive()) catcher = std::make_unique<TInterruptCatcher>();
        inCommand_ = true;
        pumps_ = 0;
        Send(process, parameters, reply);
        inCommand_ = false;
    }
    for (const TDeferredLine& left : due_)
        err_ << "macrohost: line " << lineNumber_ << ": &" << left.pump << " " << left.command
             << " was not delivered: the run pumped " << pumps_ << " times" << std::endl;
    due_.clear();
}

// Steps over until the call stack is shallower than at the start, the run has ended or
// shown an error, a step stands on a breakpoint, or Ctrl+C asked for a pause.
void TDebugSession::StepOut() {
    commandRequest_ = host_.textEdit.Requests().size();
    lastBox_.clear();
    pauseAsked_ = false;
    const auto stack = inquiry_.Stack(&document_.View());
    const size_t depth = stack ? stack->size() : 0;
    std::unique_ptr<TInterruptCatcher> catcher;
    if (source_.Interactive()) catcher = std::make_unique<TInterruptCatcher>();
    for (;;) {
        RunProcess("StepOver", "");
        if (!Open() || pauseAsked_ || (source_.Interactive() && TInterruptCatcher::Take())) break;
        // A step that stopped for a reason of its own (a breakpoint inside a call, an
        // error, a Stop) ends the step out there.
        const TPausedState state = inquiry_.State(&document_.View());
        if (!state.paused || state.breakpoint || ErrorLineSince(commandRequest_)) break;
        if (!state.reason.empty() && !SameText(state.reason, "Step")) break;
        const auto now = inquiry_.Stack(&document_.View());
        if (depth <= 1 || !now || now->size() < depth) break;
    }
    PrintState(true);
}

// A watch of exactly the text typed. The cursor on it gives the Watch List the word under
// the cursor; when that word is not the text, the text is typed into the Add Watch dialog.
void TDebugSession::Watch(const std::string& text) {
    TTextDocument& document = document_.Text();
    if (const auto word = text.empty() ? std::nullopt : document.FindWholeWord(text)) {
        const TTextPosition cursor = document.Cursor();
        document.SetCursor(*word);
        if (document.WordAtCursor() == text) {
            Send("AddWatch", "");
            return;
        }
        document.SetCursor(cursor);
    }
    if (const auto empty = document.FindEmptyPlace()) document.SetCursor(*empty);
    SetEnvironmentValue(TypeVariable, text);
    Send("AddWatch", "");
    SetEnvironmentValue(TypeVariable, "");
}

// The Watch List removes only its selected watch, the one added last: the others are
// added again in their order.
void TDebugSession::Unwatch(const std::string& text) {
    std::vector<std::string> names = WatchNames();
    const auto found = std::find(names.begin(), names.end(), text);
    if (found == names.end()) {
        out_ << "no watch of " << text << std::endl;
        return;
    }
    names.erase(found);
    Send("RemoveAllWatch", "");
    for (const std::string& name : names) Watch(name);
}

// The watched expressions, in the Watch List's order (an item is "expression:value").
std::vector<std::string> TDebugSession::WatchNames() const {
    std::vector<std::string> names;
    for (const std::string& item : screen_.ItemsOf(WatchWindowCaption)) names.push_back(item.substr(0, item.find(':')));
    return names;
}

void TDebugSession::List() {
    const TTextDocument& text = document_.Text();
    for (int line = 0; line < text.LineCount(); ++line)
        out_ << (text.Highlight() == line ? '>' : ' ') << (text.HasBreakpoint(line) ? '*' : ' ') << std::setw(4)
             << line + 1 << "  " << text.Line(line) << "\n";
    out_ << std::flush;
}

// The Watch List's items when a console statement changed them.
void TDebugSession::PrintChangedWatches() {
    const std::vector<std::string> watches = screen_.ItemsOf(WatchWindowCaption);
    if (watches != shownWatches_) out_ << "watch: " << Joined(watches, " | ") << "\n";
    shownWatches_ = watches;
    out_ << std::flush;
}

void TDebugSession::PrintState(bool afterRun) {
    if (Open()) PrintWhere(afterRun);
    if (Open())
        unplaced_.erase(std::remove_if(unplaced_.begin(), unplaced_.end(), [this](int line) { return SayWhereItStops(line); }),
                        unplaced_.end());
    const std::vector<std::string> breakpoints = screen_.ItemsOf(BreakpointWindowCaption);
    if (breakpoints != shownBreakpoints_) out_ << "breakpoints: " << Joined(breakpoints, " ") << "\n";
    shownBreakpoints_ = breakpoints;
    const std::vector<std::string> watches = screen_.ItemsOf(WatchWindowCaption);
    if (watches != shownWatches_) out_ << "watch: " << Joined(watches, " | ") << "\n";
    shownWatches_ = watches;
    out_ << std::flush;
}

// Where the run stands: at an error or a Stop (or a false Debug.Assert) the line and why;
// after a run paused with Animate off, the line it paused at; else the highlighted line;
// else the line of a compile error the command showed.
void TDebugSession::PrintWhere(bool afterRun) {
    const TPausedState state = inquiry_.State(&document_.View());
    const std::string text = DocumentLineText(document_, state.line);
    const int line = document_.Text().Highlight();
    const bool stopped = SameText(state.reason, "Stop") || SameText(state.reason, "Assert");
    const bool pausedUnseen = afterRun && (line < 0 || (SameText(state.reason, "Pause") && !animate_));
    if (state.paused && SameText(state.reason, "Error")) out_ << "error at " << state.line << ": " << state.description << "\n";
    else if (state.paused && stopped) out_ << "stop at " << state.line << ": " << text << "\n";
    else if (state.paused && pausedUnseen) out_ << "paused at " << state.line << ": " << text << "\n";
    else if (line >= 0) out_ << "at " << line + 1 << ": " << DocumentLineText(document_, line + 1) << "\n";
    else if (const auto error = ErrorLineSince(commandRequest_)) {
        out_ << "error at " << *error << ": " << TrimText(lastBox_) << "\n";
        return;
    } else {
        out_ << "no highlight\n";
        return;
    }
    views_.IncludedLine();
}

// The line (from 1) the debugger selected to show an error since the editor's request,
// if it did: a focused show-line request.
std::optional<int> TDebugSession::ErrorLineSince(size_t request) const {
    std::optional<int> line;
    const auto& requests = host_.textEdit.Requests();
    for (size_t i = request; i < requests.size(); ++i)
        if (SameText(requests[i].process, "GotoLineNumber") &&
            SameText(ParameterOr(requests[i].parameters, "SetFocus"), "True"))
            line = ParseInteger(ParameterOr(requests[i].parameters, "NewLineNumber")).value_or(-1) + 1;
    return line;
}

// A pump of the module's run: the lines due now, then what the person typed meanwhile.
void TDebugSession::Pumped() {
    if (!inCommand_ || delivering_) return;
    ++pumps_;
    // The common pump of a run from a commands file: nothing due, nobody typing.
    if (due_.empty() && !source_.Interactive()) return;
    delivering_ = true;
    std::vector<std::string> now;
    for (auto at = due_.begin(); at != due_.end();) {
        if (at->pump > pumps_) {
            ++at;
            continue;
        }
        now.push_back(at->command);
        at = due_.erase(at);
    }
    for (const std::string& line : now) Deliver(line);
    for (std::string typed; source_.Typed(typed);) {
        if (ShowsThePausedScript(ParseDebugCommand(typed).verb)) source_.Later(typed);
        else Deliver(typed);
    }
    if (source_.Interactive() && TInterruptCatcher::Take()) {
        // The terminal echoed ^C: what the run prints next starts on a line of its own.
        out_ << std::endl;
        pauseAsked_ = true;
        Deliver("pause");
    }
    delivering_ = false;
}

void TDebugSession::Deliver(const std::string& line) {
    const TDebugCommand command = ParseDebugCommand(line);
    // A bad delivered line is reported under the number of the command that started the run.
    if (command.verb == TDebugVerb::Invalid) Problem(command.error);
    else Execute(command, true);
}

// The debugger selects the line of each error it shows: a focused show-line request.
bool TDebugSession::ErrorShownInEditor() const { return ErrorLineSince(firstRequest_).has_value(); }

}  // namespace

std::unique_ptr<IDebugCommandSource> LineCommands(std::istream& in) { return std::make_unique<TLineCommands>(in); }

std::unique_ptr<IDebugCommandSource> TerminalCommands() { return std::make_unique<TTerminalCommands>(); }

int RunDebugSession(TDebugHost& host, THostDocument& document, IDebugCommandSource& source, std::ostream& out,
                    std::ostream& err) {
    TDebugSession session(host, document, source, out, err);
    source.CompleteLinesWith([&session](const std::string& typed) { return session.CompleteLine(typed); });
    const int status = session.Run();
    source.CompleteLinesWith({});
    return status;
}

}  // namespace host
