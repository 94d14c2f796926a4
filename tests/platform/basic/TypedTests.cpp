// Typed variables through every form of code the quickening pass gives them: each operator
// at each width (Integer, Long, Double, and Byte and Currency, which only the generic operator
// serves), at the edges of the width, must answer what the generic operator on the same two
// values answers (Overflow and Division by zero included), and a Variant holding the same
// values must agree wherever nothing overflows.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Harness.h"
#include "Value.h"

namespace {

using basic::BinOp;
using basic::Err;
using basic::Value;

struct Operator {
    const char* text;
    BinOp op;
};

const Operator kArithmetic[] = {{"+", BinOp::Add}, {"-", BinOp::Sub}, {"*", BinOp::Mul}, {"\\", BinOp::IntDiv}, {"Mod", BinOp::Mod}};
const Operator kCompares[] = {{"=", BinOp::Eq}, {"<>", BinOp::Ne}, {"<", BinOp::Lt}, {"<=", BinOp::Le}, {">", BinOp::Gt}, {">=", BinOp::Ge}};

struct Width {
    const char* name;
    basic::VT type;
    std::vector<std::pair<const char*, const char*>> pairs;  // the operands, at and around the edges
};

const Width kWidths[] = {
    {"Long", basic::VT::Long,
     {{"2147483647", "1"}, {"-2147483648", "1"}, {"-2147483648", "-1"}, {"2147483647", "-1"}, {"46341", "46341"},
      {"46340", "46340"}, {"65536", "32768"}, {"-2147483648", "-2147483648"}, {"-7", "2"}, {"7", "-2"}, {"7", "0"},
      {"0", "0"}, {"2147483647", "2147483647"}, {"12", "12"}}},
    {"Integer", basic::VT::Integer,
     {{"32767", "1"}, {"-32768", "1"}, {"-32768", "-1"}, {"32767", "-1"}, {"182", "182"}, {"181", "181"}, {"256", "128"},
      {"-32768", "-32768"}, {"-7", "2"}, {"7", "-2"}, {"7", "0"}, {"0", "0"}, {"32767", "32767"}, {"12", "12"}}},
    {"Double", basic::VT::Double,
     {{"1E+308", "10"}, {"1.7976931348623157E+308", "1.7976931348623157E+308"}, {"-1.7976931348623157E+308", "1E+300"},
      {"0.1", "0.2"}, {"2.5", "-0.5"}, {"1E-300", "1E-300"}, {"0", "0"}, {"-7", "2"}, {"7", "0"}, {"3", "3"},
      {"2147483647.5", "1"}}},
    {"Byte", basic::VT::Byte,
     {{"255", "1"}, {"0", "1"}, {"16", "16"}, {"15", "17"}, {"200", "55"}, {"255", "255"}, {"7", "2"}, {"7", "0"},
      {"0", "0"}}},
    // Written with the @ suffix: a Double literal would lose the last digits (the lowest
    // amount is no literal: its positive part overflows before the minus applies).
    {"Currency", basic::VT::Currency,
     {{"922337203685477.5807@", "0.0001@"}, {"-922337203685477.5807@", "0.0002@"}, {"-922337203685477.5807@", "-1@"},
      {"3037000499.9761@", "3037000499.9761@"}, {"3037000499.976@", "3037000499.976@"}, {"0.1@", "0.2@"},
      {"2.5@", "-0.5@"}, {"-0.0001@", "1.5@"}, {"-7@", "2@"}, {"7@", "0@"}, {"0@", "0@"}, {"214748.3647@", "10000@"}}},
};

Value Operand(basic::VT type, const char* text) {
    if (type == basic::VT::Double) return Value::Dbl(std::stod(text));
    if (type == basic::VT::Currency) {
        std::string digits = text;
        digits.pop_back();  // the suffix
        Value v = Value::Str(digits);
        EXPECT_EQ(basic::Coerce(v, type), Err::None) << text;
        return v;
    }
    if (type == basic::VT::Byte) return Value::Byt(static_cast<uint8_t>(std::stoi(text)));
    const int32_t v = static_cast<int32_t>(std::stoll(text));
    return type == basic::VT::Long ? Value::Lng(v) : Value::Int(v);
}

// What Print shows of the generic operator's answer, or "E<number>" for its error.
std::string Expected(BinOp op, basic::VT type, const char* x, const char* y) {
    Value r;
    const Err e = basic::Binary(op, Operand(type, x), Operand(type, y), r);
    if (e != Err::None) return "E" + std::to_string(basic::ErrNumber(e));
    std::string text;
    EXPECT_EQ(basic::ToStr(r, text), Err::None);
    if (r.t == basic::VT::Boolean) return text;
    return (text[0] == '-' ? "" : " ") + text + " ";
}

// One Sub per form of `a OP b`; each prints the answer or its error number.
std::string Script(const Width& w, const Operator& o, const char* x, const char* y, bool compare, std::vector<std::string>& forms) {
    const std::string t = w.name, op = std::string(" ") + o.text + " ";
    std::vector<std::pair<std::string, std::string>> bodies = {
        {"var var", "Print a" + op + "b"},
        {"var const", "Print a" + op + "KB"},
        {"const var", "Print KA" + op + "b"},
        {"stack var", "Print (a + z)" + op + "b"},
        {"stack stack", "Print (a + z)" + op + "(b + z)"},
        {"stack const", "Print (a + z)" + op + "KB"},
    };
    if (compare) {
        for (const char* shape : {"a @ b", "a @ KB", "(a + z) @ b", "(a + z) @ (b + z)", "(a + z) @ KB"}) {
            std::string cond = shape;
            cond.replace(cond.find(" @ "), 3, op);
            bodies.push_back({std::string("jump ") + shape, "If " + cond + " Then Print True Else Print False"});
        }
    } else {
        for (const char* shape : {"a @ b", "a @ KB", "(a + z) @ b", "(a + z) @ (b + z)", "(a + z) @ KB"}) {
            std::string e = shape;
            e.replace(e.find(" @ "), 3, op);
            bodies.push_back({std::string("store ") + shape, "r = " + e + "\n    Print r"});
        }
    }
    std::string text = "Const KA As " + t + " = " + x + "\nConst KB As " + t + " = " + y + "\n";
    std::string main = "Sub Main\n";
    for (size_t k = 0; k < bodies.size(); ++k) {
        const std::string name = "F" + std::to_string(k);
        text += "Sub " + name + "\n    Dim a As " + t + ", b As " + t + ", z As " + t + ", r As " + t +
                "\n    On Error GoTo Failed\n    a = KA\n    b = KB\n    " + bodies[k].second +
                "\n    Exit Sub\nFailed:\n    Print \"E\" & Err.Number\nEnd Sub\n";
        main += "    " + name + "\n";
        forms.push_back(bodies[k].first);
    }
    return text + main + "End Sub\n";
}

TEST(TypedPaths, EveryOperatorAtEveryWidthAnswersAsTheGenericOperator) {
    for (const Width& w : kWidths) {
        for (const auto& [x, y] : w.pairs) {
            for (bool compare : {false, true}) {
                for (const Operator& o : compare ? std::vector<Operator>(std::begin(kCompares), std::end(kCompares))
                                                 : std::vector<Operator>(std::begin(kArithmetic), std::end(kArithmetic))) {
                    std::vector<std::string> forms;
                    const std::string src = Script(w, o, x, y, compare, forms);
                    const std::string want = Expected(o.op, w.type, x, y);
                    basictest::Session s;
                    ASSERT_EQ(s.Run(src), 0) << src << (s.errors.empty() ? "" : s.errors[0].text);
                    ASSERT_EQ(s.prints.size(), forms.size()) << src;
                    for (size_t k = 0; k < forms.size(); ++k)
                        EXPECT_EQ(s.prints[k], want) << w.name << " " << x << " " << o.text << " " << y << " as " << forms[k];
                }
            }
        }
    }
}

// A Variant holding the same values agrees with the typed variables wherever nothing
// overflows (where something does, the Variant widens instead).
TEST(TypedPaths, VariantsAgreeWithTypedVariablesWithinRange) {
    for (const Width& w : kWidths) {
        for (const auto& [x, y] : w.pairs) {
            for (const Operator& o : kArithmetic) {
                const std::string want = Expected(o.op, w.type, x, y);
                if (want[0] == 'E') continue;
                const std::string t = w.name;
                basictest::Session s;
                const std::string src = "Sub Main\n    Dim a As " + t + ", b As " + t + ", va, vb\n    a = " + x + "\n    b = " + y +
                                        "\n    va = a\n    vb = b\n    Print va " + o.text +
                                        " vb\nEnd Sub\n";
                ASSERT_EQ(s.Run(src), 0) << src;
                ASSERT_EQ(s.prints.size(), 1u) << src;
                EXPECT_EQ(s.prints[0], want) << src;
            }
        }
    }
}

// Operands of different kinds (a Double with a whole number, two whole numbers divided,
// Booleans combined), held in Variants and in typed variables alike, answer what the generic
// operator answers for the same two values: its type, its value, its errors.
TEST(TypedPaths, MixedKindsAnswerAsTheGenericOperator) {
    struct Kind {
        const char* type;       // the declared type
        const char* convert;    // its conversion function
        const char* text;       // the value as the script writes it
        Value value;
    };
    const Kind kinds[] = {
        {"Double", "CDbl", "2.5", Value::Dbl(2.5)},
        {"Double", "CDbl", "-1E+308", Value::Dbl(-1e308)},
        {"Double", "CDbl", "0", Value::Dbl(0)},
        {"Single", "CSng", "1.5", Value::Sng(1.5f)},
        {"Single", "CSng", "-3E+38", Value::Sng(-3e38f)},
        {"Single", "CSng", "0.1", Value::Sng(0.1f)},
        {"Currency", "CCur", "2.5", Value::Cur(25000)},
        {"Currency", "CCur", "922337203685477", Value::Cur(9223372036854770000)},
        {"Long", "CLng", "2147483647", Value::Lng(2147483647)},
        {"Long", "CLng", "0", Value::Lng(0)},
        {"Integer", "CInt", "-7", Value::Int(-7)},
        {"Integer", "CInt", "3", Value::Int(3)},
        {"Boolean", "CBool", "True", Value::Bool(true)},
        {"Boolean", "CBool", "False", Value::Bool(false)},
    };
    const Operator ops[] = {{"+", BinOp::Add}, {"-", BinOp::Sub}, {"*", BinOp::Mul}, {"/", BinOp::Div},
                            {"=", BinOp::Eq},  {"<>", BinOp::Ne}, {"<", BinOp::Lt},  {">=", BinOp::Ge},
                            {"And", BinOp::And}, {"Or", BinOp::Or}, {"Xor", BinOp::Xor}};
    for (const Kind& x : kinds) {
        for (const Kind& y : kinds) {
            std::string src, main = "Sub Main\n";
            std::vector<std::string> want;
            int n = 0;
            for (const Operator& o : ops) {
                Value r;
                const Err e = basic::Binary(o.op, x.value, y.value, r);
                std::string text;
                if (e == Err::None) {
                    EXPECT_EQ(basic::ToStr(r, text), Err::None);
                    if (r.t != basic::VT::Boolean && r.t != basic::VT::String) text = (text[0] == '-' ? "" : " ") + text + " ";
                    text += " " + std::string(basic::TypeName(r.t));
                } else {
                    text = "E" + std::to_string(basic::ErrNumber(e));
                }
                for (bool typed : {false, true}) {
                    const std::string name = "F" + std::to_string(n++);
                    const std::string decl = typed ? std::string("a As ") + x.type + ", b As " + y.type : "a, b";
                    // Typed variables take the text; Variants the value of the conversion function.
                    const std::string ax = typed ? std::string(x.text) : std::string(x.convert) + "(\"" + x.text + "\")";
                    const std::string by = typed ? std::string(y.text) : std::string(y.convert) + "(\"" + y.text + "\")";
                    src += "Sub " + name + "\n  Dim " + decl + "\n  On Error GoTo Failed\n  a = " + ax + "\n  b = " + by +
                           "\n  Dim r\n  r = a " + o.text + " b\n  Print r; \" \"; TypeName(r)\n"
                           "  Exit Sub\nFailed:\n  Print \"E\" & Err.Number\nEnd Sub\n";
                    main += "  " + name + "\n";
                    // Whole numbers from Variants widen where typed ones overflow (above).
                    const bool widens = e == Err::Overflow && !typed && basic::IsIntLike(x.value.t) && basic::IsIntLike(y.value.t);
                    want.push_back(widens ? "" : text);
                }
            }
            basictest::Session s;
            ASSERT_EQ(s.Run(src + main + "End Sub\n"), 0) << src;
            ASSERT_EQ(s.prints.size(), want.size()) << src;
            for (size_t k = 0; k < want.size(); ++k) {
                if (want[k].empty()) continue;
                EXPECT_EQ(s.prints[k], want[k]) << x.type << " " << x.text << " " << ops[k / 2].text << " " << y.type << " " << y.text
                                                << (k % 2 ? " (typed)" : " (Variant)");
            }
        }
    }
}

// Text through the operators' fast path: & of Strings and whole numbers (a temporary grown
// in place, a variable's text never), and Strings compared byte by byte, in Variants and
// typed variables; what the fast path leaves alone (Empty, Null, Doubles) as before.
TEST(TypedPaths, TextOperatorsAnswerAsTheGeneralPath) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {"Dim a As String, b As String\na = \"x\"\nb = a & \"y\" & 12 & -3\nPrint a; b", "xxy12-3"},
        {"Dim v, w\nv = \"ab\"\nw = v\nw = w & \"c\"\nPrint v; w; v < w; \"b\" > v; v = \"ab\"; v <> \"AB\"; v >= w",
         "ababcTrueTrueTrueTrueFalse"},
        {"Dim i As Integer, l As Long\ni = -32768\nl = 2147483647\nPrint \"[\" & i & \"|\" & l & \"]\"", "[-32768|2147483647]"},
        {"Dim e\nPrint \"\" = e; \"a\" & e; Null & \"x\"; \"v\" & 1.5; \"b\" < \"ab\"; \"a\" < \"a \"", "Trueaxv1.5FalseTrue"},
        {"Dim s As String\ns = \"ab\"\nPrint Twice(s) & \"!\"; Twice(Twice(s) & s); s", "abab!ababababababab"},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        const std::string src = std::string("Function Twice(t As String) As String\n  Twice = t & t\nEnd Function\nSub Main\n") +
                                c.body + "\nEnd Sub\n";
        ASSERT_EQ(s.Run(src), 0) << src << (s.errors.empty() ? "" : s.errors[0].text);
        ASSERT_EQ(s.prints.size(), 1u) << src;
        EXPECT_EQ(s.prints[0], c.printed) << src;
    }
}

