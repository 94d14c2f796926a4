// Control flow: If, For, For Each, Do, While, Select Case, Exit, GoTo, GoSub, On ... GoTo, On Error and Resume.
#include "CompilerCore.h"

namespace basic::compiler {

// On Error GoTo label | On Error GoTo 0 | On Error Resume Next
void Compiler::OnErrorStatement() {
    // BeginStatement and the step over On serve both forms: when Error does not follow,
    // OnJumpStatement carries on from the index expression and does neither itself.
    BeginStatement();
    Advance();
    if (!At(Kw::Error)) return OnJumpStatement();
    Advance();
    if (Accept(Kw::Resume)) {
        Expect(Kw::Next);
        // The first operand tells the forms apart: 1 for Resume Next, 0 to switch handling off, 2
        // for a label whose address goes into the second operand.
        Emit(Op::OnError, {1, 0});
        return EndStatement();
    }
    Expect(Kw::GoTo);
    // The test is on the spelling, so a plain 0 here means "off" and cannot name a line numbered
    // 0.
    if (Cur().kind == Tok::Number && Cur().spelling == "0") {
        Advance();
        Emit(Op::OnError, {0, 0});
        return EndStatement();
    }
    std::string label;
    if (Cur().kind == Tok::Number) label = Cur().spelling;
    else if (Cur().kind == Tok::Name) label = Cur().text;
    else Fail(Err::Expected, "label");
    int line = Cur().line;
    Advance();
    Emit(Op::OnError, {2, 0});
    // Here() - 1 is the last word just emitted, the placeholder 0. The label may be defined
    // further down, so its address is filled in later from gotos_; the line is kept for the
    // message if it never turns up.
    gotos_.push_back({label, {Here() - 1, line}});
    EndStatement();
}

// Answers the label under the cursor without stepping past it, so callers can still read its line
// from Cur() and must Advance themselves. A reserved word is refused.
std::string Compiler::LabelName() {
    if (Cur().kind == Tok::Number) return Cur().spelling;
    if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "label");
    return Cur().text;
}

// GoSub label
void Compiler::GoSubStatement() {
    BeginStatement();
    Advance();
    std::string label = LabelName();
    int line = Cur().line;
    Advance();
    Emit(Op::GoSub, {0});
    gotos_.push_back({label, {Here() - 1, line}});
    EndStatement();
}

// On n GoTo a, b, ... | On n GoSub a, b, ...: the n-th label; none when n is 0 or
// past the list.
void Compiler::OnJumpStatement() {
    // The index is compiled once and kept in a temporary, then compared with 1, 2, 3 and so on.
    // With n = 2 and labels a, b, c the test against 1 fails and the one against 2 goes to b; when
    // no test matches, control falls through to the next statement.
    Expression();
    bool gosub = Accept(Kw::GoSub);
    if (!gosub) Expect(Kw::GoTo, "GoTo or GoSub");
    std::vector<std::pair<std::string, int>> labels;
    for (;;) {
        labels.push_back({LabelName(), Cur().line});
        Advance();
        if (!AcceptOp(",")) break;
    }
    if (labels.size() > 255) Fail(Err::TooComplex);
    int temp = NewLocalSlot(Value());
    Emit(Op::OnIndex, {static_cast<int32_t>(labels.size())});
    Emit(Op::Store, {0, temp});
    std::vector<int> ends;
    for (size_t k = 0; k < labels.size(); ++k) {
        Emit(Op::Load, {0, temp});
        Emit(Op::PushInt, {static_cast<int32_t>(k + 1)});
        Emit(Op::Eq);
        if (!gosub) {
            // GoTo needs no way back, so the conditional jump itself is aimed at the label and the
            // next test follows directly.
            gotos_.push_back({labels[k].first, {EmitJump(Op::JumpIfTrue), labels[k].second}});
            continue;
        }
        // GoSub comes back to the instruction after it, so it cannot be a conditional jump: a
        // failed test skips the call, and after a return the Jump in ends passes over the
        // remaining tests.
        int skip = EmitJump(Op::JumpIfFalse);
        Emit(Op::GoSub, {0});
        gotos_.push_back({labels[k].first, {Here() - 1, labels[k].second}});
        ends.push_back(EmitJump(Op::Jump));
        Patch(skip, Here());
    }
    for (int at : ends) Patch(at, Here());
    EndStatement();
}

