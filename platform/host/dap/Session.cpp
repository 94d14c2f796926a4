#include "platform/host/dap/Session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "platform/host/BoxAnswerer.h"
#include "platform/host/BoxTextFilter.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostEnvironment.h"
#include "platform/host/HostScreen.h"
#include "platform/host/OutputDescriptors.h"
#include "platform/host/ParameterText.h"
#include "platform/host/dap/Json.h"
#include "platform/host/dap/ScriptOutline.h"

namespace host::dap {
namespace {

constexpr int ThreadId = 1;
constexpr int FrameId = 1;  // the one frame when the interpreter shows no call stack
constexpr size_t MaxExpression = 255;
constexpr int MaxElements = 1000;
constexpr int MaxFrames = 1000;
constexpr int FramesPerInquiry = 40;
// The reply buffer of the module's inquiries.
constexpr int32_t InquiryCapacity = 2048;
// More breakpoints in one file are answered unverified: the editor sets each as a user does.
constexpr size_t MaxBreakpoints = 1000;
constexpr const char* RunningText = "the script is running";

// A hit condition as read when it is set: "5", "= 5", ">= 5", "> 5", "< 5", "<= 5", "% 5".
struct THitCondition {
    std::string op;
    int count = 0;

    // Whether the nth hit satisfies it.
    bool Reached(int hits) const {
        if (op.empty() || op == "=" || op == "==") return hits == count;
        if (op == ">=") return hits >= count;
        if (op == ">") return hits > count;
        if (op == "<") return hits < count;
        if (op == "<=") return hits <= count;
        return hits % count == 0;
    }
};

// The hit condition of a text, or nothing with the reason: a count that is no whole
// number of 0 or more, "% 0", an operator the front does not know.
std::optional<THitCondition> ReadHitCondition(const std::string& condition, std::string& why) {
    std::string text = TrimText(condition);
    THitCondition hit;
    while (!text.empty() && std::strchr("<>=%", text[0])) {
        hit.op += text[0];
        text.erase(0, 1);
    }
    const auto count = ParseInteger(TrimText(text));
    static const char* const known[] = {"", "=", "==", ">=", ">", "<", "<=", "%"};
    const bool knownOp = std::any_of(std::begin(known), std::end(known), [&](const char* op) { return hit.op == op; });
    if (!knownOp || !count || *count < 0) {
        why = "the hit condition " + TrimText(condition) + " is no count (5, = 5, >= 5, > 5, < 5, <= 5, % 5)";
        return std::nullopt;
    }
    if (hit.op == "%" && *count == 0) {
        why = "the hit condition " + TrimText(condition) + " divides by 0";
        return std::nullopt;
    }
    hit.count = *count;
    return hit;
}

// A breakpoint as the client set it, on its (0-based) editor line.
struct TBreakpointSpec {
    int id = 0;
    std::string condition;
    std::optional<THitCondition> hitCondition;
    std::string logMessage;
    int hits = 0;
};

// What a variables reference lists: the engine's items of a frame (or of module level,
// frame -1) under an expression; without the engine's view, the names read from the text
// (Locals, Module) or an array's bounds and a record's fields read from its watch text.
struct TContainer {
    enum TKind { Engine, TextLocals, TextModule, Parsed } kind = Engine;
    int frame = 0;
    std::string expression;           // Engine: the parent, empty for the frame's variables
    int lower = 0, upper = -1;        // Parsed: an array's bounds
    std::vector<std::string> fields;  // Parsed: a record's fields
};

// A call in progress as the module answers it: the procedure and its 0-based line.
struct TStackFrame {
    std::string procedure;
    int line = -1;
};

enum class TRunState { NotStarted, Stopped, Running, Ended };

// How a run of the module's debugger ended.
struct TOutcome {
    enum TKind { Stopped, Ended, Error } kind = Ended;
    int line = -1;  // 0-based
    bool breakpoint = false;
};

bool IsTrue(const std::string& value) {
    const std::string text = TrimText(value);
    if (SameText(text, "True")) return true;
    if (SameText(text, "False")) return false;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end && *end == '\0' && end != text.c_str()) return number != 0;
    return !text.empty();
}

class TDapSession {
public:
    TDapSession(TDebugHost& host, IMessageSource& source, const TWriter& write,
                TOutputCapture* capture, std::ostream& log)
        : host_(host), source_(source), write_(write), capture_(capture), log_(log), screen_([this] { Pumped(); }) {}
    TDapSession(const TDapSession&) = delete;
    TDapSession& operator=(const TDapSession&) = delete;

    int Run();

private:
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
    void Dispatch(const TJson& request, const std::string& command, const TJson& arguments);
    bool Stopped(const TJson& request);
    bool FrameExists(int frame);
    void TakeRequestsDuringRun();
    void Pumped();
    bool BreakAsked();

