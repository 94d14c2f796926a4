// Assignments and their targets: variables, elements, fields, Mid and LSet/RSet, ReDim and Erase.
#include "CompilerCore.h"

namespace basic::compiler {

// A reference to the variable, element or field named next (the target of Mid, LSet).
void Compiler::TargetRef() {
    if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "variable");
    Target tg = ParseTarget();
    if (tg.isMember) return FinishRef(tg);
    if (tg.isElem) Emit(Op::RefElem, {tg.scope, tg.slot, tg.nidx});
    else Emit(Op::Ref, {tg.scope, tg.slot});
}

// A field target as a reference: a last array element waiting for its store becomes one.
void Compiler::FinishRef(const Target& tg) {
    if (tg.chain.pendingIndices >= 0) Emit(Op::RefElemInd, {tg.chain.pendingIndices});
}

// Mid(var, start[, length]) = text: overwrites characters of the variable in place.
void Compiler::MidStatement() {
    BeginStatement();
    Advance();
    ExpectOp("(");
    TargetRef();
    ExpectOp(",");
    Expression();
    if (AcceptOp(",")) Expression();
    else Emit(Op::PushMissing);
    ExpectOp(")");
    ExpectOp("=");
    Expression();
    Emit(Op::MidStmt);
    EndStatement();
}

// LSet var = text | RSet var = text: the text aligned in the variable's current length.
void Compiler::LRSetStatement(bool right) {
    BeginStatement();
    Advance();
    TargetRef();
    ExpectOp("=");
    Expression();
    Emit(Op::LRSet, {right ? 1 : 0});
    EndStatement();
}

// name = expr | name(i, ...) = expr | name args (a call)
void Compiler::AssignOrCall() {
    const Token& t = Cur();
    std::string name = t.text;
    Sym* sym = FindVar(name);
    if (name == "me" && sym && proc_->classId >= 0 && !IsOp(Ahead(1), ".")) Fail(Err::MeOutsideClass);
    bool result = proc_->isFunction && name == proc_->name && !sym;
    bool member = IsWithName(t);
    if (member && WithOf(t).record < 0 && IsOp(Ahead(1), ".")) {  // .Add x inside With obj
        EmitWithObject(WithOf(t), false);
        Advance();
        return MemberChainStatement();
    }
    if (result && proc_->retType == VT::Object && IsOp(Ahead(1), ".")) {  // F.Add x inside F
        Sym answer;
        answer.slot = proc_->resultSlot;
        answer.type = VT::Object;
        return MemberStatement(answer);
    }
    if (!member && sym && sym->kind == SymKind::Var && !sym->isArray && IsOp(Ahead(1), "(")) {
        const size_t close = MatchingParen(p_ + 1);
        if (close && IsOp(toks_[close + 1], "=")) {  // obj(k) = v: its default member's Let
            Advance();
            if (DefaultMember(*sym, t, true)) return EndStatement();
            if (sym->type == VT::Object && sym->cls < 0 && sym->record < 0) {  // o(k) = v of As Object: its default member, by name
                LoadVar(*sym);
                Advance();
                int argc = 0;
                for (; !AtOp(")"); ++argc) {
                    if (argc) ExpectOp(",");
                    Expression();
                }
                ExpectOp(")");
                ExpectOp("=");
                Expression();
                Emit(Op::CallMember, {Constant(Value::Str("")), argc + 1, -1, 1});
                Emit(Op::Pop);
                return EndStatement();
            }
            --p_;
        }
    }
    if (!member && sym && sym->kind == SymKind::Var && sym->record < 0 && Ahead(1).kind == Tok::Op) {
        // obj.Member ... or obj(i).Member ...: a call of the object's member
        size_t k = p_ + 1;
        if (Ahead(1).text == "(") k = MatchingParen(k) + 1;
        while (k > p_ + 1 && IsOp(toks_[k], "(") && MatchingParen(k)) k = MatchingParen(k) + 1;  // c(1)(2).Add x
        if (k > p_ + 1 || Ahead(1).text == ".")
            if (IsOp(toks_[k], ".")) return MemberStatement(*sym);
    }
    if (!member && !sym) RefuseApplication(t);
    if (!member && IsOp(Ahead(1), ".") && !(sym && sym->record >= 0) && !(result && proc_->retRecord >= 0))
        Fail(Err::UnexpectedToken, "'.' (objects are not supported)");
    bool isProc = !member && !sym && !(proc_->isFunction && name == proc_->name) && procIndex_.count(name);
    bool isBuiltin = !member && !sym && !isProc && !(proc_->isFunction && name == proc_->name) && FindBuiltin(name) >= 0;
    if (isProc || isBuiltin) return CallStatement(false);
    if (!member && !sym && !(proc_->isFunction && name == proc_->name)) {
        // An unknown name followed by arguments is a call of something undefined.
        bool assign = IsOp(Ahead(1), "=") || IsOp(Ahead(1), "(");
        if (!assign) Fail(Err::NotDefined, t.spelling);
        if (IsOp(Ahead(1), "(")) {
            // name(...) = x for an undeclared array is an error; name(...) alone a call.
            Fail(explicit_ ? Err::VariableNotDefined : Err::NotDefined, t.spelling);
        }
    }
    Target target = ParseTarget();
    if (target.isMember && target.chain.type == VT::Object && !target.chain.isArray && AtOp(".")) {
        FinishRef(target);  // h.Items.Add x: the member of the object in a field
        return MemberChainStatement();
    }
    ExpectOp("=");
    if (target.isMember || target.isElem || !TryAppend(target)) {
        const int from = Here();
        Expression();
        StoreTarget(target, from);
    }
    EndStatement();
}

