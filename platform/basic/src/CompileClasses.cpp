// Class modules: their fields, members and Property procedures, Me, New and the calls of
// Class_Initialize, the points where Class_Terminate may run, Event, RaiseEvent and
// Implements. A class module's procedures take the object as their parameter 0 (Me); the
// object's fields are slots of the procedure bound to the object's cells when it starts.
#include "CompilerCore.h"

namespace basic::compiler {

void Compiler::SetUpClasses() {
    for (const ClassModule& c : header_.classes) {
        ClassDef d;
        d.spelling = c.name;
        for (char ch : c.name) d.name += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        d.predeclared = c.predeclared;
        d.defaultMember = c.defaultMember;
        d.enumMember = c.enumMember;
        d.module = c.module;
        d.line = c.line;
        if (moduleClass_.size() <= static_cast<size_t>(c.module)) moduleClass_.resize(c.module + 1, -1);
        const int k = static_cast<int>(prog_.classes.size());
        moduleClass_[c.module] = k;
        classIndex_[d.name] = k;
        prog_.classes.push_back(std::move(d));
    }
    classFields_.resize(prog_.classes.size());
    ModuleClass(0);
}

void Compiler::ModuleClass(int module) {
    cls_ = module >= 0 && static_cast<size_t>(module) < moduleClass_.size() ? moduleClass_[module] : -1;
}

int Compiler::ProjectClassAt() const {
    if (Cur().kind != Tok::Name) return -1;
    auto it = classIndex_.find(Cur().text);
    return it == classIndex_.end() ? -1 : it->second;
}

std::string Compiler::PlainName(const std::string& name) { return name.substr(0, name.find('@')); }

int Compiler::PropertyKind() {
    Advance();  // Property
    int kind = 0;
    if (At(Kw::Get)) kind = 1;
    else if (At(Kw::Let)) kind = 2;
    else if (At(Kw::Set)) kind = 3;
    else Fail(Err::Expected, "Get, Let or Set");
    Advance();
    return kind;
}

void Compiler::ClassMember(int index, int property, bool isPrivate) {
    if (cls_ < 0) return;
    ClassDef& d = prog_.classes[cls_];
    const Proc& P = prog_.procs[index];
    const std::string plain = PlainName(P.name.substr(0, P.name.find(' ')));
    if ((plain == "class_initialize" || plain == "class_terminate") && !property) {
        if (P.isFunction || P.params.size() != 1) {  // (Me alone)
            FailAt(P.line, Err::ClassEventShape, P.spelling);
            return;
        }
        if (plain == "class_initialize") {
            d.initialize = index;
        } else {
            d.terminate = index;
            terminators_ = true;
        }
        return;
    }
    ClassDef::Member& m = d.Add(plain);
    m.isPublic = m.isPublic || !isPrivate;
    if (m.spelling.empty()) m.spelling = P.spelling;
    int& slot = property == 2 ? m.let : property == 3 ? m.set : m.get;
    if (slot >= 0 || m.field >= 0) FailAt(P.line, Err::DuplicateProc, P.spelling);
    slot = index;
}

void Compiler::ClassField(const std::string& name, const std::string& spelling, const Sym& sym, Value init, bool withEvents,
                          int line) {
    ClassDef& d = prog_.classes[cls_];
    const std::string plain = PlainName(name);
    for (const ClassDef::Field& f : d.fields)
        if (f.name == plain) FailAt(line, Err::Duplicate, spelling);
    ClassDef::Field f;
    f.name = plain;
    f.spelling = spelling.substr(0, plain.size());
    f.init = std::move(init);
    f.isPublic = declPublic_;
    f.cls = sym.cls;
    f.withEvents = withEvents;
    const int k = static_cast<int>(d.fields.size());
    d.fields.push_back(std::move(f));
    Sym field = sym;
    field.field = true;
    classFields_[cls_].push_back({name, field});
    if (declPublic_) {
        ClassDef::Member& m = d.Add(plain);
        if (m.get >= 0 || m.let >= 0 || m.set >= 0) FailAt(line, Err::Duplicate, spelling);
        m.field = k;
        m.isPublic = true;
        m.spelling = d.fields.back().spelling;
    }
}

void Compiler::ClassProcedureStart(Proc& P) {
    Sym& me = locals_["me"];
    me.type = VT::Object;
    me.cls = P.classId;
    const auto& fields = classFields_[P.classId];
    firstField_ = lastField_ = -1;
    bindAt_ = -1;
    statementCode_ = Here();
    if (fields.empty()) return;
    P.fieldSlot = static_cast<int>(P.params.size() + P.slotInit.size());
    for (const FieldSym& f : fields) {
        Sym s = f.sym;
        s.scope = 0;
        s.slot = NewLocalSlot(Value());
        if (!locals_.count(f.name)) locals_[f.name] = s;
    }
    bindAt_ = Here();
    Emit(Op::BindFields, {P.fieldSlot, static_cast<int32_t>(fields.size()), P.classId, 0});
}

void Compiler::UseField(const Sym& s) {
    if (!proc_ || proc_->fieldSlot < 0) return;
    const int k = s.slot - proc_->fieldSlot;
    if (k < 0) return;
    if (firstField_ < 0 || k < firstField_) firstField_ = k;
    if (k > lastField_) lastField_ = k;
}

// The binding at the procedure's start covers the fields it uses, from the first to the
// last; a procedure that uses none starts past it.
void Compiler::FinishClassProcedure(Proc& P) {
    const int at = bindAt_;
    bindAt_ = -1;
    if (at < 0 || P.fieldSlot < 0) return;
    if (firstField_ < 0) {
        P.entry += 1 + Operands(Op::BindFields);
        return;
    }
    prog_.code[at + 1] = P.fieldSlot + firstField_;
    prog_.code[at + 2] = lastField_ - firstField_ + 1;
    prog_.code[at + 4] = firstField_;
}

// [Public] Event Name([parameters])
void Compiler::EventStatement() {
    if (cls_ < 0) Fail(Err::NotAnObjectModule, Cur().spelling);
    Advance();
    if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "event name");
    ClassDef::Event e;
    e.name = PlainName(Cur().text);
    e.spelling = Cur().spelling;
    for (const ClassDef::Event& other : prog_.classes[cls_].events)
        if (other.name == e.name) Fail(Err::Duplicate, e.spelling);
    Advance();
    if (AcceptOp("(") && !AcceptOp(")")) {
        for (;;) {
            ParamDecl(false);
            ++e.params;
            if (AcceptOp(")")) break;
            ExpectOp(",");
        }
    }
    prog_.classes[cls_].events.push_back(std::move(e));
    EndStatement();
}

