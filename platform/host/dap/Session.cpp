#include "platform/host/dap/Session.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "platform/host/BoxAnswerer.h"
#include "platform/host/BoxTextFilter.h"
#include "platform/host/HostEnvironment.h"
#include "platform/host/HostScreen.h"
#include "platform/host/OutputDescriptors.h"
#include "platform/host/ParameterText.h"
#include "platform/host/dap/Breakpoints.h"
#include "platform/host/dap/DapConsole.h"
#include "platform/host/dap/Handles.h"
#include "platform/host/dap/Json.h"
#include "platform/host/dap/ModuleDebugger.h"
#include "platform/host/dap/ScriptOutline.h"
#include "platform/host/dap/Variables.h"
#include "platform/host/test/TestDebugProgram.h"

namespace host::dap {
namespace {

constexpr int ThreadId = 1;
constexpr int FrameId = 1;  // the one frame when the interpreter shows no call stack
constexpr size_t MaxExpression = 255;
constexpr int MaxElements = 1000;
constexpr int MaxFrames = 1000;
// More breakpoints in one file are answered unverified: the editor sets each as a user does.
constexpr size_t MaxBreakpoints = 250;
constexpr const char* RunningText = "the script is running";
constexpr size_t MaxGotoTargets = 256;  // answered goto targets kept for goto

// Command and RunPlain set Running, Report sets Stopped and End sets Ended. Requests that read
// variables or resume the script are accepted in Stopped alone.
enum class TRunState { NotStarted, Stopped, Running, Ended };

class TDapSession {
public:
    TDapSession(TDebugHost& host, IMessageSource& source, const TWriter& write, TStandardOutputCapture* capture,
                std::ostream& log)
        : module_(host), source_(source), write_(write), capture_(capture), log_(log), screen_([this] { Pumped(); }) {}
    TDapSession(const TDapSession&) = delete;
    TDapSession& operator=(const TDapSession&) = delete;

    int Run();

private:
    using THandler = void (TDapSession::*)(const TJson& request, const TJson& arguments);
    static const std::map<std::string, THandler>& Handlers();

    // Messages
    void Send(TJson message);
    void Respond(const TJson& request, TJson body = TJson());
    void Fail(const TJson& request, const std::string& message);
    void Event(const std::string& name, TJson body = TJson::Object());
    void Output(const std::string& text, const char* category = "stdout");
    void ForwardOutput(bool sync);
    bool Read(std::optional<TFrame> frame, TJson& request);
    bool NextRequest(TJson& request);
    void Handle(const TJson& request);
    bool Stopped(const TJson& request);
    void TakeRequestsDuringRun();
    void Pumped();
    bool BreakAsked();

    // Requests, one handler each
    void Initialize(const TJson& request, const TJson& arguments);
    void Launch(const TJson& request, const TJson& arguments);
    void ConfigurationDone(const TJson& request, const TJson& arguments);
    void SetBreakpoints(const TJson& request, const TJson& arguments);
    void LoadedSources(const TJson& request, const TJson& arguments);
    void Continue(const TJson& request, const TJson& arguments);
    void Next(const TJson& request, const TJson& arguments);
    void StepIn(const TJson& request, const TJson& arguments);
    void StepOut(const TJson& request, const TJson& arguments);
    void Pause(const TJson& request, const TJson& arguments);
    void Threads(const TJson& request, const TJson& arguments);
    void StackTrace(const TJson& request, const TJson& arguments);
    void Scopes(const TJson& request, const TJson& arguments);
    void Variables(const TJson& request, const TJson& arguments);
    void Evaluate(const TJson& request, const TJson& arguments);
    void ExceptionInfo(const TJson& request, const TJson& arguments);
    // Set next statement, restart frame, function breakpoints.
    void GotoTargets(const TJson& request, const TJson& arguments);
    void Goto(const TJson& request, const TJson& arguments);
    void RestartFrame(const TJson& request, const TJson& arguments);
    void SetFunctionBreakpoints(const TJson& request, const TJson& arguments);
    // The client's function breakpoint a stop on entry stands on, or 0.
    int FunctionBreakpointAt();
    bool FunctionBreakpointAtEntry();
    void Terminate(const TJson& request, const TJson& arguments);
    void Disconnect(const TJson& request, const TJson& arguments);
    // The Immediate console (its block at the end): a repl line, values set, completions.
    // False (nothing answered) when the interpreter library has no console.
    bool Repl(const TJson& request, const TJson& arguments);
    void SetVariable(const TJson& request, const TJson& arguments);
    void SetExpression(const TJson& request, const TJson& arguments);
    void Completions(const TJson& request, const TJson& arguments);
    void SetValue(const TJson& request, const std::string& place, const std::string& value, int frame);

    // The run
    bool Resume(const TJson& request, const TJson& body = TJson());
    void Start();
    void RunPlain();
    TStop Command(const std::string& process);
    void GoOn();
    void StepOutOfProcedure();
    void Report(const TStop& stop);
    void Report(const TStop& stop, const char* reason);
    bool ShouldStop(const TStop& stop);
    static bool AtBreakpoint(const TStop& stop);
    std::string ClientLines(std::string text, int line) const;
    void End(int exitCode);

    // What the answers show
    bool FrameExists(int frame);
    TJson EngineVariable(int frame, const std::string& parent, int index, int& total);
    TJson TextVariable(const std::string& name, const std::string& expression, const std::string& type);
    std::optional<std::string> Value(const std::string& expression, int frame = 0);
    TJson SourceOf(const std::string& file) const;
    std::optional<std::string> FileOf(const std::string& path);
    TJson PlaceBreakpoint(const TJson& breakpoint, const std::string& file, bool engine, std::map<int, TBreakpoint>& kept);
    TJson Unverified(const TJson& breakpoint, const std::string& message) const;
    TBreakpoint* BreakpointAt(const TStop& stop);
    const TScriptOutline& Outline() const {
        static const TScriptOutline none(std::vector<std::string>{});
        return outline_ ? *outline_ : none;
    }
    int ToClient(int line) const { return linesStartAt1_ ? line + 1 : line; }
    int FromClient(int line) const { return linesStartAt1_ ? line - 1 : line; }

    TModuleDebugger module_;
    IMessageSource& source_;
    const TWriter& write_;
    TStandardOutputCapture* capture_;
    std::ostream& log_;
    TObservedScreen screen_;
    int seq_ = 1;
    std::optional<TJson> plainStop_;  // a pause, terminate or disconnect that stops a plain run

    bool initialized_ = false;
    bool linesStartAt1_ = true;
    bool launched_ = false;
    bool configured_ = false;
    bool noDebug_ = false;
    bool stopOnEntry_ = false;
    bool done_ = false;
    std::string program_;
    // The program's text as read at launch: the client does not edit it during the session.
    std::optional<TScriptOutline> outline_;
    // launch with "test": the test run alone, after the test module's own lines.
    std::unique_ptr<test::TTestDebugProgram> test_;

