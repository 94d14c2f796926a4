// A statement inside a procedure: chosen by its first word.
#include "CompilerCore.h"

namespace basic::compiler {

void Compiler::Statement() {
    // One-line Ifs nest statements inside statements.
    struct Nest {
        int& n;
        explicit Nest(int& k) : n(k) { ++n; }
        ~Nest() { --n; }
    } nest(stmtNesting_);
    if (stmtNesting_ > kMaxBlockDepth) Fail(Err::NestingTooDeep);
    depth_ = 0;
    if (Cur().kind == Tok::Newline || AtOp(":")) {
        Advance();
        return;
    }
    // Labels: a line number, or a name and a colon, at the start of a statement.
    if (Cur().kind == Tok::Number && (p_ == 0 || toks_[p_ - 1].kind == Tok::Newline)) {
        DefineLabel(Cur().spelling);
        Advance();
        if (AtOp(":")) Advance();
        return;
    }
    if (Cur().kind == Tok::Name && !Cur().keyword && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ":") &&
        (p_ == 0 || toks_[p_ - 1].kind == Tok::Newline)) {
        DefineLabel(Cur().text);
        Advance();
        Advance();
        return;
    }
    if (Cur().kind != Tok::Name) Unexpected();
    const std::string& w = Cur().text;
    if (SameText(w, "dim")) { Advance(); DimList(false, false); return EndStatement(); }
    if (SameText(w, "static")) { Advance(); DimList(false, true); return EndStatement(); }
    if (SameText(w, "const")) { Advance(); return ConstStatement(false); }
    if (SameText(w, "public") || SameText(w, "private") || SameText(w, "global") || SameText(w, "option") || SameText(w, "declare") || SameText(w, "sub") || SameText(w, "function") || SameText(w, "type") || SameText(w, "enum"))
        Fail(Err::InvalidInsideProc, Cur().spelling);
    static const std::set<std::string> kDefWords = {"defbool", "defbyte", "defint", "deflng", "defcur", "defsng",
                                                    "defdbl", "defdate", "defstr", "defobj", "defvar"};
    if (kDefWords.count(w) && !FindVar(w) && !procIndex_.count(w) && Ahead(1).kind == Tok::Name)
        Fail(Err::InvalidInsideProc, Cur().spelling);
    if (SameText(w, "if")) return IfStatement();
    if (SameText(w, "with")) return WithStatement();
    if (SameText(w, "gosub")) return GoSubStatement();
    if (SameText(w, "begin") && IsWord(Ahead(1), "dialog")) return DialogBlock();
    if (SameText(w, "dialog") && !FindVar(w) && !procIndex_.count(w)) {
        BeginStatement();
        Advance();
        bool parens = AcceptOp("(");
        DialogRecord();
        if (parens) ExpectOp(")");
        Emit(Op::Pop);
        return EndStatement();
    }
    if ((SameText(w, "open") || SameText(w, "close") || SameText(w, "name")) && !FindVar(w) && !procIndex_.count(w) &&
        !(Ahead(1).kind == Tok::Op && (SameText(Ahead(1).text, "=") || SameText(Ahead(1).text, "(") || SameText(Ahead(1).text, ".")))) {
        if (SameText(w, "open")) return OpenStatement();
        if (SameText(w, "close")) return CloseStatement();
        return NameStatement();
    }
    if (SameText(w, "close") && !FindVar(w) && !procIndex_.count(w)) return CloseStatement();
    if (SameText(w, "reset") && !FindVar(w) && !procIndex_.count(w) && IsStmtEndToken(Ahead(1))) {  // closes every file
        BeginStatement();
        Advance();
        Emit(Op::FileClose, {1});
        return EndStatement();
    }
    if (AtFileStatement("write")) return WriteStatement();
    if (AtFileStatement("input")) return InputStatement(false);
    if (SameText(w, "line") && IsWord(Ahead(1), "input") && !FindVar(w)) return InputStatement(true);
    if (AtFileStatement("get")) return GetPutStatement(false);
    if (AtFileStatement("put")) return GetPutStatement(true);
    if (AtFileStatement("seek")) return SeekStatement();
    if (AtFileStatement("width")) return LockStatement(true);
    if ((SameText(w, "lock") || SameText(w, "unlock")) && !FindVar(w) && !procIndex_.count(w) &&
        !(Ahead(1).kind == Tok::Op && (Ahead(1).text == "=" || Ahead(1).text == "(")))
        return LockStatement(false);
    if (SameText(w, "return")) {
        BeginStatement();
        Advance();
        Emit(Op::GoSubReturn);
        return EndStatement();
    }
    if (SameText(w, "error") && !FindVar("error")) {
        // Error n: raises run-time error n with its standard text.
        BeginStatement();
        Advance();
        Expression();
        Emit(Op::CallBuiltin, {FindBuiltin("err.raise"), 1});
        Emit(Op::Pop);
        return EndStatement();
    }
    if (SameText(w, "mid") && !FindVar("mid") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, "(")) return MidStatement();
    if ((SameText(w, "lset") || SameText(w, "rset")) && !FindVar(w)) return LRSetStatement(SameText(w, "rset"));
    if (SameText(w, "for")) return ForStatement();
    if (SameText(w, "do")) return DoStatement();
    if (SameText(w, "while")) return WhileStatement();
    if (SameText(w, "select")) return SelectStatement();
    if (SameText(w, "exit")) return ExitStatement();
    if (SameText(w, "goto")) return GotoStatement();
    if (SameText(w, "redim")) return ReDimStatement();
    if (SameText(w, "erase")) return EraseStatement();
    if (SameText(w, "print")) { BeginStatement(); Advance(); return PrintStatement(); }
    if (SameText(w, "debug") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ".") && IsWord(Ahead(2), "print")) {
        BeginStatement();
        Advance(); Advance(); Advance();
        return PrintStatement();
    }
    if (SameText(w, "debug") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ".") && IsWord(Ahead(2), "assert")) {
        // Debug.Assert condition: when it is false a debugged program stops on this line.
        BeginStatement();
        Advance(); Advance(); Advance();
        Expression();
        const int holds = EmitJump(Op::JumpIfTrue);
        Emit(Op::AssertStop, {0});
        Patch(holds, Here());
        return EndStatement();
    }
    if (SameText(w, "call")) { BeginStatement(); Advance(); return CallStatement(true); }
    if (SameText(w, "end")) {
        static const char* kClosers[] = {"if", "select", "sub", "function", "type"};
        for (const char* c : kClosers)
            if (IsWord(Ahead(1), c)) Fail(Err::NoBlock, "End " + Ahead(1).spelling);
        BeginStatement();
        Advance();
        Emit(Op::End);
        return EndStatement();
    }
    if (SameText(w, "stop")) {  // a debugged program pauses here; a plain run ends
        BeginStatement();
        Advance();
        Emit(Op::AssertStop, {1});
        return EndStatement();
    }
    static const char* kStrays[] = {"next", "loop", "wend", "else", "elseif", "case"};
    for (const char* s : kStrays)
        if (w == s) Fail(Err::NoBlock, Cur().spelling);
    if (SameText(w, "let")) Advance();
    if (SameText(w, "err") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ".") && !FindVar("err")) {
        BeginStatement();
        return CallStatement(false);
    }
    if (SameText(w, "set")) return SetStatement();
    if (SameText(w, "on")) return OnErrorStatement();
    if (SameText(w, "resume")) return ResumeStatement();
    if (Cur().keyword) Unexpected();
    BeginStatement();
    AssignOrCall();
}

}  // namespace basic::compiler
