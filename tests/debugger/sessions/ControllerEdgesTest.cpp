// The debugger's processes through the real library where a terminal session cannot reach:
// the editor's notifications, the dialog editor's refusal during Go, documents other than
// the linked one, a host with no document, and an editor whose replies are malformed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "include/Enable32.h"
#include "platform/host/ModuleHost.h"
#include "tests/runtime/ScratchFolder.h"

namespace {

// Runs the macro module in a host that loads the library, and checks the debugger from outside: by
// the replies its processes leave in a buffer, the requests the editor receives, and the highlight
// and boxes a user would see. The first run command on a document creates a controller, which
// links itself with the editor and lives until ShutDown; later commands act on that session. The
// table of sessions sends a command and then a reading process, step by step. Lines count from 0
// in the editor and from 1 in the debugger's replies.
const char* const LongLoop =
    "Sub Main\n"
    "    Dim i As Long\n"
    "    For i = 1 To 100000\n"
    "        i = i + 0\n"
    "    Next i\n"
    "End Sub\n";

class ControllerEdges : public ::testing::Test {
protected:
    // Without the library every later send would fail for the wrong reason, so a load failure ends
    // the test here.
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }
    void TearDown() override {
        // Closing takes a document out of the list: close from a copy of it.
        std::vector<host::THostDocument*> open;
        for (const auto& document : host.documents.Documents()) open.push_back(document.get());
        for (host::THostDocument* document : open)
            if (!host.documents.IsClosed(document)) host.actions.Close(*document);
    }

    host::THostDocument& Open(const std::string& name, const std::string& text) {
        host::THostDocument* document = host.documents.Open(scratch.Write(name, text));
        EXPECT_NE(document, nullptr);
        return *document;
    }
    // Requests the editor received for "TextEdit:ExecuteSystemCommand" that hold text.
    int EditorRequestsHolding(const std::string& text) const {
        // Looks at the parameters alone, and a request counts once however often it holds the
        // text.
        int n = 0;
        for (const auto& request : host.textEdit.Requests())
            if (request.parameters.find(text) != std::string::npos) ++n;
        return n;
    }

    // A process's reply: what it left in the buffer.
    std::string Reply(const std::string& process, const std::string& parameters = "") {
        // One buffer carries the parameters in and the reply out, so a process that writes nothing
        // would show its own parameters as the reply. The copy stops one byte short of the end,
        // which keeps the zero fill there as terminator.
        std::vector<char> buffer(host::ProcessBufferSize, '\0');
        std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
        host.router.Send(process.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), nullptr);
        return buffer.data();
    }

    // Declared before the host and so destroyed after it: the files of open documents last as long
    // as the host.
    ScratchFolder scratch;
    host::TModuleHost host;
};

// The processes a debugger front reads the run with, as a table of sessions: each step
// sends a process and expects the reply of a reading process to hold a text.
struct TProcessStep {
    const char* process;
    const char* parameters;
    const char* read;      // the process whose reply is looked at (empty: none)
    const char* readWith;  // its parameters
    // A part of the reply is enough, so a long reply can be checked over two steps.
    const char* holds;     // text the reply holds
};

struct TProcessSession {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the others.
    const char* name;
    const char* script;  // "{include}" stands for the INCLUDE directive of the included file
    // Run in order against one host, each step building on the run, the breakpoints and the values
    // that the earlier ones left.
    std::vector<TProcessStep> steps;
    const char* included = "";
};

const char* const Included =
    "Function Twice(n As Long) As Long\n"  // 1
    "    Dim unused As Long\n"             // 2
    "    Twice = n * 2\n"                  // 3
    "End Function\n";                      // 4

const char* const Including =
    "{include}\n"                          // 1
    "Sub Main\n"                           // 2
    "    Dim s As Long\n"                  // 3
    "    s = Twice(1)\n"                   // 4
    "    s = Twice(s + 1)\n"               // 5
    "End Sub\n";                           // 6

