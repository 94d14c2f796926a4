// The terminal debugger's command lines: what each asks for, and what is refused.
#include "platform/host/DebugCommands.h"

#include <gtest/gtest.h>

namespace {

using host::TDebugVerb;

// Verbs that map straight to a process carry its name and parameters, while the others leave their
// argument in the number or the text. Blank lines and lines starting with # give None, which is
// not an error.
TEST(DebugCommands, EachLineAsksForOneThing) {
    struct {
        const char* line;
        TDebugVerb verb;
        const char* process;
        const char* parameters;
        int number;
        // For edit, exactly one space after the line number is a separator and the rest is kept as
        // typed: five spaces before "x = 2" leave four of indentation, and the trailing remark
        // stays. An edit without text is valid and gives an empty line, and so is a watch without
        // an expression.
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
        {"", TDebugVerb::None, "", "", 0, ""},
        {"# a comment", TDebugVerb::None, "", "", 0, ""},
    };
    for (const auto& c : cases) {
        const host::TDebugCommand command = host::ParseDebugCommand(c.line);
        EXPECT_EQ(command.verb, c.verb) << c.line << ": " << command.error;
        EXPECT_EQ(command.process, c.process) << c.line;
        EXPECT_EQ(command.parameters, c.parameters) << c.line;
        EXPECT_EQ(command.line, c.number) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
    }
}

TEST(DebugCommands, WhatIsNotUnderstoodSaysWhy) {
    // Line numbers start at 1, so "break 0" is refused. Extra words are refused instead of
    // ignored, and verbs are matched with their case, so "Step" is unknown.
    for (const char* line : {"stepp", "step 2", "break", "break 0", "break x", "break 1 2", "clear", "edit",
                             "edit x text", "window", "window list", "unwatch some", "list all", "quit now", "Step"}) {
        const host::TDebugCommand command = host::ParseDebugCommand(line);
        EXPECT_EQ(command.verb, TDebugVerb::Invalid) << line;
        EXPECT_FALSE(command.error.empty()) << line;
    }
}

// A line that starts with &, after optional blanks, is held back until a given pump. The number
// must follow the & directly and defaults to 1 when it is left out, so "&pause" means pump 1 and
// "&200 pause" means pump 200.
TEST(DebugCommands, DeferredLinesNameTheirPump) {
    struct {
        const char* line;
        bool deferred;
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
        host::TDeferredLine deferred;
        std::string error;
        // The return value says only that the line has the deferred form. A malformed one such as
        // "&0 pause" still returns true and sets the error, so a caller has to look at both.
        EXPECT_EQ(host::ParseDeferredLine(c.line, deferred, error), c.deferred) << c.line;
        EXPECT_EQ(!error.empty(), c.error) << c.line << ": " << error;
        // Pump and command are compared only for well-formed lines; the values in the error rows
        // are placeholders.
        if (c.deferred && !c.error) {
            EXPECT_EQ(deferred.pump, c.pump) << c.line;
            EXPECT_EQ(deferred.command, c.command) << c.line;
        }
    }
}

}  // namespace
