// Whole protocol sessions through the real library: a scripted client's requests, and
// what the front answered, read back as a trace of responses and events. A request marked
// "during the run" is taken at a message pump of the run the request before it started,
// as a client's pause arrives while the script runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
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
    bool duringRun = false;
    std::string error;
};

class TScriptedClient final : public host::dap::IMessageSource {
public:
    explicit TScriptedClient(std::deque<TScripted> items) : items_(std::move(items)) {}
    std::optional<TFrame> Wait() override {
        if (items_.empty()) return std::nullopt;
        return Take();
    }
    std::optional<TFrame> Poll() override {
        if (items_.empty() || !items_.front().duringRun) return std::nullopt;
        return Take();
    }
    bool Closed() const override { return items_.empty(); }

private:
    TFrame Take() {
        TScripted item = std::move(items_.front());
        items_.pop_front();
        return TFrame{item.body, item.error};
    }
    std::deque<TScripted> items_;
};

class DapSession : public ::testing::Test {
protected:
    // folder: where the server is loaded from; empty: beside the test.
    explicit DapSession(const std::string& folder = std::string()) : host(folder) {}
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }

    // A request; arguments is the text of a JSON object.
    void Ask(const std::string& command, const std::string& arguments = "{}", bool duringRun = false) {
        script.push_back({"{\"seq\":" + std::to_string(++seq) + ",\"type\":\"request\",\"command\":\"" + command +
                              "\",\"arguments\":" + arguments + "}",
                          duringRun, {}});
    }
    void Start(const std::string& program, const std::string& launch = "") {
        Ask("initialize", "{\"linesStartAt1\":true}");
        Ask("launch", "{\"program\":" + TJson(program).Text() + launch + "}");
    }
    std::string Breakpoints(const std::string& program, const std::string& items) {
        return "{\"source\":{\"path\":" + TJson(program).Text() + "},\"breakpoints\":[" + items + "]}";
    }

    // Runs the session and answers its trace: one line a message.
    std::vector<std::string> Run() {
        std::vector<std::string> trace;
        host::TDebugHost debugHost{host.router, host.documents, host.actions, host.textEdit, "Macro"};
        TScriptedClient client(std::move(script));
        std::ostringstream log;
        host::dap::TFrameReader reader;
        const std::function<void(const std::string&)> write = [&](const std::string& text) {
            reader.Feed(text);
            while (auto frame = reader.Next()) {
                TJson message;
                std::string error;
                if (!host::dap::ParseJson(frame->body, message, error)) trace.push_back("bad frame: " + error);
                else trace.push_back(Line(message));
            }
        };
        {
            host::dap::TOutputCapture capture;
            host::dap::ServeClient(debugHost, client, write, capture.Active() ? &capture : nullptr, log);
        }
        return trace;
    }

    static std::string Line(const TJson& message) {
        const TJson* bodyFound = message.Find("body");
        const TJson body = bodyFound ? *bodyFound : TJson::Object();
        if (message.StringOr("type") == "event") {
            const std::string event = message.StringOr("event");
            if (event == "stopped") {
                std::string text = "stopped " + body.StringOr("reason");
                if (!body.StringOr("description").empty()) text += ": " + body.StringOr("description");
                return text;
            }
            if (event == "output") return "output " + body.StringOr("category") + " " + body.StringOr("output");
            if (event == "exited") return "exited " + std::to_string(body.IntOr("exitCode", -1));
            return event;
        }
        const std::string command = message.StringOr("command");
        if (!message.BoolOr("success", false)) return command + " failed: " + message.StringOr("message");
        std::string text = command;
        if (command == "stackTrace") {
            for (const TJson& frame : body.Find("stackFrames")->Items())
                text += " " + frame.StringOr("name") + ":" + std::to_string(frame.IntOr("line", 0));
        } else if (command == "evaluate") {
            text += " = " + body.StringOr("result");
        } else if (command == "setBreakpoints") {
            for (const TJson& breakpoint : body.Find("breakpoints")->Items())
                text += " " + (breakpoint.BoolOr("verified", false) ? std::to_string(breakpoint.IntOr("line", 0))
                                                                    : "(" + breakpoint.StringOr("message") + ")");
        } else if (command == "variables") {
            for (const TJson& variable : body.Find("variables")->Items())
                text += " " + variable.StringOr("name") + "=" + variable.StringOr("value") +
                        (variable.IntOr("variablesReference", 0) ? "+" : "");
        }
        return text;
    }

    host::TModuleHost host;
    std::deque<TScripted> script;
    int seq = 0;
};

