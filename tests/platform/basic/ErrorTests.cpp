// Compile errors and run-time errors: the line and the message of each, as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"

namespace {

// Holds Basic programs that must fail and checks how the failure is reported: its kind, its line
// and its exact message. Sources that fit in one string are rows of two tables, both fed through
// the single ErrorTable test. The tests after them cover what a row cannot express: generated long
// lines, several texts appended to one session, and several errors from one compile. Each program
// gets its own Session, so errors cannot carry over from one to the next. Where a script is built
// from more than one text, Append comes first, then Compile, and Execute only when the compile
// returned 0.
struct ErrorCase {
    const char* source;
    int kind;  // 1 compile, 2 run time
    // Counted from 1 in the source, and compared exactly, so adding a line to a source moves the
    // number here too.
    int line;
    // Compared as a whole string, not searched for, so punctuation and the quoted names matter.
    const char* message;
};

// Has no state of its own: it only gives both tables one test body, which is instantiated once for
// each of them.
class ErrorTable : public testing::TestWithParam<ErrorCase> {};

// Looks at the first error only. A source may produce further errors after it without failing the
// row, so the mistake meant by the row has to be the first one met.
TEST_P(ErrorTable, ReportsLineAndMessage) {
    const ErrorCase& c = GetParam();
    basictest::Session s;
    EXPECT_NE(s.Run(c.source), 0);
    // Has to be an ASSERT: the checks below index errors[0], which would read past an empty list
    // if the test went on.
    ASSERT_FALSE(s.errors.empty()) << c.source;
    EXPECT_EQ(s.errors[0].kind, c.kind) << c.source;
    EXPECT_EQ(s.errors[0].line, c.line) << c.source;
    EXPECT_EQ(s.errors[0].text, c.message) << c.source;
}

const ErrorCase kCompileErrors[] = {
    {"Option Explicit\nSub Main\n  x = 1\nEnd Sub\n", 1, 3, "Variable not defined: x"},
    {"Sub Main\n  Foo 1\nEnd Sub\n", 1, 2, "Sub or Function not defined: Foo"},
    {"Sub Main\n  If 1 Then\n  Print 1\nEnd Sub\n", 1, 4, "Expected: End If (to close 'If' at line 2)"},
    {"Sub Main\n  For i = 1 To 2\nEnd Sub\n", 1, 3, "Expected: Next (to close 'For' at line 2)"},
    {"Sub Main\n  While 1\nEnd Sub\n", 1, 3, "Expected: Wend (to close 'While' at line 2)"},
    {"Sub Main\n  Do\nEnd Sub\n", 1, 3, "Expected: Loop (to close 'Do' at line 2)"},
    {"Sub Main\n  Select Case 1\n  Case 1\nEnd Sub\n", 1, 4, "Expected: End Select (to close 'Select Case' at line 2)"},
    {"Sub Main\n  Print 1 +\nEnd Sub\n", 1, 2, "Expected: expression"},
    {"Sub Main\n  Print \"abc\nEnd Sub\n", 1, 2, "Expected: \" (string not closed)"},
    {"Sub Main\n  x = 1 $ 2\nEnd Sub\n", 1, 2, "Invalid character: '$'"},
    {"Sub Main\n  Next\nEnd Sub\n", 1, 2, "Next without matching block"},
    {"Sub Main\n  End If\nEnd Sub\n", 1, 2, "End If without matching block"},
    {"Sub Main\n  Exit For\nEnd Sub\n", 1, 2, "Exit For not within For...Next"},
    {"Sub Main\n  GoTo nowhere\nEnd Sub\n", 1, 2, "Label not defined: nowhere"},
    {"Sub Main\n  Dim a As Long\n  Dim a As Long\nEnd Sub\n", 1, 3, "Duplicate declaration in current scope: a"},
    {"Sub A\nEnd Sub\nSub A\nEnd Sub\n", 1, 3, "Ambiguous name detected: A"},
    {"Sub Main\n  Const k = 1\n  k = 2\nEnd Sub\n", 1, 3, "Assignment to constant not permitted: k"},
    {"Sub Main\n  Dim n As Long\n  Dim a(n) As Long\nEnd Sub\n", 1, 3, "Constant expression required"},
    {"Sub Main\n  Dim a(1,2,3,4,5,6,7,8,9)\nEnd Sub\n", 1, 2, "Too many dimensions (at most 8)"},
    {"Declare Function Beep Lib \"kernel32\" () As String\nSub Main\nEnd Sub\n", 1, 1,
     "Cannot cross into a DLL: String (the result of Beep)"},
    {"Sub S(a)\nEnd Sub\nSub Main\n  S 1, 2\nEnd Sub\n", 1, 4, "Wrong number of arguments: S"},
    {"Sub S(a)\nEnd Sub\nSub Main\n  S\nEnd Sub\n", 1, 4, "Argument not optional: a"},
    {"Sub Main\n  Dim x As Widget\nEnd Sub\n", 1, 2, "Unknown type: Widget"},
    {"Sub Main\n  Dim x As Long\n  x$ = 1\nEnd Sub\n", 1, 3, "Type-declaration character does not match declared type: x$"},
    {"Print 1\n", 1, 1, "Invalid outside procedure: Print"},
    {"Sub S(a As Long)\nEnd Sub\nSub Main\n  Dim i As Integer\n  S i\nEnd Sub\n", 1, 5, "ByRef argument type mismatch: i"},
    {"Sub Main\n  Print Len(1, 2)\nEnd Sub\n", 1, 2, "Wrong number of arguments: Len"},
    {"Sub S(a() As Integer)\nEnd Sub\nSub Main\n  Dim v(2) As Long\n  S v()\nEnd Sub\n", 1, 5, "ByRef argument type mismatch: v"},
    {"Sub S(a As Integer)\nEnd Sub\nSub Main\n  Dim v\n  S v\nEnd Sub\n", 1, 5, "ByRef argument type mismatch: v"},
    {"Sub Main\n  Print VBA.NoSuch(1)\nEnd Sub\n", 1, 2, "Sub or Function not defined: NoSuch"},
    {"Sub Main\n  Print IIf(True, 1)\nEnd Sub\n", 1, 2, "Wrong number of arguments: IIf"},
    {"Sub Main\n  Print IIf(\"x\", 1, 2)\nEnd Sub\n", 2, 2, "Type mismatch"},
    {"Sub S\nEnd Sub\nSub Main\n  x = S\nEnd Sub\n", 1, 4, "Expected Function or variable: S"},
    {"Sub Main\n  Print 99999999999999999999999999%\nEnd Sub\n", 1, 2, "Overflow: 99999999999999999999999999"},
    {"Sub Main\n  For i = 1 To 2\n  Next j\nEnd Sub\n", 1, 3, "Invalid Next control variable reference: j"},
    // "Next j, i": the Next of the loop around j's, which must be a For.
    {"Sub Main\n  For j = 1 To 2\n  Next j, i\nEnd Sub\n", 1, 3, "Next without matching block"},
    {"Sub Main\n  For i = 1 To 2\n    If i Then\n      For j = 1 To 2\n      Next j, i\n    End If\nEnd Sub\n", 1, 5,
     "Next without matching block"},
    {"Sub Main\n  Do\n    For j = 1 To 2\n    Next j, i\n  Loop\nEnd Sub\n", 1, 4, "Next without matching block"},
    {"Sub Main\n  For i = 1 To 2\n    For j = 1 To 2\n  Next j, k\nEnd Sub\n", 1, 4, "Invalid Next control variable reference: k"},
    {"Sub Main\n  x = #2/30/2026#\nEnd Sub\n", 1, 2, "Invalid date: #2/30/2026#"},
    {"Sub Main\n  Dim r As T\nEnd Sub\nType T\n  v(3) As Long\nEnd Type\n", 1, 2,
     "Type T must be declared before its use (its array fields take their bounds there)"},
    {"Type T\n  v(n) As Long\nEnd Type\nSub Main\nEnd Sub\n", 1, 2, "Constant expression required"},
    {"Type T\n  n As Long\nEnd Type\nSub Main\n  Dim r As T\n  ReDim r.n(5)\nEnd Sub\n", 1, 6, "Expected: array"},
    {"Type T\n  v(3) As Long\nEnd Type\nSub Main\n  Dim r As T\n  Erase r.v(1)\nEnd Sub\n", 1, 6, "Expected: array"},
    {"Type T\n  v() As Long\nEnd Type\nSub Main\n  Dim r As T\n  ReDim r.v(5) As String\nEnd Sub\n", 1, 6,
     "Duplicate declaration in current scope: v"},
    {"Type T\n  v() As Long\nEnd Type\nSub Main\n  Dim r(2) As T\n  ReDim r.v(5)\nEnd Sub\n", 1, 6, "Cannot assign to r"},
    {"Type T\n  v() As Long\nEnd Type\nSub Main\n  Dim r As T\n  ReDim r.w(5)\nEnd Sub\n", 1, 6,
     "Method or data member not found: w (in Type T)"},
    {"Sub Main\n  Print (((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1\nEnd Sub\n",
     1, 2, "Expression too complex"},
    {"Sub Main\n  Print 1\n", 1, 3, "Expected: End Sub (to close 'Sub' at line 1)"},
    {"Sub Main\nEnd Sub\nOption Explicit\n", 1, 3, "Option must come before any procedure"},
};
// The generated tests are named by index, so a row put in the middle renumbers those after it.
// Failures print the source to identify the row whatever its number.
INSTANTIATE_TEST_SUITE_P(Compile, ErrorTable, testing::ValuesIn(kCompileErrors));

const ErrorCase kRunErrors[] = {
    {"Sub Main\n  Dim i As Integer\n  i = 32767\n  i = i + 1\nEnd Sub\n", 2, 4, "Overflow"},
    {"Sub Main\n  Dim l As Long\n  l = 2147483647\n  l = l + 1\nEnd Sub\n", 2, 4, "Overflow"},
    {"Sub Main\n  Dim i As Integer\n  i = 40000\nEnd Sub\n", 2, 3, "Overflow"},
    {"Sub Main\n  Print CInt(\"x\")\nEnd Sub\n", 2, 2, "Type mismatch"},
    {"Sub Main\n  Dim n As Long\n  n = \"abc\"\nEnd Sub\n", 2, 3, "Type mismatch"},
    {"Sub Main\n  x = 0\n  Print 1 / x\nEnd Sub\n", 2, 3, "Division by zero"},
    {"Sub Main\n  x = 0\n  Print 5 \\ x\nEnd Sub\n", 2, 3, "Division by zero"},
    {"Sub Main\n  x = 0\n  Print 5 Mod x\nEnd Sub\n", 2, 3, "Division by zero"},
    {"Sub Main\n  Dim a(3)\n  a(4) = 1\nEnd Sub\n", 2, 3, "Subscript out of range"},
    {"Sub Main\n  Dim a()\n  Print a(0)\nEnd Sub\n", 2, 3, "Subscript out of range"},
    {"Sub Main\n  Dim a(3)\n  ReDim a(5)\nEnd Sub\n", 2, 3, "This array is fixed or temporarily locked"},
    {"Sub Main\n  Dim a() As Long\n  ReDim a(1 To 2000000000)\nEnd Sub\n", 2, 3, "Out of memory"},
    {"Sub Main\n  Dim a() As Long\n  ReDim a(5 To 1)\nEnd Sub\n", 2, 3, "Subscript out of range"},
    {"Sub R(n)\n  R n + 1\nEnd Sub\nSub Main\n  R 1\nEnd Sub\n", 2, 2, "Out of stack space"},
    // A Main whose parameter cannot start empty is not entered.
    {"Type P\n  x As Long\nEnd Type\nSub Main(r As P)\nEnd Sub\n", 2, 1, "Type mismatch"},
    {"Sub Main\n  Print Mid(\"abc\", 0)\nEnd Sub\n", 2, 2, "Invalid procedure call or argument"},
    {"Sub Main\n  Print Sqr(-1)\nEnd Sub\n", 2, 2, "Invalid procedure call or argument"},
    {"Sub Main\n  Print Chr(300)\nEnd Sub\n", 2, 2, "Invalid procedure call or argument"},
    {"Sub Main\n  s = \"x\"\n  For i = 1 To 40\n    s = s & s\n  Next\nEnd Sub\n", 2, 4, "Out of string space"},
    {"Declare Sub Missing App ()\nSub Main\n  Missing\nEnd Sub\n", 2, 3, "Specified host function not found: Missing"},
    {"Sub Helper\nEnd Sub\n", 2, 1, "Sub Main not found"},
    {"Sub Main\n  Dim a(2)\n  Print a(1, 1)\nEnd Sub\n", 2, 3, "Subscript out of range: wrong number of dimensions"},
    {"Sub Main\n  x = 5\n  Print x(1)\nEnd Sub\n", 2, 3, "Type mismatch"},
    {"Sub Main\n  Dim d As Date\n  d = #12/31/9999 11:00 PM#\n  d = d + 1\nEnd Sub\n", 2, 4, "Overflow"},
    {"Type T\n  v(1 To 3) As Long\nEnd Type\nSub Main\n  Dim r As T\n  r.v(4) = 1\nEnd Sub\n", 2, 6, "Subscript out of range"},
    {"Type T\n  v(3) As Long\nEnd Type\nSub Main\n  Dim r As T, a(3) As Long\n  r.v = a\nEnd Sub\n", 2, 6,
     "This array is fixed or temporarily locked"},
};
// Shares the fixture with the table above, so the prefix has to differ from Compile for the test
// names to stay unique.
INSTANTIATE_TEST_SUITE_P(RunTime, ErrorTable, testing::ValuesIn(kRunErrors));

// Every front passes lines up to the documented length whole: longer ones are refused on
// their own line, whatever the line holds, rather than cut.
TEST(CompileErrors, LinesAreLimitedToTheDocumentedLength) {
    // The refusal text expected at the end of this test spells the limit as a literal number, so a
    // change of the constant has to be followed there.
    const size_t limit = ENA_MAX_LINE_LENGTH;
    const std::string sum = "  t = 1";  // padded with blanks to the limit
    // The lengths are worked out from the fixed part of each line. Two blanks and the quote make 3
    // characters, so limit - 3 letters fill a comment line to the limit and limit - 2 go one past
    // it. In the continued line the second part is 2 + (limit - 8) + 1 = limit - 5 characters
    // long: each part fits, though joined with the first they exceed the limit, which shows that
    // the limit holds for a line of text and not for the joined statement.
    struct Case {
        const char* name;
        std::string line;
        bool accepted;
    } cases[] = {
        {"a sum at the limit", sum + std::string(limit - sum.size(), ' '), true},
        {"a comment at the limit", "  '" + std::string(limit - 3, 'c'), true},
        {"a comment one past it", "  '" + std::string(limit - 2, 'c'), false},
        {"a string one past it", "  s = \"" + std::string(limit - 6, 's') + "\"", false},
        {"a continued line whose parts fit", "  t = 1 + _\r\n  " + std::string(limit - 8, ' ') + "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        basictest::Session s;
        const int32_t result = s.Run("Sub Main\n" + c.line + "\nEnd Sub\n");
        if (c.accepted) {
            EXPECT_EQ(result, 0);
            // The streamed text is evaluated only when the check fails, so errors[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(s.errors.empty()) << s.errors[0].text;
        } else {
            // A failure here leaves the whole test, so the cases after it do not run.
            ASSERT_FALSE(s.errors.empty());
            EXPECT_EQ(s.errors[0].line, 2);
            EXPECT_EQ(s.errors[0].text, "Line too long (at most 1048575 characters)");
        }
    }
}

// A text saved with a UTF-8 byte-order mark: skipped where a text starts, a character
// anywhere else.
TEST(CompileErrors, AByteOrderMarkIsSkippedAtTheStartOfATextOnly) {
    // The UTF-8 encoding of U+FEFF. As a separate string it cannot merge with the text after it,
    // which inside one literal could extend the last hex escape.
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        // Appended in this order to one session. The line numbers of errors refer to the last of
        // them.
        std::vector<std::string> texts;
        int errorLine;  // 0: runs
    } cases[] = {
        {"the start of the script", {mark + "Sub Main\n  Print 1\nEnd Sub\n"}, 0},
        {"the start of each text appended", {mark + "Sub A\nEnd Sub\n", mark + "Sub Main\n  A\nEnd Sub\n"}, 0},
        {"a mark alone", {mark, "Sub Main\nEnd Sub\n"}, 0},
        {"the start of a later line", {"Sub Main\n" + mark + "  Print 1\nEnd Sub\n"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        basictest::Session s;
        for (const std::string& text : c.texts) s.Append(text);
        // Compile and Execute are called separately here because Run takes one source, while these
        // cases may need several texts.
        const int32_t compiled = s.Compile();
        if (c.errorLine == 0) {
            EXPECT_EQ(compiled, 0);
            EXPECT_EQ(s.Execute(), 0);
            EXPECT_TRUE(s.errors.empty());
        } else {
            EXPECT_NE(compiled, 0);
            ASSERT_FALSE(s.errors.empty());
            EXPECT_EQ(s.errors[0].line, c.errorLine);
        }
    }
}

TEST(CompileErrors, EveryErrorIsReportedBeforeFailing) {
    basictest::Session s;
    EXPECT_NE(s.Run("Option Explicit\nSub Main\n  a = 1\n  Print (\n  b = 2\n  Foo\nEnd Sub\n"), 0);
    // The exact count also catches an error reported twice or caused only by an earlier one, and
    // it makes the four indexes below valid.
    ASSERT_EQ(s.errors.size(), 4u);
    EXPECT_EQ(s.errors[0].line, 3);
    EXPECT_EQ(s.errors[1].line, 4);
    EXPECT_EQ(s.errors[2].line, 5);
    EXPECT_EQ(s.errors[3].line, 6);
    for (auto& e : s.errors) EXPECT_EQ(e.kind, 1);
}

// The header takes two lines, so the faulty Print is the fourth line of everything appended but
// the second of the last text, and 2 is what must be reported.
TEST(CompileErrors, LinesCountFromTheLastText) {
    basictest::Session s;
    s.Append("' header\r\nDeclare Sub A App ()\r\n");
    s.Append("Sub Main\r\n  Print 1 +\r\nEnd Sub\r\n");
    EXPECT_NE(s.Compile(), 0);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].line, 2);
}

// The host's order: declaration header, then option lines, then the script.
TEST(CompileErrors, OptionLinesMayFollowTheHeader) {
    // A Declare does not count as a procedure here, so an Option after it is accepted, unlike one
    // after a Sub, which the compile table expects to be refused.
    basictest::Session s;
    s.Append("' header\r\nDeclare Sub ShowInfo App (ByVal S$)\r\n");
    s.Append("option explicit\n");
    s.Append("option base 1\n");
    s.Append("Sub Main\r\n  Dim a(2)\r\n  Print LBound(a)\r\n  y = 1\r\nEnd Sub\r\n");
    EXPECT_NE(s.Compile(), 0);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].line, 4);
    // Proves that the option from the second text governs the fourth: without it y would be
    // declared by its first use and the script would compile.
    EXPECT_EQ(s.errors[0].text, "Variable not defined: y");
}

