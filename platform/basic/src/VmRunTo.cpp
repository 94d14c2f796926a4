// Run to cursor: a stop the machine makes where a statement starts on one line, beside
// its breakpoints, until the debugger clears it.
#include "Vm.h"

namespace basic {

bool Vm::SetRunTarget(int line) {
    ClearRunTarget();
    bool placed = false;
    for (size_t pc = 0; pc < prog_.stmt.size() && pc < code_.size(); ++pc) {
        if (!prog_.stmt[pc] || prog_.lines[pc] != line) continue;
        PatchFor(static_cast<int>(pc)).target = true;
        placed = true;
    }
    return placed;
}

void Vm::ClearRunTarget() {
    for (BreakPatch& patch : patches_) patch.target = false;
    DropIdlePatches();
}

}  // namespace basic
