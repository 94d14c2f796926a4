// The plan of a test run: each test, or each row of a test with rows, whose name a filter
// matches.
#pragma once

#include <string>
#include <vector>

#include "platform/host/test/TestDiscovery.h"

namespace host::test {

// One run of the plan: a test, or one row of a test with rows.
struct TPlannedTest {
    size_t module = 0;  // in the discovery's modules
    size_t test = 0;
    int row = -1;       // -1: no rows
    std::string name;   // Module.Procedure, with a row's arguments: Module.Procedure(1, 2)
};

// The tests of the discovery whose names match the filter (empty: all).
std::vector<TPlannedTest> PlanTests(const TTestDiscovery& discovery, const std::string& filter);
// A pattern of * and ? against a name, letters compared without regard to case.
bool NameMatches(const std::string& pattern, const std::string& name);

}  // namespace host::test
