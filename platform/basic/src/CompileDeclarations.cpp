// Declarations: variables and their slots, Dim, Static, Const and Enum, and constant expressions.
#include "CompilerCore.h"

namespace basic::compiler {

// Gives null outside a procedure as well as for an unknown name. The table also holds class
// fields, and UseField runs on such an entry before the caller gets it.
Sym* Compiler::FindLocal(const std::string& n) {
    if (!proc_) return nullptr;
    auto it = locals_.find(n);
    if (it == locals_.end()) return nullptr;
    if (it->second.field) UseField(it->second);
    return &it->second;
}

Sym* Compiler::FindGlobal(const std::string& n) {
    auto it = globals_.find(n);
    return it == globals_.end() ? nullptr : &it->second;
}

// Slots count the parameters first, then the cells of slotInit: with two parameters and three
// cells the next slot is 5. The parameters must therefore be complete before the first local is
// made, or the numbers would shift.
int Compiler::NewLocalSlot(Value init) {
    int slot = static_cast<int>(proc_->params.size() + proc_->slotInit.size());
    proc_->slotInit.push_back(std::move(init));
    return slot;
}

// Acts when the code since from is exactly one Load, that is an opcode and its operands. For any
// other expression the temporary stays untyped.
void Compiler::TypeTempLike(int temp, int from) {
    if (Here() - from != 1 + Operands(Op::Load) || static_cast<Op>(prog_.code[from]) != Op::Load) return;
    const int32_t scope = prog_.code[from + 1], slot = prog_.code[from + 2];
    auto scalar = [](VT t) { return t == VT::Integer || t == VT::Long || t == VT::Double || t == VT::String || t == VT::Boolean; };
    VT type = VT::Empty;
    const size_t np = proc_->params.size();
    if (scope == 1 && slot >= 0 && static_cast<size_t>(slot) < prog_.globalInit.size()) {
        const Value& init = prog_.globalInit[slot];
        // A cell that is not fixed has no declared type to rely on; type then stays Empty, which
        // the scalar test below turns away.
        if (init.fixed) type = init.t;
    } else if (scope == 0 && slot >= 0 && static_cast<size_t>(slot) < np) {
        const Param& p = proc_->params[slot];
        // Optional, array and ParamArray parameters are left out, so their temporary remains
        // untyped.
        if (!p.optional && !p.isArray && !p.paramArray) type = p.type;
    } else if (scope == 0 && slot >= 0 && static_cast<size_t>(slot) - np < proc_->slotInit.size()) {
        const Value& init = proc_->slotInit[slot - np];
        if (init.fixed) type = init.t;
    }
    // Turns the slot number back into an index into slotInit, the reverse of NewLocalSlot.
    const size_t at = static_cast<size_t>(temp) - np;
    if (!scalar(type) || at >= proc_->slotInit.size()) return;
    proc_->slotInit[at] = Value::Default(type);
    proc_->slotInit[at].fixed = true;  // (assignment leaves a cell's flag as it was)
}

int Compiler::NewGlobalSlot(Value init) {
    prog_.globalInit.push_back(std::move(init));
    return static_cast<int>(prog_.globalInit.size()) - 1;
}

Value Compiler::Preserve(Value v, bool fixed) {
    v.fixed = fixed;
    return v;
}

// Declares a variable in the current scope (module when module is true, or a Static).
Sym& Compiler::Declare(const std::string& name, const std::string& spelling, VT type, bool isArray, Value init, bool module, bool isStatic, int line) {
    auto& table = module ? globals_ : locals_;
    // Besides a name already in the table, a local may not take the name of the function it is in,
    // which stands for the function's result.
    if (table.count(name) || (!module && proc_ && proc_->isFunction && name == proc_->name)) {
        FailAt(line, Err::Duplicate, spelling);
    }
    Sym sym;
    sym.type = type;
    sym.isArray = isArray;
    if (module || isStatic) {
        // Scope 1 means a cell of globalInit. A Static lives there too, so it outlasts the call,
        // while its name goes into locals_ and is visible in its procedure alone.
        sym.scope = 1;
        sym.slot = NewGlobalSlot(std::move(init));
        if (module) prog_.globalNames.push_back({name, sym.slot, spelling.substr(0, name.size())});
    } else {
        sym.scope = 0;
        sym.slot = NewLocalSlot(std::move(init));
    }
    // A Static is listed as -1 - slot, which is negative even for slot 0: global slot 0 becomes -1
    // and slot 4 becomes -5, so it cannot be mistaken for a frame slot. The spelling is cut to the
    // length of the name, which drops a type suffix.
    if (!module) proc_->names.push_back({name, isStatic ? -1 - sym.slot : sym.slot, spelling.substr(0, name.size())});
    Note(DeclaredSymbol::Kind::Variable, name, spelling, line, type, -1, isArray, module);
    // Relies on Note having just added this variable as the last symbol.
    if (index_ && isStatic) index_->symbols.back().isStatic = true;
    table[name] = sym;
    // Answers the table's own entry, not the local copy, because DimList still fills in record,
    // autoNew and cls through the reference.
    return table[name];
}

// The initial content of a variable of a type: 0, "", a fresh record ...
Value Compiler::TypeDefault(VT type, int record) {
    if (type != VT::Record) return Value::Default(type);
    // A record type still pending has no finished template to copy, so using it now is an error.
    if (pendingRecords_.count(record)) Fail(Err::TypeUsedEarly, prog_.records[record].spelling);
    // The template is cloned, so that variables of one record type do not share their fields.
    Value v = CloneArray(prog_.records[record].init.a);
    v.t = VT::Record;
    v.fixed = true;
    return v;
}

// A variable's initial value: an array template when bounds are given.
Value Compiler::InitialValue(VT type, bool isArray, const std::vector<std::pair<int32_t, int32_t>>& bounds, int record) {
    if (!isArray) return TypeDefault(type, record);
    Value v;
    v.t = VT::Array;
    v.fixed = true;
    v.a = new ArrObj;
    v.a->elem = type;
    v.a->record = record;
    // An array declared without bounds is not of fixed size, and no dimensions or elements are set
    // up for it.
    v.a->fixedSize = !bounds.empty();
    if (!bounds.empty()) {
        int64_t total = 1;
        v.a->dims = static_cast<int>(bounds.size());
        for (size_t k = 0; k < bounds.size(); ++k) {
            v.a->lb[k] = bounds[k].first;
            // Counted in 64 bits, since the distance between two Long bounds can exceed 32. 1 To
            // 10 gives 10 and -5 To 5 gives 11; an upper bound one below the lower gives 0 and is
            // accepted, anything lower is refused.
            int64_t n = static_cast<int64_t>(bounds[k].second) - bounds[k].first + 1;
            if (n < 0) Fail(Err::SubscriptRange);
            v.a->count[k] = static_cast<int32_t>(n);
            total *= n;
            // Checked after each dimension, so an oversized array is refused before anything is
            // allocated.
            if (total > GetLimits().maxArrayElements) Fail(Err::OutOfMemory);
        }
        // The elements are made with each variable (a copy of this template), not here.
        v.a->shape = true;
        if (UnboxedWidth(type)) return v;  // its elements start as zero bytes
        try {
            // One element is enough: it is the pattern for all the elements of the arrays made
            // from this template.
            v.a->Allocate(1);
        } catch (const std::bad_alloc&) {
            Fail(Err::OutOfMemory);
        }
        Value elem = TypeDefault(type, record);
        // Assigning a value does not carry the fixed flag along, so it is saved before the move
        // and set again on the element.
        const bool fixed = elem.fixed;
        v.a->data[0] = std::move(elem);
        v.a->data[0].fixed = fixed;
    }
    return v;
}

// Dim list: name[(bounds)] [As type], ...
void Compiler::DimList(bool module, bool isStatic) {
    for (;;) {
        const bool withEvents = module && AtClassWord("withevents") && Ahead(1).kind == Tok::Name;
        if (withEvents) {
            if (cls_ < 0) Fail(Err::NotAnObjectModule, Cur().spelling);
            Advance();
        }
        if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "variable name");
        int line = Cur().line;
        std::string name = Cur().text, spelling = Cur().spelling;
        VT type = DefaultType(Cur().text, Cur().suffix);
        bool typed = Cur().suffix != 0;
        Advance();
        bool isArray = false;
        std::vector<std::pair<int32_t, int32_t>> bounds;
        if (AcceptOp("(")) {
            isArray = true;
            bounds = Bounds();
        }
        int record = -1;
        int autoNew = -1;
        // Cleared for each variable, so that one without As does not inherit the class of the
        // variable before it.
        lastClass_ = -1;
        if (Accept(Kw::As)) {
            if (Accept(Kw::New)) {
                if (isArray) Fail(Err::UnexpectedToken, "'New'");
                // The name after New is read twice: ClassName finds the class to create, then the
                // cursor goes back so that TypeName can set the type from the same name.
                size_t at = p_;
                autoNew = ClassName();
                p_ = at;
            }
            VT t = TypeName();
            record = lastRecord_;
            // A suffix and an As clause may both be given if they agree: "n% As Integer" passes,
            // "n% As Long" fails.
            if (typed && t != type) Fail(Err::SuffixConflict, spelling);
            type = t;
        }
        const int cls = lastClass_;
        if (module && cls_ >= 0) {  // a class module's variable: a field of each of its objects
            Sym field;
            field.type = type;
            field.isArray = isArray;
            field.record = record;
            field.autoNew = autoNew;
            field.cls = cls;
            // A field takes no slot from Declare; it is handed over with its initial value, and
            // the list goes on.
            ClassField(name, spelling, field, InitialValue(type, isArray, bounds, record), withEvents, line);
            if (!AcceptOp(",")) break;
            continue;
        }
        Sym& declared = Declare(name, spelling, type, isArray, InitialValue(type, isArray, bounds, record), module, isStatic, line);
        declared.record = record;
        declared.autoNew = autoNew;
        declared.cls = cls;
        if (!AcceptOp(",")) break;
    }
}

