// Breakpoints, stops and Go runs through the C entry points, as tables of (source,
// breakpoints, how the debugger moves on, the stops it meets); where a line can stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"

namespace {

const char* kLoop =
    "Sub Main\n"                        // 1
    "    Dim i As Long, s As Long\n"    // 2
    "    For i = 1 To 4\n"              // 3
    "        s = s + Twice(i)\n"        // 4
    "    Next i\n"                      // 5
    "    Print s\n"                     // 6
    "End Sub\n"                         // 7
    "\n"                                // 8
    "Function Twice(n As Long) As Long\n"  // 9
    "    Twice = n * 2\n"               // 10
    "End Function\n";                   // 11

const char* kStops =
    "Sub Main\n"                         // 1
    "    Dim n As Long: n = 1\n"         // 2
    "    Stop\n"                         // 3
    "    Debug.Assert n = 2\n"           // 4
    "    n = Fails(n)\n"                 // 5
    "End Sub\n"                          // 6
    "Function Fails(k As Long) As Long\n"  // 7
    "    Fails = k \\ (k - 1)\n"         // 8
    "End Function\n";                    // 9

struct Breakpoint {
    int line;
    const char* condition;
    const char* hit;
};

enum class Move { Go, Over, Into };

struct RunCase {
    const char* name;
    const char* source;
    std::vector<Breakpoint> breakpoints;
    Move move;
    std::vector<std::string> stops;  // "line reason" for each stop but the slices, then "end" or "error"
};

const char* ReasonName(int32_t reason) {
    switch (reason) {
    case enaStopStep: return "step";
    case enaStopBreakpoint: return "breakpoint";
    case enaStopError: return "error";
    case enaStopStop: return "stop";
    case enaStopAssert: return "assert";
    case enaStopSlice: return "slice";
    case enaStopEnd: return "end";
    default: return "none";
    }
}

// Moves on until the script ends or fails; a Go run with slice 0 comes back at every poll.
std::vector<std::string> Stops(const RunCase& c, int32_t slice) {
    basictest::Session s;
    if (s.Append(c.source) || s.Compile()) return {"compile failed"};
    for (const Breakpoint& b : c.breakpoints) {
        char message[256];
        if (enaSetBreakpointA(s.handle(), b.line, b.condition, b.hit, message, sizeof message) != 0)
            return {std::string("refused: ") + message};
    }
    std::vector<std::string> stops;
    for (int k = 0; k < 100000 && stops.size() < 50; ++k) {
        int32_t line = 0;
        const int32_t r = c.move == Move::Go     ? enaDebugRun(s.handle(), slice, &line)
                          : c.move == Move::Over ? enaDebugStep(s.handle(), nullptr, &line)
                                                 : enaDebugStepInto(s.handle(), nullptr, &line);
        TEnStopInfo info;
        enaGetStopInfoA(s.handle(), &info);
        if (r != 0 || info.Reason == enaStopEnd) {
            stops.push_back(r != 0 ? std::to_string(info.Line) + " error" : "end");
            break;
        }
        if (info.Reason == enaStopSlice) continue;
        // A Go run stops only where a statement starts, or at an assertion inside one.
        if (c.move == Move::Go && info.Reason != enaStopAssert && info.Reason != enaStopStop) {
            EXPECT_EQ(info.StatementStart, 1) << c.name << " at " << line;
        }
        stops.push_back(std::to_string(line) + " " + ReasonName(info.Reason));
    }
    return stops;
}

const RunCase kRuns[] = {
    // one stop per pass: never again when the call returns into the line
    {"once_per_pass", kLoop, {{4, nullptr, nullptr}}, Move::Go,
     {"4 breakpoint", "4 breakpoint", "4 breakpoint", "4 breakpoint", "end"}},
    {"in_a_called_function", kLoop, {{10, nullptr, nullptr}}, Move::Go,
     {"10 breakpoint", "10 breakpoint", "10 breakpoint", "10 breakpoint", "end"}},
    {"never_reached", kLoop, {{6, "i = 1", nullptr}}, Move::Go, {"end"}},
    {"condition", kLoop, {{10, "n Mod 2 = 0", nullptr}}, Move::Go, {"10 breakpoint", "10 breakpoint", "end"}},
    {"hit_count_the_third", kLoop, {{4, "", "3"}}, Move::Go, {"4 breakpoint", "end"}},
    {"hit_count_from_the_third", kLoop, {{4, "", ">= 3"}}, Move::Go, {"4 breakpoint", "4 breakpoint", "end"}},
    {"hit_count_every_second", kLoop, {{4, "", "% 2"}}, Move::Go, {"4 breakpoint", "4 breakpoint", "end"}},
    // passes count while the condition holds
    {"condition_and_hit_count", kLoop, {{10, "n > 1", "= 2"}}, Move::Go, {"10 breakpoint", "end"}},
    // step over stops at a breakpoint inside the call it runs over, then goes on from there
    {"step_over_meets_a_breakpoint", kLoop, {{10, "n = 2", nullptr}}, Move::Over,
     {"3 step", "4 step", "5 step", "4 step", "10 breakpoint", "11 step", "4 step", "5 step", "4 step", "5 step",
      "4 step", "5 step", "6 step", "7 step", "end"}},
    // a step onto a breakpoint's line is a pass of it
    {"step_into_counts_passes", kLoop, {{10, nullptr, "= 2"}}, Move::Into,
     {"3 step", "4 step", "10 step", "11 step", "4 step", "5 step", "4 step", "10 breakpoint", "11 step", "4 step",
      "5 step", "4 step", "10 step", "11 step", "4 step", "5 step", "4 step", "10 step", "11 step", "4 step", "5 step",
      "6 step", "7 step", "end"}},
    {"stop_assert_error_under_go", kStops, {}, Move::Go, {"3 stop", "4 assert", "8 error"}},
    {"a_breakpoint_on_the_first_line_stops_the_first_go", kStops, {{2, nullptr, nullptr}}, Move::Go,
     {"2 breakpoint", "3 stop", "4 assert", "8 error"}},
    // a long loop: slices end at its jump back, onto the breakpoint's line, which still counts
    {"every_thousandth_of_a_long_loop",
     "Sub Main\n  Dim i As Long, s As Long\n  For i = 1 To 50000\n    s = s + i\n  Next i\nEnd Sub\n",
     {{4, "", "% 10000"}}, Move::Go,
     {"4 breakpoint", "4 breakpoint", "4 breakpoint", "4 breakpoint", "4 breakpoint", "end"}},
    // a trapped error goes on in the handler; one raised inside the handler stops the run there
    {"error_inside_an_error_handler",
     "Sub Main\n  On Error GoTo h\n  x = 1 / 0\n  Exit Sub\nh:\n  y = 2 / 0\nEnd Sub\n", {{6, nullptr, nullptr}},
     Move::Go, {"6 breakpoint", "6 error"}},
};

class RunTable : public testing::TestWithParam<RunCase> {};

TEST_P(RunTable, StopsMet) { EXPECT_EQ(Stops(GetParam(), 1000000), GetParam().stops); }

// Slices that end at every poll: the run goes on from where each one ended, to the same stops.
TEST_P(RunTable, SameStopsInSlices) {
    if (GetParam().move == Move::Go) {
        EXPECT_EQ(Stops(GetParam(), 0), GetParam().stops);
    }
}

INSTANTIATE_TEST_SUITE_P(Breakpoints, RunTable, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(Breakpoints, RefusedWithTheReason) {
    struct Case {
        int line;
        const char* condition;
        const char* hit;
        const char* message;
    } cases[] = {
        {2, nullptr, nullptr, "line 2 cannot stop"},
        {8, nullptr, nullptr, "line 8 cannot stop"},
        {0, nullptr, nullptr, "line 0 cannot stop"},
        {-3, nullptr, nullptr, "line -3 cannot stop"},
        {99, nullptr, nullptr, "line 99 cannot stop"},
        {10, "Twice(1) = 2", nullptr, "the condition Twice(1) = 2 does not compile as an expression that only reads"},
        {10, "n =", nullptr, "the condition n = does not compile as an expression that only reads"},
        {10, nullptr, "often", "the hit count often is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)"},
        {10, nullptr, "% 0", "the hit count % 0 is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)"},
    };
    basictest::Session s;
    ASSERT_EQ(s.Append(kLoop), 0);
    char message[256] = "x";
    EXPECT_EQ(enaSetBreakpointA(s.handle(), 4, nullptr, nullptr, message, sizeof message), 2) << "before the compile";
    ASSERT_EQ(s.Compile(), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(enaSetBreakpointA(s.handle(), c.line, c.condition, c.hit, message, sizeof message), 2) << c.message;
        EXPECT_STREQ(message, c.message);
    }
    EXPECT_EQ(enaSetBreakpointA(s.handle(), 4, "", "", message, sizeof message), 0);
    EXPECT_STREQ(message, "");
    // Set again on the same line: the last condition counts.
    EXPECT_EQ(enaSetBreakpointA(s.handle(), 4, nullptr, nullptr, message, 0), 0) << "no room for a message";
    EXPECT_EQ(enaSetBreakpointA(0, 4, nullptr, nullptr, message, sizeof message), 1);
}

TEST(Breakpoints, ClearedBreakpointsNoLongerStop) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kLoop) | s.Compile(), 0);
    char message[64];
    ASSERT_EQ(enaSetBreakpointA(s.handle(), 10, nullptr, nullptr, message, sizeof message), 0);
    int32_t line = 0;
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    EXPECT_EQ(line, 10);
    EXPECT_EQ(enaClearBreakpoints(s.handle()), 0);
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    EXPECT_EQ(line, -1);
    EXPECT_EQ(s.prints, (std::vector<std::string>{" 20 "}));
}

