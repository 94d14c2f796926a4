// A compiled program's code as text, for tests of code generation and quickening: one
// instruction a line, its name and operands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Program.h"

namespace basictest {

// The instructions of `code` (the program's own or its quickened copy) from `from` up to
// `to` (-1: the end), one a line as "Name operand operand". The words a fused
// instruction covers are listed after it, indented, as the instructions they are.
std::string Listing(const basic::Program& prog, const std::vector<int32_t>& code, int from = 0, int to = -1);

// The code of one procedure (by name, lower case) of the source, compiled and quickened
// when asked; compile errors come back as the listing's one line "error: ...".
std::string ListProc(const std::string& source, const std::string& proc, bool quickened);

}  // namespace basictest