// s = s & a & b ... compiles to appends onto s in place (unless a call could see s).
bool Compiler::TryAppend(const Target& target) {
    if (Cur().kind != Tok::Name || Cur().text != target.name || !IsOp(Ahead(1), "&"))
        return false;
    size_t savePos = p_, saveCode = prog_.code.size(), saveDiags = diags_.size();
    int saveCalls = calls_, saveDepth = depth_, saveMax = maxDepth_;
    bool savePending = pendingStmt_;
    Advance();
    bool ok = true;
    while (AcceptOp("&")) {
        Operators(kAddPrecedence);
        if (calls_ != saveCalls) { ok = false; break; }
        Emit(Op::Append, {target.scope, target.slot});
    }
    if (ok && AtStmtEnd()) return true;
    if (diags_.size() != saveDiags) throw SyntaxError{};
    p_ = savePos;
    Truncate(saveCode);
    calls_ = saveCalls;
    depth_ = saveDepth;
    maxDepth_ = saveMax;
    pendingStmt_ = savePending;
    return false;
}

// The variable (or array element) on the left of =, the indices emitted.
Compiler::Target Compiler::ParseTarget() {
    Target tg;
    const Token& t = Cur();
    tg.name = t.text;
    int line = t.line;
    if (IsWithName(t)) {
        const WithObject& w = WithOf(t);
        Advance();
        EmitWithObject(w, true);
        tg.isMember = true;
        tg.chain = FieldChain(w.record, true, true);
        return tg;
    }
    if (proc_->isFunction && t.text == proc_->name && !FindLocal(t.text)) {
        CheckSuffix(t, proc_->retType);
        Advance();
        tg.slot = proc_->resultSlot;
        tg.type = proc_->retType;
        if (AtOp("(")) Fail(Err::NotAssignable, t.spelling);
        if (AtOp(".") && proc_->retRecord >= 0) {
            Emit(Op::Ref, {0, proc_->resultSlot});
            tg.isMember = true;
            tg.chain = FieldChain(proc_->retRecord, true, true);
        }
        return tg;
    }
    Sym* sym = FindVar(t.text);
    if (!sym) sym = &Implicit(t, line);
    if (sym->kind == SymKind::Const) Fail(Err::AssignToConst, t.spelling);
    CheckSuffix(t, sym->type);
    Advance();
    tg.scope = sym->scope;
    tg.slot = sym->slot;
    tg.type = sym->type;
    if (sym->isArray && AtOp("(") && IsOp(Ahead(1), ")")) {  // w() = Split(s): the whole array
        Advance();
        Advance();
    }
    if (AtOp("(")) {
        if (sym->type != VT::Empty && sym->type != VT::Object && !sym->isArray) Fail(Err::NotAssignable, t.spelling);
        EmitAutoNew(*sym);
        tg.isElem = true;
        tg.nidx = Indices();
    }
    if (AtOp(".") && sym->record >= 0) {
        if (tg.isElem) Emit(Op::RefElem, {tg.scope, tg.slot, tg.nidx});
        else if (sym->isArray) Fail(Err::NotAssignable, t.spelling);
        else Emit(Op::Ref, {tg.scope, tg.slot});
        tg.isElem = false;
        tg.isMember = true;
        tg.chain = FieldChain(sym->record, true, true);
    }
    return tg;
}

void Compiler::CheckSuffix(const Token& t, VT declared) {
    if (t.suffix && SuffixType(t.suffix) != declared) Fail(Err::SuffixConflict, t.spelling);
}

Sym* Compiler::FindVar(const std::string& name) {
    if (Sym* s = FindLocal(name)) return s;
    return FindGlobal(name);
}

// A name used without declaration: an error under Option Explicit, else a new local.
Sym& Compiler::Implicit(const Token& t, int line) {
    if (t.text == "me") Fail(Err::MeOutsideClass);
    if (explicit_ || constMode_) Fail(constMode_ ? Err::ConstRequired : Err::VariableNotDefined, t.spelling);
    VT type = DefaultType(t.text, t.suffix);
    Sym& sym = Declare(t.text, t.spelling, type, false, Value::Default(type), false, false, line);
    if (index_) index_->symbols.back().implicit = true;
    return sym;
}

int Compiler::Indices() {
    ExpectOp("(");
    int n = 0;
    if (AtOp(")")) Fail(Err::ExpectedExpression);
    for (;;) {
        Expression();
        if (++n > kMaxDims) Fail(Err::TooManyDimensions);
        if (AcceptOp(")")) break;
        ExpectOp(",");
    }
    return n;
}