// Resume | Resume Next | Resume label
void Compiler::ResumeStatement() {
    BeginStatement();
    Advance();
    if (Accept(Kw::Next)) {
        // The first operand is 1 for Resume Next, 0 for plain Resume or Resume 0, and 2 for a
        // label, whose address goes into the second operand.
        Emit(Op::Resume, {1, 0});
    } else if (AtStmtEnd() || (Cur().kind == Tok::Number && Cur().spelling == "0")) {
        if (!AtStmtEnd()) Advance();
        Emit(Op::Resume, {0, 0});
    } else {
        std::string label = Cur().kind == Tok::Number ? Cur().spelling.str() : Cur().text.str();
        if (Cur().kind != Tok::Number && Cur().kind != Tok::Name) Fail(Err::Expected, "label");
        int line = Cur().line;
        Advance();
        Emit(Op::Resume, {2, 0});
        gotos_.push_back({label, {Here() - 1, line}});
    }
    EndStatement();
}

// A label stands for the position of the next code emitted. FailAt reports a duplicate and carries
// on, so the later position replaces the earlier one.
void Compiler::DefineLabel(const std::string& name) {
    if (labels_.count(name)) FailAt(Cur().line, Err::DuplicateLabel, name);
    labels_[name] = Here();
}

void Compiler::GotoStatement() {
    BeginStatement();
    Advance();
    std::string label;
    if (Cur().kind == Tok::Number) label = Cur().spelling;
    else if (Cur().kind == Tok::Name) label = Cur().text;
    else Fail(Err::Expected, "label");
    int line = Cur().line;
    Advance();
    gotos_.push_back({label, {EmitJump(Op::Jump), line}});
    EndStatement();
}

// If cond Then ... [ElseIf cond Then ...] [Else ...] End If, or the one-line form.
void Compiler::IfStatement() {
    int line = Cur().line;
    BeginStatement();
    Advance();
    Expression();
    Expect(Kw::Then);
    int skip = EmitJump(Op::JumpIfFalse);
    // Anything but a line end or a colon after Then makes this the one-line form.
    if (!AtLineEnd() && !AtOp(":")) return SingleLineIf(skip);
    // A colon with a statement behind it is still the one-line form, as in "If x Then : y = 1"; a
    // colon with nothing behind it opens a block.
    if (AtOp(":") && !IsStmtEndToken(Ahead(1))) return SingleLineIf(skip);
    EndStatement();
    Block open{BlockKind::If, line, {}};
    blocks_.push_back(open);
    std::vector<int> ends;
    for (;;) {
        BlockUntil({Kw::ElseIf, Kw::Else}, Kw::If, line, "End If", "If");
        if (At(Kw::ElseIf)) {
            // A branch that has run must jump past End If. This jump has to be emitted before skip
            // is patched, so that the failed condition lands behind it, on the next test.
            ends.push_back(EmitJump(Op::Jump));
            Patch(skip, Here());
            BeginStatement();
            Advance();
            Expression();
            Expect(Kw::Then);
            skip = EmitJump(Op::JumpIfFalse);
            EndStatement();
            continue;
        }
        if (At(Kw::Else)) {
            ends.push_back(EmitJump(Op::Jump));
            Patch(skip, Here());
            // -1 says that no failed condition is waiting for a target. Without an Else, skip is
            // still open at End If and is patched there, so a false condition runs nothing.
            skip = -1;
            Advance();
            EndStatement();
            BlockUntil({}, Kw::If, line, "End If", "If");
        }
        break;
    }
    // Steps over the two words End and If.
    Advance();
    Advance();
    blocks_.pop_back();
    if (skip >= 0) Patch(skip, Here());
    for (int at : ends) Patch(at, Here());
    EndStatement();
}

// Nested one-line Ifs come back here through InlineStatements. In "If a Then If b Then x Else y"
// the inner call meets Else first and takes it, so y belongs to b. The saved flag tells the
// outermost call, which alone ends the statement.
void Compiler::SingleLineIf(int skip) {
    bool outer = singleLineIf_;
    singleLineIf_ = true;
    // "If x Then 20" jumps to line 20.
    if (Cur().kind == Tok::Number) {
        gotos_.push_back({Cur().spelling, {EmitJump(Op::Jump), Cur().line}});
        Advance();
    } else {
        InlineStatements();
    }
    if (At(Kw::Else)) {
        // The Then part jumps over the Else part; emitted before the patch, so that a false
        // condition lands on the first Else statement and not on this jump.
        int end = EmitJump(Op::Jump);
        Patch(skip, Here());
        Advance();
        if (Cur().kind == Tok::Number) {
            gotos_.push_back({Cur().spelling, {EmitJump(Op::Jump), Cur().line}});
            Advance();
        } else {
            InlineStatements();
        }
        Patch(end, Here());
    } else {
        Patch(skip, Here());
    }
    singleLineIf_ = outer;
    if (!outer) {
        // A closing End If on the same line is accepted, but by the outermost If alone;
        // InlineStatements stops in front of it and leaves it unread.
        if (At(Kw::End) && IsWord(Ahead(1), Kw::If)) { Advance(); Advance(); }
        EndStatement();
    }
}