const char* const Stops =
    "Dim total As Long\n"                  // 1
    "Sub Main\n"                           // 2
    "    Dim a As Long\n"                  // 3
    "    Dim x As Long: x = 5\n"           // 4
    "    ' nothing to run\n"               // 5
    "    Stop\n"                           // 6
    "    Debug.Assert x = 6\n"             // 7
    "    total = Half(x)\n"                // 8
    "End Sub\n"                            // 9
    "Function Half(k As Long) As Long\n"   // 10
    "    Half = k \\ (k - 5)\n"           // 11
    "End Function\n";                      // 12

const TProcessSession ProcessSessions[] = {
    {"lines_from_the_compiler",
     Stops,
     {
         {"", "", "Macro:DebugLines", "Line=4", "Available=False"},
         {"Macro:StepInto", "", "Macro:DebugLines", "Line=4", "Available=True | Line=4 | CanStop=True | Next=6 | Reason="},
         {"", "", "Macro:DebugLines", "Line=3", "CanStop=False | Next=4 | Reason=line 3 cannot stop"},
         {"", "", "Macro:DebugLines", "Line=5", "CanStop=False | Next=6 | Reason=line 5 cannot stop"},
         {"", "", "Macro:DebugLines", "Line=12", "CanStop=True | Next=-1 | Reason="},
         {"", "", "Macro:DebugLines", "Line=1", "CanStop=False | Next=-1 | Reason=line 1 is outside every procedure"},
         {"", "", "Macro:DebugLines", "Line=0", "Next=-1 | Reason=line 0 is outside the document (1 to 12)"},
         {"", "", "Macro:DebugLines", "Line=13", "Reason=line 13 is outside the document (1 to 12)"},
         {"", "", "Macro:DebugLines", "Line=many", "Line=0 | CanStop=False"},
     }},
    {"breakpoints_move_to_a_line_that_can_stop_or_are_refused",
     Stops,
     {
         {"Macro:StepInto", "", "", "", ""},
         // editor lines count from 0: line 3 (a Dim) stands on 4, line 5 (a comment) on 6
         {"Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=2", "Macro:DebugState", "",
          "Line=4 | Breakpoint=True"},
         {"Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=4", "", "", ""},
         {"Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=0", "", "", ""},
         {"Macro:Animate", "", "", "", ""},
         {"Macro:Go", "", "Macro:DebugState", "", "Line=6 | Breakpoint=True | Paused=True | StopReason=Breakpoint"},
         {"Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Remove | LineNumber=4", "Macro:DebugState", "",
          "Line=6 | Breakpoint=False"},
     }},
    {"stops_and_break_mode_under_go",
     Stops,
     {
         {"Macro:Animate", "", "Macro:DebugState", "", "Paused=False | StopReason=None"},
         {"Macro:Go", "", "Macro:DebugState", "", "Line=6 | Breakpoint=False | Paused=True | StopReason=Stop | ErrorNumber=0"},
         {"Macro:Go", "", "Macro:DebugState", "", "Line=7 | Breakpoint=False | Paused=True | StopReason=Assert"},
         {"Macro:Go", "", "Macro:DebugState", "",
          "Line=11 | Breakpoint=False | Paused=True | StopReason=Error | ErrorNumber=11 | ErrorSource=Half | "
          "Description=Division by zero"},
         {"", "", "Macro:DebugStack", "", "TotalFrames=2 | Procedure1=Half | Line1=11 | File1= | FileLine1=11 | Procedure2=Main | Line2=8"},
         {"", "", "Macro:DebugEvaluate", "Expression=k", "Known=True | Value=5"},
         {"", "", "Macro:DebugEvaluate", "Expression=x | Frame=1", "Value=5"},
         // a watch only reads: a procedure (here one that would fail again) never runs from it
         {"", "", "Macro:DebugEvaluate", "Expression=Half(6)", "Known=False | Value="},
         {"Macro:StepInto", "", "Macro:DebugState", "", "Line=11 | Breakpoint=False | Paused=True | StopReason=Error"},
         {"Macro:Go", "", "Macro:DebugState", "", "Compiled=False | Status=0 | Line=1 | Breakpoint=False | Paused=False | StopReason=End"},
         {"", "", "Macro:DebugStack", "", "TotalFrames=0"},
     }},
    {"the_console_runs_in_a_frame_and_leaves_the_run_as_it_stood",
     Stops,
     {
         {"", "", "Macro:DebugConsole", "Frame=0 | Text=? 1", "Done=False | Message=no script is being debugged"},
         {"Macro:StepInto", "", "Macro:DebugConsole", "Frame=0 | Mode=Auto | Text=x", "Done=True | HasValue=True | Value=0"},
         {"", "", "Macro:DebugConsole", "Frame=0 | Mode=Statement | Text=x = 6: total = Half(12)", "Done=True | HasValue=False"},
         {"", "", "Macro:DebugEvaluate", "Expression=total * 10 + x", "Value=16"},
         // its error is answered; the run stands where it stood
         {"", "", "Macro:DebugConsole", "Frame=0 | Text=Half(5)", "Done=False | Message=Division by zero"},
         {"", "", "Macro:DebugState", "", "Line=4 | Breakpoint=False | Paused=True | StopReason=Step"},
         {"", "", "Macro:DebugConsole", "Frame=0 | Mode=Guess | Text=x", "Message=Mode is Statement, Expression or Auto"},
         {"", "", "Macro:DebugConsole", "Frame=1 | Text=x", "Done=False | Message=no such frame"},
         {"", "", "Macro:DebugSetValue", "Frame=0 | Place=a | SetTo=abc", "Done=False | Message=Type mismatch"},
         {"", "", "Macro:DebugSetValue", "Frame=-1 | Place=total | SetTo=total + 40", "Done=True | HasValue=True | Value=41"},
         {"Macro:Animate", "", "", "", ""},
         // x = 5 on line 4 runs after the console set it to 6
         {"Macro:Go", "", "Macro:DebugConsole", "Frame=0 | Text=? x; total", "Done=True | HasValue=False"},
         {"", "", "Macro:DebugState", "", "Line=6 | Breakpoint=False | Paused=True | StopReason=Stop"},
         {"Macro:Go", "", "Macro:DebugState", "", "Line=7 | Breakpoint=False | Paused=True | StopReason=Assert"},
         {"Macro:Go", "", "Macro:DebugConsole", "Frame=0 | Text=? k",
          "Done=False | Message=the script stopped at a run-time error: the console runs nothing more in this run"},
         {"", "", "Macro:DebugEvaluate", "Expression=total", "Value=41"},
     }},
    {"included_files_as_their_own_sources",
     Including,
     {
         {"", "", "Macro:DebugSources", "", "Total=0"},
         {"Macro:StepInto", "", "Macro:DebugSources", "", "Total=1|File1="},
         {"", "", "Macro:DebugSources", "", "util.inc"},
         {"", "", "Macro:DebugLines", "File=util.inc | Line=2", "CanStop=False | Next=3 | Reason=line 2 cannot stop"},
         {"", "", "Macro:DebugLines", "File=gone.inc | Line=2", "Reason=gone.inc is not included in this run"},
         {"", "", "Macro:DebugLines", "Line=1", "CanStop=False | Next=-1"},
         {"", "", "Macro:DebugBreakpoint", "Action=Set | File=util.inc | Line=2 | Condition=n > 2",
          "Verified=True | Line=3 | Message=line 2 cannot stop"},
         {"", "", "Macro:DebugBreakpoint", "Action=Set | File=gone.inc | Line=1",
          "Verified=False | Line=-1 | Message=gone.inc is not included in this run"},
         {"", "", "Macro:DebugBreakpoint", "Action=Set | Line=4 | Condition=Twice(1) > 0",
          "Verified=False | Line=-1 | Message=the condition Twice(1) > 0 does not compile as an expression that only reads"},
         {"", "", "Macro:DebugBreakpoint", "Action=Set | Line=4 | HitCount=often",
          "Verified=False | Line=-1 | Message=the hit count often is not understood"},
         {"", "", "Macro:DebugBreakpoint", "Action=Set | Line=0", "Verified=False | Line=-1 | Message=line 0 is outside"},
         {"", "", "Macro:DebugBreakpoint", "Action=Jump", "Verified=False | Line=-1 | Message=Action is Set, Remove or RemoveAll"},
         {"Macro:Animate", "", "", "", ""},
         // the first call (n = 1) does not meet the condition; the second (n = 3) stops
         {"Macro:Go", "", "Macro:DebugState", "", "Line=1 | Breakpoint=False | Paused=True | StopReason=Breakpoint"},
         {"", "", "Macro:DebugStack", "", "FileLine1=3 | Procedure2=Main | Line2=5 | File2= | FileLine2=5"},
         {"", "", "Macro:DebugEvaluate", "Expression=n", "Known=True | Value=3"},
         {"", "", "Macro:DebugBreakpoint", "Action=Set | Line=5 | HitCount=2", "Verified=True | Line=5 | Message="},
         {"", "", "Macro:DebugBreakpoint", "Action=RemoveAll | File=util.inc", "Verified=True"},
         {"Macro:Go", "", "Macro:DebugState", "", "StopReason=End"},
         // hit count 2: the first Go after the restart passes line 5 once, and runs to the end
         {"Macro:Go", "", "Macro:DebugState", "", "StopReason=End"},
     },
     Included},
    // set next statement, restart frame, run to a line and function breakpoints, in the
    // document and in an included file (lines of their own there, the INCLUDE line in the
    // document's)
    {"moving_the_paused_run",
     Including,
     {
         {"", "", "Macro:DebugJump", "Line=4", "Done=False | Line=-1 | Message=no script is being debugged"},
         {"", "", "Macro:DebugFunctionBreakpoint", "Action=Set | Name=Twice", "Message=no script is being debugged"},
         {"Macro:StepInto", "", "Macro:DebugJump", "Line=5 | Test=True", "Done=True | Line=4 | Message="},
         {"", "", "Macro:DebugState", "", "Line=4 | Breakpoint=False | Paused=True | StopReason=Step"},
         {"", "", "Macro:DebugJump", "File=util.inc | Line=3",
          "Done=False | Line=-1 | Message=util.inc:3 is in Twice, not in Main where the run stands"},
         {"", "", "Macro:DebugJump", "Line=3", "Done=False | Line=-1 | Message=line 3 cannot stop"},
         {"", "", "Macro:DebugFunctionBreakpoint", "Action=Set | Name=twice | Condition=n > 1",
          "Verified=True | Line=1 | File="},
         {"", "", "Macro:DebugFunctionBreakpoint", "Action=Set | Name=twice | Condition=n > 1",
          "util.inc | FileLine=3 | Message="},
         {"", "", "Macro:DebugFunctionBreakpoint", "Action=Set | Name=Twice | HitCount=often",
          "Verified=False | Line=-1 | File= | FileLine=-1 | Message=the hit count often is not understood"},
         {"", "", "Macro:DebugFunctionBreakpoint", "Action=Jump", "Verified=False | Line=-1 | File= | FileLine=-1 | Message=Action is Set, Remove or RemoveAll"},
         {"", "", "Macro:DebugRestartFrame", "Frame=5", "Done=False | Line=-1 | Message=no frame 5: the calls in progress are 0 to 0"},
         {"Macro:Animate", "", "", "", ""},
         // the first call (n = 1) does not meet the condition: the run to line 5 gets there
         {"", "", "Macro:DebugRunTo", "Line=5", "Done=True | Line=5 | Message="},
         {"", "", "Macro:DebugState", "", "Line=5 | Breakpoint=False | Paused=True | StopReason=Cursor"},
         {"", "", "Macro:DebugRunTo", "Line=3", "Done=True | Line=4 | Message=line 3 cannot stop"},
         {"", "", "Macro:DebugState", "", "Line=1 | Breakpoint=False | Paused=True | StopReason=FunctionBreakpoint"},
         {"", "", "Macro:DebugStack", "", "Procedure1=Twice | Line1=1 | File1="},
         {"", "", "Macro:DebugStack", "", "util.inc | FileLine1=3 | Procedure2=Main | Line2=5"},
         {"", "", "Macro:DebugJump", "File=util.inc | Line=4", "Done=True | Line=1 | Message="},
         {"", "", "Macro:DebugStack", "", "FileLine1=4"},
         {"", "", "Macro:DebugState", "", "StopReason=Goto"},
         {"", "", "Macro:DebugRestartFrame", "Frame=1", "Done=True | Line=4 | Message="},
         {"", "", "Macro:DebugState", "", "Line=4 | Breakpoint=False | Paused=True | StopReason=Restart"},
         {"", "", "Macro:DebugFunctionBreakpoint", "Action=RemoveAll", "Verified=True"},
         {"Macro:Go", "", "Macro:DebugState", "", "StopReason=End"},
         {"", "", "Macro:DebugJump", "Line=4", "Done=False | Line=-1 | Message=the script is not paused"},
     },
     Included},
    {"a_breakpoint_set_again_takes_the_last_condition",
     Including,
     {
         {"Macro:StepInto", "", "", "", ""},
         {"", "", "Macro:DebugBreakpoint", "Action=Set | File=util.inc | Line=3 | Condition=n > 0", "Verified=True | Line=3"},
         {"", "", "Macro:DebugBreakpoint", "Action=Set | File=util.inc | Line=3 | Condition=n > 100",
          "Verified=True | Line=3"},
         {"Macro:Animate", "", "", "", ""},
         {"Macro:Go", "", "Macro:DebugState", "", "Paused=False | StopReason=End"},
     },
     Included},
};

