// Host functions (Declare ... App) of every passing kind, called from scripts on a table of
// test functions that record what they received.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#include <oleauto.h>
#endif

#include "Harness.h"

namespace {

// Host functions are called through bare addresses and cannot reach the fixture, so they record
// their calls here. The string outlives a test, so each user clears it before running a script.
std::string gLog;

void Log(const std::string& s) { gLog += s + ";"; }

#if defined(_WIN32)
// The length comes from the string's own byte count, not from a terminator, and the content is
// read as single bytes although the type is BSTR. Null reads as empty.
std::string OleText(TEnOleStr s) { return s ? std::string(s, SysStringByteLen(reinterpret_cast<BSTR>(s))) : ""; }
// The cell owns its string, so the old one is freed before the new one is stored. Text must not
// point into the old string; the callers pass a std::string, which holds its own copy.
void OleReplace(TEnOleStr* s, const std::string& text) {
    SysFreeString(reinterpret_cast<BSTR>(*s));
    *s = reinterpret_cast<TEnOleStr>(SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size())));
}
#else
std::string OleText(TEnOleStr s) { return s ? std::string(s, enaOleStrLen(s)) : ""; }
// Same ownership rule as the Windows variant, with the engine's own allocator: a string from
// another allocator must not be put in the cell.
void OleReplace(TEnOleStr* s, const std::string& text) {
    enaOleStrFree(*s);
    *s = enaOleStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}
#endif