// Breakpoints handed over again (the debugger does it at every change) keep their passes;
// a new hit condition counts afresh.
TEST(Breakpoints, SetAgainTheyKeepTheirPasses) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kLoop) | s.Compile(), 0);
    char message[64];
    auto set = [&](const char* hit) { return enaSetBreakpointA(s.handle(), 4, "i > 0", hit, message, sizeof message); };
    int32_t line = 0;
    ASSERT_EQ(set("% 2"), 0);
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);  // the second pass
    ASSERT_EQ(line, 4);
    ASSERT_EQ(enaClearBreakpoints(s.handle()) | set("% 2"), 0);
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);  // the fourth, not the second after the re-set
    char value[16];
    ASSERT_EQ(enaGetFrameVarValueStringA(s.handle(), 0, "i", value, sizeof value), 0);
    EXPECT_STREQ(value, "4");
    ASSERT_EQ(enaClearBreakpoints(s.handle()), 0);
    // Set again with another hit count: its passes count from there (i = 2 is the first).
    basictest::Session t;
    ASSERT_EQ(t.Append(kLoop) | t.Compile(), 0);
    ASSERT_EQ(enaSetBreakpointA(t.handle(), 4, "", "= 1", message, sizeof message), 0);
    ASSERT_EQ(enaDebugRun(t.handle(), 1000000, &line), 0);
    ASSERT_EQ(enaSetBreakpointA(t.handle(), 4, "", "= 2", message, sizeof message), 0);
    ASSERT_EQ(enaDebugRun(t.handle(), 1000000, &line), 0);
    ASSERT_EQ(enaGetFrameVarValueStringA(t.handle(), 0, "i", value, sizeof value), 0);
    EXPECT_STREQ(value, "3");
}

