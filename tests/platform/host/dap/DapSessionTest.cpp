// Whole protocol sessions through the real library: a scripted client's requests, and
// what the front answered, read back as a trace of responses and events. A request marked
// "during the run" is taken at a message pump of the run the request before it started,
// as a client's pause arrives while the script runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/ModuleHost.h"
#include "platform/host/dap/Json.h"
#include "platform/host/dap/ScriptOutline.h"
#include "platform/host/dap/Session.h"
#include "platform/os/OsModules.h"

namespace {

using host::dap::TFrame;
using host::dap::TJson;

// The file lands in TMPDIR, or in /tmp when that variable is unset or empty, under a common
// prefix. Binary mode keeps the line ends as written on every platform. The temporary stream is
// destroyed at the end of its statement, so the text is flushed and closed before a caller opens
// the path. A second call with the same name replaces the earlier text, which the rows of hostile
// input use on purpose.
std::string ScratchFile(const std::string& name, const std::string& text) {
    const char* temp = std::getenv("TMPDIR");
    std::string path = std::string(temp && *temp ? temp : "/tmp") + "/dap-session-" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const char* const Squares =
    "Function Square(x As Long) As Long\n"  // 1
    "    Square = x * x\n"                  // 2
    "End Function\n"                        // 3
    "\n"                                    // 4
    "Sub Main\n"                            // 5
    "    Dim total As Long\n"               // 6
    "    Dim count As Long\n"               // 7
    "    total = 0\n"                       // 8
    "    For count = 1 To 4\n"              // 9
    "        total = total + Square(count)\n"  // 10
    "    Next count\n"                      // 11
    "    Print \"total\"; total\n"          // 12
    "End Sub\n";                            // 13

const char* const Nested =
    "Type Pt\n"                                  // 1
    "    X As Long\n"                            // 2
    "    Tag As String\n"                        // 3
    "End Type\n"                                 // 4
    "Dim calls As Long\n"                        // 5
    "\n"                                         // 6
    "Function Depth(ByVal n As Long) As Long\n"  // 7
    "    calls = calls + 1\n"                    // 8
    "    If n > 0 Then\n"                        // 9
    "        Depth = Depth(n - 1) + 1\n"         // 10
    "    Else\n"                                 // 11
    "        Depth = 0\n"                        // 12
    "    End If\n"                               // 13
    "End Function\n"                             // 14
    "\n"                                         // 15
    "Sub Fill(ByVal base As Long)\n"             // 16
    "    Dim p As Pt\n"                          // 17
    "    Dim v(1 To 3) As Long\n"                // 18
    "    p.X = base: p.Tag = \"t\"\n"            // 19
    "    v(2) = base * 2\n"                      // 20
    "    calls = Depth(2)\n"                     // 21
    "    Print p.X; v(2); calls\n"               // 22
    "End Sub\n"                                  // 23
    "\n"                                         // 24
    "Sub Main\n"                                 // 25
    "    Dim base As Long\n"                     // 26
    "    base = 5\n"                             // 27
    "    Fill base + 1\n"                        // 28
    "    Print \"done\"\n"                       // 29
    "End Sub\n";                                 // 30

// The loop has no exit condition and prints nothing, so a session over it ends by a request or by
// the end of input, and its trace holds no output of the script's own.
const char* const Endless =
    "Sub Main\n"
    "    Dim i As Long\n"
    "    Do\n"
    "        i = i + 1\n"
    "    Loop\n"
    "End Sub\n";

const char* const Faulty =
    "Sub Main\n"
    "    Dim d As Integer\n"
    "    Print \"before\"\n"
    "    d = 0\n"
    "    Print 10 / d\n"
    "End Sub\n";

struct TScripted {
    std::string body;  // empty with error set: a frame that went wrong
    // Lets Poll hand the item out. It does not force that moment: if the run has already stopped,
    // Wait delivers the item just the same.
    bool duringRun = false;
    std::string error;
};

// Both ways of taking a message draw from the front of one queue, so requests reach the session in
// the order the test wrote them, whether it is waiting at a stop or pumping during a run. What
// differs is which items each of them accepts and what an empty queue means.
class TScriptedClient final : public host::dap::IMessageSource {
public:
    TScriptedClient(std::deque<TScripted> items, bool staysOpen) : items_(std::move(items)), staysOpen_(staysOpen) {}
    // Waiting ignores the duringRun mark, so a marked request cannot get stuck behind a run that
    // ended early. An empty queue answers nothing, which stands for the end of input, even when
    // the client is set to stay open.
    std::optional<TFrame> Wait() override {
        if (items_.empty()) return std::nullopt;
        return Take();
    }
    // Looks at the front item alone. An unmarked request there holds back everything behind it
    // until the run stops and Wait takes it. With evaluate and pause marked and terminate
    // unmarked, the first two are served at message pumps and terminate waits for the stop that
    // the pause brings.
    std::optional<TFrame> Poll() override {
        if (items_.empty() || !items_.front().duringRun) return std::nullopt;
        return Take();
    }
    // Turns true as soon as the last item is taken, so a script whose final request is
    // configurationDone looks like a client that hung up while the program runs. With staysOpen_
    // set it remains false, and the session has to notice the client's departure in another way,
    // by a write that fails.
    bool Closed() const override { return items_.empty() && !staysOpen_; }

private:
    // The queue must hold an item; both callers check that first. The item is moved out before
    // pop_front, which destroys the element at the front. An item with an error carries an empty
    // body and reaches the session as a frame that could not be read.
    TFrame Take() {
        TScripted item = std::move(items_.front());
        items_.pop_front();
        return TFrame{item.body, item.error};
    }
    std::deque<TScripted> items_;
    bool staysOpen_;
};

// A test queues its requests with Ask, Start or a direct push to script, and nothing happens until
// Run plays the whole queue through one session and returns the trace. GoogleTest makes a new
// fixture for each test, so the host and the numbering start fresh there. A test that calls Run
// twice keeps the same host and sets seq back to 0 itself.
class DapSession : public ::testing::Test {
protected:
    // folder: where the server is loaded from; empty: beside the test.
    explicit DapSession(const std::string& folder = std::string()) : host(folder) {}
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a library that did not load
    // shows its load error once and no session is tried on it.
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }

    // A request; arguments is the text of a JSON object.
    void Ask(const std::string& command, const std::string& arguments = "{}", bool duringRun = false) {
        // The request is joined as text, so command and arguments must already be valid JSON
        // pieces. The counter is raised first, which gives the first request seq 1: Ask("next") on
        // a new fixture queues seq 1, type request, command next and an empty arguments object.
        script.push_back({"{\"seq\":" + std::to_string(++seq) + ",\"type\":\"request\",\"command\":\"" + command +
                              "\",\"arguments\":" + arguments + "}",
                          duringRun, {}});
    }
    // The launch text is put inside the arguments object right after the program, so it must be
    // empty or begin with a comma, as in ,"stopOnEntry":true. Going through TJson quotes the path
    // and escapes characters such as the backslashes of a Windows path.
    void Start(const std::string& program, const std::string& launch = "") {
        Ask("initialize", "{\"linesStartAt1\":true}");
        Ask("launch", "{\"program\":" + TJson(program).Text() + launch + "}");
    }
    // Items is the inside of the list, without its brackets. Passing an empty text gives an empty
    // list, and since a setBreakpoints request replaces the whole set of its file, that is how the
    // tests clear breakpoints before letting a run finish.
    std::string Breakpoints(const std::string& program, const std::string& items) {
        return "{\"source\":{\"path\":" + TJson(program).Text() + "},\"breakpoints\":[" + items + "]}";
    }

    // Runs the session and answers its trace: one line a message.
    std::vector<std::string> Run() {
        // The trace is filled from inside the write callback, so its order is the order in which
        // the session wrote, with responses and events mixed as a client would see them. The log
        // stream is kept apart and is not compared.
        std::vector<std::string> trace;
        host::TDebugHost debugHost{host.router, host.documents, host.actions, host.textEdit, "Macro"};
        // The queue is handed over to the client here, so a test that runs a second session fills
        // script again first. The limits readsUpTo and inputStaysOpen are read at this call and
        // must be set before it.
        TScriptedClient client(std::move(script), inputStaysOpen);
        std::ostringstream log;
        host::dap::TFrameReader reader;
        size_t written = 0;
        // The counter counts calls of this function, refused ones included, not messages decoded
        // from them. With readsUpTo at 5 the calls numbered 0 to 4 are accepted and the sixth is
        // the first to fail, so the trace ends after the fifth message.
        const host::dap::TWriter write = [&](const std::string& text) {
            // A client that stops reading: the write fails as on a closed pipe.
            if (written++ >= readsUpTo) return false;
            // The text goes through the frame reader, so the header and length of what the session
            // wrote are checked along with its JSON. The inner loop drains every complete frame,
            // which keeps the trace right if one write holds several messages or a part of one. A
            // body that does not parse becomes a trace line of its own, and the comparison then
            // shows it.
            reader.Feed(text);
            while (auto frame = reader.Next()) {
                TJson message;
                std::string error;
                if (!host::dap::ParseJson(frame->body, message, error)) trace.push_back("bad frame: " + error);
                else trace.push_back(Line(message));
            }
            return true;
        };
        {
            // ServeClient receives a pointer to the capture, so the capture must live until it
            // returns. The inner block ends it straight afterwards, before the caller's assertions
            // can print anything. When the capture did not become active, a null pointer is passed
            // in its place.
            host::TStandardOutputCapture capture(host::TStandardOutputCapture::TMode::Gather);
            host::dap::ServeClient(debugHost, client, write, capture.Active() ? &capture : nullptr, log);
        }
        return trace;
    }

    // Reduces a message to the parts the tests compare. Sequence numbers, thread ids and most
    // other fields are left out, so a change to them does not disturb the expected traces.
    // Anything that should be tested has to be added to the text here, and then to all
    // expectations that show that kind of message.
    static std::string Line(const TJson& message) {
        const TJson* bodyFound = message.Find("body");
        // A message without a body is given an empty object, so the lookups with defaults below
        // work on it as on one that has fields.
        const TJson body = bodyFound ? *bodyFound : TJson::Object();
        if (message.StringOr("type") == "event") {
            const std::string event = message.StringOr("event");
            // The description is added just when there is one: a step gives "stopped step", while
            // an error gives "stopped exception: Division by zero" and a Stop statement "stopped
            // breakpoint: Stop".
            if (event == "stopped") {
                std::string text = "stopped " + body.StringOr("reason");
                if (!body.StringOr("description").empty()) text += ": " + body.StringOr("description");
                return text;
            }
            // The output text is kept exactly, with its line end and the spaces Print puts around
            // numbers. That is why expectations such as "output stdout total 30 \n" end in a space
            // and a line end.
            if (event == "output") return "output " + body.StringOr("category") + " " + body.StringOr("output");
            // An event without an exit code reads as -1, which cannot be confused with the 0 and 1
            // the tests expect.
            if (event == "exited") return "exited " + std::to_string(body.IntOr("exitCode", -1));
            return event;
        }
        const std::string command = message.StringOr("command");
        // Failures leave here, before the branches for single commands. Those branches dereference
        // the lists they look for, such as stackFrames or breakpoints, and so depend on a
        // successful answer that carries them. An answer without a success field counts as failed.
        if (!message.BoolOr("success", false)) return command + " failed: " + message.StringOr("message");
        std::string text = command;
        if (command == "stackTrace") {
            // Frames name their file when one of them is not the program.
            const auto& frames = body.Find("stackFrames")->Items();
            // File names would clutter traces of single-file programs, so they appear only when
            // some frame's path differs from the first frame's. One file gives "Square:2 Main:10";
            // with an include it is "Bump:dap-session-counting.inc:4
            // Main:dap-session-including.bas:5". For an empty stack the lambda is not called, so
            // front() is not reached.
            const bool files = std::any_of(frames.begin(), frames.end(), [&](const TJson& frame) {
                return frame.Find("source")->StringOr("path") != frames.front().Find("source")->StringOr("path");
            });
            for (const TJson& frame : frames)
                text += " " + frame.StringOr("name") + ":" +
                        (files ? frame.Find("source")->StringOr("name") + ":" : std::string()) +
                        std::to_string(frame.IntOr("line", 0));
        } else if (command == "loadedSources") {
            for (const TJson& source : body.Find("sources")->Items()) text += " " + source.StringOr("name");
        } else if (command == "evaluate") {
            text += " = " + body.StringOr("result");
        } else if (command == "setVariable" || command == "setExpression") {
            // The plus sign marks a value that can be expanded, that is, one with a
            // variablesReference other than 0. The variables branch uses the same mark, as in
            // "p={X: 6, Tag: "t"}+".
            text += " = " + body.StringOr("value") + (body.IntOr("variablesReference", 0) ? "+" : "");
        } else if (command == "completions") {
            for (const TJson& target : body.Find("targets")->Items()) text += " " + target.StringOr("label");
        } else if (command == "exceptionInfo") {
            text += " " + body.StringOr("exceptionId") + ": " + body.StringOr("description");
            // The details are optional. Their stackTrace text follows in parentheses, and the word
            // handled is added for an error that a handler of the script will take, as in "Error
            // 13: bad text (in Parse) handled".
            const TJson* details = body.Find("details");
            if (details && !details->StringOr("stackTrace").empty()) text += " (" + details->StringOr("stackTrace") + ")";
            if (details && details->BoolOr("handled", false)) text += " handled";
        } else if (command == "dataBreakpointInfo") {
            // A place that can be watched answers with a string as its data id. For any other the
            // id is not a string, and the description, which then holds the reason, is shown in
            // parentheses.
            const TJson* id = body.Find("dataId");
            text += id && id->IsString() ? " " + id->String() : " (" + body.StringOr("description") + ")";
        } else if (command == "setDataBreakpoints") {
            // A breakpoint that was set shows its id and a refused one its reason in parentheses,
            // so the line keeps the order of the request: "1 2 (no such data id ...) (only writes
            // are caught)".
            for (const TJson& item : body.Find("breakpoints")->Items())
                text += item.BoolOr("verified", false) ? " " + std::to_string(item.IntOr("id", 0))
                                                       : " (" + item.StringOr("message") + ")";
        } else if (command == "setExceptionBreakpoints") {
            for (const TJson& filter : body.Find("breakpoints")->Items())
                text += filter.BoolOr("verified", false) ? " set" : " (" + filter.StringOr("message") + ")";
        } else if ((command == "setBreakpoints" || command == "setFunctionBreakpoints") &&
                   body.Find("breakpoints")->Items().size() > 20) {
            // Many: how many were answered, how many verified, the first refusal.
            const auto& items = body.Find("breakpoints")->Items();
            // Long lists are summed up because a line with 100,000 entries could not be compared
            // or read. This branch has to stand before the general one for setBreakpoints further
            // down, which would accept the same commands and print every item.
            const auto verified =
                std::count_if(items.begin(), items.end(), [](const TJson& item) { return item.BoolOr("verified", false); });
            // When nothing was refused the search ends at items.end(), which must not be
            // dereferenced; the text below then shows empty parentheses.
            const auto refused =
                std::find_if(items.begin(), items.end(), [](const TJson& item) { return !item.BoolOr("verified", false); });
            text += " " + std::to_string(items.size()) + ": " + std::to_string(verified) + " verified (" +
                    (refused == items.end() ? std::string() : refused->StringOr("message")) + ")";
        } else if (command == "gotoTargets") {
            // Shows the lines of the targets, not their ids. A test that goes to a target has to
            // know the id from the order in which targets were handed out.
            for (const TJson& target : body.Find("targets")->Items()) text += " " + std::to_string(target.IntOr("line", 0));
        } else if (command == "setBreakpoints" || command == "setFunctionBreakpoints") {
            for (const TJson& breakpoint : body.Find("breakpoints")->Items()) {
                text += " " + (breakpoint.BoolOr("verified", false) ? std::to_string(breakpoint.IntOr("line", 0))
                                                                    : "(" + breakpoint.StringOr("message") + ")");
                // A breakpoint moved to a line that can stop says why.
                if (breakpoint.BoolOr("verified", false) && !breakpoint.StringOr("message").empty())
                    text += " (" + breakpoint.StringOr("message") + ")";
            }
        } else if (command == "variables") {
            // Children of arrays are named by their index, so a listing of v reads "(1)=0 (2)=12
            // (3)=0", while record fields and variables go by name, as in "X=6 Tag=t".
            for (const TJson& variable : body.Find("variables")->Items())
                text += " " + variable.StringOr("name") + "=" + variable.StringOr("value") +
                        (variable.IntOr("variablesReference", 0) ? "+" : "");
        }
        return text;
    }

    // Documents stay in the host's list after they are closed, which is why tests go through
    // Documents() and ask IsClosed for each one instead of expecting an empty list.
    host::TModuleHost host;
    std::deque<TScripted> script;
    // The number of the last request built by Ask. Tests with a second session set it to 0 so that
    // the new client counts from 1 again.
    int seq = 0;
    size_t readsUpTo = SIZE_MAX;  // messages the client reads before it closes its input
    bool inputStaysOpen = false;  // after the last request, the client sends nothing more
};

// Hostile input to a session, a row each: the program (a script's text, or a path as
// given), the client's requests after initialize and launch, and the whole trace after the
// initialize response. Nothing may hang, crash or go unanswered, and the program's
// document is closed at the end.
struct TAsk {
    // The constructor is not explicit and has defaults, so that a row can write a request as
    // {"disconnect"} or {"pause", "{}", true}.
    TAsk(std::string command, std::string arguments = "{}", bool duringRun = false)
        : command(std::move(command)), arguments(std::move(arguments)), duringRun(duringRun) {}
    // A body sent as it is.
    static TAsk Raw(std::string body) {
        // A raw body leaves command empty, and the loop over the rows tells the two kinds apart by
        // raw being filled. Such a body is queued without Ask, so it uses up no sequence number
        // and its text is not searched for the program's placeholder.
        TAsk ask("");
        ask.raw = std::move(body);
        return ask;
    }
    std::string command;
    std::string arguments;
    bool duringRun;
    std::string raw;
};

// Exactly one of script and path names the program: a filled script is written to a scratch file,
// otherwise path is used as it stands. The two limits come last with defaults, so a row that needs
// no special client can leave them out. The initialize response is not listed in expected because
// the loop puts it in front.
struct THostile {
    const char* what;
    std::string script;  // empty: path is the program
    std::string path;
    std::string launch;
    std::vector<TAsk> asks;
    std::vector<std::string> expected;
    size_t readsUpTo = SIZE_MAX;
    bool inputStaysOpen = false;
};

// Prints in every round, so the session must keep writing while the script runs. That is what lets
// a row test a client that has stopped reading: the failed write is then the one sign that it has
// gone, since its input stays open.
const char* const Chatty =
    "Sub Main\n"
    "    Do\n"
    "        Print \"again\"\n"
    "    Loop\n"
    "End Sub\n";

// Gives 1502 lines, of which 1500 can stop. That is far more than the 250 breakpoints the session
// accepts, so the limit decides the count and not the length of the program.
std::string ManyLines() {
    std::string text = "Sub Main\n";
    for (int i = 0; i < 1500; ++i) text += "    x = 1\n";
    return text + "End Sub\n";
}

// Returns the whole arguments object, unlike ManyBreakpoints, whose text goes through Breakpoints.
// All 10,000 entries name the same procedure, so the expected 250 verified shows that repeated
// names count towards the limit one by one.
std::string ManyFunctionBreakpoints() {
    std::string items;
    for (int k = 0; k < 10000; ++k) items += (k ? "," : "") + std::string("{\"name\":\"Main\"}");
    return "{\"breakpoints\":[" + items + "]}";
}

// Returns only the inside of the list, because Breakpoints adds the brackets and the source. The
// lines run from 1 to 100,000 although the program has 1502, and the first refusal expected is
// still the limit's, so the limit is applied before any line outside the program is looked at.
std::string ManyBreakpoints() {
    std::string items;
    for (int line = 1; line <= 100000; ++line) items += (line > 1 ? ",{\"line\":" : "{\"line\":") + std::to_string(line) + "}";
    return items;
}

// All rows share one host and run one after another, so a row that left a run going or a document
// open would also disturb the rows after it.
TEST_F(DapSession, HostileInputIsAnsweredAndNothingHangs) {
    // The file itself is not used. Its path is cut at the last separator to get a folder that
    // surely exists and can be given as the program.
    const std::string folder = ScratchFile("folder.bas", "");
    const std::string directory = folder.substr(0, folder.find_last_of("/\\"));
    // Over the bound of a text file read whole (sparse: no disk space taken).
    const std::string huge = ScratchFile("huge.bas", "");
    std::filesystem::resize_file(huge, 65 * 1024 * 1024);
    // Held once because the noDebug rows share this pair of lines: whether pause, terminate,
    // disconnect or the end of input stops the script, its output and exit code 1 come out the
    // same.
    const std::string interrupted = "output stdout [ZUZ/Iziziz] Execution interrupted\n";
    const std::string editAndDebug = "output stdout Edit and debug?\n";
    const std::vector<THostile> rows = {
        {"requests that need a stop are refused at once during a Go run; pause is served", Endless, "", "", {
             {"configurationDone"},
             {"evaluate", "{\"expression\":\"i\"}", true},
             {"stackTrace", "{\"threadId\":1}", true},
             {"scopes", "{\"frameId\":1}", true},
             {"variables", "{\"variablesReference\":1}", true},
             {"next", "{\"threadId\":1}", true},
             {"pause", "{\"threadId\":1}", true},
             {"terminate"},
             {"disconnect"}},
         {"launch", "initialized", "configurationDone", "evaluate failed: the script is running",
          "stackTrace failed: the script is running", "scopes failed: the script is running",
          "variables failed: the script is running", "next failed: the script is running", "pause", "stopped pause",
          "terminate", "exited 0", "terminated", "disconnect"}},
        {"disconnect after a refused request during a Go run", Endless, "", "", {
             {"configurationDone"}, {"evaluate", "{\"expression\":\"i\"}", true}, {"disconnect", "{}", true}},
         {"launch", "initialized", "configurationDone", "evaluate failed: the script is running", "disconnect"}},
        {"the end of input during a Go run ends it", Endless, "", "", {
             {"configurationDone"}, {"stackTrace", "{}", true}},
         {"launch", "initialized", "configurationDone", "stackTrace failed: the script is running", "exited 0",
          "terminated"}},
        {"noDebug: a runaway script stopped by pause", Endless, "", ",\"noDebug\":true", {
             {"configurationDone"}, {"evaluate", "{\"expression\":\"i\"}", true}, {"pause", "{}", true},
             {"disconnect"}},
         {"launch", "initialized", "configurationDone", "evaluate failed: the script is running", interrupted,
          editAndDebug, "exited 1", "terminated", "pause", "disconnect"}},
        {"noDebug: a runaway script stopped by terminate", Endless, "", ",\"noDebug\":true", {
             {"configurationDone"}, {"terminate", "{}", true}, {"disconnect"}},
         {"launch", "initialized", "configurationDone", interrupted, editAndDebug, "exited 1", "terminated", "terminate",
          "disconnect"}},
        {"noDebug: a runaway script stopped by disconnect", Endless, "", ",\"noDebug\":true", {
             {"configurationDone"}, {"disconnect", "{}", true}},
         {"launch", "initialized", "configurationDone", interrupted, editAndDebug, "exited 1", "terminated", "disconnect"}},
        {"noDebug: a runaway script stopped by the end of input", Endless, "", ",\"noDebug\":true", {
             {"configurationDone"}},
         {"launch", "initialized", "configurationDone", interrupted, editAndDebug, "exited 1", "terminated"}},
        {"a client that closes its input during a run ends the session", Chatty, "", "", {
             {"configurationDone"}},
         {"launch", "initialized", "configurationDone", "output stdout again\n"}, 5, true},
        {"seq that is no whole number", Squares, "", "", {
             TAsk::Raw("{\"seq\":\"7\",\"type\":\"request\",\"command\":\"threads\"}"),
             TAsk::Raw("{\"seq\":1.5,\"type\":\"request\",\"command\":\"threads\"}"),
             TAsk::Raw("{\"seq\":-2,\"type\":\"request\",\"command\":\"threads\"}"),
             TAsk::Raw("{\"type\":\"request\",\"command\":\"threads\"}"),
             {"threads"}},
         {"launch", "initialized", "threads failed: seq must be a whole number", "threads failed: seq must be a whole number",
          "threads failed: seq must be a whole number", "threads failed: seq must be a whole number", "threads"}},
        {"evaluate in a frame that does not exist", Squares, "", "", {
             {"setBreakpoints", Breakpoints("PROGRAM", "{\"line\":10}")},
             {"configurationDone"},
             {"evaluate", "{\"expression\":\"count\",\"frameId\":99}"},
             {"evaluate", "{\"expression\":\"count\",\"frameId\":0}"},
             {"evaluate", "{\"expression\":\"count\",\"frameId\":\"1\"}"},
             {"evaluate", "{\"expression\":\"count\",\"frameId\":1}"},
             {"disconnect"}},
         {"launch", "initialized", "setBreakpoints 10", "configurationDone", "stopped breakpoint",
          "evaluate failed: no such frame", "evaluate failed: no such frame", "evaluate failed: no such frame",
          "evaluate = 1", "disconnect"}},
        {"hit conditions that never hold or cannot be read", Squares, "", "", {
             {"setBreakpoints", Breakpoints("PROGRAM", "{\"line\":8,\"hitCondition\":\"% 0\"},"
                                                       "{\"line\":9,\"hitCondition\":\"-5\"},"
                                                       "{\"line\":10,\"hitCondition\":\">> 2\"},"
                                                       "{\"line\":11,\"hitCondition\":\"% 2\"}")},
             {"configurationDone"},
             {"evaluate", "{\"expression\":\"count\"}"},
             {"disconnect"}},
         {"launch", "initialized",
          "setBreakpoints (the hit count % 0 is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)) (the hit count -5 "
          "is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)) (the hit count >> 2 is not understood (5, = 5, >= "
          "5, > 5, < 5, <= 5 or % 5)) 11",
          "configurationDone", "stopped breakpoint", "evaluate = 2", "disconnect"}},
        {"conditions that do not compile or would change anything, refused when set", Squares, "", "", {
             {"setBreakpoints", Breakpoints("PROGRAM", "{\"line\":8,\"condition\":\"count +\"},"
                                                       "{\"line\":9,\"condition\":\"Square(2) > 1\"},"
                                                       "{\"line\":10,\"condition\":\"count = 2\"}")},
             {"configurationDone"},
             {"evaluate", "{\"expression\":\"count\"}"},
             {"disconnect"}},
         {"launch", "initialized",
          "setBreakpoints (the condition count + does not compile as an expression that only reads) (the condition "
          "Square(2) > 1 does not compile as an expression that only reads) 10",
          "configurationDone", "stopped breakpoint", "evaluate = 2", "disconnect"}},
        {"100,000 breakpoints in one request", ManyLines(), "", "", {
             {"setBreakpoints", Breakpoints("PROGRAM", ManyBreakpoints())}, {"disconnect"}},
         {"launch", "initialized", "setBreakpoints 100000: 250 verified (only the first 250 breakpoints of a file are set)",
          "disconnect"}},
        {"10,000 function breakpoints in one request", ManyLines(), "", "", {
             {"setFunctionBreakpoints", ManyFunctionBreakpoints()}, {"disconnect"}},
         {"launch", "initialized",
          "setFunctionBreakpoints 10000: 250 verified (only the first 250 function breakpoints are set)", "disconnect"}},
        {"a folder as the program", "", directory, "", {{"disconnect"}},
         {"launch failed: cannot open " + directory + ": it is a folder", "disconnect"}},
        {"a program over 64 MB", "", huge, "", {{"disconnect"}},
         {"launch failed: cannot open " + huge + ": it is larger than 64 MB", "disconnect"}},
#ifndef _WIN32
        {"a file that cannot be read as the program", "", "/proc/self/mem", "", {{"disconnect"}},
         {"launch failed: cannot open /proc/self/mem: it cannot be read", "disconnect"}},
        {"a device as the program", "", "/dev/zero", "", {{"disconnect"}},
         {"launch failed: cannot open /dev/zero: it is no plain file", "disconnect"}},
#endif
    };
    for (const THostile& row : rows) {
        // Adds the row's description to any failure inside the loop body; without it a differing
        // trace would not say which row it belongs to.
        SCOPED_TRACE(row.what);
        const std::string program = row.script.empty() ? row.path : ScratchFile("hostile.bas", row.script);
        // The fixture lives through all rows, so the numbering and both client limits are set anew
        // each time. Otherwise the row that reads five messages would cut the traces of the rows
        // after it.
        seq = 0;
        readsUpTo = row.readsUpTo;
        inputStaysOpen = row.inputStaysOpen;
        Start(program, row.launch);
        for (const TAsk& ask : row.asks) {
            if (!ask.raw.empty()) {
                // A raw body is queued unchanged, past Ask, which would wrap it in a well-formed
                // request with a correct seq.
                script.push_back({ask.raw, ask.duringRun, {}});
                continue;
            }
            std::string arguments = ask.arguments;
            // The rows are built before their scratch file exists, so Breakpoints was given the
            // word PROGRAM, which TJson turned into a quoted string. Its nine characters, quotes
            // included, are replaced by the quoted real path. The loop ends because the inserted
            // path does not contain the quoted word again.
            for (size_t at; (at = arguments.find("\"PROGRAM\"")) != std::string::npos;)
                arguments.replace(at, 9, TJson(program).Text());
            Ask(ask.command, arguments, ask.duringRun);
        }
        std::vector<std::string> expected = {"initialize"};
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
        EXPECT_EQ(Run(), expected);
        // Checked after every row, failed launches among them: however the session ended, no
        // document of the program may be left open.
        for (const auto& document : host.documents.Documents()) EXPECT_TRUE(host.documents.IsClosed(document.get()));
    }
    // The file reports a size of 65 MB, so it is taken away instead of being left among the
    // scratch files.
    std::filesystem::remove(huge);
}

TEST_F(DapSession, StepsEvaluatesAndStopsAtBreakpointsThroughTheEditor) {
    const std::string program = ScratchFile("squares.bas", Squares);
    // Requests queued between launch and configurationDone take effect before the script begins,
    // because configurationDone is what starts it. The answer keeps one entry for each line asked
    // for, in order: 10 is taken, 6 moves to 8, and 0 and 14 are outside a program of 13 lines.
    Start(program, ",\"stopOnEntry\":true");
    // Line 6 holds a Dim, where no step stops: the compiler moves the breakpoint to line 8.
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":10},{\"line\":6},{\"line\":0},{\"line\":14}"));
    Ask("configurationDone");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("next", "{\"threadId\":1}");
    Ask("continue", "{\"threadId\":1}");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("evaluate", "{\"expression\":\"count * 10 + total\",\"context\":\"watch\"}");
    // A hover may only read, and a call of a script function could change something, so it is
    // refused although Square happens to have no effects. The repl request for MsgBox two lines
    // below is run, and its text and result both appear in the trace.
    Ask("evaluate", "{\"expression\":\"Square(3)\",\"context\":\"hover\"}");
    Ask("evaluate", "{\"expression\":\"count +\",\"context\":\"repl\"}");
    // The quotes are escaped twice, once for C++ and once for JSON, so the expression the session
    // receives is MsgBox("shown?").
    Ask("evaluate", "{\"expression\":\"MsgBox(\\\"shown?\\\")\",\"context\":\"repl\"}");
    Ask("scopes", "{\"frameId\":1}");
    Ask("variables", "{\"variablesReference\":1}");
    Ask("stepIn", "{\"threadId\":1}");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("stepOut", "{\"threadId\":1}");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("setBreakpoints", Breakpoints(program, ""));
    Ask("continue", "{\"threadId\":1}");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 10 8 (line 6 cannot stop) (line 0 is outside the program (1 to 13)) (line 14 is outside the "
        "program (1 to 13))",
        "configurationDone",
        "stopped entry",
        "stackTrace Main:8",
        "next",
        "stopped step",
        "continue",
        "stopped breakpoint",
        "stackTrace Main:10",
        "evaluate = 10",
        "evaluate failed: cannot evaluate Square(3): an unknown name, a syntax error, or a call that could have effects",
        // The repl is the console: it reports the compiler's reason and runs what has effects.
        "evaluate failed: Expected: expression",
        "output stdout [Basic] shown?\n",
        "evaluate = 1",
        "scopes",
        "variables total=0 count=1",
        "stepIn",
        "stopped step",
        "stackTrace Square:2 Main:10",
        "stepOut",
        "stopped step",
        "stackTrace Main:10",
        "setBreakpoints",
        "continue",
        "output stdout total 30 \n",
        "exited 0",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// The interpreter's call stack: every call in progress with its own Locals, arrays and
// records expanded (and paged), watches in an outer frame, and stepOut by the depth of
// the stack, so a recursive call returns to its caller in the same procedure.
TEST_F(DapSession, TheCallStackItsFramesVariablesAndStepOut) {
    const std::string program = ScratchFile("nested.bas", Nested);
    Start(program);
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":12}"));
    Ask("configurationDone");
    Ask("stackTrace", "{\"threadId\":1}");
    // The startFrame of a stackTrace counts from 0, while frameId counts from 1. Start 3 with one
    // level therefore gives Fill, the same call that the scopes request below names as frame 4.
    Ask("stackTrace", "{\"threadId\":1,\"startFrame\":3,\"levels\":1}");
    // References are handed out in the order of the requests: a scopes answer takes two, one for
    // the locals and one for the module's variables, and a listing takes one for each value that
    // can be expanded. The numbers written in this test depend on that order, so a scopes or
    // variables request added in between shifts all later ones.
    Ask("scopes", "{\"frameId\":1}");                         // references 1 and 2
    Ask("variables", "{\"variablesReference\":1}");
    Ask("scopes", "{\"frameId\":4}");                         // 3 and 4
    Ask("variables", "{\"variablesReference\":3}");           // p: 5, v: 6
    Ask("variables", "{\"variablesReference\":5}");
    Ask("variables", "{\"variablesReference\":6}");
    // Start is an offset into the children and not an index of the array. Offset 1 in v(1 To 3) is
    // the element (2), which holds 12.
    Ask("variables", "{\"variablesReference\":6,\"start\":1,\"count\":1}");
    Ask("variables", "{\"variablesReference\":4}");
    // Five calls are in progress, so 6 is the first frame id past the end.
    Ask("scopes", "{\"frameId\":6}");
    // Frame 2 is the call with n = 1, while the innermost one has n = 0, so a lookup that ignored
    // frameId would be noticed.
    Ask("evaluate", "{\"expression\":\"n\",\"frameId\":2}");
    // In Fill base is 6 and v(2) is 12, which gives 6 * 2 + 12 = 24. The next two requests read
    // the same name elsewhere: Main has its own base of 5, and Depth has none, so the watch there
    // fails.
    Ask("evaluate", "{\"expression\":\"base * 2 + v(2)\",\"frameId\":4}");
    Ask("evaluate", "{\"expression\":\"base\",\"frameId\":5}");
    Ask("evaluate", "{\"expression\":\"base\",\"frameId\":1}");
    // Running this call would add to the module's variable calls, so a watch refuses it in any
    // frame.
    Ask("evaluate", "{\"expression\":\"Depth(1)\",\"frameId\":4}");
    Ask("setBreakpoints", Breakpoints(program, ""));
    Ask("stepOut");
    Ask("stackTrace");
    Ask("evaluate", "{\"expression\":\"n\"}");
    Ask("stepOut");
    Ask("stepOut");
    Ask("stackTrace");
    // Finishing Fill runs its print, so that output comes between the response to stepOut and the
    // stop in Main. It shows calls as 2, because the result of Depth(2) has replaced the 3 that
    // was counted.
    Ask("stepOut");
    Ask("stackTrace");
    Ask("continue");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 12",
        "configurationDone",
        "stopped breakpoint",
        "stackTrace Depth:12 Depth:10 Depth:10 Fill:21 Main:28",
        "stackTrace Fill:21",
        "scopes",
        "variables n=0 Depth=0",
        "scopes",
        "variables base=6 p={X: 6, Tag: \"t\"}+ v=Long(1 To 3)+",
        "variables X=6 Tag=t",
        "variables (1)=0 (2)=12 (3)=0",
        "variables (2)=12",
        "variables calls=3",
        "scopes failed: no such frame",
        "evaluate = 1",
        "evaluate = 24",
        "evaluate = 5",
        "evaluate failed: cannot evaluate base: an unknown name, a syntax error, or a call that could have effects",
        "evaluate failed: cannot evaluate Depth(1): an unknown name, a syntax error, or a call that could have "
        "effects",
        "setBreakpoints",
        "stepOut",
        "stopped step",
        "stackTrace Depth:10 Depth:10 Fill:21 Main:28",
        "evaluate = 1",
        "stepOut",
        "stopped step",
        "stepOut",
        "stopped step",
        "stackTrace Fill:22 Main:28",
        "stepOut",
        "output stdout  6  12  2 \n",
        "stopped step",
        "stackTrace Main:29",
        "continue",
        "output stdout done\n",
        "exited 0",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

