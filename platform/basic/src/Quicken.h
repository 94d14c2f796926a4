// The quickening pass: a copy of a program's code in which short runs of instructions that
// the machine can do in one go carry a fused instruction on their first word (Opcodes.h).
// Code offsets do not change, so jumps, lines, statement starts and return addresses keep
// meaning the same in both copies.
#pragma once

#include <cstdint>
#include <vector>

#include "Program.h"

namespace basic {

std::vector<int32_t> Quicken(const Program& prog);

}  // namespace basic