// Fields of records read and written through elements, nested records and references: each
// record its own (a copy unchanged by writes to the original), a field by reference shared,
// a store whose value's computation resizes the array or replaces the record.
TEST(TypedPaths, RecordFieldsThroughElementsAndReferences) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {"Dim ps(1 To 3) As Seg, q As Seg\nps(2).A.X = 5\nps(2).A.Y = ps(2).A.X * 2\nq = ps(2)\nq.A.X = 1\n"
         "Print ps(2).A.X; ps(2).A.Y; q.A.X; q.A.Y",
         " 5  10  1  10 "},
        {"Dim r As Seg, t As Seg\nr.A.X = 3\nr.Tag = \"r\"\nt = r\nt.A.X = 4\nt.Tag = t.Tag & \"t\"\nPrint r.A.X; t.A.X; r.Tag; t.Tag", " 3  4 rrt"},
        {"Dim ps(1 To 3) As Seg\nBump ps(1).A.X\nBump ps(1).A.X\nWith ps(1).A\n  Call Bump(.Y)\n  .X = .X + .Y\nEnd With\nPrint ps(1).A.X; ps(1).A.Y", " 3  1 "},
        {"ReDim ds(1 To 2)\nds(1).A.X = Grow()\nPrint ds(1).A.X; UBound(ds); ds(3).A.X", " 7  3  0 "},
        {"ReDim ds(1 To 2)\nds(2).B.Y = Wipe()\nPrint ds(2).B.Y; ds(1).A.X", " 0  0 "},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        const std::string src = std::string("Type Pt\n  X As Long\n  Y As Long\nEnd Type\nType Seg\n  A As Pt\n  B As Pt\n  Tag As String\nEnd Type\n"
                                            "Dim ds() As Seg\nSub Bump(n As Long)\n  n = n + 1\nEnd Sub\n"
                                            "Function Grow() As Long\n  ReDim Preserve ds(1 To 3)\n  Grow = 7\nEnd Function\n"
                                            "Function Wipe() As Long\n  Dim z As Seg\n  ds(1).A.X = 9\n  ds(2) = z\n  ds(1) = z\n  Wipe = 8\nEnd Function\nSub Main\n") +
                                c.body + "\nEnd Sub\n";
        ASSERT_EQ(s.Run(src), 0) << src << (s.errors.empty() ? "" : s.errors[0].text);
        ASSERT_EQ(s.prints.size(), 1u) << src;
        EXPECT_EQ(s.prints[0], c.printed) << src;
    }
}