const char* const WithClass =
    "Attribute VB_Name = \"Main\"\n"          // 1
    "Sub Main\n"                                // 2
    "    Dim c As New Counter\n"                // 3
    "    c.Add 2\n"                             // 4
    "    Print c.Count\n"                       // 5
    "End Sub\n"                                 // 6
    "VERSION 1.0 CLASS\n"                       // 7
    "BEGIN\n"                                   // 8
    "  MultiUse = -1\n"                         // 9
    "END\n"                                     // 10
    "Attribute VB_Name = \"Counter\"\n"       // 11
    "Private mCount As Long\n"                  // 12
    "Public Sub Add(ByVal n As Long)\n"         // 13
    "    mCount = mCount + n\n"                 // 14
    "End Sub\n"                                 // 15
    "Public Property Get Count() As Long\n"     // 16
    "    Count = mCount\n"                      // 17
    "End Property\n";                           // 18

// A class's method and Property Get stepped into: frames named Class.Member, Me among the
// variables with its fields under it, a field read by name and as obj.Field.
TEST_F(DapSession, StepsIntoAClassMethodAndShowsItsObject) {
    const std::string program = ScratchFile("counter.bas", WithClass);
    Start(program);
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":4}"));
    Ask("configurationDone");
    Ask("stepIn", "{\"threadId\":1}");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("scopes", "{\"frameId\":1}");                 // references 1 and 2
    Ask("variables", "{\"variablesReference\":1}");  // Me: 3
    Ask("variables", "{\"variablesReference\":3}");
    Ask("next", "{\"threadId\":1}");
    Ask("evaluate", "{\"expression\":\"mCount\",\"frameId\":1}");
    Ask("evaluate", "{\"expression\":\"c.mCount * 10\",\"frameId\":2}");
    Ask("next", "{\"threadId\":1}");
    Ask("stepIn", "{\"threadId\":1}");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("continue");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 4",
        "configurationDone",
        "stopped breakpoint",
        "stepIn",
        "stopped step",
        "stackTrace Counter.Add:14 Main:4",
        "scopes",
        "variables Me=Counter+ n=2",
        "variables mCount=0",
        "next",
        "stopped step",
        "evaluate = 2",
        "evaluate = 20",
        "next",
        "stopped step",
        "stepIn",
        "stopped step",
        "stackTrace Counter.Count:17 Main:5",
        "continue",
        "output stdout  2 \n",
        "exited 0",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// The server beside an interpreter of the twenty entry points only: one frame named after
