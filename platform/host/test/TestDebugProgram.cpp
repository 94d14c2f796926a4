/*
 * Builds the lines that let one test run under the debugger as an ordinary program.
 * BuildTestDebugProgram reads the program's folder, finds the program among the modules by its
 * normalised path, discovers and plans the tests, and picks one of them. From that test come a Sub
 * Main and the '$INCLUDE lines, plus a temporary module file that TTestDebugProgram owns and
 * deletes in its destructor.
 */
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

// The variables the test's program finds Assert and Fakes in; Main fills them with the
// interpreter's test objects.
const std::string kObjectsModule = std::string("Attribute VB_Name = \"MacroTestObjects\"\r\n"
                                               "' Assert and Fakes of a debug session of one test\r\n") +
                                   TestObjectDeclarations();

// Makes two spellings of one file compare equal, such as "a.bas" and "./a.bas", and gives forward
// slashes. On an error the path comes back as given.
std::string Normal(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : p.generic_string();
}

}  // namespace

TTestDebugProgram::~TTestDebugProgram() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    if (!objectsFile.empty()) fs::remove(objectsFile, ec);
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
    // The folder's modules did not include the program itself, so it is read alone and joins them;
    // discovery must see it to find the test.
    if (own == sources.size()) {
        std::vector<TModuleSource> alone;
        if (!ReadModuleFiles({program}, alone, why)) return false;
        sources.push_back(alone[0]);
    }
    const TTestDiscovery discovery = DiscoverTests(sources);
    const std::vector<TPlannedTest> plan = PlanTests(discovery, test);
    const TPlannedTest* chosen = nullptr;
    // The name may match tests of other modules too; the first planned test that belongs to the
    // program wins.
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
    out.lines.push_back("    Set Assert = CreateObject(\"MacroTest.Assert\")");
    out.lines.push_back("    Set Fakes = CreateObject(\"MacroTest.Fakes\")");
    for (const std::string* fixture : {&module.moduleInitialize, &module.testInitialize})
        if (!fixture->empty()) out.lines.push_back("    " + *fixture);
    // A row below 0 stands for a test called without a row. Otherwise the row's arguments follow
    // the name as in a Sub call without parentheses: "Add" with the row "1, 2" gives "Add 1, 2".
    out.lines.push_back("    " + t.procedure + (chosen->row < 0 ? "" : " " + t.rows[static_cast<size_t>(chosen->row)].arguments));
    for (const std::string* fixture : {&module.testCleanup, &module.moduleCleanup})
        if (!fixture->empty()) out.lines.push_back("    " + *fixture);
    out.lines.push_back("End Sub");
    // The objects' module, and every other module of the project as a module of its own.
    static std::atomic<unsigned> counter{0};
    const auto tag = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::error_code ec;
    // The clock's last eight digits and a counter for calls within this process keep the names
    // apart: a tick count of 123456789012 and a counter of 0 give MacroTestObjects56789012_0.bas.
    const fs::path objects = fs::temp_directory_path(ec) / ("MacroTestObjects" + std::to_string(tag % 100000000) + "_" +
                                                            std::to_string(counter++) + ".bas");
    std::ofstream file(objects, std::ios::binary);
    file << kObjectsModule;
    file.close();
    if (!file) {
        why = "cannot write " + objects.string();
        return false;
    }
    out.objectsFile = objects.string();
    out.lines.push_back("'$INCLUDE " + objects.generic_string());
    // The program's own lines are already in the document these are appended to; including it
    // would declare its procedures twice.
    for (const TModuleSource& s : sources)
        if (Normal(s.file) != self) out.lines.push_back("'$INCLUDE " + Normal(s.file));
    return true;
}

}  // namespace host::test