// ReDim's "(bounds, ...)": two values per dimension; answers the count.
int Compiler::ReDimBounds() {
    ExpectOp("(");
    int n = 0;
    for (;;) {
        if (++n > kMaxDims) Fail(Err::TooManyDimensions);
        Expression();
        // A bound without "To" is the upper one; Missing stands for the base.
        if (Accept(Kw::To)) Expression();
        else Emit(Op::PushMissing);
        if (AcceptOp(")")) break;
        ExpectOp(",");
    }
    return n;
}

// The array field a ReDim or Erase names (r.d, a(i).d, .d inside With, F.d in Function
// F): emits a reference to its cell. False, with nothing consumed, when the name starts
// no field of a record.
bool Compiler::ArrayFieldRef(Chain& c, bool bounds) {
    const Token& t = Cur();
    if (IsWithName(t)) {
        const WithObject& w = WithOf(t);
        Advance();
        EmitWithObject(w, true);
        c = FieldChain(w.record, true, false, bounds);
    } else {
        bool dot = IsOp(Ahead(1), ".");
        if (proc_->isFunction && t.text == proc_->name && !FindLocal(t.text)) {
            if (!dot || proc_->retRecord < 0) return false;
            CheckSuffix(t, proc_->retType);
            Advance();
            Emit(Op::Ref, {0, proc_->resultSlot});
            c = FieldChain(proc_->retRecord, true, false, bounds);
        } else {
            Sym* sym = FindVar(t.text);
            if (!sym || sym->kind != SymKind::Var || sym->record < 0) return false;
            if (!dot && sym->isArray && IsOp(Ahead(1), "(")) {
                size_t close = MatchingParen(p_ + 1);
                dot = close && IsOp(toks_[close + 1], ".");
            }
            if (!dot) return false;
            CheckSuffix(t, sym->type);
            Advance();
            if (AtOp("(")) {
                int n = Indices();
                Emit(Op::RefElem, {sym->scope, sym->slot, n});
            } else if (sym->isArray) {
                Fail(Err::NotAssignable, t.spelling);
            } else {
                Emit(Op::Ref, {sym->scope, sym->slot});
            }
            c = FieldChain(sym->record, true, false, bounds);
        }
    }
    if (!c.isArray) Fail(Err::Expected, "array");
    return true;
}

void Compiler::ReDimStatement() {
    BeginStatement();
    Advance();
    bool preserve = Accept(Kw::Preserve);
    for (;;) {
        if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "array name");
        Chain field;
        if (ArrayFieldRef(field, true)) {
            int n = ReDimBounds();
            if (Accept(Kw::As)) {
                VT declared = TypeName();
                if (declared != field.type || (declared == VT::Record && lastRecord_ != field.typeRecord))
                    Fail(Err::Duplicate, field.last);
            }
            int32_t code = field.type == VT::Record ? 100 + field.typeRecord : static_cast<int32_t>(field.type);
            Emit(Op::ReDimInd, {n, preserve ? 1 : 0, code});
            if (!AcceptOp(",")) break;
            continue;
        }
        const Token& t = Cur();
        int line = t.line;
        std::string name = t.text, spelling = t.spelling;
        Sym* sym = FindVar(name);
        Advance();
        if (AtOp(".")) Fail(Err::UnexpectedToken, "'.'");
        int n = ReDimBounds();
        VT type = sym ? sym->type : SuffixType(t.suffix);
        int record = sym ? sym->record : -1;
        if (Accept(Kw::As)) {
            VT declared = TypeName();
            if (declared == VT::Record) record = lastRecord_;
            if (sym && sym->type != declared) Fail(Err::Duplicate, spelling);
            type = declared;
        }
        if (!sym) {
            if (explicit_) Fail(Err::VariableNotDefined, spelling);
            Value init;
            init.t = VT::Array;
            init.a = nullptr;
            init.fixed = true;
            sym = &Declare(name, spelling, type, true, init, false, false, line);
            sym->record = record;
        } else if (sym->kind == SymKind::Const || (!sym->isArray && sym->type != VT::Empty)) {
            Fail(Err::NotAssignable, spelling);
        }
        // Record elements are coded as 100 + their record type.
        int32_t code = type == VT::Record ? 100 + record : static_cast<int32_t>(type);
        Emit(Op::ReDim, {sym->scope, sym->slot, n, preserve ? 1 : 0, code});
        if (!AcceptOp(",")) break;
    }
    EndStatement();
}

void Compiler::EraseStatement() {
    BeginStatement();
    Advance();
    for (;;) {
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "array name");
        Chain field;
        if (ArrayFieldRef(field, false)) {
            Emit(Op::EraseInd);
            if (!AcceptOp(",")) break;
            continue;
        }
        Sym* sym = FindVar(Cur().text);
        if (!sym || sym->kind != SymKind::Var) Fail(explicit_ || !sym ? Err::VariableNotDefined : Err::NotAssignable, Cur().spelling);
        Advance();
        Emit(Op::Erase, {sym->scope, sym->slot});
        if (!AcceptOp(",")) break;
    }
    EndStatement();
}

}  // namespace basic::compiler