// the procedure around the line, the names it declares as Locals, watches in that one
// frame (any other frameId is no frame), and stepOut to the first step in another
// procedure.
class DapSessionWithoutCallStack : public DapSession {
protected:
    // TwentyFolder runs before the base class is constructed, as its result is the base's
    // argument. It must therefore stay static and use nothing of the object.
    DapSessionWithoutCallStack() : DapSession(TwentyFolder()) {}
    static std::string TwentyFolder() {
        const std::string self = os::ModuleFileName(os::MainExecutable());
        // The + 1 keeps the separator at the end of the folder. If the name has no separator,
        // find_last_of gives npos, adding 1 wraps it to 0, and the result is the relative folder
        // "twenty/".
        return self.substr(0, self.find_last_of("/\\") + 1) + "twenty/";
    }
};

TEST_F(DapSessionWithoutCallStack, TheFrontShowsWhatTheTextTells) {
    const std::string program = ScratchFile("flat.bas", Nested);
    Start(program);
    // The same program and breakpoint as in the test of the call stack, so the two traces can be
    // compared: here there is one frame in place of five, and the listing of locals has no entry
    // for the function's own result.
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":12}"));
    Ask("configurationDone");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("scopes", "{\"frameId\":1}");
    Ask("variables", "{\"variablesReference\":1}");
    Ask("variables", "{\"variablesReference\":2}");
    Ask("scopes", "{\"frameId\":2}");
    Ask("evaluate", "{\"expression\":\"n\",\"frameId\":3}");
    Ask("setBreakpoints", Breakpoints(program, ""));
    Ask("stepOut");
    Ask("stackTrace");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 12",
        "configurationDone",
        "stopped breakpoint",
        "stackTrace Depth:12",
        "scopes",
        "variables n=0",
        "variables calls=3",
        "scopes failed: no such frame",
        "evaluate failed: no such frame",
        "setBreakpoints",
        "stepOut",
        "stopped step",
        "stackTrace Fill:22",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// Without the interpreter's console the repl reads as a watch does: what has effects is
