// Objects: Set, New, Dim As New, and members called late (c.Add x, Key:="k"; c.Count;
// c.Item(1).Remove 2), resolved on the object when the line runs.
#include "CompilerCore.h"

namespace basic::compiler {

// A class name after New, As New or TypeOf ... Is: Collection, Dictionary or
// Scripting.Dictionary, passed over.
int Compiler::ClassName() {
    const bool library = (IsText(Cur(), "vba") && IsOp(Ahead(1), ".") && IsWord(Ahead(2), Kw::Collection)) ||
                         (IsWord(Cur(), Kw::Scripting) && IsOp(Ahead(1), ".") && IsWord(Ahead(2), Kw::Dictionary));
    if (library) {  // VBA.Collection, Scripting.Dictionary: the library's, whatever the project names so
        Advance();
        Advance();
    }
    const int project = library ? -1 : ProjectClassAt();
    const int cls = project >= 0 ? kFirstClassId + project : Cur().kind == Tok::Name ? ObjClassOf(Cur().text) : -1;
    if (cls < 0) Fail(Err::UnknownClass, Cur().spelling);
    Advance();
    return cls;
}

// A variable's value; one declared As New gets its object first if it has none.
void Compiler::LoadVar(const Sym& sym) {
    EmitAutoNew(sym);
    lastLoadAt_ = Here();
    Emit(Op::Load, {sym.scope, sym.slot});
    valueClass_ = sym.cls;
}

// The arguments of a member: in parentheses or up to the statement's end, by position or
// named (Key:="k"). Answers the count pushed; `map` the constant naming each one ("" for one
// by position, lines apart), or -1 when all are by position: the object's class places them.
int Compiler::MemberArgs(const std::string& member, bool parens, int& map) {
    map = -1;
    std::string names;
    std::set<std::string> seen;
    bool named = false;
    int argc = 0;
    if (AtArgEnd(parens)) return 0;
    for (;;) {
        const bool isNamed = Cur().kind == Tok::Name && IsOp(Ahead(1), ":") && IsOp(Ahead(2), "=");
        if (isNamed) {
            if (!KnownParam(member, Cur().text) && !ClassParam(member, Cur().text)) Fail(Err::NamedArgNotFound, Cur().spelling);
            if (!seen.insert(Cur().text).second) Fail(Err::Duplicate, Cur().spelling);
            names += Cur().text;
            Advance();
            Advance();
            Advance();
            Expression();
            named = true;
        } else {
            if (named) Fail(Err::Expected, "named argument");
            if (AtOp(",") || AtArgEnd(parens)) Emit(Op::PushMissing);
            else Expression();
        }
        names += '\n';
        if (++argc > kMaxArgs) Fail(Err::ArgCount, member);
        if (AtArgEnd(parens)) break;
        ExpectOp(",");
    }
    if (named) map = Constant(Value::Str(names));
    return argc;
}

// ".member [(args)]" after a value in an expression, or (statement) the last member of a
// call statement, whose arguments need no parentheses.
void Compiler::MemberCall(bool statement) {
    Advance();  // "."
    const Token& t = Cur();
    if (t.kind != Tok::Name) Fail(Err::Expected, "member name");
    const std::string member = t.text;
    const Token& name = t;
    Advance();
    if (EarlyMember(member, name, statement)) return;
    int map = -1, argc = 0;
    bool let = false;
    if (AtOp("(")) {
        // In a statement, "(" may open the first argument instead: c.Add (1), "k".
        const size_t close = MatchingParen(p_);
        const Token& after = close ? toks_[close + 1] : Cur();
        const bool assigned = statement && close && IsOp(after, "=");  // d.Item("k") = v
        const bool parens = !statement || assigned ||
                            (close && (IsStmtEndToken(after) || IsOp(after, ".") || IsOp(after, "(")));
        if (parens) {
            Advance();
            argc = MemberArgs(member, true, map);
            ExpectOp(")");
            if (assigned) {
                Advance();
                Expression();
                ++argc;
                let = true;
                if (map >= 0) map = Constant(Value::Str(prog_.consts[map].AsStr() + "\n"));  // the value: by position
            }
        } else {
            argc = MemberArgs(member, false, map);
        }
    } else if (statement && AtOp("=")) {
        Advance();
        Expression();
        argc = 1;
        let = true;
    } else if (statement && !AtOp(".")) {
        argc = MemberArgs(member, false, map);
    }
    Emit(Op::CallMember, {Constant(Value::Str(member)), argc, map, let ? (setMember_ ? 2 : 1) : 0});
    if (let) setMember_ = false;
}

// A statement that calls a member of the object in a variable: c.Add 1, "k" / c(2).Remove 1
// / c.Item(1).Add x / obj.Prop = v.
void Compiler::MemberStatement(const Sym& sym) {
    Advance();
    if (AtOp("(")) {
        EmitAutoNew(sym);
        int n = Indices();
        Emit(Op::LoadElem, {sym.scope, sym.slot, n});
    } else {
        LoadVar(sym);
    }
    MemberChainStatement();
}

// The rest of a member call statement, its object on the stack: indices and members, the
// last member taking the statement's arguments.
void Compiler::MemberChainStatement() {
    for (;;) {
        if (AtOp("(")) {
            int n = Indices();
            Emit(Op::LoadElemInd, {n});
            continue;
        }
        if (!AtOp(".")) Unexpected();
        // The last member takes the statement's arguments; one before it answers a value.
        size_t k = p_ + 2;
        if (IsOp(toks_[k], "(")) {
            const size_t close = MatchingParen(k);
            if (close) k = close + 1;
        }
        const bool last = !(IsOp(toks_[k], ".") || IsOp(toks_[k], "("));
        MemberCall(last);
        if (last) break;
    }
    Emit(Op::Pop);
    EndStatement();
}

// Set target = object | Nothing: stores the reference, without the value rules of =.
void Compiler::SetStatement() {
    BeginStatement();
    Advance();
    if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "variable");
    if (Cur().text == "me" && FindVar("me") && !IsOp(Ahead(1), ".")) Fail(Err::MeOutsideClass);
    if (Sym* obj = FindVar(Cur().text); obj && obj->kind == SymKind::Var && obj->record < 0 && obj->type == VT::Object &&
                                        IsOp(Ahead(1), ".")) {
        setMember_ = true;  // Set obj.Child = x: the member's Property Set
        MemberStatement(*obj);
        return;
    }
    if (Sym* obj = FindVar(Cur().text); obj && obj->kind == SymKind::Var && obj->record < 0 && obj->type == VT::Object &&
                                        !obj->isArray && IsOp(Ahead(1), "(")) {
        const size_t close = MatchingParen(p_ + 1);
        if (close && IsOp(toks_[close + 1], "=")) {  // Set obj(k) = x: the default member's Set
            const Token& t = Cur();
            Advance();
            setMember_ = true;
            if (DefaultMember(*obj, t, true)) return EndStatement();
            setMember_ = false;
            if (obj->cls < 0) {
                LoadVar(*obj);
                Advance();
                int argc = 0;
                for (; !AtOp(")"); ++argc) {
                    if (argc) ExpectOp(",");
                    Expression();
                }
                ExpectOp(")");
                ExpectOp("=");
                Expression();
                Emit(Op::SetCheck);
                Emit(Op::CallMember, {Constant(Value::Str("")), argc + 1, -1, 2});
                Emit(Op::Pop);
                return EndStatement();
            }
            --p_;
        }
    }
    if (proc_ && proc_->isFunction && Cur().text == proc_->name && !FindLocal(Cur().text) && proc_->retType == VT::Object &&
        IsOp(Ahead(1), ".")) {  // Set F.Item(k) = x inside F
        Sym answer;
        answer.slot = proc_->resultSlot;
        answer.type = VT::Object;
        setMember_ = true;
        MemberStatement(answer);
        return;
    }
    Target target = ParseTarget();
    ExpectOp("=");
    Expression();
    Emit(Op::SetCheck);
    if (!target.isMember && !target.isElem)
        if (const Sym* declared = FindVar(target.name); declared && declared->cls >= 0) Emit(Op::CheckClass, {declared->cls});
    StoreTarget(target, -1);
    EndStatement();
}

