// macrohost's terminal debugger against a debugger of the test's own, which answers the
// processes the way the server's does in outline: steps move the editor's highlight, Go
// pumps after every step and stops at a breakpoint, the list windows are reported to the
// host's screen. What is checked is the host's side: what it sends, what it prints, and
// what it delivers during a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/DebugSession.h"
#include "platform/host/ParameterText.h"
#include "platform/host/TerminalInput.h"
#include "platform/os/OsHostObserver.h"

namespace {

namespace fs = std::filesystem;

// Runs whole debug sessions from a text of commands and compares what the session prints, what it
// sends and what it leaves in the workspace. Commands go through the router to the fake debugger,
// which answers by sending editor requests back through the same router and by reporting its lists
// and pumps to the host observer. A run stays inside one nested call: Go calls the observer after
// a step, and lines deferred with & reach the debugger from within that call. The script's six
// lines fix the line numbers used throughout. The last tests check the terminal's line taking and
// verb completion by themselves.
const char* const Script[] = {"Sub Main", "  n = 0", "  For i = 1 To 3", "    n = n + i", "  Next i", "End Sub"};

// Holds its own copy of the breakpoints, in lines counted from 1, while the editor's requests
// count from 0; each crossing between the two adds or takes away 1. It interprets no script: the
// current line just goes round.
class TFakeDebugger final : public host::IProcessServer {
public:
    explicit TFakeDebugger(host::TProcessRouter& router) : router_(router) {}

    // Can be entered again while Go is still looping, because a deferred line delivered at a pump
    // arrives here too. The parameters must be text ending in a nul.
    bool Run(const std::string& process, char* parameters, int32_t, IInterface* view) override {
        const std::string text = parameters;
        // A process without parameters is recorded by its bare name, which lets the tests look for
        // exactly "Pause".
        received.push_back(text.empty() ? process : process + " " + text);
        view_ = view;
        // Notifications are answered before the link is looked at, so a ShutDown does not link the
        // debugger again.
        if (process == "ExecuteSystemCommand") return Notified(text);
        // Linking waits for the first real process, so a breakpoint set before it is fetched from
        // the editor here.
        if (!linked_) Link();
        if (process == "StepInto" || process == "StepOver") Step();
        if (process == "Go") Go();
        // Go sees this flag when the pump that delivered the Pause returns.
        if (process == "Pause") stop_ = true;
        if (process == "AddWatch") AddWatch();
        if (process == "RemoveAllWatch") {
            watches_.clear();
            Report();
        }
        return true;
    }
    std::string FileName() const override { return "fake"; }