int32_t MS_STDCALL NoArgs() { Log("NoArgs"); return 0; }
int32_t MS_STDCALL TakeString(const char* s) { Log(std::string("TakeString ") + s); return 0; }
int32_t MS_STDCALL TakeNumbers(int32_t i, int32_t l) { Log("TakeNumbers " + std::to_string(i) + " " + std::to_string(l)); return 0; }
// A Single arrives as its four raw bytes in an integer word, so the bits are copied into a float.
// Converting the integer by value would give a wrong number.
int32_t MS_STDCALL TakeSingle(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    Log("TakeSingle " + std::to_string(f));
    return 0;
}
int32_t MS_STDCALL TakeMixed(const char* name, int32_t r, int32_t g, int32_t b) {
    Log(std::string("TakeMixed ") + name + " " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
    return 0;
}
// Logging the cell before writing to it shows that the variable's value is passed in as well as
// stored back. The cell is 32 bits wide even for a Basic Integer.
int32_t MS_STDCALL SetInteger(const char* name, int32_t* cell) {
    Log(std::string("SetInteger ") + name + " " + std::to_string(*cell));
    *cell = 1234;
    return 0;
}
int32_t MS_STDCALL SetLong(int32_t* cell) { *cell = *cell * 2; return 0; }
// The cell takes the bit pattern of the float, the reverse of TakeSingle.
int32_t MS_STDCALL SetSingle(uint32_t* cell) {
    float f = 2.5f;
    std::memcpy(cell, &f, 4);
    return 0;
}
int32_t MS_STDCALL SetString(const char* name, TEnOleStr* s) {
    // The old text has to be read before OleReplace, which frees it.
    Log(std::string("SetString ") + name + " was " + OleText(*s));
    OleReplace(s, "from host");
    return 0;
}
int32_t MS_STDCALL Answer() { return 7; }
int32_t gSerial = 0;
int32_t MS_STDCALL Serial() { return gSerial; }
// Eight arguments are more than the usual x64 calling conventions pass in registers, so this also
// covers arguments that travel on the stack.
int32_t MS_STDCALL Sum8(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h) {
    return a + b + c + d + e + f + g + h;
}

// A parameter with ByVal reaches the host function as a value, one without it as a pointer to a
// cell, so each line must agree with the C++ signature above. NotThere is declared but
// deliberately given no address.
const char* kDeclarations =
    "' host functions\r\n"
    "Declare Sub NoArgs App ()\r\n"
    "Declare Sub TakeString App (ByVal S$)\r\n"
    "Declare Sub TakeNumbers App (ByVal I%, ByVal L&)\r\n"
    "Declare Sub TakeSingle App (ByVal F!)\r\n"
    "Declare Sub TakeMixed App (ByVal Name$, ByVal R%, ByVal G%, ByVal B%)\r\n"
    "Declare Sub SetInteger App (ByVal Name$, Value%)\r\n"
    "Declare Sub SetLong App (Value&)\r\n"
    "Declare Sub SetSingle App (Value!)\r\n"
    "Declare Sub SetString App (ByVal Name$, Value$)\r\n"
    "Declare Function Answer App () As Integer\r\n"
    "Declare Function Sum8 App (ByVal A&, ByVal B&, ByVal C&, ByVal D&, ByVal E&, ByVal F&, ByVal G&, ByVal H&) As Integer\r\n"
    "Declare Function Serial App () As Date\r\n"
    "Declare Sub NotThere App ()\r\n";

// Googletest builds a new fixture for each test, so the session and its program text start fresh
// every time.
class HostFunctions : public testing::Test {
   protected:
    void SetUp() override {
        gLog.clear();
        s.functions = {{"NoArgs", reinterpret_cast<void*>(&NoArgs)},
                       {"TakeString", reinterpret_cast<void*>(&TakeString)},
                       {"TakeNumbers", reinterpret_cast<void*>(&TakeNumbers)},
                       {"TakeSingle", reinterpret_cast<void*>(&TakeSingle)},
                       {"TakeMixed", reinterpret_cast<void*>(&TakeMixed)},
                       {"SetInteger", reinterpret_cast<void*>(&SetInteger)},
                       {"SetLong", reinterpret_cast<void*>(&SetLong)},
                       {"SetSingle", reinterpret_cast<void*>(&SetSingle)},
                       {"SetString", reinterpret_cast<void*>(&SetString)},
                       {"Answer", reinterpret_cast<void*>(&Answer)},
                       {"Sum8", reinterpret_cast<void*>(&Sum8)},
                       {"Serial", reinterpret_cast<void*>(&Serial)}};
        // The declarations are a text of their own, so lines reported for the script that Run
        // appends later are counted without them.
        s.Append(kDeclarations);
    }
    int32_t Run(const std::string& body) { return s.Run("Sub Main\r\n" + body + "\r\nEnd Sub\r\n"); }
    basictest::Session s;
};

// Covers the two call forms, bare and with Call and parentheses, and a name in another letter
// case. The string argument is an expression: "hi" & 1 must arrive as hi1.
TEST_F(HostFunctions, ByValueArguments) {
    ASSERT_EQ(Run("NoArgs\r\nTakeString \"hi\" & 1\r\nTakeNumbers -3, 100000\r\nTakeSingle 1.5\r\n"
                  "takemixed \"color\", 1, 2, 3\r\nCall TakeString(\"called\")"), 0);
    EXPECT_EQ(gLog, "NoArgs;TakeString hi1;TakeNumbers -3 100000;TakeSingle 1.500000;TakeMixed color 1,2,3;TakeString called;");
}

TEST_F(HostFunctions, ByReferenceNumbersAreStoredBack) {
    ASSERT_EQ(Run("Dim i As Integer, l As Long, f As Single\r\ni = 5: l = 21\r\n"
                  "SetInteger \"n\", i\r\nSetLong l\r\nSetSingle f\r\nPrint i; l; f"), 0) << (s.errors.empty() ? "" : s.errors[0].text);
    EXPECT_EQ(gLog, "SetInteger n 5;");
    ASSERT_EQ(s.prints.size(), 1u);
    // Print puts a space in place of the sign before a non-negative number and another after it,
    // hence the double spaces between items. SetLong doubled 21 to 42.
    EXPECT_EQ(s.prints[0], " 1234  42  2.5 ");
}

TEST_F(HostFunctions, ByReferenceStringsMayBeReplaced) {
    ASSERT_EQ(Run("Dim t As String\r\nt = \"before\"\r\nSetString \"x\", t\r\nPrint t"), 0);
    EXPECT_EQ(gLog, "SetString x was before;");
    EXPECT_EQ(s.prints, std::vector<std::string>{"from host"});
}

TEST_F(HostFunctions, FunctionsAnswerIntegers) {
    // Answer is called with and without parentheses: 7 + 1 prints 8, the bare name prints 7, and
    // the sum of 1 to 8 is 36.
    ASSERT_EQ(Run("Print Answer() + 1; Answer; Sum8(1, 2, 3, 4, 5, 6, 7, 8)"), 0);
    EXPECT_EQ(s.prints, std::vector<std::string>{" 8  7  36 "});
}

// A function declared As Date answers its word as a serial day; one no Date holds overflows.
TEST_F(HostFunctions, FunctionsAsDateAnswerDates) {
    // Serial days count from 12/30/1899, which makes 46377 the date 12/21/2026. Adding 1 must keep
    // the Date type, so the last item prints as the next day and not as a number.
    gSerial = 46377;
    ASSERT_EQ(Run("Print TypeName(Serial()) & \" \" & Serial & \" \" & (Serial + 1)"), 0);
    EXPECT_EQ(s.prints, std::vector<std::string>{"Date 12/21/2026 12/22/2026"});
}

TEST_F(HostFunctions, DateOutOfRangeIsOverflow) {
    gSerial = 3000000;
    EXPECT_NE(Run("Dim d\r\nd = Serial()"), 0);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].line, 3);
    EXPECT_EQ(s.errors[0].text, "Overflow");
}

TEST_F(HostFunctions, MissingAddressIsARunTimeErrorAtTheCall) {
    EXPECT_NE(Run("NoArgs\r\nNotThere"), 0);
    EXPECT_EQ(gLog, "NoArgs;");
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].kind, 2);
    EXPECT_EQ(s.errors[0].line, 3);
    EXPECT_EQ(s.errors[0].text, "Specified host function not found: NotThere");
}

