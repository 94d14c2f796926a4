// Calls: a procedure's arguments by its parameters' rules (by reference, temporaries, Optional, ParamArray) and the library's.
#include "CompilerCore.h"

namespace basic {

// The parameter names of the library functions that scripts call with named arguments
// (MsgBox Prompt:="x", Title:="t"), in order; null for a function without them.
const std::vector<const char*>* BuiltinParamNames(const std::string& fn) {
    static const std::map<std::string, std::vector<const char*>> kParams = {
        {"err.raise", {"number", "source", "description", "helpfile", "helpcontext"}},
        {"msgbox", {"prompt", "buttons", "title", "helpfile", "context"}},
        {"inputbox", {"prompt", "title", "default", "xpos", "ypos", "helpfile", "context"}},
        {"format", {"expression", "format", "firstdayofweek", "firstweekofyear"}},
        {"replace", {"expression", "find", "replace", "start", "count", "compare"}},
        {"split", {"expression", "delimiter", "limit", "compare"}},
        {"join", {"sourcearray", "delimiter"}},
        {"filter", {"sourcearray", "match", "include", "compare"}},
        {"strcomp", {"string1", "string2", "compare"}},
        {"instrrev", {"stringcheck", "stringmatch", "start", "compare"}},
        {"round", {"number", "numdigitsafterdecimal"}},
        {"dateadd", {"interval", "number", "date"}},
        {"datediff", {"interval", "date1", "date2", "firstdayofweek", "firstweekofyear"}},
        {"datepart", {"interval", "date", "firstdayofweek", "firstweekofyear"}},
        {"dateserial", {"year", "month", "day"}},
        {"timeserial", {"hour", "minute", "second"}},
        {"weekday", {"date", "firstdayofweek"}},
        {"monthname", {"month", "abbreviate"}},
        {"weekdayname", {"weekday", "abbreviate", "firstdayofweek"}},
        {"formatnumber", {"expression", "numdigitsafterdecimal", "includeleadingdigit", "useparensfornegativenumbers", "groupdigits"}},
        {"formatcurrency", {"expression", "numdigitsafterdecimal", "includeleadingdigit", "useparensfornegativenumbers", "groupdigits"}},
        {"formatpercent", {"expression", "numdigitsafterdecimal", "includeleadingdigit", "useparensfornegativenumbers", "groupdigits"}},
        {"formatdatetime", {"date", "namedformat"}},
        {"strconv", {"string", "conversion"}},
        {"shell", {"pathname", "windowstyle"}},
    };
    auto it = kParams.find(fn);
    return it == kParams.end() ? nullptr : &it->second;
}

}  // namespace basic

