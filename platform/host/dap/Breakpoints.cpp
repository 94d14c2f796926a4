/*
 * Parses hit conditions and decides what a run does at a breakpoint. ReadHitCondition checks the
 * text once, so Reached can apply the result without further tests. Decide then uses it together
 * with the condition and log message, whose expressions are valued by the evaluator the caller
 * passes in.
 */
#include "platform/host/dap/Breakpoints.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/host/ParameterText.h"

namespace host::dap {

bool THitCondition::Reached(int hits) const {
    if (op.empty() || op == "=" || op == "==") return hits == count;
    if (op == ">=") return hits >= count;
    if (op == ">") return hits > count;
    if (op == "<") return hits < count;
    if (op == "<=") return hits <= count;
    // Only "%" is left here, and ReadHitCondition has refused a count of 0. "% 3" holds at hits 3,
    // 6 and 9.
    return hits % count == 0;
}

std::optional<THitCondition> ReadHitCondition(const std::string& text, std::string& why) {
    const std::string condition = TrimText(text);
    std::string rest = condition;
    THitCondition hit;
    // The emptiness test is needed: strchr also finds the terminating null, so the loop would
    // never end on an empty rest.
    while (!rest.empty() && std::strchr("<>=%", rest[0])) {
        hit.op += rest[0];
        rest.erase(0, 1);
    }
    const auto count = ParseInteger(TrimText(rest));
    static const char* const known[] = {"", "=", "==", ">=", ">", "<", "<=", "%"};
    // The loop above takes any run of these characters, so "=>" gets this far and is refused here.
    const bool knownOp = std::any_of(std::begin(known), std::end(known), [&](const char* op) { return hit.op == op; });
    if (!knownOp || !count || *count < 0) {
        why = "the hit condition " + condition + " is no count (5, = 5, >= 5, > 5, < 5, <= 5, % 5)";
        return std::nullopt;
    }
    if (hit.op == "%" && *count == 0) {
        why = "the hit condition " + condition + " divides by 0";
        return std::nullopt;
    }
    hit.count = *count;
    return hit;
}

TBreakDecision Decide(TBreakpoint& breakpoint, const TEvaluator& evaluate) {
    TBreakDecision decision;
    if (!breakpoint.condition.empty()) {
        const auto value = evaluate(breakpoint.condition);
        if (!value) {
            decision.complaint = "the condition " + breakpoint.condition + " cannot be evaluated";
            // Stops without counting a hit.
            decision.stop = true;
            return decision;
        }
        if (!IsTrue(*value)) return decision;
    }
    // Counted only after the condition held, so "= 5" means the fifth pass on which it was true.
    ++breakpoint.hits;
    if (breakpoint.hitCondition && !breakpoint.hitCondition->Reached(breakpoint.hits)) return decision;
    if (!breakpoint.logMessage.empty()) {
        decision.log = Interpolated(breakpoint.logMessage, evaluate);
        return decision;
    }
    decision.stop = true;
    return decision;
}

std::string Interpolated(const std::string& message, const TEvaluator& evaluate) {
    std::string text;
    for (size_t at = 0; at < message.size();) {
        const size_t open = message.find('{', at);
        // Without a closing brace the rest is copied as it stands. The first one found ends the
        // expression, so braces do not nest.
        const size_t close = open == std::string::npos ? open : message.find('}', open);
        if (close == std::string::npos) {
            text += message.substr(at);
            break;
        }
        text += message.substr(at, open - at);
        const auto value = evaluate(message.substr(open + 1, close - open - 1));
        text += value ? *value : "(Undefined)";
        at = close + 1;
    }
    return text;
}

bool IsTrue(const std::string& value) {
    const std::string text = TrimText(value);
    if (SameText(text, "True")) return true;
    if (SameText(text, "False")) return false;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The whole text must read as a number: "0.0" is false, but "0x" followed by other letters,
    // like "12ab", counts as text and is true.
    if (end && *end == '\0' && end != text.c_str()) return number != 0;
    return !text.empty();
}

}  // namespace host::dap
