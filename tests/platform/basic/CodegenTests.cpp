// Code generation and quickening, read from the listing of small compiled snippets: the
// instructions the compiler writes, the fused forms where runs allow them, and typed forms
// where the variables' types are known, not where they are Variant.
#include <gtest/gtest.h>

#include <string>

#include "Builtins.h"
#include "Listing.h"

namespace {

using basictest::ListProc;

// Places in the listing count one for an instruction and one for each operand, so the jump targets
// can be checked by hand: three PushInt of 2 and three Store of 3 make 15, ForInit with its four
// operands brings the body to 20, the Loads, Add and Store take 10 more and ForNext 5, which puts
// Return at 35. Variables take slots in the order declared, i in 0 and s in 1, and the temporaries
// follow in 2 and 3. The false asks for the listing without fused or typed forms.
TEST(Codegen, ForLoopAsTheCompilerWritesIt) {
    // The counter's initial value, the end and step in the loop's two temporaries, then
    // ForInit jumping past the loop's end (35) and ForNext back to its body (20).
    EXPECT_EQ(ListProc("Sub Main\n  Dim i As Long, s As Long\n  For i = 1 To 10\n    s = s + i\n  Next i\nEnd Sub\n", "main", false),
              "PushInt 1\nStore 0 0\nPushInt 10\nStore 0 2\nPushInt 1\nStore 0 3\nForInit 0 0 2 35\n"
              "Load 0 1\nLoad 0 0\nAdd\nStore 0 1\nForNext 0 0 2 20\nReturn\n");
}

// A member of a variable declared As a class is a direct call (the object's Load checks it
// is one), into a frame of numbers when the procedure holds numbers besides Me and its
// fields' references; through an Object it is found by name. The procedure binds only the
// fields it uses.
TEST(Codegen, ClassMembersCalledDirectly) {
    // Two modules in one text, the class beginning at its VERSION line. c and o refer to the same
    // Counter, so the two calls differ only in the declared type of the variable they go through.
    // mA is used nowhere: it moves mB to field 1, so that binding the used field alone can be told
    // from binding them all.
    const std::string project =
        "Attribute VB_Name = \"Main\"\n"
        "Sub Main\n  Dim c As New Counter, o As Object, n As Long\n  Set o = c\n  n = c.Add(2)\n  n = o.Add(3)\nEnd Sub\n"
        "VERSION 1.0 CLASS\nBEGIN\nEND\nAttribute VB_Name = \"Counter\"\n"
        "Private mA As Long\nPrivate mB As Long\n"
        "Public Function Add(ByVal n As Long) As Long\n  mB = mB + n\n  Add = mB\nEnd Function\n";
    const std::string main = basictest::ListProc(project, "main", true);
    // The 2 that ends Call counts the arguments, and the object itself is the first of them,
    // loaded ahead of the constant. The instructions are searched for as one string, so anything
    // that comes between them fails the test.
    EXPECT_NE(main.find("LoadObject 0 0\nPushLng 2\nCallFixed\n  Call 1 2\n"), std::string::npos) << main;
    // The search above has already accounted for c.Add(2), so a CallMember can come only from
    // o.Add(3).
    EXPECT_NE(main.find("CallMember"), std::string::npos) << main;
    // A class's procedure is asked for by its name, an @ and the name of the class, in lower case
    // like the other names given to ListProc here.
    const std::string add = basictest::ListProc(project, "add@counter", false);
    // rfind from position 0 can match only at the very start, so BindFields has to be the first
    // instruction, ahead of the body's first use of mB.
    EXPECT_EQ(add.rfind("BindFields 4 1 0 1\n", 0), 0u) << add;  // mB (field 1) alone, into its slot
}

// Each case compares the whole listing of one procedure. A fused or typed form is printed on its
// own line, with the instructions it covers indented beneath it. Those keep their places, so jump
// targets do not move: the loop of the first case has 35 and 20 here as it has in the plain
// listing above.
TEST(Codegen, TypedFormsWhereTheVariablesAreTyped) {
    struct Case {
        const char* what;
        const char* source;
        const char* proc;
        // A std::string, where the other fields are plain literals, because one case joins sqr
        // into its listing at run time.
        std::string listing;
    };
    // The number of Sqr is looked up, so the expected text follows the table of built-ins if that
    // is reordered. The call of Len in another case is written out as CallBuiltin 0 1 and does
    // depend on the order. The 1 counts the arguments.
    const std::string sqr = "CallBuiltin " + std::to_string(basic::FindBuiltin("sqr")) + " 1\n";
    // To check a jump target, add up the covered instructions, not the lines: in the case of
    // Double products and sums, DVKS_Mul covers 3 + 2 + 1 + 3 = 9, DVVS_Add 10 and DVVJ_Lt 9, and
    // the PushInt and Store of d = 1 take 5, so the If jumps to 33. Several cases set near twins
    // side by side to show what turns a form off: for an Integer, i + 1 gets IVKS_Add, while i +
    // 100000, whose constant is a PushLng, gets the untyped VKS_Add.
    const Case cases[] = {
        {"Long variables: the typed store form, Store and ForNext typed (a loop without Step: by one); the loop's end "
         "and step stored from constants: a frame of numbers, its return",
         "Sub Main\n  Dim i As Long, s As Long\n  For i = 1 To 10\n    s = s + i\n  Next i\nEnd Sub\n", "main",
         "PushInt 1\nLStore\n  Store 0 0\nPushInt 10\nStore 0 2\nPushInt 1\nStore 0 3\nForInit 0 0 2 35\n"
         "LVVS_Add\n  Load 0 1\n  Load 0 0\n  Add\n  Store 0 1\nLForNext1\n  ForNext 0 0 2 20\nReturnFixed\n  Return\n"},
        {"a Long counter with another Step, or with a Variant one: the general typed ForNext (the Variant step: the usual "
         "frame)",
         "Sub Main\n  Dim i As Long, v\n  For i = 1 To 10 Step 2\n  Next i\n  For i = 1 To 10 Step v\n  Next i\nEnd Sub\n", "main",
         "PushInt 1\nLStore\n  Store 0 0\nPushInt 10\nStore 0 2\nPushInt 2\nStore 0 3\nForInit 0 0 2 25\nLForNext\n  ForNext 0 0 2 20\n"
         "PushInt 1\nLStore\n  Store 0 0\nPushInt 10\nStore 0 4\nLoad 0 1\nStore 0 5\nForInit 0 0 4 51\nLForNext\n  ForNext 0 0 4 46\nReturn\n"},
        {"v = v + x and v = v * x over Longs: v's Load skipped, the operator reads v; not across a call",
         "Function F(n As Long) As Long\n  F = n\nEnd Function\n"
         "Sub Main\n  Dim s As Long, m As Long\n  s = s + (m * m) Mod 7\n  s = s * (m + 1)\n  s = s + F(m)\nEnd Sub\n", "main",
         "LSkipLoad\n  Load 0 0\nLVV_Mul\n  Load 0 1\n  Load 0 1\n  Mul\nLSK_Mod\n  PushInt 7\n  Mod\nLAccAdd\n  Add\n  Store 0 0\n"
         "LSkipLoad\n  Load 0 0\nLVK_Add\n  Load 0 1\n  PushInt 1\n  Add\nLAccMul\n  Mul\n  Store 0 0\n"
         "LLoad\n  Load 0 0\nRef 0 1\nCallFixed\n  Call 0 1\nSSS_Add\n  Add\n  Store 0 0\nReturnFixed\n  Return\n"},
        {"Variants: the untyped fused form",
         "Sub Main\n  Dim i, s\n  s = s + i\nEnd Sub\n", "main",
         "VVS_Add\n  Load 0 1\n  Load 0 0\n  Add\n  Store 0 1\nReturn\n"},
        {"Integer with an Integer constant: Integer form; with a Long constant or a Long variable: untyped",
         "Sub Main\n  Dim i As Integer, l As Long\n  i = i + 1\n  i = i + 100000\n  l = l + i\nEnd Sub\n", "main",
         "IVKS_Add\n  Load 0 0\n  PushInt 1\n  Add\n  Store 0 0\n"
         "VKS_Add\n  Load 0 0\n  PushLng 100000\n  Add\n  Store 0 0\n"
         "VVS_Add\n  Load 0 1\n  Load 0 0\n  Add\n  Store 0 1\nReturnFixed\n  Return\n"},
        {"Long parameters: typed through the stack (the products, their sum, the Mod into the result)",
         "Function Mix(a As Long, b As Long, c As Long) As Long\n  Mix = (a * 3 + b * 5 + c) Mod 10007\nEnd Function\n", "mix",
         "LVK_Mul\n  Load 0 0\n  PushInt 3\n  Mul\nLVK_Mul\n  Load 0 1\n  PushInt 5\n  Mul\nLSS_Add\n  Add\n"
         "LSV_Add\n  Load 0 2\n  Add\nLSKS_Mod\n  PushInt 10007\n  Mod\n  Store 0 3\nReturnFixed\n  Return\n"},
        {"Double: typed products, sums and comparisons; Mod (which goes through Long) untyped",
         "Sub Main\n  Dim d As Double, e As Double\n  d = d * 2\n  d = d + e\n  If d < e Then d = 1\n  d = d Mod 2\nEnd Sub\n", "main",
         "DVKS_Mul\n  Load 0 0\n  PushInt 2\n  Mul\n  Store 0 0\nDVVS_Add\n  Load 0 0\n  Load 0 1\n  Add\n  Store 0 0\n"
         "DVVJ_Lt\n  Load 0 0\n  Load 0 1\n  Lt\n  JumpIfFalse 33\nPushInt 1\nStore 0 0\n"
         "VKS_Mod\n  Load 0 0\n  PushInt 2\n  Mod\n  Store 0 0\nReturnFixed\n  Return\n"},
        {"Doubles through the stack: a record's Double field (an element's field in one instruction), a Double constant of the table, a Double array's element, "
         "a whole-number constant in a comparison, a Double variable; a Long field, a negation and a Variant untyped",
         "Type P\n  X As Double\n  N As Long\nEnd Type\nSub Main\n  Dim ps(1 To 2) As P, d(1 To 2) As Double, s As Double, i As Long, v\n"
         "  s = ps(i).X * 0.5 + d(i)\n  If ps(i).X - s > 2 Then s = -ps(i).X\n  s = Sqr(s) * ps(i).N\n  s = v * 0.5 + s\nEnd Sub\n",
         "main",
         "V_ElemField\n  Load 0 3\n  LoadElem 0 0 1\n  GetField 0\nDSC_Mul\n  PushConst 0\n  Mul\nV_LoadElem1\n  Load 0 3\n  LoadElem 0 1 1\n"
         "DSSS_Add\n  Add\n  Store 0 2\n"
         "V_ElemField\n  Load 0 3\n  LoadElem 0 0 1\n  GetField 0\nDSV_Sub\n  Load 0 2\n  Sub\nDSKJ_Gt\n  PushInt 2\n  Gt\n  JumpIfFalse 54\n"
         "V_ElemField\n  Load 0 3\n  LoadElem 0 0 1\n  GetField 0\nNeg\nStore 0 2\n"
         "Load 0 2\n" + sqr + "V_ElemField\n  Load 0 3\n  LoadElem 0 0 1\n  GetField 1\nSSS_Mul\n  Mul\n  Store 0 2\n"
         "Load 0 4\nPushConst 1\nMul\nSVS_Add\n  Load 0 2\n  Add\n  Store 0 2\nReturn\n"},
        {"a field of an element stored into, nested or not, with only values computed before the store: the field's own cell; "
         "with a call before it, the reference object; a field of an element's field read in one instruction",
         "Type Inner\n  N As Long\nEnd Type\nType P\n  X As Double\n  Pos As Inner\nEnd Type\n"
         "Function F(n As Long) As Double\n  F = n\nEnd Function\nSub Main\n  Dim ps(1 To 2) As P, i As Long\n"
         "  ps(i).X = ps(i).X * 2 + Len(\"ab\")\n  ps(i).Pos.N = ps(i).Pos.N + 3\n  ps(i).X = F(i)\nEnd Sub\n",
         "main",
         "V_ElemFieldRef\n  Load 0 1\n  RefElem 0 0 1\n  FieldRef 0\nV_ElemField\n  Load 0 1\n  LoadElem 0 0 1\n  GetField 0\n"
         "DSK_Mul\n  PushInt 2\n  Mul\nPushConst 0\nCallBuiltin 0 1\nAdd\nStoreRef\n"
         "V_ElemFieldRef2\n  Load 0 1\n  RefElem 0 0 1\n  FieldRef 1\n  FieldRef 0\n"
         "V_ElemField2\n  Load 0 1\n  LoadElem 0 0 1\n  GetField 1\n  GetField 0\nSK_Add\n  PushInt 3\n  Add\nStoreRef\n"
         "LLoad\n  Load 0 1\nRefElem 0 0 1\nFieldRef 0\nRef 0 1\nCallFixed\n  Call 0 1\nStoreRef\nReturn\n"},
        {"the library's named constants are literals: a whole number's push (typed, fused), a String of the constant table",
         "Sub Main\n  Dim n As Long, s As String\n  If n = vbString Then n = vbTextCompare\n  s = \"a\" & vbCrLf\nEnd Sub\n",
         "main",
         "LVKJ_Eq\n  Load 0 0\n  PushInt 8\n  Eq\n  JumpIfFalse 13\nPushInt 1\nLStore\n  Store 0 0\n"
         "PushConst 0\nPushConst 1\nConcat\nStore 0 1\nReturn\n"},
        {"And / Or of conditions a jump tests: one jump on both; of a number, or not tested, the operator",
         "Sub Main\n  Dim a As Boolean, x As Long, y As Boolean\n  If a And x > 1 Then x = 0\n  If Not a Or x Then x = 0\n"
         "  y = a Or x > 1\nEnd Sub\n",
         "main",
         "Load 0 0\nLVK_Gt\n  Load 0 1\n  PushInt 1\n  Gt\nAndJ\n  And\n  JumpIfFalse 17\nPushInt 0\nLStore\n  Store 0 1\n"
         "Load 0 0\nNot\nLLoad\n  Load 0 1\nOr\nJumpIfFalse 32\nPushInt 0\nLStore\n  Store 0 1\n"
         "Load 0 0\nLVK_Gt\n  Load 0 1\n  PushInt 1\n  Gt\nOr\nStore 0 2\nReturn\n"},
        {"Select Case over a Long and a String variable: the temporary of the selector's type, typed tests and the "
         "String temporary compared with each constant in one instruction; over a Variant untyped",
         "Sub Main\n  Dim n As Long, s As String, v\n  Select Case n\n    Case 1: n = 2\n  End Select\n  Select Case s\n"
         "    Case \"a\": n = 3\n  End Select\n  Select Case v\n    Case 1: n = 4\n  End Select\nEnd Sub\n",
         "main",
         "LVS\n  Load 0 0\n  Store 0 3\nLVKJ_Eq\n  Load 0 3\n  PushInt 1\n  Eq\n  JumpIfTrue 16\nJump 21\nPushInt 2\nLStore\n  Store 0 0\n"
         "Load 0 1\nStore 0 4\nTVCJ_Eq\n  Load 0 4\n  PushConst 0\n  Eq\n  JumpIfTrue 37\nJump 42\nPushInt 3\nLStore\n  Store 0 0\n"
         "Load 0 2\nStore 0 5\nVKJ_Eq\n  Load 0 5\n  PushInt 1\n  Eq\n  JumpIfTrue 58\nJump 63\nPushInt 4\nLStore\n  Store 0 0\nReturn\n"},
        {"an Optional parameter may be Missing: untyped",
         "Function F(Optional n As Long) As Long\n  F = n + 1\nEnd Function\n", "f",
         "VKS_Add\n  Load 0 0\n  PushInt 1\n  Add\n  Store 0 1\nReturn\n"},
        {"a comparison and its jump; the results of a Long function; the call into and return out of a frame of numbers",
         "Function Fib(n As Long) As Long\n  If n < 2 Then\n    Fib = n\n  Else\n    Fib = Fib(n - 1) + Fib(n - 2)\n  End If\nEnd Function\n",
         "fib",
         "LVKJ_Lt\n  Load 0 0\n  PushInt 2\n  Lt\n  JumpIfFalse 16\nLVS\n  Load 0 0\n  Store 0 1\nJump 38\n"
         "LVK_Sub\n  Load 0 0\n  PushInt 1\n  Sub\nCallFixed\n  Call 0 1\nLVK_Sub\n  Load 0 0\n  PushInt 2\n  Sub\nCallFixed\n  Call 0 1\n"
         "LSSS_Add\n  Add\n  Store 0 1\nReturnFixed\n  Return\n"},
        {"the usual call and return where a callee's frame may hold more than numbers: a Variant parameter, a String "
         "local, On Error",
         "Function V(x) As Long\n  V = 1\nEnd Function\nFunction S(n As Long) As Long\n  Dim t As String\n  S = n\nEnd Function\n"
         "Function E(n As Long) As Long\n  On Error Resume Next\n  E = n\nEnd Function\n"
         "Sub Main\n  Dim k As Long, t As String\n  k = V(k) + S(k) + E(k)\nEnd Sub\n",
         "main", "Ref 0 0\nCall 0 1\nRef 0 0\nCall 1 1\nAdd\nRef 0 0\nCall 2 1\nSSS_Add\n  Add\n  Store 0 0\nReturn\n"},
        {"elements of a Long array typed, of a Variant array not",
         "Sub Main\n  Dim a(1 To 9) As Long, v(1 To 9), i As Long\n  i = 2\n  If a(i) > a(i + 1) Then a(i) = 1\n"
         "  If v(i) > v(i + 1) Then v(i) = 1\nEnd Sub\n",
         "main",
         "PushInt 2\nLStore\n  Store 0 2\n"
         "LV_LoadElem1\n  Load 0 2\n  LoadElem 0 0 1\nLVKAdd_LoadElem1\n  Load 0 2\n  PushInt 1\n  Add\n  LoadElem 0 0 1\n"
         "LSSJ_Gt\n  Gt\n  JumpIfFalse 34\nLVK_StoreElem1\n  Load 0 2\n  PushInt 1\n  StoreElem 0 0 1\n"
         "V_LoadElem1\n  Load 0 2\n  LoadElem 0 1 1\nVKAdd_LoadElem1\n  Load 0 2\n  PushInt 1\n  Add\n  LoadElem 0 1 1\n"
         "SSJ_Gt\n  Gt\n  JumpIfFalse 63\nVK_StoreElem1\n  Load 0 2\n  PushInt 1\n  StoreElem 0 1 1\nReturn\n"},
        {"an Integer constant as the last argument of a Long parameter is pushed as a Long, not for others",
         "Function F(a As Long, b As Long) As Long\n  F = a\nEnd Function\nFunction G(a As Integer, b)\nEnd Function\n"
         "Sub Main\n  Dim x As Long\n  x = F(x, 7)\n  x = G(7, 7)\nEnd Sub\n",
         "main",
         "Ref 0 0\nPushLng 7\nCallFixed\n  Call 0 2\nLStore\n  Store 0 0\nPushInt 7\nPushInt 7\nCall 1 2\nLStore\n  Store 0 0\nReturnFixed\n  Return\n"},
        {"an element by a computed index: typed for a Long array, not for a Variant one",
         "Sub Main\n  Dim a(1 To 9) As Long, v(1 To 9), i As Long, j As Long\n  a(i + j) = a(i - j)\n  v(i + j) = v(i - j)\nEnd Sub\n",
         "main",
         "LVV_Add\n  Load 0 2\n  Load 0 3\n  Add\nLVV_Sub\n  Load 0 2\n  Load 0 3\n  Sub\nLLoadElem1\n  LoadElem 0 0 1\n"
         "LStoreElem1\n  StoreElem 0 0 1\n"
         "LVV_Add\n  Load 0 2\n  Load 0 3\n  Add\nLVV_Sub\n  Load 0 2\n  Load 0 3\n  Sub\nLoadElem 0 1 1\nLetCheck 0 0 0\nStoreElem 0 1 1\nReturn\n"},
    };
    // EXPECT lets the remaining cases run after a mismatch, so one changed rule shows all the
    // cases it touches. Procedures are numbered in the order of the source, which matters when a
    // case is edited: with V, S and E ahead of Main, their calls read Call 0 1, Call 1 1 and Call
    // 2 1.
    for (const Case& c : cases) EXPECT_EQ(ListProc(c.source, c.proc, true), c.listing) << c.what;
}

// The last instruction of one statement lies right beside the first of the next, so a run of
// neighbours could reach across the two. The listings pin where a run ends: at the Store that
// closes an assignment, or at the jump that closes a condition.
TEST(Codegen, RunsStayInsideTheirStatement) {
    // a = b is one typed form of its own (a statement starts at the next Load), on one line
    // as on two; the loop's condition runs from the jump's target as one typed form.
    const char* listing = "LVS\n  Load 0 1\n  Store 0 0\nLVKS_Add\n  Load 0 0\n  PushInt 1\n  Add\n  Store 0 1\nReturnFixed\n  Return\n";
    // a is slot 0 and b slot 1. The second statement begins by loading the a that the first has
    // just stored, so a Store and a Load of the same slot are neighbours, and they must still fall
    // into two forms, LVS and LVKS_Add.
    EXPECT_EQ(ListProc("Sub Main\n  Dim a As Long, b As Long\n  a = b\n  b = a + 1\nEnd Sub\n", "main", true), listing);
    EXPECT_EQ(ListProc("Sub Main\n  Dim a As Long, b As Long\n  a = b: b = a + 1\nEnd Sub\n", "main", true), listing);
    // The body takes 9 places (Load 3, PushInt 2, Add 1, Store 3), so the condition begins at 9,
    // again right after a Store to the slot it loads. Loop While goes round as long as the test
    // holds, so the jump covered is a JumpIfTrue back to 0, where the If cases above have a
    // JumpIfFalse past their body.
    EXPECT_EQ(ListProc("Sub Main\n  Dim a As Long\n  Do\n    a = a + 1\n  Loop While a < 5\nEnd Sub\n", "main", true),
              "LVKS_Add\n  Load 0 0\n  PushInt 1\n  Add\n  Store 0 0\nLVKJ_Lt\n  Load 0 0\n  PushInt 5\n  Lt\n  JumpIfTrue 0\nReturnFixed\n  Return\n");
}

}  // namespace
