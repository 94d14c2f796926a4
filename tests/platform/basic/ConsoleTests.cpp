// The Immediate console through its C entry points: statements and expressions typed at a
// paused frame, as a table of (frame, what is typed, what it prints and answers); what is
// refused and what fails, each leaving the paused run as it stood; setting values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"

namespace {

// The tests count on these line numbers: the breakpoint is on 17 and the call that leads there on
// 12, so a line added above them moves both. Left alone, the run adds 1 and 4 and prints "total 5
// 0 ", the 0 being Err.Number. Main's On Error Resume Next would swallow an error that escaped
// from the console, and that last number would then show it. Nothing in the script calls Fill,
// Forever or Quit; they are there for lines typed at the console.
const char* kScript =
    "Type Point\n"                                    // 1
    "    X As Long\n"                                 // 2
    "    Name As String\n"                            // 3
    "End Type\n"                                      // 4
    "Dim total As Long\n"                             // 5
    "Const Limit = 10\n"                              // 6
    "Sub Main\n"                                      // 7
    "    Dim a(1 To 3) As Variant, p As Point\n"      // 8
    "    Dim c As Collection, i As Long\n"            // 9
    "    On Error Resume Next\n"                      // 10
    "    For i = 1 To 2\n"                            // 11
    "        total = total + Square(i)\n"             // 12
    "    Next i\n"                                    // 13
    "    Print \"total\"; total; Err.Number\n"        // 14
    "End Sub\n"                                       // 15
    "Function Square(x As Long) As Long\n"            // 16
    "    Square = x * x\n"                            // 17
    "End Function\n"                                  // 18
    "Sub Fill(a() As Variant, n As Long)\n"           // 19
    "    Dim k As Long\n"                             // 20
    "    For k = LBound(a) To UBound(a): a(k) = n * k: Next k\n"  // 21
    "End Sub\n"                                       // 22
    "Sub Forever(n As Long)\n"                        // 23
    "    Forever n + 1\n"                             // 24
    "End Sub\n"                                       // 25
    "Sub Quit()\n"                                    // 26
    "    End\n"                                       // 27
    "End Sub\n";                                      // 28

// A session paused at the first pass of line 17 (Square called from Main's line 12).
struct Paused {
    basictest::Session s;
    bool ok = false;
    Paused() {
        char message[256];
        int32_t line = 0;
        ok = s.Append(kScript) == 0 && s.Compile() == 0 && enaSetBreakpointA(s.handle(), 17, "", "", message, 256) == 0 &&
             enaDebugRun(s.handle(), 1000000, &line) == 0 && line == 17;
    }
    // What one console line prints, answers (its value after "= ") or refuses ("! ").
    std::string Type(int frame, const std::string& text, int mode = enaConsoleAuto) {
        // The session gathers prints over its whole life; without this a line's answer would begin
        // with what earlier lines printed.
        s.prints.clear();
        char value[256], message[256];
        int32_t hasValue = 0;
        const int32_t r = enaDebugConsoleA(s.handle(), frame, text.c_str(), mode, value, 256, &hasValue, message, 256);
        std::string out;
        // The bar marks where each print ends, so one print can be told from two.
        for (const std::string& p : s.prints) out += p + "|";
        // What was printed before the failure is kept in front of the reason, so a line that fails
        // halfway shows both.
        if (r != 0) return out + "! " + message;
        // hasValue tells an expression from a statement that has run: x + 1 gives "= 2", while x =
        // 5 gives an empty string.
        return hasValue ? out + "= " + value : out;
    }
    // Reads through the frame's variable call, not the console, so it can confirm independently
    // what a console line has set. The text may be a whole expression, such as a(2) & p.Name &
    // p.X.
    std::string Watch(int frame, const char* text) {
        char value[256];
        enaGetFrameVarValueStringA(s.handle(), frame, text, value, 256);
        return value;
    }
    // The rest of the run: what it prints, or its error.
    std::string Finish() {
        char message[256];
        int32_t line = 0;
        // Square is called again for i = 2, so with the breakpoint left in place the run would
        // stop there and not reach its end.
        enaClearBreakpoints(s.handle());
        s.prints.clear();
        if (enaDebugRun(s.handle(), 1000000, &line) != 0) return "failed at " + std::to_string(line);
        std::string out;
        for (const std::string& p : s.prints) out += p;
        (void)message;
        return out;
    }
};

struct Typed {
    // 0 is the paused procedure, Square, and 1 its caller, Main.
    int frame;
    const char* text;
    const char* answer;
};

struct ConsoleCase {
    const char* name;
    // Typed in this order into one paused run, so each line sees what those before it have
    // changed.
    std::vector<Typed> typed;
    const char* rest;  // what the run prints when it goes on
};

const ConsoleCase kCases[] = {
    {"PrintsAndAnswers",
     {{0, "? x * 10", " 10 |"}, {0, "Print x; \"x\"", " 1 x|"}, {0, "?Limit", " 10 |"}, {0, "x = 2: ? x; \"?\": x = 1", " 2 ?|"}, {0, "x + 1", "= 2"},
      {1, "total", "= 0"}, {1, "Square(3)", "= 9"}, {0, "Debug.Print Square(4)", " 16 |"}},
     "total 5  0 "},
    // x is Square's ByRef parameter: setting it sets Main's i.
    {"AssignsInTheFrame",
     {{0, "x = 5", ""}, {0, "x", "= 5"}, {1, "i", "= 5"}, {1, "total = 100", ""}, {0, "total", "= 100"}},
     "total 25  0 "},
    {"ObjectsArraysAndRecords",
     {{1, "Set c = New Collection: c.Add 3: c.Add \"two\"", ""}, {1, "c.Count", "= 2"}, {1, "c(2)", "= two"},
      {1, "Call Fill(a, 3)", ""}, {1, "a(2)", "= 6"}, {1, "a(2) = \"x\"", ""}, {1, "? a(2); a(3)", "x 9 |"},
      {1, "p.X = 7: p.Name = \"seven\"", ""}, {1, "p", "= {X: 7, Name: \"seven\"}"},
      // A loop typed at the caller keeps its temporaries above the callee's cells.
      {1, "For total = 1 To 3: a(total) = total * 2: Next: total = 0", ""}, {1, "? a(1); a(3)", " 2  6 |"},
      {0, "x", "= 1"}},
     "total 5  0 "},
    {"LoopsOnOneLine",
     {{0, "For x = 1 To 3: Print x;: Next", " 1  2  3 |"}, {0, "x", "= 4"},
      {1, "With p: .X = 2: .Name = \"w\": End With: ? p.X; p.Name", " 2 w|"},
      {1, "Do While total < 5: total = total + 2: Loop: ? total", " 6 |"},
      {1, "If total > 5 Then Print \"big\" Else Print \"small\"", "big|"},
      {1, "Select Case total: Case 6: Print \"six\": Case Else: Print \"other\": End Select", "six|"},
      {1, "Dim d As Long", "! A declaration cannot run in the console: Dim (the paused procedure's variables are those it was compiled with)"}},
     "total 16  0 "},
    {"RefusedAndFailedLeaveTheRunAsItWas",
     {{0, "Sub Foo", "! A definition cannot be made in the console: Sub"},
      {0, "End", "! End cannot run from the console: the paused run stays as it was"},
      {0, "Call Quit", "! End cannot run from the console: the paused run stays as it was"},
      {0, "Stop", "! Stop cannot run from the console: the run is paused already"},
      {0, "On Error GoTo 0", "! On cannot run from the console (it would jump within the paused procedure)"},
      {0, "x = ", "! Expected: expression"},
      {0, "nosuch", "! Variable not defined: nosuch"},
      {0, "x = 1 / 0", "! Division by zero"},
      {0, "Err.Raise 513, , \"mine\"", "! mine"},
      {0, "Forever 1", "! Out of stack space"},
      {0, "x", "= 1"}, {0, "Err.Number", "= 0"}},
     "total 5  0 "},
};

class ConsoleTable : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleTable, TypedAtThePausedFrame) {
    Paused run;
    ASSERT_TRUE(run.ok);
    for (const Typed& t : GetParam().typed) EXPECT_EQ(run.Type(t.frame, t.text), t.answer) << t.text;
    // Still paused at the breakpoint, in Square called from Main.
    char name[64];
    int32_t depth = 0, line = 0;
    enaGetCallDepth(run.s.handle(), &depth);
    enaGetCallFrameA(run.s.handle(), 0, name, sizeof name, &line);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(std::string(name) + " " + std::to_string(line), "Square 17");
    // This has to come last, since it lets the run go to its end and there is no paused frame
    // afterwards.
    EXPECT_EQ(run.Finish(), GetParam().rest);
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Console, ConsoleTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ConsoleCase>& info) { return std::string(info.param.name); });

