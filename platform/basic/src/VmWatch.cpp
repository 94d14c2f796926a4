// A watch expression run over the paused machine: the few instructions the compiler's watch
// mode emits, each with the dispatch loop's rules (a Variant's Integer sum widens, elements
// and fields as Load gives them) and the same operators, built-ins and object members, on
// an operand stack of its own. Nothing of the machine changes: no cell, no Err, no print
// state, no handler; an error is only answered. Safe during a callback from a running
// statement, whose stack top and code the machine's own loop still holds.
#include "ClassObjects.h"
#include "Objects.h"
#include "Operators.h"
#include "Vm.h"
#include "VmArith.h"
#include "VmCells.h"
#include "Watch.h"

namespace basic {

namespace {

using ops::Drop;
using ops::Push;
using ops::PushCopy;

// The members of the library's objects that only read (a Dictionary's Item of a missing key
// is refused: reading it would add the key).
bool ReadingMember(const std::string& member) {
    return member == "count" || member == "item" || member == "exists" || member == "keys" || member == "items" ||
           member == "comparemode";
}

// A member that only reads; a Dictionary's Item of a key it lacks would add the key. Of an
// object of the script's classes, its fields, Public or Private (a Property would run code).
Err ReadMember(const Value& self, const std::string& member, Value* args, int argc, Value& out) {
    if (const ClassObject* obj = AsInstance(self)) {
        for (size_t k = 0; k < obj->fields.size(); ++k) {
            if (obj->def->fields[k].name != member) continue;
            const Value& cell = obj->fields[k];
            if (argc == 0) {
                out = cell;
            } else {
                size_t at;
                if (Err e = ElementPosition(cell, args, argc, at); e != Err::None) return e;
                out = cell.a->At(at);
            }
            out.fixed = false;
            return Err::None;
        }
        return Err::InvalidCall;
    }
    if (!ReadingMember(member)) return Err::InvalidCall;
    if (member == "item" && Deref(self).t == VT::Object && Deref(self).o &&
        std::string(Deref(self).o->ClassName()) == "Dictionary") {
        Value there;
        Value key = argc > 0 ? args[0] : Value::MissingArg();
        if (Err e = CallMember(self, "exists", &key, argc > 0 ? 1 : 0, false, there); e != Err::None) return e;
        if (there.t != VT::Boolean || !there.i) return Err::InvalidCall;
    }
    return CallMember(self, member, args, argc, false, out);
}

}  // namespace

Err Vm::RunWatch(const WatchCode& watch, int frame, Value& out) const {
    out = Value();
    const Value* fp = nullptr;  // the frame's slots
    int nslots = 0;
    if (frame >= 0) {
        if (frame >= Depth()) return Err::InvalidCall;
        const Frame& f = frames_[static_cast<size_t>(Depth() - 1 - frame)];
        fp = stack_.data() + f.base;
        nslots = prog_.procs[static_cast<size_t>(f.proc)].nslots;
    }
    // Each instruction pushes at most one cell: the stack never moves its cells.
    std::vector<Value> stack(watch.code.size() + 1);
    Value* const st = stack.data();
    Value* top = st;
    BuiltinEnv env;  // what the pure built-ins read
    env.compareText = env_.compareText;
    env.optionBase = env_.optionBase;
    env.errNumber = env_.errNumber;
    env.errDescription = env_.errDescription;
    env.errSource = env_.errSource;
    auto var = [&](int32_t scope, int32_t slot) -> const Value* {
        if (scope == 0) return slot >= 0 && slot < nslots && fp ? &Deref(fp[slot]) : nullptr;
        return slot >= 0 && static_cast<size_t>(slot) < globals_.size() ? &Deref(globals_[static_cast<size_t>(slot)]) : nullptr;
    };
    const std::vector<int32_t>& code = watch.code;
    for (size_t pc = 0; pc < code.size();) {
        const Op op = static_cast<Op>(code[pc]);
        const int32_t* o = code.data() + pc + 1;
        pc += 1 + static_cast<size_t>(Operands(op));
        switch (op) {
            case Op::PushConst:
                if (o[0] < 0 || static_cast<size_t>(o[0]) >= watch.consts.size()) return Err::InvalidCall;
                Push(top) = watch.consts[static_cast<size_t>(o[0])];
                break;
            case Op::PushInt: Push(top) = Value::Int(o[0]); break;
            case Op::PushLng: Push(top) = Value::Lng(o[0]); break;
            case Op::PushEmpty: Push(top) = Value(); break;
            case Op::PushMissing: Push(top) = Value::MissingArg(); break;
            case Op::AutoNew: break;  // a watch makes no object: Nothing stays Nothing
            case Op::Load: {
                const Value* cell = var(o[0], o[1]);
                if (!cell) return Err::InvalidCall;
                PushCopy(top, *cell);
                break;
            }
            case Op::LoadElem: case Op::LoadElemInd: {
                const bool direct = op == Op::LoadElem;
                const int n = direct ? o[2] : o[0];
                const int held = direct ? 0 : 1;  // Ind: the array sits below the indices
                if (n < 1 || top - st < n + held) return Err::InvalidCall;
                const Value* cell = direct ? var(o[0], o[1]) : &Deref(top[-n - 1]);
                if (!cell) return Err::InvalidCall;
                if (cell->t == VT::Object) {  // c(1), c("key"): the object's default member
                    Value r;
                    if (Err e = ReadMember(*cell, "item", top - n, n, r); e != Err::None) return e;
                    top[-n - held] = std::move(r);
                    for (int k = 1; k < n + held; ++k) Drop(*--top);
                    break;
                }
                size_t at = 0;
                if (Err e = ElementPosition(*cell, top - n, n, at); e != Err::None) return e;
                ops::ElementValue(*cell->a, at, top[-n - held]);
                for (int k = 1; k < n + held; ++k) Drop(*--top);
                break;
            }
            case Op::GetField:
                if (top == st) return Err::InvalidCall;
                if (Err e = ops::FieldValue(top[-1], o[0]); e != Err::None) return e;
                break;
            case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::IntDiv: case Op::Mod: case Op::Pow:
            case Op::Concat: case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
            case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: {
                if (top - st < 2) return Err::InvalidCall;
                if (Err e = ops::UntypedBinary(op, top[-2], top[-1]); e != Err::None) return e;
                Drop(*--top);
                break;
            }
            case Op::Not:
                if (top == st) return Err::InvalidCall;
                if (Err e = ops::UntypedNot(top[-1]); e != Err::None) return e;
                break;
            case Op::Neg: {
                if (top == st) return Err::InvalidCall;
                Value r;
                if (Err e = Negate(top[-1], r); e != Err::None) return e;
                top[-1] = std::move(r);
                break;
            }
            case Op::Like: case Op::CmpText: case Op::Is: {
                if (top - st < 2) return Err::InvalidCall;
                Value r;
                const Err e = op == Op::Like ? LikeOp(top[-2], top[-1], o[0] != 0, r)
                            : op == Op::Is   ? Binary(BinOp::Is, top[-2], top[-1], r)
                                             : CompareTextOp(BinaryOf(static_cast<Op>(o[0])), top[-2], top[-1], r);
                if (e != Err::None) return e;
                top[-2] = std::move(r);
                Drop(*--top);
                break;
            }
            case Op::CallBuiltin: {
                const int n = o[1];
                if (!PureBuiltin(o[0]) || n < 0 || top - st < n) return Err::InvalidCall;
                Value r;
                if (Err e = GetBuiltin(o[0]).fn(env, top - n, n, r); e != Err::None) return e;
                for (int k = 0; k < n; ++k) Drop(*--top);
                Push(top) = std::move(r);
                break;
            }
            case Op::CallMember: {
                const int n = o[1];
                if (n < 0 || top - st < n + 1 || o[2] >= 0 || o[3] != 0 || o[0] < 0 ||
                    static_cast<size_t>(o[0]) >= watch.consts.size() || watch.consts[static_cast<size_t>(o[0])].t != VT::String)
                    return Err::InvalidCall;
                Value r;
                if (Err e = ReadMember(top[-n - 1], watch.consts[static_cast<size_t>(o[0])].AsStr(), top - n, n, r); e != Err::None)
                    return e;
                for (int k = 0; k < n; ++k) Drop(*--top);
                top[-1] = std::move(r);
                break;
            }
            default: return Err::InvalidCall;  // never emitted in watch mode
        }
    }
    if (top - st != 1) return Err::InvalidCall;
    out = std::move(st[0]);
    out.fixed = false;
    return Err::None;
}

}  // namespace basic
