/*
 * Runs a loop that takes commands from a source, parses them and carries them out through the
 * editor actions or the process router, then prints what changed. A process sent to the server may
 * pump messages before it returns; the screen's pump callback then re-enters the session and
 * delivers deferred or typed commands inside that run. The flags inCommand_ and delivering_ keep
 * the two levels apart. Because a command can close the document, its presence is looked up again
 * before it is used. The exit status is settled after the loop, from the recorded command problems
 * and the editor's request log.
 */
#include "platform/host/DebugSession.h"

#include <cstring>
#include <iomanip>
#include <istream>
#include <ostream>

#include "platform/host/CommandLine.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostEnvironment.h"
#include "platform/host/HostScreen.h"
#include "platform/host/ParameterText.h"
#include "platform/host/TerminalInput.h"

namespace host {
namespace {

constexpr const char* BreakpointWindowCaption = "Breakpoint List";
constexpr const char* WatchWindowCaption = "Watch List";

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
    explicit TTerminalCommands(std::ostream& prompt) : prompt_(prompt) {}
    bool Next(std::string& command, int& lineNumber, std::vector<TDeferredLine>& deferred, std::string& error) override {
        deferred.clear();
        error.clear();
        prompt_ << "(debug) " << std::flush;
        // At a terminal the line number is the count of prompts so far.
        lineNumber = ++count_;
        return terminal_.ReadLine(command);
    }
    bool Typed(std::string& line) override { return terminal_.TypedLine(line); }
    bool Interactive() const override { return true; }

private:
    std::ostream& prompt_;
    TTerminalInput terminal_;
    int count_ = 0;
};

class TDebugSession {
public:
    TDebugSession(TDebugHost& host, THostDocument& document, IDebugCommandSource& source, std::ostream& out,
                  std::ostream& err)
        : host_(host), document_(document), source_(source), out_(out), err_(err),
          firstRequest_(host.textEdit.Requests().size()),
          screen_([this] { Pumped(); }, [this] { out_ << "beep" << std::endl; }) {}
    // The callbacks in screen_ capture this, so a copied session would have its pumps and beeps
    // reported to the original.
    TDebugSession(const TDebugSession&) = delete;
    TDebugSession& operator=(const TDebugSession&) = delete;

    int Run();

private:
    // Looks the document up by address in the workspace, which tells whether it is still there
    // without reading the object itself.
    bool Open() const { return host_.documents.FromInterface(&document_) != nullptr; }
    void Execute(const TDebugCommand& command, bool delivered);
    void Send(const std::string& process, const std::string& parameters);
    void SendTopLevel(const std::string& process, const std::string& parameters);
    void Watch(const std::string& name);
    bool EditorLine(const TDebugCommand& command, const char* verb);
    void List();
    void PrintState();
    void Pumped();
    void Deliver(const std::string& line);
    bool ErrorShownInEditor() const;
    // Reports and remembers the problem but does not stop the session; the exit status becomes
    // ExitUsage at the end.
    void Problem(const std::string& text) {
        err_ << "macrohost: line " << lineNumber_ << ": " << text << std::endl;
        usageError_ = true;
    }

    TDebugHost& host_;
    THostDocument& document_;
    IDebugCommandSource& source_;
    std::ostream& out_;
    std::ostream& err_;
    // Count of editor requests already logged when the session began, so earlier ones are not
    // taken for errors of this session.
    size_t firstRequest_;
    TObservedScreen screen_;
    int lineNumber_ = 0;
    bool usageError_ = false;