TEST_F(DapSession, StepsEvaluatesAndStopsAtBreakpointsThroughTheEditor) {
    const std::string program = ScratchFile("squares.bas", Squares);
    Start(program, ",\"stopOnEntry\":true");
    // Line 6 holds a Dim, where no step stops: the breakpoint moves to line 8.
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":10},{\"line\":6},{\"line\":0},{\"line\":14}"));
    Ask("configurationDone");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("next", "{\"threadId\":1}");
    Ask("continue", "{\"threadId\":1}");
    Ask("stackTrace", "{\"threadId\":1}");
    Ask("evaluate", "{\"expression\":\"count * 10 + total\",\"context\":\"watch\"}");
    Ask("evaluate", "{\"expression\":\"Square(3)\",\"context\":\"hover\"}");
    Ask("evaluate", "{\"expression\":\"count +\",\"context\":\"repl\"}");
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
        "setBreakpoints 10 8 (line 0 is outside the program (1 to 13)) (line 14 is outside the program (1 to 13))",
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
        "evaluate failed: cannot evaluate count +: an unknown name, a syntax error, or a call that could have effects",
        "evaluate failed: cannot evaluate MsgBox(\"shown?\"): an unknown name, a syntax error, or a call that could "
        "have effects",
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
        "terminated",
        "exited 0",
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
    Ask("stackTrace", "{\"threadId\":1,\"startFrame\":3,\"levels\":1}");
    Ask("scopes", "{\"frameId\":1}");                         // references 1 and 2
    Ask("variables", "{\"variablesReference\":1}");
    Ask("scopes", "{\"frameId\":4}");                         // 3 and 4
    Ask("variables", "{\"variablesReference\":3}");           // p: 5, v: 6
    Ask("variables", "{\"variablesReference\":5}");
    Ask("variables", "{\"variablesReference\":6}");
    Ask("variables", "{\"variablesReference\":6,\"start\":1,\"count\":1}");
    Ask("variables", "{\"variablesReference\":4}");
    Ask("scopes", "{\"frameId\":6}");
    Ask("evaluate", "{\"expression\":\"n\",\"frameId\":2}");
    Ask("evaluate", "{\"expression\":\"base * 2 + v(2)\",\"frameId\":4}");
    Ask("evaluate", "{\"expression\":\"base\",\"frameId\":5}");
    Ask("evaluate", "{\"expression\":\"base\",\"frameId\":1}");
    Ask("evaluate", "{\"expression\":\"Depth(1)\",\"frameId\":4}");
    Ask("setBreakpoints", Breakpoints(program, ""));
    Ask("stepOut");
    Ask("stackTrace");
    Ask("evaluate", "{\"expression\":\"n\"}");
    Ask("stepOut");
    Ask("stepOut");
    Ask("stackTrace");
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
        "terminated",
        "exited 0",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// The server beside an interpreter of the twenty entry points only: one frame named after
// the procedure around the line, the names it declares as Locals, watches in the
// innermost frame whatever frameId says, and stepOut to the first step in another
// procedure.
class DapSessionWithoutCallStack : public DapSession {
protected:
    DapSessionWithoutCallStack() : DapSession(TwentyFolder()) {}
    static std::string TwentyFolder() {
        const std::string self = os::ModuleFileName(os::MainExecutable());
        return self.substr(0, self.find_last_of("/\\") + 1) + "twenty/";
    }
};

TEST_F(DapSessionWithoutCallStack, TheFrontShowsWhatTheTextTells) {
    const std::string program = ScratchFile("flat.bas", Nested);
    Start(program);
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
        "evaluate = 0",
        "setBreakpoints",
        "stepOut",
        "stopped step",
        "stackTrace Fill:22",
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
    ASSERT_GE(trace.size(), expected.size() + 4);
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + static_cast<long>(expected.size())), expected);
    const std::string stack = trace[expected.size()];
    EXPECT_TRUE(stack == "stackTrace Main:4" || stack == "stackTrace Main:5") << stack;
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()),
              (std::vector<std::string>{"terminate", "terminated", "exited 0", "disconnect"}));

    const std::string faulty = ScratchFile("faulty.bas", Faulty);
    seq = 0;
    Start(faulty, ",\"answer\":\"ok\"");
    Ask("configurationDone");
    Ask("stackTrace");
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
        "evaluate failed: the script is not stopped",
        "continue",
        "terminated",
        "exited 1",
    };
    EXPECT_EQ(Run(), error);
}

// The lines the adapter reads from the text as steps are the lines the interpreter stops
// at: every line a step reaches, and then every step line of the script is reached.
TEST_F(DapSession, TheOutlineKnowsEveryLineAStepStopsAt) {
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
    host::THostDocument* document = host.documents.Open(ScratchFile("steps.bas", text));
    ASSERT_NE(document, nullptr);
    std::vector<std::string> lines;
    for (int line = 0; line < document->Text().LineCount(); ++line) lines.push_back(document->Text().Line(line));
    const host::dap::TScriptOutline outline(lines);
    std::set<int> reached;
    for (int step = 0; step < 200; ++step) {
        ASSERT_TRUE(host.Send("Macro:StepInto"));
        const int line = document->Text().Highlight();
        if (line < 0) break;
        reached.insert(line);
        EXPECT_TRUE(outline.IsStepLine(line)) << line + 1 << ": " << lines[static_cast<size_t>(line)];
    }
    // Line 10 (s = "") is never run.
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        if (outline.IsStepLine(line) && line != 9) {
            EXPECT_TRUE(reached.count(line)) << line + 1;
        }
    }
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
    Ask("stepIn");
    Ask("disconnect");
    const std::vector<std::string> expected = {
        "initialize",
        "launch",
        "initialized",
        "setBreakpoints 2 (line 6 is outside the program (0 to 5))",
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
        "terminated",
        "exited 1",
        "disconnect",
    };
    EXPECT_EQ(Run(), expected);
}