// Implements Interface: the class answers TypeOf ... Is Interface, and a call of the
// interface's member Name runs its Interface_Name.
void Compiler::ImplementsStatement() {
    if (cls_ < 0) Fail(Err::NotAnObjectModule, Cur().spelling);
    Advance();
    const int k = ProjectClassAt();
    if (k < 0) Fail(Err::UnknownClass, Cur().kind == Tok::Name ? Cur().spelling : Describe(Cur()));
    Advance();
    prog_.classes[cls_].implements.push_back(k);
    EndStatement();
}

// RaiseEvent Name[(arguments)]: every object that holds this one in a WithEvents field runs
// its handler Field_Name with the arguments.
void Compiler::RaiseEventStatement() {
    BeginStatement();
    Advance();
    if (cls_ < 0 || !proc_ || proc_->classId < 0) Fail(Err::NotAnObjectModule, "RaiseEvent");
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "event name");
    const auto& events = prog_.classes[cls_].events;
    int event = -1;
    for (size_t k = 0; k < events.size(); ++k)
        if (events[k].name == PlainName(Cur().text)) event = static_cast<int>(k);
    if (event < 0) Fail(Err::EventNotDeclared, Cur().spelling);
    Advance();
    int argc = 0;
    if (AcceptOp("(") && !AcceptOp(")")) {
        for (;;) {
            Expression();
            if (++argc > kMaxArgs) Fail(Err::ArgCount, events[event].spelling);
            if (AcceptOp(")")) break;
            ExpectOp(",");
        }
    }
    if (argc != events[event].params) Fail(Err::ArgCount, events[event].spelling);
    Emit(Op::RaiseEvent, {event, argc});
    const int over = EmitJump(Op::Jump);
    const int back = Here();
    Emit(Op::Pop);
    Patch(over, Here());
    Emit(Op::EventNext, {back});
    ++depth_;  // the Pop is only reached from a handler's return
    EndStatement();
}

