// Data breakpoints through the C entry points: a table of (what is watched, how, the stops
// met with the values before and after), met the same in whole Go runs, in Go runs sliced
// at every poll and in steps over; and what is refused with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"

namespace {

const char* kWrites =
    "Type Pt\n"                          // 1
    "    x As Long\n"                    // 2
    "    y As Long\n"                    // 3
    "End Type\n"                         // 4
    "Dim g As Long\n"                    // 5
    "Sub Main\n"                         // 6
    "    Dim i As Long, total As Long\n" // 7
    "    Dim a(1 To 5) As Long\n"        // 8
    "    Dim p As Pt\n"                  // 9
    "    For i = 1 To 5\n"               // 10
    "        a(i) = i * i\n"             // 11
    "        total = total + a(i)\n"     // 12
    "    Next i\n"                       // 13
    "    p.x = 3\n"                      // 14
    "    p.y = 4\n"                      // 15
    "    Bump total\n"                   // 16
    "    g = total\n"                    // 17
    "End Sub\n"                          // 18
    "Sub Bump(n As Long)\n"              // 19
    "    n = n + 100\n"                  // 20
    "End Sub\n";                         // 21

struct DataCase {
    const char* name;
    const char* expression;
    int32_t becomesTrue;
    const char* condition;
    const char* hit;
    std::vector<std::string> stops;  // "line before->after"
};

enum class Move { Go, Sliced, Over };

// Enters Main, sets the data breakpoint in its frame, and moves on to the end.
std::vector<std::string> DataStops(const DataCase& c, Move move) {
    basictest::Session s;
    if (s.Append(kWrites) || s.Compile()) return {"compile failed"};
    int32_t line = 0, id = 0;
    if (enaDebugStep(s.handle(), nullptr, &line)) return {"no first step"};
    char message[256];
    if (enaSetDataBreakA(s.handle(), 0, c.expression, c.becomesTrue, c.condition, c.hit, &id, message, sizeof message))
        return {std::string("refused: ") + message};
    std::vector<std::string> stops;
    for (int k = 0; k < 100000 && stops.size() < 20; ++k) {
        const int32_t r = move == Move::Over ? enaDebugStep(s.handle(), nullptr, &line)
                                             : enaDebugRun(s.handle(), move == Move::Sliced ? 0 : 1000000, &line);
        TEnStopInfo info;
        enaGetStopInfoA(s.handle(), &info);
        if (r != 0) return {"failed at " + std::to_string(info.Line)};
        if (info.Reason == enaStopEnd) break;
        if (info.Reason != enaStopDataBreakpoint) continue;
        int32_t which = 0;
        char text[64], before[64], after[64];
        enaGetDataBreakStopA(s.handle(), &which, text, sizeof text, before, sizeof before, after, sizeof after);
        EXPECT_EQ(which, id);
        EXPECT_STREQ(text, c.expression);
        stops.push_back(std::to_string(line) + " " + before + "->" + after);
    }
    return stops;
}

const DataCase kCases[] = {
    // after each write that changes it, also through a parameter's reference in a call
    {"a_local", "total", 0, nullptr, nullptr,
     {"13 0->1", "13 1->5", "13 5->14", "13 14->30", "13 30->55", "21 55->155"}},
    // the writes of the other elements change nothing of it
    {"an_element", "a(3)", 0, nullptr, nullptr, {"12 0->9"}},
    {"a_field", "p.y", 0, nullptr, nullptr, {"16 0->4"}},
    {"a_module_variable", "g", 0, nullptr, nullptr, {"18 0->155"}},
    // a For counter: when it first goes past 3, once
    {"becomes_true", "i > 3", 1, nullptr, nullptr, {"11 False->True"}},
    {"with_a_condition", "total", 0, "total > 20", nullptr, {"13 14->30", "13 30->55", "21 55->155"}},
    {"with_a_hit_count", "total", 0, nullptr, "% 2", {"13 1->5", "13 14->30", "21 55->155"}},
    // a condition that cannot be read stops, so that it is seen
    {"with_a_condition_that_fails", "a(3)", 0, "1 \\ (a(3) - a(3)) = 0", nullptr, {"12 0->9"}},
};

class DataBreakTable : public testing::TestWithParam<DataCase> {};

TEST_P(DataBreakTable, StopsAfterTheWritesThatChangeIt) { EXPECT_EQ(DataStops(GetParam(), Move::Go), GetParam().stops); }

TEST_P(DataBreakTable, TheSameInSlicesAndInSteps) {
    EXPECT_EQ(DataStops(GetParam(), Move::Sliced), GetParam().stops);
    EXPECT_EQ(DataStops(GetParam(), Move::Over), GetParam().stops);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataBreakTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DataCase>& info) { return std::string(info.param.name); });

