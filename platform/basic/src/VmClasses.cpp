// The machine's side of class modules: objects made, their members called by name (the
// procedure entered with the object as Me, or a Public field read or assigned), fields
// bound into a procedure's slots, Class_Terminate of released objects and RaiseEvent's
// handlers (each called as an ordinary procedure that returns into the loop that called it).
#include "ClassObjects.h"
#include "Vm.h"

namespace basic {

namespace {

// The value of a parameter left out of a call by name: its default, or Missing.
Value LeftOut(const Param& prm) {
    if (prm.hasDefault) return prm.def;
    if (prm.optional && prm.type == VT::Empty) return Value::MissingArg();
    if (prm.optional) return Value::Default(prm.type);
    return Value::MissingArg();
}

}  // namespace

bool Vm::ClassCall(Op op, const int32_t* o, const Value* top) const {
    if (op == Op::CallMember) return top - o[1] - 1 >= stack_.data() + frames_.back().base && AsInstance(top[-o[1] - 1]);
    return op == Op::LetCheck && !o[0] && AsInstance(top[-1]);
}

Err Vm::ClassOp(Op op, const int32_t* o, Value* frame) {
    switch (op) {
        case Op::CallMember: return CallInstanceMember(o);
        case Op::LetCheck: {  // x = obj: its default member's value
            const Err e = CallDefaultMember(stack_[sp_ - 1], 0, true);
            return e == Err::NoSuchMember ? Err::WrongArgCount : e;
        }
        case Op::Terminate: return objects_.HasRetired() ? CallTermination(o[0]) : Err::None;
        case Op::RaiseEvent: return RaiseEvent(o[0], o[1]);
        case Op::EventNext: {
            bool called = false;
            return NextEventHandler(o[0], o[1], called);
        }
        case Op::ReleaseLocals: ReleaseLocals(frame); return Err::None;
        case Op::Dup: {  // (the frame's room counts the copy)
            Value copy(stack_[sp_ - 1]);
            stack_[sp_++] = std::move(copy);
            return Err::None;
        }
        case Op::IfObject: {
            const Value& v = Deref(o[0] == 0 ? frame[o[1]] : globals_[o[1]]);
            if (v.t == VT::Object && v.o) pc_ = o[2];
            return Err::None;
        }
        case Op::CheckClass: return CheckClass(stack_[sp_ - 1], o[0]);
        default: return Err::InvalidCall;
    }
}

Obj* Vm::MakeInstance(int classValue) {
    const int k = classValue - kFirstClassId;
    if (k < 0 || k >= static_cast<int>(prog_.classes.size())) return nullptr;
    return objects_.Adopt(new ClassObject(prog_, k));
}

Err Vm::CallInstanceMember(const int32_t* o) {
    return CallInstance(prog_.consts[o[0]].AsStr(), o[1], o[2], o[3]);
}

Err Vm::CallDefaultMember(const Value& cell, int n, bool below) {
    const ClassObject* obj = AsInstance(cell);
    if (!obj || obj->def->defaultMember.empty()) return Err::NoSuchMember;
    if (!below) {  // the object goes under its indices, as a member call has it
        if (!GrowStack(static_cast<size_t>(sp_) + 1)) return Err::OutOfStack;
        for (int k = 0; k < n; ++k) stack_[sp_ - k] = std::move(stack_[sp_ - k - 1]);
        stack_[sp_ - n] = Value(Deref(cell));
        ++sp_;
    }
    const std::string name = obj->def->defaultMember;
    return CallInstance(name, n, -1, 0);
}

Err Vm::CallInstance(const std::string& member, int n, int map, int mode) {
    const int selfAt = sp_ - n - 1;
    ClassObject* obj = AsInstance(stack_[selfAt]);
    if (!obj) return Err::ObjectRequired;
    const std::string& name = member.empty() ? obj->def->defaultMember : member;  // "": the default member
    if (name.empty()) return Err::NoSuchMember;
    // mode: 0 read or call, 1 assigned (=), 2 assigned by Set
    const ClassDef::Member* m = FindMember(prog_, *obj->def, name);
    if (!m) return Err::NoSuchMember;
    if (m->field >= 0) {
        Value& cell = obj->fields[m->field];
        Value result;
        if (mode) {
            if (n != 1) return Err::WrongArgCount;
            if (Err e = Assign(cell, stack_[sp_ - 1]); e != Err::None) return e;
        } else if (n == 0) {
            result = cell;
            result.fixed = false;
        } else if (cell.t == VT::Object) {  // obj.Items(2) of a collection in a field: its Item
            if (Err e = CallMember(cell, "item", &stack_[sp_ - n], n, false, result); e != Err::None) return e;
        } else {  // obj.Items(2): an element of an array field
            size_t at;
            if (Err e = ElementPosition(cell, &stack_[sp_ - n], n, at); e != Err::None) return e;
            result = cell.a->At(at);
            result.fixed = false;
        }
        while (sp_ > selfAt + 1) stack_[--sp_] = Value();
        stack_[selfAt] = std::move(result);
        return Err::None;
    }
    const int proc = mode == 1 ? m->let : mode == 2 ? (m->set >= 0 ? m->set : m->let) : m->get;
    if (proc < 0) return mode ? Err::WrongArgCount : Err::NoSuchMember;
    const Proc& P = prog_.procs[proc];
    const size_t np = P.params.size();
    // Me is the object itself, never a reference to the caller's variable.
    stack_[selfAt] = Value(Deref(stack_[selfAt]));
    std::vector<Value> args(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) args[k] = std::move(stack_[selfAt + 1 + k]);
    std::vector<bool> given(np, false);
    std::vector<Value> placed(np);
    if (map >= 0) {  // named arguments: by the procedure's parameter names
        const std::string& names = prog_.consts[map].AsStr();
        size_t from = 0;
        for (int k = 0; k < n; ++k) {
            const size_t end = names.find('\n', from);
            const std::string param = names.substr(from, end - from);
            from = end + 1;
            size_t at = static_cast<size_t>(k) + 1;
            if (!param.empty()) {
                at = np;
                for (size_t p = 1; p < np; ++p)  // a parameter of a name the class declares too is spelt name@class
                    if (P.params[p].name.compare(0, P.params[p].name.find('@'), param) == 0) at = p;
                if (at == np) return Err::NamedArgMissing;
            }
            if (at >= np) return Err::WrongArgCount;
            placed[at] = std::move(args[k]);
            given[at] = true;
        }
    } else if (np > 1 && P.params.back().paramArray) {  // the arguments from its place on, as one array
        const size_t rest = np - 1;
        for (size_t k = 0; k + 1 < rest && k < static_cast<size_t>(n); ++k) {
            placed[k + 1] = std::move(args[k]);
            given[k + 1] = placed[k + 1].t != VT::Missing;
        }
        std::vector<Value> tail;
        for (size_t k = rest - 1; k < static_cast<size_t>(n); ++k) tail.push_back(std::move(args[k]));
        placed[rest] = MakeArray(std::move(tail), 0, VT::Empty);
        given[rest] = true;
    } else {
        if (static_cast<size_t>(n) + 1 > np) return Err::WrongArgCount;
        for (int k = 0; k < n; ++k) {
            placed[k + 1] = std::move(args[k]);
            given[k + 1] = placed[k + 1].t != VT::Missing;
        }
    }
    for (size_t p = 1; p < np; ++p) {
        if (given[p]) continue;
        if (!P.params[p].optional) return Err::ArgumentNotOptional;
        placed[p] = LeftOut(P.params[p]);
    }
    sp_ = selfAt + 1;
    if (!GrowStack(static_cast<size_t>(sp_) + np)) return Err::OutOfStack;
    for (size_t p = 1; p < np; ++p) stack_[sp_++] = std::move(placed[p]);
    return CallProc(proc, static_cast<int>(np), pc_);
}

Err Vm::CheckClass(const Value& v, int k) const {
    const Value& d = Deref(v);
    if (d.t != VT::Object || !d.o) return Err::None;
    const ClassObject* obj = AsInstance(d);
    if (k < 0 || static_cast<size_t>(k) >= prog_.classes.size()) return Err::TypeMismatch;
    if (obj && (obj->index == k || obj->Implements(prog_.classes[k].name))) return Err::None;
    return Err::TypeMismatch;
}

Err Vm::BindFields(Value* frame, int first, int n, int cls) {
    const Value& me = Deref(frame[0]);
    ClassObject* obj = AsInstance(me);
    if (!obj) return me.t == VT::Object && !me.o ? Err::WithNotSet : Err::ObjectRequired;
    if (obj->index != cls || static_cast<size_t>(n) > obj->fields.size()) return Err::TypeMismatch;  // another class's object
    for (int k = 0; k < n; ++k) {
        Value& slot = frame[first + k];
        slot = Value();
        slot.t = VT::Ref;
        slot.r = &obj->fields[k];
    }
    return Err::None;
}

Err Vm::CallTermination(int back) {
    Obj* o = objects_.TakeRetired();
    if (!o) return Err::None;
    Value self = Value::Object(o);  // the heap's reference, now Me's
    const ClassObject* obj = AsInstance(self);
    if (!obj || obj->def->terminate < 0) return Err::None;
    if (!GrowStack(static_cast<size_t>(sp_) + 1)) return Err::OutOfStack;
    stack_[sp_++] = std::move(self);
    return CallProc(obj->def->terminate, 1, back);
}

Err Vm::RaiseEvent(int event, int argc) {
    RaisedEvent raised;
    raised.args = sp_ - argc;
    raised.argc = argc;
    const Frame& f = frames_.back();
    const ClassObject* source = AsInstance(stack_[f.base]);
    if (!source || event < 0 || static_cast<size_t>(event) >= source->def->events.size()) return Err::InvalidCall;
    const std::string& name = source->def->events[event].name;
    for (Obj* x = objects_.First(); x; x = x->next) {
        if (!x->instance) continue;
        ClassObject* listener = static_cast<ClassObject*>(x);
        for (size_t k = 0; k < listener->fields.size(); ++k) {
            const Value& held = listener->fields[k];
            if (!listener->def->fields[k].withEvents || held.t != VT::Object || held.o != source) continue;
            const ClassDef::Member* handler = listener->def->Find(listener->def->fields[k].name + "_" + name);
            if (!handler || handler->get < 0) continue;
            ++listener->refs;
            raised.handlers.push_back({Value::Object(listener), handler->get});
        }
    }
    // The heap lists the newest object first: the handlers run in the order the objects were made.
    std::reverse(raised.handlers.begin(), raised.handlers.end());
    events_.push_back(std::move(raised));
    return Err::None;
}

Err Vm::NextEventHandler(int back, int argc, bool& called) {
    called = false;
    RaisedEvent* raised = events_.empty() ? nullptr : &events_.back();
    if (!raised || raised->next >= raised->handlers.size()) {  // the last handler ran: its arguments go
        if (raised) events_.pop_back();
        for (int k = 0; k < argc && sp_ > 0; ++k) stack_[--sp_] = Value();
        return Err::None;
    }
    const auto& [listener, proc] = raised->handlers[raised->next++];
    const Proc& P = prog_.procs[proc];
    if (P.params.size() != static_cast<size_t>(raised->argc) + 1) return Err::WrongArgCount;
    if (!GrowStack(static_cast<size_t>(sp_) + P.params.size())) return Err::OutOfStack;
    const int args = raised->args;
    stack_[sp_++] = listener;
    for (int k = 0; k < raised->argc; ++k) {  // by reference to a ByRef parameter, else its value
        const Value& a = stack_[args + k];
        stack_[sp_++] = P.params[k + 1].byRef ? a : Value(Deref(a));
    }
    called = true;
    return CallProc(proc, static_cast<int>(P.params.size()), back);
}

void Vm::ReleaseLocals(Value* frame) {
    const Proc& P = prog_.procs[frames_.back().proc];
    // From the last slot down: the fields' references go before Me, which may be the object's last.
    for (int k = P.nslots - 1; k >= 0; --k)
        if (k != P.resultSlot) frame[k] = Value();
}

}  // namespace basic
