// Projects of several standard modules: the modules of one source (each begun by its
// Attribute VB_Name line) become the one module the compiler reads. A module-level name that
// VBA's scopes keep apart (Private to its module, or Public in two modules) is given a
// spelling of its module's own wherever that module uses it; Module.Name is the name of that
// module; a Public name of two modules used unqualified elsewhere is "Ambiguous name
// detected". Part of the preprocessing step (Preprocess.h).
#pragma once

#include <string>
#include <vector>

#include "Diagnostic.h"
#include "Lexer.h"

namespace basic {

struct ModuleStart {
    size_t token;      // the module's first token in the list
    std::string name;  // as written; empty for a module without a header
    int line;          // the line of its header
    bool isClass = false;  // a class module: every name of its own is a member, seen only through its objects
};

// Links the modules of toks (module k runs from modules[k].token to the next one's; one
// module alone only loses its own name where it qualifies one of its names); errors
// (two modules of one name, Sub Main in two modules, ambiguous names) go to diags.
// Answers the modules' names in lower case, in order.
std::vector<std::string> LinkModules(std::vector<Token>& toks, const std::vector<ModuleStart>& modules,
                                     std::vector<Diagnostic>& diags);

// The spelling a module-level name of a module (lower case both) takes when it is that
// module's own: Private, or Public in two modules. Fronts that read a linked program's
// names (the language server) look a module's names up by it.
inline std::string ModuleOwnName(const std::string& name, const std::string& module) { return name + "@" + module; }

// The token (followed by a line end) that starts each part of a linked program: a module's
// declarations, then (after every module's) its procedures. The compiler reads each part
// under its module's options.
bool IsModuleStart(const Token& t);
// The module (0, 1 ...) a part belongs to.
int ModuleOf(const Token& t);

}  // namespace basic
