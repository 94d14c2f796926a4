#include "platform/host/test/TestDebugProgram.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/host/test/TestFiles.h"
#include "platform/host/test/TestPlan.h"

namespace host::test {
namespace {

namespace fs = std::filesystem;

// Assert as a module of the language: what a debug session of a test checks with. A
// failed check raises error 1001 (1002 for Inconclusive) with the message.
const char* const kAssertModule = R"basic(Attribute VB_Name = "Assert"
' Assert for a debug session of one test: a failed check raises error 1001 with its message
Public Fakes As Object

Private Sub Failed(ByVal text As String, ByVal message As String)
    If Len(message) > 0 Then text = text & " (" & message & ")"
    Err.Raise 1001, "Assert", text
End Sub

Private Function Shown(value) As String
    If IsArray(value) Or IsObject(value) Then
        Shown = TypeName(value)
    ElseIf VarType(value) = vbString Then
        Shown = """" & value & """"
    ElseIf IsNull(value) Then
        Shown = "Null"
    Else
        Shown = CStr(value)
    End If
End Function

Private Function Same(a, b) As Boolean
    Dim k As Long
    If IsArray(a) Or IsArray(b) Then
        If Not (IsArray(a) And IsArray(b)) Then Exit Function
        If LBound(a) <> LBound(b) Or UBound(a) <> UBound(b) Then Exit Function
        For k = LBound(a) To UBound(a)
            If Not Same(a(k), b(k)) Then Exit Function
        Next
        Same = True
    ElseIf IsObject(a) Or IsObject(b) Then
        If IsObject(a) And IsObject(b) Then Same = a Is b
    ElseIf IsNull(a) Or IsNull(b) Then
        Same = IsNull(a) And IsNull(b)
    Else
        Same = (a = b)
    End If
End Function

Public Sub AreEqual(expected, actual, Optional ByVal message As String)
    If Not Same(expected, actual) Then Failed "AreEqual: expected " & Shown(expected) & ", actual " & Shown(actual), message
End Sub

Public Sub AreNotEqual(expected, actual, Optional ByVal message As String)
    If Same(expected, actual) Then Failed "AreNotEqual: both are " & Shown(actual), message
End Sub

Public Sub SequenceEquals(expected, actual, Optional ByVal message As String)
    If Not Same(expected, actual) Then Failed "SequenceEquals: the sequences differ", message
End Sub

Public Sub IsTrue(ByVal condition As Boolean, Optional ByVal message As String)
    If Not condition Then Failed "IsTrue: the condition is False", message
End Sub

Public Sub IsFalse(ByVal condition As Boolean, Optional ByVal message As String)
    If condition Then Failed "IsFalse: the condition is True", message
End Sub

Public Sub IsNothing(value, Optional ByVal message As String)
    If IsObject(value) Then
        If value Is Nothing Then Exit Sub
    End If
    Failed "IsNothing: the value is " & Shown(value), message
End Sub

Public Sub IsNotNothing(value, Optional ByVal message As String)
    If IsObject(value) Then
        If value Is Nothing Then Failed "IsNotNothing: the value is Nothing", message
    End If
End Sub

Public Sub Fail(Optional ByVal message As String)
    Failed "Fail", message
End Sub

Public Sub Inconclusive(Optional ByVal message As String)
    Err.Raise 1002, "Assert", "Inconclusive: " & message
End Sub
)basic";

std::string Normal(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : p.generic_string();
}

}  // namespace

TTestDebugProgram::~TTestDebugProgram() {
    std::error_code ec;
    if (!assertFile.empty()) fs::remove(assertFile, ec);
}

bool BuildTestDebugProgram(const std::string& program, const std::string& test, TTestDebugProgram& out, std::string& why) {
    // The project: the program and the .bas files beside it.
    std::vector<TModuleSource> sources;
    const fs::path folder = fs::path(program).parent_path();
    if (!ReadModuleFiles({folder.empty() ? std::string(".") : folder.string()}, sources, why)) return false;
    const std::string self = Normal(program);
    size_t own = sources.size();
    for (size_t k = 0; k < sources.size(); ++k)
        if (Normal(sources[k].file) == self) own = k;
    if (own == sources.size()) {
        std::vector<TModuleSource> alone;
        if (!ReadModuleFiles({program}, alone, why)) return false;
        sources.push_back(alone[0]);
    }
    const TTestDiscovery discovery = DiscoverTests(sources);
    const std::vector<TPlannedTest> plan = PlanTests(discovery, test);
    const TPlannedTest* chosen = nullptr;
    for (const TPlannedTest& p : plan)
        if (!chosen && Normal(discovery.modules[p.module].file) == self) chosen = &p;
    if (!chosen) {
        why = "no test " + test + " in " + program;
        return false;
    }
    const TTestModule& module = discovery.modules[chosen->module];
    const TDiscoveredTest& t = module.tests[chosen->test];
    out.name = chosen->name;
    out.lines.push_back("' " + std::string(60, '-') + " the debug session of " + chosen->name + " (not in the file)");
    out.lines.push_back("Sub Main()");
    for (const std::string* fixture : {&module.moduleInitialize, &module.testInitialize})
        if (!fixture->empty()) out.lines.push_back("    " + *fixture);
    out.lines.push_back("    " + t.procedure + (chosen->row < 0 ? "" : " " + t.rows[static_cast<size_t>(chosen->row)].arguments));
    for (const std::string* fixture : {&module.testCleanup, &module.moduleCleanup})
        if (!fixture->empty()) out.lines.push_back("    " + *fixture);
    out.lines.push_back("End Sub");
    // The Assert module, and every other module of the project as a module of its own.
    static std::atomic<unsigned> counter{0};
    const auto tag = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::error_code ec;
    const fs::path assert = fs::temp_directory_path(ec) / ("MacroTestAssert" + std::to_string(tag % 100000000) + "_" +
                                                            std::to_string(counter++) + ".bas");
    std::ofstream file(assert, std::ios::binary);
    file << kAssertModule;
    file.close();
    if (!file) {
        why = "cannot write " + assert.string();
        return false;
    }
    out.assertFile = assert.string();
    out.lines.push_back("'$INCLUDE " + assert.generic_string());
    for (const TModuleSource& s : sources)
        if (Normal(s.file) != self) out.lines.push_back("'$INCLUDE " + Normal(s.file));
    return true;
}

}  // namespace host::test
