// The compiler's entry (CompileProgram), its token cursor and the module level; the other
// parts are the Compile*.cpp files (CompilerCore.h).
#include "Compiler.h"

#include "CompilerCore.h"

namespace basic {

namespace compiler {

bool Compiler::Run() {
    ExpandWith();
    CollectHeaders();
    headerIndex_ = 0;
    p_ = 0;
    while (Cur().kind != Tok::End) {
        try {
            ModuleStatement();
        } catch (const SyntaxError&) {
            SkipLine();
        }
    }
    auto main = procIndex_.find("main");
    if (main != procIndex_.end() && !prog_.procs[main->second].isFunction && !prog_.procs[main->second].isApp)
        prog_.mainProc = main->second;
    prog_.optionBase = base_;
    KeepScope();
    return diags_.empty();
}

void Compiler::Expect(const char* w, const char* shown) {
    if (!Accept(w)) Fail(Err::Expected, shown);
}

void Compiler::ExpectOp(const char* op) {
    if (!AcceptOp(op)) Fail(Err::Expected, op);
}

bool Compiler::AtStmtEnd() const {
    return AtLineEnd() || AtOp(":") || (singleLineIf_ && At("else"));
}

void Compiler::ExpectStmtEnd() {
    if (!AtStmtEnd()) Unexpected();
}

std::string Compiler::Describe(const Token& t) const {
    switch (t.kind) {
        case Tok::Name: return "'" + t.spelling + "'";
        case Tok::Number: return "number " + t.spelling;
        case Tok::String: return "string";
        case Tok::Op: return "'" + t.text + "'";
        case Tok::Newline: return "end of line";
        case Tok::End: return "end of text";
        default: return t.text;
    }
}

void Compiler::Unexpected() {
    if (Cur().kind == Tok::Error) Report(Cur().line, Cur().text);
    else Report(Cur().line, ErrText(Err::UnexpectedToken, Describe(Cur())));
    throw SyntaxError{};
}

void Compiler::Report(int line, const std::string& text) {
    if (errorLines_.insert(line).second) diags_.push_back({line, text});
}

void Compiler::Fail(Err e, const std::string& a, const std::string& b, const std::string& c) {
    if (Cur().kind == Tok::Error) Report(Cur().line, Cur().text);
    else Report(Cur().line, ErrText(e, a, b, c));
    throw SyntaxError{};
}

void Compiler::FailAt(int line, Err e, const std::string& a, const std::string& b, const std::string& c) {
    Report(line, ErrText(e, a, b, c));
}

void Compiler::SkipLine() {
    while (!AtLineEnd()) Advance();
    if (Cur().kind == Tok::Newline) Advance();
}

void Compiler::EndStatement() {
    if (AtOp(":")) Advance();
    else if (Cur().kind == Tok::Newline) {
        if (!singleLineIf_) Advance();  // a one-line If ends with its line
    }
    else if (Cur().kind == Tok::End) return;
    else if (singleLineIf_ && At("else")) return;
    else Unexpected();
}

void Compiler::ModuleStatement() {
    line_ = Cur().line;
    if (Cur().kind == Tok::Newline || AtOp(":")) {
        Advance();
        return;
    }
    if (DefTypeStatement(false)) return;
    if (Accept("option")) {
        if (seenCode_) FailAt(line_, Err::OptionExplicitLate);
        if (Accept("explicit")) explicit_ = true;
        else if (Accept("base")) {
            if (Cur().kind != Tok::Number || (Cur().value.i != 0 && Cur().value.i != 1) || Cur().value.t != VT::Integer)
                Fail(Err::BadOptionBase);
            base_ = Cur().value.i;
            Advance();
        } else if (Accept("compare")) {
            if (Accept("text")) compareText_ = prog_.compareText = true;
            else if (Accept("binary")) compareText_ = prog_.compareText = false;
            else Fail(Err::Expected, "Binary or Text");
        } else if (Accept("private")) {
            Expect("module", "Module");
        } else {
            Fail(Err::Expected, "Explicit, Base or Compare");
        }
        EndStatement();
        return;
    }
    size_t save = p_;
    bool scoped = Accept("public") || Accept("private") || Accept("global");
    if (Accept("static") && !(At("sub") || At("function"))) Fail(Err::InvalidOutsideProc, "Static");
    if (At("sub") || At("function") || At("declare")) {
        // Options may follow declarations (a host's generated header comes first), but
        // not a procedure.
        if (!At("declare")) seenCode_ = true;
        ProcedureBody(save);
        return;
    }
    if (scoped && At("const")) {
        Advance();
        ConstStatement(true);
        return;
    }
    if (At("enum")) return EnumBlock();
    if (!scoped && At("begin") && IsWord(Ahead(1), "dialog")) return DialogBlock();
    if (scoped && At("type")) {
        p_ = save;
        Advance();
        return ModuleStatement();
    }
    if (scoped || Accept("dim")) {
        DimList(true, false);
        EndStatement();
        return;
    }
    p_ = save;
    if (Accept("const")) {
        ConstStatement(true);
        return;
    }
    if (At("type")) {
        // Collected in the first pass: complete its array fields, skip to End Type.
        auto pending = pendingTypes_.find(p_);
        if (pending != pendingTypes_.end()) FinishType(pending->second);
        while (Cur().kind != Tok::End && !(At("end") && IsWord(Ahead(1), "type"))) Advance();
        if (Cur().kind != Tok::End) {
            Advance();
            Advance();
        }
        return;
    }
    if (At("end") && (IsWord(Ahead(1), "sub") || IsWord(Ahead(1), "function")))
        Fail(Err::NoBlock, IsWord(Ahead(1), "sub") ? "End Sub" : "End Function");
    Fail(Err::InvalidOutsideProc, Cur().kind == Tok::Name ? Cur().spelling : Describe(Cur()));
}

bool Compiler::IsStmtEndToken(const Token& t) const {
    return t.kind == Tok::Newline || t.kind == Tok::End || (t.kind == Tok::Op && SameText(t.text, ":")) ||
           (singleLineIf_ && t.kind == Tok::Name && SameText(t.text, "else"));
}

// Index of the ")" matching the "(" at i, or 0.
size_t Compiler::MatchingParen(size_t i) const {
    int level = 0;
    for (size_t k = i; k < toks_.size(); ++k) {
        const Token& t = toks_[k];
        if (t.kind == Tok::Newline || t.kind == Tok::End) return 0;
        if (t.kind == Tok::Op && SameText(t.text, "(")) ++level;
        if (t.kind == Tok::Op && SameText(t.text, ")") && --level == 0) return k;
    }
    return 0;
}

}  // namespace compiler

bool CompileProgram(const std::string& source, Program& prog, std::vector<Diagnostic>& diags) {
    prog = Program();
    compiler::Compiler c(source, prog, diags);
    bool ok = c.Run();
    std::stable_sort(diags.begin(), diags.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return ok;
}

}  // namespace basic