// Joins the host fixture with one row of the table, so each session runs as a test of its own with
// its own host.
class ControllerProcesses : public ControllerEdges, public ::testing::WithParamInterface<TProcessSession> {};

TEST_P(ControllerProcesses, RepliesHold) {
    std::string script = GetParam().script;
    // The marker of 9 characters gives way to the directive with the path of the file written
    // here; a script without the marker is used as it is. The directive fills the marker's line
    // and adds none, so the line numbers in the table hold.
    if (const size_t at = script.find("{include}"); at != std::string::npos)
        script.replace(at, 9, "'$INCLUDE " + scratch.Write("util.inc", GetParam().included));
    Open("session.bas", script);
    for (const TProcessStep& step : GetParam().steps) {
        SCOPED_TRACE(std::string(step.process) + " " + step.parameters + " then " + step.read + " " + step.readWith);
        if (*step.process) host.Send(step.process, step.parameters);
        if (*step.read) {
            // Replies are in the normal form, "|" without blanks around it (but before a text
            // that runs to the end); the table is written with them.
            auto compact = [](std::string text) {
                // Each round takes the blanks off one separator and searches again from the start
                // until none is left: "Line=4 | Next=6" becomes "Line=4|Next=6".
                for (size_t at; (at = text.find(" | ")) != std::string::npos;) text.replace(at, 3, "|");
                return text;
            };
            const std::string holds = compact(step.holds);
            const std::string reply = compact(Reply(step.read, step.readWith));
            EXPECT_NE(reply.find(holds), std::string::npos) << reply;
        }
    }
}

