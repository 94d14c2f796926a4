// A statement inside a procedure: chosen by its first word.
#include "CompilerCore.h"

namespace basic::compiler {

// Compiles one statement at the cursor by looking at its first word and often the token after it.
// A case that returns has handled the whole statement; a case that breaks found the word used as
// an ordinary name, and the checks after the switch decide. A SyntaxError thrown in here is caught
// by OneStatement, which skips the rest of the line and goes on.
void Compiler::Statement() {
    // One-line Ifs nest statements inside statements.
    struct Nest {
        // Held by reference so that the destructor lowers stmtNesting_ itself, also when a
        // SyntaxError unwinds; otherwise each failed statement would use up a level for good.
        int& n;
        explicit Nest(int& k) : n(k) { ++n; }
        ~Nest() { --n; }
    } nest(stmtNesting_);
    if (stmtNesting_ > kMaxBlockDepth) Fail(Err::NestingTooDeep);
    EmitTerminations();  // what the statement before released
    // Each statement starts from an empty evaluation stack. maxDepth_ is left alone, because
    // ProcedureBody sizes the frame from it.
    depth_ = 0;
    // BlockUntil returns on nextPending_ only if Next is among its stop words. In For i, Do, For
    // j, Next j, i the Do block does not stop, so the pending i arrives here.
    if (nextPending_) {  // "Next j, i" where no For is open around j's
        nextPending_ = false;
        Fail(Err::NoBlock, "Next");
    }
    if (Cur().kind == Tok::Newline || AtOp(":")) {
        Advance();
        return;
    }
    // Labels: a line number, or a name and a colon, at the start of a statement.
    if (Cur().kind == Tok::Number && (p_ == 0 || toks_[p_ - 1].kind == Tok::Newline)) {
        // Only the label is consumed, so in "10 Print x" the next call compiles Print x.
        DefineLabel(Cur().spelling);
        Advance();
        if (AtOp(":")) Advance();
        return;
    }
    // Only the start of a line makes a label: "Foo:" there is one, while in "x = 1: Foo: y = 2"
    // the token before Foo is a colon and Foo is compiled as a statement.
    if (Cur().kind == Tok::Name && !Cur().Reserved() && IsOp(Ahead(1), ":") &&
        (p_ == 0 || toks_[p_ - 1].kind == Tok::Newline)) {
        DefineLabel(Cur().text);
        Advance();
        Advance();
        return;
    }
    if (Cur().kind != Tok::Name) Unexpected();
    if (console_) ConsoleRefuse();
    // Words that start a statement only where no variable or procedure has their name.
    const std::string& w = Cur().text;
    auto free = [&] { return !FindVar(w) && !procIndex_.count(w); };
    switch (Cur().kw) {
        case Kw::Dim: Advance(); DimList(false, false); return EndStatement();
        case Kw::Static: Advance(); DimList(false, true); return EndStatement();
        case Kw::Const: Advance(); return ConstStatement(false);
        case Kw::Public: case Kw::Private: case Kw::Global: case Kw::Option: case Kw::Declare:
        case Kw::Sub: case Kw::Function: case Kw::Type: case Kw::Enum:
            Fail(Err::InvalidInsideProc, Cur().spelling);
        case Kw::DefBool: case Kw::DefByte: case Kw::DefInt: case Kw::DefLng: case Kw::DefCur: case Kw::DefSng:
        case Kw::DefDbl: case Kw::DefDate: case Kw::DefStr: case Kw::DefObj: case Kw::DefVar:
            // "DefInt A" is refused here, but "DefInt = 3" has no name after the word and goes on
            // to the checks after the switch.
            if (free() && Ahead(1).kind == Tok::Name) Fail(Err::InvalidInsideProc, Cur().spelling);
            break;
        case Kw::If: return IfStatement();
        case Kw::With: return WithStatement();
        case Kw::GoSub: return GoSubStatement();
        case Kw::Begin:
            if (IsWord(Ahead(1), Kw::Dialog)) return DialogBlock();
            break;
        case Kw::Dialog:
            if (free()) return DialogStatement();
            break;
        case Kw::Open: case Kw::Close: case Kw::Name:
            if (free() && !(IsOp(Ahead(1), "=") || IsOp(Ahead(1), "(") || IsOp(Ahead(1), "."))) {
                if (At(Kw::Open)) return OpenStatement();
                if (At(Kw::Close)) return CloseStatement();
                return NameStatement();
            }
            // Open and Name followed by "=", "(" or "." go on as ordinary names. Close does not:
            // "Close (1)" is still the file statement unless a variable or procedure is called
            // Close.
            if (free() && At(Kw::Close)) return CloseStatement();
            break;
        case Kw::Reset:  // closes every file
            if (free() && IsStmtEndToken(Ahead(1))) {
                BeginStatement();
                Advance();
                Emit(Op::FileClose, {1});
                return EndStatement();
            }
            break;
        case Kw::Write: if (AtFileStatement(Kw::Write)) return WriteStatement(); break;
        case Kw::Input: if (AtFileStatement(Kw::Input)) return InputStatement(false); break;
        case Kw::Line:
            if (IsWord(Ahead(1), Kw::Input) && !FindVar(w)) return InputStatement(true);
            break;
        case Kw::Get: if (AtFileStatement(Kw::Get)) return GetPutStatement(false); break;
        case Kw::Put: if (AtFileStatement(Kw::Put)) return GetPutStatement(true); break;
        case Kw::Seek: if (AtFileStatement(Kw::Seek)) return SeekStatement(); break;
        case Kw::Width: if (AtFileStatement(Kw::Width)) return LockStatement(true); break;
        case Kw::Lock: case Kw::Unlock:
            if (free() && !(IsOp(Ahead(1), "=") || IsOp(Ahead(1), "("))) return LockStatement(false);
            break;
        case Kw::Return:
            BeginStatement();
            Advance();
            // This goes back from a GoSub; leaving the procedure is Op::Return, which
            // ProcedureBody emits at the end of the body.
            Emit(Op::GoSubReturn);
            return EndStatement();
        case Kw::Error:
            // Here, and for Mid, LSet and RSet below, only a variable takes the word over; a
            // procedure of the same name does not.
            if (!FindVar(w)) return ErrorStatement();
            break;
        case Kw::Mid:
            if (!FindVar(w) && IsOp(Ahead(1), "(")) return MidStatement();
            break;
        case Kw::LSet: case Kw::RSet:
            if (!FindVar(w)) return LRSetStatement(At(Kw::RSet));
            break;
        case Kw::For: return ForStatement();
        case Kw::Do: return DoStatement();
        case Kw::While: return WhileStatement();
        case Kw::Select: return SelectStatement();
        case Kw::Exit: return ExitStatement();
        case Kw::GoTo: return GotoStatement();
        case Kw::ReDim: return ReDimStatement();
        case Kw::Erase: return EraseStatement();
        case Kw::Print: BeginStatement(); Advance(); return PrintStatement();
        case Kw::Debug:
            if (IsOp(Ahead(1), ".") && IsWord(Ahead(2), Kw::Print)) {
                BeginStatement();
                Advance(); Advance(); Advance();
                return PrintStatement();
            }
            if (IsOp(Ahead(1), ".") && IsWord(Ahead(2), Kw::Assert)) return AssertStatement();
            break;
        case Kw::Call: BeginStatement(); Advance(); return CallStatement(true);
        case Kw::End: return EndWordStatement();
        case Kw::Stop:  // a debugged program pauses here; a plain run ends
            BeginStatement();
            Advance();
            // The operand tells Stop (1) from a failed Debug.Assert (0).
            Emit(Op::AssertStop, {1});
            return EndStatement();
        // An enclosing BlockUntil tests its stop words before calling OneStatement, so one of
        // these arrives here only when the innermost block does not end on it.
        case Kw::Next: case Kw::Loop: case Kw::Wend: case Kw::Else: case Kw::ElseIf: case Kw::Case:
            Fail(Err::NoBlock, Cur().spelling);
        // Let is dropped, and the checks after the switch then look at the word that follows it.
        case Kw::Let: Advance(); break;
        case Kw::Err:
            if (IsOp(Ahead(1), ".") && !FindVar(w)) {
                BeginStatement();
                return CallStatement(false);
            }
            break;
        case Kw::Set: return SetStatement();
        case Kw::On: return OnErrorStatement();
        case Kw::Resume: return ResumeStatement();
        default: break;
    }
    // A reserved word that opened no statement above cannot be a name, so it fails here; anything
    // else is an assignment or a call.
    if (Cur().Reserved()) Unexpected();
    if (AtClassWord("raiseevent") && free() && Ahead(1).kind == Tok::Name) return RaiseEventStatement();
    BeginStatement();
    AssignOrCall();
}

// Dialog d | Dialog(d): shows the dialog of the record d, its answer dropped.
void Compiler::DialogStatement() {
    BeginStatement();
    Advance();
    bool parens = AcceptOp("(");
    DialogRecord();
    if (parens) ExpectOp(")");
    // DialogRecord leaves the answer on the stack, and a statement must leave nothing there.
    Emit(Op::Pop);
    EndStatement();
}

// Error n: raises run-time error n with its standard text.
void Compiler::ErrorStatement() {
    BeginStatement();
    Advance();
    Expression();
    // Compiled as a call of the err.raise built-in with one argument, the number just computed.
    Emit(Op::CallBuiltin, {FindBuiltin("err.raise"), 1});
    Emit(Op::Pop);
    EndStatement();
}

// Debug.Assert condition: when it is false a debugged program stops on this line.
void Compiler::AssertStatement() {
    BeginStatement();
    Advance(); Advance(); Advance();
    Expression();
    const int holds = EmitJump(Op::JumpIfTrue);
    Emit(Op::AssertStop, {0});
    // The jump's target is known only once AssertStop is emitted; patched to here, a true
    // condition skips the stop.
    Patch(holds, Here());
    EndStatement();
}

// End: the program ends. End If, End Select ... here close no block.
void Compiler::EndWordStatement() {
    // Must come first: ExpandWith turned End With into End and a hidden name whose kw is None,
    // which would pass the switch below and emit Op::End.
    if (IsWithName(Ahead(1))) return EndWithStatement();
    switch (Ahead(1).kind == Tok::Name ? Ahead(1).kw : Kw::None) {
        case Kw::If: case Kw::Select: case Kw::Sub: case Kw::Function: case Kw::Type:
            Fail(Err::NoBlock, "End " + Ahead(1).spelling);
        default: break;
    }
    BeginStatement();
    Advance();
    Emit(Op::End);
    EndStatement();
}

}  // namespace basic::compiler