void Compiler::ConstStatement(bool module) {
    for (;;) {
        if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "constant name");
        int line = Cur().line;
        std::string name = Cur().text, spelling = Cur().spelling;
        // Empty means that no type was given, and the constant then keeps the type of its
        // expression; an As clause replaces the suffix type.
        VT type = SuffixType(Cur().suffix);
        Advance();
        if (Accept(Kw::As)) type = TypeName();
        ExpectOp("=");
        Value v = ConstExpr();
        if (type != VT::Empty)
            if (Err e = Coerce(v, type); e != Err::None) Fail(e);
        auto& table = module ? globals_ : locals_;
        if (table.count(name)) FailAt(line, Err::Duplicate, spelling);
        Sym sym;
        sym.kind = SymKind::Const;
        sym.type = v.t;
        // The value lives in the symbol itself, so a constant takes up no slot.
        sym.constVal = v;
        table[name] = sym;
        Note(DeclaredSymbol::Kind::Constant, name, spelling, line, v.t, -1, false, module);
        if (!AcceptOp(",")) break;
    }
    EndStatement();
}

// A constant expression, evaluated now: compiled as usual into scratch code that only
// literals, constants and built-ins may appear in, then run by a small evaluator.
Value Compiler::ConstExpr() {
    // The scratch code shares prog_ and the stack counters with the real code, so the state is
    // saved here and restored once the value is known; otherwise the expression would count
    // towards the stack of the procedure around it.
    bool savedMode = constMode_, savedPending = pendingStmt_;
    int savedDepth = depth_, savedMax = maxDepth_;
    size_t start = prog_.code.size();
    constMode_ = true;
    // A pending statement mark must not be used up by scratch code that is about to be cut off; it
    // is put back for the real code that follows.
    pendingStmt_ = false;
    Value result;
    Err err = Err::None;
    try {
        Expression();
    } catch (...) {
        Truncate(start);
        constMode_ = savedMode;
        pendingStmt_ = savedPending;
        throw;
    }
    err = EvalConst(start, result);
    Truncate(start);
    constMode_ = savedMode;
    pendingStmt_ = savedPending;
    depth_ = savedDepth;
    maxDepth_ = savedMax;
    // Raised after the clean-up, so a failed constant leaves no scratch code behind.
    if (err != Err::None) Fail(err);
    return result;
}

