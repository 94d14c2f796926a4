// Watch expressions where reading them could go wrong: values as the script computes them
// (typed and compact arrays, Decimals, Variants that widen, collections), refusals of
// anything with a side effect, and failures that leave the paused script exactly as it
// was: its output, its On Error handler, its Err, its open print line, its next error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "Vm.h"

namespace {

const char* const Script =
    "Declare Function Twice App (ByVal n As Long) As Long\n"                                 // 1
    "Dim total As Long\n"                                                                    // 2
    "Function Bump() As Long\n"                                                              // 3
    "    total = total + 1: Bump = total\n"                                                  // 4
    "End Function\n"                                                                         // 5
    "Sub Work()\n"                                                                           // 6
    "    On Error GoTo Handler\n"                                                            // 7
    "    Dim v, big As Long, n As Integer, c As New Collection, d, a(1 To 3) As Long, s$\n"  // 8
    "    v = 32767: big = 2147483647: n = 300: a(2) = 20: s = \"abc\"\n"                     // 9
    "    c.Add 5, \"five\": c.Add \"x\": d = CDec(\"1234567890.123456789\")\n"               // 10
    "    Print \"err\"; Err.Number;\n"                                                       // 11
    "    Print v + 1; a(2) * n; d * 2; c(\"five\")\n"                                        // 12
    "    Exit Sub\n"                                                                         // 13
    "Handler:\n"                                                                             // 14
    "    Print \"handler\"; Err.Number\n"                                                    // 15
    "End Sub\n"                                                                              // 16
    "Sub Main()\n"                                                                           // 17
    "    Work\n"                                                                             // 18
    "    total = total \\ 0\n"                                                               // 19
    "End Sub\n";                                                                             // 20

int32_t MS_STDCALL Twice(int32_t n) { return 2 * n; }

// A session of the script stepped to `line`.
struct Paused {
    explicit Paused(int line) {
        s.functions = {{"Twice", reinterpret_cast<void*>(&Twice)}};
        EXPECT_EQ(s.Append(Script), 0);
        EXPECT_EQ(s.Compile(), 0);
        int32_t at = 0;
        for (int k = 0; k < 100 && at != line; ++k) EXPECT_EQ(enaDebugStepInto(s.handle(), nullptr, &at), 0);
        EXPECT_EQ(at, line);
    }
    std::string Watch(const char* text) {
        char buffer[128];
        enaGetVarValueStringA(s.handle(), text, buffer, sizeof buffer);
        return buffer;
    }
    // Steps to the end: the lines reached, then what was printed and reported.
    std::vector<int> Finish() {
        std::vector<int> lines;
        int32_t at = 0;
        for (int k = 0; k < 100 && at != -1; ++k) {
            if (enaDebugStepInto(s.handle(), nullptr, &at) != 0) {
                lines.push_back(-1000 - at);
                break;
            }
            lines.push_back(at);
        }
        return lines;
    }
    basictest::Session s;
};

TEST(Watches, ReadValuesAsTheScriptComputesThem) {
    Paused p(12);
    const std::pair<const char*, const char*> kCases[] = {
        {"v + 1", "32768"},           // a Variant's Integer widens, as on line 12
        {"a(2) * n", "6000"},         // an unboxed Long element
        {"a", "Long(1 To 3)"},
        {"d * 2", "2469135780.246913578"},
        {"TypeName(d)", "Decimal"},
        {"c(\"five\")", "5"}, {"c(2) & c.Count", "x2"},
        {"big", "2147483647"},
    };
    for (const auto& [text, shown] : kCases) EXPECT_EQ(p.Watch(text), shown) << text;
    p.Finish();
    ASSERT_FALSE(p.s.prints.empty());
    EXPECT_EQ(p.s.prints[0], "err 0  32768  6000  2469135780.246913578  5 ");
}

TEST(Watches, RefuseWhatCallsOrChanges) {
    Paused p(12);
    for (const char* text : {"Bump()", "Bump", "Twice(2)", "Work", "Rnd", "Timer", "MsgBox(\"x\")", "Err.Number",
                             "Err.Raise(5)", "EOF(1)", "FreeFile", "c.Add(7)", "c.Remove(1)", "New Collection",
                             "nosuch", "Dialog(s)", "Shell(\"x\")", "Environ(\"PATH\")"})
        EXPECT_EQ(p.Watch(text), "") << text;
    EXPECT_EQ(p.Watch("total"), "0") << "nothing ran Bump";
    EXPECT_EQ(p.Watch("c.Count"), "2") << "nothing was added or removed";
    EXPECT_EQ(p.Watch("total = 5"), "False") << "in an expression = compares";
}

// Watches that fail at run time change nothing: the rest of the run is the one a session
// without watches has (the same lines, output and error), and Work's On Error handler never
// runs.
TEST(Watches, AFailingWatchLeavesTheRunAsItWas) {
    Paused plain(11), watched(11);
    const char* const kFailing[] = {"1 / 0", "a(9)", "a(1, 2)", "\"x\" * 2", "big + 1", "n * 200", "c(\"nine\")",
                                    "c(3)", "CInt(big)", "Left(s, -1)", "s.Len", "d * d * d * d"};
    for (const char* text : kFailing) EXPECT_EQ(watched.Watch(text), "") << text;
    // The line printed in part stays open across the watches below it.
    int32_t at = 0;
    ASSERT_EQ(enaDebugStepInto(watched.s.handle(), nullptr, &at), 0);
    ASSERT_EQ(enaDebugStepInto(plain.s.handle(), nullptr, &at), 0);
    for (const char* text : kFailing) EXPECT_EQ(watched.Watch(text), "") << text;
    EXPECT_EQ(watched.Finish(), plain.Finish());
    EXPECT_EQ(watched.s.prints, plain.s.prints);
    EXPECT_EQ(watched.s.prints, (std::vector<std::string>{"err 0  32768  6000  2469135780.246913578  5 "}));
    ASSERT_EQ(watched.s.errors.size(), 1u);
    ASSERT_EQ(plain.s.errors.size(), 1u);
    EXPECT_EQ(watched.s.errors[0].line, 19);
    EXPECT_EQ(watched.s.errors[0].text, plain.s.errors[0].text);
}

// A host function reading watches in the middle of a statement: the values of that moment,
// and the statement goes on with its own operands.
basictest::Session* gSession = nullptr;
std::vector<std::string> gSeen;

int32_t MS_STDCALL Peek(int32_t n) {
    for (const char* text : {"a(2) + k", "k / 0", "Mid(t, 2)"}) {
        char buffer[64];
        enaGetVarValueStringA(gSession->handle(), text, buffer, sizeof buffer);
        gSeen.push_back(buffer);
    }
    return n;
}

TEST(Watches, ReadDuringACallFromAStatement) {
    basictest::Session s;
    gSession = &s;
    gSeen.clear();
    s.functions = {{"Peek", reinterpret_cast<void*>(&Peek)}};
    ASSERT_EQ(s.Run("Declare Function Peek App (ByVal n As Long) As Long\n"
                    "Sub Main\n"
                    "    Dim a(1 To 3) As Long, k As Long, t As String\n"
                    "    a(2) = 40: k = 2: t = \"xyz\"\n"
                    "    Print k & t & (a(2) + Peek(k * 3) * 10)\n"
                    "End Sub\n"),
              0);
    gSession = nullptr;
    EXPECT_EQ(gSeen, (std::vector<std::string>{"42", "", "yz"}));
    EXPECT_EQ(s.prints, (std::vector<std::string>{"2xyz100"}));
}

}  // namespace

