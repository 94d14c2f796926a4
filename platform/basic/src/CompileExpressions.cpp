// Expressions: the precedence table climbed, operands, names, calls of functions and the library.
#include "CompilerCore.h"

namespace basic::compiler {

// Err.Number, Err.Description, Err.Clear, Err.Raise: the built-in that serves the member
// after "Err" (the current token is the "." ).
int Compiler::ErrMember() {
    Advance();
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "Number, Description, Source, Clear or Raise");
    static const std::map<std::string, const char*> kMembers = {
        {"number", "err"}, {"description", "err.description"}, {"clear", "err.clear"}, {"raise", "err.raise"},
        {"source", "err.source"}, {"helpfile", "err.helpfile"}, {"helpcontext", "err.helpcontext"},
        {"lastdllerror", "err.lastdllerror"}};
    // The lookup uses the token's text, while the error shows the spelling from the script.
    // Err.Number leads to the same built-in as Err alone.
    auto it = kMembers.find(Cur().text);
    if (it == kMembers.end()) Fail(Err::NoMember, Cur().spelling, "Err");
    return FindBuiltin(it->second);
}

void Compiler::Expression() {
    DepthGuard guard(*this);
    // Each expression counts its own operators, and the outer count is put back at the end. For a
    // + b + (c * d) the inner expression counts 1, and lastOperators_ ends at 2 for the whole.
    const int outer = operators_;
    operators_ = 0;
    Operators(1);
    lastOperators_ = operators_;
    operators_ = outer;
}

// An operand, then the binary operators of precedence `min` and above (Operators.h):
// each one's right operand takes only the operators that bind tighter than it.
void Compiler::Operators(int min) {
    // The operand of Not takes every operator from kNotPrecedence up, so those are emitted before
    // the Not and it applies to their result.
    if (min <= kNotPrecedence && At(Kw::Not)) {
        Advance();
        DepthGuard guard(*this);
        Operators(kNotPrecedence);
        Emit(Op::Not);
        ++operators_;
    } else {
        Unary();
    }
    for (;;) {
        const BinaryOperator* b = BinaryOperatorAt(Cur());
        if (!b || b->precedence < min) return;
        Advance();
        // Asking for one level more makes operators of equal precedence group from the left: in 10
        // - 4 - 3 the right operand stops at the second minus, which gives 3 and not 9. The
        // operator is emitted after both operands, as the stack needs.
        Operators(b->precedence + 1);
        ++operators_;
        if (b->op == Op::Like) Emit(Op::Like, {compareText_ ? 1 : 0});
        else if (b->op == Op::Is) Emit(Op::Is);
        else if (b->precedence == kComparePrecedence) EmitCompare(b->op);
        else Emit(b->op);
    }
}

// A comparison; under Option Compare Text strings compare without regard to case.
void Compiler::EmitCompare(Op op) {
    // A constant expression keeps the plain operator, the form that EvalConst turns into a BinOp.
    if (compareText_ && !constMode_) Emit(Op::CmpText, {static_cast<int32_t>(op)});
    else Emit(op);
}

void Compiler::Unary() {
    if (AcceptOp("-")) {
        DepthGuard guard(*this);
        // The operand may have further signs and includes any power, so -2 ^ 2 is -(2 ^ 2), which
        // is -4.
        Unary();
        Emit(Op::Neg);
        ++operators_;
        return;
    }
    if (AcceptOp("+")) {
        DepthGuard guard(*this);
        Unary();
        // A plus sign emits no code but still counts as an operator.
        ++operators_;
        return;
    }
    Power();
}

// The loop groups powers from the left: 2 ^ 3 ^ 2 is 8 ^ 2, which is 64.
void Compiler::Power() {
    Primary();
    while (AcceptOp("^")) {
        // The exponent may carry its own sign: 2 ^ -1.
        if (AcceptOp("-")) {
            DepthGuard guard(*this);
            Primary();
            // The sign is applied to the exponent before the power is taken, and it covers just
            // the one operand after it.
            Emit(Op::Neg);
        } else {
            AcceptOp("+");
            Primary();
        }
        Emit(Op::Pow);
        ++operators_;
    }
}

void Compiler::Primary() {
    const Token& t = Cur();
    switch (t.kind) {
        case Tok::Number: PushValue(t.value); Advance(); return;
        case Tok::String: PushValue(Value::Str(t.text)); Advance(); return;
        case Tok::Op:
            if (IsOp(t, "(")) {
                Advance();
                // Parentheses start again at the lowest precedence, with an operator count of
                // their own.
                Expression();
                ExpectOp(")");
                return;
            }
            if (AtStmtEnd()) Fail(Err::ExpectedExpression);
            Unexpected();
        case Tok::Name: return NameExpr();
        case Tok::Error: Unexpected();
        default: Fail(Err::ExpectedExpression);
    }
}

