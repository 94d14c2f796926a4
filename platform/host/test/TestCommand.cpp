/*
 * Runs the tests of a set of modules from one command line and turns the outcome into text and an
 * exit code. RunTestCommand has Parse fill a TTestCommand, then reads the modules, discovers their
 * tests, plans which to run and runs the plan, gathering results, diagnostics and timing in one
 * TReport. Human text is written while the tests run; TAP, JUnit and JSON are formatted from the
 * finished report. A bad command line or unreadable module ends early with 2, whereas test
 * failures are weighed last, after the reports are out.
 */
#include "platform/host/test/TestCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/host/test/TestReport.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace host::test {
namespace {

struct TTestCommand {
    std::vector<std::string> paths;
    std::string format = "human";
    std::string output;
    std::string filter;
    std::string coverage;
    TRunOptions options;
};

// The whole text must be consumed: "12" passes, "12x" stops at the x and fails. strtod also takes
// forms such as "1e2", "inf" and "nan", so callers must check the range themselves.
bool Number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// False with the reason for a line that is not understood.
bool Parse(const std::vector<std::string>& args, TTestCommand& c, std::string& error) {
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            c.paths.push_back(a);
            continue;
        }
        if (k + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // The increment consumes the value, so the loop goes on with the next option. The value is
        // taken as it stands, even if it begins with dashes; a repeated option overwrites the
        // earlier one.
        const std::string& v = args[++k];
        double n = 0;
        if (a == "--format") {
            if (v != "human" && v != "tap" && v != "junit" && v != "json") {
                error = "--format takes human, tap, junit or json";
                return false;
            }
            c.format = v;
        } else if (a == "--output") {
            c.output = v;
        } else if (a == "--filter") {
            c.filter = v;
        } else if (a == "--coverage") {
            c.coverage = v;
            c.options.coverage = true;
        } else if (a == "--jobs") {
            // hardware_concurrency may return 0 when the count is not known, hence the floor of 1.
            // For a number the range is tested before the cast, as casting a double outside int's
            // range is undefined; 2.5 fails the comparison with its whole part.
            if (v == "auto") c.options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
            else if (Number(v, n) && n >= 1 && n <= 256 && n == static_cast<int>(n)) c.options.jobs = static_cast<int>(n);
            else {
                error = "--jobs takes a number from 1 to 256, or auto";
                return false;
            }
        } else if (a == "--time-limit") {
            // Written as !(n > 0) rather than n <= 0 so that NaN, for which both comparisons are
            // false, is refused too.
            if (!Number(v, n) || !(n > 0) || n > 86400) {
                error = "--time-limit takes seconds, more than 0 and at most 86400";
                return false;
            }
            c.options.timeLimitSeconds = n;
        } else if (a == "--answer") {
            if (v != "ok" && v != "cancel" && v != "yes" && v != "no") {
                error = "--answer takes ok, cancel, yes or no";
                return false;
            }
            c.options.answer = v;
        } else {
            error = "unknown option " + a + " of test";
            return false;
        }
    }
    if (c.paths.empty()) c.paths.push_back(".");
    return true;
}

bool Colour() {
#if defined(_WIN32)
    return false;
#else
    const char* noColour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(noColour && *noColour) && !(term && std::string(term) == "dumb");
#endif
}

bool WriteFile(const std::string& path, const std::string& text, std::ostream& err) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing first flushes the buffered text, so the test below also catches a write that fails
    // late, on a full disk for instance.
    file.close();
    if (!file) {
        err << "macrohost: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

const char* TestUsageText() {
    return "macrohost test [FILE|FOLDER]... [--format human|tap|junit|json] [--output FILE] [--filter PATTERN]\n"
           "                [--jobs N|auto] [--coverage FILE] [--time-limit SECONDS] [--answer ok|cancel|yes|no]\n";
}

int RunTestCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    TTestCommand c;
    std::string error;
    if (!Parse(arguments, c, error)) {
        err << "macrohost: " << error << "\n" << TestUsageText();
        return 2;
    }
    std::vector<TModuleSource> sources;
    if (!ReadModuleFiles(c.paths, sources, error)) {
        err << "macrohost: " << error << "\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    TReport report;
    const TTestDiscovery discovery = DiscoverTests(sources);
    report.diagnostics = discovery.diagnostics;
    const std::vector<TPlannedTest> plan = PlanTests(discovery, c.filter);
    // The human report goes to standard output unless another format takes it.
    const bool human = c.format == "human" || !c.output.empty();
    // With "--format tap" alone, human is false and out carries the TAP text by itself; with
    // "--format tap --output r.tap" the file gets the TAP text and out shows the human report.
    const bool colour = human && Colour();
    if (human)
        for (const TTestDiagnostic& d : discovery.diagnostics) WriteHumanDiagnostic(out, d, colour);
    const TTestProject project(sources, discovery);
    TCoverage coverage;
    std::vector<TTestDiagnostic> compileErrors;
    report.results = RunTests(
        project, discovery, plan, c.options,
        [&](const TTestResult& r) {
            if (human) WriteHumanResult(out, r, colour);
            out.flush();
        },
        c.options.coverage ? &coverage : nullptr, compileErrors);
    if (!compileErrors.empty()) {
        for (const TTestDiagnostic& d : compileErrors) {
            if (human) out << d.file << ":" << d.line << ": error: " << d.message << "\n";
            report.diagnostics.push_back(d);
        }
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string formatted;
    if (c.format == "tap") formatted = TapReport(report);
    else if (c.format == "junit") formatted = JUnitReport(report);
    else if (c.format == "json") formatted = JsonReport(report);
    bool written = true;
    if (!formatted.empty()) {
        if (c.output.empty()) out << formatted;
        else written = WriteFile(c.output, formatted, err);
    }
    // WriteFile stands before && so that the coverage file is attempted even when the report could
    // not be written; either failure leaves written false.
    if (c.options.coverage) written = WriteFile(c.coverage, LcovReport(project, coverage), err) && written;
    if (plan.empty()) err << "macrohost: no tests found" << (c.filter.empty() ? "" : " that match " + c.filter) << "\n";
    if (human) out << ClosingLine(report.results) << "\n";
    out.flush();
    if (!written) return 2;
    // An empty plan or a single diagnostic, compile errors included, is enough for exit code 1
    // even if no test failed.
    bool allPassed = !plan.empty() && report.diagnostics.empty();
    for (const TTestResult& r : report.results)
        if (r.outcome == TOutcome::Failed || r.outcome == TOutcome::Errored) allPassed = false;
    return allPassed ? 0 : 1;
}

}  // namespace host::test