// refused, a name is read; setVariable says the library cannot.
TEST_F(DapSessionWithoutCallStack, TheReplReadsAsAWatchWithoutTheConsole) {
    const std::string program = ScratchFile("flat-console.bas", Nested);
    Start(program);
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":12}"));
    Ask("configurationDone");
    Ask("evaluate", "{\"expression\":\"n + 1\",\"context\":\"repl\"}");
    Ask("evaluate", "{\"expression\":\"Depth(1)\",\"context\":\"repl\"}");
    Ask("setExpression", "{\"expression\":\"n\",\"value\":\"2\"}");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 12",
        "configurationDone",
        "stopped breakpoint",
        "evaluate = 1",
        "evaluate failed: cannot evaluate Depth(1): an unknown name, a syntax error, or a call that could have effects",
        "setExpression failed: the interpreter library has no console",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

TEST_F(DapSession, ConditionsHitCountsAndLogpointsDecideAtTheStop) {
    const std::string program = ScratchFile("conditions.bas", Squares);
    Start(program);
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":10,\"condition\":\"count = 3\"},"
                                               "{\"line\":2,\"logMessage\":\"squaring {x}, total {total}\"}"));
    Ask("configurationDone");
    Ask("evaluate", "{\"expression\":\"count\"}");
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":11,\"hitCondition\":\">= 2\"}"));
    Ask("continue");
    Ask("evaluate", "{\"expression\":\"count\"}");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 10 2",
        "configurationDone",
        "output console squaring 1, total (Undefined)\n",
        "output console squaring 2, total (Undefined)\n",
        "stopped breakpoint",
        "evaluate = 3",
        "setBreakpoints 11",
        "continue",
        "stopped breakpoint",
        "evaluate = 4",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

