// Run to cursor: a stop the machine makes where a statement starts on one line, beside
// its breakpoints, until the debugger clears it.
#include "Vm.h"

namespace basic {

bool Vm::SetRunTarget(int line) {
    ClearRunTarget();
    const std::vector<int> starts = StatementStartsOn(line);
    for (int pc : starts) PatchFor(pc).target = true;
    return !starts.empty();
}

void Vm::ClearRunTarget() {
    for (BreakPatch& patch : patches_) patch.target = false;
    DropIdlePatches();
}

}  // namespace basic