// What the whole project must hold once every module is read: no class implements itself
// through others, and an implementing class has Interface_Member for each public member.
void Compiler::CheckClasses() {
    const size_t n = prog_.classes.size();
    for (size_t k = 0; k < n; ++k) {
        std::vector<int> path{static_cast<int>(k)};
        std::vector<size_t> next{0};
        std::vector<bool> onPath(n, false);
        onPath[k] = true;
        while (!path.empty()) {
            const ClassDef& d = prog_.classes[path.back()];
            if (next.back() >= d.implements.size()) {
                onPath[path.back()] = false;
                path.pop_back();
                next.pop_back();
                continue;
            }
            const int to = d.implements[next.back()++];
            if (to == static_cast<int>(k)) {
                std::string cycle;
                for (int c : path) cycle += prog_.classes[c].spelling + " -> ";
                FailAt(prog_.classes[k].line, Err::ImplementsCycle, cycle + prog_.classes[k].spelling);
                path.clear();
                break;
            }
            if (onPath[to] || path.size() > n) continue;
            onPath[to] = true;
            path.push_back(to);
            next.push_back(0);
        }
    }
    for (const ClassDef& d : prog_.classes) {
        for (int i : d.implements) {
            const ClassDef& iface = prog_.classes[i];
            for (const auto& [name, m] : iface.members) {
                if (!m.isPublic) continue;
                if (!d.Find(iface.name + "_" + name)) FailAt(d.line, Err::NotInterfaceMember, m.spelling, iface.spelling);
            }
        }
    }
}

void Compiler::DeclareDefaultInstances() {
    for (size_t k = 0; k < prog_.classes.size(); ++k) {
        ClassDef& d = prog_.classes[k];
        if (!d.predeclared || globals_.count(d.name)) continue;
        Sym& s = Declare(d.name, d.spelling, VT::Object, false, InitialValue(VT::Object, false, {}), true, false, d.line);
        s.autoNew = kFirstClassId + static_cast<int>(k);
        s.cls = static_cast<int>(k);
        d.predeclaredSlot = s.slot;
    }
}

void Compiler::EmitNew(int classValue) {
    Emit(Op::NewObject, {classValue});
    const int k = classValue - kFirstClassId;
    if (k < 0 || k >= static_cast<int>(prog_.classes.size()) || prog_.classes[k].initialize < 0) return;
    Emit(Op::Dup);
    Emit(Op::Call, {prog_.classes[k].initialize, 1});
    Emit(Op::Pop);
}

void Compiler::EmitAutoNew(const Sym& sym) {
    if (sym.autoNew < 0) return;
    const int k = sym.autoNew - kFirstClassId;
    if (k < 0 || k >= static_cast<int>(prog_.classes.size()) || prog_.classes[k].initialize < 0) {
        Emit(Op::AutoNew, {sym.scope, sym.slot, sym.autoNew});
        return;
    }
    const int at = Here();
    Emit(Op::IfObject, {sym.scope, sym.slot, 0});
    EmitNew(sym.autoNew);
    Emit(Op::Store, {sym.scope, sym.slot});
    Patch(JumpWord(Op::IfObject, at), Here());
}

