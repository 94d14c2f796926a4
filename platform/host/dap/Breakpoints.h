// The client's breakpoints as the adapter keeps them: read and checked when they are set
// (a hit condition that can never hold is refused then, not at every pass), and decided at
// each stop of a Go run: the condition, the hit count, the log message.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace host::dap {

// A hit condition: "5", "= 5", ">= 5", "> 5", "< 5", "<= 5", "% 5".
struct THitCondition {
    std::string op;
    int count = 0;

    // Whether the nth hit satisfies it.
    bool Reached(int hits) const;
};

// The hit condition of a text, or nothing with the reason: a count that is no whole number
// of 0 or more, "% 0", an operator not in the list.
std::optional<THitCondition> ReadHitCondition(const std::string& text, std::string& why);

// A breakpoint as the client set it, on its (0-based) editor line.
struct TBreakpoint {
    int id = 0;
    std::string condition;
    std::optional<THitCondition> hitCondition;
    std::string logMessage;
    int hits = 0;
    bool engineTests = false;  // the interpreter tests the condition and the hit count
};

// The value of an expression at the stop; nothing when it cannot be evaluated.
using TEvaluator = std::function<std::optional<std::string>(const std::string&)>;

// What a Go run does at a breakpoint it reached.
struct TBreakDecision {
    bool stop = false;
    std::string log;        // a log message to show (the run goes on)
    std::string complaint;  // why the condition could not be decided (the run stops)
};

// Counts the pass and decides: a condition that is not true goes on, a hit count not
// reached goes on, a log message is shown and goes on. A condition that cannot be
// evaluated stops, with the complaint.
TBreakDecision Decide(TBreakpoint& breakpoint, const TEvaluator& evaluate);

// A log message with each {expression} replaced by its value ("(Undefined)" when none).
std::string Interpolated(const std::string& message, const TEvaluator& evaluate);

// The truth of a watch value: True, False, a number other than 0, or any other text but "".
bool IsTrue(const std::string& value);

}  // namespace host::dap
