// The compiler's entry (CompileProgram), its reporting and the module level; the other
// parts are the Compile*.cpp files (CompilerCore.h).
#include "Compiler.h"

#include "CompilerCore.h"
#include "ModuleLinker.h"

namespace basic {

namespace compiler {

// Runs a whole compilation in order: setup passes rewrite the tokens and collect the procedure
// headers, a loop hands the module-level text to ModuleStatement, and closing steps check classes
// and finish the program's tables. ModuleStatement picks a handler by the first word, and the
// handlers leave the cursor where the next statement begins. Errors go through Report into one
// shared list; a thrown SyntaxError unwinds to the loop, which drops the rest of that line and
// goes on, so one run can report errors on several lines.
bool Compiler::Run() {
    ExpandWith();
    ReserveCode();
    CollectHeaders();
    DeclareDefaultInstances();
    headerIndex_ = 0;
    p_ = 0;
    while (Cur().kind != Tok::End) {
        try {
            ModuleStatement();
        } catch (const SyntaxError&) {
            SkipLine();
        }
    }
    CheckClasses();
    auto main = procIndex_.find("main");
    // A Function named main, or one with isApp set, is not taken, and mainProc keeps its earlier
    // value.
    if (main != procIndex_.end() && !prog_.procs[main->second].isFunction && !prog_.procs[main->second].isApp)
        prog_.mainProc = main->second;
    prog_.optionBase = base_;
    KeepScope();
    FinishLines();
    // The list is the caller's and also went to Preprocess in the constructor, so an entry made
    // before Run gives false too.
    return diags_.empty();
}

void Compiler::Expect(Kw w, const char* shown) {
    if (!Accept(w)) Fail(Err::Expected, shown);
}

void Compiler::ExpectOp(const char* op) {
    if (!AcceptOp(op)) Fail(Err::Expected, op);
}

// Else ends a statement only inside a one-line If: in "If a Then b Else c", b stops at Else.
bool Compiler::AtStmtEnd() const {
    return AtLineEnd() || AtOp(":") || (singleLineIf_ && At(Kw::Else));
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

// An Error token's text is already the message, so it is reported as it stands.
void Compiler::Unexpected() {
    if (Cur().kind == Tok::Error) Report(Cur().line, Cur().text, &Cur());
    else Report(Cur().line, ErrText(Err::UnexpectedToken, Describe(Cur())), &Cur());
    throw SyntaxError{};
}

void Compiler::Report(int line, const std::string& text, const Token* at) {
    if (!errorLines_.insert(line).second) return;
    diags_.push_back({line, text});
    if (at && at->line == line) diags_.back().column = at->column, diags_.back().length = at->length;
}

// Reports at the cursor, so call it before advancing past the offending token. When that token is
// an Error, its own message replaces e and the arguments.
void Compiler::Fail(Err e, const std::string& a, const std::string& b, const std::string& c) {
    if (Cur().kind == Tok::Error) Report(Cur().line, Cur().text, &Cur());
    else Report(Cur().line, ErrText(e, a, b, c), &Cur());
    throw SyntaxError{};
}

// Unlike Fail this does not throw: the caller goes on parsing, and the diagnostic gets no column.
void Compiler::FailAt(int line, Err e, const std::string& a, const std::string& b, const std::string& c) {
    Report(line, ErrText(e, a, b, c));
}

void Compiler::SkipLine() {
    while (!AtLineEnd()) Advance();
    // Passing the newline guarantees progress after an error; End stays, because Run's loop stops
    // on it.
    if (Cur().kind == Tok::Newline) Advance();
}

// Passes a ":" so that another statement may follow on the line, but leaves End and a one-line
// If's Else for the caller to see.
void Compiler::EndStatement() {
    EmitTerminations();  // what the statement released goes now, not after a loop it ends
    if (AtOp(":")) Advance();
    else if (Cur().kind == Tok::Newline) {
        if (!singleLineIf_) Advance();  // a one-line If ends with its line
    }
    else if (Cur().kind == Tok::End) return;
    else if (singleLineIf_ && At(Kw::Else)) return;
    else Unexpected();
}

// A statement at module level, by its first word.
void Compiler::ModuleStatement() {
    line_ = Cur().line;
    if (Cur().kind == Tok::Newline || AtOp(":")) {
        Advance();
        return;
    }
    if (DefTypeStatement(false)) return;
    if (IsModuleStart(Cur())) {  // a part of a module of a project: that module's options
        SwitchModule(ModuleOf(Cur()));
        Advance();
        return;
    }
    // Cleared for each statement, because ScopedModuleStatement leaves it set after a Public line.
    declPublic_ = false;
    if (AtClassWord("implements")) return ImplementsStatement();
    if (AtClassWord("event")) return EventStatement();
    if (AtClassWord("property") || AtClassWord("friend")) return ScopedModuleStatement();
    switch (Cur().kw) {
        case Kw::Option: return OptionStatement();
        case Kw::Public: case Kw::Private: case Kw::Global: case Kw::Static:
        case Kw::Sub: case Kw::Function: case Kw::Declare: return ScopedModuleStatement();
        case Kw::Enum: return EnumBlock();
        case Kw::Begin:
            if (IsWord(Ahead(1), Kw::Dialog)) return DialogBlock();
            break;
        case Kw::Dim:
            Advance();
            DimList(true, false);
            return EndStatement();
        case Kw::Const:
            Advance();
            return ConstStatement(true);
        case Kw::Type: {
            // Collected in the first pass: complete its array fields, skip to End Type.
            auto pending = pendingTypes_.find(p_);
            // The key is the index of the Type word, so the cursor must still stand on it here.
            if (pending != pendingTypes_.end()) FinishType(pending->second);
            while (Cur().kind != Tok::End && !(At(Kw::End) && IsWord(Ahead(1), Kw::Type))) Advance();
            if (Cur().kind != Tok::End) {
                // Two steps pass "End" and "Type"; a block with no End Type runs to the end of the
                // text instead.
                Advance();
                Advance();
            }
            return;
        }
        case Kw::End:
            if (IsWord(Ahead(1), Kw::Sub) || IsWord(Ahead(1), Kw::Function))
                Fail(Err::NoBlock, IsWord(Ahead(1), Kw::Sub) ? "End Sub" : "End Function");
            break;
        default: break;
    }
    Fail(Err::InvalidOutsideProc, Cur().kind == Tok::Name ? Cur().spelling : Describe(Cur()));
}

// Keeps the options of the module read so far and takes those of module k (the defaults
// when its first part begins).
void Compiler::SwitchModule(int k) {
    if (k < 0) return;
    // Both indices are used below: with module_ 0 and k 3 the vector grows to 4.
    if (moduleOptions_.size() <= static_cast<size_t>(std::max(k, module_))) moduleOptions_.resize(std::max(k, module_) + 1);
    // Must come before module_ changes. A module with Option Base 1 gets its 1 back when a later
    // part of it begins, whatever was read in between.
    moduleOptions_[module_] = {explicit_, compareText_, seenCode_, base_, true};
    module_ = k;
    const ModuleOptions& o = moduleOptions_[k];
    explicit_ = o.seen && o.explicitVars;
    compareText_ = o.seen && o.compareText;
    seenCode_ = o.seen && o.seenCode;
    base_ = o.seen ? o.base : 0;
    ModuleClass(k);
}

// Option Explicit | Option Base 0|1 | Option Compare Text|Binary | Option Private Module
void Compiler::OptionStatement() {
    Advance();
    // Only recorded: the option is still parsed and applied.
    if (seenCode_) FailAt(line_, Err::OptionExplicitLate);
    switch (Cur().kw) {
        case Kw::Explicit:
            Advance();
            explicit_ = true;
            break;
        case Kw::Base: {
            Advance();
            const Value& number = Cur().value;
            // Tested while the cursor is on the number, so the error points at it. The type counts
            // too: a 1 that is not an Integer is refused.
            if (Cur().kind != Tok::Number || (number.i != 0 && number.i != 1) || number.t != VT::Integer)
                Fail(Err::BadOptionBase);
            base_ = number.i;
            Advance();
            break;
        }
        case Kw::Compare:
            Advance();
            if (Accept(Kw::Text)) compareText_ = prog_.compareText = true;
            else if (Accept(Kw::Binary)) compareText_ = prog_.compareText = false;
            else Fail(Err::Expected, "Binary or Text");
            break;
        case Kw::Private:
            // Accepted for its syntax only; no setting changes.
            Advance();
            Expect(Kw::Module);
            break;
        default: Fail(Err::Expected, "Explicit, Base or Compare");
    }
    EndStatement();
}

// [Public | Private | Global] [Static] then a procedure, a Const, an Enum, a Type or
// variables.
void Compiler::ScopedModuleStatement() {
    // ProcedureBody needs the index of the line's first word: for "Public Sub" that is Public,
    // though the cursor has moved on to Sub.
    size_t save = p_;
    declPublic_ = At(Kw::Public) || At(Kw::Global);
    if (At(Kw::Public) || At(Kw::Private) || At(Kw::Global)) Advance();  // what follows decides
    if (AtClassWord("event")) return EventStatement();
    if (AtClassWord("friend")) Advance();
    // At module level Static may only precede a procedure, so "Static x" fails.
    if (Accept(Kw::Static) && !(At(Kw::Sub) || At(Kw::Function) || AtClassWord("property"))) Fail(Err::InvalidOutsideProc, "Static");
    if (AtClassWord("property")) {
        seenCode_ = true;
        return ProcedureBody(save);
    }
    switch (Cur().kw) {
        case Kw::Sub: case Kw::Function: case Kw::Declare:
            // Options may follow declarations (a host's generated header comes first), but
            // not a procedure.
            if (!At(Kw::Declare)) seenCode_ = true;
            return ProcedureBody(save);
        case Kw::Const:
            Advance();
            return ConstStatement(true);
        case Kw::Enum: return EnumBlock();
        case Kw::Type:
            // With Public at token 10 this puts the cursor on 11, the Type word, which
            // ModuleStatement looks up in pendingTypes_.
            p_ = save;
            Advance();
            return ModuleStatement();
        default: break;
    }
    DimList(true, false);
    EndStatement();
}

// The test of AtStmtEnd for a token other than the current one.
bool Compiler::IsStmtEndToken(const Token& t) const {
    return t.kind == Tok::Newline || t.kind == Tok::End || IsOp(t, ":") || (singleLineIf_ && IsWord(t, Kw::Else));
}

// Index of the ")" matching the "(" at i, or 0.
size_t Compiler::MatchingParen(size_t i) const {
    // In "f(a(1), b)" from the first "(", level goes 1, 2, 1, 0 and the last ")" is returned. A
    // match lies after its "(", so 0 is free to mean none, as when the line ends first.
    int level = 0;
    for (size_t k = i; k < toks_.size(); ++k) {
        const Token& t = toks_[k];
        if (t.kind == Tok::Newline || t.kind == Tok::End) return 0;
        if (IsOp(t, "(")) ++level;
        if (IsOp(t, ")") && --level == 0) return k;
    }
    return 0;
}

}  // namespace compiler

bool CompileProgram(const std::string& source, Program& prog, std::vector<Diagnostic>& diags) {
    return CompileProgram(source, prog, diags, nullptr);
}

bool CompileProgram(const std::string& source, Program& prog, std::vector<Diagnostic>& diags, SymbolIndex* index) {
    // Emptied before the compiler is built, since its constructor already writes the module names
    // into prog.
    prog = Program();
    compiler::Compiler c(source, prog, diags);
    c.KeepIndex(index);
    bool ok = c.Run();
    // The passes append errors in their own order, so they are put in line order here; stable
    // sorting keeps entries of the same line as they were added.
    std::stable_sort(diags.begin(), diags.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return ok;
}

}  // namespace basic