// The arrays code and stmt run in parallel and must keep the same length; line runs that start in
// the removed part go as well.
void Compiler::Truncate(size_t at) {
    prog_.code.resize(at);
    prog_.stmt.resize(at);
    while (!lineRuns_.empty() && lineRuns_.back().first >= at) lineRuns_.pop_back();
}

// Runs the code from start to the end on a small value stack. For 2 + 3 * 4 it holds 2, 3, 4, then
// 2, 12, then 14. Instructions it does not know, such as a variable's Load, answer ConstRequired.
Err Compiler::EvalConst(size_t start, Value& out) {
    std::vector<Value> st;
    BuiltinEnv env;
    size_t pc = start;
    while (pc < prog_.code.size()) {
        Op op = static_cast<Op>(prog_.code[pc]);
        const int32_t* o = &prog_.code[pc + 1];
        pc += 1 + Info(op).operands;
        Value r;
        Err e = Err::None;
        switch (op) {
            // Pushing cannot fail, so these cases use continue to skip the error check after the
            // switch.
            case Op::PushInt: st.push_back(Value::Int(o[0])); continue;
            case Op::PushLng: st.push_back(Value::Lng(o[0])); continue;
            case Op::PushConst: st.push_back(prog_.consts[o[0]]); continue;
            case Op::PushEmpty: st.push_back(Value()); continue;
            case Op::Neg: e = Negate(st.back(), r); st.back() = std::move(r); break;
            case Op::Not: e = LogicalNot(st.back(), r); st.back() = std::move(r); break;
            case Op::CallBuiltin: {
                size_t n = static_cast<size_t>(o[1]);
                // The arguments are the top n values, the first one deepest; they are removed
                // after the call and the result takes their place.
                e = GetBuiltin(o[0]).fn(env, st.data() + st.size() - n, static_cast<int>(n), r);
                st.resize(st.size() - n);
                st.push_back(std::move(r));
                break;
            }
            case Op::CaseRange: return Err::ConstRequired;
            default: {
                // Treats the whole stretch from Add to Imp in the Op enumeration as binary
                // operators, so an operator of another kind placed between them needs a case of
                // its own, as CaseRange has.
                if (op < Op::Add || op > Op::Imp || st.size() < 2) return Err::ConstRequired;
                e = Binary(BinaryOf(op), st[st.size() - 2], st.back(), r);
                st.pop_back();
                st.back() = std::move(r);
            }
        }
        if (e != Err::None) return e;
    }
    // A complete expression leaves exactly one value.
    if (st.size() != 1) return Err::ConstRequired;
    out = std::move(st.back());
    return Err::None;
}

