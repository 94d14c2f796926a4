// Stepping traces as tables of (source, step kind, lines reached), and the variable
// values a debugger reads at a pause.
#include <gtest/gtest.h>

#include <cstring>

#include "Context.h"
#include "Harness.h"
#include "Step.h"

namespace {

// One program and the stops expected from stepping it to its end. Each row runs through both
// StepTable tests, so its lines must hold with and without an instruction budget. The name becomes
// part of a test name: keep it unique and made of letters, digits and underscores.
struct StepCase {
    const char* name;
    const char* source;
    bool into;
    std::vector<int> lines;  // -1 ends; -1000 - n: the step failed at line n
};

const char* kCall =
    "Sub Helper(x)\n"       // 1
    "    x = x + 1\n"       // 2
    "End Sub\n"             // 3
    "\n"                    // 4
    "Sub Main\n"            // 5
    "    Dim n\n"           // 6
    "    n = 1\n"           // 7
    "    Helper n\n"        // 8
    "    Print n\n"         // 9
    "End Sub\n";            // 10

const char* kExprCalls =
    "Function F(x)\n"          // 1
    "    F = x * 2\n"          // 2
    "End Function\n"           // 3
    "Sub Main\n"               // 4
    "    Dim y\n"              // 5
    "    y = F(1) + F(2)\n"    // 6
    "    Print y\n"            // 7
    "End Sub\n";               // 8

// Two calls deep, each a whole statement. After Inner ends, the step goes on to Outer's End Sub at
// 6, not back to 5; after Outer ends it goes to 9, not back to 8.
const char* kNested =
    "Sub Inner\n"          // 1
    "    Print \"in\"\n"   // 2
    "End Sub\n"            // 3
    "Sub Outer\n"          // 4
    "    Inner\n"          // 5
    "End Sub\n"            // 6
    "Sub Main\n"           // 7
    "    Outer\n"          // 8
    "    Print \"done\"\n" // 9
    "End Sub\n";           // 10

// Fact(2) on one line gives 5, 2, 2, 3, 2, 3, 5, 6. The second 2 is the call with n = 1, the third
// is the outer call again with its multiplication left, and the second 5 is the Print that still
// needs the result.
const char* kRecursion =
    "Function Fact(n)\n"                           // 1
    "    If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\n"  // 2
    "End Function\n"                               // 3
    "Sub Main\n"                                   // 4
    "    Print Fact(2)\n"                          // 5
    "End Sub\n";                                   // 6

const char* kCallerHandles =
    "Sub Fails\n"           // 1
    "    Dim x\n"           // 2
    "    x = 1 / 0\n"       // 3
    "    Print 1\n"         // 4
    "End Sub\n"             // 5
    "Sub Main\n"            // 6
    "    On Error GoTo h\n" // 7
    "    Fails\n"           // 8
    "    Print 2\n"         // 9
    "    Exit Sub\n"        // 10
    "h:\n"                  // 11
    "    Print 3\n"         // 12
    "End Sub\n";            // 13

const StepCase kCases[] = {
    {"straight", "Sub Main\n  Dim a As Long\n  a = 1\n  a = a + 1\n  Print a\nEnd Sub\n", true, {3, 4, 5, 6, -1}},
    {"empty_main", "Sub Main\nEnd Sub\n", true, {2, -1}},
    {"call_into", kCall, true, {7, 8, 2, 3, 9, 10, -1}},
    {"call_over", kCall, false, {7, 8, 9, 10, -1}},
    {"expression_calls_into", kExprCalls, true, {6, 2, 3, 6, 2, 3, 6, 7, 8, -1}},
    {"expression_calls_over", kExprCalls, false, {6, 7, 8, -1}},
    {"nested_into", kNested, true, {8, 5, 2, 3, 6, 9, 10, -1}},
    {"nested_over", kNested, false, {8, 9, 10, -1}},
    {"recursion_into", kRecursion, true, {5, 2, 2, 3, 2, 3, 5, 6, -1}},
    {"for_loop", "Sub Main\n  Dim i As Integer\n  For i = 1 To 2\n    Print i\n  Next i\nEnd Sub\n", true, {3, 4, 5, 4, 5, 6, -1}},
    {"if_elseif", "Sub Main\n  Dim a\n  a = 2\n  If a = 1 Then\n    Print 1\n  ElseIf a = 2 Then\n    Print 2\n  Else\n    Print 3\n  End If\nEnd Sub\n",
     true, {3, 4, 6, 7, 11, -1}},
    {"if_else", "Sub Main\n  If 0 Then\n    Print 1\n  Else\n    Print 3\n  End If\nEnd Sub\n", true, {2, 5, 7, -1}},
    {"select_case", "Sub Main\n  Select Case 3\n    Case 1\n      Print 1\n    Case 2, 3\n      Print 3\n    Case Else\n      Print 0\n  End Select\nEnd Sub\n",
     true, {2, 3, 5, 6, 10, -1}},
    {"do_loop_until", "Sub Main\n  Dim n\n  Do\n    n = n + 1\n  Loop Until n = 2\nEnd Sub\n", true, {4, 5, 4, 5, 6, -1}},
    {"while_wend", "Sub Main\n  Dim n\n  While n < 2\n    n = n + 1\n  Wend\nEnd Sub\n", true, {3, 4, 5, 3, 4, 5, 3, 6, -1}},
    {"exit_sub", "Sub S\n  Exit Sub\n  Print 1\nEnd Sub\nSub Main\n  S\nEnd Sub\n", true, {6, 2, 4, 7, -1}},
    {"not_steps", "Sub Main\n  ' comment\n  Const k = 3\n  Dim a(2) As Long\n\ntop:\n  a(1) = k\nEnd Sub\n", true, {7, 8, -1}},
    {"goto", "Sub Main\n  GoTo there\n  Print 1\nthere:\n  Print 2\nEnd Sub\n", true, {2, 5, 6, -1}},
    {"one_line_loop_is_one_step", "Sub Main\n  Dim i\n  For i = 1 To 3: Print i: Next\n  Print 9\nEnd Sub\n", true, {3, 4, 5, -1}},
    {"run_time_error", "Sub Main\n  Dim i As Integer\n  i = 32767\n  i = i + 1\n  Print i\nEnd Sub\n", true, {3, 4, -1004}},
    {"trapped_error", "Sub Main\n  On Error GoTo h\n  x = 1 / 0\n  Print 1\n  Exit Sub\nh:\n  Print 2\nEnd Sub\n", true, {2, 3, 7, 8, -1}},
    {"end_statement", "Sub Main\n  Print 1\n  End\n  Print 2\nEnd Sub\n", false, {2, 3, -1}},
    // a With line is a step when it computes its object (an element's index), not for a variable
    {"with_lines", "Type P\n  X As Long\nEnd Type\nSub Main\n  Dim p As P, q(1) As P\n  With p\n    .X = 1\n  End With\n"
                   "  With q(1)\n    .X = 2\n  End With\nEnd Sub\n", true, {7, 9, 10, 12, -1}},
    // a false Debug.Assert stops on its line once more, as a breakpoint would; a true one does not,
    // and one in a called procedure stops there even when the step runs over the call
    {"assert", "Sub Main\n  Debug.Assert 1 = 1\n  Debug.Assert 1 = 2\n  Print 1\nEnd Sub\n", true, {2, 3, 3, 4, 5, -1}},
    {"stop_pauses_then_goes_on", "Sub Main\n  Stop\n  Print 1\nEnd Sub\n", true, {2, 2, 3, 4, -1}},
    {"assert_in_a_call_over", "Sub S\n  Debug.Assert False\nEnd Sub\nSub Main\n  S\n  Print 1\nEnd Sub\n", false, {5, 2, 3, 6, 7, -1}},
    // an error in a called procedure lands in the caller's handler: the step stops there
    {"error_handled_by_the_caller_into", kCallerHandles, true, {7, 8, 3, 12, 13, -1}},
    {"error_handled_by_the_caller_over", kCallerHandles, false, {7, 8, 12, 13, -1}},
    // recursion: the inner calls return to the same place at a deeper level
    {"recursion_over", kRecursion, false, {5, 6, -1}},
    {"recursion_on_lines_of_its_own", "Function Fact(n)\n  If n <= 1 Then\n    Fact = 1\n  Else\n    Fact = n * Fact(n - 1)\n"
                                 "  End If\nEnd Function\nSub Main\n  Print Fact(3)\nEnd Sub\n",
     true, {9, 2, 5, 2, 5, 2, 3, 7, 5, 7, 5, 7, 9, 10, -1}},
};

// Holds no state; it carries one row of kCases to the tests below through GetParam.
class StepTable : public testing::TestWithParam<StepCase> {};

// Takes the row's steps through the harness. When a row fails here but passes in
// SameLinesWhenEveryInstructionIsChecked, look at where the pause test is placed rather than at
// the decision it makes.
TEST_P(StepTable, LinesReached) {
    EXPECT_EQ(basictest::StepTrace(GetParam().source, GetParam().into), GetParam().lines);
}

// The same steps with an instruction budget, through the context itself: then every
// instruction goes through the pause test, the reference for the path a step takes
// without one (the test only at statement starts and after a return).
std::vector<int> CheckedStepTrace(const char* text, bool into) {
    basic::Context ctx(1, "steps", nullptr);
    // About 1.1 million million instructions, far beyond what a row uses, so the budget changes
    // how steps are checked but does not run out. The 1 must be 64 bits wide before the shift by
    // 40.
    ctx.SetInstructionBudget(int64_t{1} << 40);
    // -100 is neither a line, nor -1, nor in the range from -1000 down that failed steps use, so a
    // program that does not compile cannot match a row by chance.
    if (ctx.AppendText(text) != 0 || ctx.Compile() != 0) return {-100};
    std::vector<int> lines;
    // The bound turns a program that does not end into a wrong list of lines instead of a hanging
    // test.
    for (int k = 0; k < 10000; ++k) {
        int32_t line = 0;
        if (ctx.Step(into ? basic::StepMode::Into : basic::StepMode::Over, &line) != 0) {
            lines.push_back(-1000 - line);
            break;
        }
        // Recorded before the test for the end, so that the closing -1 is part of the list, as it
        // is in the rows.
        lines.push_back(line);
        if (line == -1) break;
    }
    return lines;
}

TEST_P(StepTable, SameLinesWhenEveryInstructionIsChecked) {
    EXPECT_EQ(CheckedStepTrace(GetParam().source, GetParam().into), GetParam().lines);
}

// Row names take the place of index numbers in the test names, as in
// Steps/StepTable.LinesReached/call_into, which lets a filter pick one row.
INSTANTIATE_TEST_SUITE_P(Steps, StepTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(Stepping, ErrorWhileSteppingIsReportedAndTheContextStaysFailed) {
    basictest::Session s;
    auto lines = basictest::StepTrace("Sub Main\n  x = 0\n  Print 1 / x\nEnd Sub\n", true, &s);
    EXPECT_EQ(lines, (std::vector<int>{2, 3, -1003}));
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].line, 3);
    EXPECT_EQ(s.errors[0].text, "Division by zero");
    int32_t line = 0;
    // Neither another step nor a full run may succeed on a context that has failed.
    EXPECT_NE(enaDebugStep(s.handle(), nullptr, &line), 0);
    EXPECT_NE(enaExecute(s.handle()), 0);
}