    // The run of the command in progress: its pumps and the lines due at them.
    bool inCommand_ = false;
    bool delivering_ = false;
    int pumps_ = 0;
    std::vector<TDeferredLine> due_;
    // What PrintState last saw in the two windows, kept to print them only on a change.
    std::vector<std::string> shownBreakpoints_;
    std::vector<std::string> shownWatches_;
};

// Each round fetches a command with its deferred lines, parses it and executes it as top level.
// The document is tested before the source is asked, so nothing more is read or prompted for once
// a command has closed it.
int TDebugSession::Run() {
    std::string line, error;
    std::vector<TDeferredLine> deferred;
    while (Open() && source_.Next(line, lineNumber_, deferred, error)) {
        // No continue here: the error concerns a deferred line, and the command it came with still
        // runs.
        if (!error.empty()) Problem(error);
        const TDebugCommand command = ParseDebugCommand(line);
        if (command.verb == TDebugVerb::Invalid) {
            Problem(command.error);
            continue;
        }
        // Must be in place before Execute, since the pumps that use these lines happen inside it.
        due_ = std::move(deferred);
        if (!due_.empty() && command.verb != TDebugVerb::Process) {
            Problem("& lines follow a command that starts no run");
            due_.clear();
        }
        Execute(command, false);
    }
    if (Open()) host_.actions.Close(document_);
    // A command that was not understood outweighs an error shown in the editor.
    if (usageError_) return ExitUsage;
    return ErrorShownInEditor() ? ExitRunError : ExitDelivered;
}

// delivered is true for a command that arrives during a pump of a running process. Such a command
// prints no state and no listing; the top-level command prints the state when its process returns.
void TDebugSession::Execute(const TDebugCommand& command, bool delivered) {
    if (!Open()) return;
    TTextDocument& text = document_.Text();
    switch (command.verb) {
    case TDebugVerb::Process:
        // A delivered process must not go through SendTopLevel, which would restart the pump count
        // and drop the deferred lines of the run still in progress.
        if (delivered) Send(command.process, command.parameters);
        else SendTopLevel(command.process, command.parameters);
        return;
    case TDebugVerb::Watch:
        Watch(command.text);
        if (!delivered) PrintState();
        return;
    case TDebugVerb::Break:
        // The cursor moves first because AddBreakpoint is given no line. A line that already has a
        // breakpoint is left as it is, so repeating "break 5" adds nothing.
        if (EditorLine(command, "break") && !text.HasBreakpoint(command.line - 1)) host_.actions.AddBreakpoint(document_);
        return;
    case TDebugVerb::Clear:
        if (EditorLine(command, "clear")) host_.actions.RemoveBreakpoint(document_);
        return;
    case TDebugVerb::ClearAll:
        host_.actions.RemoveAllBreakpoints(document_);
        return;
    case TDebugVerb::Edit:
        // Only the upper bound is tested; the parser has already refused numbers below 1.
        if (command.line > text.LineCount()) Problem("edit: the document has " + std::to_string(text.LineCount()) + " lines");
        else host_.actions.ReplaceLine(document_, command.line - 1, command.text);
        return;
    case TDebugVerb::List:
        if (!delivered) List();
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

void TDebugSession::Send(const std::string& process, const std::string& parameters) {
    std::vector<char> buffer(ProcessBufferSize, '\0');
    // Copies at most one byte less than the buffer holds, so the text stays zero-terminated;
    // longer parameters are cut.
    std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
    const std::string name = host_.moduleName + ":" + process;
    host_.router.Send(name.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), &document_.View());
}

void TDebugSession::SendTopLevel(const std::string& process, const std::string& parameters) {
    {
        // Ctrl+C pauses a run rather than ending the program, while a command is out.
        std::unique_ptr<TInterruptCatcher> catcher;
        // The catcher lives only to the end of this block, so Ctrl+C has its usual effect again at
        // the prompt. Commands from a file create none.
        if (source_.Interactive()) catcher = std::make_unique<TInterruptCatcher>();
        inCommand_ = true;
        pumps_ = 0;
        Send(process, parameters);
        inCommand_ = false;
    }
    // Lines whose pump never came are reported on the error stream without affecting the exit
    // status. They are then cleared so they cannot fire in a later run.
    for (const TDeferredLine& left : due_)
        err_ << "macrohost: line " << lineNumber_ << ": &" << left.pump << " " << left.command
             << " was not delivered: the run pumped " << pumps_ << " times" << std::endl;
    due_.clear();
    PrintState();
}

void TDebugSession::Watch(const std::string& name) {
    TTextDocument& text = document_.Text();
    // An empty name and a name not found in the text both leave word empty and take the path
    // below.
    const auto word = name.empty() ? std::nullopt : text.FindWholeWord(name);
    if (word) {
        text.SetCursor(*word);
        Send("AddWatch", "");
        return;
    }
    // No such word: the watch window asks for the name, and it is typed there.
    if (const auto empty = text.FindEmptyPlace()) text.SetCursor(*empty);
    // Set only around the send, so that a later request for input does not pick up this name.
    SetEnvironmentValue(TypeVariable, name);
    Send("AddWatch", "");
    SetEnvironmentValue(TypeVariable, "");
}

void TDebugSession::List() {
    const TTextDocument& text = document_.Text();
    for (int line = 0; line < text.LineCount(); ++line)
        out_ << (text.Highlight() == line ? '>' : ' ') << (text.HasBreakpoint(line) ? '*' : ' ') << std::setw(4)
             << line + 1 << "  " << text.Line(line) << "\n";
    out_ << std::flush;
}

void TDebugSession::PrintState() {
    if (Open()) {
        const int line = document_.Text().Highlight();
        // The highlight is 0-based and negative when there is none.
        if (line >= 0) out_ << "at " << line + 1 << ": " << TrimText(document_.Text().Line(line)) << "\n";
        else out_ << "no highlight\n";
    }
    const std::vector<std::string> breakpoints = screen_.ItemsOf(BreakpointWindowCaption);
    // Both remembered lists start empty, so nothing is printed until a window first has items;
    // when it loses them all, the line says "none".
    if (breakpoints != shownBreakpoints_) out_ << "breakpoints: " << Joined(breakpoints, " ") << "\n";
    shownBreakpoints_ = breakpoints;
    const std::vector<std::string> watches = screen_.ItemsOf(WatchWindowCaption);
    if (watches != shownWatches_) out_ << "watch: " << Joined(watches, " | ") << "\n";
    shownWatches_ = watches;
    out_ << std::flush;
}

// A pump of the module's run: the lines due now, then what the person typed meanwhile.
void TDebugSession::Pumped() {
    // Pumps outside a top-level process are ignored. So are those caused by a delivered command,
    // which would otherwise re-enter this method and advance the count.
    if (!inCommand_ || delivering_) return;
    ++pumps_;
    // The common pump of a run from a commands file: nothing due, nobody typing.
    if (due_.empty() && !source_.Interactive()) return;
    delivering_ = true;
    std::vector<std::string> now;
    // Takes the due lines out before delivering them, in their file order. With "&1 step" and "&3
    // go", pump 1 delivers step, pump 2 nothing and pump 3 go; a run of two pumps leaves go to be
    // reported as undelivered.
    for (auto at = due_.begin(); at != due_.end();) {
        if (at->pump > pumps_) {
            ++at;
            continue;
        }
        now.push_back(at->command);
        at = due_.erase(at);
    }
    for (const std::string& line : now) Deliver(line);
    for (std::string typed; source_.Typed(typed);) Deliver(typed);
    // An interrupt caught during the run is turned into the same command a person could type.
    if (source_.Interactive() && TInterruptCatcher::Take()) Deliver("pause");
    delivering_ = false;
}

void TDebugSession::Deliver(const std::string& line) {
    const TDebugCommand command = ParseDebugCommand(line);
    // A bad delivered line is reported under the number of the command that started the run.
    if (command.verb == TDebugVerb::Invalid) Problem(command.error);
    else Execute(command, true);
}

// The debugger selects the line of each error it shows: a focused show-line request.
bool TDebugSession::ErrorShownInEditor() const {
    const auto& requests = host_.textEdit.Requests();
    // Starts at firstRequest_ and needs both the process name and SetFocus to match, so a
    // show-line request without focus is not counted as an error.
    for (size_t i = firstRequest_; i < requests.size(); ++i)
        if (SameText(requests[i].process, "GotoLineNumber") &&
            SameText(ParameterOr(requests[i].parameters, "SetFocus"), "True"))
            return true;
    return false;
}

}  // namespace

std::unique_ptr<IDebugCommandSource> LineCommands(std::istream& in) { return std::make_unique<TLineCommands>(in); }

std::unique_ptr<IDebugCommandSource> TerminalCommands(std::ostream& prompt) {
    return std::make_unique<TTerminalCommands>(prompt);
}

int RunDebugSession(TDebugHost& host, THostDocument& document, IDebugCommandSource& source, std::ostream& out,
                    std::ostream& err) {
    TDebugSession session(host, document, source, out, err);
    return session.Run();
}

}  // namespace host
