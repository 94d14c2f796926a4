// The object instructions: New, a member's call with its named arguments placed, the checks
// of Set and of = with an object, Dim As New, Is.
#include <algorithm>
#include <vector>

#include "Vm.h"
#include "VmCells.h"

namespace basic {

Err Vm::CallMemberOp(const int32_t* o, Value*& top) {
    // o: the member's name (a constant), the values pushed, the names of the named ones (a
    // constant, a line each, "" for one by position; -1: none), and whether it is assigned.
    const int n = o[1];
    if (top - n - 1 < stack_.data() + frames_.back().base) return Err::InvalidCall;
    sp_ = static_cast<int>(top - stack_.data());
    const std::string& member = prog_.consts[o[0]].AsStr();
    Value* args = top - n;
    std::vector<Value> placed;
    int argc = n;
    if (o[2] >= 0) {  // the object's class says where a named argument goes
        const std::string& names = prog_.consts[o[2]].AsStr();
        std::vector<int> at(static_cast<size_t>(n));
        size_t from = 0;
        argc = 0;
        for (int k = 0; k < n; ++k) {
            const size_t end = names.find('\n', from);
            const std::string name = names.substr(from, end - from);
            from = end + 1;
            at[k] = name.empty() ? k : ParamPosition(top[-n - 1], member, name);
            if (at[k] < 0) return Deref(top[-n - 1]).t != VT::Object ? Err::ObjectRequired : Err::NamedArgMissing;
            argc = std::max(argc, at[k] + 1);
        }
        placed.assign(static_cast<size_t>(argc), Value::MissingArg());
        for (int k = 0; k < n; ++k) placed[at[k]] = std::move(args[k]);
        args = placed.data();
    }
    Value r;
    if (Err e = CallMember(top[-n - 1], member, args, argc, o[3] != 0, r); e != Err::None) return e;
    for (int k = 0; k < n; ++k) ops::Drop(*--top);
    top[-1] = std::move(r);
    return Err::None;
}

Err Vm::ObjectOp(Op op, const int32_t* o, Value*& top) {
    switch (op) {
        case Op::NewObject: {
            Obj* made = o[0] >= kFirstClassId ? MakeInstance(o[0]) : objects_.Make(static_cast<ObjClass>(o[0]));
            if (!made) return Err::InvalidCall;
            ops::Push(top) = Value::Object(made);
            return Err::None;
        }
        case Op::CallMember: return CallMemberOp(o, top);
        case Op::SetCheck: return Deref(top[-1]).t != VT::Object ? Err::ObjectRequired : Err::None;
        case Op::LetCheck: {
            if (o[0]) {  // = into an object variable: its default member would take the value
                const Value& target = Deref(Cell(o[1], o[2], frames_.back().base));
                return target.t == VT::Object && !target.o ? Err::WithNotSet : Err::WrongArgCount;
            }
            const Value& v = Deref(top[-1]);
            if (v.t == VT::Object) return v.o ? Err::WrongArgCount : Err::WithNotSet;
            return Err::None;
        }
        case Op::AutoNew: {
            Value& cell = Deref(Cell(o[0], o[1], frames_.back().base));
            if (cell.t == VT::Object && !cell.o)
                cell.o = o[2] >= kFirstClassId ? MakeInstance(o[2]) : objects_.Make(static_cast<ObjClass>(o[2]));
            return Err::None;
        }
        case Op::Is: {
            Value r;
            if (Err e = Binary(BinOp::Is, top[-2], top[-1], r); e != Err::None) return e;
            top[-2] = std::move(r);
            ops::Drop(*--top);
            return Err::None;
        }
        default: return Err::InvalidCall;
    }
}

}  // namespace basic