// Two texts go into one session. The header takes two lines, yet Print is reported at 2 and End
// Sub at 3, not at 4 and 5.
TEST(Stepping, LinesCountFromTheLastTextAppended) {
    basictest::Session s;
    s.Append("' generated header\r\nDeclare Sub RunProcess App (ByVal Command$)\r\n");
    EXPECT_EQ(basictest::StepTrace("Sub Main\r\n  Print 1\r\nEnd Sub\r\n", true, &s), (std::vector<int>{2, 3, -1}));
}

TEST(Stepping, StepsAfterTheEndKeepAnsweringMinusOne) {
    basictest::Session s;
    basictest::StepTrace("Sub Main\nEnd Sub\n", false, &s);
    // Starts at 0 so that the -1 checked below must have been written by the extra step, which
    // also has to report success.
    int32_t line = 0;
    EXPECT_EQ(enaDebugStep(s.handle(), nullptr, &line), 0);
    EXPECT_EQ(line, -1);
}

// Reads a variable or watch expression into a buffer of the given size and returns it up to its
// terminator. Text that cannot be read comes back empty. The eight extra bytes keep their '#'
// filling, and the first of them, buf[size], shows whether the call wrote beyond the size it was
// given.
std::string Var(basictest::Session& s, const char* name, int size = 1024) {
    std::vector<char> buf(size + 8, '#');
    enaGetVarValueStringA(s.handle(), name, buf.data(), size);
    EXPECT_EQ(buf[size], '#') << "wrote past the buffer";
    return std::string(buf.data());
}