TEST_F(DapSession, PauseStopsAnEndlessLoopAndAnErrorStopsAtItsLine) {
    const std::string endless = ScratchFile("endless.bas", Endless);
    Start(endless);
    Ask("configurationDone");
    // Served while the loop is running and answered normally, since a list of threads needs no
    // stop. The pause after it is marked as well; the stackTrace is not, so it waits until the
    // script has stopped.
    Ask("threads", "{}", true);
    Ask("pause", "{\"threadId\":1}", true);
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("terminate");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize", "launch",     "initialized", "configurationDone", "threads", "pause",
        "stopped pause",  // at line 4 or 5 of the loop
    };
    std::vector<std::string> trace = Run();
    // Guards the index and the iterators below. The trace is compared in three parts, the fixed
    // beginning, one stack line and the last four messages, because the pause may find the loop at
    // either of two lines.
    ASSERT_GE(trace.size(), expected.size() + 4);
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + static_cast<long>(expected.size())), expected);
    const std::string stack = trace[expected.size()];
    EXPECT_TRUE(stack == "stackTrace Main:4" || stack == "stackTrace Main:5") << stack;
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()),
              (std::vector<std::string>{"terminate", "exited 0", "terminated", "disconnect"}));

    const std::string faulty = ScratchFile("faulty.bas", Faulty);
    seq = 0;
    Start(faulty, ",\"answer\":\"ok\"");
    Ask("configurationDone");
    Ask("stackTrace");
    Ask("exceptionInfo", "{\"threadId\":1}");
    // At an error the frame is still there to be read. The continue that follows cannot resume the
    // script and ends it with exit code 1.
    Ask("evaluate", "{\"expression\":\"d\"}");
    Ask("continue");
    const std::vector<std::string> error = {
        "initialize",
        "launch",
        "initialized",
        "configurationDone",
        "output stdout before\n",
        "output stdout [ZUZ/Iziziz] Division by zero\n",
        "stopped exception: Division by zero",
        "stackTrace Main:5",
        "exceptionInfo Error 11: Division by zero (in Main)",
        "evaluate = 0",
        "continue",
        "exited 1",
        "terminated",
    };
    EXPECT_EQ(Run(), error);
}

// Break mode: a Stop and a false Debug.Assert stop a Go run as breakpoints do, with their
// own description, and the next continue goes on after them; a run-time error in a called
// function stops with the whole call stack, each frame's variables, the error's number,
// text and procedure, and watches in any frame.
TEST_F(DapSession, StopAssertAndARunTimeErrorHoldTheRunWhereTheyHappen) {
    const char* const stops =
        "Dim total As Long\n"                    // 1
        "\n"                                     // 2
        "Sub Main\n"                             // 3
        "    total = 1\n"                        // 4
        "    Stop\n"                             // 5
        "    total = 2\n"                        // 6
        "    Debug.Assert total = 3\n"           // 7
        "    total = Half(total)\n"              // 8
        "    Print \"total =\"; total\n"         // 9
        "End Sub\n"                              // 10
        "\n"                                     // 11
        "Function Half(k As Long) As Long\n"     // 12
        "    Half = k \\ (k - 2)\n"              // 13
        "End Function\n";                        // 14
    const std::string program = ScratchFile("stops.bas", stops);
    Start(program, ",\"answer\":\"ok\"");
    Ask("configurationDone");
    Ask("stackTrace");
    Ask("continue");
    Ask("continue");
    Ask("stackTrace");
    Ask("scopes", "{\"frameId\":1}");
    Ask("variables", "{\"variablesReference\":1}");
    Ask("scopes", "{\"frameId\":2}");
    // The scopes of frame 1 took references 1 and 2 and those of frame 2 took 3 and 4. Number 4 is
    // thus the module's variables seen from Main, where total is 2.
    Ask("variables", "{\"variablesReference\":4}");
    Ask("exceptionInfo", "{\"threadId\":1}");
    // The two watches read different frames at the same error: k is 2 in Half, giving 20, and
    // total + 1 read from Main's frame gives 3.
    Ask("evaluate", "{\"expression\":\"k * 10\",\"frameId\":1}");
    Ask("evaluate", "{\"expression\":\"total + 1\",\"frameId\":2}");
    Ask("continue");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "configurationDone",
        "stopped breakpoint: Stop",
        "stackTrace Main:5",
        "continue",
        "stopped breakpoint: Debug.Assert failed",
        "continue",
        "output stdout [ZUZ/Iziziz] Division by zero\n",
        "stopped exception: Division by zero",
        "stackTrace Half:13 Main:8",
        "scopes",
        "variables k=2 Half=0",
        "scopes",
        "variables total=2",
        "exceptionInfo Error 11: Division by zero (in Half)",
        "evaluate = 20",
        "evaluate = 3",
        "continue",
        "exited 1",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// Included code is its own source: a frame in it names the included file and its own
// line, a breakpoint set on the included file is verified and stops there, loadedSources
// lists it, and a file the run does not include is refused.
TEST_F(DapSession, IncludedFilesAreSourcesOfTheirOwn) {
    // This file has to be written first, as its path becomes part of the program's first line
    // below.
    const std::string included = ScratchFile("counting.inc",
                                             "' Routines\n"                          // 1
                                             "Function Bump(x As Long) As Long\n"    // 2
                                             "    Dim y As Long\n"                   // 3
                                             "    Bump = x + 1\n"                    // 4
                                             "End Function\n");                      // 5
    const std::string program = ScratchFile("including.bas",
                                            "'$INCLUDE " + included + "\n"            // 1
                                            "Sub Main\n"                             // 2
                                            "    Dim n As Long\n"                    // 3
                                            "    n = Bump(1)\n"                      // 4
                                            "    n = Bump(n)\n"                      // 5
                                            "    Print \"n is\"; n\n"                // 6
                                            "End Sub\n");                            // 7
    const std::string other = ScratchFile("other.inc", "Sub Other\nEnd Sub\n");
    Start(program);
    Ask("setBreakpoints", Breakpoints(included, "{\"line\":3,\"hitCondition\":\"2\"},{\"line\":9}"));
    // The file exists but the program does not include it, so the refusal rests on its not being
    // part of the run.
    Ask("setBreakpoints", Breakpoints(other, "{\"line\":1}"));
    Ask("loadedSources");
    Ask("configurationDone");
    Ask("stackTrace");
    Ask("evaluate", "{\"expression\":\"x\"}");
    // Breakpoints are kept by file, so clearing them takes the included file's path and not the
    // program's.
    Ask("setBreakpoints", Breakpoints(included, ""));
    Ask("continue");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 4 (line 3 cannot stop) (line 9 is not in " + included + ")",
        "setBreakpoints (not the launched program nor a file it includes)",
        "loadedSources dap-session-including.bas dap-session-counting.inc",
        "configurationDone",
        "stopped breakpoint",
        "stackTrace Bump:dap-session-counting.inc:4 Main:dap-session-including.bas:5",
        "evaluate = 2",
        "setBreakpoints",
        "continue",
        "output stdout n is 3 \n",
        "exited 0",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// The lines the adapter reads from the text as steps are the lines the interpreter stops
// at: every line a step reaches, and then every step line of the script is reached.
TEST_F(DapSession, TheOutlineKnowsEveryLineAStepStopsAt) {
    // The values are chosen so that the branches differ: i is 1, then 2, so both conditions of the
    // If are met in turn and its Else is not taken. The loop leaves i at 3, the second loop counts
    // it down to 0, and s is then "ab", which selects the first Case.
    const char* const text =
        "Sub Main\n"
        "    Dim i As Long, s As String\n"
        "    Const k = 2\n"
        "    For i = 1 To k\n"
        "        If i = 1 Then\n"
        "            s = s & \"a\"\n"
        "        ElseIf i = 2 Then\n"
        "            s = s & \"b\"\n"
        "        Else\n"
        "            s = \"\"\n"
        "        End If\n"
        "    Next i\n"
        "    Do\n"
        "        i = i - 1\n"
        "    Loop While i > 0\n"
        "    Select Case s\n"
        "    Case \"ab\"\n"
        "        s = s & \"!\"\n"
        "    Case Else\n"
        "    End Select\n"
        "End Sub\n";
    // Works on the host directly, without a protocol session, since what is compared is the
    // outline and the line the interpreter highlights.
    host::THostDocument* document = host.documents.Open(ScratchFile("steps.bas", text));
    ASSERT_NE(document, nullptr);
    std::vector<std::string> lines;
    // The lines are taken from the opened document and not from the literal, so the outline sees
    // the same text and the same line numbers as the interpreter.
    for (int line = 0; line < document->Text().LineCount(); ++line) lines.push_back(document->Text().Line(line));
    const host::dap::TScriptOutline outline(lines);
    std::set<int> reached;
    // The bound keeps a run that does not end from hanging the test. The script needs far fewer
    // steps than 200, so the loop is left through the break.
    for (int step = 0; step < 200; ++step) {
        ASSERT_TRUE(host.Send("Macro:StepInto"));
        // Highlighted lines count from 0, and a negative number means that no line is highlighted,
        // which is how the end of the run shows here.
        const int line = document->Text().Highlight();
        if (line < 0) break;
        reached.insert(line);
        // First half of the comparison: a line the interpreter stops at must be a step line to the
        // outline. The loop further down checks the other direction, so neither side can know a
        // line that the other does not.
        EXPECT_TRUE(outline.IsStepLine(line)) << line + 1 << ": " << lines[static_cast<size_t>(line)];
    }
    // Line 10 (s = "") is never run.
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        if (outline.IsStepLine(line) && line != 9) {
            EXPECT_TRUE(reached.count(line)) << line + 1;
        }
    }
    // The document was opened by the test itself, so no session closes it.
    host.actions.Close(*document);
}

TEST_F(DapSession, LinesFromZeroAndAnErrorReachedByASteps) {
    const std::string faulty = ScratchFile("zero.bas", Faulty);
    Ask("initialize", "{\"linesStartAt1\":false}");
    Ask("launch", "{\"program\":" + TJson(faulty).Text() + ",\"stopOnEntry\":true}");
    Ask("setBreakpoints", Breakpoints(faulty, "{\"line\":1},{\"line\":6}"));
    Ask("configurationDone");
    Ask("stackTrace");
    Ask("next");
    Ask("next");
    Ask("stackTrace");
    Ask("next");
    // The run already stands at the error, so this step cannot go on. It ends the script with exit
    // code 1, just as a continue does.
    Ask("stepIn");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 2 (line 1 cannot stop) (line 6 is outside the program (0 to 5))",
        "configurationDone",
        "stopped entry",
        "stackTrace Main:2",
        "next",
        "output stdout before\n",
        "stopped step",
        "next",
        "stopped step",
        "stackTrace Main:4",
        "next",
        "output stdout [ZUZ/Iziziz] Division by zero\n",
        "stopped exception: Division by zero",
        "stepIn",
        "exited 1",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// The inquiries answer within the buffer they are given, and a closed controller is no
// debugging.
TEST_F(DapSession, TheInquiriesKeepToTheirBuffers) {
    // The buffer carries the request in and the reply out. It is filled with x beyond the request,
    // and the call is told a capacity of 6 although 64 bytes are there. The reply must then be
    // five characters and a terminator, and the bytes from index 6 on must be unchanged, which
    // shows any write past the stated size.
    for (const char* process : {"Macro:DebugState", "Macro:DebugEvaluate", "Macro:DebugStack", "Macro:DebugVariable"}) {
        std::vector<char> buffer(64, 'x');
        const std::string request = "Expression=1 + 2";
        std::copy(request.begin(), request.end(), buffer.begin());
        buffer[request.size()] = '\0';
        const std::vector<char> before = buffer;
        ASSERT_TRUE(host.router.Send(process, buffer.data(), 6, nullptr)) << process;
        EXPECT_EQ(std::string(buffer.data()).size(), 5u) << process;
        EXPECT_TRUE(std::equal(buffer.begin() + 6, buffer.end(), before.begin() + 6)) << process;
        // With a capacity of 0 there is no room even for the terminator, so the inquiry has to
        // report failure.
        EXPECT_FALSE(host.router.Send(process, buffer.data(), 0, nullptr)) << process;
    }
    std::vector<char> buffer(256, '\0');
    ASSERT_TRUE(host.router.Send("Macro:DebugState", buffer.data(), 256, nullptr));
    EXPECT_STREQ(buffer.data(), "Debugging=False");
    // No script is being debugged here, so the answer is that no stack is available, and the
    // unusable numbers do not turn it into an error.
    std::strcpy(buffer.data(), "Start=x | Count=-3");
    ASSERT_TRUE(host.router.Send("Macro:DebugStack", buffer.data(), 256, nullptr));
    EXPECT_STREQ(buffer.data(), "Available=False|TotalFrames=0");
}

// At a stop, the stack and variable inquiries take numbers they cannot use as what is not
// there, and a reply longer than its buffer is cut there.
TEST_F(DapSession, TheStackInquiriesAnswerBadNumbersAsNothingThere) {
    host::THostDocument* document = host.documents.Open(ScratchFile("inquiries.bas", Nested));
    ASSERT_NE(document, nullptr);
    for (int step = 0; step < 40 && document->Text().Highlight() != 11; ++step) ASSERT_TRUE(host.Send("Macro:StepInto"));
    ASSERT_EQ(document->Text().Highlight(), 11);
    // The request must be shorter than capacity, because it is copied into the same buffer and the
    // zeros after it are its terminator.
    const auto ask = [&](const char* process, const std::string& request, size_t capacity = 512) {
        std::vector<char> buffer(capacity, '\0');
        std::copy(request.begin(), request.end(), buffer.begin());
        EXPECT_TRUE(host.router.Send(process, buffer.data(), static_cast<int32_t>(capacity), nullptr));
        return std::string(buffer.data());
    };
    EXPECT_EQ(ask("Macro:DebugStack", "Start=1 | Count=1"),
              "Available=True|TotalFrames=5|Procedure2=Depth|Line2=10|File2=|FileLine2=10");
    EXPECT_EQ(ask("Macro:DebugStack", "Start=9"), "Available=True|TotalFrames=5");
    // A capacity of 24 leaves 23 characters and a terminator: "Available=True|" takes 15 and
    // "TotalFra" the other 8.
    EXPECT_EQ(ask("Macro:DebugStack", "", 24), "Available=True|TotalFra");
    const std::string nothing = "Available=True|Known=False|Total=0|Name=|Type=|Children=0 | Value=";
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=7"), nothing);
    // A frame that is not a number is read as frame 0, the innermost, so both requests must give
    // the same reply.
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=x1"), ask("Macro:DebugVariable", "Frame=0"));
    // Index counts from 0 as well. Index 3 is past the three elements, so nothing is known
    // although Total is still given; index 1 below is the element (2) with the value 12.
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=3 | Parent=v | Index=3"),
              "Available=True|Known=False|Total=3|Name=|Type=|Children=0 | Value=");
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=3 | Parent=v | Index=1"),
              "Available=True|Known=True|Total=3|Name=(2)|Type=Long|Children=0 | Value=12");
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=-1 | Parent=calls + | Index=0"), nothing);
    // Frames count from 0 in the inquiries, so frame 3 is Fill, which the protocol calls frame 4,
    // and base is 6. A frame that does not exist is answered as not known, with Frame=0.
    EXPECT_EQ(ask("Macro:DebugEvaluate", "Expression=base | Frame=3"), "Known=True | Frame=3 | Value=6");
    EXPECT_EQ(ask("Macro:DebugEvaluate", "Expression=base | Frame=99"), "Known=False | Frame=0 | Value=");
    host.actions.Close(*document);
}

