// Calls of class members: a member of a variable declared As a class called directly (its
// default member and its enumerator too), Me passed to the class's own procedures, New and
// its Class_Initialize, and the points where a released object's Class_Terminate runs.
#include "CompilerCore.h"

namespace basic::compiler {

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