TEST(Stepping, VariableValuesAtAPause) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Dim g As String\n"
                       "Sub Helper(x)\n"
                       "    Dim local As Double\n"
                       "    local = 2.5\n"
                       "    x = x + 1\n"
                       "End Sub\n"
                       "Sub Main\n"
                       "    Dim n As Long, flag As Boolean\n"
                       "    g = \"global text\"\n"
                       "    n = 41\n"
                       "    flag = True\n"
                       "    Helper n\n"
                       "End Sub\n"), 0);
    ASSERT_EQ(s.Compile(), 0);
    int32_t line = 0;
    // The stops are 9, 10, 11 and 12. A stop comes before its line runs, so at 12 the three
    // assignments are done and Helper has not been called.
    for (int k = 0; k < 4; ++k) enaDebugStepInto(s.handle(), nullptr, &line);
    EXPECT_EQ(line, 12);
    EXPECT_EQ(Var(s, "n"), "41");
    EXPECT_EQ(Var(s, "N"), "41");
    EXPECT_EQ(Var(s, "flag"), "True");
    EXPECT_EQ(Var(s, "g"), "global text");
    // Four bytes hold three characters and the terminator.
    EXPECT_EQ(Var(s, "g", 4), "glo");
    EXPECT_EQ(Var(s, "nosuch"), "");
    // Helper's variable has no value to show while Main is the running procedure.
    EXPECT_EQ(Var(s, "local"), "");
    // Two steps, to 4 and then to 5: local has its value by then, but x = x + 1 is still to run,
    // so x is 41.
    enaDebugStepInto(s.handle(), nullptr, &line);
    enaDebugStepInto(s.handle(), nullptr, &line);
    EXPECT_EQ(line, 5);
    EXPECT_EQ(Var(s, "local"), "2.5");
    EXPECT_EQ(Var(s, "x"), "41");
    // A watch sees the running procedure's variables and the module's, not those of the caller,
    // even though x stands for this very n.
    EXPECT_EQ(Var(s, "n"), "");
    EXPECT_EQ(Var(s, "g"), "global text");
    enaDebugStepInto(s.handle(), nullptr, &line);
    EXPECT_EQ(Var(s, "x"), "42");
}