// The name function puts the session's name in place of a running number, so a failure tells which
// session it belongs to.
INSTANTIATE_TEST_SUITE_P(Sessions, ControllerProcesses, ::testing::ValuesIn(ProcessSessions),
                         [](const ::testing::TestParamInfo<TProcessSession>& info) { return std::string(info.param.name); });

TEST_F(ControllerEdges, ShutDownFreesTheControllerOnceAndBreakPointAloneCreatesNone) {
    host::THostDocument& document = Open("shutdown.bas", LongLoop);
    // No controller yet: a breakpoint notification is not a first command.
    EXPECT_TRUE(host.Send("Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=3"));
    // The link request is the sign of a new controller, and none went out although the
    // notification itself was accepted.
    EXPECT_EQ(EditorRequestsHolding("LinkWithDebugger"), 0);

    EXPECT_TRUE(host.Send("Macro:StepInto"));
    // The blank after Link belongs to the match: it keeps out longer words that begin the same
    // way.
    EXPECT_EQ(EditorRequestsHolding("Action=Link "), 1);
    EXPECT_EQ(document.Text().Highlight(), 2);
    host.Send("Macro:ExecuteSystemCommand", "Command= shutdown ");
    EXPECT_EQ(EditorRequestsHolding("Action=UnLink"), 1);
    // The controller is gone already, so a second ShutDown must not unlink again; the count stays
    // 1.
    host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
    EXPECT_EQ(EditorRequestsHolding("Action=UnLink"), 1);
    // The next command starts a new session, which links again.
    host.Send("Macro:StepInto");
    EXPECT_EQ(EditorRequestsHolding("Action=Link "), 2);
}

