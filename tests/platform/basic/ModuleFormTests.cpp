// Modules as VBA writes and exports them: the compiler constants of each build, the errors
// of conditional compilation and of module headers, with their lines.
#include <gtest/gtest.h>

#include "Harness.h"

namespace {

struct FormCase {
    const char* source;
    int kind;  // 0 runs and prints `message`, 1 compile error, 2 run-time error
    int line;
    const char* message;
};

class ModuleForms : public testing::TestWithParam<FormCase> {};

TEST_P(ModuleForms, RunOrReport) {
    const FormCase& c = GetParam();
    basictest::Session s;
    const int32_t rc = s.Run(c.source);
    if (c.kind == 0) {
        EXPECT_EQ(rc, 0) << c.source << (s.errors.empty() ? "" : s.errors[0].text);
        std::string all;
        for (const std::string& p : s.prints) all += p;
        EXPECT_EQ(all, c.message) << c.source;
        return;
    }
    EXPECT_NE(rc, 0) << c.source;
    ASSERT_FALSE(s.errors.empty()) << c.source;
    EXPECT_EQ(s.errors[0].kind, c.kind) << c.source;
    EXPECT_EQ(s.errors[0].line, c.line) << c.source;
    EXPECT_EQ(s.errors[0].text, c.message) << c.source;
}

#if defined(_WIN64)
#define SYSTEM "Win32 Win64"
#elif defined(_WIN32)
#define SYSTEM "Win32"
#else
#define SYSTEM ""
#endif

const char kSystem[] =
    "Sub Main\n"
    "#If Win32 Then\n  Print \"Win32\";\n#End If\n"
    "#If Win64 Then\n  Print \" Win64\";\n#End If\n"
    "#If Win16 Or Mac Then\n  Print \"old\";\n#End If\n"
    "#If Not (VBA6 And VBA7) Then\n  Print \"not VBA7\";\n#End If\n"
    "End Sub\n";

const FormCase kConditions[] = {
    {kSystem, 0, 0, SYSTEM},
    // The constants of a branch not taken are not read, nor its lines.
    {"#If False Then\n#If Len(x) Then\n#End If\n#Const A = y\n)))\n#End If\nSub Main\nPrint 1\nEnd Sub\n", 0, 0, " 1 "},
    {"#Const A = 1\n#Const B = A + 1\nSub Main\n#If B = 2 And A <> B Then\nPrint \"b\"\n#End If\nEnd Sub\n", 0, 0, "b"},
    {"Sub Main\n#If True Then\n  Print 1\nEnd Sub\n", 1, 2, "#If without #End If"},
    {"Sub Main\n#If False Then\n#Else\n  Print 1\n#End If\n#End If\nEnd Sub\n", 1, 6, "#End If without matching block"},
    {"Sub Main\n#Else\nEnd Sub\n", 1, 2, "#Else without matching block"},
    {"#If True Then\n#Else\n#ElseIf True Then\n#End If\nSub Main\nEnd Sub\n", 1, 3, "#ElseIf without matching block"},
    {"Dim n\n#Const A = n + 1\nSub Main\nEnd Sub\n", 1, 2,
     "Constant expression required: n (a directive takes literals and compiler constants)"},
    {"#Const A = Len(\"x\")\nSub Main\nEnd Sub\n", 1, 1,
     "Constant expression required: Len (a directive takes literals and compiler constants)"},
    {"Sub Main\n#If Mac\n#End If\nEnd Sub\n", 1, 2, "Expected: Then"},
    {"#If \"a\" Then\n#End If\nSub Main\nEnd Sub\n", 1, 1, "Type mismatch"},
    {"#Const = 1\nSub Main\nEnd Sub\n", 1, 1, "Expected: constant name"},
};
INSTANTIATE_TEST_SUITE_P(Conditions, ModuleForms, testing::ValuesIn(kConditions));

const FormCase kHeaders[] = {
    // Module and member attributes stand where the editor writes them, and change nothing.
    {"Attribute VB_Name = \"Tools\"\nOption Explicit\nFunction F()\nAttribute F.VB_UserMemId = 0\n"
     "  F = 7\nEnd Function\nSub Main\n  Print F\nEnd Sub\n", 0, 0, " 7 "},
    // A name Attribute that starts no Attribute line stays a name.
    {"Sub Main\n  Dim Attribute\n  Attribute = 3\n  Print Attribute\nEnd Sub\n", 0, 0, " 3 "},
    // A class module's attributes without its header: the module is no class.
    {"Attribute VB_Name = \"Counter\"\nAttribute VB_PredeclaredId = False\nPublic Count As Long\n", 1, 2,
     "VB_PredeclaredId belongs to a class module, and this module has no VERSION ... CLASS header"},
    {"VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1\nEND\nPublic Count As Long\n", 1, 1,
     "A class module's header must be followed by its Attribute VB_Name line"},
};
INSTANTIATE_TEST_SUITE_P(Headers, ModuleForms, testing::ValuesIn(kHeaders));

// A library and an entry of it every build has, for calls that fail in their arguments.
#if defined(_WIN32)
#define SYSTEM_ENTRY "Lib \"kernel32\" Alias \"lstrlenA\""
#else
#define SYSTEM_ENTRY "Lib \"libc.so.6\" Alias \"strlen\""
#endif

const FormCase kDeclares[] = {
    // LongPtr is as wide as an address; LongLong exists on 64-bit builds only.
    {"Sub Main\n  Dim p As LongPtr\n  p = 2 ^ 31\n  Print \"wide\"\nEnd Sub\n", sizeof(void*) == 8 ? 0 : 2,
     sizeof(void*) == 8 ? 0 : 3, sizeof(void*) == 8 ? "wide" : "Overflow"},
#if defined(_WIN64) || !defined(_WIN32)
    {"Sub Main\n  Dim n As LongLong\n  n = 2 ^ 40\n  Print n; CLngLng(\"7.5\"); CLngPtr(2 ^ 33)\nEnd Sub\n", 0, 0,
     " 1099511627776  8  8589934592 "},
#else
    {"Sub Main\n  Dim n As LongLong\nEnd Sub\n", 1, 2, "Unknown type: LongLong"},
    {"Sub Main\n  Print CLngPtr(7.5); TypeName(CLngPtr(1))\n  Print CLngPtr(2 ^ 33)\nEnd Sub\n", 2, 3, "Overflow"},
#endif
    {"Declare Function F Lib \"x\" (ByRef s As String) As Long\nSub Main\nEnd Sub\n", 1, 1,
     "Cannot cross into a DLL: ByRef String (s)"},
    {"Declare Sub F Lib \"x\" (c As Collection)\nSub Main\nEnd Sub\n", 1, 1, "Cannot cross into a DLL: Object (c)"},
    {"Declare Sub F Lib \"x\" (Optional n As Long)\nSub Main\nEnd Sub\n", 1, 1, "Cannot cross into a DLL: Optional (n)"},
    {"Declare Function F Lib \"x\" () As Variant\nSub Main\nEnd Sub\n", 1, 1,
     "Cannot cross into a DLL: Variant (the result of F)"},
    {"Declare Sub F Lib \"x\" (a() As Long)\nSub Main\nEnd Sub\n", 1, 1, "Cannot cross into a DLL: array (a)"},
    {"Type P\n  X As Long\nEnd Type\nDeclare Sub F Lib \"x\" (ByVal r As P)\nSub Main\nEnd Sub\n", 1, 4,
     "ByRef argument type mismatch: r"},
    {"Declare Sub F Lib ()\nSub Main\nEnd Sub\n", 1, 1, "Expected: library name"},
    {"Declare Sub F Lib \"x\" Alias ()\nSub Main\nEnd Sub\n", 1, 1, "Expected: entry name"},
    {"Declare Sub F (n)\nSub Main\nEnd Sub\n", 1, 1, "Expected: App or Lib"},
    // Run-time errors name the library and the entry; a second call asks again.
    {"Declare PtrSafe Sub F Lib \"no_library_of_this_name\" Alias \"G\" ()\nSub Main\n  On Error Resume Next\n"
     "  F\n  Print Err.Number;\n  Err.Clear\n  F\n  Print Err.Number\nEnd Sub\n", 0, 0, " 53  53 "},
    {"Declare PtrSafe Sub F Lib \"no_library_of_this_name\" Alias \"G\" ()\nSub Main\n  F\nEnd Sub\n", 2, 3,
     "File not found: no_library_of_this_name"},
    // What cannot cross is found at the call, with the argument and the field it is.
    {"Type Named\n  Id As Long\n  Name As String\nEnd Type\nDeclare PtrSafe Function F " SYSTEM_ENTRY
     " (ByRef r As Named) As Long\nSub Main\n  Dim r As Named\n  Print F(r)\nEnd Sub\n", 2, 8,
     "Type mismatch: a String (field Name of Type Named) (argument 1 of F) cannot cross into a DLL"},
    {"Type Growing\n  Items() As Long\nEnd Type\nDeclare PtrSafe Function F " SYSTEM_ENTRY
     " (ByRef r As Any) As Long\nSub Main\n  Dim r As Growing\n  Print F(r)\nEnd Sub\n", 2, 7,
     "Type mismatch: a dynamic array (field Items of Type Growing) (argument 1 of F) cannot cross into a DLL"},
    {"Declare PtrSafe Function F " SYSTEM_ENTRY " (ByVal s As Any) As Long\nSub Main\n  Print F(Null)\nEnd Sub\n", 2,
     3, "Type mismatch: a Null (argument 1 of F) cannot cross into a DLL"},
#if defined(_WIN32)
    // The time-zone functions exported modules declare: records holding records and
    // arrays of Integers, laid out as the system's structs (one hour east of UTC, no
    // daylight saving time: 10:00 UTC is 11:00 there).
    {"Type SystemTime\n  Year As Integer\n  Month As Integer\n  DayOfWeek As Integer\n  Day As Integer\n"
     "  Hour As Integer\n  Minute As Integer\n  Second As Integer\n  Milliseconds As Integer\nEnd Type\n"
     "Type TimeZone\n  Bias As Long\n  StandardName(0 To 31) As Integer\n  StandardDate As SystemTime\n"
     "  StandardBias As Long\n  DaylightName(0 To 31) As Integer\n  DaylightDate As SystemTime\n  DaylightBias As Long\n"
     "End Type\n"
     "Declare PtrSafe Function SystemTimeToTzSpecificLocalTime Lib \"kernel32\" (tz As TimeZone, utc As SystemTime, "
     "lt As SystemTime) As Long\n"
     "Sub Main\n  Dim tz As TimeZone, utc As SystemTime, lt As SystemTime\n  tz.Bias = -60\n  tz.StandardName(0) = 65\n"
     "  utc.Year = 2020: utc.Month = 1: utc.Day = 1: utc.DayOfWeek = 3: utc.Hour = 10: utc.Minute = 30\n"
     "  Print SystemTimeToTzSpecificLocalTime(tz, utc, lt) <> 0; lt.Year; lt.Month; lt.Day; lt.Hour; lt.Minute;"
     " tz.StandardName(0)\nEnd Sub\n",
     0, 0, "True 2020  1  1  11  30  65 "},
#endif
#if defined(_WIN32) && !defined(_WIN64)
    // A function that crashes: on 32-bit Windows a run-time error naming it (trappable).
    {"Declare PtrSafe Sub Poke Lib \"kernel32\" Alias \"RtlFillMemory\" (ByVal at As LongPtr, ByVal n As LongPtr, "
     "ByVal c As Byte)\nSub Main\n  Poke 16, 4, 1\nEnd Sub\n", 2, 3,
     "Exception in DLL function Poke: 0xC0000005 (access violation)"},
    {"Declare PtrSafe Sub Poke Lib \"kernel32\" Alias \"RtlFillMemory\" (ByVal at As LongPtr, ByVal n As LongPtr, "
     "ByVal c As Byte)\nSub Main\n  On Error Resume Next\n  Poke 16, 4, 1\n  Print Err.Number;\n  Err.Clear\n"
     "  Poke 16, 4, 1\n  Print Err.Number\nEnd Sub\n", 0, 0, " 51  51 "},
#endif
};
INSTANTIATE_TEST_SUITE_P(Declares, ModuleForms, testing::ValuesIn(kDeclares));

#define NO_APPLICATION \
    " is not available: scripts run without an office application's Application object (call a procedure by its name)"

const FormCase kLibraryForms[] = {
    {"Sub Other\nEnd Sub\nSub Main\n  Application.Run \"Other\"\nEnd Sub\n", 1, 4,
     "Application.Run" NO_APPLICATION},
    {"Sub Main\n  Dim x\n  x = Application.Run(\"F\", 1)\nEnd Sub\n", 1, 3, "Application.Run" NO_APPLICATION},
    {"Sub Main\n  Application.ScreenUpdating = False\nEnd Sub\n", 1, 2, "Application.ScreenUpdating" NO_APPLICATION},
    // A name of the script's own is no office application's.
    {"Sub Main\n  Dim Application As New Collection\n  Application.Add 3\n  Print Application.Count\nEnd Sub\n", 0, 0, " 1 "},
    // Only a Function answering an array of the parameter's type goes to an array parameter.
    {"Function F() As String()\nEnd Function\nSub T(a() As Long)\nEnd Sub\nSub Main\n  T F()\nEnd Sub\n", 1, 6,
     "ByRef argument type mismatch: F"},
};
INSTANTIATE_TEST_SUITE_P(LibraryForms, ModuleForms, testing::ValuesIn(kLibraryForms));

// Projects of several modules in one text, each begun by its header.
#define MODULE(name) "Attribute VB_Name = \"" name "\"\n"
#define CLASS(name) "VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1\nEND\n" MODULE(name)

const FormCase kProjects[] = {
    // Private names are each module's own; Public ones are seen everywhere, also declared in
    // a later module; Module.Name reaches a module's Public name.
    {MODULE("A") "Private n As Long\nPrivate Sub Bump()\n  n = n + 1\nEnd Sub\nSub Main\n  Bump\n  Call Bump\n  B.Bump\n"
                 "  Print n; Shown; B.Twice(2); Twice(3)\nEnd Sub\n"
     MODULE("B") "Option Explicit\nPublic Shown As String\nPrivate n As Long\nSub Bump()\n  n = n + 10\n  Shown = \"b\" & n\nEnd Sub\n"
                 "Function Twice(ByVal x As Long) As Long\n  Twice = 2 * x\nEnd Function\n",
     0, 0, " 2 b10 4  6 "},
    // A Public name of two modules: each module's own inside it, qualified elsewhere; a
    // procedure's own variable of that name hides both.
    {MODULE("A") "Sub Main\n  Dim Version As Long\n  Version = 7\n  Print Version; B.Version; C.Version; B.Mine\nEnd Sub\n"
     MODULE("B") "Public Const Version = 2\nFunction Mine()\n  Mine = Version\nEnd Function\n"
     MODULE("C") "Public Const Version = 3\n",
     0, 0, " 7  2  3  2 "},
    // Each module's options are its own: Option Explicit of one does not bind the other.
    {MODULE("A") "Sub Main\n  undeclared = 1\n  Print undeclared; B.F\nEnd Sub\n"
     MODULE("B") "Option Explicit\nOption Base 1\nFunction F()\n  Dim a(2)\n  F = LBound(a)\nEnd Function\n",
     0, 0, " 1  1 "},
    {MODULE("A") "Sub Main\n  Print Version\nEnd Sub\n" MODULE("B") "Public Const Version = 2\n"
     MODULE("C") "Public Const Version = 3\n", 1, 3, "Ambiguous name detected: Version"},
    {MODULE("A") "Sub Main\n  B.Hidden\nEnd Sub\n" MODULE("B") "Private Sub Hidden()\nEnd Sub\n", 1, 3,
     "Sub or Function not defined: Hidden"},
    {MODULE("A") "Sub Main\nEnd Sub\n" MODULE("B") "Sub Main\nEnd Sub\n", 1, 5,
     "Sub Main is declared in two modules: A and B"},
    {MODULE("A") "Sub Main\nEnd Sub\n" MODULE("A") "Sub Other\nEnd Sub\n", 1, 4, "Two modules are named A"},
    {MODULE("A") "Option Explicit\nSub Main\n  x = 1\nEnd Sub\n" MODULE("B") "Sub F\nEnd Sub\n", 1, 4,
     "Variable not defined: x"},
    // A script before the first header (an include at its end) is a module of its own;
    // declarations alone before it (a host's) belong to the headed module.
    {"Private Calls As Long\nSub Main\n  Calls = 5\n  Print Helpers.Hello; Calls\nEnd Sub\n"
     MODULE("Helpers") "Private Calls As Long\nFunction Hello()\n  Calls = Calls + 1\n  Hello = Calls\nEnd Function\n",
     0, 0, " 1  5 "},
    {"Declare Function Twice App (ByVal n As Long) As Long\n" MODULE("Only") "Private Calls As Long\n"
     "Sub Main\n  Print Calls; Only.Calls\nEnd Sub\n", 0, 0, " 0  0 "},
    // A procedure's own variable of a module's name is that variable.
    {MODULE("Data") "Sub Main\n  Dim Data As New Collection\n  Data.Add 4\n  Print Data.Count\nEnd Sub\n", 0, 0, " 1 "},
    // A class module among them: its members are its objects', its names no one else's.
    {MODULE("A") "Sub Main\n  Dim c As New Counter\n  c.Count = 2\n  B.F c\nEnd Sub\n" CLASS("Counter")
     "Public Count As Long\nSub Bump\n  Count = Count + 1\nEnd Sub\n" MODULE("B") "Sub F(c As Counter)\n  c.Bump\n  Print c.Count\nEnd Sub\n",
     0, 0, " 3 "},
    {MODULE("A") "Sub Main\n  Bump\nEnd Sub\n" CLASS("Counter") "Sub Bump\nEnd Sub\n", 1, 3, "Sub or Function not defined: Bump"},
    {MODULE("A") "Sub Main\nEnd Sub\n" CLASS("A") "Public Count As Long\n", 1, 8, "Two modules are named A"},
    // Bad input of class modules, each at its line.
    {MODULE("A") "Sub Main\nEnd Sub\n" CLASS("P") "Implements Q\n" CLASS("Q") "Implements P\n", 1, 4,
     "Implements cycle: P -> Q -> P"},
    {MODULE("A") "Sub Main\nEnd Sub\n" CLASS("P") "Event Moved()\nSub Go\n  RaiseEvent Gone\nEnd Sub\n", 1, 11,
     "Event not found: Gone"},
    {MODULE("A") "Sub Main\n  Print Me.Count\nEnd Sub\n", 1, 3, "Invalid use of Me keyword"},
    {MODULE("A") "Sub Main\nEnd Sub\n" CLASS("Shape") "Function Area()\nEnd Function\n" CLASS("Box") "Implements Shape\n", 1, 11,
     "Object module needs to implement 'Area' for interface 'Shape'"},
    {MODULE("A") "Sub Main\n  Dim c As New Counter\n  c.Gone\nEnd Sub\n" CLASS("Counter") "Public Count As Long\n", 2, 4,
     "Object doesn't support this property or method"},
    {MODULE("A") "Sub Main\n  Dim c As Counter\n  c.Bump\nEnd Sub\n" CLASS("Counter") "Sub Bump\nEnd Sub\n", 2, 4,
     "Object variable or With block variable not set"},
    {MODULE("A") "Sub Main\n  Dim c As New Counter\n  c.Bump 1, 2\nEnd Sub\n" CLASS("Counter") "Sub Bump(n)\nEnd Sub\n", 1, 4,
     "Wrong number of arguments: Bump"},
    // A variable As a class holds its objects only (or those of a class that implements it).
    {MODULE("A") "Sub Main\n  Dim c As Counter\n  Set c = New Collection\nEnd Sub\n" CLASS("Counter") "Sub Bump\nEnd Sub\n", 2, 4,
     "Type mismatch"},
    {MODULE("A") "Sub Main\n  Dim c As Counter, o As Object\n  Set o = New Other\n  Set c = o\nEnd Sub\n" CLASS("Counter")
     "Sub Bump\nEnd Sub\n" CLASS("Other") "Public N As Long\n", 2, 5, "Type mismatch"},
    {MODULE("A") "Sub Main\n  Dim o As Object, x\n  Set o = New Counter\n  For Each x In o\n  Next\nEnd Sub\n" CLASS("Counter")
     "Sub Bump\nEnd Sub\n", 2, 5, "Object doesn't support this property or method"},
    {MODULE("A") "Sub Main\nEnd Sub\n" CLASS("C") "Private Sub Class_Initialize(ByVal n)\nEnd Sub\n", 1, 9,
     "Class_Initialize must be a Sub without parameters"},
    // A ParamArray of a class's member, called directly and by name.
    {MODULE("A") "Sub Main\n  Dim c As New J, o As Object\n  Set o = c\n  Print c.Cat(1, 2); o.Cat(3, 4, 5); o.Cat()\nEnd Sub\n"
     CLASS("J") "Function Cat(ParamArray p())\n  Cat = \"<\" & Join(p, \"\") & \">\"\nEnd Function\n", 0, 0, "<12><345><>"},
    // Class_Terminate runs where the last reference ends: each Set in a loop, Main's end.
    {MODULE("A") "Sub Main\n  Dim c As C1, i As Long\n  For i = 1 To 2\n    Set c = New C1\n    c.N = i\n  Next\n  Print \"after\"\nEnd Sub\n"
     CLASS("C1") "Public N As Long\nPrivate Sub Class_Terminate()\n  Print \"end\"; N\nEnd Sub\n", 0, 0, "end 1 afterend 2 "},
    // An event's variable argument goes by reference: a handler's ByRef parameter changes it.
    {MODULE("A") "Sub Main\n  Dim s As New Src, g As New Guard\n  g.Watch s\n  s.Save \"a\"\n  s.Save \"keep\"\nEnd Sub\n"
     CLASS("Src") "Event BeforeSave(ByVal Name As String, Cancel As Boolean)\nSub Save(ByVal Name As String)\n"
     "  Dim Cancel As Boolean\n  RaiseEvent BeforeSave(Name, Cancel)\n  Print Name; Cancel;\nEnd Sub\n"
     CLASS("Guard") "Private WithEvents mS As Src\nSub Watch(ByVal s As Src)\n  Set mS = s\nEnd Sub\n"
     "Private Sub mS_BeforeSave(ByVal Name As String, Cancel As Boolean)\n  Cancel = Name = \"keep\"\n  Name = \"x\"\nEnd Sub\n",
     0, 0, "aFalsekeepTrue"},
    // x = obj of a class: its default member's value; a class without one is 450.
    {MODULE("A") "Sub Main\n  Dim c As New Cnt, x, n As Long, p As New Plain\n  c.Bump\n  x = c\n  n = c\n  Print x; n;\n  On Error Resume Next\n"
     "  x = p\n  Print Err.Number\nEnd Sub\n" CLASS("Cnt") "Private m As Long\nSub Bump()\n  m = 5\nEnd Sub\n"
     "Property Get Value() As Long\nAttribute Value.VB_UserMemId = 0\n  Value = m\nEnd Property\n" CLASS("Plain") "Public N\n",
     0, 0, " 5  5  450 "},
    // Objects that hold each other end with the run.
    {MODULE("A") "Sub Main\n  Dim a As New Node, b As New Node\n  Set a.Other = b\n  Set b.Other = a\n  Print \"ok\"\nEnd Sub\n"
     CLASS("Node") "Public Other As Node\nPrivate Sub Class_Terminate()\n  Print \"never\"\nEnd Sub\n", 0, 0, "ok"},
    // A module's #Const are its own.
    {MODULE("A") "#Const Fast = 1\nSub Main\n#If Fast Then\n  Print \"a\";\n#End If\n  B.F\nEnd Sub\n"
     MODULE("B") "Sub F\n#If Fast Then\n  Print \"b\"\n#Else\n  Print \"none\"\n#End If\nEnd Sub\n", 0, 0, "anone"},
};
INSTANTIATE_TEST_SUITE_P(Projects, ModuleForms, testing::ValuesIn(kProjects));

// Watches in a project read the names as the paused procedure's module writes them.
TEST(ProjectWatches, ReadTheNamesOfTheProcedureModule) {
    const char* const text =
        MODULE("A")                    // 1
        "Private Count As Long\n"      // 2
        "Sub Main\n"                   // 3
        "  Count = 1\n"                // 4
        "  B.Work\n"                   // 5
        "End Sub\n"                    // 6
        MODULE("B")                    // 7
        "Private Count As Long\n"      // 8
        "Sub Work()\n"                 // 9
        "  Count = 20\n"               // 10
        "  Count = Count + 1\n"        // 11
        "End Sub\n";                   // 12
    basictest::Session s;
    ASSERT_EQ(s.Append(text), 0);
    ASSERT_EQ(s.Compile(), 0);
    auto watch = [&](const char* name) {
        char buffer[64] = {};
        enaGetVarValueStringA(s.handle(), name, buffer, sizeof buffer);
        return std::string(buffer);
    };
    int32_t at = 0;
    for (int k = 0; k < 20 && at != 5; ++k) ASSERT_EQ(enaDebugStepInto(s.handle(), nullptr, &at), 0);
    ASSERT_EQ(at, 5);
    EXPECT_EQ(watch("Count"), "1");
    for (int k = 0; k < 20 && at != 11; ++k) ASSERT_EQ(enaDebugStepInto(s.handle(), nullptr, &at), 0);
    ASSERT_EQ(at, 11);
    EXPECT_EQ(watch("Count"), "20");
    EXPECT_EQ(watch("Count + 1"), "21");
}

// Watches in a class's procedure read its fields by name, also those it does not use, and
// any object's field as obj.Field; a Property is not run.
TEST(ClassWatches, ReadFieldsByNameAndThroughObjects) {
    const char* const text =
        MODULE("A")                           // 1
        "Sub Main\n"                          // 2
        "  Dim c As New Counter\n"            // 3
        "  c.Add 2\n"                         // 4
        "  c.Show\n"                          // 5
        "End Sub\n"                           // 6
        CLASS("Counter")                      // 7-11
        "Private mCount As Long\n"            // 12
        "Public Label As String\n"            // 13
        "Sub Add(ByVal n As Long)\n"          // 14
        "  mCount = mCount + n\n"             // 15
        "  Label = \"two\"\n"                 // 16
        "End Sub\n"                           // 17
        "Sub Show()\n"                        // 18
        "  Print \"show\"\n"                  // 19
        "End Sub\n"                           // 20
        "Property Get Twice() As Long\n"      // 21
        "  Twice = 2 * mCount\n"              // 22
        "End Property\n";                     // 23
    basictest::Session s;
    ASSERT_EQ(s.Append(text), 0);
    ASSERT_EQ(s.Compile(), 0);
    auto watch = [&](const char* name) {
        char buffer[64] = {};
        enaGetVarValueStringA(s.handle(), name, buffer, sizeof buffer);
        return std::string(buffer);
    };
    int32_t at = 0;
    for (int k = 0; k < 20 && at != 19; ++k) ASSERT_EQ(enaDebugStepInto(s.handle(), nullptr, &at), 0);
    ASSERT_EQ(at, 19);
    EXPECT_EQ(watch("mCount"), "2");  // Show uses no field
    EXPECT_EQ(watch("Label & mCount"), "two2");
    EXPECT_EQ(watch("Me.mCount + 1"), "3");
    EXPECT_EQ(watch("Me.Twice"), "");  // a Property would run code
}

}  // namespace