TEST(Stepping, ArrayElementsAtAPause) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Sub Main\n  Dim a(1 To 3) As Long, m(1, 1)\n  a(2) = 7\n  m(1, 0) = \"t\"\n  Print\nEnd Sub\n"), 0);
    ASSERT_EQ(s.Compile(), 0);
    int32_t line = 0;
    // Stops at 3, 4 and 5, after both element assignments.
    for (int k = 0; k < 3; ++k) enaDebugStep(s.handle(), nullptr, &line);
    EXPECT_EQ(line, 5);
    EXPECT_EQ(Var(s, "a(2)"), "7");
    EXPECT_EQ(Var(s, "a(1)"), "0");
    // An index outside 1 To 3 gives empty text, unlike a(1), which is inside the bounds and shows
    // the 0 of an element not yet assigned. The unclosed "m(1" below is empty too.
    EXPECT_EQ(Var(s, "a(4)"), "");
    EXPECT_EQ(Var(s, "m(1, 0)"), "t");
    EXPECT_EQ(Var(s, "m(1"), "");
}

// Elements of each unboxed type, and one that a by-reference parameter stands for while the
// callee has changed it.
TEST(Stepping, TypedArrayElementsAtAPause) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Dim g(1 To 2) As Long\n"
                       "Sub Bump(x As Long)\n"
                       "    x = x + 5\n"
                       "    Print\n"
                       "End Sub\n"
                       "Sub Main\n"
                       "    Dim i(1) As Integer, d(1) As Double, b(1) As Boolean, f(1) As Single\n"
                       "    i(1) = -7: d(1) = 2.25: b(1) = True: f(1) = 1.5\n"
                       "    g(1) = 1\n"
                       "    Bump g(1)\n"
                       "End Sub\n"), 0);
    ASSERT_EQ(s.Compile(), 0);
    int32_t line = 0;
    // Steps until a line is reached instead of counting stops; the limit of 20 ends the loop if
    // the line is missed, and the assertion then fails.
    for (int k = 0; k < 20 && line != 4; ++k) enaDebugStepInto(s.handle(), nullptr, &line);
    ASSERT_EQ(line, 4);
    // 1 + 5 shows under both names before Bump has returned: the parameter and the element must
    // not differ during the call.
    EXPECT_EQ(Var(s, "x"), "6");
    EXPECT_EQ(Var(s, "g(1)"), "6");
    for (int k = 0; k < 20 && line != 11; ++k) enaDebugStepInto(s.handle(), nullptr, &line);
    ASSERT_EQ(line, 11);
    EXPECT_EQ(Var(s, "g(1)"), "6");
    EXPECT_EQ(Var(s, "i(1)"), "-7");
    EXPECT_EQ(Var(s, "i(0)"), "0");
    EXPECT_EQ(Var(s, "d(1)"), "2.25");
    EXPECT_EQ(Var(s, "b(1)"), "True");
    EXPECT_EQ(Var(s, "b(0)"), "False");
    EXPECT_EQ(Var(s, "f(1)"), "1.5");
}