    std::vector<std::string> received;
    int goSteps = 10;  // how many steps a Go run takes when no breakpoint stops it
    // Words AddWatch took from the environment because the cursor stood on none; an unset variable
    // is recorded as an empty word.
    std::vector<std::string> typedSeen;

private:
    // The buffer carries the request out and the answer back, so the result is whatever the editor
    // left in it. The text has to be shorter than 256 characters to keep its closing nul. A fresh
    // buffer for each call keeps nested requests apart.
    std::string Editor(const std::string& process, const std::string& text) {
        std::vector<char> buffer(256, '\0');
        text.copy(buffer.data(), text.size());
        router_.Send(("TextEdit:" + process).c_str(), buffer.data(), 256, view_);
        return buffer.data();
    }
    void Link() {
        linked_ = true;
        // ServerName is the name SetUp registers this debugger under, and CallBackProcess is the
        // process Run hands to Notified.
        Editor("ExecuteSystemCommand", "Command=LinkWithDebugger | Action=Link | WindowHandle=1 | ServerName=Macro | "
                                       "CallBackProcess=ExecuteSystemCommand");
        const std::string all = Editor("ExecuteSystemCommand", "Command=BreakPoint | Action=GetAllBreakPoints");
        const int total = host::ParseInteger(host::ParameterOr(all, "TotalBreakPoints")).value_or(0);
        for (int i = 1; i <= total; ++i)
            breakpoints_.push_back(std::stoi(host::ParameterOr(all, "LineNumber" + std::to_string(i))) + 1);
        Report();
    }
    bool Notified(const std::string& text) {
        const std::string command = host::ParameterOr(text, "Command");
        if (command == "ShutDown") linked_ = false;
        if (command != "BreakPoint") return true;
        // The line is read before the action is looked at, so every BreakPoint notification needs
        // a number here; std::stoi throws on text without one.
        const int line = std::stoi(host::ParameterOr(text, "LineNumber")) + 1;
        const std::string action = host::ParameterOr(text, "Action");
        auto found = std::find(breakpoints_.begin(), breakpoints_.end(), line);
        // Adding a line twice or removing one that is not there changes nothing, though the lists
        // are still reported.
        if (action == "Add" && found == breakpoints_.end()) breakpoints_.push_back(line);
        if (action == "Remove" && found != breakpoints_.end()) breakpoints_.erase(found);
        if (action == "RemoveAll") breakpoints_.clear();
        // Report writes the lines in stored order, so sorting keeps the list ascending. It also
        // invalidates nothing still in use, as found is finished with.
        std::sort(breakpoints_.begin(), breakpoints_.end());
        Report();
        return true;
    }
    void Step() {
        // Goes from 0, before the first step, to 1, and from 6 back to 1.
        line_ = line_ % 6 + 1;
        Editor("ExecuteSystemCommand", "Command=HiLightLine | Action=HiLight | LineNumber=" + std::to_string(line_ - 1));
        Report();
    }
    void Go() {
        // A Pause from an earlier run must not end this one before its first step.
        stop_ = false;
        Editor("ExecuteSystemCommand", "Command=HiLightLine | Action=UnHiLight");
        for (int step = 0; step < goSteps && !stop_; ++step) {
            line_ = line_ % 6 + 1;
            if (std::find(breakpoints_.begin(), breakpoints_.end(), line_) != breakpoints_.end()) {
                MsHostObserver()->beep(0);
                Editor("ExecuteSystemCommand",
                       "Command=HiLightLine | Action=HiLight | LineNumber=" + std::to_string(line_ - 1));
                break;
            }
            // Deferred commands are delivered inside this call and may set stop_ or change
            // breakpoints_; both are looked at afresh on the next round.
            MsHostObserver()->pumped();
        }
    }
    void AddWatch() {
        // A name that occurs in the document is expected under the cursor; the environment
        // variable stands in for typing when there is no word there.
        std::string word = host::ParameterOr(Editor("ExecuteSystemCommand", "Command=GetWordAtCursor"), "WordAtCursor");
        if (word.empty()) {
            const char* typed = std::getenv("MACROHOST_TYPE");
            word = typed ? typed : "";
            typedSeen.push_back(word);
        }
        if (!word.empty()) watches_.push_back(word + ":(Undefined)");
        Report();
    }
    void Report() {
        std::string items;
        for (int line : breakpoints_) items += std::to_string(line) + "\n";
        // The member's address identifies the window: it stays the same between reports and
        // differs from that of the watch list.
        MsHostObserver()->listWindow(&breakpoints_, "Breakpoint List", 0, items.c_str(), -1);
        items.clear();
        for (const std::string& watch : watches_) items += watch + "\n";
        MsHostObserver()->listWindow(&watches_, "Watch List", 0, items.c_str(), -1);
    }

    host::TProcessRouter& router_;
    IInterface* view_ = nullptr;
    bool linked_ = false;
    bool stop_ = false;
    int line_ = 0;
    std::vector<int> breakpoints_;
    std::vector<std::string> watches_;
};

class DebugSession : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("macrohost-debug-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder);
        std::ofstream file(folder / "loop.bas", std::ios::binary);
        for (const char* line : Script) file << line << "\n";
        // Closed before Open reads the file, so that the buffered lines are on disk.
        file.close();
        router.AddServer("TextEdit", &textEdit);
        router.AddServer("Macro", &debugger);
        document = documents.Open((folder / "loop.bas").string());
    }
    void TearDown() override { fs::remove_all(folder); }

