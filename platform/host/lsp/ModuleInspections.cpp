// The module's inspections beyond the compiler's errors: how each local is used (never
// read, never used, an implicit Variant, a parameter that could be ByVal), statements
// after Exit Sub, Exit Function or End that never run, and a Declare of another system's
// library.
#include <cctype>

#include "platform/basic/src/Foreign.h"
#include "platform/host/lsp/ModelTokens.h"
#include "platform/host/lsp/ModuleModel.h"

namespace host::lsp {

using basic::DeclaredSymbol;
using basic::Kw;
using basic::Tok;
using SymKind = DeclaredSymbol::Kind;

namespace {

bool StatementEnd(const TWord& t) { return t.kind == Tok::Newline || t.kind == Tok::End || IsOp(t, ":"); }

// Statements whose names are stored into by the statement itself.
bool StoringStatement(const TWord& t) {
    // For these statements every name used counts as possibly stored, also one that is only read,
    // such as n in For i = 1 To n. That can hide a ByVal hint but does not suggest a wrong one.
    return IsWord(t, Kw::Input) || IsWord(t, Kw::Line) || IsWord(t, Kw::Get) || IsWord(t, Kw::ReDim) ||
           IsWord(t, Kw::Erase) || IsWord(t, Kw::Set) || IsWord(t, Kw::Let) || IsWord(t, Kw::For) ||
           IsWord(t, Kw::Mid) || IsWord(t, Kw::LSet) || IsWord(t, Kw::RSet);
}

}  // namespace

// Works in two passes: the first counts reads, writes and possible stores by reference for each
// symbol over all tokens, the second turns the counts into problems. The second needs the totals,
// as a use may come anywhere after the declaration.
void TModuleModel::InspectUses(const std::string&) {
    const size_t n = index_->symbols.size();
    std::vector<int> reads(n, 0), writes(n, 0);
    std::vector<bool> stored(n, false);  // passed by reference or stored by a statement
    std::vector<std::optional<TSpan>> declared(n);
    // A symbol without a declaration span keeps an empty entry and is not reported below.
    for (size_t s = 0; s < n; ++s) declared[s] = DeclarationSpan({TTarget::TKind::Symbol, static_cast<int>(s)});

    size_t statement = 0;  // the first token of the statement being read
    for (size_t k = 0; k < tokens_.size(); ++k) {
        if (StatementStart(tokens_, k)) statement = k;
        const TWord& t = tokens_[k];
        // A name after "." is a member of something else, not a use of a variable that is spelled
        // alike.
        if (t.kind != Tok::Name || t.Reserved() || (k > 0 && IsOp(tokens_[k - 1], "."))) continue;
        const TTarget target = ResolveToken(k);
        if (target.kind != TTarget::TKind::Symbol) continue;
        const size_t s = static_cast<size_t>(target.index);
        const int line = DocLine(t.line);
        // The declaration itself is neither a read nor a write; counting it would keep any
        // variable from being unused.
        if (declared[s] && declared[s]->line == line && declared[s]->column == t.column) continue;
        const TWord& next = k + 1 < tokens_.size() ? tokens_[k + 1] : t;
        const TWord* prev = k > 0 ? &tokens_[k - 1] : nullptr;
        const bool atStart = k == statement || (k == statement + 1 && (IsWord(tokens_[statement], Kw::Let) || IsWord(tokens_[statement], Kw::Set)));
        // Only a plain target of "=" is a write. In x = x + 1 the first x counts as a write and
        // the second as a read, while a(1) = 2 counts a as read because "(" follows it.
        if (atStart && IsOp(next, "=")) {
            ++writes[s];
            continue;
        }
        ++reads[s];
        // A whole argument (f x, f(x), f(a, x)) may be stored into by the procedure.
        const bool argumentStart = prev && (IsOp(*prev, "(") || IsOp(*prev, ",") || (k == statement + 1 && prev->kind == Tok::Name));
        // In f x the whole argument is x, so it may be changed; in f x + 1 an operator follows and
        // x is only read.
        if ((argumentStart && (IsOp(next, ",") || IsOp(next, ")") || StatementEnd(next))) || StoringStatement(tokens_[statement]))
            stored[s] = true;
    }

    for (size_t s = 0; s < n; ++s) {
        const DeclaredSymbol& sym = index_->symbols[s];
        if (!declared[s] || sym.implicit) continue;
        const TSpan at = *declared[s];
        // The reference returned points into problems_, so use it before another problem is added.
        auto add = [&](const char* code, int severity, std::string message) -> TProblem& {
            TProblem& p = problems_.emplace_back();
            p.code = code;
            p.severity = severity;
            p.message = std::move(message);
            p.span = at;
            return p;
        };
        // Only locals that are not Static are judged; a module variable has no procedure here.
        if (sym.kind == SymKind::Variable && sym.proc >= 0 && !sym.isStatic) {
            if (reads[s] == 0 && writes[s] == 0) add("unused-variable", 4, "'" + sym.spelling + "' is declared but never used").unnecessary = true;
            else if (reads[s] == 0) add("assigned-never-read", 2, "'" + sym.spelling + "' is assigned but never read");
        }
        // A type character at the end, as in n%, already states the type, so such a name is left
        // out.
        if (sym.kind == SymKind::Variable && sym.type == basic::VT::Empty && TypeWord(sym) == "Variant" && !sym.spelling.empty() &&
            std::string_view("%&!#@$").find(sym.spelling.back()) == std::string_view::npos) {
            // Declared without As: the fix names the type after the name (and its bounds).
            const size_t k = DeclarationToken({TTarget::TKind::Symbol, static_cast<int>(s)});
            // The insertion point starts right after the name and moves past the matching ")" when
            // bounds follow: Dim a(3) becomes Dim a(3) As Variant, not Dim a As Variant(3).
            int end = at.column + at.length;
            if (k + 1 < tokens_.size() && IsOp(tokens_[k + 1], "(")) {
                int depth = 0;
                for (size_t j = k + 1; j < tokens_.size() && tokens_[j].kind != Tok::Newline; ++j) {
                    // Adds 1 for "(" and takes 1 for ")", so parentheses nested in the bounds do
                    // not end the search early.
                    depth += IsOp(tokens_[j], "(") - IsOp(tokens_[j], ")");
                    if (depth == 0) {
                        end = tokens_[j].column + tokens_[j].length;
                        break;
                    }
                }
            }
            TProblem& p = add("implicit-variant", 4, "'" + sym.spelling + "' is a Variant without saying so");
            p.fixTitle = "Declare '" + sym.spelling + "' As Variant";
            p.fix.push_back({{at.line, end, 0}, " As Variant"});
        }
        // Arrays and records are left out, and one write or possible store is enough to keep the
        // parameter as it is.
        if (sym.kind == SymKind::Parameter && !sym.isArray && sym.record < 0 && writes[s] == 0 && !stored[s]) {
            // Only a parameter written without ByVal or ByRef: ByRef said is meant.
            const size_t k = DeclarationToken({TTarget::TKind::Symbol, static_cast<int>(s)});
            const bool plain = k > 0 && k < tokens_.size() &&
                               (IsOp(tokens_[k - 1], "(") || IsOp(tokens_[k - 1], ",") || IsWord(tokens_[k - 1], Kw::Optional));
            if (!plain) continue;
            TProblem& p = add("could-be-byval", 4, "'" + sym.spelling + "' is passed by reference but never changed: it could be ByVal");
            p.fixTitle = "Pass '" + sym.spelling + "' ByVal";
            // A zero-length span makes this an insertion: Sub F(x) becomes Sub F(ByVal x).
            p.fix.push_back({{at.line, at.column, 0}, "ByVal "});
        }
    }
}

// Compares the library's file ending with those of the system this is built for, and adds a
// warning for each Declare that names a foreign one. A name without a telling ending is not
// reported.
void TModuleModel::InspectDeclares() {
    // Told by its name alone: loading a library a document names would run its code.
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    auto endsWith = [](const std::string& text, std::string_view end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const basic::Proc& p : program_->procs) {
        if (!p.foreign) continue;
        const int line = DocLine(p.line);
        if (line < 0) continue;
        const std::string lib = lower(p.foreign->lib);
#if defined(_WIN32)
        // The ".so." search catches names with a version after the ending, such as libm.so.6.
        const bool elsewhere = endsWith(lib, ".so") || lib.find(".so.") != std::string::npos || endsWith(lib, ".dylib");
#else
        const bool elsewhere = endsWith(lib, ".dll") || endsWith(lib, ".exe") || endsWith(lib, ".drv");
#endif
        if (!elsewhere) continue;
        TProblem& problem = problems_.emplace_back();
        problem.code = "declare-other-platform";
        problem.severity = 2;
        problem.message = "'" + p.foreign->lib + "' is a library of another system: " + p.spelling + " cannot be called here";
        // Marks the whole line first, then narrows to the first string on it if there is one.
        problem.span = {line, 0, static_cast<int>(LineText(line).size())};
        const auto [from, to] = LineTokens(line);
        for (size_t k = from; k < to; ++k)
            if (tokens_[k].kind == Tok::String) {
                problem.span = {line, tokens_[k].column, tokens_[k].length};
                break;
            }
    }
}

// Looks for an exit that begins a line and judges only the first token of the line after it, so
// one exit gives at most one problem.
void TModuleModel::InspectUnreachable() {
    for (size_t k = 0; k + 1 < tokens_.size(); ++k) {
        const TWord& t = tokens_[k];
        const TWord& next = tokens_[k + 1];
        // LineStart rather than StatementStart matters: in If x Then Exit Sub the exit is
        // conditional and does not begin its line. End counts only when alone, since End Sub or
        // End If closes a block.
        const bool exits = LineStart(tokens_, k) && ((IsWord(t, Kw::Exit) && (IsWord(next, Kw::Sub) || IsWord(next, Kw::Function))) ||
                                                     (IsWord(t, Kw::End) && next.kind == Tok::Newline));
        if (!exits) continue;
        size_t j = k + 1;
        while (j < tokens_.size() && tokens_[j].kind != Tok::Newline) ++j;
        // Nothing follows the exit's line, so there is nothing to report.
        if (j + 1 >= tokens_.size() || tokens_[j + 1].kind == Tok::End) continue;
        const TWord& first = tokens_[j + 1];
        // What follows is reached from elsewhere: the end or the next branch of a block, a label.
        const bool reached = IsWord(first, Kw::End) || IsWord(first, Kw::Else) || IsWord(first, Kw::ElseIf) ||
                             IsWord(first, Kw::Case) || IsWord(first, Kw::Next) || IsWord(first, Kw::Loop) ||
                             IsWord(first, Kw::Wend) || first.kind == Tok::Number ||
                             (first.kind == Tok::Name && j + 2 < tokens_.size() && IsOp(tokens_[j + 2], ":"));
        if (reached) continue;
        const int line = DocLine(first.line);
        // Guards the lines_ index used for the span below.
        if (line < 0 || line >= static_cast<int>(lines_.size())) continue;
        TProblem& p = problems_.emplace_back();
        p.code = "unreachable-code";
        p.severity = 4;
        p.unnecessary = true;
        p.message = std::string("This statement never runs: it follows ") + (IsWord(t, Kw::End) ? "End" : IsWord(next, Kw::Sub) ? "Exit Sub" : "Exit Function");
        p.span = {line, first.column, static_cast<int>(lines_[static_cast<size_t>(line)].size()) - first.column};
        p.fixTitle = "Remove the line that never runs";
        // Runs from column 0 of this line to the start of the next, so the line break goes too and
        // no blank line is left.
        TTextEdit removal{{line, 0, 0}, ""};
        removal.toLine = line + 1;
        p.fix.push_back(removal);
    }
}

}  // namespace host::lsp