// Watch expressions read operators by the compiler's precedence: each text shows what the
// compiled program prints for it.
TEST(Stepping, WatchExpressionsFollowTheCompilersPrecedence) {
    const std::pair<const char*, const char*> kCases[] = {
        {"n + 3 * 4", "14"},      {"-n ^ 2", "-4"},          {"n ^ 3 ^ 2", "64"},
        {"7 \\ n * 3", "1"},     {"10 Mod 4 \\ n", "0"},    {"1 + n & 3 + 4", "37"},
        {"Not n = 3", "True"},    {"1 Or n And 4", "1"},     {"5 Xor 3 Or 8", "14"},
        {"True Imp False Eqv True", "False"}, {"\"b\" Like \"[a-c]\" = True", "True"}, {"-3 Mod n", "-1"},
    };
    basictest::Session s;
    ASSERT_EQ(s.Append("Sub Main\n    Dim n As Integer\n    n = 2\n    Print\nEnd Sub\n"), 0);
    ASSERT_EQ(s.Compile(), 0);
    int32_t line = 0;
    for (int k = 0; k < 10 && line != 4; ++k) enaDebugStepInto(s.handle(), nullptr, &line);
    ASSERT_EQ(line, 4);
    for (const auto& [text, shown] : kCases) EXPECT_EQ(Var(s, text), shown) << text;
}