TEST(Console, NeedsAPausedProcedureAndAFrameThatIsThere) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kScript), 0);
    ASSERT_EQ(s.Compile(), 0);
    char value[64], message[128];
    int32_t hasValue = 0;
    // Compiled but not started, so there is no frame to type at.
    EXPECT_EQ(enaDebugConsoleA(s.handle(), 0, "? 1", enaConsoleStatement, value, 64, &hasValue, message, 128), 2);
    EXPECT_STREQ(message, "the script is not paused in a procedure");
    Paused run;
    // The frames are 0 and 1, so 2 is the first that is not there.
    EXPECT_EQ(run.Type(2, "? 1"), "! no such frame");
    EXPECT_EQ(run.Type(0, "   "), "! nothing to run");
    // A mode that does not exist answers 1, unlike the 2 given above when there is no paused
    // procedure.
    EXPECT_EQ(enaDebugConsoleA(run.s.handle(), 0, "? 1", 7, value, 64, &hasValue, message, 128), 1);
}

TEST(Console, ExpressionAndStatementModes) {
    Paused run;
    ASSERT_TRUE(run.ok);
    // The same text reads two ways: as an expression it compares, and x is 1 on this first pass;
    // as a statement it would assign.
    EXPECT_EQ(run.Type(0, "x = 1", enaConsoleExpression), "= True");
    EXPECT_EQ(run.Type(0, "x = 3", enaConsoleStatement), "");
    EXPECT_EQ(run.Type(0, "x", enaConsoleStatement), "! Expected: =");
    EXPECT_EQ(run.Watch(0, "x"), "3");
}

