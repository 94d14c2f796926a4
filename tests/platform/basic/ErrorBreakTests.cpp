// Error breakpoints through the C entry points: a table of (script, which errors stop and
// under what condition, how the debugger moves on, the stops met, what the script printed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"

namespace {

// A handled error in a called procedure (the handler is its caller's), one handled where it
// happens and resumed, and one nobody handles.
const char* kErrors =
    "Sub Main\n"                                     // 1
    "    On Error GoTo Handler\n"                    // 2
    "    Dim n As Long: n = Parse(\"x\")\n"          // 3
    "    Print \"not here\"\n"                       // 4
    "    Exit Sub\n"                                 // 5
    "Handler:\n"                                     // 6
    "    Print \"handled\"; Err.Number; Err.Source\n"  // 7
    "    Resume Done\n"                              // 8
    "Done:  On Error GoTo 0\n"                       // 9
    "    Tidy\n"                                     // 10
    "End Sub\n"                                      // 11
    "Function Parse(t As String) As Long\n"          // 12
    "    Err.Raise 13, \"JSON\", \"bad text\"\n"     // 13
    "End Function\n"                                 // 14
    "Sub Tidy\n"                                     // 15
    "    On Error Resume Next\n"                     // 16
    "    Dim z As Long: z = 1 \\ 0\n"                // 17
    "    Print \"next\"; Err.Number\n"               // 18
    "    z = 2 \\ 0\n"                               // 19
    "    On Error GoTo 0\n"                          // 20
    "    z = 3 \\ 0\n"                               // 21
    "End Sub\n";                                     // 22

enum class Move { Go, Over };

struct ErrorCase {
    const char* name;
    int32_t all;
    const char* allCondition;
    int32_t unhandled;
    const char* unhandledCondition;
    Move move;
    std::vector<std::string> stops;  // "line reason number source" for each stop, then "end" / "error" / "ended"
    std::vector<std::string> prints;
};

const char* ReasonName(int32_t reason) {
    switch (reason) {
    case enaStopStep: return "step";
    case enaStopBreakpoint: return "breakpoint";
    case enaStopError: return "error";
    case enaStopHandledError: return "handled";
    case enaStopErrorEnd: return "ended";
    case enaStopEnd: return "end";
    default: return "other";
    }
}

std::vector<std::string> Stops(const ErrorCase& c, basictest::Session& s) {
    if (s.Append(kErrors) || s.Compile()) return {"compile failed"};
    char message[256];
    if (enaSetErrorBreaksA(s.handle(), c.all, c.allCondition, c.unhandled, c.unhandledCondition, message, sizeof message))
        return {std::string("refused: ") + message};
    std::vector<std::string> stops;
    for (int k = 0; k < 200; ++k) {
        int32_t line = 0;
        const int32_t r = c.move == Move::Go ? enaDebugRun(s.handle(), 1000000, &line)
                                             : enaDebugStep(s.handle(), nullptr, &line);
        TEnStopInfo info;
        enaGetStopInfoA(s.handle(), &info);
        if (info.Reason == enaStopSlice || (info.Reason == enaStopStep && r == 0)) continue;
        std::string stop = std::to_string(info.Line) + " " + ReasonName(info.Reason);
        if (info.ErrorNumber) stop += " " + std::to_string(info.ErrorNumber) + " " + info.ErrorSource;
        stops.push_back(stop);
        if (r != 0 || info.Reason == enaStopEnd) break;
    }
    return stops;
}

const ErrorCase kCases[] = {
    // the default: only the error nobody handles stops (break mode)
    {"unhandled_only", 0, nullptr, 1, nullptr, Move::Go, {"21 error 11 Tidy"},
     {"handled 13 JSON", "next 11"}},
    // every raised error stops where it is raised; going on runs its handler as if nothing had stopped
    {"all_errors", 1, nullptr, 1, nullptr, Move::Go,
     {"13 handled 13 Parse", "17 handled 11 Tidy", "19 handled 11 Tidy", "21 error 11 Tidy"},
     {"handled 13 JSON", "next 11"}},
    {"all_errors_stepping", 1, nullptr, 1, nullptr, Move::Over,
     {"13 handled 13 Parse", "17 handled 11 Tidy", "19 handled 11 Tidy", "21 error 11 Tidy"},
     {"handled 13 JSON", "next 11"}},
    // conditions read Err as raised
    {"all_with_a_number", 1, "Err.Number = 11", 1, nullptr, Move::Go,
     {"17 handled 11 Tidy", "19 handled 11 Tidy", "21 error 11 Tidy"}, {"handled 13 JSON", "next 11"}},
    {"all_with_a_source", 1, "Err.Source = \"JSON\"", 0, nullptr, Move::Go, {"13 handled 13 Parse", "21 ended 11 Tidy"},
     {"handled 13 JSON", "next 11"}},
    // nothing caught: the error nobody handles ends the run
    {"none", 0, nullptr, 0, nullptr, Move::Go, {"21 ended 11 Tidy"}, {"handled 13 JSON", "next 11"}},
    {"unhandled_condition_false", 0, nullptr, 1, "Err.Number = 9", Move::Go, {"21 ended 11 Tidy"},
     {"handled 13 JSON", "next 11"}},
    // a condition that cannot be read stops, so that it is seen
    {"condition_that_fails", 1, "1 \\ 0 = 1", 1, nullptr, Move::Go,
     {"13 handled 13 Parse", "17 handled 11 Tidy", "19 handled 11 Tidy", "21 error 11 Tidy"},
     {"handled 13 JSON", "next 11"}},
};

class ErrorBreakTable : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorBreakTable, StopsAndWhatTheHandlersDid) {
    basictest::Session s;
    EXPECT_EQ(Stops(GetParam(), s), GetParam().stops);
    std::vector<std::string> prints;
    for (const std::string& p : s.prints) prints.push_back(p.substr(0, p.find_last_not_of(' ') + 1));
    EXPECT_EQ(prints, GetParam().prints);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBreakTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// At a handled error the watches read Err as raised and the calls where it was raised.
TEST(ErrorBreaks, TheStopShowsErrAndTheCallsWhereTheErrorWasRaised) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kErrors) | s.Compile(), 0);
    char message[256];
    ASSERT_EQ(enaSetErrorBreaksA(s.handle(), 1, nullptr, 1, nullptr, message, sizeof message), 0);
    int32_t line = 0;
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    char value[64];
    ASSERT_EQ(enaGetVarValueStringA(s.handle(), "Err.Description", value, sizeof value), 0);
    EXPECT_STREQ(value, "bad text");
    int32_t depth = 0;
    enaGetCallDepth(s.handle(), &depth);
    EXPECT_EQ(depth, 2);
}