TEST_F(DapSession, AClientThatClosesItsEndDuringARunEndsTheScript) {
    Start(ScratchFile("closed.bas", Endless));
    // This is the last request, so the queue is empty once the run starts and Closed reports the
    // end of input at once. The session stops the endless script and still writes the exited and
    // terminated events.
    Ask("configurationDone");
    const std::vector<std::string> expected = {"initialize", "launch", "initialized", "configurationDone",
                                               "exited 0", "terminated"};
    EXPECT_EQ(Run(), expected);
    for (const auto& document : host.documents.Documents()) EXPECT_TRUE(host.documents.IsClosed(document.get()));
}

TEST_F(DapSession, BadRequestsAreAnsweredAndTheSessionGoesOn) {
    const std::string program = ScratchFile("bad.bas", Squares);
    // Sent before initialize, so it is refused for its order and its program is not looked at.
    Ask("launch", "{\"program\":\"x\"}");
    // These three go past Ask because they are no valid requests: text that is not JSON, a frame
    // with an error, and JSON that is no object. There is no request to answer in them, so the
    // session reports each as an output event on stderr.
    script.push_back({"not json", false, {}});
    script.push_back({"", false, "a header without Content-Length"});
    script.push_back({"[1,2]", false, {}});
    Ask("initialize");
    Ask("initialize");
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":2}"));
    // A launch that fails leaves the session as it was, so another may follow. The first fails for
    // the file, the second for the value of answer, and the third, which succeeds, brings the
    // initialized event.
    Ask("launch", "{\"program\":" + TJson(program + ".gone").Text() + "}");
    Ask("launch", "{\"program\":" + TJson(program).Text() + ",\"answer\":\"maybe\"}");
    Ask("launch", "{\"program\":" + TJson(program).Text() + ",\"stopOnEntry\":true}");
    Ask("setBreakpoints", Breakpoints(program + "2", "{\"line\":2}"));
    Ask("frobnicate");
    // Comes after the launch but before configurationDone, so the script has not started and there
    // is no stop to step from.
    Ask("next");
    Ask("configurationDone");
    // The client closes its end: the session ends, the document is closed.
    const std::vector<std::string> trace = Run();
    const std::vector<std::string> expected = {
        "launch failed: initialize must come first",
        "output stderr macrohost dap: a message that is no JSON: unknown word at byte 0\n",
        "output stderr macrohost dap: a header without Content-Length\n",
        "output stderr macrohost dap: a message that is no JSON object\n",
        "initialize",
        "initialize failed: initialize was already done",
        "setBreakpoints (no program is launched)",
        "launch failed: cannot open " + program + ".gone: there is no such file",
        "launch failed: answer takes ok, cancel, yes or no",
        "launch",
        "initialized",
        "setBreakpoints (not the launched program nor a file it includes)",
        "frobnicate failed: unknown command frobnicate",
        "next failed: the script is not stopped",
        "configurationDone",
        "stopped entry",
    };
    EXPECT_EQ(trace, expected);
    for (const auto& document : host.documents.Documents()) EXPECT_TRUE(host.documents.IsClosed(document.get()));
}

// Error breakpoints: "All errors" (with a condition on Err) stops where an error is raised
// though a handler takes it, the next continue runs the handler, and the error that nobody
// handles stops as "Unhandled errors" asks; a condition that does not compile and a filter
// that is not there are refused with the reason; with no filter on, that error ends the run.
TEST_F(DapSession, ExceptionFiltersStopAtErrorsAHandlerTakesAndAtThoseNoneTakes) {
    const std::string program = ScratchFile("handled.bas",
                                            "Sub Main\n"                                     // 1
                                            "    On Error GoTo Handler\n"                    // 2
                                            "    Dim n As Long\n"                            // 3
                                            "    n = Parse(\"x\")\n"                         // 4
                                            "    Exit Sub\n"                                 // 5
                                            "Handler:\n"                                     // 6
                                            "    Print \"handled\"; Err.Number; Err.Source\n"  // 7
                                            "    Resume Done\n"                              // 8
                                            "Done:\n"                                        // 9
                                            "    On Error GoTo 0\n"                          // 10
                                            "    n = 1 \\ 0\n"                               // 11
                                            "End Sub\n"                                      // 12
                                            "Function Parse(t As String) As Long\n"          // 13
                                            "    Err.Raise 13, \"JSON\", \"bad text\"\n"     // 14
                                            "End Function\n");                               // 15
    Start(program, ",\"answer\":\"ok\"");
    // The condition breaks off after the equals sign and does not compile. The refusal covers the
    // whole request: the plain unhandled filter is answered with the same reason, so the trace
    // shows it twice.
    Ask("setExceptionBreakpoints",
        R"({"filters":["unhandled"],"filterOptions":[{"filterId":"all","condition":"Err.Number ="}]})");
    Ask("setExceptionBreakpoints",
        R"({"filters":["unhandled","bogus"],"filterOptions":[{"filterId":"all","condition":"Err.Source = \"JSON\""}]})");
    Ask("configurationDone");
    Ask("stackTrace");
    Ask("exceptionInfo", "{\"threadId\":1}");
    Ask("evaluate", "{\"expression\":\"Err.Number\"}");
    Ask("continue");
    Ask("exceptionInfo", "{\"threadId\":1}");
    Ask("continue");
    const std::string refused = "the condition Err.Number = does not compile as an expression that only reads";
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setExceptionBreakpoints (" + refused + ") (" + refused + ")",
        "setExceptionBreakpoints set (no exception filter bogus (all, unhandled)) set",
        "configurationDone",
        "stopped exception: bad text",
        "stackTrace Parse:14 Main:4",
        "exceptionInfo Error 13: bad text (in Parse) handled",
        "evaluate = 13",
        "continue",
        "output stdout handled 13 JSON\n",
        "output stdout [ZUZ/Iziziz] Division by zero\n",
        "stopped exception: Division by zero",
        "exceptionInfo Error 11: Division by zero (in Main)",
        "continue",
        "exited 1",
        "terminated",
    };
    EXPECT_EQ(Run(), expected);

    seq = 0;
    Start(program, ",\"answer\":\"ok\"");
    // With an empty list neither error stops the run: the first is taken by the handler as before,
    // and the second ends the script with exit code 1. The trace therefore has no stopped event.
    Ask("setExceptionBreakpoints", R"({"filters":[]})");
    Ask("configurationDone");
    const std::vector<std::string> none = {
        "initialize",
        "launch",
        "initialized",
        "setExceptionBreakpoints",
        "configurationDone",
        "output stdout handled 13 JSON\n",
        "output stdout [ZUZ/Iziziz] Division by zero\n",
        "exited 1",
        "terminated",
    };
    EXPECT_EQ(Run(), none);
}

