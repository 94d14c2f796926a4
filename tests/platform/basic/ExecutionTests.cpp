// Set next statement, restart frame, run to cursor and function breakpoints through the C
// entry points: tables of (source, what the debugger does, what it meets).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"

namespace {

// Drives small Basic scripts through the debugger's C functions and compares everything that
// happened with an expected log. A Case pairs a script with textual actions; Drive compiles the
// script in a new Session, turns each action into calls, and appends stops, refusals and printed
// lines to one log in the order they occur. The table test then compares the logs whole, so a
// missing or extra stop fails as surely as a wrong one. Actions and logs name script lines by
// number, so inserting a line into a script means renumbering its cases.
const char* kBlocks =
    "Sub Main\n"                          // 1
    "    Dim i As Long, s As Long\n"      // 2
    "    s = 1\n"                         // 3
    "    Print \"s\"; s\n"                // 4
    "    For i = 1 To 2\n"                // 5
    "        s = s + 10\n"                // 6
    "    Next i\n"                        // 7
    "    Select Case s\n"                 // 8
    "    Case 21\n"                       // 9
    "        Print \"21\"\n"              // 10
    "    Case Else\n"                     // 11
    "        Print \"else\"; s\n"         // 12
    "    End Select\n"                    // 13
    "    With New Collection\n"           // 14
    "        .Add s\n"                    // 15
    "        Print \"count\"; .Count\n"   // 16
    "    End With\n"                      // 17
    "    Print \"end\"; Twice(s)\n"       // 18
    "End Sub\n"                           // 19
    "Function Twice(n As Long) As Long\n" // 20
    "    Twice = n * 2\n"                 // 21
    "End Function\n";                     // 22

const char* kRestart =
    "Dim calls As Long\n"                                              // 1
    "Sub Main\n"                                                       // 2
    "    Dim n As Long, total As Long\n"                               // 3
    "    n = 3\n"                                                      // 4
    "    total = Sum(n, 10)\n"                                         // 5
    "    Print \"total\"; total; \"n\"; n; \"calls\"; calls\n"         // 6
    "End Sub\n"                                                        // 7
    "Function Sum(ByRef count As Long, ByVal start As Long) As Long\n" // 8
    "    Dim k As Long\n"                                              // 9
    "    calls = calls + 1\n"                                          // 10
    "    For k = 1 To count\n"                                         // 11
    "        start = start + k\n"                                      // 12
    "    Next k\n"                                                     // 13
    "    count = 0\n"                                                  // 14
    "    Sum = start\n"                                                // 15
    "End Function\n";                                                  // 16

const char* kCopies =
    "Type Pt\n"                                                       // 1
    "    X As Long\n"                                                 // 2
    "End Type\n"                                                      // 3
    "Sub Main\n"                                                      // 4
    "    Dim a(1 To 2) As Long, p As Pt\n"                            // 5
    "    a(1) = 1: p.X = 5\n"                                         // 6
    "    Change a, p, \"s\", 7, 8\n"                                 // 7
    "    Print a(1); p.X\n"                                           // 8
    "End Sub\n"                                                       // 9
    "Sub Change(ByVal v As Variant, q As Pt, ByVal t As String, ParamArray rest())\n"  // 10
    "    Print v(1); q.X; t; rest(0) + rest(1)\n"                     // 11
    "    v(1) = 100: q.X = 500: t = t & \"!\": rest(0) = 70\n"       // 12
    "    Print v(1); q.X; t; rest(0) + rest(1)\n"                     // 13
    "End Sub\n";                                                      // 14

struct Case {
    // Becomes part of the test name, so it must be unique in the table and made of letters, digits
    // and underscores.
    const char* name;
    const char* source;
    // Each is a verb, a blank and its argument. They run in order in one session, so breakpoints
    // set by one stay for the next.
    std::vector<std::string> actions;
    std::vector<std::string> log;  // stops, refusals and printed lines, in order
};

// Gives the words used in the expected logs. The end of the script is not among them, because
// stopped handles it before asking here. A reason without a word is logged as its number, so an
// unexpected one shows up in the failure.
std::string Reason(int32_t reason) {
    switch (reason) {
    case enaStopStep: return "step";
    case enaStopBreakpoint: return "breakpoint";
    case enaStopError: return "error";
    case enaStopStop: return "stop";
    case enaStopFunction: return "function";
    case enaStopCursor: return "cursor";
    default: return "reason " + std::to_string(reason);
    }
}

// Actions: "b N" (a breakpoint), "f NAME[ | CONDITION[ | HITS]]" (a function breakpoint),
// "clear functions",
// "go", "step", "jump N", "test N" (a jump only asked), "restart K", "until N" (a run to
// line N, the target cleared after).
std::vector<std::string> Drive(const Case& c) {
    basictest::Session s;
    // No case expects this entry, so a script that does not compile fails its test with a readable
    // log instead of odd stops.
    if (s.Append(c.source) || s.Compile()) return {"compile failed"};
    std::vector<std::string> log;
    // How many of the session's printed lines are already in the log. It only grows, so no line is
    // logged twice.
    size_t printed = 0;
    auto prints = [&] {
        for (; printed < s.prints.size(); ++printed) log.push_back("print: " + s.prints[printed]);
    };
    // Logs the end of one run or step. Output comes before the stop itself, because the script
    // printed it on the way there. A nonzero result is an error, whose line is taken from the stop
    // info; otherwise the line is the one the run call returned.
    auto stopped = [&](int32_t r, int32_t line) {
        TEnStopInfo info;
        enaGetStopInfoA(s.handle(), &info);
        prints();
        if (r != 0) log.push_back(std::to_string(info.Line) + " error");
        else if (info.Reason == enaStopEnd) log.push_back("end");
        else log.push_back(std::to_string(line) + " " + Reason(info.Reason));
    };
    // Shared by the actions, and read only after a call that has just refused.
    char message[512];
    for (const std::string& action : c.actions) {
        std::istringstream words(action);
        std::string verb, rest;
        words >> verb;
        // Drops the blanks after the verb and keeps the remainder whole, inner blanks included: "f
        // sum | | % 2" leaves "sum | | % 2". For a lone "go" nothing is read and rest stays empty.
        std::getline(words >> std::ws, rest);
        // Gives 0 where there is no number. That does no harm, since verbs without a numeric
        // argument do not use it.
        const int32_t number = std::atoi(rest.c_str());
        int32_t line = 0;
        if (verb == "b") {
            // Leaves no entry in the log: a breakpoint shows only through the stops it causes
            // later.
            enaSetBreakpointA(s.handle(), number, "", "", message, sizeof message);
        } else if (verb == "f") {
            // Starts with one empty part so that back() is valid for the first character.
            std::vector<std::string> parts{""};
            // Both branches have to be void for the conditional to compile; push_back already is,
            // and the cast makes the append so.
            for (char ch : rest) (ch == '|') ? parts.push_back("") : (void)(parts.back() += ch);
            // Fills in a condition and hit count that were left out, so parts[1] and parts[2]
            // exist: "f sum" becomes "sum" and two empty strings.
            parts.resize(3);
            for (std::string& part : parts) {
                // A part of blanks only is emptied here, since npos erases to the end. On the next
                // line npos + 1 wraps to 0, which is valid for an empty string.
                part.erase(0, part.find_first_not_of(' '));
                part.erase(part.find_last_not_of(' ') + 1);
            }
            if (enaSetFunctionBreakpointA(s.handle(), parts[0].c_str(), parts[1].c_str(), parts[2].c_str(), &line,
                                          message, sizeof message) != 0)
                log.push_back(std::string("refused: ") + message);
            else
                log.push_back("function at " + std::to_string(line));
        } else if (verb == "clear") {
            enaClearFunctionBreakpoints(s.handle());
        } else if (verb == "go" || verb == "until") {
            // A refused target is logged, but the run still takes place without one, so "until 1"
            // gives "no target" and then whatever a plain go would meet.
            if (verb == "until" && enaSetRunTarget(s.handle(), number) != 0) log.push_back("no target");
            int32_t r = 0;
            TEnStopInfo info;
            // The run comes back after a limited slice of work even if nothing stopped it. Such
            // returns are not logged but continued, so the log does not depend on the size of the
            // slice.
            do {
                r = enaDebugRun(s.handle(), 1000000, &line);
                // Has to be read again in every round, because the loop condition depends on the
                // reason of the latest return.
                enaGetStopInfoA(s.handle(), &info);
            } while (r == 0 && info.Reason == enaStopSlice);
            stopped(r, line);
            if (verb == "until") enaSetRunTarget(s.handle(), 0);
        } else if (verb == "step") {
            const int32_t r = enaDebugStepInto(s.handle(), nullptr, &line);
            stopped(r, line);
        } else if (verb == "jump" || verb == "test") {
            if (enaSetNextLineA(s.handle(), number, verb == "test", message, sizeof message) != 0)
                log.push_back(std::string("refused: ") + message);
            else
                log.push_back(verb + " " + std::to_string(number));
        } else if (verb == "restart") {
            // Frame 0 is the innermost call and 1 its caller. A restart runs nothing by itself, so
            // it takes the next go or step to see its effect.
            if (enaRestartFrameA(s.handle(), number, message, sizeof message) != 0)
                log.push_back(std::string("refused: ") + message);
            else
                log.push_back("restarted");
        }
    }
    // Picks up anything printed since the last logged stop, so unexpected output late in a case
    // still fails it.
    prints();
    return log;
}

const Case kCases[] = {
    {"jump_skips_a_line", kBlocks, {"b 3", "go", "jump 4", "go"},
     {"3 breakpoint", "jump 4", "print: s 0 ", "print: else 20 ", "print: count 1 ", "print: end 40 ", "end"}},
    {"jump_back_runs_lines_again", kBlocks, {"b 18", "go", "jump 16", "jump 14", "go", "go"},
     {"print: s 1 ", "print: 21", "print: count 1 ", "18 breakpoint",
      "refused: line 16 is inside the With block of line 14, which the run is not in: its setup would be skipped",
      "jump 14", "print: count 1 ", "18 breakpoint", "print: end 42 ", "end"}},
    {"into_a_for_is_refused", kBlocks, {"b 4", "go", "jump 6", "jump 7", "go"},
     {"4 breakpoint",
      "refused: line 6 is inside the For block of line 5, which the run is not in: its setup would be skipped",
      "refused: line 7 is inside the For block of line 5, which the run is not in: its setup would be skipped",
      "print: s 1 ", "print: 21", "print: count 1 ", "print: end 42 ", "end"}},
    {"inside_a_for_and_out_of_it", kBlocks, {"b 6", "go", "jump 7", "go", "jump 18", "go"},
     {"print: s 1 ", "6 breakpoint", "jump 7", "6 breakpoint", "jump 18", "print: end 2 ", "end"}},
    {"into_select_and_with_is_refused", kBlocks, {"b 4", "go", "jump 9", "jump 12", "jump 16", "jump 8", "go"},
     {"4 breakpoint",
      "refused: line 9 is inside the Select Case block of line 8, which the run is not in: its setup would be skipped",
      "refused: line 12 is inside the Select Case block of line 8, which the run is not in: its setup would be skipped",
      "refused: line 16 is inside the With block of line 14, which the run is not in: its setup would be skipped",
      "jump 8", "print: else 1 ", "print: count 1 ", "print: end 2 ", "end"}},
    {"lines_that_are_no_target", kBlocks, {"b 4", "go", "test 2", "test 13", "test 21", "test 20", "test 23", "test 40", "test 5", "go"},
     {"4 breakpoint", "refused: line 2 cannot stop: no statement starts there",
      "refused: line 13 cannot stop: no statement starts there",
      "refused: line 21 is in Twice, not in Main where the run stands",
      "refused: line 20 is in Twice, not in Main where the run stands", "refused: line 23 is outside every procedure",
      "refused: line 40 is past the end of the script (1 to 23)", "test 5", "print: s 1 ", "print: 21",
      "print: count 1 ", "print: end 42 ", "end"}},
    {"in_a_called_function", kBlocks, {"b 21", "go", "jump 22", "go"},
     {"print: s 1 ", "print: 21", "print: count 1 ", "21 breakpoint", "jump 22", "print: end 0 ", "end"}},
    {"not_while_nothing_is_paused", kBlocks, {"jump 3", "restart 0"},
     {"refused: the script is not paused", "refused: the script is not paused"}},
    {"not_at_an_error", "Sub Main\n  x = 1 / 0\n  Print \"after\"\nEnd Sub\n", {"go", "jump 3", "restart 0"},
     {"2 error", "refused: the run stopped at an error and cannot go on",
      "refused: the run stopped at an error and cannot go on"}},
    // by value as they came in, by reference the caller's variable as it is now, the rest stays
    {"restart_the_innermost_call", kRestart, {"b 15", "go", "restart 0", "go", "go"},
     {"15 breakpoint", "restarted", "15 breakpoint", "print: total 10 n 0 calls 2 ", "end"}},
    {"restart_the_caller", kRestart, {"b 15", "go", "restart 1", "go", "go"},
     {"15 breakpoint", "restarted", "15 breakpoint", "print: total 16 n 0 calls 2 ", "end"}},
    {"restart_a_frame_not_on_the_stack", kRestart, {"b 15", "go", "restart 2", "restart -1", "go"},
     {"15 breakpoint", "refused: no frame 2: the calls in progress are 0 to 1",
      "refused: no frame -1: the calls in progress are 0 to 1", "print: total 16 n 0 calls 1 ", "end"}},
    {"restart_then_step", kRestart, {"b 12", "go", "restart 0", "step", "step"},
     {"12 breakpoint", "restarted", "11 step", "12 breakpoint"}},
    // an array, a string and a ParamArray by value come back as they came in, whatever the call
    // did to them; the record by reference is the caller's as it is now
    {"restart_with_copies_as_they_came_in", kCopies, {"b 13", "go", "restart 0", "go", "go"},
     {"print:  1  5 s 15 ", "13 breakpoint", "restarted", "print:  1  500 s 15 ", "13 breakpoint",
      "print:  100  500 s! 78 ", "print:  1  500 ", "end"}},
    {"run_to_a_line", kRestart, {"until 14", "until 6"},
     {"14 cursor", "6 cursor"}},
    {"run_to_stops_earlier_at_a_breakpoint", kRestart, {"b 10", "until 14", "go"},
     {"10 breakpoint", "print: total 16 n 0 calls 1 ", "end"}},
    {"run_to_a_line_never_reached", kRestart, {"until 1", "until 9"},
     {"no target", "print: total 16 n 0 calls 1 ", "end", "no target", "end"}},
    {"function_breakpoint", kRestart, {"f sum", "go", "go"},
     {"function at 10", "10 function", "print: total 16 n 0 calls 1 ", "end"}},
    {"function_breakpoint_on_main_stops_the_first_go", kRestart, {"f MAIN", "go", "go"},
     {"function at 4", "4 function", "print: total 16 n 0 calls 1 ", "end"}},
    {"function_breakpoint_condition_and_hits", kBlocks, {"f Twice | n > 100", "go"},
     {"function at 21", "print: s 1 ", "print: 21", "print: count 1 ", "print: end 42 ", "end"}},
    {"function_breakpoints_refused", kRestart, {"f Nothing", "f Sum | count +", "f Sum | | >> 2", "f sum | calls = 1"},
     {"refused: Nothing is not a procedure of the script",
      "refused: the condition count + does not compile as an expression that only reads",
      "refused: the hit count >> 2 is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)", "function at 10"}},
    // set again (after a clear too) with the same hit count, it keeps counting: the second call stops
    {"function_breakpoint_set_again_keeps_its_passes", kRestart,
     {"f sum | | % 2", "b 15", "go", "clear functions", "f sum | | % 2", "restart 1", "go"},
     {"function at 10", "15 breakpoint", "function at 10", "restarted", "10 function"}},
    {"function_breakpoint_not_at_a_jump_to_the_start", kBlocks, {"f twice", "go", "jump 21", "go"},
     {"function at 21", "print: s 1 ", "print: 21", "print: count 1 ", "21 function", "jump 21", "print: end 42 ",
      "end"}},
};

class ExecutionTable : public testing::TestWithParam<Case> {};

// Equal logs need the same entries in the same order. On a mismatch both lists are printed, which
// usually shows where the run went another way.
TEST_P(ExecutionTable, Meets) { EXPECT_EQ(Drive(GetParam()), GetParam().log); }

// Uses the name of the case instead of an index, so adding a case does not rename the others.
INSTANTIATE_TEST_SUITE_P(Execution, ExecutionTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
