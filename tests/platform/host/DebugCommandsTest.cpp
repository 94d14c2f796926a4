// The terminal debugger's command lines: what each asks for, and what is refused.
#include "platform/host/DebugCommands.h"

#include <gtest/gtest.h>

namespace {

using host::TDebugVerb;

// Several words share the verb Process and differ only in the process name they carry: "step"
// gives StepInto and "go" gives Go. Other verbs put what they need in the number or the text. The
// word "all" changes the outcome, so "unwatch all" becomes a Process while "unwatch Total" is an
// Unwatch with a text. An empty line and a # comment give None, which is not an error.
TEST(DebugCommands, EachLineAsksForOneThing) {
    struct {
        const char* line;
        TDebugVerb verb;
        const char* process;
        // Filled only by the window commands: "window watch" becomes ViewWindow with
        // WindowToView=Watch.
        const char* parameters;
        // Compared with command.line, and 0 when the command carries no number. A bare "restart"
        // gives -1 instead, which cannot be typed, as "restart -1" is refused further down.
        int number;
        // Kept as typed, including case and inner spaces. After "edit 4" just one space is taken
        // as the separator, so of five spaces before "x = 2" four stay as the line's indentation.
        const char* text;
    } cases[] = {
        {"step", TDebugVerb::Process, "StepInto", "", 0, ""},
        {"  next  ", TDebugVerb::Process, "StepOver", "", 0, ""},
        {"go", TDebugVerb::Process, "Go", "", 0, ""},
        {"pause", TDebugVerb::Process, "Pause", "", 0, ""},
        {"reset", TDebugVerb::Process, "Reset", "", 0, ""},
        {"animate", TDebugVerb::Process, "Animate", "", 0, ""},
        {"unwatch", TDebugVerb::Process, "RemoveWatch", "", 0, ""},
        {"unwatch all", TDebugVerb::Process, "RemoveAllWatch", "", 0, ""},
        {"window watch", TDebugVerb::Process, "ViewWindow", "WindowToView=Watch", 0, ""},
        {"window breakpoint", TDebugVerb::Process, "ViewWindow", "WindowToView=Breakpoint", 0, ""},
        {"watch Count", TDebugVerb::Watch, "AddWatch", "", 0, "Count"},
        {"watch", TDebugVerb::Watch, "AddWatch", "", 0, ""},
        {"break 12", TDebugVerb::Break, "", "", 12, ""},
        {"clear 3", TDebugVerb::Clear, "", "", 3, ""},
        {"clear all", TDebugVerb::ClearAll, "", "", 0, ""},
        {"edit 4     x = 2  ' spaced", TDebugVerb::Edit, "", "", 4, "    x = 2  ' spaced"},
        {"edit 2", TDebugVerb::Edit, "", "", 2, ""},
        {"list", TDebugVerb::List, "", "", 0, ""},
        {"quit", TDebugVerb::Quit, "", "", 0, ""},
        // Verbs in any case and their short forms; the text after them keeps its own.
        {"Step", TDebugVerb::Process, "StepInto", "", 0, ""},
        {"S", TDebugVerb::Process, "StepInto", "", 0, ""},
        {"n", TDebugVerb::Process, "StepOver", "", 0, ""},
        {"c", TDebugVerb::Process, "Go", "", 0, ""},
        {"G", TDebugVerb::Process, "Go", "", 0, ""},
        {"continue", TDebugVerb::Process, "Go", "", 0, ""},
        {"b 7", TDebugVerb::Break, "", "", 7, ""},
        {"CLEAR ALL", TDebugVerb::ClearAll, "", "", 0, ""},
        {"q", TDebugVerb::Quit, "", "", 0, ""},
        {"Watch Total", TDebugVerb::Watch, "AddWatch", "", 0, "Total"},
        {"watch a.b(1) + 2", TDebugVerb::Watch, "AddWatch", "", 0, "a.b(1) + 2"},
        {"unwatch Total", TDebugVerb::Unwatch, "", "", 0, "Total"},
        {"UNWATCH ALL", TDebugVerb::Process, "RemoveAllWatch", "", 0, ""},
        {"print x(1) & \"|\"", TDebugVerb::Print, "", "", 0, "x(1) & \"|\""},
        {"? n + 1", TDebugVerb::Print, "", "", 0, "n + 1"},
        {"?n", TDebugVerb::Print, "", "", 0, "n"},
        {"stack", TDebugVerb::Stack, "", "", 0, ""},
        {"locals", TDebugVerb::Locals, "", "", 0, ""},
        {"Globals", TDebugVerb::Globals, "", "", 0, ""},
        {"frame 0", TDebugVerb::Frame, "", "", 0, ""},
        {"Frame 2", TDebugVerb::Frame, "", "", 2, ""},
        {"out", TDebugVerb::Out, "", "", 0, ""},
        {"help", TDebugVerb::Help, "", "", 0, ""},
        {"h", TDebugVerb::Help, "", "", 0, ""},
        {"break counting.inc:3", TDebugVerb::Break, "", "", 3, ""},
        {"jump 12", TDebugVerb::Jump, "", "", 12, ""},
        {"until 7", TDebugVerb::Until, "", "", 7, ""},
        {"restart", TDebugVerb::Restart, "", "", -1, ""},
        {"restart 2", TDebugVerb::Restart, "", "", 2, ""},
        {"break Square", TDebugVerb::BreakFunction, "", "", 0, "Square"},
        {"b is_even2", TDebugVerb::BreakFunction, "", "", 0, "is_even2"},
        {"clear Square", TDebugVerb::ClearFunction, "", "", 0, "Square"},
        {"clear C:\\inc\\counting.inc:3", TDebugVerb::Clear, "", "", 3, ""},
        {"", TDebugVerb::None, "", "", 0, ""},
        {"# a comment", TDebugVerb::None, "", "", 0, ""},
    };
    for (const auto& c : cases) {
        const host::TDebugCommand command = host::ParseDebugCommand(c.line);
        // The parser's own error goes into the failure message, so a line refused by mistake shows
        // the reason.
        EXPECT_EQ(command.verb, c.verb) << c.line << ": " << command.error;
        EXPECT_EQ(command.process, c.process) << c.line;
        EXPECT_EQ(command.parameters, c.parameters) << c.line;
        EXPECT_EQ(command.line, c.number) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
    }
}

// The place comes first, then an optional hits term, then an optional if term, with both keywords
// accepted in any case.
TEST(DebugCommands, BreakpointsNameTheirFileConditionAndPassCount) {
    struct {
        const char* line;
        // The number is what follows the last colon, so in "C:\inc\counting.inc:3" the drive's
        // colon stays in the file name. A plain number leaves this empty.
        const char* file;
        int number;
        // Stays text with its operator, as in ">= 3" or "% 2"; a bare "3" gains none.
        const char* hits;
        // Everything after the first if, unchanged, so the quoted "if " inside the condition does
        // not start another term.
        const char* condition;
    } cases[] = {
        {"break 5 if x = 2", "", 5, "", "x = 2"},
        {"b 13 hits 3", "", 13, "3", ""},
        {"break 13 HITS >= 3 IF n > 1 And s <> \"if \"", "", 13, ">= 3", "n > 1 And s <> \"if \""},
        {"break counting.inc:3 if k = 0", "counting.inc", 3, "", "k = 0"},
        {"break C:\\inc\\counting.inc:3 hits % 2", "C:\\inc\\counting.inc", 3, "% 2", ""},
    };
    for (const auto& c : cases) {
        const host::TDebugCommand command = host::ParseDebugCommand(c.line);
        EXPECT_EQ(command.verb, TDebugVerb::Break) << c.line << ": " << command.error;
        EXPECT_EQ(command.file, c.file) << c.line;
        EXPECT_EQ(command.line, c.number) << c.line;
        EXPECT_EQ(command.hits, c.hits) << c.line;
        EXPECT_EQ(command.condition, c.condition) << c.line;
    }
}

// "do" hands over the rest of the line whole, colons included, while "set" cuts it into a place
// and a value.
TEST(DebugCommands, TheConsoleRunsAStatementOrSetsAPlace) {
    struct {
        const char* line;
        TDebugVerb verb;
        const char* text;
        // Starts after the first equals sign that lies outside quotes and parentheses. In "set
        // d("a=b") = x = 1" the quoted one is passed over, so the place is d("a=b") and the value
        // is "x = 1". The value may be empty, as in "set a(i = 1) =".
        const char* value;
    } cases[] = {
        {"do x = 5: ? x", TDebugVerb::Do, "x = 5: ? x", ""},
        {"DO  Call Fill(a, 3)", TDebugVerb::Do, "Call Fill(a, 3)", ""},
        {"set total = 12", TDebugVerb::Set, "total", "12"},
        {"set d(\"a=b\") = x = 1", TDebugVerb::Set, "d(\"a=b\")", "x = 1"},
        {"Set p.Name=Ann Lee", TDebugVerb::Set, "p.Name", "Ann Lee"},
        {"set a(i = 1) =", TDebugVerb::Set, "a(i = 1)", ""},
    };
    for (const auto& c : cases) {
        const host::TDebugCommand command = host::ParseDebugCommand(c.line);
        EXPECT_EQ(command.verb, c.verb) << c.line << ": " << command.error;
        EXPECT_EQ(command.text, c.text) << c.line;
        EXPECT_EQ(command.value, c.value) << c.line;
    }
    // A "do" needs a statement, and a "set" needs both a place and an equals sign of its own: "set
    // = 5" has no place, and in the last line the only equals sign is inside quotes.
    for (const char* line : {"do", "do   ", "set", "set total", "set = 5", "set \"=\" 5"}) {
        const host::TDebugCommand command = host::ParseDebugCommand(line);
        EXPECT_EQ(command.verb, TDebugVerb::Invalid) << line;
        EXPECT_FALSE(command.error.empty()) << line;
    }
}

// A name after break is a procedure's (its entry), with the same terms as a line's; jump
// and until name a line of the document or of an included file.
TEST(DebugCommands, FunctionBreakpointsAndMovesNameWhatTheyNeed) {
    struct {
        const char* line;
        TDebugVerb verb;
        // Holds the procedure's name, and the number then stays 0. For jump and until it is the
        // other way round: the text is empty and the file and number say where to go.
        const char* text;
        const char* file;
        int number;
        const char* hits;
        const char* condition;
    } cases[] = {
        {"break Square hits >= 2 if x > 1", TDebugVerb::BreakFunction, "Square", "", 0, ">= 2", "x > 1"},
        {"break Square if x = 3", TDebugVerb::BreakFunction, "Square", "", 0, "", "x = 3"},
        {"jump counting.inc:3", TDebugVerb::Jump, "", "counting.inc", 3, "", ""},
        {"until C:\\inc\\counting.inc:4", TDebugVerb::Until, "", "C:\\inc\\counting.inc", 4, "", ""},
    };
    // Every field is compared in each case, so a term that lands in the wrong one is caught, such
    // as a condition left attached to the procedure's name.
    for (const auto& c : cases) {
        const host::TDebugCommand command = host::ParseDebugCommand(c.line);
        EXPECT_EQ(command.verb, c.verb) << c.line << ": " << command.error;
        EXPECT_EQ(command.text, c.text) << c.line;
        EXPECT_EQ(command.file, c.file) << c.line;
        EXPECT_EQ(command.line, c.number) << c.line;
        EXPECT_EQ(command.hits, c.hits) << c.line;
        EXPECT_EQ(command.condition, c.condition) << c.line;
    }
}

// The refused lines fall into a few kinds: a word missing or left over ("jump", "quit now"), a
// line number that is zero or malformed ("break 0", "break 1x"), a keyword without its term
// ("break 5 hits if x"), and a condition on "clear", which takes none.
TEST(DebugCommands, WhatIsNotUnderstoodSaysWhy) {
    for (const char* line : {"stepp", "step 2", "break", "break 0", "break 1x", "break x.y", "break 1 2",
                             "clear Twice if x", "break Twice when x", "jump", "jump x", "jump 3 4", "until 0",
                             "restart x", "restart -1", "clear", "edit", "edit x text", "window", "window list", "list all", "quit now", "print", "?", "frame",
                             "frame -1", "frame x", "stack 1", "out now", "help me", "break 5 if", "break 5 hits",
                             "break 5 hits if x", "break 5 when x", "break a.inc:0", "break a.inc:", "clear 5 if x"}) {
        const host::TDebugCommand command = host::ParseDebugCommand(line);
        EXPECT_EQ(command.verb, TDebugVerb::Invalid) << line;
        // Invalid must come with a message, so that the user can be told what was wrong with the
        // line.
        EXPECT_FALSE(command.error.empty()) << line;
    }
}

// The return value says only that the line begins with "&", leading spaces aside. A malformed one
// still returns true, with the error filled in, so a caller has to look at both.
TEST(DebugCommands, DeferredLinesNameTheirPump) {
    struct {
        const char* line;
        bool deferred;
        // Without digits the pump is 1, as for "&pause". Zero is refused, and so is 99999999999,
        // which is too large for an int.
        int pump;
        const char* command;
        bool error;
    } cases[] = {
        {"&pause", true, 1, "pause", false},
        {"  &200 pause", true, 200, "pause", false},
        {"&3   watch n", true, 3, "watch n", false},
        {"&", true, 1, "", true},
        {"&0 pause", true, 0, "", true},
        {"&99999999999 pause", true, 0, "", true},
        {"pause", false, 0, "", false},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a pump or command from one case cannot satisfy the
        // next.
        host::TDeferredLine deferred;
        std::string error;
        EXPECT_EQ(host::ParseDeferredLine(c.line, deferred, error), c.deferred) << c.line;
        EXPECT_EQ(!error.empty(), c.error) << c.line << ": " << error;
        // After an error the parsed fields are not checked, so the pump and command written in
        // those rows promise nothing.
        if (c.deferred && !c.error) {
            EXPECT_EQ(deferred.pump, c.pump) << c.line;
            EXPECT_EQ(deferred.command, c.command) << c.line;
        }
    }
}

}  // namespace