// And / Or of conditions that a jump tests: both sides computed (calls and their effects
// included), Null from a Variant as the general path treats it, bit by bit where an operand
// is a number, Boolean variables and Not among them.
TEST(TypedPaths, AndOrOfConditionsAnswerAsTheGeneralPath) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {"If F(0) > 0 And F(2) > 0 Then Print \"y\";\nIf F(3) > 0 Or F(4) > 0 Then Print \"z\";\nPrint calls", "z 4 "},
        {"Dim v\nv = Null\nIf v > 1 Or 2 > 1 Then Print \"a\";\nIf v > 1 And 2 > 1 Then Print \"b\";\n"
         "If Not (v > 1) Then Print \"c\";\nIf 2 > 1 And v > 1 Then Print \"d\";\nIf v > 1 Or v > 1 Then Print \"e\";\nPrint \"|\"",
         "a|"},
        {"Dim x As Long\nx = 6\nIf (x > 0) And 2 Then Print \"a\";\nIf (x And 1) Or (x < 0) Then Print \"b\";\n"
         "If x And 2 Then Print \"c\";\nPrint \"|\"",
         "ac|"},
        {"Dim a As Boolean, b As Boolean, k As Long\na = True\nFor k = 1 To 4\n  b = k Mod 2 = 0\n"
         "  If a And Not b Then Print \"x\";\n  If Not a Or b Then Print \"y\";\n  Do While a And k > 2\n    a = False\n  Loop\nNext\nPrint a",
         "xyxyFalse"},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        const std::string src = std::string("Dim calls As Long\nFunction F(n As Long) As Long\n  calls = calls + 1\n  F = n\nEnd Function\nSub Main\n") +
                                c.body + "\nEnd Sub\n";
        ASSERT_EQ(s.Run(src), 0) << src << (s.errors.empty() ? "" : s.errors[0].text);
        ASSERT_EQ(s.prints.size(), 1u) << src;
        EXPECT_EQ(s.prints[0], c.printed) << src;
    }
}

