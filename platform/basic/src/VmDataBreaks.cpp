// Data breakpoints: stop when a place's value changes or an expression becomes true. The
// machine catches the writes themselves, and only while one is set. Every write
// instruction (a store of any kind, a For counter, ReDim, Erase, Mid, LSet, Input, Get, a
// host function's by-reference answer, an object's members) is one the hook can cover:
// Op::WriteHook over the word where the write's unit starts (a fused run holding a write
// keeps its fused word, the write being its last instruction), the one point writes pass
// on their way. It looks at the cell written and, when it may be a watched variable, puts
// Op::WriteCheck after the write (and on its jump's target); the check compares and puts
// the word back. A write that names a watched variable needs no hook: its checks stand in
// the code for good. Which writes are covered is the data breakpoints' filter: those that
// can reach a variable the watched expressions read (through a reference, a parameter, a
// temporary, an object, a host function, or by name); a log of every write would cover
// them all. With none set nothing of this is in the code.
#include <algorithm>

#include "Quicken.h"
#include "Vm.h"
#include "Watch.h"

namespace basic {

namespace {

// The instructions that write what a script can see, as the compiler emits them.
bool IsWrite(Op op) {
    switch (op) {
    case Op::Store: case Op::StoreElem: case Op::StoreRef: case Op::Append: case Op::StoreElemInd:
    case Op::ForInit: case Op::ForNext: case Op::ForEachNext: case Op::ReDim: case Op::Erase: case Op::ReDimInd:
    case Op::EraseInd: case Op::MidStmt: case Op::LRSet: case Op::InputItem: case Op::FileGet: case Op::CallApp:
    case Op::CallMember: case Op::ShowDialog: case Op::AutoNew:
        return true;
    default:
        return false;
    }
}

// Writes that name their variable in their operands (scope, slot); the others write
// through a reference on the stack, into an object, or as a host function answers.
bool NamesItsVariable(Op op) {
    switch (op) {
    case Op::Store: case Op::StoreElem: case Op::Append: case Op::ForInit: case Op::ForNext: case Op::ForEachNext:
    case Op::ReDim: case Op::Erase: case Op::AutoNew:
        return true;
    default:
        return false;
    }
}

// No check in the code for good at a word (any other value: the word it covers).
constexpr int32_t kNoCheck = -1;

// A value whose payload is all of it.
bool IsPlainScalar(VT t) { return t != VT::String && t != VT::Object && t != VT::Array && t != VT::Record && t != VT::Decimal && t != VT::Ref && t != VT::ElemRef; }

// Two values the same for a watch: the same type and contents (a text by its bytes, an
// object, an array or a record by identity).
bool SameValue(const Program& prog, const Value& a, const Value& b) {
    if (a.t != b.t) return false;
    switch (a.t) {
    case VT::String: return a.s == b.s || (a.s && b.s && a.s->s == b.s->s);
    case VT::Object: return a.o == b.o;
    case VT::Array:
    case VT::Record: return a.a == b.a;
    case VT::Decimal: return WatchText(prog, a) == WatchText(prog, b);
    default: return a.bits == b.bits;
    }
}

}  // namespace

struct Vm::DataWatch {
    int id = 0;
    std::string text;
    bool becomesTrue = false;
    std::shared_ptr<const WatchCode> code, condition;
    HitCondition hit;
    int64_t hits = 0;
    // The call its names are read in (frames_ from the bottom, -1 module level) and its
    // procedure: once that call has returned the watch is gone.
    int call = -1;
    int proc = -1;
    // The variables a write to which is tested (scope, slot): every one the expression
    // reads (a(i) is the element i names at each test).
    std::vector<std::pair<int32_t, int32_t>> roots;
    // An element with constant indices and/or a field of the first root: read directly.
    bool direct = false;
    std::vector<Value> index;  // the element's indices (none: the variable itself)
    int field = -1;            // then this field (-1: none)
    Value last;
    bool lastTruth = false;
};

namespace {

// Whether the watch code's value is a place: a variable, an element of an array (Load,
// LoadElem, LoadElemInd) or a field of a record (GetField) of one. Each instruction of a
// watch pushes one value, taking what its stack effect says; a place is pushed by those
// four only, the last two when what they take from is a place.
bool IsPlace(const WatchCode& code) {
    std::vector<bool> stack;
    for (size_t pc = 0; pc < code.code.size(); pc += 1 + static_cast<size_t>(Operands(static_cast<Op>(code.code[pc])))) {
        const Op op = static_cast<Op>(code.code[pc]);
        const int32_t* o = code.code.data() + pc + 1;
        if (op == Op::AutoNew || op == Op::Nop) continue;
        const int pops = op == Op::LoadElemInd ? o[0] + 1 : 1 - StackEffect(op, o);
        if (pops < 0 || static_cast<int>(stack.size()) < pops) return false;
        const bool from = pops > 0 && stack[stack.size() - static_cast<size_t>(pops)];
        stack.resize(stack.size() - static_cast<size_t>(pops));
        stack.push_back(op == Op::Load || op == Op::LoadElem || ((op == Op::LoadElemInd || op == Op::GetField) && from));
    }
    return stack.size() == 1 && stack.front();
}

}  // namespace

int Vm::SetDataBreak(const DataBreakRequest& wanted, bool check, std::string& why) {
    why.clear();
    if (wanted.frame < -1 || wanted.frame >= Depth() || !wanted.code) {
        why = "no such frame";
        return 0;
    }
    auto w = std::make_shared<DataWatch>();
    w->text = wanted.text;
    w->becomesTrue = wanted.becomesTrue;
    w->code = wanted.code;
    w->condition = wanted.condition;
    w->hit = wanted.hit;
    w->call = wanted.frame < 0 ? -1 : Depth() - 1 - wanted.frame;
    w->proc = wanted.frame < 0 ? -1 : frames_[static_cast<size_t>(w->call)].proc;
    for (size_t pc = 0; pc < wanted.code->code.size();) {
        const Op op = static_cast<Op>(wanted.code->code[pc]);
        const int32_t* o = wanted.code->code.data() + pc + 1;
        if (op == Op::Load || op == Op::LoadElem || op == Op::Ref) w->roots.emplace_back(o[0], o[1]);
        pc += 1 + static_cast<size_t>(Operands(op));
    }
    const WatchCode& code = *wanted.code;
    if (w->becomesTrue) {
        if (w->roots.empty()) {
            why = w->text + " reads no variable: it never changes";
            return 0;
        }
        Value v;
        bool truth = false;
        if (RunWatch(code, wanted.frame, v) == Err::None) ToBool(v, truth);
        w->lastTruth = truth;
    } else {
        if (!IsPlace(code)) {
            why = w->text + " is not a variable, an array element or a record field";
            return 0;
        }
        if (RunWatch(code, wanted.frame, w->last) != Err::None) {
            why = w->text + " cannot be read here";
            return 0;
        }
        if (w->last.t == VT::Array || w->last.t == VT::Record) {
            why = w->text + " is a whole array or record: watch one of its elements or fields";
            return 0;
        }
    }
    if (check) return 1;
    DirectPlace(*w);
    w->id = nextDataId_++;
    dataWatches_.push_back(w);
    DisarmWrites();  // the hooks again, for the variables of every data breakpoint
    ArmWrites();
    return w->id;
}

// The shapes a place is read in without the watch evaluator: v(1, 2), v.f, v(3).f with
// whole-number constant indices (the compiler's PushInt / PushLng).
void Vm::DirectPlace(DataWatch& w) const {
    const std::vector<int32_t>& c = w.code->code;
    size_t pc = 0;
    std::vector<Value> index;
    while (pc + 1 < c.size() && (static_cast<Op>(c[pc]) == Op::PushInt || static_cast<Op>(c[pc]) == Op::PushLng)) {
        index.push_back(Value::Lng(c[pc + 1]));
        pc += 2;
    }
    if (pc + 3 > c.size()) return;
    const Op root = static_cast<Op>(c[pc]);
    if (root == Op::LoadElem && !index.empty() && c[pc + 3] == static_cast<int32_t>(index.size())) pc += 4;
    else if (root == Op::Load && index.empty()) pc += 3;
    else return;
    int field = -1;
    if (pc + 2 == c.size() && static_cast<Op>(c[pc]) == Op::GetField) field = c[pc + 1];
    else if (pc != c.size()) return;
    w.direct = true;
    w.index = std::move(index);
    w.field = field;
}

const Value* Vm::ReadDirect(const DataWatch& w, Value& element) const {
    const auto [scope, slot] = w.roots.front();
    const Value* cell = &Deref(scope == 1 ? globals_[static_cast<size_t>(slot)]
                                          : stack_[static_cast<size_t>(frames_[static_cast<size_t>(w.call)].base + slot)]);
    if (!w.index.empty()) {
        size_t at = 0;
        if (cell->t != VT::Array || ElementPosition(*cell, w.index.data(), static_cast<int>(w.index.size()), at) != Err::None)
            return nullptr;
        if (cell->a->width) {
            element = cell->a->At(at);
            cell = &element;
        } else {
            cell = &Deref(cell->a->data[at]);
        }
    }
    if (w.field >= 0) {
        if (cell->t != VT::Record || !cell->a || w.field >= static_cast<int>(cell->a->data.size())) return nullptr;
        cell = &cell->a->data[static_cast<size_t>(w.field)];
    }
    return cell;
}

void Vm::ResyncDataBreaks() {
    for (const auto& w : dataWatches_) {
        const bool live = w->call < 0 ||
                          (static_cast<size_t>(w->call) < frames_.size() && frames_[static_cast<size_t>(w->call)].proc == w->proc);
        if (!live) continue;
        const int frame = w->call < 0 ? -1 : Depth() - 1 - w->call;
        Value now;
        if (RunWatch(*w->code, frame, now) != Err::None) now = Value();
        if (w->becomesTrue) {
            bool truth = false;
            if (ToBool(now, truth) != Err::None) truth = false;
            w->lastTruth = truth;
        } else {
            w->last = std::move(now);
        }
    }
}

void Vm::ClearDataBreaks() {
    if (dataWatches_.empty()) return;
    dataWatches_.clear();
    DisarmWrites();
}

// The code as quickened, its breakpoints' patches put back over it.
void Vm::DisarmWrites() {
    checks_.clear();
    hookedWord_.clear();
    hookedWrite_.clear();
    checkedWord_.clear();
    const std::vector<int32_t> fresh = Quicken(prog_);
    for (size_t pc = 0; pc < code_.size() && pc < fresh.size(); ++pc) code_[pc] = fresh[pc];
    for (BreakPatch& patch : patches_) {
        patch.op = fresh[static_cast<size_t>(patch.pc)];
        code_[static_cast<size_t>(patch.pc)] = static_cast<int32_t>(Op::Break);
    }
}

// The hooks go on the writes that can reach a watched variable: those through a reference
// on the stack, into an object or from a host function, and those naming a watched
// variable or a slot that may hold a reference to one (a parameter, a temporary). Hooking
// every write (a log of all of them would) is the same with a filter that takes all. A
// hook covers the word where the write's instruction starts, a fused run holding it
// included (the run stays fused: the write is its last instruction).
void Vm::ArmWrites() {
    DropWriteChecks();
    const std::vector<int32_t>& orig = prog_.code;
    // The procedure of each word: each one's code runs from its entry to the next one's.
    std::vector<std::pair<int, int>> entries;
    for (size_t k = 0; k < prog_.procs.size(); ++k)
        if (!prog_.procs[k].isApp && prog_.procs[k].entry >= 0) entries.emplace_back(prog_.procs[k].entry, static_cast<int>(k));
    std::sort(entries.begin(), entries.end());
    std::vector<int> procAt(orig.size(), -1);
    for (size_t e = 0; e < entries.size(); ++e) {
        const size_t end = e + 1 < entries.size() ? static_cast<size_t>(entries[e + 1].first) : orig.size();
        for (size_t pc = static_cast<size_t>(entries[e].first); pc < end && pc < orig.size(); ++pc) procAt[pc] = entries[e].second;
    }
    // Whether the write at pc can reach a watched variable: 2 when it names one (a check
    // after it does), 1 when only the hook can tell (a reference, a parameter, a temporary).
    auto reaches = [&](size_t pc, Op op) {
        if (!NamesItsVariable(op)) return 1;
        const int32_t scope = orig[pc + 1], slot = orig[pc + 2];
        const int proc = procAt[pc];
        for (const auto& w : dataWatches_)
            for (const auto& [rootScope, rootSlot] : w->roots)
                if (rootScope == scope && rootSlot == slot && (scope == 1 || w->proc == proc)) return 2;
        if (scope != 0 || proc < 0) return 0;
        const Proc& P = prog_.procs[static_cast<size_t>(proc)];
        if (slot < static_cast<int32_t>(P.params.size())) return 1;
        for (const ScopeName& n : P.names)
            if (n.slot == slot) return 0;
        return slot != P.resultSlot ? 1 : 0;  // a temporary
    };
    // The word at pc as the machine runs it: under a breakpoint's patch, the covered one.
    auto word = [&](size_t pc) -> int32_t& {
        if (static_cast<Op>(code_[pc]) == Op::Break)
            for (BreakPatch& patch : patches_)
                if (patch.pc == static_cast<int>(pc)) return patch.op;
        return code_[pc];
    };
    // The units the machine runs: a fused run from its first word, or one instruction.
    struct Unit {
        size_t start, end;
        int write = -1;  // the write it holds that can reach a watched variable
        int how = 0;     // reaches' answer for it
    };
    std::vector<Unit> units;
    // The machine's own code only (code compiled later has none of this).
    const size_t size = std::min(orig.size(), code_.size());
    std::vector<int> unitAt(size, -1);
    for (size_t pc = 0; pc < size;) {
        const Op now = static_cast<Op>(word(pc));
        const bool fused = now != static_cast<Op>(orig[pc]) && now != Op::LSkipLoad;
        Unit unit{pc, std::min(size, pc + 1 + static_cast<size_t>(Operands(fused ? now : static_cast<Op>(orig[pc]))))};
        for (size_t k = pc; k < unit.end; k += 1 + static_cast<size_t>(Operands(static_cast<Op>(orig[k])))) {
            const Op op = static_cast<Op>(orig[k]);
            if (const int how = IsWrite(op) ? reaches(k, op) : 0; how > 0) {
                unit.write = static_cast<int>(k);
                unit.how = how;
            }
        }
        for (size_t k = pc; k < unit.end; ++k) unitAt[k] = static_cast<int>(units.size());
        units.push_back(unit);
        pc = unit.end;
    }
    // A check stands on the word after a hooked write and on its jump's target: a fused run
    // that holds such a word inside runs as its plain instructions.
    auto unfuse = [&](size_t pc) {
        if (pc >= size || unitAt[pc] < 0) return;
        Unit& unit = units[static_cast<size_t>(unitAt[pc])];
        if (unit.start == pc) return;
        const size_t start = unit.start, end = unit.end;  // units grows below
        word(start) = orig[start];
        unit.write = -1;  // its instructions are units of their own now, hooked below
        for (size_t k = start; k < end; k += 1 + static_cast<size_t>(Operands(static_cast<Op>(orig[k])))) {
            const Op op = static_cast<Op>(orig[k]);
            const int how = IsWrite(op) ? reaches(k, op) : 0;
            Unit own{k, k + 1 + static_cast<size_t>(Operands(op)), how > 0 ? static_cast<int>(k) : -1, how};
            for (size_t w = own.start; w < own.end; ++w) unitAt[w] = static_cast<int>(units.size());
            units.push_back(own);
        }
    };
    for (size_t u = 0; u < units.size(); ++u) {
        if (units[u].write < 0) continue;
        const size_t at = static_cast<size_t>(units[u].write);
        const Op op = static_cast<Op>(orig[at]);
        unfuse(units[u].end);
        if (Info(op).jump >= 0) unfuse(static_cast<size_t>(orig[static_cast<size_t>(JumpWord(op, static_cast<int>(at)))]));
    }
    hookedWord_.assign(code_.size(), 0);
    hookedWrite_.assign(code_.size(), -1);
    checkedWord_.assign(code_.size(), kNoCheck);
    // A write naming a watched variable has its checks in the code for good; the hook
    // decides for the others at each write.
    auto check = [&](size_t after) {
        if (after >= code_.size() || static_cast<Op>(word(after)) == Op::WriteCheck) return;
        checkedWord_[after] = word(after);
        word(after) = static_cast<int32_t>(Op::WriteCheck);
    };
    for (const Unit& unit : units) {
        if (unit.write < 0 || unitAt[unit.start] < 0 || units[static_cast<size_t>(unitAt[unit.start])].start != unit.start)
            continue;
        if (unit.how == 2) {
            const size_t at = static_cast<size_t>(unit.write);
            const Op op = static_cast<Op>(orig[at]);
            check(unit.end);
            if (Info(op).jump >= 0) check(static_cast<size_t>(orig[static_cast<size_t>(JumpWord(op, static_cast<int>(at)))]));
            continue;
        }
        hookedWord_[unit.start] = word(unit.start);
        hookedWrite_[unit.start] = unit.write;
        word(unit.start) = static_cast<int32_t>(Op::WriteHook);
    }
}

void Vm::DropWriteChecks() {
    for (auto k = checks_.rbegin(); k != checks_.rend(); ++k) code_[static_cast<size_t>(k->pc)] = k->op;
    checks_.clear();
}

int32_t Vm::WriteHooked(int pc) {
    const int32_t covered = hookedWord_[static_cast<size_t>(pc)];
    const int at = hookedWrite_[static_cast<size_t>(pc)];
    const Op op = static_cast<Op>(prog_.code[static_cast<size_t>(at)]);
    if (NamesItsVariable(op)) {
        // Only a write to a watched variable (or through a parameter's reference to it).
        const int32_t* o = prog_.code.data() + at + 1;
        const Value* target = &Deref(Cell(o[0], o[1], frames_.empty() ? 0 : frames_.back().base));
        bool concerns = false;
        for (const auto& w : dataWatches_) {
            const bool live = w->call < 0 || (static_cast<size_t>(w->call) < frames_.size() &&
                                              frames_[static_cast<size_t>(w->call)].proc == w->proc);
            for (const auto& [scope, slot] : w->roots)
                if ((scope == 1 || (live && w->call >= 0)) &&
                    &Deref(Cell(scope, slot, scope == 1 ? 0 : frames_[static_cast<size_t>(w->call)].base)) == target)
                    concerns = true;
        }
        if (!concerns) return covered;
    }
    auto put = [&](size_t after) {
        // One there already, or one in the code for good, does the test.
        if (after >= code_.size() || static_cast<Op>(code_[after]) == Op::WriteCheck ||
            (after < checkedWord_.size() && checkedWord_[after] != kNoCheck))
            return;
        checks_.push_back({static_cast<int>(after), code_[after]});
        code_[after] = static_cast<int32_t>(Op::WriteCheck);
    };
    // After the unit the hook covers (a fused run ends with its write), and where it jumps.
    put(static_cast<size_t>(pc) + 1 + static_cast<size_t>(Operands(static_cast<Op>(covered))));
    if (Info(op).jump >= 0) put(static_cast<size_t>(prog_.code[static_cast<size_t>(JumpWord(op, at))]));
    return covered;
}

// A check in the code for good covers its word (under a breakpoint's patch, too); a check a
// hook put has been taken away by now, its word back.
int32_t Vm::CheckedWord(int pc) const {
    const int32_t now = code_[static_cast<size_t>(pc)];
    const Op op = static_cast<Op>(now);
    const bool held = (op == Op::WriteCheck || op == Op::Break) && static_cast<size_t>(pc) < checkedWord_.size() &&
                      checkedWord_[static_cast<size_t>(pc)] != kNoCheck;
    return held ? checkedWord_[static_cast<size_t>(pc)] : now;
}

bool Vm::DataBreakFires() {
    DropWriteChecks();
    for (const auto& w : dataWatches_) {
        const bool live = w->call < 0 ||
                          (static_cast<size_t>(w->call) < frames_.size() && frames_[static_cast<size_t>(w->call)].proc == w->proc);
        if (!live) continue;
        // The commonest test: a variable alone, still as it was.
        if (w->direct && w->index.empty() && w->field < 0 && !w->becomesTrue) {
            const auto [scope, slot] = w->roots.front();
            const Value& c = Deref(Cell(scope, slot, scope == 1 ? 0 : frames_[static_cast<size_t>(w->call)].base));
            if (c.t == w->last.t && (IsPlainScalar(c.t) ? c.bits == w->last.bits : SameValue(prog_, c, w->last))) continue;
        }
        // Then any place read in its cell.
        Value element;
        const Value* cell = w->direct && !w->becomesTrue ? ReadDirect(*w, element) : nullptr;
        if (cell && cell->t == w->last.t &&
            (IsPlainScalar(cell->t) ? cell->bits == w->last.bits : SameValue(prog_, *cell, w->last)))
            continue;
        const int frame = w->call < 0 ? -1 : Depth() - 1 - w->call;
        Value now;
        std::string before, after;
        if (w->becomesTrue) {
            bool truth = false;
            if (RunWatch(*w->code, frame, now) == Err::None) ToBool(now, truth);
            const bool became = truth && !w->lastTruth;
            w->lastTruth = truth;
            if (!became) continue;
            before = "False";
            after = "True";
        } else {
            if (cell) {
                now = *cell;
            } else if (RunWatch(*w->code, frame, now) != Err::None) {
                now = Value();  // gone: an element ReDim took away
            }
            if (SameValue(prog_, now, w->last)) continue;
            before = WatchText(prog_, w->last);
            after = WatchText(prog_, now);
            w->last = std::move(now);
        }
        if (w->condition) {
            Value held;
            bool truth = true;  // a condition that cannot be read stops, so that it is seen
            if (RunWatch(*w->condition, frame, held) == Err::None && ToBool(held, truth) != Err::None) truth = true;
            if (!truth) continue;
        }
        if (!w->hit.Reached(++w->hits)) continue;
        dataStop_ = DataStop{w->id, w->text, std::move(before), std::move(after)};
        return true;
    }
    return false;
}

}  // namespace basic