// An error in the console never reaches the script's handler, and leaves Err as the
// script had it (its own trapped error, here 11); a statement that succeeds may clear it.
TEST(Console, AnErrorLeavesErrAsTheScriptHadIt) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Sub Main\n"
                       "    Dim d As Long\n"
                       "    On Error Resume Next\n"
                       "    d = 1 / d\n"
                       "    Print \"after\"; Err.Number\n"
                       "End Sub\n"),
              0);
    ASSERT_EQ(s.Compile(), 0);
    char message[256], value[256];
    int32_t line = 0, hasValue = 0;
    ASSERT_EQ(enaSetBreakpointA(s.handle(), 5, "", "", message, 256), 0);
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    ASSERT_EQ(line, 5);
    EXPECT_EQ(enaDebugConsoleA(s.handle(), 0, "Err.Raise 9", enaConsoleAuto, value, 256, &hasValue, message, 256), 2);
    EXPECT_STREQ(message, "Subscript out of range");
    EXPECT_EQ(enaDebugConsoleA(s.handle(), 0, "d = 2 / 0", enaConsoleAuto, value, 256, &hasValue, message, 256), 2);
    EXPECT_EQ(enaDebugConsoleA(s.handle(), 0, "Err.Number & \" \" & Err.Description", enaConsoleAuto, value, 256,
                               &hasValue, message, 256),
              0);
    EXPECT_STREQ(value, "11 Division by zero");
    s.prints.clear();
    enaClearBreakpoints(s.handle());
    EXPECT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    // The script prints its own 11, not the 9 raised in the console or anything else left by it.
    EXPECT_EQ(s.prints, (std::vector<std::string>{"after 11 "}));
    EXPECT_TRUE(s.errors.empty());
}