namespace basic::compiler {

// [Call] name [args] or Call name(args)
void Compiler::CallStatement(bool withCall) {
    // The name is tried in a fixed order: member call on a variable, member call on a With object,
    // procedure of the program, library function. A procedure therefore hides a library function
    // of the same name.
    const Token& t = Cur();
    if (t.kind != Tok::Name) Fail(Err::Expected, "procedure name");
    std::string name = t.text;
    if (Sym* obj = FindVar(name); obj && obj->kind == SymKind::Var && obj->record < 0 &&
                                  (IsOp(Ahead(1), ".") || IsOp(Ahead(1), "(")))
        return MemberStatement(*obj);  // Call c.Add(1)
    if (IsWithName(t) && WithOf(t).record < 0 && IsOp(Ahead(1), ".")) {  // Call .Add(1)
        EmitWithObject(WithOf(t), false);
        Advance();
        return MemberChainStatement();
    }
    auto it = procIndex_.find(name);
    int builtin = it == procIndex_.end() ? FindBuiltin(name) : -1;
    if (it == procIndex_.end() && builtin < 0) Fail(Err::NotDefined, t.spelling);
    Advance();
    // Err was found as a library name; the member after the dot replaces that entry, so the
    // arguments below are checked by the member's rules.
    if (IsWord(t, Kw::Err) && AtOp(".")) {
        builtin = ErrMember();
        Advance();
    }
    bool parens = false;
    if (AtOp("(")) {
        // "Name(a, b)" as a whole statement: the parentheses hold the arguments.
        size_t close = MatchingParen(p_);
        // After Call the parentheses hold the arguments. Without it they do so if the matching one
        // ends the statement: in Foo (a), b a comma follows, so (a) stays part of the first
        // argument.
        if (withCall || (close && IsStmtEndToken(toks_[close + 1]))) {
            parens = true;
            Advance();
        }
    }
    int argc;
    // Foo(x) without Call passes by value, so what the procedure assigns to its parameter does not
    // reach x. Call Foo(x) and Foo x leave ByRef in force.
    if (builtin >= 0) argc = BuiltinArgs(builtin, parens);
    else argc = ProcArgs(it->second, parens, !withCall && parens);
    if (parens) ExpectOp(")");
    if (builtin >= 0) {
        CheckBuiltinArgs(builtin, argc, t.spelling);
        Emit(Op::CallBuiltin, {builtin, argc});
    } else {
        const Proc& P = prog_.procs[it->second];
        Emit(P.isApp ? Op::CallApp : Op::Call, {it->second, argc});
    }
    // A statement has no use for the call's result; without the Pop it would stay on the stack.
    Emit(Op::Pop);
    EndStatement();
}

// Arguments of a user procedure or host function, by the rules of its parameters.
int Compiler::ProcArgs(int procNo, bool parens, bool singleByValue) {
    const Proc& P = prog_.procs[procNo];
    std::string pname = P.spelling;
    size_t np = P.params.size();
    int argc = MeArgument(procNo);
    uint32_t byValArgs = 0;
    if (!AtArgEnd(parens)) {
        for (;;) {
            if (static_cast<size_t>(argc) >= np) Fail(Err::ArgCount, pname);
            const Param& prm = prog_.procs[procNo].params[argc];
            if (prm.paramArray) return argc + RestArguments(parens, pname);
            if (AtOp(",") || AtArgEnd(parens)) {
                if (!prm.optional) Fail(Err::ArgNotOptional, prm.name);
                MissingArg(prm);
            } else if (P.foreign && At(Kw::ByVal) && argc < 32) {
                // F ByVal 0&, F ByVal text: the value itself where the declaration takes an
                // address (As Any ...), as VBA writes it.
                Advance();
                Expression();
                byValArgs |= 1u << argc;
            } else {
                Argument(prm, singleByValue && np >= 1);
            }
            ++argc;
            if (argc > kMaxArgs) Fail(Err::ArgCount, pname);
            if (AtArgEnd(parens)) break;
            ExpectOp(",");
        }
    }
    argc = FillMissing(procNo, argc);
    if (byValArgs) Emit(Op::DllByVal, {static_cast<int32_t>(byValArgs)});
    return argc;
}

// The parameters from argc on are left out: Optional ones get their defaults.
int Compiler::FillMissing(int procNo, int argc) {
    for (; static_cast<size_t>(argc) < prog_.procs[procNo].params.size(); ++argc) {
        const Param& prm = prog_.procs[procNo].params[argc];
        if (prm.paramArray) {
            // A ParamArray that is left out still counts as one argument, so the procedure
            // receives an array with no elements.
            Emit(Op::MakeArray, {0});
            continue;
        }
        if (!prm.optional) Fail(Err::ArgNotOptional, prm.name);
        MissingArg(prm);
    }
    return argc;
}

// The arguments that fill a ParamArray, packed into one Variant array.
int Compiler::RestArguments(bool parens, const std::string& shown) {
    // Elements are compiled as plain expressions, not references. However many there are, the
    // answer is 1, because the call sees a single array.
    int m = 0;
    for (;;) {
        if (AtOp(",") || AtArgEnd(parens)) Emit(Op::PushMissing);
        else Expression();
        if (++m > kMaxArgs) Fail(Err::ArgCount, shown);
        if (AtArgEnd(parens)) break;
        ExpectOp(",");
    }
    Emit(Op::MakeArray, {m});
    return 1;
}

void Compiler::MissingArg(const Param& prm) {
    // A declared default wins over the type's own default value. The missing marker is left for a
    // parameter that has neither a default nor a type.
    if (prm.hasDefault) PushValue(prm.def);
    else if (prm.type != VT::Empty) PushValue(Value::Default(prm.type));
    else Emit(Op::PushMissing);
}

// One argument: a reference for a ByRef parameter given a plain variable or element.
void Compiler::Argument(const Param& prm, bool forceValue) {
    if (prm.byRef && !forceValue && Cur().kind == Tok::Name) {
        const Token& t = Cur();
        const Token& next = Ahead(1);
        bool plain = IsOp(next, ",") || IsOp(next, ")");
        plain = plain || IsStmtEndToken(next);
        Sym* sym = FindVar(t.text);
        bool isResult = proc_->isFunction && t.text == proc_->name && !FindLocal(t.text);
        const bool me = t.text == "me" && proc_->classId >= 0;  // Me is passed as a value, never as a variable
        if (plain && !isResult && !me && !IsLiteralWord(t.kw) && (sym || (!procIndex_.count(t.text) && FindBuiltin(t.text) < 0))) {
            if (!sym) sym = &Implicit(t, t.line);
            if (sym->kind == SymKind::Var) {
                if (prm.type != VT::Empty && (sym->type != prm.type || sym->isArray != prm.isArray || sym->record != prm.record))
                    Fail(Err::ByRefMismatch, t.spelling);
                CheckSuffix(t, sym->type);
                Advance();
                EmitAutoNew(*sym);  // an As New variable passed on has its object first
                Emit(Op::Ref, {sym->scope, sym->slot});
                return;
            }
        }
        if (sym && sym->kind == SymKind::Var && sym->isArray && AtWholeArray() && ArgEndAt(p_ + 3)) {  // a(): the array
            if (prm.type != VT::Empty && (sym->type != prm.type || !prm.isArray || sym->record != prm.record))
                Fail(Err::ByRefMismatch, t.spelling);
            CheckSuffix(t, sym->type);
            Advance();
            Advance();
            Advance();
            Emit(Op::Ref, {sym->scope, sym->slot});
            return;
        }
        if (sym && sym->kind == SymKind::Var && IsOp(next, "(") && (sym->isArray || sym->type == VT::Empty)) {
            size_t close = MatchingParen(p_ + 1);
            const Token& after = close ? toks_[close + 1] : next;
            if (close && (IsOp(after, ",") || IsOp(after, ")") || IsStmtEndToken(after))) {
                if (prm.type != VT::Empty && sym->type != prm.type) Fail(Err::ByRefMismatch, t.spelling);
                Advance();
                int n = Indices();
                Emit(Op::RefElem, {sym->scope, sym->slot, n});
                return;
            }
        }
        // A field (r.x, a(i).x, r.v(2), .x inside With) as the whole argument: by
        // reference when it has the parameter's type, else (below) a converted copy.
        bool recordBase = (sym && sym->kind == SymKind::Var && sym->record >= 0) || IsWithName(t) ||
                          (isResult && proc_->retRecord >= 0);
        if (recordBase && AtFieldArgument()) {
            size_t savePos = p_, saveCode = prog_.code.size();
            int saveDepth = depth_, saveMax = maxDepth_;
            bool savePending = pendingStmt_;
            Target tg = ParseTarget();
            const Chain& c = tg.chain;
            bool sameType = prm.type == VT::Empty || (c.type == prm.type && c.typeRecord == prm.record);
            bool fits = (prm.type == VT::Empty && !prm.isArray) || (c.isArray == prm.isArray && sameType);
            if (tg.isMember && fits) return FinishRef(tg);
            p_ = savePos;
            Truncate(saveCode);
            depth_ = saveDepth;
            maxDepth_ = saveMax;
            pendingStmt_ = savePending;
        }
    }
    if (prm.isArray && !AtArrayResult(prm)) Fail(Err::ByRefMismatch, Cur().kind == Tok::Name ? Cur().spelling : prm.name);
    Expression();
}

// Application.Run, Application.ScreenUpdating ...: an office application's object, which
// scripts here have not; a clear error naming what the line uses.
void Compiler::RefuseApplication(const Token& t) {
    if (t.text != "application" || !IsOp(Ahead(1), ".") || Ahead(2).kind != Tok::Name) return;
    if (FindVarConst(t.text) || procIndex_.count(t.text)) return;
    Fail(Err::NoApplication, t.spelling + "." + Ahead(2).spelling);
}

// The argument here is a call of a Function answering an array of the parameter's type:
// its answer goes as a temporary, as VBA passes it.
bool Compiler::AtArrayResult(const Param& prm) const {
    if (Cur().kind != Tok::Name) return false;
    auto it = procIndex_.find(Cur().text);
    if (it == procIndex_.end() || FindVarConst(Cur().text)) return false;
    const Proc& P = prog_.procs[it->second];
    if (!P.isFunction || !P.retIsArray) return false;
    return prm.type == VT::Empty || (P.retType == prm.type && P.retRecord == prm.record);
}

// The name here is followed by "()": the whole array.
bool Compiler::AtWholeArray() const {
    return IsOp(Ahead(1), "(") && IsOp(Ahead(2), ")");
}

// An argument ends at token k (a comma, a closing parenthesis or the statement's end).
bool Compiler::ArgEndAt(size_t k) const {
    // Clamped to the last token, because a look ahead such as p_ + 3 may lie past the end.
    const Token& t = toks_[std::min(k, toks_.size() - 1)];
    return IsOp(t, ",") || IsOp(t, ")") || IsStmtEndToken(t);
}

// The argument from here is a name with fields and indices only (r.a(2).x), up to the
// argument's end.
bool Compiler::AtFieldArgument() const {
    // Looks ahead without moving the cursor or emitting code. In r.a(2).x it steps over .a, (2)
    // and .x, then wants the argument's end. For a(2) alone the answer is false, as no dot was
    // seen.
    size_t k = p_ + 1;
    bool dot = false;
    for (;;) {
        const Token& t = toks_[k];
        if (IsOp(t, ".") && toks_[k + 1].kind == Tok::Name) {
            dot = true;
            k += 2;
        } else if (IsOp(t, "(")) {
            size_t close = MatchingParen(k);
            if (!close) return false;
            k = close + 1;
        } else {
            break;
        }
    }
    const Token& end = toks_[k];
    return dot && (IsOp(end, ",") || IsOp(end, ")") || IsStmtEndToken(end));
}

namespace {

// The position of `param` among a library function's named parameters, or -1.
int BuiltinParamPosition(const std::string& fn, const std::string& param) {
    const std::vector<const char*>* params = BuiltinParamNames(fn);
    if (!params) return -1;
    for (size_t k = 0; k < params->size(); ++k)
        if (param == (*params)[k]) return static_cast<int>(k);
    return -1;
}

}  // namespace

// A library function's arguments: by position, then any named ones (Title:="t"), which are
// computed in the order written into temporaries and passed in their places.
int Compiler::BuiltinArgs(int builtin, bool parens) {
    // For MsgBox "hi", Title:="t", "hi" is pushed and argc is 1; "t" goes to a temporary and named
    // becomes {-1, -1, slot}. The last loop starts at 1, pushes a missing marker for buttons,
    // loads the slot for title, and the answer is 3.
    int argc = 0;
    if (AtArgEnd(parens)) return 0;
    std::vector<int> named;  // by position from argc on: the temporary holding it, or -1
    for (;;) {
        if (Cur().kind == Tok::Name && IsOp(Ahead(1), ":") && IsOp(Ahead(2), "=")) {
            const int at = BuiltinParamPosition(GetBuiltin(builtin).name, Cur().text);
            if (at < 0) Fail(Err::NamedArgNotFound, Cur().spelling);
            // A named value needs a local slot and a Store, so it cannot be used in a constant
            // expression or outside a procedure.
            if (constMode_ || !proc_) Fail(Err::ConstRequired);
            // Catches a place already filled by position, as in MsgBox "hi", Prompt:="x" where 0
            // is below argc 1, and a name given twice.
            if (at < argc || (at < static_cast<int>(named.size()) && named[at] >= 0)) Fail(Err::Duplicate, Cur().spelling);
            Advance();
            Advance();
            Advance();
            Expression();
            if (static_cast<int>(named.size()) <= at) named.resize(static_cast<size_t>(at) + 1, -1);
            named[at] = NewLocalSlot(Value());
            Emit(Op::Store, {0, named[at]});
        } else {
            // Refusing a positional argument after a named one also keeps argc fixed from the
            // first name on, which the duplicate test and the last loop rely on.
            if (!named.empty()) Fail(Err::Expected, "named argument");
            if (AtOp(",") || AtArgEnd(parens)) Emit(Op::PushMissing);
            else Expression();
            ++argc;
        }
        if (argc + static_cast<int>(named.size()) > kMaxArgs) Fail(Err::ArgCount, GetBuiltin(builtin).name);
        if (AtArgEnd(parens)) break;
        ExpectOp(",");
    }
    for (int k = argc; k < static_cast<int>(named.size()); ++k) {
        if (named[k] >= 0) Emit(Op::Load, {0, named[k]});
        else Emit(Op::PushMissing);
    }
    return std::max(argc, static_cast<int>(named.size()));
}

void Compiler::CheckBuiltinArgs(int builtin, int argc, const std::string& shown) {
    const Builtin& b = GetBuiltin(builtin);
    if (argc < b.minArgs || argc > b.maxArgs) Fail(Err::ArgCount, shown);
}

}  // namespace basic::compiler
