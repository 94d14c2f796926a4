// The runs of macrohost test on small projects: what each kind of test ends with, the
// fakes, the engine of each test's own, the bad input the other tests survive, coverage.
#include "platform/host/test/TestRunner.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/host/test/TestReport.h"

namespace host::test {
namespace {

struct TRun {
    std::vector<TTestResult> results;
    std::vector<TTestDiagnostic> compileErrors;
    TCoverage coverage;
    // Points into results above. Moving a TRun keeps the elements where they are, but a copy would
    // still point into the original, and growing results would leave the pointers dangling.
    std::map<std::string, const TTestResult*> byName;
};

// Runs the tests of the modules (the first is Tests.bas, the others Module1.bas ...).
TRun RunProject(const std::vector<std::string>& texts, TRunOptions options = {}) {
    // The order of the texts matters: coverage.lines is indexed by it, and only the first file is
    // called Tests.bas.
    std::vector<TModuleSource> sources;
    for (size_t k = 0; k < texts.size(); ++k)
        sources.push_back({k == 0 ? "Tests.bas" : "Module" + std::to_string(k) + ".bas", texts[k]});
    // The same discovery goes into the project, the plan and the run, so all three speak of the
    // same modules and tests.
    const TTestDiscovery discovery = DiscoverTests(sources);
    const TTestProject project(sources, discovery);
    TRun run;
    // Coverage is collected only when the options ask for it; otherwise the runner gets a null
    // pointer and run.coverage stays empty. Compile errors come back through the last argument,
    // apart from the results.
    run.results = RunTests(project, discovery, PlanTests(discovery, ""), options, nullptr,
                           options.coverage ? &run.coverage : nullptr, run.compileErrors);
    // Done only after the results are complete, as the addresses must not change any more. Of two
    // results with one name the later would win.
    for (const TTestResult& r : run.results) run.byName[r.planned.name] = &r;
    return run;
}

std::string TestModule(const std::string& body) { return "Attribute VB_Name = \"T\"\n'@TestModule\n" + body; }

// One test (the procedure Check of a test module): how it ends, words of its message, and
// the line it names (0: not checked).
struct TCase {
    // Becomes part of the name googletest shows, so it has to be unique in the list and made of
    // letters and digits only.
    const char* name;
    const char* body;  // the lines of Sub Check(), which stands on line 7
    TOutcome outcome;
    const char* message;
    int line;
};

class OneTest : public ::testing::TestWithParam<TCase> {};

TEST_P(OneTest, EndsAsExpected) {
    const TCase& c = GetParam();
    TRunOptions options;
    // Short because one case loops for ever and has to wait the limit out. The value also appears
    // in the message that case expects, so the two must be changed together.
    options.timeLimitSeconds = 0.3;
    const TRun run = RunProject({TestModule("Type Pt\n X As Long\nEnd Type\n'@TestMethod\nSub Check()\n" + std::string(c.body) + "End Sub\n")},
                         options);
    // Stops here when the count is wrong, because the next line takes the first element.
    ASSERT_EQ(run.results.size(), 1u);
    const TTestResult& r = run.results[0];
    EXPECT_EQ(static_cast<int>(r.outcome), static_cast<int>(c.outcome)) << r.message;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    if (c.line) {
        EXPECT_EQ(r.line, c.line) << r.message;
    }
}

// To find a line, count from 8: in AreEqualNamesBothValuesAndTheLine the Dim is 8, the assignment
// 9 and the assertion 10. A failed assertion ends as Failed, a runtime error, End or the time
// limit as Errored, and Inconclusive as Skipped. The first failure gives the message, even under
// On Error Resume Next, which does not hide it. The array in the memory case would need 100000000
// times 8 bytes, 800 MB, and ends in error 7 instead of taking the process down.
INSTANTIATE_TEST_SUITE_P(
    Asserts, OneTest,
    ::testing::Values(
        TCase{"AreEqualPasses", "Assert.AreEqual 3, 1 + 2\nAssert.AreEqual 1, 1#\nAssert.AreEqual \"a\", \"a\"\n", TOutcome::Passed, "", 0},
        TCase{"AreEqualNamesBothValuesAndTheLine", "Dim x As Long\nx = 4\nAssert.AreEqual 3, x, \"the sum\"\n", TOutcome::Failed,
              "AreEqual: expected 3, actual 4 (the sum)", 10},
        TCase{"AreEqualOfArraysNamesTheElement", "Dim a(1 To 3) As Long, b(1 To 3) As Long\nb(2) = 7\nAssert.AreEqual a, b\n",
              TOutcome::Failed, "element (2): expected 0, actual 7", 10},
        TCase{"AreEqualOfArraysOfOtherBounds", "Dim a(1 To 3) As Long, b(0 To 2) As Long\nAssert.AreEqual a, b\n", TOutcome::Failed,
              "expected Long(1 To 3), actual Long(0 To 2)", 9},
        TCase{"AreEqualOfRecordsNamesTheField", "Dim p As Pt, q As Pt\nq.X = 2\nAssert.AreEqual p, q\n", TOutcome::Failed,
              "X: expected 0, actual 2", 10},
        TCase{"AreNotEqual", "Assert.AreNotEqual \"a\", \"a\"\n", TOutcome::Failed, "AreNotEqual: both are \"a\"", 8},
        TCase{"IsTrue", "Assert.IsTrue 1 > 2\n", TOutcome::Failed, "IsTrue: the condition is False", 8},
        TCase{"IsFalse", "Assert.IsFalse 2 > 1, \"why\"\n", TOutcome::Failed, "IsFalse: the condition is True (why)", 8},
        TCase{"IsNothing", "Dim c As New Collection\nc.Add 1\nAssert.IsNothing c\n", TOutcome::Failed, "IsNothing: the value is Collection", 10},
        TCase{"IsNotNothing", "Dim c As Collection\nAssert.IsNotNothing c\n", TOutcome::Failed, "IsNotNothing: the value is Nothing", 9},
        TCase{"Fail", "Assert.Fail \"not yet\"\nAssert.IsTrue False\n", TOutcome::Failed, "Fail: not yet", 8},
        TCase{"Inconclusive", "Assert.Inconclusive \"later\"\n", TOutcome::Skipped, "Inconclusive: later", 0},
        TCase{"SequenceEqualsOfACollectionAndAnArray", "Dim c As New Collection\nc.Add 1: c.Add 3\nAssert.SequenceEquals Array(1, 2), c\n",
              TOutcome::Failed, "item 2: expected 2, actual 3", 10},
        TCase{"SequenceEqualsCountsTheItems", "Assert.SequenceEquals Array(1, 2), Array(1)\n", TOutcome::Failed, "expected 2 items, actual 1", 8},
        TCase{"AFailureTheTestTrapsStillFails", "On Error Resume Next\nAssert.AreEqual 1, 2\n", TOutcome::Failed, "expected 1, actual 2", 0},
        TCase{"NamedArguments", "Assert.AreEqual Expected:=2, Actual:=2, Message:=\"m\"\n", TOutcome::Passed, "", 0},
        TCase{"DebugAssert", "Debug.Assert 1 = 2\n", TOutcome::Failed, "Debug.Assert failed", 8},
        TCase{"AnErrorIsReportedWithItsNumber", "Dim x As Long\nx = 1 / 0\n", TOutcome::Errored, "error 11: Division by zero", 9},
        TCase{"EndIsReportedAtItsLine", "Print \"x\"\nEnd\n", TOutcome::Errored, "End ended the run inside the test", 9},
        TCase{"ATestThatNeverEndsIsStopped", "Do\nLoop\n", TOutcome::Errored, "time limit of 0.3 s", 0},
        TCase{"AFakeOfNoHostFunction", "Fakes.Host(\"GetDesignName\").Returns \"board\"\n", TOutcome::Failed,
              "GetDesignName is no host function of the declaration header", 8},
        TCase{"MemoryRunningOutEndsTheTest", "Dim a() As Double\nReDim a(1 To 100000000)\n", TOutcome::Errored,
              "error 7: Out of memory", 9},
        TCase{"FilesStayInTheTestsFolder", "Open \"/etc/x.txt\" For Output As #1\n", TOutcome::Errored, "error 75", 8}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

// The four tests cover the right number, a wrong number, no error and an error the test raises
// itself. The number alone decides; the text given to Err.Raise plays no part.
TEST(TestRunner, ExpectedErrorsPassOnlyOnTheirNumber) {
    const TRun run = RunProject({TestModule(
        "'@TestMethod\n'@ExpectedError(11)\nSub Divides()\n Dim x As Long\n x = 1 / 0\nEnd Sub\n"
        "'@TestMethod\n'@ExpectedError(9)\nSub OtherError()\n Dim x As Long\n x = 1 / 0\nEnd Sub\n"
        "'@TestMethod\n'@ExpectedError(1001)\nSub None()\nEnd Sub\n"
        "'@TestMethod\n'@ExpectedError(1001)\nSub Raised()\n Err.Raise 1001, , \"mine\"\nEnd Sub\n")});
    EXPECT_EQ(run.byName.at("T.Divides")->outcome, TOutcome::Passed);
    // A wrong number counts as Failed, while the same division without '@ExpectedError would be
    // Errored. The message names both numbers.
    EXPECT_EQ(run.byName.at("T.OtherError")->outcome, TOutcome::Failed);
    EXPECT_EQ(run.byName.at("T.OtherError")->message, "expected error 9, but the test raised error 11: Division by zero");
    EXPECT_EQ(run.byName.at("T.None")->message, "expected error 1001, but the test raised none");
    EXPECT_EQ(run.byName.at("T.Raised")->outcome, TOutcome::Passed);
}

TEST(TestRunner, EachTestHasAnEngineOfItsOwn) {
    // Module variables, the parameter buffer, Rnd, files and the Err object start afresh.
    const std::string test =
        " n = n + 1\n Assert.AreEqual 1, n\n"
        " Dim s As String\n GetStringParameter \"A\", s\n Assert.AreEqual \"\", s\n AddStringParameter \"A\", \"set\"\n"
        " Assert.AreEqual \"\", Dir(\"left.txt\")\n Open \"left.txt\" For Output As #1\n"
        " Assert.AreEqual 0, Err.Number\n On Error Resume Next\n Err.Raise 5\n";
    // Both procedures have the same body, which first checks that nothing is there and then leaves
    // something behind. Were the engine shared, the second to run would find n at 2, "set" in the
    // parameter, left.txt in the folder and error 5 in Err. The last error is trapped, so it does
    // not fail the test that raises it.
    const TRun run = RunProject({TestModule("Dim n As Long\n'@TestMethod\nSub First()\n" + test + "End Sub\n'@TestMethod\nSub Second()\n" + test +
                                     "End Sub\n")});
    for (const TTestResult& r : run.results) EXPECT_EQ(r.outcome, TOutcome::Passed) << r.planned.name << ": " << r.message;
}

// The variable log records the order of the calls, and TestCleanup prints it into the output of
// the test. TestCleanup raises its error only when log reads "mi ti fails ", so the tests choose
// by what they append whether their cleanup breaks.
TEST(TestRunner, InitializeAndCleanupRunAroundEveryTestAndACleanupErrorIsReported) {
    const TRun run = RunProject({TestModule(
        "Dim log As String\n"
        "'@ModuleInitialize\nSub MI()\n log = log & \"mi \"\nEnd Sub\n"
        "'@TestInitialize\nSub TI()\n log = log & \"ti \"\nEnd Sub\n"
        "'@TestCleanup\nSub TC()\n Print log & \"tc\"\n If log = \"mi ti fails \" Then Err.Raise 1000, , \"cleanup broke\"\nEnd Sub\n"
        "'@TestMethod\nSub Passes()\n log = log & \"passes \"\nEnd Sub\n"
        "'@TestMethod\nSub Fails()\n log = log & \"fails \"\n Assert.Fail \"first\"\nEnd Sub\n"
        "'@TestMethod\nSub BreaksCleanup()\n log = \"mi ti fails \"\nEnd Sub\n")});
    EXPECT_EQ(run.byName.at("T.Passes")->outcome, TOutcome::Passed);
    // The log starts with "mi" in this test although other tests run in the module:
    // ModuleInitialize runs again for each test, as each has its own engine and would otherwise
    // miss what it sets up.
    EXPECT_EQ(run.byName.at("T.Passes")->output, "mi ti passes tc\n");
    // Cleanup runs after a failed test too. Its own error is appended to the message and does not
    // turn Failed into Errored, so the first cause stays in front.
    EXPECT_EQ(run.byName.at("T.Fails")->outcome, TOutcome::Failed);
    EXPECT_EQ(run.byName.at("T.Fails")->message, "Fail: first; then TestCleanup TC failed: error 1000: cleanup broke");
    const TTestResult& broken = *run.byName.at("T.BreaksCleanup");
    EXPECT_EQ(broken.outcome, TOutcome::Errored);
    EXPECT_EQ(broken.message, "TestCleanup TC failed: error 1000: cleanup broke");
    EXPECT_EQ(broken.line, 15);
}

// Three tests that go wrong in different ways stand before a good one. Loops also counts n up
// until it is stopped, so After would see a large number if anything of that run were left.
TEST(TestRunner, BadTestsLeaveTheOthersAlone) {
    TRunOptions options;
    options.timeLimitSeconds = 0.2;
    const TRun run = RunProject({TestModule("Dim n As Long\n"
                                     "'@TestMethod\nSub Loops()\n Do: n = n + 1: Loop\nEnd Sub\n"
                                     "'@TestMethod\nSub Ends()\n End\nEnd Sub\n"
                                     "'@TestMethod\nSub Fakes1()\n Fakes.Host(\"Nope\").Verify\nEnd Sub\n"
                                     "'@TestMethod\nSub After()\n Assert.AreEqual 0, n\nEnd Sub\n")},
                         options);
    // Each test keeps its place in the results even when it is stopped or ends the run, so the
    // indexes below follow the order in the module.
    ASSERT_EQ(run.results.size(), 4u);
    EXPECT_EQ(run.results[0].outcome, TOutcome::Errored);
    EXPECT_EQ(run.results[1].outcome, TOutcome::Errored);
    // Asking for a fake of an unknown host function is a failure of the test, not a runtime error.
    EXPECT_EQ(run.results[2].outcome, TOutcome::Failed);
    EXPECT_EQ(run.results[3].outcome, TOutcome::Passed) << run.results[3].message;
}

// Returns with a second argument answers that call only, so the first box gives vbNo and the
// second vbCancel. Argument(2, 1) is the second argument of the first call. The fixed clock feeds
// Date and Timer as well: 6:30:15 PM is 18 * 3600 + 30 * 60 + 15 = 66615 seconds. Host functions
// are found in any letter case, and 16711680 is 255 * 65536, so the blue part is 255.
TEST(TestRunner, FakesAnswerForTheUserTheClockAndTheHostAndCountTheCalls) {
    const TRun run = RunProject({TestModule(
        "'@TestMethod\nSub Boxes()\n"
        " Fakes.MsgBox.Returns vbNo\n Fakes.MsgBox.Returns vbCancel, 2\n"
        " Assert.AreEqual vbNo, MsgBox(\"one\", vbYesNo)\n Assert.AreEqual vbCancel, MsgBox(\"two\")\n"
        " Assert.AreEqual 2, Fakes.MsgBox.Count\n Assert.AreEqual \"two\", Fakes.MsgBox.Text\n"
        " Assert.AreEqual vbYesNo, Fakes.MsgBox.Argument(2, 1)\n"
        " Fakes.InputBox.Returns \"typed\"\n Assert.AreEqual \"typed\", InputBox(\"Name?\")\n"
        "End Sub\n"
        "'@TestMethod\nSub Clock()\n"
        " Fakes.Now.Returns #3/4/2026 6:30:15 PM#\n Fakes.Rnd.Returns 0.5\n"
        " Assert.AreEqual #3/4/2026 6:30:15 PM#, Now\n Assert.AreEqual #3/4/2026#, Date\n"
        " Assert.AreEqual 66615, Timer\n Assert.AreEqual 0.5, Rnd\n Assert.AreEqual 1, Fakes.Rnd.Count\n"
        "End Sub\n"
        "'@TestMethod\nSub Host()\n"
        " Dim s As String, n As Integer, r As Integer, g As Integer, b As Integer\n"
        " Fakes.Host(\"getstringparameter\").Returns \"board\"\n GetStringParameter \"DesignName\", s\n Assert.AreEqual \"board\", s\n"
        " Fakes.Host(\"ConfirmNoYes\").Returns 1\n ConfirmNoYes \"Sure?\", n\n Assert.AreEqual 1, n\n"
        " Fakes.Host(\"ControlKeyDown\").Returns 1\n Assert.AreEqual 1, ControlKeyDown()\n"
        " Fakes.Host(\"GetColorParameter\").Returns 16711680\n GetColorParameter \"C\", r, g, b\n Assert.AreEqual 255, b\n"
        " Fakes.Host(\"RunProcess\").Returns \"Result=True\"\n RunProcess \"Client:Ask\"\n GetStringParameter \"Result\", s\n"
        " Fakes.Host(\"ShowInfo\").Returns\n ShowInfo \"not shown\"\n"
        " Assert.AreEqual \"Sure?\", Fakes.Host(\"ConfirmNoYes\").Argument(1)\n"
        " Assert.AreEqual \"Client:Ask\", Fakes.Host(\"RunProcess\").Text\n"
        " Fakes.Host(\"ShowInfo\").Verify Times:=1\n"
        "End Sub\n"
        "'@TestMethod\nSub VerifyCounts()\n Fakes.Host(\"ShowWarning\").Returns\n ShowWarning \"a\"\n ShowWarning \"b\"\n"
        " Fakes.Host(\"ShowWarning\").Verify Times:=1, Message:=\"one warning\"\nEnd Sub\n"
        "'@TestMethod\nSub Unfaked()\n Dim r As Integer\n r = MsgBox(\"Go on?\", vbYesNo, \"Q\")\n ShowInfo \"shown\"\n"
        " Assert.AreEqual vbYes, r\n Assert.AreEqual \"dflt\", InputBox(\"Name?\", \"Ask\", \"dflt\")\n"
        " RunApplication \"rm -rf nothing\"\n Fakes.Host(\"RunApplication\").Verify Times:=1\n Assert.Fail\nEnd Sub\n")});
    // These three check themselves by assertions inside the macro, so passing is all there is to
    // test here; the message tells which assertion did not hold.
    for (const char* name : {"T.Boxes", "T.Clock", "T.Host"})
        EXPECT_EQ(run.byName.at(name)->outcome, TOutcome::Passed) << name << ": " << run.byName.at(name)->message;
    // Verify compares the number of calls with Times exactly, so two calls are as wrong as none
    // would be.
    EXPECT_EQ(run.byName.at("T.VerifyCounts")->message, "Verify: ShowWarning was called 2 times, expected once (one warning)");
    // Without fakes the boxes are written into the test's output and take their default buttons.
    const std::string& output = run.byName.at("T.Unfaked")->output;
    EXPECT_NE(output.find("[Q] Go on?"), std::string::npos) << output;
    EXPECT_NE(output.find("shown"), std::string::npos) << output;
    EXPECT_NE(output.find("[Ask] Name?"), std::string::npos) << output;
    // The program is not started, only noted in the output. The call is still counted, which the
    // Verify in that test relies on.
    EXPECT_NE(output.find("RunApplication not carried out in a test: rm -rf nothing"), std::string::npos) << output;
    // Assert.Fail is the last statement and the first failure gives the message, so a bare "Fail"
    // proves that the assertions before it held: the box answered vbYes, the input box its default
    // text, and the call was counted once.
    EXPECT_EQ(run.byName.at("T.Unfaked")->message, "Fail");
}

// Each '@TestCase row becomes a result of its own, named by the procedure and the row's arguments.
// The second row is wrong on purpose, to show that it fails alone.
TEST(TestRunner, RowsRunWithTheirArgumentsAndModulesUnderTestAreCalledByName) {
    const TRun run = RunProject({TestModule("'@TestCase(2, 3, 5)\n'@TestCase(2, 2, 5)\n'@TestCase(-1, \"1\", 0)\n"
                                     "Sub Adds(ByVal a As Long, ByVal b As Long, ByVal sum As Long)\n"
                                     " Assert.AreEqual sum, Tools.Add(a, b)\nEnd Sub\n"),
                          "Attribute VB_Name = \"Tools\"\nPublic Function Add(a As Long, b As Long) As Long\n Add = a + b\nEnd Function\n"});
    ASSERT_EQ(run.results.size(), 3u);
    EXPECT_EQ(run.results[0].planned.name, "T.Adds(2, 3, 5)");
    EXPECT_EQ(run.results[0].outcome, TOutcome::Passed);
    EXPECT_EQ(run.results[1].outcome, TOutcome::Failed);
    EXPECT_EQ(run.results[1].message, "AreEqual: expected 5, actual 4");
    EXPECT_EQ(run.results[1].line, 7);
    // The text "1" is converted to the Long the parameter asks for, so the sum is -1 + 1 = 0.
    EXPECT_EQ(run.results[2].outcome, TOutcome::Passed) << run.results[2].message;
}

// Each test counts the module variable up and expects 1, so engines shared between jobs would show
// as extra failures.
TEST(TestRunner, SeveralJobsGiveTheSameResultsInTheSameOrder) {
    std::string body;
    // Each k divisible by 7 fails: 0, 7, up to 196, which makes 29 of the 200 tests and leaves
    // 171.
    for (int k = 0; k < 200; ++k)
        body += "'@TestMethod\nSub T" + std::to_string(k) + "()\n n = n + 1\n Assert.AreEqual 1, n\n" +
                (k % 7 == 0 ? " Assert.Fail \"seven\"\n" : "") + "End Sub\n";
    TRunOptions options;
    const TRun one = RunProject({TestModule("Dim n As Long\n" + body)}, options);
    options.jobs = 4;
    const TRun four = RunProject({TestModule("Dim n As Long\n" + body)}, options);
    // The loop below indexes both lists by one counter, so unequal lengths have to stop the test
    // here.
    ASSERT_EQ(one.results.size(), four.results.size());
    for (size_t k = 0; k < one.results.size(); ++k) {
        // Results are compared place by place, not by name: they must come in the planned order
        // whichever job finishes first.
        EXPECT_EQ(one.results[k].planned.name, four.results[k].planned.name);
        EXPECT_EQ(one.results[k].outcome, four.results[k].outcome);
    }
    EXPECT_EQ(ClosingLine(four.results), "171 passed, 29 failed");
}

// The second Same would fail if it ran, so a pass in the first place shows that the first one was
// kept.
TEST(TestRunner, ASecondProcedureOfOneNameIsLeftOutAndTheOthersRun) {
    const TRun run = RunProject({TestModule("'@TestMethod\nSub Same()\nEnd Sub\n'@TestMethod\nSub Same()\n Assert.Fail\nEnd Sub\n"
                                            "'@TestMethod\nSub Other()\n Assert.IsTrue True\nEnd Sub\n")});
    // The project is built with the discovery, whose leftOut range takes the second procedure away
    // from the compiler. The name clash therefore costs one procedure and not the whole project.
    EXPECT_TRUE(run.compileErrors.empty());
    ASSERT_EQ(run.results.size(), 2u);
    EXPECT_EQ(run.results[0].outcome, TOutcome::Passed);
    EXPECT_EQ(run.results[1].planned.name, "T.Other");
    EXPECT_EQ(run.results[1].outcome, TOutcome::Passed);
}

TEST(TestRunner, AProjectThatDoesNotCompileGivesEveryTestItsError) {
    const TRun run = RunProject({TestModule("'@TestMethod\nSub A()\nEnd Sub\n"), "Sub Broken()\n x = \nEnd Sub\n"});
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0].outcome, TOutcome::Errored);
    // Needed before the first element is read.
    ASSERT_FALSE(run.compileErrors.empty());
    EXPECT_EQ(run.compileErrors[0].file, "Module1.bas");
    EXPECT_EQ(run.compileErrors[0].line, 2);
    // The result names the file where the compiler stopped, Module1.bas, and not the one that
    // holds the test.
    EXPECT_EQ(run.results[0].file, "Module1.bas");
    EXPECT_NE(run.results[0].message.find("the project does not compile"), std::string::npos);
}

TEST(TestRunner, CoverageCountsTheStatementsOfTheModulesUnderTest) {
    TRunOptions options;
    // Makes RunProject hand its coverage to the runner; without it lines would stay empty.
    options.coverage = true;
    const TRun run = RunProject({TestModule("'@TestMethod\nSub A()\n Assert.AreEqual 1, Tools.Pick(True)\nEnd Sub\n"
                                     "'@TestMethod\nSub B()\n Assert.AreEqual 1, Tools.Pick(True)\nEnd Sub\n"),
                          "Attribute VB_Name = \"Tools\"\n"
                          "Public Function Pick(ByVal yes As Boolean) As Long\n"
                          "    Dim unused As Long\n"
                          "    If yes Then\n"
                          "        Pick = 1\n"
                          "    Else\n"
                          "        Pick = 2\n"
                          "    End If\n"
                          "End Function\n"},
                         options);
    // There is an entry for each source, in their order, and the test module's own entry is there
    // but empty.
    ASSERT_EQ(run.coverage.lines.size(), 2u);
    EXPECT_TRUE(run.coverage.lines[0].empty());  // the test module itself
    const std::vector<std::pair<int, uint64_t>> expected = {{4, 2}, {5, 2}, {7, 0}, {9, 2}};
    EXPECT_EQ(run.coverage.lines[1], expected);
}

}  // namespace
}  // namespace host::test
