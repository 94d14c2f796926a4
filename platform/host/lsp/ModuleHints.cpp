// Inlay hints: the parameter's name before each argument that is a literal alone (ShowInfo
// S:"done", Square(n:3)), for the script's procedures, the host functions and the library
// functions whose parameters have names.
#include <cctype>

#include "platform/basic/src/Builtins.h"
#include "platform/host/lsp/ModelTokens.h"
#include "platform/host/lsp/ModuleModel.h"

namespace host::lsp {

using basic::Kw;
using basic::Tok;

namespace {

// The name in a parameter as declared ("ByVal Name$" gives Name, "Optional x As Long" x).
std::string ParamName(const std::string& declared) {
    // Skips passing words until another word comes up: "ByVal Name$" reads ByVal, moves on, then
    // reads Name and stops at the "$". Text with no name at that point gives an empty string,
    // which later yields no hint.
    size_t k = 0;
    for (;;) {
        while (k < declared.size() && declared[k] == ' ') ++k;
        size_t end = k;
        while (end < declared.size() && (std::isalnum(static_cast<unsigned char>(declared[end])) || declared[end] == '_')) ++end;
        const std::string word = declared.substr(k, end - k);
        std::string lower = word;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "byval" || lower == "byref" || lower == "optional" || lower == "paramarray") {
            k = end;
            continue;
        }
        return word;
    }
}

}  // namespace

// Walks the tokens of the lines once, keeping a stack of the calls that are open. The innermost
// call is at the back and holds its parameter names and the index of the current argument.
std::vector<std::pair<TSpan, std::string>> TModuleModel::InlayHints(int firstLine, int lastLine) const {
    std::vector<std::pair<TSpan, std::string>> hints;
    struct TCall {
        std::vector<std::string> names;
        int argument = 0;
        int depth = 0;  // the parentheses open at its arguments' level
    };
    // An empty list means the callee has no known names; such a call is not put on the stack.
    auto namesOf = [this](size_t callee) {
        std::vector<std::string> names;
        const TTarget target = ResolveToken(callee);
        if (target.kind == TTarget::TKind::Procedure)
            for (const std::string& p : ProcParams(target.index)) names.push_back(ParamName(p));
        if (target.kind == TTarget::TKind::Builtin)
            if (const std::vector<const char*>* params = basic::BuiltinParamNames(basic::GetBuiltin(target.index).name))
                for (const char* p : *params) {
                    std::string name(p);
                    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
                    names.push_back(name);
                }
        return names;
    };
    const auto [from, to] = std::make_pair(LineTokens(std::max(firstLine, 0)).first, LineTokens(lastLine).second);
    std::vector<TCall> calls;
    int depth = 0;
    // Reads calls.back(), so callers must make sure a call is open.
    auto argumentAt = [&](size_t k) {
        // A literal alone as the whole argument.
        size_t v = k;
        // A sign belongs to the literal: for -3 the test looks at the 3, while the hint is placed
        // before the minus.
        if (v < tokens_.size() && IsOp(tokens_[v], "-")) ++v;
        if (v + 1 >= tokens_.size() || (tokens_[v].kind != Tok::Number && tokens_[v].kind != Tok::String)) return;
        const TWord& next = tokens_[v + 1];
        // Anything else after the literal, as in 3 + x, makes it part of an expression and gets no
        // hint.
        if (!(IsOp(next, ",") || IsOp(next, ")") || next.kind == Tok::Newline || IsOp(next, ":"))) return;
        const TCall& call = calls.back();
        if (call.argument < static_cast<int>(call.names.size()) && !call.names[static_cast<size_t>(call.argument)].empty())
            hints.push_back({{DocLine(tokens_[k].line), tokens_[k].column, 0}, call.names[static_cast<size_t>(call.argument)] + ":"});
    };
    for (size_t k = from; k < to && k < tokens_.size(); ++k) {
        const TWord& t = tokens_[k];
        // A call does not outlive its statement, so unbalanced parentheses cannot disturb the next
        // one.
        if (t.kind == Tok::Newline || IsOp(t, ":")) {
            calls.clear();
            depth = 0;
            continue;
        }
        if (t.kind == Tok::Name && !t.Reserved() && k + 1 < tokens_.size()) {
            const TWord& next = tokens_[k + 1];
            const bool parens = IsOp(next, "(");
            // A statement call: the procedure's name first, its arguments after it without parentheses.
            const bool statement = StatementStart(tokens_, k) && !IsOp(next, "=") && !IsOp(next, ".") && !parens;
            if (parens || statement) {
                std::vector<std::string> names = namesOf(k);
                if (!names.empty()) {
                    // The "(" is not counted yet, hence depth + 1. For Square(3) at depth 0 the
                    // call is stored with depth 1, and the next token raises depth to 1 and finds
                    // the match.
                    calls.push_back({std::move(names), 0, parens ? depth + 1 : depth});
                    if (statement) argumentAt(k + 1);
                    continue;
                }
            }
        }
        if (IsOp(t, "(")) {
            ++depth;
            // Only the parenthesis that opens the call's own list introduces its first argument.
            if (!calls.empty() && calls.back().depth == depth && k > 0 && tokens_[k - 1].kind == Tok::Name) argumentAt(k + 1);
        } else if (IsOp(t, ")")) {
            if (!calls.empty() && calls.back().depth == depth) calls.pop_back();
            depth = std::max(depth - 1, 0);
        } else if (IsOp(t, ",") && !calls.empty() && calls.back().depth == depth) {
            ++calls.back().argument;
            argumentAt(k + 1);
        }
    }
    return hints;
}

}  // namespace host::lsp
