// With blocks: the object worked out once, and .member inside the block from it.
#include "CompilerCore.h"

namespace basic::compiler {

// With obj ... End With: every ".member" inside (a "." that no value precedes) becomes
// "<hidden>.member" before anything is compiled, where <hidden> is a name of the block
// no script can write; the With line keeps "With <hidden> obj" and computes the object
// once (WithStatement), End With becomes "End <hidden>", which lets go of an object the
// block kept (its Class_Terminate runs there, as VBA's does).
bool Compiler::MemberDot(const std::vector<Token>& before, const Token& t) const {
    if (!IsOp(t, ".")) return false;
    if (before.empty()) return true;
    const Token& p = before.back();
    if (p.kind == Tok::Newline) return true;
    if (p.kind == Tok::Op) return p.text != ")";
    if (p.kind != Tok::Name) return false;
    // "Show .Name" calls Show with the member; only "Show.Name" (no blank) reads a member of Show.
    const bool blankBefore = p.line == t.line && p.length > 0 && p.column + p.length < t.column;
    return p.Reserved() || p.kw == Kw::LSet || p.kw == Kw::RSet || blankBefore;
}

void Compiler::ExpandWith() {
    if (std::none_of(toks_.begin(), toks_.end(), [&](const Token& t) { return IsWord(t, Kw::With); })) return;
    std::vector<Token> out;
    out.reserve(toks_.size());
    struct Open {
        Token hidden;
        int line;
    };
    std::vector<Open> open;
    int blocks = 0;
    auto isEnd = [](const Token& t) { return t.kind == Tok::Newline || t.kind == Tok::End || (IsOp(t, ":")); };
    auto expand = [&](std::vector<Token>& dst, int line) {
        if (open.empty()) return;
        if (dst.size() + 1 > kMaxWithTokens) {
            Report(line, ErrText(Err::ProgramTooLarge));
            return;
        }
        Token t = open.back().hidden;
        t.line = line;
        dst.push_back(std::move(t));
    };
    bool lineStart = true;
    for (size_t i = 0; i < toks_.size(); ++i) {
        const Token& t = toks_[i];
        if (lineStart && IsWord(t, Kw::With)) {
            std::vector<Token> object;
            size_t j = i + 1;
            for (; !isEnd(toks_[j]); ++j) {
                if (MemberDot(object, toks_[j])) expand(object, t.line);
                object.push_back(toks_[j]);
            }
            if (object.empty()) {
                Report(t.line, ErrText(Err::Expected, "object after With"));
            } else if (open.size() >= kMaxBlockDepth) {
                Report(t.line, ErrText(Err::NestingTooDeep));
            } else {
                Token hidden = t;
                hidden.text = " with" + std::to_string(++blocks);
                hidden.kw = Kw::None;
                hidden.spelling = "With";
                out.push_back(t);
                out.push_back(hidden);
                out.insert(out.end(), object.begin(), object.end());
                open.push_back({hidden, t.line});
            }
            i = j - 1;
            lineStart = false;
            continue;
        }
        if (lineStart && IsWord(t, Kw::End) && i + 1 < toks_.size() && IsWord(toks_[i + 1], Kw::With)) {
            if (open.empty()) {
                Report(t.line, ErrText(Err::NoBlock, "End With"));
            } else {
                withEnds_[open.back().hidden.text] = t.line;
                out.push_back(t);
                Token hidden = open.back().hidden;
                hidden.line = t.line;
                out.push_back(std::move(hidden));
                open.pop_back();
            }
            ++i;
            lineStart = false;
            continue;
        }
        if (lineStart && IsWord(t, Kw::End) && i + 1 < toks_.size() && (IsWord(toks_[i + 1], Kw::Sub) || IsWord(toks_[i + 1], Kw::Function))) {
            for (const Open& w : open) Report(w.line, ErrText(Err::BlockNotClosed, "End With", "With", std::to_string(w.line)));
            open.clear();
        }
        if (MemberDot(out, t)) expand(out, t.line);
        lineStart = isEnd(t);
        out.push_back(std::move(toks_[i]));
    }
    for (const Open& w : open) Report(w.line, ErrText(Err::BlockNotClosed, "End With", "With", std::to_string(w.line)));
    toks_ = std::move(out);
}

// With <hidden> obj: the object computed once. A variable (or the function's result)
// and its fields need nothing now; an element's indices go to temporaries; anything
// else (a function's answer) is kept whole in a temporary.
void Compiler::WithStatement() {
    if (!IsWithName(Ahead(1))) Unexpected();  // not at a statement's start: no block
    const int line = Cur().line;
    BeginStatement();
    Advance();
    std::string id = Cur().text;
    Advance();
    WithObject w;
    const Token& t = Cur();
    Sym* sym = t.kind == Tok::Name && !IsWithName(t) ? FindVar(t.text) : nullptr;
    bool isResult = t.kind == Tok::Name && proc_->isFunction && t.text == proc_->name && !FindLocal(t.text) &&
                    !(IsOp(Ahead(1), "(")) && !(proc_->retRecord < 0 && IsOp(Ahead(1), "."));  // (F.Member: a value)
    if (IsWithName(t)) {
        w = WithOf(t);
        Advance();
        WithFields(w);
    } else if (isResult) {
        Advance();
        w.kind = WithObject::Var;
        w.slot = proc_->resultSlot;
        w.record = proc_->retRecord;
        WithFields(w);
    } else if (sym && sym->kind == SymKind::Var && !(sym->record < 0 && !sym->isArray && IsOp(Ahead(1), "."))) {
        // (a member of an object, With c.Item(1), is a value kept below)
        CheckSuffix(t, sym->type);
        Advance();
        w.scope = sym->scope;
        w.slot = sym->slot;
        w.record = sym->record;
        if (AtOp("(")) {
            if (!sym->isArray && sym->type != VT::Empty) Fail(Err::NotDefined, t.spelling);
            w.kind = WithObject::Elem;
            w.indexSlots = IndexTemporaries();
        } else {
            w.kind = WithObject::Var;
            if (sym->isArray) w.record = -1;
        }
        WithFields(w);
    } else {
        w.kind = WithObject::Temp;
        w.slot = NewLocalSlot(Value());
        if (t.kind == Tok::Name) {
            NameExpr();
            w.record = valueRecord_;
        } else {
            Expression();
        }
        Emit(Op::Store, {0, w.slot});
    }
    if (!AtStmtEnd()) Unexpected();
    withs_[id] = std::move(w);
    pendingStmt_ = false;  // a With that computes nothing is no step
    EndStatement();
    prog_.setupBlocks[OpenSetupBlock("With", line)].closeLine = withEnds_[id];
}

// End <hidden>: the end of a With block; an object it kept is let go (no step stops here).
void Compiler::EndWithStatement() {
    Advance();
    auto it = withs_.find(Cur().text);
    Advance();
    if (it != withs_.end() && it->second.kind == WithObject::Temp && it->second.record < 0 && it->second.steps.empty()) {
        Emit(Op::PushEmpty);
        Emit(Op::Store, {0, it->second.slot});
    }
    EndStatement();
}

// "(i, j)": each index computed now into a temporary of its own.
std::vector<int> Compiler::IndexTemporaries() {
    std::vector<int> slots;
    ExpectOp("(");
    for (;;) {
        if (slots.size() >= kMaxDims) Fail(Err::TooManyDimensions);
        Expression();
        slots.push_back(NewLocalSlot(Value()));
        Emit(Op::Store, {0, slots.back()});
        if (AcceptOp(")")) break;
        ExpectOp(",");
    }
    return slots;
}

// ".field ..." in a With line: the steps down to the object, taken at each use.
void Compiler::WithFields(WithObject& w) {
    while (AtOp(".")) {
        const FieldStep f = NextField(w.record);
        w.steps.push_back({f.index, {}});
        if (f.isArray) {
            if (!AtOp("(")) Fail(Err::Expected, "(");
            w.steps.push_back({-1, IndexTemporaries()});
        }
        w.record = f.type == VT::Record ? f.record : -1;
    }
}

const Compiler::WithObject& Compiler::WithOf(const Token& t) {
    auto it = withs_.find(t.text);
    if (it == withs_.end()) throw SyntaxError{};  // its With line failed (reported there)
    return it->second;
}

// The With object on the stack: its value, or a reference to it.
void Compiler::EmitWithObject(const WithObject& w, bool asRef) {
    if (w.kind == WithObject::Elem) {
        for (int s : w.indexSlots) Emit(Op::Load, {0, s});
        int n = static_cast<int>(w.indexSlots.size());
        Emit(asRef ? Op::RefElem : Op::LoadElem, {w.scope, w.slot, n});
    } else {
        Emit(asRef ? Op::Ref : Op::Load, {w.scope, w.slot});
    }
    for (const WithStep& step : w.steps) {
        if (step.field >= 0) {
            Emit(asRef ? Op::FieldRef : Op::GetField, {step.field});
            continue;
        }
        for (int s : step.indexSlots) Emit(Op::Load, {0, s});
        Emit(asRef ? Op::RefElemInd : Op::LoadElemInd, {static_cast<int32_t>(step.indexSlots.size())});
    }
}

}  // namespace basic::compiler