// Select Case over typed selectors (their temporary of the same type) and text comparisons
// that jump: the selector read once (a Case that changes the variable does not move it), text
// compared byte by byte, Null and Empty from a Variant as the general path treats them.
TEST(TypedPaths, SelectCaseAndTextTestsAnswerAsTheGeneralPath) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {"Dim n As Long\nFor k = 1 To 4\n  n = k\n  Select Case n\n    Case 1: n = 3: Print \"a\";\n    Case 3: Print \"c\";\n"
         "    Case 2, 4 To 9: Print \"b\";\n  End Select\nNext\nPrint n",
         "abcb 4 "},
        {"Dim s As String, t As String\nt = \"R\"\nFor k = 1 To 3\n  s = Mid$(\"xRab\", k, 1) & t\n  Select Case s\n"
         "    Case \"RR\": Print 1;\n    Case \"aR\", \"xR\": Print 2;\n    Case \"A\" To \"Z\": Print 3;\n  End Select\n"
         "  If s > \"b\" Then Print \">\";\n  If t & s = \"RxR\" Then Print \"=\";\nNext",
         " 2 >= 1  2 "},
        {"Dim v, e, s As String\nv = Null\nSelect Case v\n  Case 1: Print \"one\";\n  Case Else: Print \"else\";\nEnd Select\n"
         "s = \"\"\nIf s = e Then Print \"empty\";\nIf s < \"a\" Then Print \"less\";",
         "elseemptyless"},
        {"Print Kind(\"C\"); Kind(\"QZ\"); Kind(\"Q\"); Kind(\"QZA\"); Kind(\"\")", " 2  5  5  9  9 "},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        const std::string src = std::string("Function Kind(ByVal code As String) As Long\n  Select Case code\n    Case \"R\": Kind = 1\n"
                                            "    Case \"C\": Kind = 2\n    Case \"Q\" To \"QZ\": Kind = 5\n    Case Else: Kind = 9\n  End Select\nEnd Function\n"
                                            "Sub Main\n  Dim k As Long\n") +
                                c.body + "\nEnd Sub\n";
        ASSERT_EQ(s.Run(src), 0) << src << (s.errors.empty() ? "" : s.errors[0].text);
        ASSERT_EQ(s.prints.size(), 1u) << src;
        EXPECT_EQ(s.prints[0], c.printed) << src;
    }
}

