// What a debugger reads of the calls in progress. Read only: nothing here runs code.
#include "Vm.h"

namespace basic {

bool Vm::FrameAt(int frame, int& proc, int& line) const {
    const int depth = Depth();
    if (frame < 0 || frame >= depth) return false;
    const size_t at = static_cast<size_t>(depth - 1 - frame);
    proc = frames_[at].proc;
    if (frame == 0) {
        line = CurrentLine();
        return true;
    }
    // A caller stands on its call: the last word of the call instruction, before the
    // address its callee returns to.
    const int returnPc = frames_[at + 1].returnPc;
    line = returnPc > 0 && returnPc <= static_cast<int>(prog_.lines.size()) ? prog_.lines[returnPc - 1] : 0;
    return true;
}

const Value* Vm::LookupIn(int frame, const std::string& name) const {
    if (frame >= 0) {
        int proc = 0, line = 0;
        if (!FrameAt(frame, proc, line)) return nullptr;
        const Frame& f = frames_[static_cast<size_t>(Depth() - 1 - frame)];
        for (const ScopeName& n : prog_.procs[f.proc].names)
            if (n.name == name) return n.slot >= 0 ? &Deref(stack_[f.base + n.slot]) : &globals_[-1 - n.slot];
    } else if (frame != -1) {
        return nullptr;
    }
    for (const ScopeName& n : prog_.globalNames)
        if (n.name == name && n.slot < static_cast<int>(globals_.size())) return &globals_[n.slot];
    return nullptr;
}

}  // namespace basic
