// The compiler in the mode that keeps its declarations (SymbolIndex.h): the language
// server's entry.
#include "CompilerCore.h"

namespace basic {

namespace compiler {

void Compiler::Note(DeclaredSymbol::Kind kind, const std::string& name, const std::string& spelling, int line, VT type,
                    int record, bool isArray, bool module) {
    if (!index_) return;
    DeclaredSymbol& s = index_->symbols.emplace_back();
    s.kind = kind;
    s.name = name;
    s.spelling = spelling;
    s.line = line;
    s.proc = module ? -1 : procNo_;
    s.type = type;
    s.record = record;
    s.isArray = isArray;
}

}  // namespace compiler

bool AnalyzeProgram(const std::string& source, Program& prog, std::vector<Diagnostic>& diags, SymbolIndex& index) {
    index.symbols.clear();
    return CompileProgram(source, prog, diags, &index);
}

}  // namespace basic