// Elements of two-dimensional arrays by whole-number indices: the first index turning fastest
// whatever the bounds, each element type as stored, conversions on the way in, an element
// given by reference, a Variant array's elements, and indices out of range on either side.
TEST(TypedPaths, TwoDimensionalElementsAnswerAsTheGeneralPath) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {"Dim g(-1 To 1, 2 To 4) As Long, i As Long, j As Long, s As Long\nFor i = -1 To 1\n  For j = 2 To 4\n    g(i, j) = i * 10 + j\n"
         "  Next\nNext\nFor j = 2 To 4\n  For i = -1 To 1\n    s = s * 3 + g(i, j)\n  Next\nNext\nPrint s; g(1#, 4#); g(-1#, 3#); g(0, 4)",
         "-40501  14 -7  4 "},
        {"Dim d(1 To 2, 1 To 2) As Double, b(1 To 2, 1 To 2) As Boolean, n(1 To 2, 1 To 2) As Integer, i As Long\ni = 2\n"
         "d(i, 1) = 2.5: b(1, i) = True: n(i, i) = -7\nd(1, i) = d(i, 1) * 2: n(1, 1) = 2.5: n(2, 1) = 3.5\n"
         "Print d(2, 1); d(1, 2); b(1, 2); b(2, 1); n(2, 2); n(1, 1); n(2, 1)",
         " 2.5  5 TrueFalse-7  2  4 "},
        {"Dim g(1 To 2, 1 To 2) As Long, v(1 To 2, 1 To 2), i As Long\ni = 1\nBump g(i, 2)\nBump g(i, 2)\nv(2, i) = \"t\"\n"
         "v(i, i) = 1.5\nPrint g(1, 2); g(2, 1); v(2, 1); v(1, 1); TypeName(v(1, 2)); g(1#, 2#)",
         " 2  0 t 1.5 Empty 2 "},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        const std::string src = std::string("Sub Bump(n As Long)\n  n = n + 1\nEnd Sub\nSub Main\n") + c.body + "\nEnd Sub\n";
        ASSERT_EQ(s.Run(src), 0) << src << (s.errors.empty() ? "" : s.errors[0].text);
        ASSERT_EQ(s.prints.size(), 1u) << src;
        EXPECT_EQ(s.prints[0], c.printed) << src;
    }
    const char* failing[] = {
        "Sub Main\n  Dim g(1 To 2, 1 To 3) As Long, i As Long\n  i = 3\n  Print g(i, 1)\nEnd Sub\n",
        "Sub Main\n  Dim g(1 To 2, 1 To 3) As Long, i As Long\n  i = 4\n  g(1, i) = 1\nEnd Sub\n",
        "Sub Main\n  Dim g(1 To 2, 1 To 3) As Double, i As Long\n  i = 0\n  Print g(1, i)\nEnd Sub\n",
    };
    for (const char* source : failing) {
        basictest::Session s;
        EXPECT_NE(s.Run(source), 0) << source;
        ASSERT_FALSE(s.errors.empty()) << source;
        EXPECT_EQ(s.errors[0].line, 4) << source;
        EXPECT_EQ(s.errors[0].text, "Subscript out of range") << source;
    }
}