TEST(CompileErrors, ErrorsInEarlierTextsHaveLinesBeforeOne) {
    basictest::Session s;
    s.Append("Sub Broken(\n");
    s.Append("Sub Main\nEnd Sub\n");
    EXPECT_NE(s.Compile(), 0);
    ASSERT_FALSE(s.errors.empty());
    EXPECT_EQ(s.errors[0].line, 0);
}

// Text that is not a program never crashes or hangs: it ends in errors.
TEST(CompileErrors, GarbageEndsInErrors) {
    // Many of these stop in the middle of a construct with no newline after it, so the error must
    // be found at the end of the text as well. Only a failing result and at least one error are
    // asked for, not a particular message.
    const char* inputs[] = {
        "\x01\x02\xff\xfe", "Sub", "Sub Main(", "Function F(ByVal", "If If If", "For For",
        "Sub Main\n  Select Case\nEnd Sub", "Sub Main\n Case 1\nEnd Sub", ")))(((", "\"", "&H", "1e999999",
        "Sub Main\n  Dim a(1 To\nEnd Sub", "Sub Main\n  ReDim\nEnd Sub", "Sub Main: Print 1: End Sub ::: x",
    };
    for (const char* in : inputs) {
        basictest::Session s;
        EXPECT_NE(s.Run(in), 0) << in;
        EXPECT_FALSE(s.errors.empty()) << in;
    }
    // 500 nested blocks, none of them closed, to put a strain on whatever tracks open blocks. End
    // Sub then arrives with all of them still open.
    std::string deep = "Sub Main\n";
    for (int k = 0; k < 500; ++k) deep += "If 1 Then\n";
    deep += "End Sub\n";
    basictest::Session s;
    EXPECT_NE(s.Run(deep), 0);
    EXPECT_FALSE(s.errors.empty());
}

}  // namespace