// The decision on its own: where a step stops.
TEST(StepDecision, Table) {
    using basic::OpKind;
    using basic::ShouldPause;
    using basic::StepMode;
    using basic::StepRequest;
    StepRequest into{StepMode::Into, 2, 10, 50};
    StepRequest over{StepMode::Over, 2, 10, 50};
    EXPECT_FALSE(ShouldPause(into, 2, 10, 60, false, OpKind::Work));   // not a statement start
    EXPECT_FALSE(ShouldPause(into, 2, 10, 60, true, OpKind::Work));    // same line, further on
    // Position 40 lies before the start at 50, so the line is being run again, as in a loop; at 60
    // it is a later statement of the same line, which belongs to the same step.
    EXPECT_TRUE(ShouldPause(into, 2, 10, 40, true, OpKind::Work));     // same line after a jump back
    EXPECT_TRUE(ShouldPause(into, 2, 11, 60, true, OpKind::Work));     // next line
    EXPECT_TRUE(ShouldPause(into, 3, 20, 90, true, OpKind::Work));     // into a call
    EXPECT_FALSE(ShouldPause(over, 3, 20, 90, true, OpKind::Work));    // over it
    EXPECT_TRUE(ShouldPause(over, 1, 5, 20, false, OpKind::Work));     // returned, work left
    EXPECT_FALSE(ShouldPause(over, 1, 5, 20, false, OpKind::Tidy));    // returned, only tidying
    EXPECT_TRUE(ShouldPause(over, 1, 6, 24, true, OpKind::Tidy));      // returned, next statement
}

TEST(Stepping, WatchExpressions) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Type Pt\n  X As Long\n  Tag As String\n  H(2) As Long\nEnd Type\n"
                       "Dim calls As Long\n"
                       "Function Bump() As Long\n  calls = calls + 1\n  Bump = calls\nEnd Function\n"
                       "Sub Main\n"
                       "    Dim a(1 To 4) As Long, p As Pt, ps(2) As Pt, s As String, n As Integer, d As Date, vs(1 To 2), words As New Dictionary\n"
                       "    a(3) = 30: p.X = 7: p.Tag = \"t\": ps(1).X = 11: s = \"hello\": n = 21: d = #12/21/2026 10:30#: p.H(1) = 5: words.Add \"k\", 1\n"
                       "    Print n\n"
                       "End Sub\n"), 0);
    ASSERT_EQ(s.Compile(), 0);
    int32_t line = 0;
    for (int k = 0; k < 2; ++k) enaDebugStepInto(s.handle(), nullptr, &line);
    ASSERT_EQ(line, 14);
    // Whole arrays show their element type and bounds, and records show their fields. Dates count
    // in days: 0.4375 is 10.5 / 24, so taking it from 10:30 and adding 1 gives midnight of the
    // next day, shown without a time. An empty text means that the watch was refused or failed.
    const std::pair<const char*, const char*> kWatches[] = {
        {"a(3)", "30"}, {"a(1 + 2) * 2", "60"}, {"p.X", "7"}, {"ps(1).X + p.X", "18"}, {"n * 2", "42"},
        {"Len(s)", "5"}, {"UCase$(Left(s, 2)) & \"!\"", "HE!"}, {"n > 20 And s Like \"h*\"", "True"},
        {"a", "Long(1 To 4)"}, {"p", "{X: 7, Tag: \"t\", H: Long(0 To 2)}"}, {"p.H(1) + p.X", "12"}, {"ps", "Pt(0 To 2)"},
        {"d", "12/21/2026 10:30:00 AM"}, {"d - 0.4375 + 1", "12/22/2026"}, {"Year(d) + 1", "2027"}, {"#1/2/2000# - #1/1/2000#", "1"},
        // arrays of Variants by their element type, as Dim and the library make them
        {"vs", "Variant(1 To 2)"}, {"words.Keys", "Variant(0 To 0)"}, {"words.Items", "Variant(0 To 0)"},
        {"words", "Dictionary"},
        // refused: script procedures, changing state, unknown names, errors
        {"Bump()", ""}, {"Bump", ""}, {"Rnd", ""}, {"MsgBox(\"x\")", ""}, {"a(9)", ""}, {"n = 5 x", ""},
        {"1 / 0", ""}, {"nosuch + 1", ""}, {"p.Nope", ""}, {"((((((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))))))", ""}};
    for (const auto& [expr, want] : kWatches) EXPECT_EQ(Var(s, expr), want) << expr;
    EXPECT_EQ(Var(s, "calls"), "0");  // nothing ran Bump
}

}  // namespace