void Compiler::InlineStatements() {
    while (!AtLineEnd() && !At(Kw::Else)) {
        if (AtOp(":")) { Advance(); continue; }
        if (At(Kw::End) && IsWord(Ahead(1), Kw::If)) return;
        Statement();
        if (!singleLineIf_) return;
    }
}

// For v = a To b [Step c] ... Next [v]  |  For Each v In arr ... Next [v]
void Compiler::ForStatement() {
    int line = Cur().line;
    BeginStatement();
    Advance();
    if (Accept(Kw::Each)) return ForEachStatement(line);
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "variable");
    Target v = ParseTarget();
    // ForInit and ForNext address the variable by scope and slot, so an array element or a record
    // member cannot be the loop variable.
    if (v.isElem || v.isMember) Fail(Err::Expected, "simple variable");
    ExpectOp("=");
    Expression();
    // The start value is stored before the limit and step are evaluated, so they see it: "For i =
    // 1 To i + 3" has the limit 4.
    Emit(Op::Store, {v.scope, v.slot});
    Expect(Kw::To);
    // Two slots in a row, limit in temp and step in temp + 1. The loop instructions are given temp
    // alone, so nothing may take a slot between these two calls.
    int temp = NewLocalSlot(Value());
    NewLocalSlot(Value());
    Expression();
    Emit(Op::Store, {0, temp});
    if (Accept(Kw::Step)) Expression();
    else Emit(Op::PushInt, {1});
    Emit(Op::Store, {0, temp + 1});
    int init = Here();
    // The last operand is the exit address, 0 until the code after Next is known; it is patched
    // below so that a loop with nothing to do skips its body.
    Emit(Op::ForInit, {v.scope, v.slot, temp, 0});
    EndStatement();
    // ForNext returns here, behind ForInit, so start, limit and step are evaluated once.
    int body = Here();
    const size_t setup = OpenSetupBlock("For", line);
    blocks_.push_back({BlockKind::For, line, {}});
    BlockUntil({Kw::Next}, Kw::None, line, "Next", "For");
    BeginStatement();
    bool more = NextClause(v.name);
    Emit(Op::ForNext, {v.scope, v.slot, temp, body});
    prog_.setupBlocks[setup].end = Here();
    Patch(JumpWord(Op::ForInit, init), Here());
    // Exit For lands behind ForNext, so the variable is not stepped again on the way out.
    for (int at : blocks_.back().exits) Patch(at, Here());
    blocks_.pop_back();
    // After "Next j, i" the inner loop leaves the statement open, because the enclosing For still
    // has to read i from it.
    if (!more) EndStatement();
}

// "Next", "Next i" or "Next j, i" (which also closes the enclosing For): after "j," the
// Next of the enclosing loop is pending, read from "i" on. Answers true when it left one.
bool Compiler::NextClause(const std::string& var) {
    // A pending Next means the inner loop has already consumed the word Next and the comma, so the
    // cursor is on the variable name and must not move.
    if (nextPending_) nextPending_ = false;
    else Advance();
    if (Cur().kind == Tok::Name && !AtStmtEnd()) {
        if (Cur().text != var) Fail(Err::ForVarMismatch, Cur().spelling);
        Advance();
        if (AcceptOp(",")) {
            nextPending_ = true;
            return true;
        }
    }
    return false;
}