// Whether the code from `from` to here may end an object's last reference: anything but
// loads, constants, jumps, operators and stores into cells of a scalar type.
bool Compiler::MayRelease(int from) const {
    auto scalarCell = [&](int32_t scope, int32_t slot) {
        const Value* init = nullptr;
        if (scope == 1 && slot >= 0 && static_cast<size_t>(slot) < prog_.globalInit.size()) {
            init = &prog_.globalInit[slot];
        } else if (scope == 0 && proc_ && slot >= 0) {
            const size_t np = proc_->params.size();
            if (static_cast<size_t>(slot) < np) {
                const Param& p = proc_->params[slot];
                return !p.isArray && p.type != VT::Empty && p.type != VT::Object && p.type != VT::Record;
            }
            if (static_cast<size_t>(slot) - np < proc_->slotInit.size()) init = &proc_->slotInit[slot - np];
        }
        return init && init->fixed && init->t != VT::Object && init->t != VT::Array && init->t != VT::Record;
    };
    for (int pc = from; pc < Here(); pc += 1 + Operands(static_cast<Op>(prog_.code[pc]))) {
        const Op op = static_cast<Op>(prog_.code[pc]);
        const int32_t* o = &prog_.code[pc + 1];
        switch (op) {
            case Op::Nop: case Op::PushConst: case Op::PushInt: case Op::PushLng: case Op::PushEmpty: case Op::PushMissing:
            case Op::Load: case Op::Ref: case Op::LoadElem: case Op::GetField: case Op::Jump: case Op::JumpIfFalse:
            case Op::JumpIfTrue: case Op::ForInit: case Op::ForNext: case Op::Add: case Op::Sub: case Op::Mul: case Op::Div:
            case Op::IntDiv: case Op::Mod: case Op::Pow: case Op::Concat: case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le:
            case Op::Gt: case Op::Ge: case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: case Op::Neg:
            case Op::Not: case Op::CaseRange: case Op::Like: case Op::CmpText: case Op::PrintItem: case Op::PrintZone:
            case Op::PrintTab: case Op::PrintSpc: case Op::PrintEnd: case Op::Terminate: case Op::Append:
                break;
            case Op::Store:
                if (!scalarCell(o[0], o[1])) return true;
                break;
            default: return true;
        }
    }
    return false;
}

void Compiler::EmitTerminations() {
    if (!terminators_ || !proc_ || constMode_ || watch_) return;
    const int from = statementCode_;
    statementCode_ = Here();
    if (from >= 0 && from <= Here() && !MayRelease(from)) return;
    const int over = EmitJump(Op::Jump);
    const int back = Here();
    Emit(Op::Pop);
    Patch(over, Here());
    Emit(Op::Terminate, {back});
    ++depth_;  // the Pop is only reached from Class_Terminate's return
    statementCode_ = Here();
}

int Compiler::MeArgument(int procNo) {
    const Proc& P = prog_.procs[procNo];
    if (P.classId < 0) return 0;
    if (mePushed_) {
        mePushed_ = false;
        return 1;
    }
    if (!proc_ || proc_->classId != P.classId) Fail(Err::NotDefined, P.spelling);
    Emit(Op::Load, {0, 0});
    return 1;
}

std::vector<bool> Compiler::Interfaces() const {
    std::vector<bool> out(prog_.classes.size(), false);
    for (const ClassDef& d : prog_.classes)
        for (int i : d.implements) out[i] = true;
    return out;
}