// A box that a console line shows runs a message loop: the editor's ShutDown arriving there
// frees the controller once the line has run, and a Step meanwhile is dropped.
TEST_F(ControllerEdges, ShutDownFromABoxOfTheConsoleFreesTheControllerAfterIt) {
    Open("console.bas", Stops);
    host.Send("Macro:StepInto");
    int boxes = 0;
    // The box appears while the console line is still running, so both commands arrive inside the
    // call to Reply below. Only the first box sends them, which keeps a further box from starting
    // the exchange again.
    host.screen.onMessageBox = [&](const std::string&, const std::string&) {
        if (++boxes != 1) return;
        host.Send("Macro:StepInto");
        host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
    };
    // The line must finish and answer although ShutDown came in the middle of it; freeing the
    // controller at once would take it away from under the running call.
    EXPECT_NE(Reply("Macro:DebugConsole", "Frame=0 | Text=MsgBox \"shown\": x = 7").find("Done=True"), std::string::npos);
    host.screen.onMessageBox = nullptr;
    EXPECT_EQ(boxes, 1);
    // One UnLink shows that the postponed ShutDown was carried out, and only once; the next check
    // confirms that no run is left.
    EXPECT_EQ(EditorRequestsHolding("Action=UnLink"), 1);
    EXPECT_NE(Reply("Macro:DebugConsole", "Frame=0 | Text=x").find("no script is being debugged"), std::string::npos);
}

