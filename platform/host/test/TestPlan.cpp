/*
 * Turns the discovered tests into the flat list a run works through. PlanTests walks modules,
 * tests and rows in discovery order, builds each full name and keeps those that NameMatches
 * accepts for the filter. An entry holds indexes into the discovery, so that must stay unchanged
 * while the plan is in use.
 */
#include "platform/host/test/TestPlan.h"

#include "platform/os/AsciiText.h"

namespace host::test {

bool NameMatches(const std::string& pattern, const std::string& name) {
    // Iterative match with one back-tracking point for the last *.
    size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || os::LowerAscii(pattern[p]) == os::LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // Back to the last star, which now takes one more character: for *b against ab, b
            // fails on a, so mark moves to 1 and b is tried there.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<TPlannedTest> PlanTests(const TTestDiscovery& discovery, const std::string& filter) {
    std::vector<TPlannedTest> plan;
    for (size_t m = 0; m < discovery.modules.size(); ++m) {
        const TTestModule& module = discovery.modules[m];
        for (size_t t = 0; t < module.tests.size(); ++t) {
            const TDiscoveredTest& test = module.tests[t];
            const std::string name = module.name + "." + test.procedure;
            // A filter may fit one row, the whole test or the bare procedure; the last two bring
            // in all rows of the test.
            auto wanted = [&](const std::string& full) {
                return filter.empty() || NameMatches(filter, full) || NameMatches(filter, name) ||
                       NameMatches(filter, test.procedure);
            };
            if (test.rows.empty()) {
                if (wanted(name)) plan.push_back({m, t, -1, name});
                continue;
            }
            for (size_t r = 0; r < test.rows.size(); ++r) {
                const std::string full = name + "(" + test.rows[r].arguments + ")";
                if (wanted(full)) plan.push_back({m, t, static_cast<int>(r), full});
            }
        }
    }
    return plan;
}

}  // namespace host::test