TEST(BreakMode, TheCallsAtARunTimeErrorStayReadable) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kStops) | s.Compile(), 0);
    int32_t line = 0;
    for (int k = 0; k < 3 && line != 8; ++k) enaDebugRun(s.handle(), 1000000, &line);
    TEnStopInfo info;
    ASSERT_EQ(enaGetStopInfoA(s.handle(), &info), 0);
    EXPECT_EQ(info.Reason, enaStopError);
    EXPECT_EQ(info.Line, 8);
    EXPECT_EQ(info.ErrorNumber, 11);
    EXPECT_STREQ(info.ErrorSource, "Fails");
    EXPECT_STREQ(info.Description, "Division by zero");
    int32_t depth = 0;
    ASSERT_EQ(enaGetCallDepth(s.handle(), &depth), 0);
    EXPECT_EQ(depth, 2);
    char value[32];
    EXPECT_EQ(enaGetFrameVarValueStringA(s.handle(), 0, "k", value, sizeof value), 0);
    EXPECT_STREQ(value, "1");
    // No step or run goes on from the error.
    EXPECT_NE(enaDebugRun(s.handle(), 1000000, &line), 0);
    EXPECT_NE(enaDebugStep(s.handle(), nullptr, &line), 0);
    EXPECT_EQ(enaGetStopInfoA(s.handle(), nullptr), 1);
}

TEST(LineInfo, WhereAStepCanStopAndTheNextLineThatCan) {
    const char* source =
        "' a comment\n"                         // 1
        "Dim shared As Long\n"                  // 2
        "Sub Main\n"                            // 3
        "    Dim a As Long\n"                   // 4
        "    Dim x As Long: x = 5\n"            // 5
        "\n"                                    // 6
        "    ' nothing here\n"                  // 7
        "    a = x + 1\n"                       // 8
        "End Sub\n"                             // 9
        "\n"                                    // 10
        "Sub Other\n"                           // 11
        "    Dim z As Long\n"                   // 12
        "End Sub\n";                            // 13
    struct Case {
        int line;
        int32_t result, canStop, next;
    } cases[] = {
        {1, 2, 0, -1}, {2, 2, 0, -1}, {3, 0, 0, 5},  {4, 0, 0, 5},   {5, 0, 1, 8},  {6, 0, 0, 8},   {7, 0, 0, 8},
        {8, 0, 1, 9},  {9, 0, 1, -1}, {10, 2, 0, -1}, {11, 0, 0, 13}, {12, 0, 0, 13}, {13, 0, 1, -1}, {14, 2, 0, -1},
        {0, 2, 0, -1}, {-5, 2, 0, -1},
    };
    basictest::Session s;
    ASSERT_EQ(s.Append(source), 0);
    int32_t canStop = 7, next = 7;
    EXPECT_EQ(enaGetLineInfo(s.handle(), 5, &canStop, &next), 2) << "before the compile";
    ASSERT_EQ(s.Compile(), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(enaGetLineInfo(s.handle(), c.line, &canStop, &next), c.result) << c.line;
        EXPECT_EQ(canStop, c.canStop) << c.line;
        EXPECT_EQ(next, c.next) << c.line;
    }
    EXPECT_EQ(enaGetLineInfo(s.handle(), 5, nullptr, &next), 1);
}

}  // namespace