// An error on a typed form is reported where the generic one reports it: its text and line.
TEST(TypedPaths, ErrorsKeepTheirTextAndLine) {
    struct Case {
        const char* source;
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"Sub Main\n  Dim a As Long, b As Long\n  a = 2147483647\n  b = a + 1\nEnd Sub\n", 4, "Overflow"},
        {"Sub Main\n  Dim a As Long, b As Long\n  a = 2147483647\n  b = 1\n  Print a + b\nEnd Sub\n", 5, "Overflow"},
        {"Sub Main\n  Dim a As Integer\n  a = 32767\n  a = a + 1\nEnd Sub\n", 4, "Overflow"},
        {"Sub Main\n  Dim a As Integer, b As Integer\n  a = 182\n  b = a * a\nEnd Sub\n", 4, "Overflow"},
        {"Sub Main\n  Dim c As Integer, l As Long\n  c = -32768\n  l = c * 2\nEnd Sub\n", 4, "Overflow"},
        {"Sub Main\n  Dim a As Long, b As Long\n  a = 7\n  Print (a + b) \\ b\nEnd Sub\n", 4, "Division by zero"},
        {"Sub Main\n  Dim a As Long, b As Long\n  a = 7\n  If a Mod b = 0 Then Print 1\nEnd Sub\n", 4, "Division by zero"},
        {"Function F(n As Long) As Long\n  F = n * n\nEnd Function\nSub Main\n  Print F(65536)\nEnd Sub\n", 2, "Overflow"},
        {"Sub Main\n  Dim i As Long\n  For i = 2147483646 To 2147483647\n  Next i\nEnd Sub\n", 4, "Overflow"},
        {"Sub Main\n  Dim i As Integer\n  For i = 32766 To 32767\n  Next i\nEnd Sub\n", 4, "Overflow"},
        {"Sub Main\n  Dim i As Long\n  For i = -2147483647 To -2147483648 Step -1\n  Next i\nEnd Sub\n", 4, "Overflow"},
        {"Sub Main\n  Dim a(1 To 3) As Long, i As Long\n  i = 4\n  a(i) = 1\nEnd Sub\n", 4, "Subscript out of range"},
        {"Sub Main\n  Dim a(1 To 3) As Long, i As Long\n  i = 3\n  Print a(i + 1)\nEnd Sub\n", 4, "Subscript out of range"},
        {"Sub Main\n  Dim a(1 To 3) As Long, i As Long\n  i = 3\n  a(i + i) = a(i)\nEnd Sub\n", 4, "Subscript out of range"},
        {"Sub Main\n  Dim a(1 To 3) As Long, i As Long, d As Double\n  i = 1\n  d = 3E+09\n  a(i + 0) = d\nEnd Sub\n", 5, "Overflow"},
        {"Type P\n  X As Double\nEnd Type\nSub Main\n  Dim ps(1 To 2) As P, s As Double\n  ps(1).X = 1E+300\n  s = ps(1).X * 1E+300\nEnd Sub\n", 7, "Overflow"},
        {"Sub Main\n  Dim s As Double\n  s = 1E+300\n  If Sqr(s) * 1E+300 * s > 1 Then s = 0\nEnd Sub\n", 4, "Overflow"},
        {"Type P\n  N As Long\nEnd Type\nSub Main\n  Dim ps(1 To 2) As P, x As Double, i As Long\n  i = 1\n  ps(i).N = 2147483647\n  x = ps(i).N + 1\nEnd Sub\n", 8, "Overflow"},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        EXPECT_NE(s.Run(c.source), 0) << c.source;
        ASSERT_FALSE(s.errors.empty()) << c.source;
        EXPECT_EQ(s.errors[0].line, c.line) << c.source;
        EXPECT_EQ(s.errors[0].text, c.text) << c.source;
    }
}

// Loops over typed counters and the conversions at their edges: the counter's last value,
// a Variant counter widening past a Long's range, a Long array's elements through typed
// and Variant indices, a Long parameter given by reference and by value.
TEST(TypedPaths, LoopsArraysAndArgumentsAtTheEdges) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {"Dim i As Long, s As Long\nFor i = 2147483640 To 2147483644 Step 3\n s = s + 1\nNext\nPrint s; i", " 2  2147483646 "},
        {"Dim i\nFor i = 2147483646 To 2147483647\nNext\nPrint i; TypeName(i)", " 2147483648 Double"},
        {"Dim i As Integer, s As Long\nFor i = -32768 To -32766\n s = s + i\nNext\nPrint s; i", "-98301 -32765 "},
        {"Dim a(1 To 3) As Long, i As Long, v\nFor i = 1 To 3\n a(i) = i * 1000000\nNext\nv = 2\nPrint a(v) + a(i - 1)", " 5000000 "},
        {"Dim a(1 To 3) As Long, i As Long\ni = 1\na(i) = 2147483647\nPrint a(i) - a(i + 1)", " 2147483647 "},
        {"Dim a(1 To 3) As Long, i As Long, j As Long\ni = 1\nj = 1\na(i + j) = 32767\na(i + j + 1) = a(i + j) + 1\nPrint a(3)", " 32768 "},
        {"Dim x As Long\nx = 2147483647\nPrint Twice(x - 2147483647 + 1); x", " 2  2147483647 "},
        {"Dim d As Double, l As Long\nl = 2147483647\nd = l + 0.5\nPrint d", " 2147483647.5 "},
        {"Dim i As Long, s As Long\nFor i = 1 To 10\n s = s + i\n i = i + 2\nNext\nPrint s; i", " 22  13 "},
        {"Dim i As Long, n\nn = 2.5\nFor i = 1 To n\nNext\nPrint i", " 3 "},
        {"Dim i As Long, n\nn = \"3\"\nFor i = 1 To n\nNext\nPrint i", " 4 "},
        {"Dim i As Long, s As Long\nFor i = 5 To 1\n s = 1\nNext\nPrint s; i", " 0  5 "},
        {"Dim i As Long, s As Long\nFor i = 2147483645 To 2147483646\n s = s + 1\nNext\nPrint s; i", " 2  2147483647 "},
        {"Dim d As Double, s As Double, t As Double, i As Long\nd = 2.5\nFor i = 1 To 3\n s = (d + i) * 2\n If (d + i) > 4 Then s = s + 100\n"
         " If (d * i) <= 5 Then s = s + 1000\n s = (s + 0) - 1\n t = t * 10 + s\nNext\nPrint t; (d + 0) * 3; (d + 0) - 7 < 0",
         " 111790  7.5 True"},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        const std::string src = std::string("Function Twice(ByVal n As Long) As Long\n  Twice = n * 2\nEnd Function\nSub Main\n") +
                                c.body + "\nEnd Sub\n";
        ASSERT_EQ(s.Run(src), 0) << src << (s.errors.empty() ? "" : s.errors[0].text);
        ASSERT_EQ(s.prints.size(), 1u) << src;
        EXPECT_EQ(s.prints[0], c.printed) << src;
    }
}

