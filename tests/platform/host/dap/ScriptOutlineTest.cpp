// What the adapter reads of a script's text: where steps stop (so breakpoints are placed
// where a Go run can meet them), the procedure of a line, and the declared names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/dap/ScriptOutline.h"

namespace {

using host::dap::TScriptOutline;

// Runs TScriptOutline over one fixed script and checks its three kinds of answer: which lines are
// steps, where a breakpoint lands, and which names belong to a procedure or to the module. Each
// test builds its own outline from the same lines. Line numbers are indexes into this vector,
// counted from 0, so a line put in or taken out shifts the numbers in the tests below as well as
// those in the remarks beside the lines.
const std::vector<std::string> Script = {
    "' A comment",                                 // 0  no
    "Type Pt",                                     // 1  no
    "    x As Long",                               // 2  no
    "End Type",                                    // 3  no
    "Dim shared As Long, names(3) As String",      // 4  no
    "",                                            // 5  no
    "Private Function Twice(ByVal n As Long, m)",  // 6  no
    "    Twice = n * 2 ' a comment",               // 7  step
    "End Function",                                // 8  step
    "Sub Main()",                                  // 9  no
    "    Dim i As Long",                           // 10 no
    "    Const k = 3",                             // 11 no
    "    If i = 0 Then",                           // 12 step
    "        i = 1",                               // 13 step
    "    Else",                                    // 14 no
    "        i = 2",                               // 15 step
    "    End If",                                  // 16 no
    "    Do",                                      // 17 no
    "    Loop While i < 3",                        // 18 step
    "again:",                                      // 19 no
    "    Print \"it's\"; _",                       // 20 step
    "        i",                                   // 21 no (continued)
    "    Rem nothing",                             // 22 no
    "    With p",                                  // 23 no
    "    End With",                                // 24 no
    "End Sub",                                     // 25 step
};

TEST(ScriptOutline, StepsStopWhereTheLanguageSays) {
    const TScriptOutline outline(Script);
    // Has to agree with the lines marked as steps in Script. The loop asks about each line, so a
    // step too many fails just as a missing one does.
    const std::vector<int> steps = {7, 8, 12, 13, 15, 18, 20, 25};
    for (int line = 0; line < static_cast<int>(Script.size()); ++line) {
        const bool step = std::find(steps.begin(), steps.end(), line) != steps.end();
        EXPECT_EQ(outline.IsStepLine(line), step) << line << ": " << Script[static_cast<size_t>(line)];
    }
}

TEST(ScriptOutline, ABreakpointMovesToTheNextStepOfItsProcedure) {
    const TScriptOutline outline(Script);
    struct TCase {
        int line;
        // From 16 the search passes End If and Do and stops at Loop in 18. From 21, a continued
        // line, it goes forward to End Sub in 25, not back to the statement's start in 20. Lines
        // before the first procedure, and even -1, go to 7; 26 is past the end and finds nothing.
        int placed;  // -1: none
    } cases[] = {{7, 7}, {10, 12}, {14, 15}, {16, 18}, {21, 25}, {0, 7}, {5, 7}, {9, 12}, {26, -1}, {-1, 7}};
    for (const TCase& test : cases) {
        const auto placed = outline.StepLineFrom(test.line);
        EXPECT_EQ(placed.value_or(-1), test.placed) << test.line;
    }
}

TEST(ScriptOutline, ProceduresAndTheirNames) {
    const TScriptOutline outline(Script);
    const auto* twice = outline.ProcedureAt(7);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->name, "Twice");
    ASSERT_EQ(twice->names.size(), 2u);
    EXPECT_EQ(twice->names[0].name, "n");
    EXPECT_EQ(twice->names[0].type, "Long");
    // The parameter m has no As clause, and a name without one counts as Variant.
    EXPECT_EQ(twice->names[1].type, "Variant");
    const auto* main = outline.ProcedureAt(25);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name, "Main");
    // Main also holds Const k, which is not listed: a constant is no variable.
    ASSERT_EQ(main->names.size(), 1u);
    EXPECT_EQ(main->names[0].name, "i");
    EXPECT_EQ(outline.ProcedureAt(4), nullptr);
    ASSERT_EQ(outline.ModuleNames().size(), 2u);
    EXPECT_EQ(outline.ModuleNames()[1].name, "names");
    EXPECT_EQ(outline.ModuleNames()[1].type, "String");
}

}  // namespace