// The store of an assignment whose value is on the stack. For = (the value's code starts at
// letFrom), an object there stands for its default value, which a Collection has none of:
// checked where the value is a single operand that may be an object.
void Compiler::StoreTarget(const Target& target, int letFrom) {
    const VT type = target.isMember ? target.chain.type : target.type;
    if (letFrom >= 0 && type == VT::Object && !target.isMember && !target.isElem) {
        Emit(Op::LetCheck, {1, target.scope, target.slot});
    } else if (letFrom >= 0 && lastOperators_ == 0 && (type == VT::Empty || type == VT::Object)) {
        const Op first = static_cast<Op>(prog_.code[letFrom]);
        const bool constant = (first == Op::PushConst || first == Op::PushInt || first == Op::PushLng || first == Op::PushEmpty) &&
                              letFrom + 1 + Info(first).operands == Here() &&
                              !(first == Op::PushConst && prog_.consts[prog_.code[letFrom + 1]].t == VT::Object);
        if (!constant) Emit(Op::LetCheck, {0, 0, 0});
    } else if (letFrom >= 0 && valueClass_ >= 0 && lastLoadAt_ >= letFrom && lastLoadAt_ + 1 + Operands(Op::Load) == Here()) {
        Emit(Op::LetCheck, {0, 0, 0});  // n = obj of a class into a typed cell: its default member's value
    }
    if (target.isMember) {
        if (target.chain.pendingIndices >= 0) Emit(Op::StoreElemInd, {target.chain.pendingIndices});
        else Emit(Op::StoreRef);
    } else if (target.isElem) {
        Emit(Op::StoreElem, {target.scope, target.slot, target.nidx});
    } else {
        Emit(Op::Store, {target.scope, target.slot});
    }
}

}  // namespace basic::compiler