// The inquiries answer within the buffer they are given, and a closed controller is no
// debugging.
TEST_F(DapSession, TheInquiriesKeepToTheirBuffers) {
    for (const char* process : {"Macro:DebugState", "Macro:DebugEvaluate", "Macro:DebugStack", "Macro:DebugVariable"}) {
        std::vector<char> buffer(64, 'x');
        const std::string request = "Expression=1 + 2";
        std::copy(request.begin(), request.end(), buffer.begin());
        buffer[request.size()] = '\0';
        const std::vector<char> before = buffer;
        ASSERT_TRUE(host.router.Send(process, buffer.data(), 6, nullptr)) << process;
        EXPECT_EQ(std::string(buffer.data()).size(), 5u) << process;
        EXPECT_TRUE(std::equal(buffer.begin() + 6, buffer.end(), before.begin() + 6)) << process;
        EXPECT_FALSE(host.router.Send(process, buffer.data(), 0, nullptr)) << process;
    }
    std::vector<char> buffer(256, '\0');
    ASSERT_TRUE(host.router.Send("Macro:DebugState", buffer.data(), 256, nullptr));
    EXPECT_STREQ(buffer.data(), "Debugging=False");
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
    const auto ask = [&](const char* process, const std::string& request, size_t capacity = 512) {
        std::vector<char> buffer(capacity, '\0');
        std::copy(request.begin(), request.end(), buffer.begin());
        EXPECT_TRUE(host.router.Send(process, buffer.data(), static_cast<int32_t>(capacity), nullptr));
        return std::string(buffer.data());
    };
    EXPECT_EQ(ask("Macro:DebugStack", "Start=1 | Count=1"),
              "Available=True|TotalFrames=5|Procedure2=Depth|Line2=10|File2=|FileLine2=10");
    EXPECT_EQ(ask("Macro:DebugStack", "Start=9"), "Available=True|TotalFrames=5");
    EXPECT_EQ(ask("Macro:DebugStack", "", 24), "Available=True|TotalFra");
    const std::string nothing = "Available=True|Known=False|Total=0|Name=|Type=|Children=0 | Value=";
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=7"), nothing);
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=x1"), ask("Macro:DebugVariable", "Frame=0"));
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=3 | Parent=v | Index=3"),
              "Available=True|Known=False|Total=3|Name=|Type=|Children=0 | Value=");
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=3 | Parent=v | Index=1"),
              "Available=True|Known=True|Total=3|Name=(2)|Type=Long|Children=0 | Value=12");
    EXPECT_EQ(ask("Macro:DebugVariable", "Frame=-1 | Parent=calls + | Index=0"), nothing);
    EXPECT_EQ(ask("Macro:DebugEvaluate", "Expression=base | Frame=3"), "Known=True | Frame=3 | Value=6");
    EXPECT_EQ(ask("Macro:DebugEvaluate", "Expression=base | Frame=99"), "Known=False | Frame=0 | Value=");
    host.actions.Close(*document);
}

TEST_F(DapSession, AClientThatClosesItsEndDuringARunEndsTheScript) {
    Start(ScratchFile("closed.bas", Endless));
    Ask("configurationDone");
    const std::vector<std::string> expected = {"initialize", "launch", "initialized", "configurationDone",
                                               "terminated", "exited 0"};
    EXPECT_EQ(Run(), expected);
    for (const auto& document : host.documents.Documents()) EXPECT_TRUE(host.documents.IsClosed(document.get()));
}

TEST_F(DapSession, BadRequestsAreAnsweredAndTheSessionGoesOn) {
    const std::string program = ScratchFile("bad.bas", Squares);
    Ask("launch", "{\"program\":\"x\"}");
    script.push_back({"not json", false, {}});
    script.push_back({"", false, "a header without Content-Length"});
    script.push_back({"[1,2]", false, {}});
    Ask("initialize");
    Ask("initialize");
    Ask("setBreakpoints", Breakpoints(program, "{\"line\":2}"));
    Ask("launch", "{\"program\":" + TJson(program + ".gone").Text() + "}");
    Ask("launch", "{\"program\":" + TJson(program).Text() + ",\"answer\":\"maybe\"}");
    Ask("launch", "{\"program\":" + TJson(program).Text() + ",\"stopOnEntry\":true}");
    Ask("setBreakpoints", Breakpoints(program + "2", "{\"line\":2}"));
    Ask("frobnicate");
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
        "launch failed: cannot open " + program + ".gone",
        "launch failed: answer takes ok, cancel, yes or no",
        "launch",
        "initialized",
        "setBreakpoints (not the launched program)",
        "frobnicate failed: unknown command frobnicate",
        "next failed: the script is not stopped",
        "configurationDone",
        "stopped entry",
    };
    EXPECT_EQ(trace, expected);
    for (const auto& document : host.documents.Documents()) EXPECT_TRUE(host.documents.IsClosed(document.get()));
}

}  // namespace