TEST(DataBreaks, WhatIsNoPlaceIsRefusedWithTheReason) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kWrites) | s.Compile(), 0);
    int32_t line = 0, id = 0;
    char message[256];
    EXPECT_EQ(enaSetDataBreakA(s.handle(), 0, "total", 0, nullptr, nullptr, &id, message, sizeof message), 2);
    EXPECT_STREQ(message, "the script is not paused");
    ASSERT_EQ(enaDebugStep(s.handle(), nullptr, &line), 0);
    const std::pair<const char*, const char*> kRefused[] = {
        {"total + 1", "total + 1 is not a variable, an array element or a record field"},
        {"5", "5 is not a variable, an array element or a record field"},
        {"a", "a is a whole array or record: watch one of its elements or fields"},
        {"p", "p is a whole array or record: watch one of its elements or fields"},
        {"nosuch(", "nosuch( does not compile as an expression that only reads"},
    };
    for (const auto& [text, why] : kRefused) {
        EXPECT_EQ(enaSetDataBreakA(s.handle(), 0, text, 0, nullptr, nullptr, &id, message, sizeof message), 2) << text;
        EXPECT_STREQ(message, why);
        EXPECT_EQ(id, 0);
    }
    EXPECT_EQ(enaSetDataBreakA(s.handle(), 0, "total", 0, "total >", nullptr, &id, message, sizeof message), 2);
    EXPECT_STREQ(message, "the condition total > does not compile as an expression that only reads");
    EXPECT_EQ(enaSetDataBreakA(s.handle(), 0, "total", 0, nullptr, "bogus", &id, message, sizeof message), 2);
    EXPECT_STREQ(message, "the hit count bogus is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)");
    EXPECT_EQ(enaSetDataBreakA(s.handle(), 0, "1 = 1", 1, nullptr, nullptr, &id, message, sizeof message), 2);
    EXPECT_STREQ(message, "1 = 1 reads no variable: it never changes");
    EXPECT_EQ(enaSetDataBreakA(s.handle(), 3, "total", 0, nullptr, nullptr, &id, message, sizeof message), 2);
    EXPECT_STREQ(message, "no such frame");
    // A check sets nothing: the run goes to its end.
    EXPECT_EQ(enaSetDataBreakA(s.handle(), 0, "total", 0, nullptr, nullptr, nullptr, message, sizeof message), 0);
    EXPECT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    TEnStopInfo info;
    enaGetStopInfoA(s.handle(), &info);
    EXPECT_EQ(info.Reason, enaStopEnd);
}

// Cleared, the code is as quickened again: the run meets no more stops, and gives the
// same result as without them.
TEST(DataBreaks, ClearedTheRunGoesOnAsWithout) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kWrites) | s.Compile(), 0);
    int32_t line = 0, id = 0;
    char message[256];
    ASSERT_EQ(enaDebugStep(s.handle(), nullptr, &line), 0);
    ASSERT_EQ(enaSetDataBreakA(s.handle(), 0, "total", 0, nullptr, nullptr, &id, message, sizeof message), 0);
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    EXPECT_EQ(line, 13);
    enaClearDataBreaks(s.handle());
    ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
    TEnStopInfo info;
    enaGetStopInfoA(s.handle(), &info);
    EXPECT_EQ(info.Reason, enaStopEnd);
    int32_t g = 0;
    EXPECT_EQ(enaGetGlobalLongVarA(s.handle(), "g", &g), 0);
    EXPECT_EQ(g, 155);
}

// A breakpoint on the line a check stands on: each pass stops there first, and the run
// that goes on from it stops at the change.
TEST(DataBreaks, ABreakpointWhereTheCheckStandsStopsFirst) {
    basictest::Session s;
    ASSERT_EQ(s.Append(kWrites) | s.Compile(), 0);
    int32_t line = 0, id = 0;
    char message[256];
    ASSERT_EQ(enaDebugStep(s.handle(), nullptr, &line), 0);
    ASSERT_EQ(enaSetDataBreakA(s.handle(), 0, "total", 0, nullptr, nullptr, &id, message, sizeof message), 0);
    ASSERT_EQ(enaSetBreakpointA(s.handle(), 13, nullptr, nullptr, message, sizeof message), 0);
    std::vector<std::string> stops;
    for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(enaDebugRun(s.handle(), 1000000, &line), 0);
        TEnStopInfo info;
        enaGetStopInfoA(s.handle(), &info);
        stops.push_back(std::to_string(line) + (info.Reason == enaStopBreakpoint       ? " breakpoint"
                                                : info.Reason == enaStopDataBreakpoint ? " data"
                                                                                       : " other"));
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"13 breakpoint", "13 data", "13 breakpoint", "13 data", "13 breakpoint",
                                               "13 data", "13 breakpoint", "13 data"}));
}

}  // namespace