void Compiler::NameExpr() {
    const Token& t = Cur();
    valueRecord_ = -1;
    if (IsWithName(t)) {
        const WithObject& w = WithOf(t);
        Advance();
        EmitWithObject(w, false);
        if (w.record < 0) return Postfix(-1);  // an object's members: .Count, .Item(1)
        valueRecord_ = FieldChain(w.record, false).record;
        return;
    }
    // A watch in a class's procedure: a field by its name, read from Me.
    if (watch_ && t.kind == Tok::Name && watchFields_.count(t.text) && !FindLocal(t.text)) {
        Advance();
        Emit(Op::Load, {0, 0});
        Emit(Op::CallMember, {Constant(Value::Str(t.text)), 0, -1, 0});
        return Postfix(-1);
    }
    // Enum.Member: the Enum's constant.
    if (t.kind == Tok::Name && enumNames_.count(t.text) && IsOp(Ahead(1), ".") && Ahead(2).kind == Tok::Name && !FindVar(t.text)) {
        Advance();
        Advance();
        return NameExpr();
    }
    switch (t.kw) {
        case Kw::True: case Kw::False:
            PushValue(Value::Bool(t.kw == Kw::True));
            Advance();
            return;
        case Kw::Empty: Emit(Op::PushEmpty); Advance(); return;
        case Kw::Nothing:
            if (FindVar(t.text)) break;
            PushValue(Value::Nothing());
            Advance();
            return;
        case Kw::TypeOf:
            if (FindVar(t.text) || procIndex_.count(t.text) || constMode_) break;
            return TypeOfExpr();
        case Kw::New:
            if (constMode_) break;
            Advance();
            EmitNew(ClassName());
            return Postfix(-1);
        default: break;
    }
    if (t.Reserved() && t.kw != Kw::Print) {
        if (AtStmtEnd()) Fail(Err::ExpectedExpression);
        Unexpected();
    }
    Sym* sym = FindVar(t.text);
    bool isResult = proc_ && proc_->isFunction && t.text == proc_->name && !FindLocal(t.text);
    if (sym && sym->kind == SymKind::Const) {
        CheckSuffix(t, sym->type);
        PushValue(sym->constVal);
        Advance();
        return;
    }
    if (constMode_ && !sym && IsLibraryModule(t.text) && IsOp(Ahead(1), ".") && Ahead(2).kind == Tok::Name) {
        Advance();  // VBA.vbTextCompare: the library's constant
        Advance();
        return NameExpr();
    }
    if (constMode_) {
        int b = BuiltinOf(t);
        if (b < 0 || sym) Fail(Err::ConstRequired);
        return BuiltinCall(b);
    }
    if (!sym) RefuseApplication(t);
    if (!sym && IsLibraryModule(t.text) && !procIndex_.count(t.text) && IsOp(Ahead(1), ".") &&
        Ahead(2).kind == Tok::Name)
        return QualifiedLibraryCall();
    if (sym) {
        CheckSuffix(t, sym->type);
        if (sym->isArray && AtWholeArray()) {  // a(): the whole array
            Advance();
            Advance();
            Advance();
            Emit(Op::Load, {sym->scope, sym->slot});
            return;
        }
        Advance();
        if (AtOp("(") && DefaultMember(*sym, t, false)) return Postfix(-1);  // obj(k): its default member's
        if (AtOp("(")) {
            if (!sym->isArray && sym->type != VT::Empty && sym->type != VT::Object) Fail(Err::NotDefined, t.spelling);
            EmitAutoNew(*sym);
            int n = Indices();
            Emit(Op::LoadElem, {sym->scope, sym->slot, n});
            if (sym->record < 0) return Postfix(-1);
            const Chain ch = FieldChain(sym->record, false);
            valueRecord_ = ch.record;
            if (ch.type == VT::Object && !ch.isArray) Postfix(-1);
            return;
        }
        LoadVar(*sym);
        if (!sym->isArray && sym->record >= 0) {
            const Chain ch = FieldChain(sym->record, false);
            valueRecord_ = ch.record;
            if (ch.type == VT::Object && !ch.isArray) Postfix(-1);  // h.Items.Count, h.Items(2)
        } else if (!sym->isArray) {
            Postfix(-1);
        }
        return;
    }
    if (isResult && !(IsOp(Ahead(1), "("))) {
        CheckSuffix(t, proc_->retType);
        Advance();
        Emit(Op::Load, {0, proc_->resultSlot});
        if (proc_->retType == VT::Object) return Postfix(-1);
        valueRecord_ = FieldChain(proc_->retRecord, false).record;
        return;
    }
    auto it = procIndex_.find(t.text);
    if (it != procIndex_.end()) {
        if (watch_) Fail(Err::InvalidCall);  // a watch calls no script procedure
        const Proc& P = prog_.procs[it->second];
        std::string shown = t.spelling;
        if (!P.isFunction) Fail(Err::FunctionNotValue, shown);
        Advance();
        int argc = 0;
        // F(1) of a Function without parameters that answers an array (or a Variant)
        // indexes its answer, as F()(1) does.
        const bool indexesAnswer = P.params.empty() && (P.retIsArray || P.retType == VT::Empty) && AtOp("(") &&
                                   !(IsOp(Ahead(1), ")"));
        if (!indexesAnswer && AcceptOp("(")) {
            argc = ProcArgs(it->second, true, false);
            ExpectOp(")");
        } else {
            argc = FillMissing(it->second, MeArgument(it->second));
        }
        Emit(P.isApp ? Op::CallApp : Op::Call, {it->second, argc});
        const Proc& called = prog_.procs[it->second];
        if (called.retIsArray && AtOp("(")) return Postfix(called.retRecord);
        if (called.retRecord < 0 && !called.retIsArray) return Postfix(-1);
        valueRecord_ = FieldChain(called.retRecord, false).record;
        return;
    }
    if (t.kw == Kw::Dialog && IsOp(Ahead(1), "(") && !procIndex_.count(t.text)) {
        Advance();
        Advance();
        DialogRecord();
        ExpectOp(")");
        return;
    }
    if (FileFunction()) return;
    int b = BuiltinOf(t);
    if (b >= 0 && t.kw == Kw::Err && IsOp(Ahead(1), ".")) {
        Advance();
        b = ErrMember();
    }
    if (b >= 0) return BuiltinCall(b);
    if (IsOp(Ahead(1), "(")) Fail(Err::NotDefined, t.spelling);
    Sym& s = Implicit(t, t.line);
    Advance();
    Emit(Op::Load, {s.scope, s.slot});
}