TEST_F(ControllerEdges, CommandsForAnotherDocumentOrWithoutOneDoNothing) {
    EXPECT_TRUE(host.Send("Macro:StepInto"));  // no document at all: no controller stays
    EXPECT_EQ(EditorRequestsHolding("LinkWithDebugger"), 0);

    host::THostDocument& linked = Open("linked.bas", LongLoop);
    host.Send("Macro:StepInto");
    EXPECT_EQ(linked.Text().Highlight(), 2);
    // Opening a document makes it the current one, so the next commands are sent with this one in
    // front while the controller stays linked to the first.
    host::THostDocument& other = Open("other.bas", LongLoop);
    const size_t before = host.textEdit.Requests().size();
    host.Send("Macro:StepInto");
    host.Send("Macro:Go");
    // Comparing the total shows that the editor received nothing at all, not even a question about
    // the text.
    EXPECT_EQ(host.textEdit.Requests().size(), before);
    EXPECT_EQ(other.Text().Highlight(), -1);
    host.documents.Show(&linked);
    host.Send("Macro:StepInto");
    EXPECT_EQ(linked.Text().Highlight(), 3);
}

// The loop of 100000 rounds keeps Go busy long enough for the host to pump messages, which is
// where a command can reach a run in progress.
TEST_F(ControllerEdges, DialogEditorIsRefusedDuringGoOnly) {
    Open("designer.bas", LongLoop);
    host.Send("Macro:StepInto");
    std::vector<std::string> shown;
    int pumps = 0;
    host.screen.onPumped = [&] {
        // Acts on the third pump only. The commands sent from here may pump as well, and those
        // calls return at once because the count has passed 3.
        if (++pumps != 3) return;
        testing::internal::CaptureStdout();
        host.Send("Macro:RunDialogEditor");
        shown.push_back(testing::internal::GetCapturedStdout());
        // Ends the Go; without it the loop would run through its remaining rounds before the outer
        // Send returns.
        host.Send("Macro:Pause");
    };
    host.Send("Macro:Go");
    host.screen.onPumped = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Cannot run Dialog Editor on a macro which is running in 'Go' debug mode."),
              std::string::npos);
    // Paused, the designer may open: no refusal.
    testing::internal::CaptureStdout();
    host.Send("Macro:RunDialogEditor");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Cannot run"), std::string::npos);
}

