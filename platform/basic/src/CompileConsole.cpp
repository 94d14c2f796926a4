// Console statements: the compiler's statement reader in the scope of a paused frame,
// emitting into the program itself after its code, with the statements that would declare,
// define, end the run or jump out of the console refused.
#include "Console.h"

#include "CompilerCore.h"

namespace basic {

namespace compiler {

bool Compiler::ConsoleText(int proc, int tempBase, bool expression, std::vector<Value>& temps, int& maxStack) {
    console_ = true;
    Proc frame;
    if (tempBase < 0 || !EnterScope(prog_, proc, frame)) return false;
    // Module level: the module's names only, in a frame of no procedure's.
    if (proc < 0) proc_ = &frame;
    // The frame's cells below tempBase are the procedure's and whatever its calls hold:
    // the statement's own temporaries come after them.
    frame.slotInit.assign(static_cast<size_t>(tempBase), Value());
    ExpandWith();
    p_ = 0;
    depth_ = maxDepth_ = 0;
    bool ok = true;
    if (expression) {
        ok = false;
        try {
            BeginStatement();
            Expression();
            while (Cur().kind == Tok::Newline) Advance();
            ok = Cur().kind == Tok::End;
            if (!ok) Report(Cur().line, ErrText(Err::Expected, "end of expression"), &Cur());
        } catch (const SyntaxError&) {
        }
    } else {
        while (Cur().kind != Tok::End) OneStatement();
    }
    const int end = Here();
    pendingStmt_ = false;
    Emit(Op::ConsoleEnd);
    for (int at : exitProc_) Patch(at, end);
    for (const auto& g : gotos_) FailAt(g.second.second, Err::LabelNotDefined, g.first);
    temps.assign(frame.slotInit.begin() + tempBase, frame.slotInit.end());
    maxStack = maxDepth_ + 4;
    proc_ = nullptr;
    procNo_ = -1;
    FinishLines();
    return ok && diags_.empty();
}

void Compiler::ConsoleRefuse() {
    const Token& t = Cur();
    switch (t.kw) {
        case Kw::Dim: case Kw::Static: case Kw::Const:
            Report(t.line, "A declaration cannot run in the console: " + t.spelling +
                               " (the paused procedure's variables are those it was compiled with)", &t);
            throw SyntaxError{};
        case Kw::Sub: case Kw::Function: case Kw::Type: case Kw::Enum: case Kw::Declare: case Kw::Public:
        case Kw::Private: case Kw::Global: case Kw::Option: case Kw::Begin:
            Report(t.line, "A definition cannot be made in the console: " + t.spelling, &t);
            throw SyntaxError{};
        case Kw::End:
            if (!IsStmtEndToken(Ahead(1))) return;  // End If, End With ... close their blocks
            Report(t.line, ErrText(Err::EndInConsole), &t);
            throw SyntaxError{};
        case Kw::Stop:
            Report(t.line, "Stop cannot run from the console: the run is paused already", &t);
            throw SyntaxError{};
        case Kw::On: case Kw::Resume: case Kw::GoTo: case Kw::GoSub: case Kw::Return:
            Report(t.line, t.spelling + " cannot run from the console (it would jump within the paused procedure)", &t);
            throw SyntaxError{};
        default: return;
    }
}

}  // namespace compiler

bool CompileConsole(Program& prog, int proc, int tempBase, const std::string& text, bool expression, ConsoleCode& out,
                    std::string& message) {
    out = ConsoleCode();
    message.clear();
    // "? expr" is "Print expr" where a statement starts, as in the Immediate window.
    std::string source;
    bool quoted = false, start = true;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && start && c == '?' && !expression) {
            source += "Print ";
            start = false;
            continue;
        }
        if (!quoted && c == ':') start = true;
        else if (c != ' ' && c != '\t') start = false;
        source += c;
    }
    try {
        std::vector<Diagnostic> diags;
        compiler::Compiler c(Scan(source), prog, diags);
        out.entry = static_cast<int>(prog.code.size());
        const bool ok = c.ConsoleText(proc, tempBase, expression, out.temps, out.maxStack);
        if (!diags.empty()) message = diags.front().text;
        else if (!ok) message = "nothing to run in this frame";
        if (!ok || !diags.empty()) return false;
        out.tempBase = tempBase;
        out.expression = expression;
        return true;
    } catch (const std::bad_alloc&) {
        message = ErrText(Err::OutOfMemory);
    } catch (const std::length_error&) {
        message = ErrText(Err::OutOfMemory);
    }
    return false;
}

bool ConsoleAssignment(const std::string& text) {
    const std::vector<Token> toks = Scan(text);
    if (toks.empty() || toks[0].kind != Tok::Name) return false;
    if (toks[0].kw == Kw::Set || toks[0].kw == Kw::Let) return true;
    if (toks[0].Reserved()) return false;
    int depth = 0;
    for (const Token& t : toks) {
        if (t.kind != Tok::Op) continue;
        if (t.text == "(") ++depth;
        else if (t.text == ")") --depth;
        else if (t.text == "=" && depth == 0) return true;
    }
    return false;
}

}  // namespace basic