    // Requests
    void Initialize(const TJson& request, const TJson& arguments);
    void Launch(const TJson& request, const TJson& arguments);
    void ConfigurationDone(const TJson& request);
    void SetBreakpoints(const TJson& request, const TJson& arguments);
    void Resume(const TJson& request, const std::string& command);
    void Pause(const TJson& request);
    void StackTrace(const TJson& request);
    void Scopes(const TJson& request);
    void Variables(const TJson& request, const TJson& arguments);
    void Evaluate(const TJson& request, const TJson& arguments);
    void Terminate(const TJson& request);
    void Disconnect(const TJson& request);

    // The run
    void Start();
    void RunPlain();
    TOutcome Command(const std::string& process);
    void GoOn();
    void Step(const std::string& process);
    void StepOut();
    bool FetchFrames(int start, int count, std::vector<TStackFrame>& frames, int& total);
    int Depth();
    void Report(const TOutcome& outcome, const char* reason);
    bool ShouldStop(int line);
    void End(int exitCode);
    void CloseDocument();

    // The module and the editor
    bool SendProcess(const std::string& process, const std::string& parameters, std::string* reply = nullptr);
    bool Evaluate(const std::string& expression, std::string& value, int frame = 0);
    int Reference(TContainer container);
    TJson EngineVariable(int frame, const std::string& parent, int index, int& total);
    bool EngineChildren(int frame, const std::string& expression, int& total);
    std::string Interpolated(const std::string& message);
    TJson Variable(const std::string& name, const std::string& expression, const std::string& type);
    bool Open() const { return document_ && host_.documents.FromInterface(document_) != nullptr; }
    TScriptOutline Outline() const;
    int ToClient(int line) const { return linesStartAt1_ ? line + 1 : line; }
    int FromClient(int line) const { return linesStartAt1_ ? line - 1 : line; }

    TDebugHost& host_;
    IMessageSource& source_;
    const TWriter& write_;
    TOutputCapture* capture_;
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
    THostDocument* document_ = nullptr;
    std::string program_;

    TRunState state_ = TRunState::NotStarted;
    bool inRun_ = false;      // a process that pumps is out
    bool inPump_ = false;
    bool pauseRequested_ = false;
    bool errorStop_ = false;  // stopped at an error: the script cannot go on
    bool errorSeen_ = false;  // an error box was shown
    int stopLine_ = -1;
    std::string lastBoxText_;
    std::string partial_;  // output after its last line break
    std::map<int, TBreakpointSpec> breakpoints_;
    int nextBreakpointId_ = 1;
    std::vector<TContainer> containers_;
    std::unique_ptr<TBoxAnswerer> answerer_;
};

int TDapSession::Run() {
    TJson request;
    while (!done_ && NextRequest(request)) Handle(request);
    if (!done_) log_ << "macrohost dap: the client closed its end" << std::endl;
    CloseDocument();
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

void TDapSession::Respond(const TJson& request, TJson body) {
    TJson response = TJson::Object();
    response.Set("type", "response");
    response.Set("request_seq", request.IntOr("seq", 0));
    response.Set("success", true);
    response.Set("command", request.StringOr("command"));
    if (!body.IsNull()) response.Set("body", std::move(body));
    Send(std::move(response));
}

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
    if (!capture_) return;
    partial_ += capture_->Take(sync);
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
        const std::string line = partial_.substr(0, end);
        partial_.erase(0, end + 1);
        const bool printFrame = !line.empty() && line[0] == '[' &&
                                (line.ends_with("] PrintEx ") || line.ends_with("] Print: "));
        if (IsErrorBoxLine(line)) errorSeen_ = true;
        const size_t caption = line.find("] ");
        if (!printFrame && !line.empty() && line[0] == '[' && caption != std::string::npos)
            lastBoxText_ = line.substr(caption + 2);
        if (!printFrame) Output(line + "\n");
    }
}