// Calls the session's steps one by one instead of Run, because the table has to be empty during
// Compile and filled before Execute. Success proves that a missing address at compile time is not
// remembered as a failure.
TEST_F(HostFunctions, AddressesMayArriveAfterCompiling) {
    s.functions.clear();
    ASSERT_EQ(s.Append("Sub Main\r\nNoArgs\r\nEnd Sub\r\n"), 0);
    ASSERT_EQ(s.Compile(), 0);
    s.functions = {{"NoArgs", reinterpret_cast<void*>(&NoArgs)}};
    EXPECT_EQ(s.Execute(), 0);
    EXPECT_EQ(gLog, "NoArgs;");
}

}  // namespace

namespace {

// The declaration header the macro server generates for its 27 host functions compiles,
// and a script calls through it with names in any letter case.
const char* kServerHeader =
    "' host functions of the macro server\r\n"
    "Declare Sub RunProcess App (ByVal Command$)\r\nDeclare Sub ResetParameters App ()\r\n"
    "Declare Sub AddIntegerParameter App (ByVal Name$, ByVal Value%)\r\nDeclare Sub AddWordParameter App (ByVal Name$, ByVal Value%)\r\n"
    "Declare Sub AddLongIntParameter App (ByVal Name$, ByVal Value&)\r\nDeclare Sub AddSingleParameter App (ByVal Name$, ByVal Value!)\r\n"
    "Declare Sub AddStringParameter App (ByVal Name$, ByVal Value$)\r\nDeclare Sub AddColorParameter App (ByVal Name$, ByVal R%, ByVal G%, ByVal B%)\r\n"
    "Declare Sub GetIntegerParameter App (ByVal Name$, Value%)\r\nDeclare Sub GetWordParameter App (ByVal Name$, Value%)\r\n"
    "Declare Sub GetLongIntParameter App (ByVal Name$, Value&)\r\nDeclare Sub GetSingleParameter App (ByVal Name$, Value!)\r\n"
    "Declare Sub GetStringParameter App (ByVal Name$, Value$)\r\nDeclare Sub GetColorParameter App (ByVal Name$, RR%, GG%, BB%)\r\n"
    "Declare Sub GetCurrentWindowHandle App (Value%)\r\nDeclare Sub ShowInfo App (ByVal S$)\r\nDeclare Sub ShowWarning App (ByVal S$)\r\n"
    "Declare Sub ShowError App (ByVal S$)\r\nDeclare Sub ResetCursor App ()\r\nDeclare Sub SetCursorBusy App ()\r\n"
    "Declare Sub ConfirmNoYes App (ByVal Name$, Value%)\r\nDeclare Sub ConfirmNoYesCancel App (ByVal Name$, Value%)\r\n"
    "Declare Sub RunApplication App (ByVal Name$)\r\nDeclare Function ControlKeyDown App () As Integer\r\n"
    "Declare Function ShiftKeyDown App () As Integer\r\nDeclare Function AltKeyDown App () As Integer\r\n"
    "Declare Function InputTextBox App (Value$) As Integer\r\n";

int32_t MS_STDCALL GetColor(const char* name, int32_t* r, int32_t* g, int32_t* b) {
    Log(std::string("GetColor ") + name);
    *r = 10;
    *g = 20;
    *b = 30;
    return 0;
}
int32_t MS_STDCALL InputText(TEnOleStr* s) {
    // The argument is built in full from the old string before OleReplace frees that string.
    OleReplace(s, "typed " + OleText(*s));
    // -1 is Basic's True, so the script's If takes its branch.
    return -1;
}

TEST(ServerHeader, CompilesAndCalls) {
    // This is a plain TEST without the fixture's SetUp, so it has to clear the log itself.
    gLog.clear();
    basictest::Session s;
    // Only two of the declared functions get addresses, which is enough because the others are
    // never called. The upper-case entry, the mixed-case declaration and the lower-case call must
    // all meet in one function.
    s.functions = {{"GETCOLORPARAMETER", reinterpret_cast<void*>(&GetColor)},
                   {"InputTextBox", reinterpret_cast<void*>(&InputText)}};
    ASSERT_EQ(s.Append(kServerHeader), 0);
    ASSERT_EQ(s.Run("Sub Main\r\n  Dim r As Integer, g As Integer, b As Integer, t As String\r\n"
                    "  getcolorparameter \"Color\", r, g, b\r\n  t = \"x\"\r\n"
                    "  If InputTextBox(t) Then Print r; g; b; t\r\nEnd Sub\r\n"), 0)
        << (s.errors.empty() ? "" : s.errors[0].text);
    EXPECT_EQ(gLog, "GetColor Color;");
    EXPECT_EQ(s.prints, std::vector<std::string>{" 10  20  30 typed x"});
}

}  // namespace
