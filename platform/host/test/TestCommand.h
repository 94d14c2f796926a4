// macrohost test [FILE|FOLDER]... [--format human|tap|junit|json] [--output FILE]
//                 [--filter PATTERN] [--jobs N] [--coverage FILE] [--time-limit SECONDS]
//                 [--answer ok|cancel|yes|no]
// Finds the tests of the modules, runs them and reports. Exit 0 when every test passed
// (or was skipped), 1 when one failed or could not run, an annotation could not be used or
// there was no test, 2 for a command line not understood or a file that cannot be read.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host::test {

int RunTestCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
const char* TestUsageText();

}  // namespace host::test