// The editor toggles its mark on a line that cannot stop; the list follows it on the line
// the breakpoint stands on, both ways.
TEST_F(ControllerEdges, AToggleOfAMovedBreakpointFollowsTheEditorsMark) {
    host::THostDocument& document = Open("toggle.bas", Stops);
    host.Send("Macro:StepInto");
    document.Text().GotoLine(5);
    host.actions.ToggleBreakpoint(document);  // on line 6 itself
    document.Text().GotoLine(4);  // line 5, a comment: its breakpoint stands on line 6
    host.actions.ToggleBreakpoint(document);
    EXPECT_EQ(host.screen.ItemsOf("Breakpoint List"), std::vector<std::string>{"6"}) << "the mark went on";
    host.actions.ToggleBreakpoint(document);
    EXPECT_EQ(host.screen.ItemsOf("Breakpoint List"), std::vector<std::string>{}) << "the mark went off";
}

// The controller compiles the document's own lines: each whole, or none when the editor
// could not pass one whole, with the line named and selected.
TEST_F(ControllerEdges, LongLinesAreReadWholeOrTheCompileIsRefused) {
    const size_t limit = ENA_MAX_LINE_LENGTH;
    // The first term and 149 more make a line of 9 + 149 * 4 = 605 characters, which must still
    // reach the compiler whole.
    std::string sum = "    t = 1";
    for (int i = 1; i < 150; ++i) sum += " + 1";
    struct Case {
        const char* name;
        // In the comment cases four blanks and the quote are 5 characters, so limit - 5 more make
        // a line of exactly the limit, and limit - 4 make it one longer.
        std::string line;  // the document's third line
        const char* box;   // the error shown, or none
        int highlight;     // after the second step
    } cases[] = {
        {"a sum of 150 terms", sum, nullptr, 2},
        {"a comment at the limit", "    '" + std::string(limit - 5, 'c'), nullptr, 3},
        {"a comment one past it", "    '" + std::string(limit - 4, 'c'),
         "Line 3 is longer than the editor can pass to the debugger", -1},
        {"a string far past it", "    s = \"" + std::string(3 * limit, 's') + "\"",
         "Line 3 is longer than the editor can pass to the debugger", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's line is the third, after one that can stop: the first step compiles and
        // stands on index 1, and the second reaches the case's line or passes it.
        host::THostDocument& document = Open("long.bas", "Sub Main\n    x = 1\n" + c.line + "\nEnd Sub\n");
        testing::internal::CaptureStdout();
        host.Send("Macro:StepInto");
        host.Send("Macro:StepInto");
        const std::string shown = testing::internal::GetCapturedStdout();
        if (c.box) {
            EXPECT_NE(shown.find(c.box), std::string::npos) << shown.substr(0, 200);
            EXPECT_EQ(document.Text().SelectedLine(), 2);
            EXPECT_EQ(document.Text().Highlight(), -1);
        } else {
            EXPECT_EQ(shown.find("longer than"), std::string::npos);
            EXPECT_EQ(document.Text().Highlight(), c.highlight);
        }
        // Ends the session and closes the document, because each case opens its text under the
        // same file name again.
        host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
        host.actions.Close(document);
    }
}

// An editor that answers every request with what the case gives.
class TOddEditor final : public host::IProcessServer {
public:
    std::function<std::string(const std::string& process, const std::string& parameters)> answer;
    // Counts the GetTextAt requests only; the test bounds it to see where the reading of a text
    // stops.
    int textRequests = 0;

    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface*) override {
        if (process == "GetTextAt") ++textRequests;
        // The reply is complete before anything is written, since parameters is both the request
        // and the place for the answer.
        const std::string reply = answer(process, parameters);
        if (capacity > 0) {
            // Fills the whole buffer when the reply is longer, with no terminator.
            const size_t n = std::min(reply.size(), static_cast<size_t>(capacity));
            std::memcpy(parameters, reply.data(), n);
            // A reply that is as long as the buffer or longer leaves no room for the zero, so the
            // caller can then find its end only by the capacity.
            if (n < static_cast<size_t>(capacity)) parameters[n] = '\0';
        }
        return true;
    }
    std::string FileName() const override { return "odd"; }
};

