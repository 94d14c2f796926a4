/*
 * Turns finished test results into text. The human functions write one result or diagnostic at a
 * time to a stream, while the report functions build a whole string, from a TReport or, for lcov,
 * from project and coverage. They share small helpers that count outcomes, split names, format
 * times and escape XML, and keep no state between calls. Results come out in the order given,
 * except that JUnit groups them by module.
 */
#include "platform/host/test/TestReport.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "platform/host/dap/Json.h"

namespace host::test {
namespace {

// The words of the JSON report's outcome field. The return after the switch covers a value outside
// its cases.
const char* OutcomeWord(TOutcome o) {
    switch (o) {
        case TOutcome::Passed: return "passed";
        case TOutcome::Failed: return "failed";
        case TOutcome::Errored: return "error";
        case TOutcome::Skipped: return "skipped";
    }
    return "";
}

// Fixed notation with six decimals and no exponent, for the time attributes: 0.0123 gives
// 0.012300.
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", s);
    return buf;
}

std::string Milliseconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f ms", s * 1000);
    return buf;
}

// XML text: the five special characters as entities, control characters (which XML 1.0
// cannot hold) as '?', bytes above 127 as Latin-1 in UTF-8 (scripts' texts are 8-bit).
std::string Xml(const std::string& s) {
    std::string out;
    // The unsigned type matters: as negative signed chars, bytes from 0x80 would pass the control
    // character test below and become '?'.
    for (unsigned char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') out += '?';
                else if (c >= 0x80) {
                    // Two bytes carry the value: 0xE9 becomes 0xC3 (0xC0 with the top two bits, 3)
                    // and 0xA9 (0x80 with the low six, 0x29).
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string Where(const TTestResult& r) { return r.file + ":" + std::to_string(r.line); }

size_t Count(const std::vector<TTestResult>& results, TOutcome o) {
    size_t n = 0;
    for (const TTestResult& r : results) n += r.outcome == o;
    return n;
}

// The module (the part of the name before its first dot) and the rest.
std::pair<std::string, std::string> Split(const std::string& name) {
    // The first dot, because a row's arguments may hold more: Math.Add(1.5, 2) splits into Math
    // and Add(1.5, 2). Without a dot the module is empty.
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return {"", name};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

// A passed test takes one line with its time, a skipped one a line with its reason. A failed or
// errored one goes on with its message, its place and what it printed.
void WriteHumanResult(std::ostream& out, const TTestResult& r, bool colour) {
    const char* word = r.outcome == TOutcome::Passed ? "PASS" : r.outcome == TOutcome::Skipped ? "SKIP"
                     : r.outcome == TOutcome::Failed ? "FAIL" : "ERROR";
    const char* paint = r.outcome == TOutcome::Passed ? "\x1b[32m" : r.outcome == TOutcome::Skipped ? "\x1b[33m" : "\x1b[31m";
    if (colour) out << paint << word << "\x1b[0m";
    else out << word;
    // Pads to six columns so the names line up: PASS gets two spaces, ERROR one. The length is the
    // bare word's, without the colour codes. A word longer than six would make the unsigned
    // subtraction wrap round.
    out << std::string(6 - std::string(word).size(), ' ') << r.planned.name;
    if (r.outcome == TOutcome::Skipped) {
        out << (colour ? "\x1b[2m" : "") << "  " << r.message << (colour ? "\x1b[0m" : "") << "\n";
        return;
    }
    out << (colour ? "\x1b[2m" : "") << " (" << Milliseconds(r.seconds) << ")" << (colour ? "\x1b[0m" : "") << "\n";
    if (r.outcome == TOutcome::Passed) return;
    out << "      " << r.message << "\n";
    out << "      at " << Where(r);
    if (!r.lineText.empty()) out << ": " << r.lineText;
    out << "\n";
    // Each printed line gets the prefix; getline yields no extra empty line for a final line
    // break.
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) out << "      | " << line << "\n";
}

void WriteHumanDiagnostic(std::ostream& out, const TTestDiagnostic& d, bool colour) {
    out << d.file << ":" << d.line << ": " << (colour ? "\x1b[33m" : "") << "warning:" << (colour ? "\x1b[0m" : "") << " "
        << d.message << "\n";
}

// One test of each outcome gives "1 passed, 2 failed, 1 skipped", as the errored one is added to
// the failed.
std::string ClosingLine(const std::vector<TTestResult>& results) {
    const size_t failed = Count(results, TOutcome::Failed) + Count(results, TOutcome::Errored);
    std::string line = std::to_string(Count(results, TOutcome::Passed)) + " passed, " + std::to_string(failed) + " failed";
    if (const size_t skipped = Count(results, TOutcome::Skipped)) line += ", " + std::to_string(skipped) + " skipped";
    return line;
}

std::string TapReport(const TReport& report) {
    std::string out = "TAP version 13\n1.." + std::to_string(report.results.size()) + "\n";
    for (const TTestDiagnostic& d : report.diagnostics) out += "# " + d.file + ":" + std::to_string(d.line) + ": " + d.message + "\n";
    size_t n = 0;
    for (const TTestResult& r : report.results) {
        ++n;
        // TAP takes a skipped test as ok; the SKIP directive after the name tells it from a pass.
        const bool ok = r.outcome == TOutcome::Passed || r.outcome == TOutcome::Skipped;
        out += std::string(ok ? "ok " : "not ok ") + std::to_string(n) + " - " + r.planned.name;
        if (r.outcome == TOutcome::Skipped) out += " # SKIP " + r.message;
        out += "\n";
        if (ok) continue;
        // The YAML block of TAP 13: double-quoted scalars, escaped.
        auto quoted = [](const std::string& s) {
            // Keeps the scalar on one line: quotes and backslashes get a backslash in front, a
            // line feed becomes the two characters \n, and carriage returns are dropped.
            std::string q = "\"";
            for (char c : s) {
                if (c == '"' || c == '\\') q += '\\';
                if (c == '\n') q += "\\n";
                else if (c != '\r') q += c;
            }
            return q + "\"";
        };
        // The severity keeps a failed check apart from an error, since both print the same "not
        // ok".
        out += "  ---\n  message: " + quoted(r.message) + "\n  severity: " + (r.outcome == TOutcome::Failed ? "fail" : "error") +
               "\n  at:\n    file: " + quoted(r.file) + "\n    line: " + std::to_string(r.line) + "\n";
        if (!r.output.empty()) out += "  output: " + quoted(r.output) + "\n";
        out += "  ...\n";
    }
    return out;
}

// Groups the results first and writes afterwards, because a testsuite's opening tag carries totals
// that must be known before its first testcase.
std::string JUnitReport(const TReport& report) {
    // One testsuite a module, in the order the modules first come.
    std::vector<std::string> order;
    // The map sorts modules by name, so order keeps their first appearance. The pointers refer to
    // report.results, which does not change here.
    std::map<std::string, std::vector<const TTestResult*>> suites;
    for (const TTestResult& r : report.results) {
        const std::string module = Split(r.planned.name).first;
        // Must run before the insertion below: suites[module] creates the entry, and after that no
        // module would look new.
        if (!suites.count(module)) order.push_back(module);
        suites[module].push_back(&r);
    }
    std::vector<TTestResult> all = report.results;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<testsuites name=\"macrohost test\" tests=\"" + std::to_string(all.size()) + "\" failures=\"" +
           std::to_string(Count(all, TOutcome::Failed)) + "\" errors=\"" + std::to_string(Count(all, TOutcome::Errored)) +
           "\" skipped=\"" + std::to_string(Count(all, TOutcome::Skipped)) + "\" time=\"" + Seconds(report.seconds) + "\">\n";
    for (const std::string& module : order) {
        const std::vector<const TTestResult*>& tests = suites[module];
        size_t failures = 0, errors = 0, skipped = 0;
        double seconds = 0;
        for (const TTestResult* r : tests) {
            failures += r->outcome == TOutcome::Failed;
            errors += r->outcome == TOutcome::Errored;
            skipped += r->outcome == TOutcome::Skipped;
            // The suite's time is the sum over its tests, while the root element takes
            // report.seconds; the two need not agree when tests run side by side.
            seconds += r->seconds;
        }
        out += "  <testsuite name=\"" + Xml(module) + "\" tests=\"" + std::to_string(tests.size()) + "\" failures=\"" +
               std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\" skipped=\"" + std::to_string(skipped) +
               "\" time=\"" + Seconds(seconds) + "\">\n";
        for (const TTestResult* r : tests) {
            out += "    <testcase name=\"" + Xml(Split(r->planned.name).second) + "\" classname=\"" + Xml(module) +
                   "\" time=\"" + Seconds(r->seconds) + "\" file=\"" + Xml(r->file) + "\" line=\"" + std::to_string(r->line) + "\"";
            // A passed test that printed nothing is a single self-closing tag. A passed one with
            // output still needs a body, to hold system-out.
            const bool body = r->outcome != TOutcome::Passed || !r->output.empty();
            if (!body) {
                out += "/>\n";
                continue;
            }
            out += ">\n";
            const std::string detail = Where(*r) + (r->lineText.empty() ? "" : ": " + r->lineText);
            if (r->outcome == TOutcome::Failed)
                out += "      <failure message=\"" + Xml(r->message) + "\" type=\"AssertionFailed\">" + Xml(detail) + "</failure>\n";
            else if (r->outcome == TOutcome::Errored)
                out += "      <error message=\"" + Xml(r->message) + "\" type=\"Error\">" + Xml(detail) + "</error>\n";
            else if (r->outcome == TOutcome::Skipped)
                out += "      <skipped message=\"" + Xml(r->message) + "\"/>\n";
            if (!r->output.empty()) out += "      <system-out>" + Xml(r->output) + "</system-out>\n";
            out += "    </testcase>\n";
        }
        out += "  </testsuite>\n";
    }
    return out + "</testsuites>\n";
}

// A test's row, category, message and output are left out when there is nothing to give, so a
// reader of the report must expect those keys to be missing.
std::string JsonReport(const TReport& report) {
    using dap::TJson;
    TJson root = TJson::Object();
    root.Set("tool", "macrohost test");
    root.Set("version", 1);
    TJson summary = TJson::Object();
    summary.Set("passed", static_cast<int>(Count(report.results, TOutcome::Passed)));
    summary.Set("failed", static_cast<int>(Count(report.results, TOutcome::Failed)));
    summary.Set("errors", static_cast<int>(Count(report.results, TOutcome::Errored)));
    summary.Set("skipped", static_cast<int>(Count(report.results, TOutcome::Skipped)));
    summary.Set("seconds", report.seconds);
    root.Set("summary", summary);
    TJson tests = TJson::Array();
    for (const TTestResult& r : report.results) {
        TJson t = TJson::Object();
        const auto [module, rest] = Split(r.planned.name);
        t.Set("name", r.planned.name);
        t.Set("module", module);
        // Cuts off a row's arguments: Add(1, 2) gives Add. Without a parenthesis find returns npos
        // and the whole rest stays.
        t.Set("procedure", rest.substr(0, rest.find('(')));
        // planned.row counts from 0, with -1 for a test without rows; the report counts from 1.
        if (r.planned.row >= 0) t.Set("row", r.planned.row + 1);
        if (!r.category.empty()) t.Set("category", r.category);
        t.Set("outcome", OutcomeWord(r.outcome));
        if (!r.message.empty()) t.Set("message", r.message);
        t.Set("file", r.file);
        t.Set("line", r.line);
        t.Set("seconds", r.seconds);
        if (!r.output.empty()) t.Set("output", r.output);
        tests.Push(t);
    }
    root.Set("tests", tests);
    TJson diagnostics = TJson::Array();
    for (const TTestDiagnostic& d : report.diagnostics) {
        TJson j = TJson::Object();
        j.Set("file", d.file);
        j.Set("line", d.line);
        j.Set("message", d.message);
        diagnostics.Push(j);
    }
    root.Set("diagnostics", diagnostics);
    return root.Text() + "\n";
}

// coverage.lines runs parallel to project.Sources(), so the same index finds a module's counts and
// its path.
std::string LcovReport(const TTestProject& project, const TCoverage& coverage) {
    std::string out;
    for (size_t m = 0; m < coverage.lines.size(); ++m) {
        const auto& lines = coverage.lines[m];
        // A module without entries, such as a test module, gets no record.
        if (lines.empty()) continue;
        size_t hit = 0;
        out += "TN:\nSF:" + project.Sources()[m].file + "\n";
        for (const auto& [line, count] : lines) {
            out += "DA:" + std::to_string(line) + "," + std::to_string(count) + "\n";
            // LH counts the listed lines that ran and LF all listed ones: counts of 5 and 0 give
            // LF:2 and LH:1.
            hit += count > 0;
        }
        out += "LF:" + std::to_string(lines.size()) + "\nLH:" + std::to_string(hit) + "\nend_of_record\n";
    }
    return out;
}

}  // namespace host::test