    int Run(const std::string& commands) {
        std::istringstream in(commands);
        auto source = host::LineCommands(in);
        // The server name must be the one the debugger was added under in SetUp.
        host::TDebugHost debugHost{router, documents, actions, textEdit, "Macro"};
        return host::RunDebugSession(debugHost, *document, *source, out, err);
    }

    fs::path folder;
    // Members are built in this order, and the later ones take references to the earlier, so the
    // router and the workspace must come before what uses them.
    host::TProcessRouter router;
    host::TDocumentWorkspace documents;
    host::TEditorNotifier notifier{router};
    host::TEditorActions actions{documents, notifier};
    host::TTextEditServer textEdit{documents, actions, "/host/macrohost"};
    TFakeDebugger debugger{router};
    host::THostDocument* document = nullptr;
    std::ostringstream out, err;
};

TEST_F(DebugSession, PrintsWhereTheRunStandsAndWhatTheListsShowWhenTheyChange) {
    // The list changed by "clear 4" is printed after the next step's position, not at once. The go
    // starts at 2, passes 3 and stops at 4, and next moves on to 5.
    EXPECT_EQ(Run("break 4\nstep\nstep\nlist\ngo\nclear 4\nnext\nwatch n\nwatch total\nunwatch all\nquit\n"), 0)
        << err.str();
    EXPECT_EQ(out.str(),
              "at 1: Sub Main\n"
              "breakpoints: 4\n"
              "at 2: n = 0\n"
              "     1  Sub Main\n"
              ">    2    n = 0\n"
              "     3    For i = 1 To 3\n"
              " *   4      n = n + i\n"
              "     5    Next i\n"
              "     6  End Sub\n"
              "beep\n"
              "at 4: n = n + i\n"
              "at 5: Next i\n"
              "breakpoints: none\n"
              "at 5: Next i\n"
              "watch: n:(Undefined)\n"
              "at 5: Next i\n"
              "watch: n:(Undefined) | total:(Undefined)\n"
              "at 5: Next i\n"
              "watch: none\n");
    EXPECT_EQ(err.str(), "");
    // n stands in the script, so the cursor finds it; total does not and has to be typed.
    EXPECT_EQ(debugger.typedSeen, (std::vector<std::string>{"total"})) << "typed only where the name does not occur";
    EXPECT_EQ(std::getenv("MACROHOST_TYPE"), nullptr) << "and cleared afterwards";
    EXPECT_EQ(debugger.received.back(), "ExecuteSystemCommand Command=ShutDown");
    EXPECT_TRUE(documents.Documents().empty()) << "quit closes the document";
}

TEST_F(DebugSession, DeferredLinesAreDeliveredAtTheirPumpOfTheRunBeforeThem) {
    debugger.goSteps = 100;
    // Both &3 lines belong to the first go and the &500 line to the second. A line left
    // undelivered is reported but still gives the result 0.
    EXPECT_EQ(Run("go\n&3 pause\n&3 break 2\ngo\n&500 pause\n"), 0);
    // The first run stops at its third pump; the second runs its 100 steps without a pump 500.
    const auto& received = debugger.received;
    const auto pause = std::find(received.begin(), received.end(), "Pause");
    ASSERT_NE(pause, received.end());
    EXPECT_EQ(std::count(received.begin(), received.end(), "Pause"), 1);
    // The first run passes 1, 2 and 3 and is paused there, with no line highlighted. The second
    // pumps at 4, 5, 6 and 1, then meets the new breakpoint at 2, hence four pumps.
    EXPECT_EQ(out.str(), "no highlight\nbreakpoints: 2\nbeep\nat 2: n = 0\n")
        << "delivered lines print nothing of their own; the second run stops at the new breakpoint";
    EXPECT_EQ(err.str(), "macrohost: line 4: &500 pause was not delivered: the run pumped 4 times\n");
}