void Compiler::ForEachStatement(int line) {
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "variable");
    Target v = ParseTarget();
    if (v.isElem || v.isMember) Fail(Err::Expected, "simple variable");
    Expect(Kw::In);
    // Two neighbouring slots for the state of the enumeration, passed to the instructions by the
    // first number, as in For.
    int temp = NewLocalSlot(Value());
    NewLocalSlot(Value());
    if (!ClassEnumerator()) Expression();
    Emit(Op::ForEachInit, {temp});
    int top = Here();
    pendingStmt_ = false;
    // Stands at the top of the loop and is reached before the first pass too, so with nothing to
    // enumerate the body never runs. Its last operand is the exit address, patched after Next.
    Emit(Op::ForEachNext, {v.scope, v.slot, temp, 0});
    EndStatement();
    const size_t setup = OpenSetupBlock("For Each", line);
    blocks_.push_back({BlockKind::For, line, {}});
    BlockUntil({Kw::Next}, Kw::None, line, "Next", "For");
    BeginStatement();
    bool more = NextClause(v.name);
    Emit(Op::Jump, {top});
    prog_.setupBlocks[setup].end = Here();
    Patch(JumpWord(Op::ForEachNext, top), Here());
    for (int at : blocks_.back().exits) Patch(at, Here());
    blocks_.pop_back();
    if (!more) EndStatement();
}

// Do [While|Until c] ... Loop [While|Until c]
void Compiler::DoStatement() {
    int line = Cur().line;
    BeginStatement();
    Advance();
    // Taken before the condition is compiled, so that the jump back evaluates the condition again.
    int top = Here();
    int exitTest = -1;
    if (At(Kw::While) || At(Kw::Until)) {
        bool until = At(Kw::Until);
        Advance();
        Expression();
        // While leaves the loop on false, Until on true. The test after Loop uses the opposite
        // jumps, because there the jump means going round again.
        exitTest = EmitJump(until ? Op::JumpIfTrue : Op::JumpIfFalse);
    } else {
        pendingStmt_ = false;  // a bare Do neither tests nor jumps: no step
    }
    EndStatement();
    blocks_.push_back({BlockKind::Do, line, {}});
    BlockUntil({Kw::Loop}, Kw::None, line, "Loop", "Do");
    BeginStatement();
    Advance();
    if (At(Kw::While) || At(Kw::Until)) {
        bool until = At(Kw::Until);
        Advance();
        Expression();
        Emit(until ? Op::JumpIfFalse : Op::JumpIfTrue, {top});
    } else {
        Emit(Op::Jump, {top});
    }
    // exitTest stays -1 when Do has no condition; such a loop has no top test to patch.
    if (exitTest >= 0) Patch(exitTest, Here());
    for (int at : blocks_.back().exits) Patch(at, Here());
    blocks_.pop_back();
    EndStatement();
}

void Compiler::WhileStatement() {
    int line = Cur().line;
    BeginStatement();
    Advance();
    int top = Here();
    Expression();
    int exitTest = EmitJump(Op::JumpIfFalse);
    EndStatement();
    blocks_.push_back({BlockKind::While, line, {}});
    BlockUntil({Kw::Wend}, Kw::None, line, "Wend", "While");
    BeginStatement();
    Advance();
    Emit(Op::Jump, {top});
    Patch(exitTest, Here());
    // ExitStatement looks for For and Do blocks, so a While block gathers no exits and there are
    // none to patch here.
    blocks_.pop_back();
    EndStatement();
}