// The counter of a For Each loop the frame is in cannot be set; another variable can.
TEST(Console, TheCounterOfARunningForEachIsNotSet) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Sub Main\n"
                       "    Dim v As Variant, w As Variant, c As New Collection\n"
                       "    c.Add 1: c.Add 2\n"
                       "    For Each v In c\n"
                       "        w = v\n"
                       "    Next v\n"
                       "End Sub\n"),
              0);
    ASSERT_EQ(s.Compile(), 0);
    char message[256], value[256];
    int32_t line = 0;
    ASSERT_EQ(enaSetBreakpointA(s.handle(), 5, "", "", message, 256), 0);
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    EXPECT_EQ(enaDebugAssignA(s.handle(), 0, "v", "5", value, 256, message, 256), 2);
    EXPECT_STREQ(message, "v counts a For loop that is running: it cannot be set");
    EXPECT_EQ(enaDebugAssignA(s.handle(), 0, "w", "5", value, 256, message, 256), 0);
    EXPECT_STREQ(value, "5");
}

struct AssignCase {
    // As in the console, 0 and 1 are Square and Main; with -1 the module's total is found but
    // Square's x is not.
    int frame;
    const char* place;
    const char* value;
    const char* answer;  // the value afterwards, or "! " and the reason
};

TEST(Console, SetsValuesAsAnAssignmentWould) {
    Paused run;
    ASSERT_TRUE(run.ok);
    // These two lines make the places that the table goes on to set: an item with a key, and a
    // Dictionary held in an array element.
    ASSERT_EQ(run.Type(1, "Set c = New Collection: c.Add 1: c.Add 2, \"two\""), "");
    ASSERT_EQ(run.Type(1, "Set a(1) = CreateObject(\"Scripting.Dictionary\"): a(1).Add \"k\", 1"), "");
    // The rows build on each other: x goes 12, 13, stays 13 after the refused abc, then 13 * 2 =
    // 26, then Square(3) + 1 = 10. A word that names nothing, such as hello, is taken as text,
    // which a Variant or a String field accepts and the Long x refuses. i is refused by its own
    // name in Main, though x, which refers to it, can be set from Square. c(2) and c("two") are
    // the same item, so the 22 replaces the 20.
    const AssignCase cases[] = {
        {0, "x", "12", "12"},
        {0, "x", "\"13\"", "13"},
        {0, "x", "abc", "! Type mismatch"},
        {0, "x", "x * 2", "26"},
        {0, "x", "Square(3) + 1", "10"},
        {0, "x", "1 / 0", "! Division by zero"},
        {1, "total", "7", "7"},
        {-1, "total", "total + 1", "8"},
        {-1, "x", "1", "! x is no variable of this frame"},
        {1, "a(2)", "hello", "hello"},
        {1, "a(3)", "2.5", "2.5"},
        {1, "p.Name", "Ann", "Ann"},
        {1, "p.X", "4", "4"},
        {1, "c(2)", "20", "20"},
        {1, "c(\"two\")", "22", "22"},
        {1, "c(3)", "1", "! Subscript out of range"},
        {1, "a(1)(\"k\")", "k2", "k2"},
        {1, "Limit", "3", "! Assignment to constant not permitted: Limit"},
        {1, "i", "5", "! i counts a For loop that is running: it cannot be set"},
        {1, "total + 1", "5", "! Expected: ="},
        {1, "nosuch", "5", "! nosuch is no variable of this frame"},
        {1, "a(9)", "5", "! Subscript out of range"},
    };
    for (const AssignCase& c : cases) {
        char value[128], message[256];
        const int32_t r = enaDebugAssignA(run.s.handle(), c.frame, c.place, c.value, value, 128, message, 256);
        EXPECT_EQ(r == 0 ? std::string(value) : std::string("! ") + message, c.answer) << c.place << " = " << c.value;
    }
    EXPECT_EQ(run.Watch(1, "a(2) & p.Name & p.X"), "helloAnn4");
    EXPECT_EQ(run.Type(1, "? c.Count; c(2); a(1).Count"), " 2  22  1 |");  // the item replaced keeps its key
}

}  // namespace