// TypeOf obj Is Collection | Object: the object's class
void Compiler::TypeOfExpr() {
    Advance();
    Primary();
    Expect(Kw::Is);
    if (At(Kw::Object)) {
        PushValue(Value::Str("object"));
        Advance();
    } else {
        const int cls = ClassName();
        PushValue(Value::Str(cls >= kFirstClassId                                ? prog_.classes[cls - kFirstClassId].name
                             : cls == static_cast<int>(ObjClass::Dictionary) ? "dictionary"
                                                                              : "collection"));
    }
    Emit(Op::CallBuiltin, {FindBuiltin("typeof.is"), 2});
}

// Module.Function (VBA.Left$, Math.Sqr, VBA.Strings.InStr): always the library's function,
// whatever the script itself names so.
void Compiler::QualifiedLibraryCall() {
    // Several prefixes may follow one another: VBA.Strings.InStr drops VBA and then Strings. The
    // name after the last dot is kept for the lookup.
    while (Cur().kind == Tok::Name && IsLibraryModule(Cur().text) && IsOp(Ahead(1), ".") &&
           Ahead(2).kind == Tok::Name) {
        Advance();
        Advance();
    }
    if (FileFunction()) return;
    int b = BuiltinOf(Cur());
    if (b < 0) Fail(Err::NotDefined, Cur().spelling);
    BuiltinCall(b);
}

// The built-in a name calls: Date$ and Time$ are functions of their own (text, where
// Date and Time answer Dates).
int Compiler::BuiltinOf(const Token& t) {
    // The name with its $ is tried first, so Date$ finds its own function; Left$ has no separate
    // entry to find and falls back to the plain name.
    if (t.suffix == '$') {
        int b = FindBuiltin(t.text + "$");
        if (b >= 0) return b;
    }
    return FindBuiltin(t.text);
}

void Compiler::BuiltinCall(int b) {
    const Token& t = Cur();
    std::string shown = t.spelling;
    const std::string name = GetBuiltin(b).name;
    bool ownDollar = !name.empty() && name.back() == '$';
    if (t.suffix && !(t.suffix == '$' && (GetBuiltin(b).dollar || ownDollar))) Fail(Err::SuffixConflict, shown);
    Advance();
    int argc = 0;
    if (AcceptOp("(")) {
        argc = BuiltinArgs(b, true);
        ExpectOp(")");
    }
    CheckBuiltinArgs(b, argc, shown);
    // A named constant of the library (vbString, vbCrLf) is its value, as a literal's: its
    // type is known from here on, and nothing is called when it runs.
    Value constant;
    BuiltinEnv none;
    if (argc == 0 && ConstantBuiltin(b) && GetBuiltin(b).fn(none, nullptr, 0, constant) == Err::None) PushValue(constant);
    else Emit(Op::CallBuiltin, {b, argc});
    if (!constMode_) Postfix(-1);
}

// Indices and members after a value that is no variable: F()(2), Split(s)(1),
// Squares(3)(1).X, c.Item(1).Count, c(2)("key"); the elements of an array of records
// (`record`) take their fields after the indices.
void Compiler::Postfix(int record) {
    for (;;) {
        if (AtOp("(") && !(IsOp(Ahead(1), ")"))) {
            valueClass_ = -1;
            int n = Indices();
            Emit(Op::LoadElemInd, {n});
            if (record >= 0) {  // an element of an array of records: its fields
                const Chain ch = FieldChain(record, false);
                valueRecord_ = ch.record;
                if (!(ch.type == VT::Object && !ch.isArray)) return;
            }
            record = -1;
        } else if (AtOp(".") && Ahead(1).kind == Tok::Name && record < 0) {
            MemberCall(false);
        } else {
            return;
        }
    }
}

}  // namespace basic::compiler
