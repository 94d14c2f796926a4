// The parser and code generator: one pass over the tokens that emits code directly, after
// a first quick pass that collects every procedure header (so calls may come before the
// procedure they call).
#pragma once

#include <string>
#include <vector>

#include "Diagnostic.h"
#include "Program.h"

namespace basic {

// Compiles the source into prog. Answers false when there was any error; every error is
// in diags, in source order, at most one per line.
bool CompileProgram(const std::string& source, Program& prog, std::vector<Diagnostic>& diags);

struct SymbolIndex;  // SymbolIndex.h
// The same, keeping what it declares in index when that is given.
bool CompileProgram(const std::string& source, Program& prog, std::vector<Diagnostic>& diags, SymbolIndex* index);

}  // namespace basic
