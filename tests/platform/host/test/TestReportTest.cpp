// The reports: JSON checked against its schema in docs/ (by the part of JSON Schema the
// schema uses), TAP, the closing line, lcov. JUnit is checked against junit.xsd by xmllint
// (CMakeLists.txt).
#include "platform/host/test/TestReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/host/dap/Json.h"

namespace host::test {
namespace {

using dap::TJson;

// Checks value against schema: type, enum, minimum, required, properties,
// additionalProperties false, items. Answers the first violation's path, empty when none.
std::string Violation(const TJson& schema, const TJson& value, const std::string& path) {
    // The type is tested first, so the checks below may rely on it: where a schema gives both type
    // and minimum, Number() is read only from a number.
    if (const TJson* type = schema.Find("type")) {
        const std::string& t = type->String();
        // A schema's integer is any number without a fraction: 3 passes, as floor(3) is 3, while
        // 2.5 fails because its floor is 2.
        const bool ok = (t == "object" && value.IsObject()) || (t == "array" && value.IsArray()) ||
                        (t == "string" && value.IsString()) || (t == "number" && value.IsNumber()) ||
                        (t == "boolean" && value.IsBool()) ||
                        (t == "integer" && value.IsNumber() && std::floor(value.Number()) == value.Number());
        if (!ok) return path + ": not of type " + t;
    }
    if (const TJson* allowed = schema.Find("enum")) {
        bool found = false;
        // Values are compared by their Text(), so one comparison serves whatever type the allowed
        // values have.
        for (const TJson& a : allowed->Items()) found = found || a.Text() == value.Text();
        if (!found) return path + ": " + value.Text() + " is not among the allowed values";
    }
    if (const TJson* minimum = schema.Find("minimum"); minimum && value.Number() < minimum->Number())
        return path + ": below the minimum";
    // Missing members are looked for before the present ones are checked, so an absent name is
    // reported even when another member is wrong too.
    if (value.IsObject()) {
        if (const TJson* required = schema.Find("required"))
            for (const TJson& name : required->Items())
                if (!value.Find(name.String())) return path + ": " + name.String() + " is missing";
        const TJson* properties = schema.Find("properties");
        const TJson* additional = schema.Find("additionalProperties");
        for (const auto& [key, member] : value.Members()) {
            const TJson* sub = properties ? properties->Find(key) : nullptr;
            // A member the schema does not list is an error only under additionalProperties false.
            // Otherwise it is skipped, since there is no schema to check it against.
            if (!sub) {
                if (additional && additional->IsBool() && !additional->Bool()) return path + ": " + key + " is not allowed";
                continue;
            }
            // The path grows with each level, so a violation deep inside reads like $.tests[1].row
            // and tells where to look.
            if (std::string v = Violation(*sub, member, path + "." + key); !v.empty()) return v;
        }
    }
    if (value.IsArray())
        if (const TJson* items = schema.Find("items"))
            for (size_t k = 0; k < value.Items().size(); ++k)
                if (std::string v = Violation(*items, value.Items()[k], path + "[" + std::to_string(k) + "]"); !v.empty())
                    return v;
    return {};
}

TJson SchemaFromDocs() {
    // The variable gives the root of the sources. Without it the path is taken from the working
    // directory, four levels up, so the test then has to be started from a folder of that depth.
    const char* root = std::getenv("MS_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : "../../../..") + "/docs/test-report.schema.json");
    std::stringstream text;
    text << in.rdbuf();
    TJson schema;
    std::string error;
    // ASSERT_TRUE returns without a value and cannot stand in a function that returns one. A
    // failed parse is therefore recorded and the run goes on with whatever schema was filled.
    EXPECT_TRUE(dap::ParseJson(text.str(), schema, error)) << error;
    return schema;
}

// Fills what the reports read from a result. The row counts from 0, and -1 stands for a test
// without rows.
TTestResult Result(const char* name, TOutcome outcome, const char* message = "", int row = -1) {
    TTestResult r;
    r.planned.name = name;
    r.planned.row = row;
    r.outcome = outcome;
    r.message = message;
    r.file = "Tests.bas";
    r.line = 12;
    r.lineText = "Assert.AreEqual 5, total";
    r.seconds = 0.00025;
    return r;
}

// Holds one result of each outcome, so each count in the reports is 1 and a total of 2 can only be
// a sum. The message and the output carry quotes, angle brackets, an ampersand and line breaks to
// put each format's escaping to work.
TReport Sample() {
    TReport report;
    report.results.push_back(Result("T.Passes", TOutcome::Passed));
    TTestResult failed = Result("T.Adds(1, 2)", TOutcome::Failed, "AreEqual: expected \"a<b>&\", actual 4", 0);
    failed.category = "Sums";
    failed.output = "printed \"text\"\n[Q] box\n";
    report.results.push_back(failed);
    report.results.push_back(Result("T.Stops", TOutcome::Errored, "error 11: Division by zero"));
    report.results.push_back(Result("T.Later", TOutcome::Skipped, "ignored: not yet"));
    report.diagnostics.push_back({"Tests.bas", 3, "'@TestMethod takes at most one category"});
    report.seconds = 0.25;
    return report;
}

TEST(TestReport, JsonFollowsItsSchemaInDocs) {
    const TJson schema = SchemaFromDocs();
    TJson report;
    std::string error;
    ASSERT_TRUE(dap::ParseJson(JsonReport(Sample()), report, error)) << error;
    EXPECT_EQ(Violation(schema, report, "$"), "");
    EXPECT_EQ(report.Find("summary")->IntOr("errors", -1), 1);
    const TJson& second = report.Find("tests")->Items()[1];
    // Result() sets only the planned name and the row, so the report has to take Adds out of
    // "T.Adds(1, 2)".
    EXPECT_EQ(second.StringOr("procedure"), "Adds");
    // The report counts rows from 1, so row 0 of the sample is written as 1. The default 0 makes a
    // missing member fail as well.
    EXPECT_EQ(second.IntOr("row", 0), 1);
    EXPECT_EQ(second.StringOr("message"), "AreEqual: expected \"a<b>&\", actual 4");
    // The checker itself refuses what the schema does not allow.
    TJson wrong;
    ASSERT_TRUE(dap::ParseJson(R"({"tool":"macrohost test","version":1,"summary":{},"tests":[],"diagnostics":[]})", wrong, error));
    // Also guards the first check: a schema that came out empty would find no violation in the
    // report above, but it would find none here either, and this line would fail.
    EXPECT_NE(Violation(schema, wrong, "$"), "");
}

TEST(TestReport, TapNamesEveryTestWithItsVerdict) {
    const std::string tap = TapReport(Sample());
    // rfind with position 0 can match only at the start, so this tests a prefix. The plan 1..4
    // counts the skipped test too.
    EXPECT_EQ(tap.rfind("TAP version 13\n1..4\n", 0), 0u) << tap;
    EXPECT_NE(tap.find("ok 1 - T.Passes\n"), std::string::npos);
    // A failure is followed by an indented block in which the message is quoted, its inner quotes
    // escaped with a backslash.
    EXPECT_NE(tap.find("not ok 2 - T.Adds(1, 2)\n  ---\n  message: \"AreEqual: expected \\\"a<b>&\\\", actual 4\"\n  severity: fail\n"),
              std::string::npos)
        << tap;
    EXPECT_NE(tap.find("not ok 3 - T.Stops\n"), std::string::npos);
    // A skipped test counts as ok in TAP and is told apart by the SKIP directive with its reason.
    EXPECT_NE(tap.find("ok 4 - T.Later # SKIP ignored: not yet\n"), std::string::npos);
}

TEST(TestReport, JUnitEscapesTextsAndCountsEachSuite) {
    const std::string xml = JUnitReport(Sample());
    // The suite is the module, the part of the name before the dot. Failures and errors are
    // counted apart here, unlike in the closing line.
    EXPECT_NE(xml.find("<testsuite name=\"T\" tests=\"4\" failures=\"1\" errors=\"1\" skipped=\"1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<failure message=\"AreEqual: expected &quot;a&lt;b&gt;&amp;&quot;, actual 4\" type=\"AssertionFailed\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<testcase name=\"Adds(1, 2)\" classname=\"T\""), std::string::npos);
    // Quotes are escaped in element text as they are in attributes, while the line breaks of the
    // output stay as they are.
    EXPECT_NE(xml.find("<system-out>printed &quot;text&quot;\n[Q] box\n</system-out>"), std::string::npos);
}

TEST(TestReport, ClosingLineCountsErrorsAsFailedAndNamesSkippedOnlyWhenThere) {
    // The sample has one Failed and one Errored result, which add up to 2 failed.
    EXPECT_EQ(ClosingLine(Sample().results), "1 passed, 2 failed, 1 skipped");
    EXPECT_EQ(ClosingLine({Result("T.A", TOutcome::Passed)}), "1 passed, 0 failed");
}

TEST(TestReport, LcovHasARecordForEachModuleUnderTest) {
    const std::vector<TModuleSource> sources = {{"Tests.bas", "'@TestModule\n"}, {"Tools.bas", "Sub A()\nEnd Sub\n"}};
    const TTestProject project(sources, DiscoverTests(sources));
    TCoverage coverage;
    // The entries run parallel to the sources: none for Tests.bas, then pairs of line and count
    // for Tools.bas. LF is the number of pairs, 2, and LH those with a count above 0, here 1. The
    // test module gets no record at all.
    coverage.lines = {{}, {{2, 3}, {4, 0}}};
    EXPECT_EQ(LcovReport(project, coverage), "TN:\nSF:Tools.bas\nDA:2,3\nDA:4,0\nLF:2\nLH:1\nend_of_record\n");
}

}  // namespace
}  // namespace host::test
