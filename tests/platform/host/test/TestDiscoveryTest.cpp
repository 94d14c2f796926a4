// Discovery of the tests in modules' texts: what is found, and every annotation that cannot
// be used, named with its line.
#include "platform/host/test/TestDiscovery.h"

#include <gtest/gtest.h>

namespace host::test {
namespace {

// Runs discovery on a project of one module. Line numbers in the results count from 1 in the text
// given here, so each literal below can be counted by its \n to check an expected line.
TTestDiscovery Discover(const std::string& text, const std::string& file = "Tests.bas") {
    return DiscoverTests({{file, text}});
}

// One module holds each accepted form side by side, so a rule that swallows too much shows up as a
// wrong count or a shifted index further down. The '@Ignore inside TotalOfNothing must neither be
// reported nor mark that test as ignored.
TEST(TestDiscovery, FindsTestsRowsExpectedErrorsIgnoresAndFixtures) {
    const TTestDiscovery d = Discover(
        "Attribute VB_Name = \"InvoiceTests\"\n"
        "Option Explicit\n"
        "'@TestModule\n"
        "'@Folder(\"Tests\")\n"
        "\n"
        "'@ModuleInitialize\n"
        "Private Sub Setup()\n"
        "End Sub\n"
        "'@TestCleanup\n"
        "Private Sub TearDown()\n"
        "End Sub\n"
        "'@TestMethod(\"Totals\")\n"
        "Public Sub TotalOfNothing()\n"
        "    '@Ignore UnusedVariable  (an inspection's annotation inside a procedure)\n"
        "End Sub\n"
        "'@TestMethod\n"
        "'@TestCase(1, 2, 3)\n"
        "' a comment between the annotations and the procedure\n"
        "'@TestCase(-1, 1, 0)\n"
        "Private Sub Adds(ByVal a As Long, _\n"
        "                 ByVal b As Long, Optional ByVal total As Long = 0)\n"
        "End Sub\n"
        "'@TestMethod\n"
        "'@ExpectedError(11)\n"
        "Sub DividesByZero()\n"
        "End Sub\n"
        "'@TestMethod\n"
        "'@Ignore(\"not written yet\")\n"
        "Sub Later()\n"
        "End Sub\n"
        "Public Sub Test_ByItsName()\n"
        "End Sub\n"
        "Private Sub Test_PrivateIsNoTest()\n"
        "End Sub\n"
        "Sub Helper(): End Sub\n"
        "Public Sub Test_AfterAProcedureOnOneLine()\n"
        "End Sub\n");
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(d.diagnostics.empty()) << d.diagnostics.front().line << ": " << d.diagnostics.front().message;
    ASSERT_EQ(d.modules.size(), 1u);
    const TTestModule& m = d.modules[0];
    EXPECT_EQ(m.name, "InvoiceTests");
    EXPECT_EQ(m.line, 3);
    EXPECT_EQ(m.moduleInitialize, "Setup");
    EXPECT_EQ(m.testCleanup, "TearDown");
    EXPECT_EQ(m.testInitialize, "");
    // Four tests come from '@TestMethod and two from their names. Test_PrivateIsNoTest is private
    // and Helper has neither annotation nor prefix, so both stay out. Helper ends on its own line,
    // and the procedure after it must still be seen.
    ASSERT_EQ(m.tests.size(), 6u);
    EXPECT_EQ(m.tests[0].procedure, "TotalOfNothing");
    EXPECT_EQ(m.tests[0].category, "Totals");
    EXPECT_EQ(m.tests[0].line, 13);
    EXPECT_EQ(m.tests[1].procedure, "Adds");
    // The plain comment between the two '@TestCase lines does not cut the annotations off from the
    // procedure. The declaration of Adds also runs over two lines by a continuation.
    ASSERT_EQ(m.tests[1].rows.size(), 2u);
    EXPECT_EQ(m.tests[1].rows[0].arguments, "1, 2, 3");
    EXPECT_EQ(m.tests[1].rows[1].arguments, "-1, 1, 0");
    EXPECT_EQ(m.tests[1].rows[1].line, 19);
    EXPECT_TRUE(m.tests[2].expectsError);
    EXPECT_EQ(m.tests[2].expectedError, 11);
    EXPECT_TRUE(m.tests[3].ignored);
    EXPECT_EQ(m.tests[3].ignoreReason, "not written yet");
    EXPECT_EQ(m.tests[4].procedure, "Test_ByItsName");
    EXPECT_EQ(m.tests[5].procedure, "Test_AfterAProcedureOnOneLine");
}

TEST(TestDiscovery, ModuleWithoutTheAnnotationHasNoTestsAndItsTestAnnotationsAreReported) {
    const TTestDiscovery d = Discover("Sub Test_NotInATestModule()\nEnd Sub\n'@TestMethod\nSub Marked()\nEnd Sub\n", "Tools.bas");
    EXPECT_TRUE(d.modules.empty());
    ASSERT_EQ(d.diagnostics.size(), 1u);
    EXPECT_EQ(d.diagnostics[0].file, "Tools.bas");
    EXPECT_EQ(d.diagnostics[0].line, 3);
    EXPECT_NE(d.diagnostics[0].message.find("Tools, which is no test module"), std::string::npos);
}

// Each annotation that cannot be used: its line and the words of its message. The test it
// stands on is left out where the annotation was what made it a test.
struct TBadAnnotation {
    const char* lines;  // stand between '@TestModule (line 1) and a Sub on the line after them
    int line;
    const char* message;
    // Is 1 where a valid '@TestMethod also stands on T and the bad annotation only adds to it,
    // else 0. T has no Test_ prefix, so without a usable annotation it is no test.
    size_t testsLeft;
};

class BadAnnotations : public ::testing::TestWithParam<TBadAnnotation> {};

TEST_P(BadAnnotations, AreReportedWithTheirLine) {
    const TBadAnnotation& c = GetParam();
    const TTestDiscovery d = Discover(std::string("'@TestModule\n") + c.lines + "Sub T(Optional ByVal x As Long)\nEnd Sub\n");
    ASSERT_FALSE(d.diagnostics.empty()) << c.lines;
    // Only the first diagnostic is compared. A case may give further ones without failing, but the
    // expected one has to come first.
    EXPECT_EQ(d.diagnostics[0].line, c.line) << c.lines;
    EXPECT_NE(d.diagnostics[0].message.find(c.message), std::string::npos) << d.diagnostics[0].message;
    ASSERT_EQ(d.modules.size(), 1u);
    EXPECT_EQ(d.modules[0].tests.size(), c.testsLeft) << c.lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadAnnotations,
    ::testing::Values(
        TBadAnnotation{"'@ExpectedError(\"nine\")\n'@TestMethod\n", 2, "takes one error number", 1},
        TBadAnnotation{"'@ExpectedError\n'@TestMethod\n", 2, "takes one error number", 1},
        TBadAnnotation{"'@TestMethod(1)\n", 2, "at most one category, a string", 0},
        TBadAnnotation{"'@TestCase()\n", 2, "takes the test's arguments", 0},
        TBadAnnotation{"'@TestCase(1, 2)\n", 2, "gives 2 arguments; T takes 0 to 1", 0},
        TBadAnnotation{"'@TestCase(x + 1)\n", 2, "must be literals", 0},
        TBadAnnotation{"'@TestCase(1\n", 2, "no closing parenthesis", 0},
        TBadAnnotation{"'@TestMethod() extra\n", 2, "followed by text that is no part of it", 0},
        TBadAnnotation{"'@TestMethd\n", 2, "is no test annotation", 0},
        TBadAnnotation{"'@Ignore(3)\n'@TestMethod\n", 2, "at most one reason", 1},
        TBadAnnotation{"'@TestInitialize(1)\n", 2, "takes no arguments", 0},
        TBadAnnotation{"'@TestMethod\nDim x As Long\n", 2, "is not followed by a procedure", 0}));

TEST(TestDiscovery, FixturesMustBeSubsWithoutArgumentsAndOneOfEachKind) {
    const TTestDiscovery d = Discover(
        "'@TestModule\n"
        "'@TestInitialize\nSub A()\nEnd Sub\n"
        "'@TestInitialize\nSub B()\nEnd Sub\n"
        "'@TestCleanup\nFunction C()\nEnd Function\n");
    ASSERT_EQ(d.diagnostics.size(), 2u);
    EXPECT_EQ(d.diagnostics[0].line, 5);
    EXPECT_NE(d.diagnostics[0].message.find("stands on B and on A"), std::string::npos);
    EXPECT_EQ(d.diagnostics[1].line, 8);
    EXPECT_NE(d.diagnostics[1].message.find("must stand on a Sub without arguments"), std::string::npos);
    // The first fixture of a kind is kept when a second one turns up, and a refused one leaves its
    // field empty.
    EXPECT_EQ(d.modules[0].testInitialize, "A");
    EXPECT_EQ(d.modules[0].testCleanup, "");
}

TEST(TestDiscovery, TwoProceduresOfOneNameKeepTheFirstAndTestsWithArgumentsNeedRows) {
    const TTestDiscovery d = Discover(
        "'@TestModule\n"
        "'@TestMethod\nSub Same()\nEnd Sub\n"
        "'@TestMethod\nSub Same()\nEnd Sub\n"
        "'@TestMethod\nSub NeedsRows(ByVal a As Long)\nEnd Sub\n");
    ASSERT_EQ(d.diagnostics.size(), 2u);
    EXPECT_EQ(d.diagnostics[0].line, 6);
    EXPECT_NE(d.diagnostics[0].message.find("two procedures are named Same in Tests (lines 3 and 6): the second is left out"),
              std::string::npos);
    ASSERT_EQ(d.leftOut.size(), 1u);
    EXPECT_EQ(d.leftOut[0].first, 6);
    EXPECT_EQ(d.leftOut[0].last, 7);
    EXPECT_EQ(d.diagnostics[1].line, 9);
    EXPECT_NE(d.diagnostics[1].message.find("has no '@TestCase row"), std::string::npos);
    ASSERT_EQ(d.modules[0].tests.size(), 1u);
    EXPECT_EQ(d.modules[0].tests[0].line, 3);
}

// Without a header the name is the file's, less its folder and its last extension only, so
// Some.Tests keeps its inner dot. Both kinds of slash end a folder. An Attribute line after a
// procedure is no header, so the third name stays x and does not become Later.
TEST(TestDiscovery, ModuleNamesComeFromTheHeaderElseTheFile) {
    EXPECT_EQ(ModuleNameOf({"dir/Some.Tests.bas", "Sub A()\nEnd Sub\n"}), "Some.Tests");
    EXPECT_EQ(ModuleNameOf({"x.bas", "Attribute VB_Name = \"Named\"\r\nSub A()\r\nEnd Sub\r\n"}), "Named");
    EXPECT_EQ(ModuleNameOf({"C:\\scripts\\x.bas", "Sub A()\nEnd Sub\nAttribute VB_Name = \"Later\"\n"}), "x");
}

}  // namespace
}  // namespace host::test
