// What the compiler declares and where, kept when it is asked to (the language server's
// view of a module): every variable, constant, parameter, Type and field with its line,
// its scope and its type. Procedures are the program's own (Program::procs).
#pragma once

#include <string>
#include <vector>

#include "Diagnostic.h"
#include "Program.h"

namespace basic {

struct DeclaredSymbol {
    enum class Kind : uint8_t { Variable, Constant, Parameter, EnumMember, Type, Field };
    Kind kind = Kind::Variable;
    std::string name;  // lower case
    std::string spelling;
    int line = 0;      // whole-source line of the declaration
    int proc = -1;     // the procedure whose scope holds it; -1 module level
    VT type = VT::Empty;
    int record = -1;   // of a Type, a field or a record-typed name: the record
    bool isArray = false;
    bool implicit = false;  // made by its first use (no Dim)
    bool isStatic = false;
};

struct SymbolIndex {
    std::vector<DeclaredSymbol> symbols;
};

// Compiles the source as CompileProgram does and keeps what it declared in index.
bool AnalyzeProgram(const std::string& source, Program& prog, std::vector<Diagnostic>& diags, SymbolIndex& index);

}  // namespace basic
