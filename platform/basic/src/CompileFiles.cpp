// File statements: Print, Open, Close, Write, Input, Get and Put, Seek, Name, and the file functions.
#include "CompilerCore.h"

namespace basic::compiler {

void Compiler::PrintStatement() {
    bool file = false;
    if (AcceptOp("#")) {
        FileNumber(0);
        file = true;
        if (!AtStmtEnd()) ExpectOp(",");
    }
    bool newline = true;
    while (!AtStmtEnd()) {
        newline = true;
        if (AcceptOp(";")) { newline = false; continue; }
        if (AcceptOp(",")) { Emit(Op::PrintZone); newline = false; continue; }
        if ((At(Kw::Tab) || At(Kw::Spc)) && IsOp(Ahead(1), "(")) {
            bool tab = At(Kw::Tab);
            Advance();
            Advance();
            Expression();
            ExpectOp(")");
            Emit(tab ? Op::PrintTab : Op::PrintSpc);
        } else {
            Expression();
            Emit(Op::PrintItem);
        }
        if (!AtStmtEnd() && !AtOp(";") && !AtOp(",")) Unexpected();
    }
    if (newline) Emit(Op::PrintEnd);
    if (file) Emit(Op::FileDeselect);
    EndStatement();
}

// "#n" (the # optional where Basic allows it): selects file n for the items that follow.
void Compiler::FileNumber(int use) {
    Expression();
    Emit(Op::FileSelect, {use});
}

bool Compiler::AtFileStatement(Kw w) const {
    if (!At(w) || FindVarConst(Cur().text) || procIndex_.count(Cur().text)) return false;
    const Token& n = Ahead(1);
    return IsOp(n, "#");
}

Sym* Compiler::FindVarConst(const std::string& name) const {
    auto* self = const_cast<Compiler*>(this);
    return self->FindVar(name);
}

// Open path For Input|Output|Append|Binary|Random [Access ...] [Shared | Lock ...]
//      As [#]n [Len = size]
void Compiler::OpenStatement() {
    BeginStatement();
    Advance();
    Expression();
    Expect(Kw::For);
    static const Kw kModes[] = {Kw::Input, Kw::Output, Kw::Append, Kw::Binary, Kw::Random};
    int mode = -1;
    for (int k = 0; k < 5; ++k)
        if (Accept(kModes[k])) mode = k;
    if (mode < 0) Fail(Err::Expected, "Input, Output, Append, Binary or Random");
    if (Accept(Kw::Access)) {
        if (!Accept(Kw::Read) && !Accept(Kw::Write)) Fail(Err::Expected, "Read or Write");
        Accept(Kw::Write);
    }
    if (!Accept(Kw::Shared) && Accept(Kw::Lock)) {
        if (!Accept(Kw::Read) && !Accept(Kw::Write)) Fail(Err::Expected, "Read or Write");
        Accept(Kw::Write);
    }
    Expect(Kw::As);
    AcceptOp("#");
    Expression();
    if (At(Kw::Len)) {
        Advance();
        ExpectOp("=");
        Expression();
    } else {
        Emit(Op::PushMissing);
    }
    Emit(Op::FileOpen, {mode});
    EndStatement();
}

// Close [[#]n, ...]
void Compiler::CloseStatement() {
    BeginStatement();
    Advance();
    if (AtStmtEnd()) {
        Emit(Op::FileClose, {1});
        return EndStatement();
    }
    for (;;) {
        AcceptOp("#");
        Expression();
        Emit(Op::FileClose, {0});
        if (!AcceptOp(",")) break;
    }
    EndStatement();
}

// Write #n, a, b ...: the values quoted and separated by commas, one line.
void Compiler::WriteStatement() {
    BeginStatement();
    Advance();
    ExpectOp("#");
    FileNumber(0);
    if (AtStmtEnd() || (AcceptOp(",") && AtStmtEnd())) {
        Emit(Op::PushEmpty);
        Emit(Op::WriteItem, {2});
    } else {
        for (;;) {
            Expression();
            bool last = !AtOp(",");
            Emit(Op::WriteItem, {last ? 1 : 0});
            if (last) break;
            Advance();
        }
    }
    Emit(Op::FileDeselect);
    EndStatement();
}

// Input #n, var, ... | Line Input #n, var
void Compiler::InputStatement(bool line) {
    BeginStatement();
    Advance();
    if (line) Advance();
    ExpectOp("#");
    FileNumber(1);
    ExpectOp(",");
    for (;;) {
        TargetRef();
        Emit(Op::InputItem, {line ? 1 : 0});
        if (line || !AcceptOp(",")) break;
    }
    Emit(Op::FileDeselect);
    EndStatement();
}

// Get #n, [position], var | Put #n, [position], var
void Compiler::GetPutStatement(bool put) {
    BeginStatement();
    Advance();
    ExpectOp("#");
    FileNumber(2);
    ExpectOp(",");
    if (AtOp(",")) Emit(Op::PushMissing);
    else Expression();
    ExpectOp(",");
    TargetRef();
    Emit(put ? Op::FilePut : Op::FileGet);
    Emit(Op::FileDeselect);
    EndStatement();
}

// Seek #n, position
void Compiler::SeekStatement() {
    BeginStatement();
    Advance();
    ExpectOp("#");
    FileNumber(3);
    ExpectOp(",");
    Expression();
    Emit(Op::FileSeek);
    Emit(Op::FileDeselect);
    EndStatement();
}

// Lock [#]n [, record | [start] To end], Unlock the same, Width #n, width: the file must be
// open; nothing else happens (no other program shares a script's files, and lines are not
// wrapped).
void Compiler::LockStatement(bool width) {
    BeginStatement();
    Advance();
    if (!AcceptOp("#") && width) Fail(Err::Expected, "#");
    FileNumber(3);
    if (width) {
        ExpectOp(",");
        Expression();
        Emit(Op::Pop);
    } else if (AcceptOp(",")) {
        if (!At(Kw::To)) {
            Expression();
            Emit(Op::Pop);
        }
        if (Accept(Kw::To)) {
            Expression();
            Emit(Op::Pop);
        }
    }
    Emit(Op::FileDeselect);
    EndStatement();
}

// Name old As new
void Compiler::NameStatement() {
    BeginStatement();
    Advance();
    Expression();
    Expect(Kw::As);
    Expression();
    Emit(Op::FileRename);
    EndStatement();
}

// EOF(n), LOF(n), Loc(n), FreeFile[(range)], Seek(n), Input(count, [#]n)
bool Compiler::FileFunction() {
    static const Kw kNames[] = {Kw::Eof, Kw::Lof, Kw::Loc, Kw::FreeFile, Kw::Seek, Kw::Input};
    int kind = -1;
    for (int k = 0; k < 6; ++k)
        if (At(kNames[k])) kind = k;
    if (kind < 0 || FindVar(Cur().text) || procIndex_.count(Cur().text)) return false;
    if (Cur().suffix && !(kind == 5 && Cur().suffix == '$')) Fail(Err::SuffixConflict, Cur().spelling);
    std::string shown = Cur().spelling;
    Advance();
    int argc = 0;
    if (AcceptOp("(")) {
        if (!AtOp(")")) {
            for (;;) {
                AcceptOp("#");
                Expression();
                ++argc;
                if (AcceptOp(")")) break;
                ExpectOp(",");
                if (argc >= 2) Fail(Err::ArgCount, shown);
            }
        } else {
            Advance();
        }
    }
    int need = kind == 5 ? 2 : kind == 3 ? -1 : 1;
    if (need >= 0 ? argc != need : argc > 1) Fail(Err::ArgCount, shown);
    if (kind == 3 && argc == 0) {
        Emit(Op::PushInt, {0});
        argc = 1;
    }
    Emit(Op::FileFunc, {kind, argc});
    return true;
}

}  // namespace basic::compiler