// v = v + x and v = v * x read v when the operator runs (its Load skipped): the same answer
// as reading it first, the same Overflow, a call between still seeing the value before it,
// and stepping through the same lines.
TEST(TypedPaths, AccumulatingStatementsAnswerAsTheGeneralPath) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {"Dim s As Long, m As Long\nFor m = 1 To 10\n s = s + (m * m) Mod 7\nNext\nPrint s", " 21 "},
        {"Dim p As Long, k As Long\np = 1\nFor k = 1 To 12\n p = p * (k + 0)\nNext\nPrint p", " 479001600 "},
        {"Dim s As Long, m As Long\ns = 5\ns = s + Bump(s) * 1\nPrint s", " 6 "},
        {"Dim s As Long, m As Long\nOn Error Resume Next\ns = 2147483647\nm = 1\ns = s + (m * 1)\nPrint s; Err.Number", " 2147483647  6 "},
        {"Dim p As Long, m As Long\nOn Error Resume Next\np = 65536\nm = 65536\np = p * (m + 0)\nPrint p; Err.Number", " 65536  6 "},
        {"Dim i As Long\nFor i = 1 To 4\n total = total + (i * 2)\nNext\nPrint total", " 20 "},
        {"Dim s As Long, a(1 To 3) As Long, i As Long\nFor i = 1 To 3\n a(i) = i\n s = s + a(i) * a(i)\nNext\nPrint s", " 14 "},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        const std::string src = std::string("Dim total As Long\nFunction Bump(n As Long) As Long\n  n = 100\n  Bump = 1\nEnd Function\nSub Main\n") +
                                c.body + "\nEnd Sub\n";
        ASSERT_EQ(s.Run(src), 0) << src << (s.errors.empty() ? "" : s.errors[0].text);
        ASSERT_EQ(s.prints.size(), 1u) << src;
        EXPECT_EQ(s.prints[0], c.printed) << src;
    }
    basictest::Session failed;
    EXPECT_NE(failed.Run("Sub Main\n  Dim s As Long, m As Long\n  s = 2147483647\n  m = 1\n  s = s + (m * 1)\nEnd Sub\n"), 0);
    ASSERT_FALSE(failed.errors.empty());
    EXPECT_EQ(failed.errors[0].line, 5);
    EXPECT_EQ(failed.errors[0].text, "Overflow");
    const std::string loop = "Sub Main\n  Dim s As Long, m As Long\n  For m = 1 To 2\n    s = s + (m * m) Mod 7\n  Next\nEnd Sub\n";
    std::string variant = loop;
    variant.replace(variant.find("s As Long"), 9, "s");
    EXPECT_EQ(basictest::StepTrace(loop, true), basictest::StepTrace(variant, true));
}