TEST_F(ControllerEdges, MalformedEditorRepliesEndAsTheNeutralValue) {
    Open("odd.bas", LongLoop);
    TOddEditor odd;
    host.router.AddServer("TextEdit", &odd);
    struct Case {
        const char* name;
        std::function<std::string(const std::string&, const std::string&)> answer;
        // An upper bound for the whole round of commands, not for each one; 0 means that no line
        // may be asked for.
        int maxTextRequests;
    } cases[] = {
        {"no Length", [](const std::string&, const std::string&) { return std::string("Nothing=1"); }, 0},
        {"a Length of 2,000,000,000 and EOF lines",
         [](const std::string& process, const std::string&) {
             // The end mark on the first line must win over the length; going by the length alone
             // would ask for two billion lines.
             return process == "GetTextAt" ? std::string("EOF=True") : std::string("Length=2000000000");
         },
         64},
        {"a Length that is no number", [](const std::string&, const std::string&) { return std::string("Length=many"); },
         0},
        {"lines of 255 characters with no terminator",
         [](const std::string& process, const std::string&) {
             return process == "GetTextAt" ? std::string(300, 'x') : std::string("Length=3");
         },
         3},
        // A cut line refuses the compile: the reading stops there rather than take 300
        // more megabytes.
        {"300 lines that each fill the whole buffer",
         [](const std::string& process, const std::string&) {
             return process == "GetTextAt" ? std::string(ENA_MAX_LINE_LENGTH + 10, 'x') : std::string("Length=300");
         },
         1},
        {"1,000,000 breakpoints with few entries",
         [](const std::string& process, const std::string& parameters) {
             // The total promises a million entries, but only number 1 is usable: number 7 holds
             // no number and the others are absent.
             if (parameters.find("GetAllBreakPoints") != std::string::npos)
                 return std::string("TotalBreakPoints=1000000 | LineNumber1=2 | LineNumber7=x");
             return process == "GetTextAt" ? std::string("Sub Main") : std::string("Length=1");
         },
         1},
        {"a blank word at the cursor and no dirty flag",
         [](const std::string&, const std::string& parameters) {
             // Requests for the text get the DirtyFlag reply too, which has no Length, so no line
             // may be read in this case.
             return parameters.find("GetWordAtCursor") != std::string::npos ? std::string("WordAtCursor=   ")
                                                                             : std::string("DirtyFlag=");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        odd.answer = c.answer;
        odd.textRequests = 0;
        // The replies are not compared: the round has to come back from every command, and the
        // count of text requests is checked after it.
        for (const char* process : {"Macro:Reset", "Macro:StepInto", "Macro:AddWatch", "Macro:Go", "Macro:StepOver"})
            host.Send(process);
        host.Send("Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=twelve");
        // Frees the controller, so the next case starts without the state of this one.
        host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
        EXPECT_LE(odd.textRequests, c.maxTextRequests);
    }
    // The odd editor ends with this function, and TearDown still closes documents, so the host's
    // own editor has to be back in place first.
    host.router.AddServer("TextEdit", &host.textEdit);
}

}  // namespace