    TRunState state_ = TRunState::NotStarted;
    bool inRun_ = false;  // a process that pumps is out
    bool inPump_ = false;
    bool pauseRequested_ = false;
    bool errorStop_ = false;  // stopped at an error: the script cannot go on
    TStop lastStop_;
    TStop entry_;  // where the run's first step, at launch, left the program
    bool errorSeen_ = false;  // an error box was shown
    int stopLine_ = -1;
    std::string lastBoxText_;
    std::string partial_;  // output after its last line break
    // The client's breakpoints of each file (empty: the document), by line from 0.
    std::map<std::string, std::map<int, TBreakpoint>> breakpoints_;
    int nextBreakpointId_ = 1;
    THandles<TContainer> containers_;
    std::unique_ptr<TBoxAnswerer> answerer_;
    std::unique_ptr<TConsoleCompleter> completer_;  // made at the first completions request
    bool invalidatedEvent_ = false;  // the client refreshes its views at an invalidated event
    bool columnsStartAt1_ = true;
    // The last goto targets answered, by id: the file (empty: the program) and the line
    // from 0. A client asking for ever more keeps only the newest.
    std::map<int, std::pair<std::string, int>> gotoTargets_;
    int nextGotoTarget_ = 1;
    // The client's function breakpoints, as set: the procedure's name, its id, and for the
    // entry of Main (which the launch's first step has passed) what the front decides.
    struct TFunctionBreakpoint {
        std::string name;
        int id = 0;
        TBreakpoint decided;
    };
    std::vector<TFunctionBreakpoint> functionBreakpoints_;
};

const std::map<std::string, TDapSession::THandler>& TDapSession::Handlers() {
    static const std::map<std::string, THandler> handlers = {
        {"initialize", &TDapSession::Initialize},
        {"launch", &TDapSession::Launch},
        {"configurationDone", &TDapSession::ConfigurationDone},
        {"setBreakpoints", &TDapSession::SetBreakpoints},
        {"loadedSources", &TDapSession::LoadedSources},
        {"continue", &TDapSession::Continue},
        {"next", &TDapSession::Next},
        {"stepIn", &TDapSession::StepIn},
        {"stepOut", &TDapSession::StepOut},
        {"pause", &TDapSession::Pause},
        {"threads", &TDapSession::Threads},
        {"stackTrace", &TDapSession::StackTrace},
        {"scopes", &TDapSession::Scopes},
        {"variables", &TDapSession::Variables},
        {"evaluate", &TDapSession::Evaluate},
        {"exceptionInfo", &TDapSession::ExceptionInfo},
        {"gotoTargets", &TDapSession::GotoTargets},
        {"goto", &TDapSession::Goto},
        {"restartFrame", &TDapSession::RestartFrame},
        {"setFunctionBreakpoints", &TDapSession::SetFunctionBreakpoints},
        {"terminate", &TDapSession::Terminate},
        {"disconnect", &TDapSession::Disconnect},
        {"setVariable", &TDapSession::SetVariable},
        {"setExpression", &TDapSession::SetExpression},
        {"completions", &TDapSession::Completions},
    };
    return handlers;
}

int TDapSession::Run() {
    TJson request;
    while (!done_ && NextRequest(request)) Handle(request);
    if (!done_) log_ << "macrohost dap: the client closed its end" << std::endl;
    module_.Close();
    ForwardOutput(true);
    return 0;
}

// A message the client cannot take (its end of our output is closed) ends the session.
void TDapSession::Send(TJson message) {
    if (done_) return;
    message.Set("seq", seq_++);
    if (write_(FrameText(message.Text()))) return;
    log_ << "macrohost dap: the client closed its input" << std::endl;
    done_ = true;
}

// A null body is left out of the response altogether; an empty object is sent as such.
void TDapSession::Respond(const TJson& request, TJson body) {
    TJson response = TJson::Object();
    response.Set("type", "response");
    response.Set("request_seq", request.IntOr("seq", 0));
    response.Set("success", true);
    response.Set("command", request.StringOr("command"));
    if (!body.IsNull()) response.Set("body", std::move(body));
    Send(std::move(response));
}

// The reason is given twice, as the short message and as the structured error in the body, where
// the protocol lets clients look for it.
void TDapSession::Fail(const TJson& request, const std::string& message) {
    TJson response = TJson::Object();
    response.Set("type", "response");
    response.Set("request_seq", request.IntOr("seq", 0));
    response.Set("success", false);
    response.Set("command", request.StringOr("command"));
    response.Set("message", message);
    TJson error = TJson::Object();
    error.Set("id", 1);
    error.Set("format", message);
    error.Set("showUser", false);
    response.Set("body", TJson::Object().Set("error", std::move(error)));
    Send(std::move(response));
}

void TDapSession::Event(const std::string& name, TJson body) {
    TJson event = TJson::Object();
    event.Set("type", "event");
    event.Set("event", name);
    event.Set("body", std::move(body));
    Send(std::move(event));
}

void TDapSession::Output(const std::string& text, const char* category) {
    Event("output", TJson::Object().Set("category", category).Set("output", text));
}

// The library's output as output events, a line each. The host's frame of a print box
// ("[Macro] PrintEx ") is left out: its text is the print output.
void TDapSession::ForwardOutput(bool sync) {
    // Without a capture nothing is forwarded, and errorSeen_ and lastBoxText_, which are filled
    // here alone, keep their initial values.
    if (!capture_) return;
    // Captured text can break off in the middle of a line; the rest waits in partial_ until a
    // later call brings its line break.
    partial_ += capture_->Take(sync);
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
        const std::string line = partial_.substr(0, end);
        partial_.erase(0, end + 1);
        const bool printFrame = !line.empty() && line[0] == '[' &&
                                (line.ends_with("] PrintEx ") || line.ends_with("] Print: "));
        if (IsErrorBoxLine(line)) errorSeen_ = true;
        // "[Macro] Division by zero" leaves "Division by zero" as the box text. Such a line is
        // still sent as output, unlike the frame of a print box.
        const size_t caption = line.find("] ");
        if (!printFrame && !line.empty() && line[0] == '[' && caption != std::string::npos)
            lastBoxText_ = line.substr(caption + 2);
        if (!printFrame) Output(line + "\n");
    }
}

// A broken frame or message gets no response, for there is no request to answer; it is logged and
// shown as error output, and false makes the caller go on to the next one. Here false does not
// mean that the client is gone.
bool TDapSession::Read(std::optional<TFrame> frame, TJson& request) {
    if (!frame) return false;
    if (!frame->error.empty()) {
        log_ << "macrohost dap: " << frame->error << std::endl;
        Output("macrohost dap: " + frame->error + "\n", "stderr");
        return false;
    }
    std::string error;
    if (!ParseJson(frame->body, request, error) || !request.IsObject()) {
        // Valid JSON of another kind leaves error empty, which tells the two cases apart.
        const std::string why = error.empty() ? "a message that is no JSON object" : "a message that is no JSON: " + error;
        log_ << "macrohost dap: " << why << std::endl;
        Output("macrohost dap: " + why + "\n", "stderr");
        return false;
    }
    return true;
}

bool TDapSession::NextRequest(TJson& request) {
    for (;;) {
        std::optional<TFrame> frame = source_.Wait();
        if (!frame) return false;
        if (Read(std::move(frame), request)) return true;
    }
}

// The requests that came during a run, each answered at once: what needs a stopped run
// is refused while it runs. A plain run cannot take a pause or an end between steps: the
// request is kept, and the run stopped as Ctrl+Break stops it.
void TDapSession::TakeRequestsDuringRun() {
    while (!done_ && !plainStop_) {
        TJson request;
        std::optional<TFrame> frame = source_.Poll();
        if (!frame) break;
        if (!Read(std::move(frame), request)) continue;
        const std::string command = request.StringOr("command");
        if (noDebug_ && (command == "pause" || command == "terminate" || command == "disconnect"))
            plainStop_ = std::move(request);
        else
            Handle(request);
    }
}

// A message pump of a run: output so far, then the requests that came meanwhile. A client
// gone during the run (either end) ends the script with its document.
void TDapSession::Pumped() {
    if (!inRun_ || inPump_) return;
    inPump_ = true;
    ForwardOutput(false);
    TakeRequestsDuringRun();
    if ((done_ || source_.Closed()) && module_.IsOpen() && !noDebug_) {
        log_ << "macrohost dap: the client closed its end during the run" << std::endl;
        module_.Close();
    }
    inPump_ = false;
}

// Asked often while a plain run lasts (as the interpreter asks for Ctrl+Break): whether a
// request or the client's going stops it.
bool TDapSession::BreakAsked() {
    if (!inRun_ || inPump_) return false;
    inPump_ = true;
    TakeRequestsDuringRun();
    inPump_ = false;
    return plainStop_.has_value() || done_ || source_.Closed();
}

// Every request gets an answer; nothing a handler throws reaches the client as its text.
void TDapSession::Handle(const TJson& request) {
    if (request.StringOr("type") != "request") {
        log_ << "macrohost dap: a message that is no request was dropped" << std::endl;
        return;
    }
    const TJson* seq = request.Find("seq");
    if (!seq || !seq->IsNumber() || request.IntOr("seq", -1) < 0) return Fail(request, "seq must be a whole number");
    const std::string command = request.StringOr("command");
    const TJson* found = request.Find("arguments");
    const TJson arguments = found && found->IsObject() ? *found : TJson::Object();
    if (!initialized_ && command != "initialize") return Fail(request, "initialize must come first");
    const auto handler = Handlers().find(command);
    if (handler == Handlers().end())
        return Fail(request, "unknown command " + (command.empty() ? std::string("(none)") : command));
    try {
        (this->*handler->second)(request, arguments);
    } catch (...) {
        log_ << "macrohost dap: " << command << " could not be served" << std::endl;
        Fail(request, command + " could not be served");
    }
}

// Whether the run stands at a stop; else the request is answered with the reason.
bool TDapSession::Stopped(const TJson& request) {
    if (state_ == TRunState::Stopped) return true;
    Fail(request, state_ == TRunState::Running ? RunningText : "the script is not stopped");
    return false;
}

void TDapSession::Initialize(const TJson& request, const TJson& arguments) {
    if (initialized_) return Fail(request, "initialize was already done");
    initialized_ = true;
    linesStartAt1_ = arguments.BoolOr("linesStartAt1", true);
    invalidatedEvent_ = arguments.BoolOr("supportsInvalidatedEvent", false);
    columnsStartAt1_ = arguments.BoolOr("columnsStartAt1", true);
    TJson capabilities = TJson::Object();
    for (const char* capability :
         {"supportsConfigurationDoneRequest", "supportsEvaluateForHovers", "supportsConditionalBreakpoints",
          "supportsHitConditionalBreakpoints", "supportsLogPoints", "supportsTerminateRequest",
          "supportsExceptionInfoRequest", "supportsLoadedSourcesRequest",
          "supportsGotoTargetsRequest", "supportsRestartFrame", "supportsFunctionBreakpoints"})
        capabilities.Set(capability, true);
    for (const char* capability : {"supportsSetVariable", "supportsSetExpression", "supportsCompletionsRequest"})
        capabilities.Set(capability, true);
    capabilities.Set("completionTriggerCharacters", TJson::Array().Push("."));
    Respond(request, std::move(capabilities));
}

void TDapSession::Launch(const TJson& request, const TJson& arguments) {
    if (launched_) return Fail(request, "a program is already launched");
    const std::string program = arguments.StringOr("program");
    if (program.empty()) return Fail(request, "launch needs a program");
    const std::string answer = arguments.StringOr("answer");
    if (!answer.empty() && answer != "ok" && answer != "cancel" && answer != "yes" && answer != "no")
        return Fail(request, "answer takes ok, cancel, yes or no");
    std::string why;
    if (!module_.Open(program, why))
        return Fail(request, "cannot open " + program + (why.empty() ? std::string() : ": " + why));
    THostDocument& document = *module_.Document();
    if (const std::string test = arguments.StringOr("test"); !test.empty()) {
        test_ = std::make_unique<test::TTestDebugProgram>();
        if (!test::BuildTestDebugProgram(program, test, *test_, why)) {
            module_.Close();
            return Fail(request, why);
        }
        document.Text().InsertLines(document.Text().LineCount(), test_->lines);
        document.Text().ClearDirty();
    }
    std::vector<std::string> lines;
    for (int line = 0; line < document.Text().LineCount(); ++line) lines.push_back(document.Text().Line(line));
    outline_.emplace(lines);
    SetEnvironmentValue(AnswerVariable, answer);
    // Windows: the host presses the buttons of the boxes the library shows, as run does.
    answerer_ = std::make_unique<TBoxAnswerer>(answer);
    program_ = program;
    noDebug_ = arguments.BoolOr("noDebug", false);
    stopOnEntry_ = arguments.BoolOr("stopOnEntry", false);
    launched_ = true;
    // The run's first step: compiled now, the lines where breakpoints can stand are the
    // compiler's when the client sets them.
    if (!noDebug_) entry_ = module_.Enter();
    ForwardOutput(true);
    Respond(request);
    // Breakpoints can be set from now on.
    Event("initialized");
    if (configured_) Start();
}

void TDapSession::ConfigurationDone(const TJson& request, const TJson&) {
    const bool first = !configured_;
    configured_ = true;
    Respond(request);
    if (first && launched_) Start();
}

// The file of the run a client's path names: the program (empty) or one it includes.
std::optional<std::string> TDapSession::FileOf(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (TDocumentWorkspace::SameFileName(path, program_)) return std::string();
    for (const std::string& file : module_.Sources())
        if (TDocumentWorkspace::SameFileName(path, file)) return file;
    return std::nullopt;
}

void TDapSession::SetBreakpoints(const TJson& request, const TJson& arguments) {
    const TJson* source = arguments.Find("source");
    const std::string path = source && source->IsObject() ? source->StringOr("path") : std::string();
    const TJson* wanted = arguments.Find("breakpoints");
    std::string refusal;
    std::optional<std::string> file;
    if (!launched_ || !module_.IsOpen()) refusal = "no program is launched";
    else if (!(file = FileOf(path))) refusal = "not the launched program nor a file it includes";
    // The interpreter tests conditions and hit counts itself where it tells where lines
    // can stop, and takes breakpoints while no Go runs; else the front decides them.
    const bool engine = refusal.empty() && state_ != TRunState::Running && module_.Place(*file, 0).known;
    if (engine) module_.RemoveEngineBreakpoints(*file);
    TJson answered = TJson::Array();
    std::map<int, TBreakpoint> kept;
    if (wanted && wanted->IsArray()) {
        for (const TJson& breakpoint : wanted->Items()) {
            // The excess of a flood: unverified, the first one saying why (short answers
            // keep the response within what a client reads).
            if (answered.Items().size() >= MaxBreakpoints) {
                TJson item = TJson::Object();
                if (answered.Items().size() == MaxBreakpoints)
                    item.Set("message", "only the first " + std::to_string(MaxBreakpoints) + " breakpoints of a file are set");
                answered.Push(std::move(item.Set("verified", false)));
                continue;
            }
            answered.Push(refusal.empty() ? PlaceBreakpoint(breakpoint, *file, engine, kept)
                                          : Unverified(breakpoint, refusal));
        }
    }
    if (!refusal.empty()) return Respond(request, TJson::Object().Set("breakpoints", std::move(answered)));
    // The editor's breakpoints of the document become exactly these, as a user clicks
    // them in and out (it shows the document only).
    if (file->empty()) {
        std::set<int> lines;
        for (const auto& [line, spec] : kept) lines.insert(line);
        module_.SetBreakpoints(lines);
    }
    breakpoints_[*file] = std::move(kept);
    Respond(request, TJson::Object().Set("breakpoints", std::move(answered)));
}

TJson TDapSession::Unverified(const TJson& breakpoint, const std::string& message) const {
    TJson item = TJson::Object().Set("verified", false).Set("message", message);
    const int asked = breakpoint.IsObject() ? breakpoint.IntOr("line", -1) : -1;
    if (asked >= 0) item.Set("line", asked);
    return item;
}

// One breakpoint of a file: where it stands (moved to a line that can stop, with the
// reason) or why it is refused.
TJson TDapSession::PlaceBreakpoint(const TJson& breakpoint, const std::string& file, bool engine,
                                   std::map<int, TBreakpoint>& kept) {
    const int asked = breakpoint.IsObject() ? breakpoint.IntOr("line", -1) : -1;
    const int line = FromClient(asked);
    const int count = module_.Document()->Text().LineCount();
    if (file.empty() && (line < 0 || line >= count))
        return Unverified(breakpoint, "line " + std::to_string(asked) + " is outside the program (" +
                                          std::to_string(ToClient(0)) + " to " + std::to_string(ToClient(count - 1)) +
                                          ")");
    if (line < 0) return Unverified(breakpoint, "line " + std::to_string(asked) + " is no line");
    TBreakpoint spec;
    spec.condition = TrimText(breakpoint.StringOr("condition"));
    spec.logMessage = breakpoint.StringOr("logMessage");
    const std::string hitText = TrimText(breakpoint.StringOr("hitCondition"));
    std::string message;
    std::optional<int> placed;
    if (engine) {
        // Condition and hit count are checked as the interpreter takes them: one that does
        // not compile, or would change anything, is refused here, not at every pass.
        const auto reply = module_.SetEngineBreakpoint(file, line, spec.condition, hitText);
        message = ClientLines(reply.message, line);
        if (!reply.verified || reply.line < 0) return Unverified(breakpoint, message);
        placed = reply.line;
        spec.engineTests = true;
    } else {
        // Only the editor's breakpoints reach a running script; an included file has none.
        if (!file.empty() && state_ == TRunState::Running) return Unverified(breakpoint, RunningText);
        if (!hitText.empty() && !(spec.hitCondition = ReadHitCondition(hitText, message)))
            return Unverified(breakpoint, message);
        // The compiler's statement lines; the text's outline only for a module that cannot
        // tell them.
        const TPlacement placement = module_.Place(file, line);
        if (placement.known) {
            if (placement.line >= 0) placed = placement.line;
            message = ClientLines(placement.reason, line);
        } else if (file.empty()) {
            placed = Outline().StepLineFrom(line);
            if (!placed) message = "no step can stop at or after line " + std::to_string(asked);
        } else {
            message = "the interpreter does not say where lines of " + file + " can stop";
        }
        if (!placed) return Unverified(breakpoint, message);
    }
    const auto& before = breakpoints_[file];
    const auto same = before.find(*placed);
    spec.id = same != before.end() ? same->second.id : nextBreakpointId_++;
    kept[*placed] = spec;
    TJson item = TJson::Object().Set("id", spec.id).Set("verified", true).Set("line", ToClient(*placed));
    if (!file.empty()) item.Set("source", SourceOf(file));
    if (!message.empty()) item.Set("message", message);
    return item;
}

// Whether a resume may go on from here: answered, and false when it may not (or when the
// run stopped at an error, which the resume ends).
bool TDapSession::Resume(const TJson& request, const TJson& body) {
    if (!Stopped(request)) return false;
    Respond(request, body);
    if (!errorStop_) return true;
    End(1);
    return false;
}

void TDapSession::Continue(const TJson& request, const TJson&) {
    if (Resume(request, TJson::Object().Set("allThreadsContinued", true))) GoOn();
}

void TDapSession::Next(const TJson& request, const TJson&) {
    if (Resume(request)) Report(Command("StepOver"));
}

void TDapSession::StepIn(const TJson& request, const TJson&) {
    if (Resume(request)) Report(Command("StepInto"));
}

void TDapSession::StepOut(const TJson& request, const TJson&) {
    if (Resume(request)) StepOutOfProcedure();
}

void TDapSession::Pause(const TJson& request, const TJson&) {
    Respond(request);
    if (state_ != TRunState::Running || pauseRequested_) return;
    pauseRequested_ = true;
    // As a host's menu delivers it during the run.
    module_.Send("Pause");
}

void TDapSession::Threads(const TJson& request, const TJson&) {
    Respond(request,
            TJson::Object().Set("threads", TJson::Array().Push(TJson::Object().Set("id", ThreadId).Set("name", "main"))));
}

// Whether a frame (0 the innermost) is one of the calls in progress; without the
// interpreter's call stack there is the one frame.
bool TDapSession::FrameExists(int frame) {
    int total = 0;
    if (module_.Calls(0, 0, total) && total > 0) return frame >= 0 && frame < total;
    return frame == 0;
}

// The client's source of a file of the run (empty: the program).
TJson TDapSession::SourceOf(const std::string& file) const {
    const std::string& path = file.empty() ? program_ : file;
    return TJson::Object().Set("name", path.substr(path.find_last_of("/\\") + 1)).Set("path", path);
}

// The program and the files it includes, once it is compiled.
void TDapSession::LoadedSources(const TJson& request, const TJson&) {
    TJson sources = TJson::Array();
    if (launched_ && module_.IsOpen()) {
        sources.Push(SourceOf(""));
        for (const std::string& file : module_.Sources()) sources.Push(SourceOf(file));
    }
    Respond(request, TJson::Object().Set("sources", std::move(sources)));
}

void TDapSession::StackTrace(const TJson& request, const TJson& arguments) {
    if (state_ == TRunState::Running) return Fail(request, RunningText);
    TJson frames = TJson::Array();
    int total = 0;
    if (state_ == TRunState::Stopped && module_.IsOpen() && stopLine_ >= 0) {
        const int start = std::max(arguments.IntOr("startFrame", 0), 0);
        const int levels = arguments.IntOr("levels", 0);
        const int count = levels > 0 ? std::min(levels, MaxFrames) : MaxFrames;
        const TJson source = SourceOf("");
        const auto calls = module_.Calls(start, count, total);
        if (calls && total > 0) {
            // Included code as its own file and line.
            for (size_t k = 0; k < calls->size(); ++k) {
                const TCall& call = (*calls)[k];
                const bool included = !call.file.empty();
                frames.Push(TJson::Object()
                                .Set("id", start + static_cast<int>(k) + 1)
                                .Set("name", call.procedure)
                                .Set("source", included ? SourceOf(call.file) : source)
                                .Set("line", ToClient(std::max(included ? call.fileLine : call.line, 0)))
                                .Set("column", 1));
            }
        } else if (start == 0) {
            // No call stack from the interpreter (or an error stop): the procedure around the line.
            const TProcedure* procedure = Outline().ProcedureAt(stopLine_);
            frames.Push(TJson::Object()
                            .Set("id", FrameId)
                            .Set("name", procedure ? procedure->name : std::string("(module)"))
                            .Set("source", source)
                            .Set("line", ToClient(stopLine_))
                            .Set("column", 1));
            total = 1;
        }
    }
    Respond(request, TJson::Object().Set("stackFrames", std::move(frames)).Set("totalFrames", total));
}

void TDapSession::Scopes(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const int frame = arguments.IntOr("frameId", FrameId) - 1;
    int total = 0;
    TContainer locals, module;
    if (module_.Calls(0, 0, total) && total > 0) {
        if (frame < 0 || frame >= total) return Fail(request, "no such frame");
        locals.frame = frame;
        module.frame = -1;
    } else {
        if (frame != 0) return Fail(request, "no such frame");
        locals.kind = TContainer::TextLocals;
        module.kind = TContainer::TextModule;
    }
    TJson scopes = TJson::Array();
    scopes.Push(TJson::Object()
                    .Set("name", "Locals")
                    .Set("variablesReference", containers_.Create(locals))
                    .Set("expensive", false));
    scopes.Push(TJson::Object()
                    .Set("name", "Module")
                    .Set("variablesReference", containers_.Create(module))
                    .Set("expensive", false));
    Respond(request, TJson::Object().Set("scopes", std::move(scopes)));
}

// Item index under parent of a frame, from the engine; total gets the number of items
// there (0 when the item cannot be read).
TJson TDapSession::EngineVariable(int frame, const std::string& parent, int index, int& total) {
    const auto item = module_.Variable(frame, parent, index);
    total = item.total;
    if (!item.known) return TJson();
    const std::string expression = debugwire::TVariableReply::Expression(parent, item.name);
    TJson variable =
        TJson::Object().Set("name", item.name).Set("value", item.value).Set("type", item.type).Set("evaluateName", expression);
    int reference = 0;
    if (item.children > 0 && expression.size() <= MaxExpression) {
        TContainer container;
        container.frame = frame;
        container.expression = expression;
        reference = containers_.Create(std::move(container));
        // Arrays are paged by the client; a record's fields come whole.
        variable.Set(item.type.ends_with("()") ? "indexedVariables" : "namedVariables", item.children);
    }
    variable.Set("variablesReference", reference);
    return variable;
}

// One variable read from the text's names: its value through the watch evaluator; arrays
// and records get a reference by which their elements and fields are listed.
TJson TDapSession::TextVariable(const std::string& name, const std::string& expression, const std::string& type) {
    const auto value = Value(expression);
    int reference = 0;
    if (value && (!errorStop_ || lastStop_.breakMode)) {
        TContainer container = ParsedItems(expression, *value, MaxElements);
        if (container.HasItems()) reference = containers_.Create(std::move(container));
    }
    return TJson::Object()
        .Set("name", name)
        .Set("value", value ? *value : std::string("(Undefined)"))
        .Set("type", type)
        .Set("evaluateName", expression)
        .Set("variablesReference", reference);
}

void TDapSession::Variables(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const TContainer* found = containers_.Get(arguments.IntOr("variablesReference", 0));
    if (!found) return Fail(request, "no such variables reference");
    // A copy: listing adds the references of the items' own children.
    const TContainer container = *found;
    TJson variables = TJson::Array();
    switch (container.kind) {
    case TContainer::Engine: {
        const int start = std::max(arguments.IntOr("start", 0), 0);
        const int asked = arguments.IntOr("count", 0);
        const int count = asked > 0 ? std::min(asked, MaxElements) : MaxElements;
        // Each answer carries the number of items, so the first one bounds the page.
        int total = 0;
        for (int index = start; index == start || (index < total && index - start < count); ++index) {
            TJson variable = EngineVariable(container.frame, container.expression, index, total);
            if (!variable.IsNull()) variables.Push(std::move(variable));
        }
        break;
    }
    case TContainer::TextLocals:
        if (const TProcedure* procedure = Outline().ProcedureAt(stopLine_))
            for (const TDeclaredName& declared : procedure->names)
                variables.Push(TextVariable(declared.name, declared.name, declared.type));
        break;
    case TContainer::TextModule:
        for (const TDeclaredName& declared : Outline().ModuleNames())
            variables.Push(TextVariable(declared.name, declared.name, declared.type));
        break;
    case TContainer::Parsed:
        for (int i = container.lower; i <= container.upper; ++i)
            variables.Push(
                TextVariable("(" + std::to_string(i) + ")", container.expression + "(" + std::to_string(i) + ")", ""));
        for (const std::string& field : container.fields)
            variables.Push(TextVariable(field, container.expression + "." + field, ""));
        break;
    }
    Respond(request, TJson::Object().Set("variables", std::move(variables)));
}

void TDapSession::Evaluate(const TJson& request, const TJson& arguments) {
    const std::string expression = TrimText(arguments.StringOr("expression"));
    if (!Stopped(request)) return;
    if (arguments.StringOr("context") == "repl" && !errorStop_ && Repl(request, arguments)) return;
    // At an error, only a module that keeps the error's frames can answer.
    if (errorStop_ && !lastStop_.breakMode) return Fail(request, "the script is not stopped");
    if (expression.empty()) return Fail(request, "an empty expression");
    if (expression.size() > MaxExpression) return Fail(request, "an expression over 255 characters");
    // In the frame that frameId names (the innermost without one).
    const int frame = arguments.Find("frameId") ? arguments.IntOr("frameId", 0) - 1 : 0;
    if (!FrameExists(frame)) return Fail(request, "no such frame");
    const auto value = Value(expression, frame);
    if (!value)
        return Fail(request, "cannot evaluate " + expression +
                                 ": an unknown name, a syntax error, or a call that could have effects");
    int total = 0;
    const auto listing = module_.Variable(frame, expression, 0);
    if (listing.available) {
        total = listing.total;
        int reference = 0;
        if (total > 0) {
            TContainer container;
            container.frame = frame;
            container.expression = expression;
            reference = containers_.Create(std::move(container));
        }
        return Respond(request, TJson::Object().Set("result", *value).Set("variablesReference", reference));
    }
    const TJson variable = TextVariable(expression, expression, "");
    Respond(request, TJson::Object()
                         .Set("result", variable.StringOr("value"))
                         .Set("variablesReference", variable.IntOr("variablesReference", 0)));
}

// The run-time error the run stopped at.
void TDapSession::ExceptionInfo(const TJson& request, const TJson&) {
    if (!Stopped(request)) return;
    if (!errorStop_) return Fail(request, "the script did not stop at an error");
    const std::string description = lastStop_.description.empty() ? lastBoxText_ : lastStop_.description;
    TJson details = TJson::Object().Set("message", description);
    // Err.Number and the procedure of the error, when the module tells them.
    if (lastStop_.errorNumber != 0) details.Set("typeName", "Error " + std::to_string(lastStop_.errorNumber));
    if (!lastStop_.errorSource.empty()) details.Set("stackTrace", "in " + lastStop_.errorSource);
    Respond(request, TJson::Object()
                         .Set("exceptionId", lastStop_.errorNumber != 0 ? "Error " + std::to_string(lastStop_.errorNumber)
                                                                          : std::string("Run-time error"))
                         .Set("description", description)
                         .Set("breakMode", "always")
                         .Set("details", std::move(details)));
}

// Set next statement: a line of the paused procedure is a target when the module would
// move the run there; one it refuses is answered with the reason.
void TDapSession::GotoTargets(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const TJson* source = arguments.Find("source");
    const auto file = FileOf(source && source->IsObject() ? source->StringOr("path") : std::string());
    if (!file) return Fail(request, "not the launched program nor a file it includes");
    const int asked = arguments.IntOr("line", -1);
    const int line = FromClient(asked);
    if (line < 0) return Fail(request, "line " + std::to_string(asked) + " is no line");
    const auto reply = module_.Jump(*file, line, true);
    if (!reply.done) return Fail(request, ClientLines(reply.message, line));
    if (gotoTargets_.size() >= MaxGotoTargets) gotoTargets_.erase(gotoTargets_.begin());
    const int id = nextGotoTarget_++;
    gotoTargets_[id] = {*file, line};
    TJson target = TJson::Object()
                       .Set("id", id)
                       .Set("label", "line " + std::to_string(asked))
                       .Set("line", asked);
    Respond(request, TJson::Object().Set("targets", TJson::Array().Push(std::move(target))));
}

void TDapSession::Goto(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const int id = arguments.IntOr("targetId", 0);
    const auto found = gotoTargets_.find(id);
    if (found == gotoTargets_.end()) return Fail(request, "no goto target " + std::to_string(id));
    const auto [file, line] = found->second;
    const auto reply = module_.Jump(file, line, false);
    if (!reply.done) return Fail(request, ClientLines(reply.message, line));
    Respond(request);
    Report(module_.StopSince(module_.Mark()), "goto");
}

void TDapSession::RestartFrame(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const int frame = arguments.IntOr("frameId", 0) - 1;
    if (!FrameExists(frame)) return Fail(request, "no such frame");
    const auto reply = module_.RestartFrame(frame);
    if (!reply.done) return Fail(request, reply.message);
    Respond(request);
    Report(module_.StopSince(module_.Mark()), "restart");
}

// The client's function breakpoints become exactly these; the interpreter checks each
// name, condition and hit count as it takes it.
void TDapSession::SetFunctionBreakpoints(const TJson& request, const TJson& arguments) {
    std::string refusal;
    if (!launched_ || !module_.IsOpen() || noDebug_) refusal = "no program is launched for debugging";
    else if (state_ == TRunState::Running) refusal = RunningText;
    else module_.RemoveFunctionBreakpoints();
    const TJson* wanted = arguments.Find("breakpoints");
    TJson answered = TJson::Array();
    std::vector<TFunctionBreakpoint> kept;
    for (const TJson& breakpoint : wanted && wanted->IsArray() ? wanted->Items() : std::vector<TJson>{}) {
        const std::string name = breakpoint.IsObject() ? TrimText(breakpoint.StringOr("name")) : std::string();
        const std::string condition = breakpoint.IsObject() ? TrimText(breakpoint.StringOr("condition")) : std::string();
        const std::string hits = breakpoint.IsObject() ? TrimText(breakpoint.StringOr("hitCondition")) : std::string();
        auto unverified = [&](const std::string& message) {
            answered.Push(TJson::Object().Set("verified", false).Set("message", message));
        };
        if (!refusal.empty()) {
            unverified(refusal);
            continue;
        }
        // The excess of a flood: unverified, the first one saying why.
        if (answered.Items().size() >= MaxBreakpoints) {
            TJson item = TJson::Object().Set("verified", false);
            if (answered.Items().size() == MaxBreakpoints)
                item.Set("message", "only the first " + std::to_string(MaxBreakpoints) + " function breakpoints are set");
            answered.Push(std::move(item));
            continue;
        }
        if (name.empty() || name.size() > MaxExpression || (name + condition + hits).find('|') != std::string::npos) {
            unverified(name.empty() ? "a function breakpoint needs a name" : "no procedure is named so");
            continue;
        }
        const auto reply = module_.SetFunctionBreakpoint(name, condition, hits);
        if (!reply.verified) {
            unverified(reply.message);
            continue;
        }
        TFunctionBreakpoint spec;
        spec.name = name;
        for (const TFunctionBreakpoint& before : functionBreakpoints_)
            if (SameText(before.name, name)) spec.id = before.id;
        if (spec.id == 0) spec.id = nextBreakpointId_++;
        spec.decided.condition = condition;
        std::string why;
        if (!hits.empty()) spec.decided.hitCondition = ReadHitCondition(hits, why);
        kept.push_back(spec);
        TJson item = TJson::Object().Set("id", spec.id).Set("verified", true);
        if (reply.file.empty()) item.Set("line", ToClient(reply.line)).Set("source", SourceOf(""));
        else item.Set("line", ToClient(reply.fileLine)).Set("source", SourceOf(reply.file));
        answered.Push(std::move(item));
    }
    if (refusal.empty()) functionBreakpoints_ = std::move(kept);
    Respond(request, TJson::Object().Set("breakpoints", std::move(answered)));
}

int TDapSession::FunctionBreakpointAt() {
    int total = 0;
    const auto calls = module_.Calls(0, 1, total);
    if (!calls || calls->empty()) return 0;
    for (const TFunctionBreakpoint& breakpoint : functionBreakpoints_)
        if (SameText(breakpoint.name, calls->front().procedure)) return breakpoint.id;
    return 0;
}

// The launch's first step entered Main before the client set its function breakpoints:
// one on Main is decided here, as the interpreter would at the entry.
bool TDapSession::FunctionBreakpointAtEntry() {
    if (entry_.kind != TStop::Stopped) return false;
    int total = 0;
    const auto calls = module_.Calls(0, 1, total);
    if (!calls || calls->empty()) return false;
    for (TFunctionBreakpoint& breakpoint : functionBreakpoints_) {
        if (!SameText(breakpoint.name, calls->front().procedure)) continue;
        return Decide(breakpoint.decided, [this](const std::string& expression) { return Value(expression); }).stop;
    }
    return false;
}

void TDapSession::Terminate(const TJson& request, const TJson&) {
    Respond(request);
    module_.Close();
    End(0);
}

void TDapSession::Disconnect(const TJson& request, const TJson&) {
    module_.Close();
    Respond(request);
    done_ = true;
}

// The value of an expression through the watch evaluator. The parameter text cannot carry
// a "|"; the evaluator takes 255 characters.
std::optional<std::string> TDapSession::Value(const std::string& expression, int frame) {
    const std::string text = TrimText(expression);
    if (text.empty() || text.size() > MaxExpression || text.find('|') != std::string::npos) return std::nullopt;
    return module_.Evaluate(text, frame);
}

void TDapSession::Start() {
    if (state_ != TRunState::NotStarted || !module_.IsOpen()) return;
    if (noDebug_) return RunPlain();
    if (entry_.kind != TStop::Stopped) return Report(entry_, "entry");
    if (stopOnEntry_) return Report(entry_, "entry");
    // A Go from the entry goes past its line: a breakpoint there stops here.
    if (BreakpointAt(entry_) && ShouldStop(entry_)) return Report(entry_, "breakpoint");
    if (FunctionBreakpointAtEntry()) return Report(entry_, "function breakpoint");
    GoOn();
}

// noDebug: a plain Run Macro of the program.
void TDapSession::RunPlain() {
    state_ = TRunState::Running;
    inRun_ = true;
    screen_.onBreakQuestion = [this] { return BreakAsked(); };
    module_.Send("RunMacro", "FileName=" + program_);
    screen_.onBreakQuestion = nullptr;
    inRun_ = false;
    ForwardOutput(true);
    End(errorSeen_ ? 1 : 0);
    if (plainStop_) Handle(std::exchange(plainStop_, std::nullopt).value());
}

// Sends one debugger process and reads where it left the run.
TStop TDapSession::Command(const std::string& process) {
    if (!module_.IsOpen()) return TStop();
    const size_t mark = module_.Mark();
    state_ = TRunState::Running;
    inRun_ = true;
    module_.Send(process);
    inRun_ = false;
    ForwardOutput(true);
    return module_.StopSince(mark);
}

void TDapSession::GoOn() {
    pauseRequested_ = false;
    for (;;) {
        const TStop stop = Command("Go");
        if (done_) return;
        if (stop.kind == TStop::Stopped && pauseRequested_) return Report(stop, "pause");
        if (stop.kind == TStop::Stopped && AtBreakpoint(stop) && !ShouldStop(stop)) continue;
        return Report(stop);
    }
}

// Steps over until the procedure of the stop has returned: the call stack is shallower
// than at the start (a breakpoint reached on the way stops there). Without the
// interpreter's call stack, the first step in another procedure is the caller's (a
// recursive call returning to itself is not told apart).
void TDapSession::StepOutOfProcedure() {
    const int startDepth = module_.Depth();
    const TProcedure* start = Outline().ProcedureAt(stopLine_);
    const std::string name = start ? start->name : std::string();
    pauseRequested_ = false;
    for (;;) {
        const TStop stop = Command("StepOver");
        if (done_) return;
        inRun_ = true;
        Pumped();
        inRun_ = false;
        if (stop.kind != TStop::Stopped || pauseRequested_) return Report(stop, pauseRequested_ ? "pause" : "step");
        // A Stop, a false Debug.Assert or a function breakpoint on the way is a stop of its own.
        if (stop.reason == "Stop" || stop.reason == "Assert" || stop.reason == "FunctionBreakpoint") return Report(stop);
        if (startDepth > 0) {
            if (module_.Depth() < startDepth) return Report(stop, "step");
            if (AtBreakpoint(stop) && ShouldStop(stop)) return Report(stop, "breakpoint");
            continue;
        }
        const TProcedure* now = Outline().ProcedureAt(stop.line);
        if (!now || now->name != name || name.empty()) return Report(stop, "step");
    }
}

// A stop reported for why the module says it stands there: a breakpoint, a Stop or a
// false Debug.Assert (as breakpoints, with their own description), a pause, a step.
void TDapSession::Report(const TStop& stop) {
    if (stop.reason == "Pause") return Report(stop, "pause");
    if (stop.reason == "Step") return Report(stop, "step");
    if (stop.reason == "FunctionBreakpoint") return Report(stop, "function breakpoint");
    if (AtBreakpoint(stop) || stop.reason == "Stop" || stop.reason == "Assert") return Report(stop, "breakpoint");
    Report(stop, "step");
}

void TDapSession::Report(const TStop& stop, const char* reason) {
    containers_.Reset();
    lastStop_ = stop;
    if (done_) return;
    if (stop.kind == TStop::Ended) return End(errorSeen_ ? 1 : 0);
    state_ = TRunState::Stopped;
    stopLine_ = stop.line;
    TJson body = TJson::Object();
    body.Set("threadId", ThreadId).Set("allThreadsStopped", true);
    if (stop.kind == TStop::Error) {
        errorStop_ = true;
        const std::string description = stop.description.empty() ? lastBoxText_ : stop.description;
        body.Set("reason", "exception").Set("description", description).Set("text", description);
    } else {
        body.Set("reason", reason);
        if (stop.reason == "Stop") body.Set("description", "Stop");
        if (stop.reason == "Assert") body.Set("description", "Debug.Assert failed");
        if (std::string(reason) == "breakpoint")
            if (const TBreakpoint* breakpoint = BreakpointAt(stop))
                body.Set("hitBreakpointIds", TJson::Array().Push(breakpoint->id));
        if (std::string(reason) == "function breakpoint")
            if (const int id = FunctionBreakpointAt()) body.Set("hitBreakpointIds", TJson::Array().Push(id));
    }
    Event("stopped", std::move(body));
}

// The module's text about a line (it numbers them from 1) in the client's numbering.
std::string TDapSession::ClientLines(std::string text, int line) const {
    const std::string own = std::to_string(line + 1);
    const size_t at = text.find(own);
    if (at != std::string::npos && !linesStartAt1_) text.replace(at, own.size(), std::to_string(ToClient(line)));
    return text;
}

// Whether a stop is a breakpoint's: as the module says, or (from a module that does not
// say) a stop on a line of the Breakpoint List.
bool TDapSession::AtBreakpoint(const TStop& stop) {
    return stop.reason.empty() ? stop.breakpoint : stop.reason == "Breakpoint";
}

// The client's breakpoint a stop stands on, or null.
TBreakpoint* TDapSession::BreakpointAt(const TStop& stop) {
    const auto file = breakpoints_.find(stop.file);
    if (file == breakpoints_.end()) return nullptr;
    const auto found = file->second.find(stop.file.empty() ? stop.line : stop.fileLine);
    return found == file->second.end() ? nullptr : &found->second;
}

// A run stopped at a breakpoint: whether it stops there. The interpreter has tested the
// condition and the hit count of its own breakpoints; the front decides the others, and a
// log message is shown and goes on.
bool TDapSession::ShouldStop(const TStop& stop) {
    TBreakpoint* breakpoint = BreakpointAt(stop);
    if (!breakpoint) return true;
    if (breakpoint->engineTests) {
        if (breakpoint->logMessage.empty()) return true;
        Output(Interpolated(breakpoint->logMessage, [this](const std::string& expression) { return Value(expression); }) +
                   "\n",
               "console");
        return false;
    }
    const TBreakDecision decision =
        Decide(*breakpoint, [this](const std::string& expression) { return Value(expression); });
    if (!decision.complaint.empty()) Output("macrohost dap: " + decision.complaint + "\n", "stderr");
    if (!decision.log.empty()) Output(decision.log + "\n", "console");
    return decision.stop;
}

void TDapSession::End(int exitCode) {
    if (state_ == TRunState::Ended) return;
    state_ = TRunState::Ended;
    // The program's end, then the session's: a client may stop reading at terminated.
    Event("exited", TJson::Object().Set("exitCode", exitCode));
    Event("terminated");
}

// ---- The Immediate console -----------------------------------------------------------

// evaluate in the repl: the line run in the frame as the console runs it; what it prints
// comes first as output events, an expression's value is the result.
bool TDapSession::Repl(const TJson& request, const TJson& arguments) {
    const std::string text = TrimText(arguments.StringOr("expression"));
    const int frame = arguments.Find("frameId") ? arguments.IntOr("frameId", 0) - 1 : 0;
    if (text.empty() || !FrameExists(frame)) return false;  // answered as any evaluate
    const debugwire::TConsoleReply ran = RunInConsole(module_, text, frame);
    ForwardOutput(true);
    // Without the console the repl reads as a watch does.
    if (!ran.available) return false;
    if (!ran.done) {
        Fail(request, ran.message);
        return true;
    }
    // What the line changed shows in the client's variables once it reads them again.
    if (invalidatedEvent_) Event("invalidated", TJson::Object().Set("areas", TJson::Array().Push("variables")));
    int reference = 0;
    if (ran.hasValue && text.size() <= MaxExpression && text.find('|') == std::string::npos) {
        // An array, a record or an object answered expands as in variables.
        const auto listing = module_.Variable(frame, text, 0);
        if (listing.available && listing.total > 0) {
            TContainer container;
            container.frame = frame;
            container.expression = text;
            reference = containers_.Create(std::move(container));
        }
    }
    Respond(request, TJson::Object().Set("result", ran.hasValue ? ran.value : std::string()).Set("variablesReference", reference));
    return true;
}

// A place given a value as the script's assignment would; the answer shows it afterwards.
void TDapSession::SetValue(const TJson& request, const std::string& place, const std::string& value, int frame) {
    if (errorStop_) return Fail(request, "the script stopped at a run-time error: no value can be set");
    if (place.empty()) return Fail(request, "nothing to set");
    if (frame != -1 && !FrameExists(frame)) return Fail(request, "no such frame");
    const debugwire::TConsoleReply set = SetInFrame(module_, place, value, frame);
    ForwardOutput(true);
    if (!set.done) return Fail(request, set.message);
    int reference = 0;
    const auto listing = module_.Variable(frame, place, 0);
    if (listing.available && listing.total > 0 && place.size() <= MaxExpression) {
        TContainer container;
        container.frame = frame;
        container.expression = place;
        reference = containers_.Create(std::move(container));
    }
    Respond(request, TJson::Object().Set("value", set.value).Set("variablesReference", reference));
}

// setVariable: the item name of a container (a frame's Locals, the Module, an array, a
// record, a collection); module variables are set from the innermost frame.
void TDapSession::SetVariable(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const TContainer* found = containers_.Get(arguments.IntOr("variablesReference", 0));
    if (!found) return Fail(request, "no such variables reference");
    const TContainer container = *found;
    const std::string name = arguments.StringOr("name");
    std::string place;
    int frame = 0;
    switch (container.kind) {
    case TContainer::Engine:
        place = debugwire::TVariableReply::Expression(container.expression, name);
        frame = container.frame;  // -1: the module's variables, which no local hides
        break;
    case TContainer::TextLocals:
    case TContainer::TextModule:
        place = name;
        break;
    case TContainer::Parsed:
        place = debugwire::TVariableReply::Expression(container.expression, name);
        break;
    }
    SetValue(request, place, arguments.StringOr("value"), frame);
}

void TDapSession::SetExpression(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const int frame = arguments.Find("frameId") ? arguments.IntOr("frameId", 0) - 1 : 0;
    SetValue(request, TrimText(arguments.StringOr("expression")), arguments.StringOr("value"), frame);
}

// completions: of the text typed so far (to column), in the frame that frameId names.
void TDapSession::Completions(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const std::string text = arguments.StringOr("text");
    const int first = columnsStartAt1_ ? 1 : 0;
    const int column = std::clamp(arguments.IntOr("column", static_cast<int>(text.size()) + first) - first, 0,
                                  static_cast<int>(text.size()));
    const int frame = arguments.Find("frameId") ? arguments.IntOr("frameId", 0) - 1 : 0;
    if (!FrameExists(frame)) return Fail(request, "no such frame");
    int line = stopLine_, total = 0;
    if (const auto calls = module_.Calls(frame, 1, total); calls && !calls->empty()) line = calls->front().line;
    if (!completer_) {
        std::vector<std::string> lines;
        if (const THostDocument* document = module_.Document())
            for (int k = 0; k < document->Text().LineCount(); ++k) lines.push_back(document->Text().Line(k));
        const size_t slash = program_.find_last_of("/\\");
        completer_ = std::make_unique<TConsoleCompleter>(std::move(lines),
                                                         slash == std::string::npos ? std::string() : program_.substr(0, slash + 1));
    }
    // What the object before a "." holds, when its declaration does not say.
    std::string valueClass;
    if (const std::string object = TConsoleCompleter::ObjectBeforeDot(text, column); !object.empty())
        valueClass = TConsoleCompleter::ClassOf(Value(object, frame));
    TJson targets = TJson::Array();
    for (const lsp::TCompletionItem& item : completer_->Complete(text, column, line, valueClass))
        targets.Push(TJson::Object().Set("label", item.label).Set("type", CompletionType(item.kind)).Set("detail", item.detail));
    Respond(request, TJson::Object().Set("targets", std::move(targets)));
}

}  // namespace

int ServeClient(TDebugHost& host, IMessageSource& source, const TWriter& write, TStandardOutputCapture* capture,
                std::ostream& log) {
    // Nothing the session throws reaches the user as a C++ exception's text.
    try {
        TDapSession session(host, source, write, capture, log);
        return session.Run();
    } catch (...) {
        log << "macrohost dap: the session could not go on (out of memory?)" << std::endl;
        return 1;
    }
}

int RunDapFront(TDebugHost& host, std::ostream& log) {
    TStandardOutputCapture capture(TStandardOutputCapture::TMode::Gather);
    // A client that closes its end of our output ends the session, not the process.
    IgnoreBrokenPipe();
    std::unique_ptr<IMessageSource> source = DescriptorSource(0);
    const TWriter write = [&capture](const std::string& text) { return capture.WriteOriginal(text); };
    return ServeClient(host, *source, write, capture.Active() ? &capture : nullptr, log);
}

}  // namespace host::dap