bool TDapSession::Read(std::optional<TFrame> frame, TJson& request) {
    if (!frame) return false;
    if (!frame->error.empty()) {
        log_ << "macrohost dap: " << frame->error << std::endl;
        Output("macrohost dap: " + frame->error + "\n", "stderr");
        return false;
    }
    std::string error;
    if (!ParseJson(frame->body, request, error) || !request.IsObject()) {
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
    if ((done_ || source_.Closed()) && Open() && !noDebug_) {
        log_ << "macrohost dap: the client closed its end during the run" << std::endl;
        CloseDocument();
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
    try {
        Dispatch(request, command, arguments);
    } catch (...) {
        log_ << "macrohost dap: " << command << " could not be served" << std::endl;
        Fail(request, command + " could not be served");
    }
}

void TDapSession::Dispatch(const TJson& request, const std::string& command, const TJson& arguments) {
    if (!initialized_ && command != "initialize") return Fail(request, "initialize must come first");
    if (command == "initialize") return Initialize(request, arguments);
    if (command == "launch") return Launch(request, arguments);
    if (command == "configurationDone") return ConfigurationDone(request);
    if (command == "setBreakpoints") return SetBreakpoints(request, arguments);
    if (command == "continue" || command == "next" || command == "stepIn" || command == "stepOut")
        return Resume(request, command);
    if (command == "pause") return Pause(request);
    if (command == "threads")
        return Respond(request, TJson::Object().Set("threads", TJson::Array().Push(
                                                                   TJson::Object().Set("id", ThreadId).Set("name", "main"))));
    if (command == "stackTrace") return StackTrace(request);
    if (command == "scopes") return Scopes(request);
    if (command == "variables") return Variables(request, arguments);
    if (command == "evaluate") return Evaluate(request, arguments);
    if (command == "terminate") return Terminate(request);
    if (command == "disconnect") return Disconnect(request);
    Fail(request, "unknown command " + (command.empty() ? std::string("(none)") : command));
}

void TDapSession::Initialize(const TJson& request, const TJson& arguments) {
    if (initialized_) return Fail(request, "initialize was already done");
    initialized_ = true;
    linesStartAt1_ = arguments.BoolOr("linesStartAt1", true);
    TJson capabilities = TJson::Object();
    for (const char* capability :
         {"supportsConfigurationDoneRequest", "supportsEvaluateForHovers", "supportsConditionalBreakpoints",
          "supportsHitConditionalBreakpoints", "supportsLogPoints", "supportsTerminateRequest"})
        capabilities.Set(capability, true);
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
    document_ = host_.documents.Open(program, &why);
    if (!document_) return Fail(request, "cannot open " + program + (why.empty() ? std::string() : ": " + why));
    SetEnvironmentValue(AnswerVariable, answer);
    // Windows: the host presses the buttons of the boxes the library shows, as run does.
    answerer_ = std::make_unique<TBoxAnswerer>(answer);
    program_ = program;
    noDebug_ = arguments.BoolOr("noDebug", false);
    stopOnEntry_ = arguments.BoolOr("stopOnEntry", false);
    launched_ = true;
    Respond(request);
    // Breakpoints can be set from now on.
    Event("initialized");
    if (configured_) Start();
}

void TDapSession::ConfigurationDone(const TJson& request) {
    const bool first = !configured_;
    configured_ = true;
    Respond(request);
    if (first && launched_) Start();
}

void TDapSession::SetBreakpoints(const TJson& request, const TJson& arguments) {
    const TJson* source = arguments.Find("source");
    const std::string path = source && source->IsObject() ? source->StringOr("path") : std::string();
    const TJson* wanted = arguments.Find("breakpoints");
    std::string refusal;
    if (!launched_ || !Open()) refusal = "no program is launched";
    else if (path.empty() || !TDocumentWorkspace::SameFileName(path, program_)) refusal = "not the launched program";
    TJson answered = TJson::Array();
    std::map<int, TBreakpointSpec> kept;
    const TScriptOutline outline = Outline();
    const int count = Open() ? document_->Text().LineCount() : 0;
    if (wanted && wanted->IsArray()) {
        for (const TJson& breakpoint : wanted->Items()) {
            TJson item = TJson::Object();
            const int asked = breakpoint.IsObject() ? breakpoint.IntOr("line", -1) : -1;
            const int line = FromClient(asked);
            // The excess of a flood: unverified, the first one saying why (short answers
            // keep the response within what a client reads).
            if (answered.Items().size() >= MaxBreakpoints) {
                if (answered.Items().size() == MaxBreakpoints)
                    item.Set("message", "only the first " + std::to_string(MaxBreakpoints) + " breakpoints of a file are set");
                answered.Push(std::move(item.Set("verified", false)));
                continue;
            }
            std::string message = refusal;
            std::optional<THitCondition> hit;
            const std::string hitText = breakpoint.IsObject() ? TrimText(breakpoint.StringOr("hitCondition")) : "";
            if (message.empty() && !hitText.empty()) hit = ReadHitCondition(hitText, message);
            std::optional<int> placed;
            if (message.empty() && (line < 0 || line >= count))
                message = "line " + std::to_string(asked) + " is outside the program (" + std::to_string(ToClient(0)) +
                          " to " + std::to_string(ToClient(count - 1)) + ")";
            if (message.empty()) {
                placed = outline.StepLineFrom(line);
                if (!placed) message = "no step can stop at or after line " + std::to_string(asked);
            }
            if (!placed) {
                item.Set("verified", false).Set("message", message);
                if (asked >= 0) item.Set("line", asked);
                answered.Push(std::move(item));
                continue;
            }
            TBreakpointSpec spec;
            const auto before = breakpoints_.find(*placed);
            spec.id = before != breakpoints_.end() ? before->second.id : nextBreakpointId_++;
            spec.condition = breakpoint.StringOr("condition");
            spec.hitCondition = hit;
            spec.logMessage = breakpoint.StringOr("logMessage");
            kept[*placed] = spec;
            item.Set("id", spec.id).Set("verified", true).Set("line", ToClient(*placed));
            answered.Push(std::move(item));
        }
    }
    if (refusal.empty()) {
        // The editor's breakpoints become exactly these, as a user clicks them in and out.
        TTextDocument& text = document_->Text();
        const TTextPosition cursor = text.Cursor();
        const std::vector<int> present = text.Breakpoints();
        for (int line : present) {
            if (kept.count(line) || !Open()) continue;
            text.GotoLine(line);
            host_.actions.RemoveBreakpoint(*document_);
        }
        for (const auto& [line, spec] : kept) {
            if (text.HasBreakpoint(line) || !Open()) continue;
            text.GotoLine(line);
            host_.actions.AddBreakpoint(*document_);
        }
        if (Open()) text.SetCursor(cursor);
        breakpoints_ = std::move(kept);
    }
    Respond(request, TJson::Object().Set("breakpoints", std::move(answered)));
}

void TDapSession::Resume(const TJson& request, const std::string& command) {
    if (state_ == TRunState::Running) return Fail(request, "the script is running");
    if (state_ != TRunState::Stopped) return Fail(request, "the script is not stopped");
    Respond(request, command == "continue" ? TJson::Object().Set("allThreadsContinued", true) : TJson());
    if (errorStop_) return End(1);
    if (command == "continue") GoOn();
    else if (command == "next") Step("StepOver");
    else if (command == "stepIn") Step("StepInto");
    else StepOut();
}

void TDapSession::Pause(const TJson& request) {
    Respond(request);
    if (state_ != TRunState::Running || pauseRequested_) return;
    pauseRequested_ = true;
    // As a host's menu delivers it during the run.
    SendProcess("Pause", "");
}

// Whether the run stands at a stop; else the request is answered with the reason.
bool TDapSession::Stopped(const TJson& request) {
    if (state_ == TRunState::Stopped) return true;
    Fail(request, state_ == TRunState::Running ? RunningText : "the script is not stopped");
    return false;
}

// Whether a frame (0 the innermost) is one of the calls in progress; without the
// interpreter's call stack there is the one frame.
bool TDapSession::FrameExists(int frame) {
    std::vector<TStackFrame> calls;
    int total = 0;
    if (FetchFrames(0, 0, calls, total) && total > 0) return frame >= 0 && frame < total;
    return frame == 0;
}

void TDapSession::StackTrace(const TJson& request) {
    if (state_ == TRunState::Running) return Fail(request, RunningText);
    TJson frames = TJson::Array();
    int total = 0;
    if (state_ == TRunState::Stopped && Open() && stopLine_ >= 0) {
        const TJson* found = request.Find("arguments");
        const TJson arguments = found && found->IsObject() ? *found : TJson::Object();
        const int start = std::max(arguments.IntOr("startFrame", 0), 0);
        const int levels = arguments.IntOr("levels", 0);
        const int count = levels > 0 ? std::min(levels, MaxFrames) : MaxFrames;
        TJson source = TJson::Object();
        const std::string& file = document_->Text().FileName();
        source.Set("name", file.substr(file.find_last_of("/\\") + 1)).Set("path", program_);
        std::vector<TStackFrame> calls;
        if (FetchFrames(start, count, calls, total) && total > 0) {
            for (size_t k = 0; k < calls.size(); ++k)
                frames.Push(TJson::Object()
                                .Set("id", start + static_cast<int>(k) + 1)
                                .Set("name", calls[k].procedure)
                                .Set("source", source)
                                .Set("line", ToClient(std::max(calls[k].line, 0)))
                                .Set("column", 1));
        } else if (start == 0) {
            // No call stack from the interpreter (or an error stop): the procedure around the line.
            const TScriptOutline outline = Outline();
            const TProcedure* procedure = outline.ProcedureAt(stopLine_);
            frames.Push(TJson::Object()
                            .Set("id", FrameId)
                            .Set("name", procedure ? procedure->name : std::string("(module)"))
                            .Set("source", std::move(source))
                            .Set("line", ToClient(stopLine_))
                            .Set("column", 1));
            total = 1;
        }
    }
    Respond(request, TJson::Object().Set("stackFrames", std::move(frames)).Set("totalFrames", total));
}

void TDapSession::Scopes(const TJson& request) {
    if (!Stopped(request)) return;
    const TJson* found = request.Find("arguments");
    const int frame = (found && found->IsObject() ? found->IntOr("frameId", FrameId) : FrameId) - 1;
    std::vector<TStackFrame> calls;
    int total = 0;
    TContainer locals, module;
    if (FetchFrames(0, 0, calls, total) && total > 0) {
        if (frame < 0 || frame >= total) return Fail(request, "no such frame");
        locals.frame = frame;
        module.frame = -1;
    } else {
        if (frame != 0) return Fail(request, "no such frame");
        locals.kind = TContainer::TextLocals;
        module.kind = TContainer::TextModule;
    }
    TJson scopes = TJson::Array();
    scopes.Push(TJson::Object().Set("name", "Locals").Set("variablesReference", Reference(locals)).Set("expensive", false));
    scopes.Push(TJson::Object().Set("name", "Module").Set("variablesReference", Reference(module)).Set("expensive", false));
    Respond(request, TJson::Object().Set("scopes", std::move(scopes)));
}

int TDapSession::Reference(TContainer container) {
    containers_.push_back(std::move(container));
    return static_cast<int>(containers_.size());
}

// Item index under parent of a frame, from the engine; total gets the number of items
// there (0 when the item cannot be read).
TJson TDapSession::EngineVariable(int frame, const std::string& parent, int index, int& total) {
    std::string reply;
    total = 0;
    if (!SendProcess("DebugVariable",
                     "Frame=" + std::to_string(frame) + " | Parent=" + parent + " | Index=" + std::to_string(index),
                     &reply))
        return TJson();
    constexpr std::string_view valueEntry = " | Value=";
    const size_t at = reply.find(valueEntry);
    if (at == std::string::npos) return TJson();
    const std::string head = reply.substr(0, at);
    total = ParseInteger(ParameterOr(head, "Total")).value_or(0);
    if (!SameText(ParameterOr(head, "Known"), "True")) return TJson();
    const std::string name = ParameterOr(head, "Name");
    const std::string expression = parent.empty() ? name : parent + (name.starts_with("(") ? "" : ".") + name;
    const int children = ParseInteger(ParameterOr(head, "Children")).value_or(0);
    const std::string type = ParameterOr(head, "Type");
    TJson variable = TJson::Object()
                         .Set("name", name)
                         .Set("value", reply.substr(at + valueEntry.size()))
                         .Set("type", type)
                         .Set("evaluateName", expression);
    int reference = 0;
    if (children > 0 && expression.size() <= MaxExpression) {
        TContainer container;
        container.frame = frame;
        container.expression = expression;
        reference = Reference(std::move(container));
        // Arrays are paged by the client; a record's fields come whole.
        variable.Set(type.ends_with("()") ? "indexedVariables" : "namedVariables", children);
    }
    variable.Set("variablesReference", reference);
    return variable;
}

// Whether the engine lists items under an expression in a frame, and how many.
bool TDapSession::EngineChildren(int frame, const std::string& expression, int& total) {
    std::string reply;
    total = 0;
    if (!SendProcess("DebugVariable", "Frame=" + std::to_string(frame) + " | Parent=" + expression + " | Index=0", &reply))
        return false;
    const std::string head = reply.substr(0, reply.find(" | Value="));
    if (!SameText(ParameterOr(head, "Available"), "True")) return false;
    total = ParseInteger(ParameterOr(head, "Total")).value_or(0);
    return true;
}

// One variable read from the text's names: its value through the watch evaluator; arrays
// and records get a reference by which their elements and fields are listed.
TJson TDapSession::Variable(const std::string& name, const std::string& expression, const std::string& type) {
    std::string value;
    const bool known = Evaluate(expression, value);
    int reference = 0;
    if (known && !errorStop_) {
        TContainer container;
        container.kind = TContainer::Parsed;
        container.expression = expression;
        const size_t open = value.find('(');
        const size_t to = value.find(" To ");
        if (open != std::string::npos && to != std::string::npos && value.back() == ')' &&
            value.find(',') == std::string::npos) {
            const auto lower = ParseInteger(value.substr(open + 1, to - open - 1));
            const auto upper = ParseInteger(value.substr(to + 4, value.size() - to - 5));
            if (lower && upper && *upper >= *lower) {
                container.lower = *lower;
                container.upper = std::min(*upper, *lower + MaxElements - 1);
            }
        } else if (value.size() > 2 && value.front() == '{' && value.back() == '}') {
            // "{x: 7, tag: "t"}": the names before the colons, outside quotes and braces.
            int depth = 0;
            bool quoted = false;
            std::string field;
            for (size_t i = 1; i + 1 < value.size(); ++i) {
                const char c = value[i];
                if (c == '"') quoted = !quoted;
                if (quoted) continue;
                if (c == '{' || c == '(') ++depth;
                if (c == '}' || c == ')') --depth;
                if (depth == 0 && c == ':') {
                    container.fields.push_back(TrimText(field));
                    field.clear();
                } else if (depth == 0 && c == ',') {
                    field.clear();
                } else if (depth == 0) {
                    field += c;
                }
            }
        }
        if (container.upper >= container.lower || !container.fields.empty()) reference = Reference(std::move(container));
    }
    return TJson::Object()
        .Set("name", name)
        .Set("value", known ? value : std::string("(Undefined)"))
        .Set("type", type)
        .Set("evaluateName", expression)
        .Set("variablesReference", reference);
}

void TDapSession::Variables(const TJson& request, const TJson& arguments) {
    if (!Stopped(request)) return;
    const int reference = arguments.IntOr("variablesReference", 0);
    if (reference < 1 || reference > static_cast<int>(containers_.size()))
        return Fail(request, "no such variables reference");
    // A copy: listing adds the references of the items' own children.
    const TContainer container = containers_[static_cast<size_t>(reference - 1)];
    TJson variables = TJson::Array();
    const TScriptOutline outline = Outline();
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
        if (const TProcedure* procedure = outline.ProcedureAt(stopLine_))
            for (const TDeclaredName& declared : procedure->names)
                variables.Push(Variable(declared.name, declared.name, declared.type));
        break;
    case TContainer::TextModule:
        for (const TDeclaredName& declared : outline.ModuleNames())
            variables.Push(Variable(declared.name, declared.name, declared.type));
        break;
    case TContainer::Parsed:
        for (int i = container.lower; i <= container.upper; ++i)
            variables.Push(Variable("(" + std::to_string(i) + ")", container.expression + "(" + std::to_string(i) + ")", ""));
        for (const std::string& field : container.fields)
            variables.Push(Variable(field, container.expression + "." + field, ""));
        break;
    }
    Respond(request, TJson::Object().Set("variables", std::move(variables)));
}

void TDapSession::Evaluate(const TJson& request, const TJson& arguments) {
    const std::string expression = TrimText(arguments.StringOr("expression"));
    if (!Stopped(request)) return;
    if (errorStop_) return Fail(request, "the script is not stopped");
    if (expression.empty()) return Fail(request, "an empty expression");
    if (expression.size() > MaxExpression) return Fail(request, "an expression over 255 characters");
    // In the frame that frameId names (the innermost without one).
    const int frame = arguments.Find("frameId") ? arguments.IntOr("frameId", 0) - 1 : 0;
    if (!FrameExists(frame)) return Fail(request, "no such frame");
    std::string value;
    if (!Evaluate(expression, value, frame))
        return Fail(request, "cannot evaluate " + expression +
                                 ": an unknown name, a syntax error, or a call that could have effects");
    int total = 0;
    if (EngineChildren(frame, expression, total)) {
        TJson body = TJson::Object().Set("result", value);
        int reference = 0;
        if (total > 0) {
            TContainer container;
            container.frame = frame;
            container.expression = expression;
            reference = Reference(std::move(container));
        }
        return Respond(request, std::move(body.Set("variablesReference", reference)));
    }
    const TJson variable = Variable(expression, expression, "");
    Respond(request, TJson::Object()
                         .Set("result", variable.StringOr("value"))
                         .Set("variablesReference", variable.IntOr("variablesReference", 0)));
}

void TDapSession::Terminate(const TJson& request) {
    Respond(request);
    CloseDocument();
    End(0);
}

void TDapSession::Disconnect(const TJson& request) {
    CloseDocument();
    Respond(request);
    done_ = true;
}

void TDapSession::Start() {
    if (state_ != TRunState::NotStarted || !Open()) return;
    if (noDebug_) return RunPlain();
    // The first command makes the debugger and links it; Animate off keeps a Go run from
    // highlighting every step.
    SendProcess("Reset", "");
    SendProcess("Animate", "");
    if (stopOnEntry_) {
        const TOutcome outcome = Command("StepInto");
        Report(outcome, "entry");
    } else {
        GoOn();
    }
}

// noDebug: a plain Run Macro of the program.
void TDapSession::RunPlain() {
    state_ = TRunState::Running;
    inRun_ = true;
    screen_.onBreakQuestion = [this] { return BreakAsked(); };
    SendProcess("RunMacro", "FileName=" + program_);
    screen_.onBreakQuestion = nullptr;
    inRun_ = false;
    ForwardOutput(true);
    End(errorSeen_ ? 1 : 0);
    if (plainStop_) Handle(std::exchange(plainStop_, std::nullopt).value());
}

// Sends one debugger process and reads where it left the run.
TOutcome TDapSession::Command(const std::string& process) {
    if (!Open()) return TOutcome();
    const size_t before = host_.textEdit.Requests().size();
    state_ = TRunState::Running;
    inRun_ = true;
    SendProcess(process, "");
    inRun_ = false;
    ForwardOutput(true);
    TOutcome outcome;
    // The debugger selects the line of each error it shows: a focused show-line request.
    const auto& requests = host_.textEdit.Requests();
    for (size_t i = before; i < requests.size(); ++i) {
        if (!SameText(requests[i].process, "GotoLineNumber") ||
            !SameText(ParameterOr(requests[i].parameters, "SetFocus"), "True"))
            continue;
        outcome.kind = TOutcome::Error;
        outcome.line = ParseInteger(ParameterOr(requests[i].parameters, "NewLineNumber")).value_or(-1);
    }
    if (outcome.kind == TOutcome::Error) return outcome;
    std::string state;
    if (!Open() || !SendProcess("DebugState", "", &state) || !SameText(ParameterOr(state, "Debugging"), "True") ||
        !SameText(ParameterOr(state, "Compiled"), "True"))
        return outcome;
    const int line = ParseInteger(ParameterOr(state, "Line")).value_or(-1);
    if (line < 1) return outcome;
    outcome.kind = TOutcome::Stopped;
    outcome.line = line - 1;
    outcome.breakpoint = SameText(ParameterOr(state, "Breakpoint"), "True");
    return outcome;
}

void TDapSession::GoOn() {
    pauseRequested_ = false;
    for (;;) {
        const TOutcome outcome = Command("Go");
        if (done_) return;
        if (outcome.kind == TOutcome::Stopped && pauseRequested_) return Report(outcome, "pause");
        if (outcome.kind == TOutcome::Stopped && outcome.breakpoint && !ShouldStop(outcome.line)) continue;
        return Report(outcome, outcome.breakpoint ? "breakpoint" : "pause");
    }
}

void TDapSession::Step(const std::string& process) { Report(Command(process), "step"); }

// Steps over until the procedure of the stop has returned: the call stack is shallower
// than at the start (a breakpoint reached on the way stops there). Without the
// interpreter's call stack, the first step in another procedure is the caller's (a
// recursive call returning to itself is not told apart).
void TDapSession::StepOut() {
    const int startDepth = Depth();
    const TScriptOutline outline = Outline();
    const TProcedure* start = outline.ProcedureAt(stopLine_);
    const std::string name = start ? start->name : std::string();
    pauseRequested_ = false;
    for (;;) {
        const TOutcome outcome = Command("StepOver");
        if (done_) return;
        inRun_ = true;
        Pumped();
        inRun_ = false;
        if (outcome.kind != TOutcome::Stopped || pauseRequested_) return Report(outcome, pauseRequested_ ? "pause" : "step");
        if (startDepth > 0) {
            if (Depth() < startDepth) return Report(outcome, "step");
            if (outcome.breakpoint && ShouldStop(outcome.line)) return Report(outcome, "breakpoint");
            continue;
        }
        const TProcedure* now = outline.ProcedureAt(outcome.line);
        if (!now || now->name != name || name.empty()) return Report(outcome, "step");
    }
}

// The calls in progress from start (0 the innermost), at most count of them (0: none,
// only the total). False when the module shows no call stack.
bool TDapSession::FetchFrames(int start, int count, std::vector<TStackFrame>& frames, int& total) {
    frames.clear();
    total = 0;
    for (int at = start;; at += FramesPerInquiry) {
        const int window = std::min(FramesPerInquiry, start + count - at);
        std::string reply;
        if (!SendProcess("DebugStack", "Start=" + std::to_string(at) + " | Count=" + std::to_string(std::max(window, 0)),
                         &reply) ||
            !SameText(ParameterOr(reply, "Available"), "True"))
            return false;
        total = ParseInteger(ParameterOr(reply, "TotalFrames")).value_or(0);
        for (int frame = at; frame < at + window && frame < total; ++frame) {
            const std::string k = std::to_string(frame + 1);
            frames.push_back({ParameterOr(reply, "Procedure" + k), ParseInteger(ParameterOr(reply, "Line" + k)).value_or(0) - 1});
        }
        if (window <= 0 || at + window >= total) return true;
    }
}

// The depth of the call stack, 0 when the module shows none.
int TDapSession::Depth() {
    std::vector<TStackFrame> frames;
    int total = 0;
    return FetchFrames(0, 0, frames, total) ? total : 0;
}

void TDapSession::Report(const TOutcome& outcome, const char* reason) {
    containers_.clear();
    if (done_) return;
    if (outcome.kind == TOutcome::Ended) return End(errorSeen_ ? 1 : 0);
    state_ = TRunState::Stopped;
    stopLine_ = outcome.line;
    TJson body = TJson::Object();
    body.Set("threadId", ThreadId).Set("allThreadsStopped", true);
    if (outcome.kind == TOutcome::Error) {
        errorStop_ = true;
        body.Set("reason", "exception").Set("description", lastBoxText_).Set("text", lastBoxText_);
    } else {
        body.Set("reason", reason);
        if (std::string(reason) == "breakpoint") {
            const auto found = breakpoints_.find(outcome.line);
            if (found != breakpoints_.end()) body.Set("hitBreakpointIds", TJson::Array().Push(found->second.id));
        }
    }
    Event("stopped", std::move(body));
}

// A Go run stopped at a breakpoint: whether its condition, hit count and log message
// let it stop. A condition that cannot be evaluated stops, and says so.
bool TDapSession::ShouldStop(int line) {
    const auto found = breakpoints_.find(line);
    if (found == breakpoints_.end()) return true;
    TBreakpointSpec& spec = found->second;
    if (!spec.condition.empty()) {
        std::string value;
        if (!Evaluate(spec.condition, value)) {
            Output("macrohost dap: the condition " + spec.condition + " cannot be evaluated\n", "stderr");
            return true;
        }
        if (!IsTrue(value)) return false;
    }
    ++spec.hits;
    if (spec.hitCondition && !spec.hitCondition->Reached(spec.hits)) return false;
    if (!spec.logMessage.empty()) {
        Output(Interpolated(spec.logMessage) + "\n", "console");
        return false;
    }
    return true;
}

// A log message with each {expression} replaced by its value.
std::string TDapSession::Interpolated(const std::string& message) {
    std::string text;
    for (size_t at = 0; at < message.size();) {
        const size_t open = message.find('{', at);
        const size_t close = open == std::string::npos ? open : message.find('}', open);
        if (close == std::string::npos) {
            text += message.substr(at);
            break;
        }
        text += message.substr(at, open - at);
        const std::string expression = message.substr(open + 1, close - open - 1);
        std::string value;
        text += Evaluate(expression, value) ? value : "(Undefined)";
        at = close + 1;
    }
    return text;
}

void TDapSession::End(int exitCode) {
    if (state_ == TRunState::Ended) return;
    state_ = TRunState::Ended;
    Event("terminated");
    Event("exited", TJson::Object().Set("exitCode", exitCode));
}

void TDapSession::CloseDocument() {
    if (Open()) host_.actions.Close(*document_);
}

bool TDapSession::SendProcess(const std::string& process, const std::string& parameters, std::string* reply) {
    std::vector<char> buffer(reply ? InquiryCapacity : ProcessBufferSize, '\0');
    std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
    const std::string name = host_.moduleName + ":" + process;
    IInterface* view = Open() ? &document_->View() : nullptr;
    const bool delivered = host_.router.Send(name.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), view);
    buffer.back() = '\0';
    if (reply) *reply = buffer.data();
    return delivered;
}

