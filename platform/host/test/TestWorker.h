// One thread's part of a test run: the project compiled and quickened once, and each test
// run in a machine of its own over it (its initialize procedures, the test or one of its
// rows, its cleanups, each within the time limit), judged into a result; with coverage,
// the statements its tests stepped through.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/basic/src/Program.h"
#include "platform/host/test/TestRunner.h"

namespace host::test {

class TWorker {
public:
    TWorker(const TTestProject& project, const TTestDiscovery& discovery, const TRunOptions& options);
    ~TWorker();
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    // False with the compile errors in errors.
    bool Compile(std::vector<TTestDiagnostic>& errors);
    const basic::Program& Program() const;
    // Times each whole-source line ran (with coverage).
    const std::vector<uint64_t>& Hits() const;
    TTestResult Run(const TPlannedTest& planned);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

}  // namespace host::test
