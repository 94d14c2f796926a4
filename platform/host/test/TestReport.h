// The reports of a test run: the human one (a line a test, the failures' messages and
// lines, the closing line), TAP, JUnit XML as CI systems read it, JSON (its schema:
// docs/test-report.schema.json), and line coverage in lcov's format.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/host/test/TestRunner.h"

namespace host::test {

struct TReport {
    std::vector<TTestResult> results;
    std::vector<TTestDiagnostic> diagnostics;  // annotations that cannot be used, compile errors
    double seconds = 0;
};

// One test as the human report shows it; colour: ANSI colours for a terminal.
void WriteHumanResult(std::ostream& out, const TTestResult& result, bool colour);
void WriteHumanDiagnostic(std::ostream& out, const TTestDiagnostic& diagnostic, bool colour);
// "N passed, N failed" and ", N skipped" when some were (errors count as failed).
std::string ClosingLine(const std::vector<TTestResult>& results);

std::string TapReport(const TReport& report);
std::string JUnitReport(const TReport& report);
std::string JsonReport(const TReport& report);
std::string LcovReport(const TTestProject& project, const TCoverage& coverage);

}  // namespace host::test