// Data breakpoints: dataBreakpointInfo names a variable of a frame (or of a listing) by a
// data id, or says why it cannot be watched; setDataBreakpoints sets them, refusing what is
// not a data id or asks for reads; a continue stops after the write that changed one, with
// the values before and after, a condition holding where it is given.
TEST_F(DapSession, DataBreakpointsStopAfterTheWritesThatChangeTheirPlace) {
    const std::string program = ScratchFile("writes.bas",
                                            "Sub Main\n"                           // 1
                                            "    Dim i As Long, total As Long\n"   // 2
                                            "    Dim a(1 To 5) As Long\n"          // 3
                                            "    For i = 1 To 5\n"                 // 4
                                            "        a(i) = i * i\n"               // 5
                                            "        total = total + a(i)\n"       // 6
                                            "    Next i\n"                         // 7
                                            "End Sub\n");                          // 8
    Start(program);
    Ask("setDataBreakpoints", R"({"breakpoints":[]})");
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":5}"));
    Ask("configurationDone");
    Ask("dataBreakpointInfo", R"({"name":"total","frameId":1})");
    Ask("dataBreakpointInfo", R"({"name":"total + 1","frameId":1})");
    Ask("scopes", R"({"frameId":1})");
    Ask("dataBreakpointInfo", R"({"name":"a","variablesReference":1})");
    // The line breakpoint served to stop where the variables exist. It is cleared so that the
    // following stops come from the data breakpoints alone.
    Ask("setBreakpoints", Breakpoints(program, ""));
    // The raw strings need the delimiter x because the data id 0:a(3) is followed by a quote, and
    // a closing parenthesis with a quote would end a plain raw string there. The four entries
    // cover two accepted places, an id that was not handed out and an access type that is not
    // offered.
    Ask("setDataBreakpoints",
        R"x({"breakpoints":[{"dataId":"0:total"},{"dataId":"0:a(3)","condition":"a(3) > 5"},{"dataId":"bogus"},)x"
        R"x({"dataId":"0:total","accessType":"read"}]})x");
    Ask("continue");
    Ask("continue");
    Ask("continue");
    Ask("setDataBreakpoints", R"({"breakpoints":[]})");
    Ask("continue");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setDataBreakpoints",
        "setBreakpoints 5",
        "configurationDone",
        "stopped breakpoint",
        "dataBreakpointInfo 0:total",
        "dataBreakpointInfo (total + 1 is not a variable, an array element or a record field)",
        "scopes",
        "dataBreakpointInfo (a is a whole array or record: watch one of its elements or fields)",
        "setBreakpoints",
        "setDataBreakpoints 1 2 (no such data id (dataBreakpointInfo gives them)) (only writes are caught)",
        "continue",
        "stopped data breakpoint: total: 0 -> 1",
        "continue",
        "stopped data breakpoint: total: 1 -> 5",
        "continue",
        "stopped data breakpoint: a(3): 0 -> 9",
        "setDataBreakpoints",
        "continue",
        "exited 0",
        "terminated",
    };
    EXPECT_EQ(Run(), expected);
}

// The Immediate console: repl lines run in the frame they name (statements, calls of the
// script's functions, prints as output events), refused and failing ones answered with the
// reason, the paused run going on as it stood; values set through setVariable and
// setExpression as an assignment would set them; watches and hovers still only read.
TEST_F(DapSession, TheReplRunsStatementsAndValuesAreSetInTheirFrame) {
    const std::string program = ScratchFile("console.bas", Nested);
    // A client that refreshes its views at an invalidated event is told after a repl line.
    Ask("initialize", "{\"linesStartAt1\":true,\"supportsInvalidatedEvent\":true}");
    Ask("launch", "{\"program\":" + TJson(program).Text() + "}");
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":12}"));
    Ask("configurationDone");
    Ask("evaluate", "{\"expression\":\"calls\",\"context\":\"repl\"}");
    // The repl really runs the call: it returns 1, and Depth(1) and Depth(0) each add one to
    // calls, which goes from 3 to 5. The hover of the same text is refused, and the watch after it
    // reads 5, so the hover has added nothing.
    Ask("evaluate", "{\"expression\":\"Depth(1)\",\"frameId\":4,\"context\":\"repl\"}");
    Ask("evaluate", "{\"expression\":\"Depth(1)\",\"frameId\":4,\"context\":\"hover\"}");
    Ask("evaluate", "{\"expression\":\"calls\",\"context\":\"watch\"}");
    // Two statements in one line run in Fill's frame: the field of p is set to 40, and the print
    // of 80 comes as an output event. The result is empty because statements have no value.
    Ask("evaluate", "{\"expression\":\"p.X = 40: Print p.X * 2\",\"frameId\":4,\"context\":\"repl\"}");
    Ask("evaluate", "{\"expression\":\"? p.Tag & v(2)\",\"frameId\":4,\"context\":\"repl\"}");
    // A record is a value that can be expanded, so this answer uses up reference 1. That is why
    // the scopes request below gets 2 and 3, and its listing 4 and 5.
    Ask("evaluate", "{\"expression\":\"p\",\"frameId\":4,\"context\":\"repl\"}");  // reference 1
    Ask("evaluate", "{\"expression\":\"Dim q As Long\",\"context\":\"repl\"}");
    Ask("evaluate", "{\"expression\":\"v(9) = 1\",\"frameId\":4,\"context\":\"repl\"}");
    Ask("evaluate", "{\"expression\":\"Depth(-1) +\",\"context\":\"repl\"}");
    Ask("evaluate", "{\"expression\":\"x\",\"frameId\":9,\"context\":\"repl\"}");
    Ask("scopes", "{\"frameId\":4}");                      // references 2 and 3
    Ask("variables", "{\"variablesReference\":2}");         // p: 4, v: 5
    Ask("setVariable", "{\"variablesReference\":2,\"name\":\"base\",\"value\":\"7\"}");
    // The field is a String, so the bare word is accepted as its text. The next requests try a
    // Long element: abc is a type mismatch, while the quoted "21" is converted and stored as 21.
    Ask("setVariable", "{\"variablesReference\":4,\"name\":\"Tag\",\"value\":\"new\"}");
    Ask("setVariable", "{\"variablesReference\":5,\"name\":\"(2)\",\"value\":\"abc\"}");
    Ask("setVariable", "{\"variablesReference\":5,\"name\":\"(1)\",\"value\":\"\\\"21\\\"\"}");
    Ask("setVariable", "{\"variablesReference\":3,\"name\":\"calls\",\"value\":\"99\"}");
    // No listing has handed out 77, so the request is refused before its name is looked up.
    Ask("setVariable", "{\"variablesReference\":77,\"name\":\"calls\",\"value\":\"1\"}");
    // The value is an expression evaluated in the same frame: v(2) is 12, so v(3) becomes 13. The
    // request after it names base + 1, which is no place that can be assigned to.
    Ask("setExpression", "{\"expression\":\"v(3)\",\"value\":\"v(2) + 1\",\"frameId\":4}");
    Ask("setExpression", "{\"expression\":\"base + 1\",\"value\":\"1\",\"frameId\":4}");
    Ask("variables", "{\"variablesReference\":2}");
    Ask("stackTrace", "{\"threadId\":1}");
    // The column counts from 1 and points behind the typed text: "? p." has four characters, so
    // the cursor stands at 5. The requests without a frameId are completed at the innermost frame.
    Ask("completions", "{\"text\":\"? p.\",\"column\":5,\"frameId\":4}");
    Ask("completions", "{\"text\":\"x = ba\",\"column\":7,\"frameId\":4}");
    Ask("completions", "{\"text\":\"Dep\",\"column\":4}");
    Ask("completions", "{\"text\":\"Err.R\",\"column\":6}");
    Ask("completions", "{\"text\":\"? Msg\",\"column\":6}");
    Ask("completions", "{\"text\":\"n\",\"column\":2,\"frameId\":40}");
    Ask("setBreakpoints", Breakpoints(program, ""));
    Ask("continue");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 12",
        "configurationDone",
        "stopped breakpoint",
        "invalidated",
        "evaluate = 3",
        "invalidated",
        "evaluate = 1",
        "evaluate failed: cannot evaluate Depth(1): an unknown name, a syntax error, or a call that could have "
        "effects",
        "evaluate = 5",
        "output stdout  80 \n",
        "invalidated",
        "evaluate = ",
        "output stdout t12\n",
        "invalidated",
        "evaluate = ",
        "invalidated",
        "evaluate = {X: 40, Tag: \"t\"}",
        "evaluate failed: A declaration cannot run in the console: Dim (the paused procedure's variables are those it "
        "was compiled with)",
        "evaluate failed: Subscript out of range",
        "evaluate failed: Expected: expression",
        "evaluate failed: no such frame",
        "scopes",
        "variables base=6 p={X: 40, Tag: \"t\"}+ v=Long(1 To 3)+",
        "setVariable = 7",
        "setVariable = new",
        "setVariable failed: Type mismatch",
        "setVariable = 21",
        "setVariable = 99",
        "setVariable failed: no such variables reference",
        "setExpression = 13",
        "setExpression failed: Expected: =",
        "variables base=7 p={X: 40, Tag: \"new\"}+ v=Long(1 To 3)+",
        "stackTrace Depth:12 Depth:10 Depth:10 Fill:21 Main:28",
        "completions X Tag",
        "completions base",
        "completions Depth",
        "completions Raise",
        "completions Msgbox",  // the library's functions as the language server spells them
        "completions failed: no such frame",
        "setBreakpoints",
        "continue",
        "output stdout  40  12  2 \n",
        "output stdout done\n",
        "exited 0",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// Set next statement and restart frame: a goto target of the paused procedure, the run
