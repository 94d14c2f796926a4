// What the debug adapter reads of a script's text by itself: the lines where a step can
// stop, the procedure a line belongs to, and the names a procedure or the module
// declares. The interpreter's own line table is not reachable from the host, so these
// follow the language's rules for steps (docs/basic.md, Debugging) on the text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host::dap {

struct TDeclaredName {
    std::string name;
    std::string type;  // as written after "As", "Variant" when absent
};

struct TProcedure {
    std::string name;
    int first = -1;  // the Sub/Function line (0-based)
    int last = -1;   // its End line
    std::vector<TDeclaredName> names;  // parameters, then Dim and Static names
};

class TScriptOutline {
public:
    explicit TScriptOutline(const std::vector<std::string>& lines);

    // Whether a step can stop at the line (0-based).
    bool IsStepLine(int line) const;
    // The first line at or after line where a step can stop, within the procedure of
    // line (from module level: in the procedures after it); none when there is none.
    std::optional<int> StepLineFrom(int line) const;
    // The procedure line belongs to, or null for module level.
    const TProcedure* ProcedureAt(int line) const;
    const std::vector<TDeclaredName>& ModuleNames() const { return moduleNames_; }

private:
    std::vector<bool> steps_;
    std::vector<TProcedure> procedures_;
    std::vector<TDeclaredName> moduleNames_;
};

}  // namespace host::dap