// The watch evaluator beside the machine: each expression's watch text, read on the line
// that prints it, is what that Print shows (a number without Print's sign space and
// trailing blank). A script prints the whole table, a line an expression.
TEST(Watches, ShowWhatPrintShowsForTheSameExpression) {
    const char* const kExpressions[] = {
        // Integer, Long and Variant arithmetic, widening and overflow edges
        "i * 100", "v + 1", "v * 2", "TypeName(v + 1)", "v - 32768 - 1", "l \\ 3", "l Mod 7", "l / 3", "-l",
        "la(1) + 0.5", "la(1) \\ 2", "b + 100", "b * 1", "i + b", "TypeName(b - b)", "Empty + 1",
        // Single, Double, Currency, Decimal
        "sg", "sg * 2", "sg + db", "TypeName(sg * l)", "ar(2) * 3", "db ^ 2", "2 ^ 0.5", "1 / 3", "1E+20", "-db",
        "cu * 3", "cu / 3", "cu + sg", "TypeName(cu * i)", "dec * 3", "dec / 3", "TypeName(dec * 2)", "dec + db",
        // Boolean operators over Booleans and numbers, comparisons
        "bo", "bo And 5", "Not bo", "i Xor 255", "bo Or False", "i Eqv 300", "i > l", "w = 12", "w < 3",
        // text, and numbers as text
        "s & i", "s & db", "w + 1", "w & 1", "Len(s) + i", "UCase(s) & LCase(s)", "Mid(s, 2, 3)",
        "InStr(s, \"l\")", "Left$(s, 2) & Right$(s, 1)", "Replace(s, \"l\", \"L\")", "Format(db, \"0.00\")",
        "Val(w) + 1", "s Like \"H*\"", "s < \"Help\"", "StrComp(s, \"hello\", 1)", "Chr(65) & Asc(\"a\")",
        "Hex(255) & Oct(8)", "CStr(1E+20)", "String(3, \"ab\")", "Space(2) & s",
        // dates
        "dt", "dt + 1", "dt - #3/1/2026#", "Year(dt)", "Hour(dt) & \":\" & Minute(dt)", "DateSerial(2026, 2, 30)",
        "TimeSerial(25, 0, 0)",
        // conversions and rounding
        "CInt(2.5) + CInt(3.5)", "Round(2.345, 2)", "Fix(-2.5) & Int(-2.5)", "Abs(-3) + Sgn(-2)", "Sqr(16)",
        "CLng(\"123\") * 2", "CDbl(sg)", "CSng(db / 3)", "CCur(db) / 7", "CByte(b) - 1",
        // Variants, records, elements, objects
        "VarType(w) & VarType(v)", "IsNumeric(w) & IsEmpty(e)", "Null", "IsNull(Null + 1)", "p.X * 2 & p.Name",
        "c.Count + c(1)", "c(\"k\") & c(2)", "d(\"one\") + d.Count", "UBound(d.Keys)", "IIf(bo, i, l)",
        "vbTextCompare + vbLowerCase", "Len(vbCrLf & vbTab)", "Array(1, s)(1)", "Join(Split(\"a b\"), \"-\")",
        // precedence and the operators' edges
        "l + i * 2", "i / 7", "(l * 2) \\ 3", "i Mod 7", "-i ^ 2", "2 ^ -1", "\"a\" & 1 + 2", "5 Mod -3", "-5 \\ 2",
        "7.5 \\ 2", "CInt(-2.5)", "Int(2.5 * 2)", "s = \"hello\"", "\"10\" < \"9\"", "w > 5", "v = \"32767\"",
        "cu * cu", "CDec(1) / 3", "dt - 1.5", "Format(dt, \"yyyy-mm-dd\")", "CDate(\"2026-03-04\") + 0.5",
        "True + True", "bo * 3", "Str(5) & Str(-5)", "ps(1).X + ps(1).Y / 4", "ps(1).Y * sg", "TypeName(ps(1).Y * i)",
        // a Variant's whole numbers where they widen, and where they do not
        "v + v", "v * 100000", "TypeName(v * 100000)", "v \\ -1", "v Mod -1", "i = 300", "v >= i",
    };
    const std::string record = "Type Pt\n    X As Long\n    Name As String\n    Y As Double\nEnd Type\n";
    const std::string values =
        "    Dim i As Integer, l As Long, sg As Single, db As Double, cu As Currency, b As Byte, bo As Boolean\n"
        "    Dim s As String, dt As Date, v, w, e, dec, ar(1 To 3) As Single, la(2) As Long, p As Pt\n"
        "    Dim c As New Collection, d As New Dictionary, ps(2) As Pt\n"
        "    i = 300: l = 70000: sg = 1.1: db = 2.5: cu = 1.2345: b = 200: bo = True\n"
        "    s = \"Hello\": dt = #3/4/2026 5:06:07 PM#: v = 32767: w = \"12\": dec = CDec(\"1.5\")\n"
        "    ar(2) = 0.1: la(1) = 2147483647: p.X = 3: p.Name = \"pt\"\n"
        "    c.Add 7: c.Add \"x\", \"k\": d.Add \"one\", 1: ps(1).X = -4: ps(1).Y = 2.5\n";
    std::string prints;
    for (const char* expression : kExpressions) prints += std::string("    Print ") + expression + "\n";
    // The same names as Main's locals, and as the parameters of a procedure Main passes
    // them to, by reference and by value.
    const struct {
        std::string script;
        int firstPrint;
    } kScripts[] = {
        {record + "Sub Main\n" + values + prints + "End Sub\n", 14},
        {record +
             "Sub Show(i As Integer, ByVal l As Long, sg As Single, ByVal db As Double, cu As Currency, ByVal b As Byte, "
             "bo As Boolean, s As String, ByVal dt As Date, v, ByVal w, e, ByVal dec, ar() As Single, la() As Long, "
             "p As Pt, c As Collection, ByVal d As Object, ps() As Pt)\n" +
             prints + "End Sub\nSub Main\n" + values + "    Show i, l, sg, db, cu, b, bo, s, dt, v, w, e, dec, ar, la, p, c, d, ps\nEnd Sub\n",
         7},
    };
    // Through the machine's threaded loop, and through its switch.
    struct Restore {
        basic::Dispatch was = basic::MachineDispatch();
        ~Restore() { basic::MachineDispatch() = was; }
    } restore;
    for (const basic::Dispatch dispatch : {basic::Dispatch::Threaded, basic::Dispatch::Switch})
    for (const auto& [script, firstPrint] : kScripts) {
        basic::MachineDispatch() = dispatch;
        basictest::Session s;
        ASSERT_EQ(s.Append(script), 0);
        ASSERT_EQ(s.Compile(), 0);
        int32_t at = 0;
        for (int k = 0; k < 100 && at != firstPrint; ++k) ASSERT_EQ(enaDebugStepInto(s.handle(), nullptr, &at), 0);
        for (size_t k = 0; k < std::size(kExpressions); ++k) {
            ASSERT_EQ(at, firstPrint + static_cast<int>(k));
            char watch[256];
            enaGetVarValueStringA(s.handle(), kExpressions[k], watch, sizeof watch);
            ASSERT_EQ(enaDebugStepInto(s.handle(), nullptr, &at), 0) << kExpressions[k];
            ASSERT_EQ(s.prints.size(), k + 1) << kExpressions[k];
            std::string printed = s.prints.back();
            if (printed.size() > 1 && (printed[0] == ' ' || printed[0] == '-') && printed.back() == ' ') {
                printed.pop_back();
                if (printed[0] == ' ') printed.erase(0, 1);
            }
            EXPECT_EQ(watch, printed) << kExpressions[k] << " at line " << firstPrint;
        }
        EXPECT_TRUE(s.errors.empty());
    }
}