// going on there (stopped "goto"), the refusals with their reasons, the caller restarted
// from its start (stopped "restart").
TEST_F(DapSession, GotoTargetsGotoAndRestartFrame) {
    const std::string program = ScratchFile("goto.bas", Squares);
    Ask("initialize", "{\"linesStartAt1\":true}");
    // Asked before any launch, so it is refused; the same request is accepted further down, once
    // the run has stopped in Square.
    Ask("gotoTargets", "{\"source\":{\"path\":" + TJson(program).Text() + "},\"line\":3}");
    Ask("launch", "{\"program\":" + TJson(program).Text() + "}");
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":2}"));
    Ask("configurationDone");
    Ask("gotoTargets", "{\"source\":{\"path\":" + TJson(program).Text() + "},\"line\":3}");
    Ask("goto", "{\"threadId\":1,\"targetId\":1}");
    Ask("stackTrace", "{\"threadId\":1}");
    // The target must lie in the procedure the run stands in. These three are refused for
    // different reasons: a line of another procedure, a line past the end, and a file that is not
    // part of the run.
    Ask("gotoTargets", "{\"source\":{\"path\":" + TJson(program).Text() + "},\"line\":10}");
    Ask("gotoTargets", "{\"source\":{\"path\":" + TJson(program).Text() + "},\"line\":40}");
    Ask("gotoTargets", "{\"source\":{\"path\":\"/elsewhere.bas\"},\"line\":2}");
    Ask("goto", "{\"threadId\":1,\"targetId\":7}");
    Ask("restartFrame", "{\"frameId\":9}");
    Ask("restartFrame", "{\"frameId\":2}");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("setBreakpoints", Breakpoints(program, ""));
    Ask("continue");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "gotoTargets failed: the script is not stopped",
        "launch",
        "initialized",
        "setBreakpoints 2",
        "configurationDone",
        "stopped breakpoint",
        "gotoTargets 3",
        "goto",
        "stopped goto",
        "stackTrace Square:3 Main:10",
        "gotoTargets failed: line 10 is in Main, not in Square where the run stands",
        "gotoTargets failed: line 40 is outside the document (1 to 13)",
        "gotoTargets failed: not the launched program nor a file it includes",
        "goto failed: no goto target 7",
        "restartFrame failed: no such frame",
        "restartFrame",
        "stopped restart",
        "stackTrace Main:8",
        "setBreakpoints",
        "continue",
        "output stdout total 30 \n",
        "exited 0",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// Function breakpoints: a stop on entry to a procedure by name (Main's, which the launch
// entered, too), with a condition; a name that is no procedure answered unverified.
TEST_F(DapSession, FunctionBreakpointsStopOnEntry) {
    const std::string program = ScratchFile("functions.bas", Squares);
    Start(program);
    // The name square finds Square, so case does not matter. A procedure is answered with its
    // first line that can stop, 2 for Square and 8 for Main. The other three are refused one by
    // one: an unknown name, a hit count that cannot be read and an entry without a name.
    Ask("setFunctionBreakpoints",
        "{\"breakpoints\":[{\"name\":\"square\",\"condition\":\"x = 3\"},{\"name\":\"Nope\"},{\"name\":\"Main\"},"
        "{\"name\":\"Square\",\"hitCondition\":\"often\"},{}]}");
    Ask("configurationDone");
    Ask("stackTrace", "{\"threadId\":1}");
    // Main stopped first, on entry. From there Square is entered with x = 1 and x = 2 without a
    // stop, and the condition holds at the third call.
    Ask("continue");
    Ask("evaluate", "{\"expression\":\"x\"}");
    Ask("setFunctionBreakpoints", "{\"breakpoints\":[]}");
    Ask("continue");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setFunctionBreakpoints 2 (Nope is not a procedure of the script) 8 (the hit count often is not understood (5, "
        "= 5, >= 5, > 5, < 5, <= 5 or % 5)) (a function breakpoint needs a name)",
        "configurationDone",
        "stopped function breakpoint",
        "stackTrace Main:8",
        "continue",
        "stopped function breakpoint",
        "evaluate = 3",
        "setFunctionBreakpoints",
        "continue",
        "output stdout total 30 \n",
        "exited 0",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// While the script runs, the requests that move it or set function breakpoints are
// answered at once with the reason, and the run goes on; at an error they are refused.
TEST_F(DapSession, MovingRequestsDuringARunAndAtAnError) {
    const std::string program = ScratchFile("endless-moving.bas", Endless);
    Start(program);
    Ask("configurationDone");
    Ask("gotoTargets", "{\"source\":{\"path\":" + TJson(program).Text() + "},\"line\":4}", true);
    Ask("goto", "{\"threadId\":1,\"targetId\":1}", true);
    Ask("restartFrame", "{\"frameId\":1}", true);
    // Unlike the three requests before it, this one is answered as successful, with the breakpoint
    // unverified and the reason as its message. That is why its trace line has the reason in
    // parentheses and not the word failed.
    Ask("setFunctionBreakpoints", "{\"breakpoints\":[{\"name\":\"Main\"}]}", true);
    Ask("pause", "{\"threadId\":1}", true);
    Ask("terminate");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "configurationDone",
        "gotoTargets failed: the script is running",
        "goto failed: the script is running",
        "restartFrame failed: the script is running",
        "setFunctionBreakpoints (the script is running)",
        "pause",
        "stopped pause",
        "terminate",
        "exited 0",
        "terminated",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);

    const std::string faulty = ScratchFile("faulty-moving.bas", Faulty);
    seq = 0;
    Start(faulty, ",\"answer\":\"ok\"");
    Ask("configurationDone");
    // There is a stop here, yet both requests are refused: a run that stands at an error cannot be
    // moved. The disconnect then ends the session without an exited event.
    Ask("gotoTargets", "{\"source\":{\"path\":" + TJson(faulty).Text() + "},\"line\":3}");
    Ask("restartFrame", "{\"frameId\":1}");
    Ask("disconnect");
    const std::vector<std::string> error = {
        "initialize",
        "launch",
        "initialized",
        "configurationDone",
        "output stdout before\n",
        "output stdout [ZUZ/Iziziz] Division by zero\n",
        "stopped exception: Division by zero",
        "gotoTargets failed: the run stopped at an error and cannot go on",
        "restartFrame failed: the run stopped at an error and cannot go on",
        "disconnect",
    };
    EXPECT_EQ(Run(), error);
}

}  // namespace

// launch with "test": the test alone under the debugger, its initialize procedure and its
// row's arguments included; the modules beside it are part of the run, its fakes answer in
// the server's engine, and a failed Assert stops on its line.
TEST_F(DapSession, ATestOfATestModuleRunsAloneUnderTheDebugger) {
    const char* temp = std::getenv("TMPDIR");
    // The test has a folder of its own because modules beside the program join the run; in the
    // common scratch folder the files of other tests would be taken in as well.
    const std::filesystem::path folder = std::filesystem::path(temp && *temp ? temp : "/tmp") / "dap-session-tests";
    std::filesystem::create_directories(folder);
    const std::string program = (folder / "CountTests.bas").string();
    std::ofstream(program, std::ios::binary) << "Attribute VB_Name = \"CountTests\"\n"  // 1
                                                "'@TestModule\n"                         // 2
                                                "Dim n As Long\n"                        // 3
                                                "'@TestInitialize\n"                     // 4
                                                "Private Sub Setup()\n"                  // 5
                                                "    n = 40\n"                           // 6
                                                "End Sub\n"                              // 7
                                                "'@TestCase(2, 42)\n"                    // 8
                                                "'@TestCase(3, 44)\n"                    // 9
                                                "Private Sub AddsUp(ByVal k As Long, ByVal total As Long)\n"  // 10
                                                "    Fakes.Host(\"ShiftKeyDown\").Returns 1: n = Counter.Add(n, k)\n"  // 11
                                                "    Assert.AreEqual total, n\n"         // 12
                                                "End Sub\n";                             // 13
    // With the fake answering 1 for ShiftKeyDown, Add gives 40 + 3 - 1 = 42 for the row (3, 44).
    // The assertion then fails, as the test wants, and the 42 also proves that both the initialize
    // procedure and the fake were in effect.
    std::ofstream((folder / "Counter.bas").string(), std::ios::binary)
        << "Attribute VB_Name = \"Counter\"\nPublic Function Add(a As Long, b As Long) As Long\n    Add = a + b - ShiftKeyDown()\nEnd Function\n";
    Ask("initialize", "{\"linesStartAt1\":true}");
    // A test name that is not in the module fails the launch but not the session, so the proper
    // launch can follow. That one names the row by its arguments, which picks the second of the
    // two test cases.
    Ask("launch", "{\"program\":" + TJson(program).Text() + ",\"test\":\"Nope\"}");
    Ask("launch", "{\"program\":" + TJson(program).Text() + ",\"test\":\"CountTests.AddsUp(3, 44)\"}");
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":12}"));
    Ask("configurationDone");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("evaluate", "{\"expression\":\"n\",\"frameId\":1}");
    Ask("continue", "{\"threadId\":1}");
    Ask("continue", "{\"threadId\":1}");
    Ask("disconnect");
    const std::vector<std::string> trace = Run();
    const std::vector<std::string> expected = {
        "initialize", "launch failed: no test Nope in " + program, "launch", "initialized", "setBreakpoints 12",
        "configurationDone", "stopped breakpoint",
        // Main follows the module's own lines: it sets Assert and Fakes, calls Setup on 18
        // and the row on 19; the fake of the host function answered (40 + 3 - 1).
        "stackTrace AddsUp:12 Main:19", "evaluate = 42", "continue",
        "output stdout [ZUZ/Iziziz] AreEqual: expected 44, actual 42\n",
        "stopped exception: AreEqual: expected 44, actual 42", "continue", "exited 1", "terminated", "disconnect"};
    EXPECT_EQ(trace, expected);
    // Removes both modules with the folder, after the session has ended, so a later run finds
    // nothing of them beside its own files.
    std::filesystem::remove_all(folder);
}