// Resume after the stop retries the statement that failed, as it would have without it.
TEST(ErrorBreaks, ResumeRetriesTheStatementAfterTheStop) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Sub Main\n"
                       "    Dim d As Long, r As Long\n"
                       "    On Error GoTo Fix\n"
                       "    r = 10 \\ d\n"
                       "    Print \"r\"; r\n"
                       "    Exit Sub\n"
                       "Fix:\n"
                       "    d = 2\n"
                       "    Resume\n"
                       "End Sub\n") | s.Compile(), 0);
    char message[256];
    ASSERT_EQ(enaSetErrorBreaksA(s.handle(), 1, nullptr, 1, nullptr, message, sizeof message), 0);
    int32_t line = 0;
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    TEnStopInfo info;
    enaGetStopInfoA(s.handle(), &info);
    EXPECT_EQ(info.Reason, enaStopHandledError);
    EXPECT_EQ(info.Line, 4);
    EXPECT_EQ(info.ErrorNumber, 11);
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    enaGetStopInfoA(s.handle(), &info);
    EXPECT_EQ(info.Reason, enaStopEnd);
    EXPECT_EQ(s.prints, (std::vector<std::string>{"r 5 "}));
}

TEST(ErrorBreaks, AConditionThatDoesNotCompileIsRefusedAndChangesNothing) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kErrors) | s.Compile(), 0);
    char message[256];
    EXPECT_EQ(enaSetErrorBreaksA(s.handle(), 1, "Err.Number =", 1, nullptr, message, sizeof message), 2);
    EXPECT_STREQ(message, "the condition Err.Number = does not compile as an expression that only reads");
    EXPECT_EQ(enaSetErrorBreaksA(s.handle(), 1, "Parse(\"y\") = 1", 1, nullptr, message, sizeof message), 2);
    int32_t line = 0;
    enaDebugRun(s.handle(), 1000000, &line);
    TEnStopInfo info;
    enaGetStopInfoA(s.handle(), &info);
    EXPECT_EQ(info.Reason, enaStopError);  // as before: only the unhandled error stopped
    EXPECT_EQ(info.Line, 21);
}

}  // namespace