TEST_F(DebugSession, LinesItCannotDoAreReportedWithTheirNumberAndTheRestGoesOn) {
    // Four lines fail yet the result is 2, so it is a status and not a count. The step after them
    // still runs.
    EXPECT_EQ(Run("&pause\nlist all\nbreak 99\nedit 7 x\nstep\n"), 2);
    EXPECT_EQ(out.str(), "at 1: Sub Main\n");
    const std::string errors = err.str();
    for (const char* expected : {"line 1: & line with no command before it", "line 2: list takes nothing after it",
                                 "line 3: break: the document has 6 lines", "line 4: edit: the document has 6 lines"})
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\n" << errors;
}

TEST_F(DebugSession, AnEditSetsTheDirtyFlagAndTheEndOfTheCommandsClosesTheDocument) {
    // One blank ends the line number and the other two belong to the new text, which keeps its
    // indentation.
    EXPECT_EQ(Run("step\nedit 2   n = 10\nlist\n"), 0);
    EXPECT_EQ(out.str(), "at 1: Sub Main\n>    1  Sub Main\n     2    n = 10\n     3    For i = 1 To 3\n"
                         "     4      n = n + i\n     5    Next i\n     6  End Sub\n");
    EXPECT_TRUE(document->Text().Dirty());
    EXPECT_EQ(debugger.received.back(), "ExecuteSystemCommand Command=ShutDown");
}

}  // namespace

namespace {

// What the terminal typed during a run is taken a whole line at a time, on every system.
TEST(TerminalInput, TakesWholeLinesOnly) {
    // A blank line is taken and gives an empty line, while an unfinished one answers false and
    // stays pending. The carriage return before a line feed is dropped.
    struct {
        const char* pending;
        bool taken;
        const char* line;
        const char* left;
    } cases[] = {
        {"go\npause\n", true, "go", "pause\n"}, {"step\r\n", true, "step", ""}, {"\n", true, "", ""},
        {"paus", false, "", "paus"},           {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // TakeLine cuts the taken line from pending in place, so each case needs its own copy.
        std::string pending = c.pending, line;
        EXPECT_EQ(host::TakeLine(pending, line), c.taken) << c.pending;
        EXPECT_EQ(line, c.line) << c.pending;
        EXPECT_EQ(pending, c.left) << c.pending;
    }
}

// Tab at the prompt completes the verb typed so far, or lists what it can become.
TEST(TerminalInput, TabCompletesTheVerbTyped) {
    // With a single candidate, added is the rest of the verb and a blank, in the verb's own case:
    // CON gets "tinue ". Where two are listed, they share no letter beyond those typed, so nothing
    // is added. A blank after the word ends completion, even for a known verb.
    struct {
        const char* typed;
        std::vector<std::string> candidates;
        const char* added;
    } cases[] = {
        {"ste", {"step"}, "p "},
        {"CON", {"continue"}, "tinue "},
        {"st", {"stack", "step"}, ""},
        {"wa", {"watch"}, "tch "},
        {"w", {"watch", "window"}, ""},
        {"un", {"until", "unwatch"}, ""},
        {"unw", {"unwatch"}, "atch "},
        {"xyz", {}, ""},
        {"step ", {}, ""},
        {"print x", {}, ""},
    };
    for (const auto& c : cases) {
        const host::TCompletion completion = host::CompleteFirstWord(c.typed, host::DebugVerbs());
        EXPECT_EQ(completion.candidates, c.candidates) << c.typed;
        EXPECT_EQ(completion.added, c.added) << c.typed;
    }
    // Nothing typed yet matches every verb, in the order DebugVerbs gives them.
    EXPECT_EQ(host::CompleteFirstWord("", host::DebugVerbs()).candidates, host::DebugVerbs());
    // Every verb completed is one the commands understand.
    for (const std::string& verb : host::DebugVerbs())
        EXPECT_NE(host::ParseDebugCommand(verb + " 1 x").error.find("unknown command"), 0u) << verb;
}

}  // namespace