bool TDapSession::Evaluate(const std::string& expression, std::string& value, int frame) {
    value.clear();
    const std::string text = TrimText(expression);
    // The parameter text cannot carry a "|"; the evaluator takes 255 characters.
    if (text.empty() || text.size() > MaxExpression || text.find('|') != std::string::npos) return false;
    std::string reply;
    const std::string inFrame = frame > 0 ? " | Frame=" + std::to_string(frame) : std::string();
    if (!SendProcess("DebugEvaluate", "Expression=" + text + inFrame, &reply)) return false;
    constexpr std::string_view valueEntry = " | Value=";
    const size_t at = reply.find(valueEntry);
    if (at == std::string::npos || !SameText(ParameterOr(reply.substr(0, at), "Known"), "True")) return false;
    value = reply.substr(at + valueEntry.size());
    return true;
}

TScriptOutline TDapSession::Outline() const {
    std::vector<std::string> lines;
    if (Open())
        for (int line = 0; line < document_->Text().LineCount(); ++line) lines.push_back(document_->Text().Line(line));
    return TScriptOutline(lines);
}

}  // namespace

int ServeClient(TDebugHost& host, IMessageSource& source, const TWriter& write, TOutputCapture* capture,
                std::ostream& log) {
    TDapSession session(host, source, write, capture, log);
    return session.Run();
}

int RunDapFront(TDebugHost& host, std::ostream& log) {
    TOutputCapture capture;
    // A client that closes its end of our output ends the session, not the process.
    IgnoreBrokenPipe();
    std::unique_ptr<IMessageSource> source = DescriptorSource(0);
    const TWriter write = [&capture](const std::string& text) { return capture.WriteOriginal(text); };
    return ServeClient(host, *source, write, capture.Active() ? &capture : nullptr, log);
}

}  // namespace host::dap