// Select Case x / Case a, b To c, Is > d / Case Else / End Select
void Compiler::SelectStatement() {
    int line = Cur().line;
    BeginStatement();
    Advance();
    Expect(Kw::Case);
    int temp = NewLocalSlot(Value());
    // Marks where the selector's code begins, so that TypeTempLike can see whether it is just one
    // variable being loaded.
    const int from = Here();
    Expression();
    // The Case tests then read the selector as its own type (storing it converts nothing).
    TypeTempLike(temp, from);
    Emit(Op::Store, {0, temp});
    EndStatement();
    const size_t setup = OpenSetupBlock("Select Case", line);
    Block open{BlockKind::Select, line, {}};
    blocks_.push_back(open);
    std::vector<int> ends;
    int next = -1;
    // Only comments and blank lines may come before the first Case.
    while (Cur().kind == Tok::Newline || AtOp(":")) Advance();
    // A Select with no Case at all is accepted; any other statement before the first Case is an
    // error.
    if (!At(Kw::Case) && !(At(Kw::End) && IsWord(Ahead(1), Kw::Select))) Fail(Err::Expected, "Case");
    while (At(Kw::Case)) {
        if (next >= 0) {
            // Ends the previous Case body with a jump past End Select, then sends that Case's
            // failed tests here, to the next one.
            ends.push_back(EmitJump(Op::Jump));
            Patch(next, Here());
            next = -1;
        }
        if (IsWord(Ahead(1), Kw::Else)) {
            Advance();
            Advance();
            EndStatement();
            BlockUntil({}, Kw::Select, line, "End Select", "Select Case");
            // Case Else must come last: the loop ends here, and the check below reports a missing
            // End Select if something else follows.
            break;
        }
        BeginStatement();
        Advance();
        std::vector<int> matched;
        for (;;) {
            // A comparison uses up its operands, so the selector is loaded afresh for each item of
            // the list.
            Emit(Op::Load, {0, temp});
            if (Accept(Kw::Is)) {
                const BinaryOperator* b = BinaryOperatorAt(Cur());
                if (!b || b->precedence != kComparePrecedence || b->op == Op::Like) Fail(Err::Expected, "comparison operator");
                Advance();
                Operators(kConcatPrecedence);
                EmitCompare(b->op);
            } else {
                Expression();
                if (Accept(Kw::To)) {
                    if (compareText_) {
                        // Under Option Compare Text: value >= lo And value <= hi, each
                        // comparison without regard to case.
                        EmitCompare(Op::Ge);
                        Emit(Op::Load, {0, temp});
                        Expression();
                        EmitCompare(Op::Le);
                        Emit(Op::And);
                    } else {
                        Expression();
                        // Works on three stacked values, selector, low and high bound, and leaves
                        // one result for the jump below.
                        Emit(Op::CaseRange);
                    }
                } else {
                    EmitCompare(Op::Eq);
                }
            }
            matched.push_back(EmitJump(Op::JumpIfTrue));
            if (!AcceptOp(",")) break;
        }
        // Reached when no item matched. For "Case 1, 5 To 9" a selector of 7 fails the first test,
        // passes the range and jumps over this to the body; 12 fails both and goes on to the next
        // Case.
        next = EmitJump(Op::Jump);
        for (int at : matched) Patch(at, Here());
        EndStatement();
        BlockUntil({Kw::Case}, Kw::Select, line, "End Select", "Select Case");
    }
    if (!(At(Kw::End) && IsWord(Ahead(1), Kw::Select))) {
        FailAt(Cur().line, Err::BlockNotClosed, "End Select", "Select Case", std::to_string(line));
        // FailAt only reports; the throw is what abandons the statement.
        throw SyntaxError{};
    }
    Advance();
    Advance();
    // Without a Case Else, a selector that no Case matched goes on after End Select.
    if (next >= 0) Patch(next, Here());
    for (int at : ends) Patch(at, Here());
    prog_.setupBlocks[setup].end = Here();
    blocks_.pop_back();
    EndStatement();
}

// Exit Sub | Exit Function | Exit For | Exit Do
void Compiler::ExitStatement() {
    BeginStatement();
    Advance();
    const Kw word = Cur().kind == Tok::Name ? Cur().kw : Kw::None;
    if (AtClassWord("property")) {
        Advance();
        // FailAt does not leave, so after a wrong Exit the rest of the statement is still
        // compiled.
        if (!proc_->property) FailAt(Cur().line, Err::ExitOutside, "Property", "Property");
        exitProc_.push_back(EmitJump(Op::Jump));
        return EndStatement();
    }
    switch (word) {
        case Kw::Sub: case Kw::Function: {
            Advance();
            const char* kind = KeywordSpelling(word);
            // The two sides are equal exactly when word and procedure disagree: Exit Sub in a
            // function gives true == true, Exit Function in a function false == true.
            if ((word == Kw::Sub) == proc_->isFunction) FailAt(Cur().line, Err::ExitOutside, kind, kind);
            exitProc_.push_back(EmitJump(Op::Jump));
            return EndStatement();
        }
        case Kw::For: case Kw::Do: {
            Advance();
            const BlockKind loop = word == Kw::For ? BlockKind::For : BlockKind::Do;
            // Searches from the innermost block outwards and passes over blocks of other kinds, so
            // Exit For inside a Do inside a For leaves both loops. The jump is patched when the
            // block found is closed.
            for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
                if (it->kind == loop) {
                    it->exits.push_back(EmitJump(Op::Jump));
                    return EndStatement();
                }
            }
            Fail(Err::ExitOutside, KeywordSpelling(word), word == Kw::For ? "For...Next" : "Do...Loop");
        }
        default: Fail(Err::Expected, "Sub, Function, For or Do");
    }
}

}  // namespace basic::compiler
