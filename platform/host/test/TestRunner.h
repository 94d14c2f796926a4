// Runs the tests of a project, each in an engine of its own: its module's initialize
// procedures, the test (or one of its rows), its cleanups, within a time limit, with its
// fakes and a scratch folder for its files. Tests run on several threads when asked; the
// results come in the order of the plan.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/test/TestDiscovery.h"
#include "platform/host/test/TestPlan.h"
#include "platform/host/test/TestProject.h"

namespace host::test {

enum class TOutcome { Passed, Failed, Errored, Skipped };

struct TTestResult {
    TPlannedTest planned;
    TOutcome outcome = TOutcome::Passed;
    std::string message;  // why it failed, errored or was skipped
    std::string file;     // where: the failure's line, else the test's
    int line = 0;
    std::string lineText; // that line of the file, without its indentation
    std::string category;
    std::string output;   // what it printed and the boxes it showed
    double seconds = 0;
};

struct TRunOptions {
    double timeLimitSeconds = 10;
    int jobs = 1;
    bool coverage = false;
    std::string answer;  // the button unanswered boxes take, as --answer
};

// Statement starts of the modules under test, and how often each ran.
struct TCoverage {
    // Per module file (the project's sources): line -> times run. Lines where statements
    // start and that never ran hold 0.
    std::vector<std::vector<std::pair<int, uint64_t>>> lines;
};

// Runs the plan. done is called for each result in the plan's order, as soon as it and all
// before it are known. A project that does not compile gives every test that error.
std::vector<TTestResult> RunTests(const TTestProject& project, const TTestDiscovery& discovery,
                                  const std::vector<TPlannedTest>& plan, const TRunOptions& options,
                                  const std::function<void(const TTestResult&)>& done, TCoverage* coverage,
                                  std::vector<TTestDiagnostic>& compileErrors);

}  // namespace host::test
