// Finding the tests of a project in its modules' texts: the modules marked '@TestModule,
// their tests ('@TestMethod procedures and Public Sub Test_* ones), the rows, expected
// errors and ignores of each, the module's initialize and cleanup procedures, and every
// annotation that cannot be used, with its line. A pure function of the texts: the test
// command and the language server's lenses read the same answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::test {

struct TModuleSource {
    std::string file;  // as the caller names it (a path, an editor's address)
    std::string text;
};

// One '@TestCase row: the arguments as written between its parentheses ("1, 2, 3").
struct TTestRow {
    std::string arguments;
    int line = 0;
};

struct TDiscoveredTest {
    std::string procedure;  // as declared
    int line = 0;           // its Sub or Function line, from 1
    std::string category;   // '@TestMethod("Category"); empty without one
    std::vector<TTestRow> rows;  // empty: the test is called once, without arguments
    bool expectsError = false;   // '@ExpectedError(N): passes only when it raises N
    int32_t expectedError = 0;
    bool ignored = false;        // '@Ignore("why"): reported as skipped, not run
    std::string ignoreReason;
};

struct TTestModule {
    std::string name;  // its Attribute VB_Name, else the file's name without folder and extension
    std::string file;
    int line = 0;      // the '@TestModule line
    // The procedures of '@ModuleInitialize, '@ModuleCleanup, '@TestInitialize and
    // '@TestCleanup, as declared; empty for none.
    std::string moduleInitialize, moduleCleanup, testInitialize, testCleanup;
    std::vector<TDiscoveredTest> tests;
};

// An annotation that cannot be used (its test or procedure is left out), or a test that
// cannot run as written.
struct TTestDiagnostic {
    std::string file;
    int line = 0;
    std::string message;
};

// Lines of a module that a run leaves out (a second procedure of a name the module has
// already), from 1, both included, so that the rest of the project compiles.
struct TLeftOut {
    std::string file;
    int first = 0;
    int last = 0;
};

struct TTestDiscovery {
    std::vector<TTestModule> modules;  // the test modules, in the order of the texts
    std::vector<TTestDiagnostic> diagnostics;
    std::vector<TLeftOut> leftOut;
};

TTestDiscovery DiscoverTests(const std::vector<TModuleSource>& modules);

// The module's name: its Attribute VB_Name, else its file's name without folder and
// extension.
std::string ModuleNameOf(const TModuleSource& module);

// The declarations of the objects a run gives its tests, Assert and Fakes, as every module
// of a project with a test module sees them (lines ended by CR LF).
const char* TestObjectDeclarations();

}  // namespace host::test