bool Compiler::EarlyMember(const std::string& member, const Token& name, bool statement) {
    const int k = valueClass_;
    valueClass_ = -1;
    if (k < 0 || watch_ || lastLoadAt_ < 0 || lastLoadAt_ + 1 + Operands(Op::Load) != Here() ||
        static_cast<Op>(prog_.code[lastLoadAt_]) != Op::Load || Interfaces()[k])
        return false;
    const ClassDef::Member* m = prog_.classes[k].Find(member);
    if (!m || !m->isPublic || m->field >= 0) return false;
    size_t close = AtOp("(") ? MatchingParen(p_) : 0;
    const bool indexed = statement && close && IsOp(toks_[close + 1], "=");  // obj.Item(k) = v
    const bool assigned = statement && (AtOp("=") || indexed);
    // Named arguments (n:=1) go by the object's member at run time.
    for (size_t at = p_; !IsStmtEndToken(toks_[at]) || (IsOp(toks_[at], ":") && IsOp(toks_[at + 1], "=")); ++at)
        if (IsOp(toks_[at], ":") && IsOp(toks_[at + 1], "=")) return false;
    int proc = m->get;
    if (assigned) proc = setMember_ && m->set >= 0 ? m->set : m->let;
    if (proc < 0) return false;
    int indices = 0;  // the arguments before the value of an assignment obj.Item(k) = v
    if (indexed && !IsOp(toks_[p_ + 1], ")")) {
        indices = 1;
        int depth = 0;
        for (size_t at = p_ + 1; at < close; ++at) {
            if (IsOp(toks_[at], "(")) ++depth;
            else if (IsOp(toks_[at], ")")) --depth;
            else if (depth == 0 && IsOp(toks_[at], ",")) ++indices;
        }
    }
    if (assigned && prog_.procs[proc].params.size() != static_cast<size_t>(2 + indices)) return false;
    const Proc& P = prog_.procs[proc];
    if (!assigned && !statement && !P.isFunction) Fail(Err::FunctionNotValue, name.spelling);
    // The object's Load checks that it is one: a procedure of the class runs on an object.
    prog_.code[lastLoadAt_] = static_cast<int32_t>(Op::LoadObject);
    int argc;
    if (assigned) {
        if (indexed) {
            Advance();
            for (int k = 0; k < indices; ++k) {
                if (k) ExpectOp(",");
                Expression();
            }
            ExpectOp(")");
        }
        Advance();  // =
        Expression();
        argc = 2 + indices;
        setMember_ = false;
    } else {
        bool parens = false;
        if (AtOp("(")) {
            const size_t close = MatchingParen(p_);
            // In an expression the parentheses hold the arguments; in a statement only when
            // they close it (c.Add (1), 2 passes (1) as the first argument's value).
            parens = close && (!statement || IsStmtEndToken(toks_[close + 1]) || IsOp(toks_[close + 1], ".") ||
                               IsOp(toks_[close + 1], "("));
        }
        // c.Items(1) of a member without parameters indexes its answer (as F(1) does).
        if (parens && !statement && P.params.size() == 1 && !IsOp(Ahead(1), ")")) parens = false;
        if (parens) Advance();
        mePushed_ = true;
        if (parens || statement) argc = ProcArgs(proc, parens, statement && parens);
        else argc = FillMissing(proc, MeArgument(proc));  // c.Count in an expression: no arguments
        if (parens) ExpectOp(")");
    }
    Emit(Op::Call, {proc, argc});
    return true;
}

bool Compiler::DefaultMember(const Sym& sym, const Token& name, bool statement) {
    if (sym.cls < 0 || watch_ || prog_.classes[sym.cls].defaultMember.empty()) return false;
    const std::string member = prog_.classes[sym.cls].defaultMember;
    const size_t before = prog_.code.size();
    const bool pending = pendingStmt_;
    const int depth = depth_;
    LoadVar(sym);
    if (EarlyMember(member, name, statement)) return true;
    Truncate(before);  // the object's Load goes again: the element rules read it
    pendingStmt_ = pending;
    depth_ = depth;
    return false;
}

bool Compiler::ClassEnumerator() {
    if (Cur().kind != Tok::Name || !IsStmtEndToken(Ahead(1))) return false;
    const Token& t = Cur();
    Sym* sym = FindVar(t.text);
    if (!sym || sym->kind != SymKind::Var || sym->cls < 0 || prog_.classes[sym->cls].enumMember.empty()) return false;
    Advance();
    LoadVar(*sym);
    if (!EarlyMember(prog_.classes[sym->cls].enumMember, t, false)) Fail(Err::NoSuchMember);
    return true;
}

bool Compiler::ClassParam(const std::string& member, const std::string& param) const {
    for (const ClassDef& d : prog_.classes) {
        const ClassDef::Member* m = d.Find(member);
        if (!m) continue;
        for (int proc : {m->get, m->let, m->set})
            if (proc >= 0)
                for (const Param& p : prog_.procs[proc].params)
                    if (PlainName(p.name) == param) return true;  // (a module's own name in it is spelt so)
    }
    return false;
}

void Compiler::EmitReleaseLocals() {
    if (!terminators_) return;
    Emit(Op::ReleaseLocals);
    statementCode_ = -1;  // (the cells just released: always looked at)
    EmitTerminations();
}

}  // namespace basic::compiler