// Calls through the usual path (arguments checked and converted in place, the frame written
// whole, the return clearing the frame): what the general call would do with the same
// arguments, frames that start fresh each time, and the depth limit with its line. Calls
// into frames of numbers (a return with nothing to clear) answer the same, and hand over
// to the usual call where an argument is a Variant or an element by reference.
TEST(TypedPaths, CallsAnswerAsTheGeneralCall) {
    struct Case {
        const char* what;
        const char* source;
        const char* printed;  // the prints joined by "|"
    };
    const Case cases[] = {
        {"Variants into typed parameters are converted (by value and into a ByRef temporary)",
         "Function Twice(ByVal n As Long) As Long\n  Twice = n * 2\nEnd Function\n"
         "Function Half(n As Integer) As Integer\n  Half = n \\ 2\nEnd Function\n"
         "Sub Main\n  Dim v, w\n  v = \"21\"\n  w = 2.5\n  Print Twice(v); Twice(w); Half(v + 1); TypeName(v)\nEnd Sub\n",
         " 42  4  11 String"},
        {"ByRef typed parameters write through to a variable, an element of a Long array; a value in parentheses is a copy",
         "Sub Inc(n As Long)\n  n = n + 1\nEnd Sub\n"
         "Sub Main\n  Dim x As Long, a(1 To 2) As Long, v(1 To 2)\n  v(2) = 5&\n  Inc x\n  Inc a(2)\n  Inc (v(2))\n  Inc (x)\n"
         "  Print x; a(2); v(2)\nEnd Sub\n",
         " 1  1  5 "},
        {"a typed parameter given a value out of its range is Overflow, the callee never entered",
         "Function Id(ByVal n As Integer) As Integer\n  Print \"entered\"\n  Id = n\nEnd Function\n"
         "Sub Main\n  On Error Resume Next\n  Dim l As Long\n  l = 40000\n  Print Id(l)\n  Print Err.Number\nEnd Sub\n",
         " 6 "},
        {"each call's locals start as declared: scalars, a fixed array, a string",
         "Function F(k As Long) As Long\n  Dim s As Long, a(1 To 3) As Long, t As String\n  s = s + k\n  a(1) = a(1) + k\n  t = t & \"x\"\n"
         "  F = s + a(1) + Len(t)\nEnd Function\n"
         "Sub Main\n  Print F(1); F(2); F(3)\nEnd Sub\n",
         " 3  5  7 "},
        {"a callee's On Error and GoSub stay its own: the next callee at that depth has no handler",
         "Function Quiet() As Long\n  On Error Resume Next\n  Quiet = 1 / 0\n  Quiet = 9\nEnd Function\n"
         "Function Sub2() As Long\n  GoSub Body\n  Exit Function\nBody:\n  Sub2 = 4\n  Return\nEnd Function\n"
         "Function Fails() As Long\n  Fails = 1 / 0\nEnd Function\n"
         "Sub Main\n  On Error GoTo Failed\n  Print Quiet(); Sub2()\n  Print Fails()\n  Exit Sub\nFailed:\n  Print \"E\" & Err.Number\nEnd Sub\n",
         " 9  4 |E11"},
        {"results of every kind come back: a string, a Variant, a record's field",
         "Function S(n As Long) As String\n  S = String(n, \"a\")\nEnd Function\n"
         "Function V(n As Long)\n  If n > 0 Then V = n Else V = \"none\"\nEnd Function\n"
         "Sub Main\n  Print S(3); V(2); V(0)\nEnd Sub\n",
         "aaa 2 none"},
        {"a frame of numbers: recursion with ByVal Long, ByRef Double and Integer parameters, given a Variant, an "
         "expression and variables; its locals start fresh each call",
         "Function Fx(ByVal n As Long, d As Double, i As Integer) As Long\n  Dim k As Long\n  k = k + 1\n  d = d + 1\n"
         "  i = i + 1\n  If n < 2 Then Fx = n * k Else Fx = Fx(n - 1, d, i) + Fx(n - 2, d, i)\nEnd Function\n"
         "Sub Main\n  Dim v, d As Double, i As Integer\n  v = \"10\"\n  Print Fx(v, d, i); d; i; Fx(v - 5, d, i)\nEnd Sub\n",
         " 55  177  177  5 "},
        {"a frame of numbers given an element by reference: the element written, its array free again after the call",
         "Sub Inc(n As Long)\n  n = n + 1\nEnd Sub\n"
         "Sub Main\n  Dim a() As Long\n  ReDim a(1 To 2)\n  Inc a(2)\n  ReDim Preserve a(1 To 3)\n  a(3) = 4\n  Inc a(3)\n"
         "  Print a(2); a(3); UBound(a)\nEnd Sub\n",
         " 1  5  3 "},
        {"a frame of numbers that fails: the caller's handler traps it, the next call at that depth runs clean",
         "Function Dv(ByVal a As Long, ByVal b As Long) As Long\n  Dv = a \\ b\nEnd Function\n"
         "Sub Main\n  On Error GoTo H\n  Print Dv(7, 2)\n  Print Dv(7, 0)\n  Exit Sub\nH:\n  Print Err.Number; Dv(9, 3)\nEnd Sub\n",
         " 3 | 11  3 "},
        {"deep recursion returns through every frame",
         "Function Depth(n As Long) As Long\n  If n = 0 Then Depth = 0 Else Depth = Depth(n - 1) + 1\nEnd Function\n"
         "Sub Main\n  Print Depth(15000)\nEnd Sub\n",
         " 15000 "},
    };
    for (const Case& c : cases) {
        basictest::Session s;
        ASSERT_EQ(s.Run(c.source), 0) << c.what << "\n" << (s.errors.empty() ? "" : s.errors[0].text);
        std::string joined;
        for (size_t k = 0; k < s.prints.size(); ++k) joined += (k ? "|" : "") + s.prints[k];
        EXPECT_EQ(joined, c.printed) << c.what;
    }
    // Past the depth limit: Out of stack space on the line of the call that went too deep,
    // trapped by the outermost handler with every frame above it gone.
    basictest::Session s;
    const char* runaway = "Function R(n As Long) As Long\n  R = R(n + 1)\nEnd Function\nSub Main\n  Print R(1)\nEnd Sub\n";
    EXPECT_NE(s.Run(runaway), 0);
    ASSERT_FALSE(s.errors.empty());
    EXPECT_EQ(s.errors[0].text, "Out of stack space");
    EXPECT_EQ(s.errors[0].line, 2);
    // A frame of numbers failing untrapped: the error on the callee's line.
    basictest::Session failed;
    EXPECT_NE(failed.Run("Function Dv(ByVal a As Long, ByVal b As Long) As Long\n  Dv = a \\ b\nEnd Function\n"
                         "Sub Main\n  Print Dv(1, 0)\nEnd Sub\n"),
              0);
    ASSERT_FALSE(failed.errors.empty());
    EXPECT_EQ(failed.errors[0].text, "Division by zero");
    EXPECT_EQ(failed.errors[0].line, 2);
    basictest::Session trapped;
    ASSERT_EQ(trapped.Run("Function R(n As Long) As Long\n  R = R(n + 1)\nEnd Function\n"
                          "Sub Main\n  On Error GoTo Deep\n  Print R(1)\n  Exit Sub\nDeep:\n  Print Err.Number; R2(3)\nEnd Sub\n"
                          "Function R2(n As Long) As Long\n  R2 = n * 2\nEnd Function\n"),
              0);
    ASSERT_EQ(trapped.prints.size(), 1u);
    EXPECT_EQ(trapped.prints[0], " 28  6 ");
}

}  // namespace
