// What a debug run does where a call enters its procedure: the function breakpoints, and
// the arguments kept as they came in so that the call can be restarted (restart frame).
// Both hang on a breakpoint instruction over the procedure's first instruction, placed
// only in debug runs: a plain run pays nothing.
#include "Vm.h"
#include "Watch.h"

namespace basic {

namespace {

// Whether the procedure's code may change one of its parameters' cells (an assignment,
// a reference passed on, a loop's counter, ReDim ...): only reading them keeps the
// arguments as they came in.
bool AssignsParameter(const Program& prog, int proc) {
    const Proc& P = prog.procs[static_cast<size_t>(proc)];
    const int params = static_cast<int>(P.params.size());
    const size_t end = ProcCodeEnd(prog, proc);
    for (size_t pc = static_cast<size_t>(P.entry); pc < end && pc < prog.code.size();) {
        const Op op = static_cast<Op>(prog.code[pc]);
        switch (op) {
        case Op::Store: case Op::Ref: case Op::StoreElem: case Op::RefElem: case Op::Append: case Op::ForInit:
        case Op::ForNext: case Op::ForEachNext: case Op::ReDim: case Op::Erase: case Op::AutoNew:
            if (pc + 2 < prog.code.size() && prog.code[pc + 1] == 0 && prog.code[pc + 2] < params) return true;
            break;
        default: break;
        }
        pc += 1 + static_cast<size_t>(Operands(op));
    }
    return false;
}

// A value that holds nothing it must count or free: a number, a date, Empty, Null.
bool Unowned(VT t) {
    switch (t) {
    case VT::Empty: case VT::Null: case VT::Integer: case VT::Long: case VT::Single: case VT::Double:
    case VT::Boolean: case VT::Date: case VT::Byte: case VT::Currency: case VT::Missing:
        return true;
    default: return false;
    }
}

// A cell's own copy of a value: an array or a record is copied whole.
Value OwnCopy(const Value& v) {
    if ((v.t == VT::Array || v.t == VT::Record) && v.a) {
        Value copy = CloneArray(v.a);
        copy.t = v.t;
        copy.fixed = v.fixed;
        return copy;
    }
    return v;
}

}  // namespace

void Vm::PrepareDebugRun() {
    keepsArgs_.assign(prog_.procs.size(), 0);
    for (size_t k = 0; k < prog_.procs.size(); ++k) {
        const Proc& P = prog_.procs[k];
        if (P.isApp || P.entry < 0 || P.params.empty() || static_cast<size_t>(P.entry) >= code_.size()) continue;
        if (!AssignsParameter(prog_, static_cast<int>(k))) continue;
        keepsArgs_[k] = 1;
        PatchFor(P.entry).entry = true;
    }
}

void Vm::SetEntryBreakpoint(int proc, std::shared_ptr<const WatchCode> condition, const std::string& conditionText,
                            HitCondition hit) {
    const Proc& P = prog_.procs[static_cast<size_t>(proc)];
    if (P.isApp || P.entry < 0 || static_cast<size_t>(P.entry) >= code_.size()) return;
    EntryBreakpoint b;
    // Set again with the same condition and hit count (after a clear too): its passes stay.
    for (const EntryBreakpoint& before : entryCleared_)
        if (before.proc == proc && before.conditionText == conditionText && before.hit.test == hit.test &&
            before.hit.n == hit.n)
            b.hits = before.hits;
    b.proc = proc;
    b.condition = std::move(condition);
    b.conditionText = conditionText;
    b.hit = hit;
    entryBreakpoints_.push_back(std::move(b));
    PatchFor(P.entry).entry = true;
}

void Vm::ClearEntryBreakpoints() {
    entryCleared_ = std::move(entryBreakpoints_);
    entryBreakpoints_.clear();
    for (BreakPatch& patch : patches_) {
        if (!patch.entry) continue;
        for (size_t k = 0; k < prog_.procs.size(); ++k)
            if (prog_.procs[k].entry == patch.pc) patch.entry = k < keepsArgs_.size() && keepsArgs_[k];
    }
    DropIdlePatches();
}

bool Vm::EntryPassed(int pc, bool testing) {
    if (frames_.empty()) return false;
    Frame& f = frames_.back();
    if (f.entered || prog_.procs[static_cast<size_t>(f.proc)].entry != pc) return false;
    f.entered = true;
    const size_t proc = static_cast<size_t>(f.proc);
    if (proc < keepsArgs_.size() && keepsArgs_[proc]) {
        const size_t depth = frames_.size() - 1;
        if (entryArgs_.size() <= depth) entryArgs_.resize(depth + 1);
        std::vector<Value>& kept = entryArgs_[depth];
        const size_t params = prog_.procs[proc].params.size();
        kept.resize(params);  // the cells of the last call at this depth are reused
        const Value* arg = stack_.data() + f.base;
        for (size_t k = 0; k < params; ++k, ++arg) {
            Value& keep = kept[k];
            // The usual argument, a number, is copied word for word (this runs at every call).
            if (Unowned(arg->t) && Unowned(keep.t)) {
                keep.t = arg->t;
                keep.bits = arg->bits;
                continue;
            }
            // A reference keeps pointing at the caller's variable: nothing to keep.
            if (arg->t == VT::Ref || arg->t == VT::ElemRef) keep = Value();
            else keep = OwnCopy(*arg);
        }
    }
    if (!testing) return false;
    for (EntryBreakpoint& b : entryBreakpoints_) {
        if (b.proc != f.proc) continue;
        if (b.condition) {
            Value value;
            bool truth = true;  // a condition that cannot be read stops, so that it is seen
            if (RunWatch(*b.condition, 0, value) == Err::None && ToBool(value, truth) != Err::None) truth = true;
            if (!truth) return false;
        }
        return b.hit.Reached(++b.hits);
    }
    return false;
}

bool Vm::RestartFrame(int frame) {
    if (frame < 0 || frame >= Depth()) return false;
    const size_t at = static_cast<size_t>(Depth() - 1 - frame);
    // The calls inside it go, as an error trapped in it would unwind them.
    while (frames_.size() - 1 > at) {
        const Frame f = frames_.back();
        for (int cell = f.base; cell < sp_; ++cell) stack_[static_cast<size_t>(cell)] = Value();
        sp_ = f.base;
        if (f.gosubBase >= 0) gosubs_.resize(static_cast<size_t>(f.gosubBase));
        frames_.pop_back();
    }
    Frame& f = frames_.back();
    const Proc& P = prog_.procs[static_cast<size_t>(f.proc)];
    const int params = static_cast<int>(P.params.size());
    for (int cell = f.base + P.nslots; cell < sp_; ++cell) stack_[static_cast<size_t>(cell)] = Value();
    sp_ = f.base + P.nslots;
    // Arguments by value as they came in (kept when the procedure assigns its parameters;
    // else its cells still hold them); by reference, the same variables.
    if (f.entered && static_cast<size_t>(f.proc) < keepsArgs_.size() && keepsArgs_[static_cast<size_t>(f.proc)] &&
        at < entryArgs_.size()) {
        const std::vector<Value>& kept = entryArgs_[at];
        for (int k = 0; k < params && k < static_cast<int>(kept.size()); ++k) {
            Value& cell = stack_[static_cast<size_t>(f.base + k)];
            if (cell.t == VT::Ref || cell.t == VT::ElemRef) continue;
            const bool fixed = cell.fixed;
            cell = OwnCopy(kept[static_cast<size_t>(k)]);
            cell.fixed = fixed;
        }
    }
    // Its locals (a Function's result among them) start as a call starts them; Statics,
    // kept at module level, stay.
    for (int k = params; k < P.nslots && k - params < static_cast<int>(P.slotInit.size()); ++k) {
        const Value& init = P.slotInit[static_cast<size_t>(k - params)];
        Value& cell = stack_[static_cast<size_t>(f.base + k)];
        cell = OwnCopy(init);
        cell.fixed = init.fixed;
        cell.variant = false;
    }
    if (f.gosubBase >= 0) gosubs_.resize(static_cast<size_t>(f.gosubBase));
    f.gosubBase = -1;
    f.onError = 0;
    f.handlerPc = 0;
    f.inHandler = false;
    f.resumePc = -1;
    f.resumeNextPc = -1;
    curFile_ = nullptr;
    pc_ = P.entry;
    assertPc_ = -1;
    caught_.reset();  // at a handled error's stop: the error is left behind with its statement
    slicedAt_ = false;
    return true;
}

}  // namespace basic