// Enum Name / member [= value] ... / End Enum: Long constants at module level.
void Compiler::EnumBlock() {
    int line = Cur().line;
    Advance();
    if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "Enum name");
    Advance();
    if (!AtLineEnd()) Unexpected();
    // Kept in 64 bits: after a member equal to 2147483647 the next value is 2147483648, which the
    // range check below can see instead of a wrapped number.
    int64_t next = 0;
    for (;;) {
        while (Cur().kind == Tok::Newline || AtOp(":")) Advance();
        // A procedure, another End or the end of the text means that End Enum is missing. The
        // token is left unread, so the caller can go on compiling from it.
        if (Cur().kind == Tok::End || (At(Kw::End) && !IsWord(Ahead(1), Kw::Enum)) || At(Kw::Sub) || At(Kw::Function)) {
            FailAt(Cur().line, Err::BlockNotClosed, "End Enum", "Enum", std::to_string(line));
            return;
        }
        if (At(Kw::End)) {
            Advance();
            Advance();
            return EndStatement();
        }
        // Errors are caught member by member: a bad line is reported and skipped, and the members
        // after it are still defined.
        try {
            if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "Enum member");
            std::string name = Cur().text, spelling = Cur().spelling;
            int at = Cur().line;
            Advance();
            if (AcceptOp("=")) {
                int32_t v;
                if (Err e = ToLong(ConstExpr(), v); e != Err::None) Fail(e);
                // Later members count on from an explicit value: after Red = 5, the next one
                // without a value is 6.
                next = v;
            }
            if (next > INT32_MAX) Fail(Err::NumberOverflow, spelling);
            if (!AtLineEnd()) Unexpected();
            if (globals_.count(name)) FailAt(at, Err::Duplicate, spelling);
            Sym sym;
            sym.kind = SymKind::Const;
            sym.type = VT::Long;
            sym.constVal = Value::Lng(static_cast<int32_t>(next));
            globals_[name] = sym;
            Note(DeclaredSymbol::Kind::EnumMember, name, spelling, at, VT::Long, -1, false, true);
            ++next;
        } catch (const SyntaxError&) {
        }
        // Reached after a good member and after a bad one, so the loop moves on to the next line
        // either way.
        SkipLine();
    }
}

}  // namespace basic::compiler
