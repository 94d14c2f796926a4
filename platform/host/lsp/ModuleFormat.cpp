// Formatting a module: each line indented by the blocks around it, and the language's
// words in their own case (a name of the script that is also a word stays as written); comments, continuation lines, labels and the spacing
// inside lines stay as they are.
#include "platform/host/lsp/ModelTokens.h"
#include "platform/host/lsp/ModuleModel.h"

namespace host::lsp {

using basic::Kw;
using basic::Tok;

namespace {

// What a statement does to the depth of blocks: opens one, closes one, or is a branch of
// one (Else, Case: a step out for its own line only).
enum class TBlockStep { None, Open, Close, Branch };

TBlockStep StepOf(const std::vector<TWord>& tokens, size_t k) {
    size_t w = k;
    while (w + 1 < tokens.size() && (IsWord(tokens[w], Kw::Public) || IsWord(tokens[w], Kw::Private) ||
                                     IsWord(tokens[w], Kw::Static) || IsWord(tokens[w], Kw::Global)))
        ++w;
    const TWord& t = tokens[w];
    const TWord& next = w + 1 < tokens.size() ? tokens[w + 1] : t;
    switch (t.kw) {
        case Kw::Sub: case Kw::Function: case Kw::Type: case Kw::Enum: case Kw::For: case Kw::Do:
        case Kw::While: case Kw::Select: case Kw::With: case Kw::Begin:
            return TBlockStep::Open;
        case Kw::If: {
            size_t e = w;
            while (e + 1 < tokens.size() && tokens[e + 1].kind != Tok::Newline) ++e;
            return IsWord(tokens[e], Kw::Then) ? TBlockStep::Open : TBlockStep::None;
        }
        case Kw::Next: case Kw::Loop: case Kw::Wend: return TBlockStep::Close;
        case Kw::End: return next.kind == Tok::Name && next.kw != Kw::None ? TBlockStep::Close : TBlockStep::None;
        case Kw::Else: case Kw::ElseIf: case Kw::Case: return TBlockStep::Branch;
        default: return TBlockStep::None;
    }
}

}  // namespace

std::vector<TTextEdit> TModuleModel::Format(int tabSize, bool insertSpaces) const {
    std::vector<TTextEdit> edits;
    const std::string unit = insertSpaces ? std::string(static_cast<size_t>(std::clamp(tabSize, 1, 16)), ' ') : std::string("\t");
    int depth = 0;
    bool continued = false;  // the line before ended in " _"
    for (int line = 0; line < static_cast<int>(lines_.size()); ++line) {
        const std::string& text = lines_[static_cast<size_t>(line)];
        const bool continues = text.size() >= 2 && text.back() == '_' && (text[text.size() - 2] == ' ' || text[text.size() - 2] == '\t');
        const auto [from, to] = LineTokens(line);
        const size_t blank = std::min(text.find_first_not_of(" \t"), text.size());
        const bool label = from + 1 < to && tokens_[from].kind == Tok::Name && !tokens_[from].Reserved() && IsOp(tokens_[from + 1], ":") &&
                           LineStart(tokens_, from);
        const bool isNumberLabel = from < to && tokens_[from].kind == Tok::Number && LineStart(tokens_, from);
        int own = depth;
        int after = depth;
        bool first = true;
        for (size_t k = from; k < to; ++k) {
            if (!StatementStart(tokens_, k) || tokens_[k].kind != Tok::Name || DocLine(tokens_[k].line) != line) continue;
            const TBlockStep step = StepOf(tokens_, k);
            if (step == TBlockStep::Close) after = std::max(after - 1, 0);
            if (step == TBlockStep::Branch && first) own = std::max(depth - 1, 0);
            if (step == TBlockStep::Close && first) own = after;
            if (step == TBlockStep::Open) ++after;
            first = false;
        }
        if (!continued && !label && !isNumberLabel && blank < text.size()) {
            std::string indent;
            for (int k = 0; k < own; ++k) indent += unit;
            if (text.compare(0, blank, indent) != 0) edits.push_back({{line, 0, static_cast<int>(blank)}, indent});
        }
        depth = after;
        continued = continues;
        for (size_t k = from; k < to; ++k) {
            const TWord& t = tokens_[k];
            // A word of the language: reserved, or one that names nothing of the script here (As Long).
            const bool word = t.Reserved() || (t.kw != Kw::None && t.kind == Tok::Name && !(k > 0 && IsOp(tokens_[k - 1], ".")) &&
                                               ResolveToken(k).kind == TTarget::TKind::None);
            if (!word || DocLine(t.line) != line || t.column + t.length > static_cast<int>(text.size())) continue;
            const std::string spelling = basic::KeywordSpelling(t.kw);
            if (text.compare(static_cast<size_t>(t.column), static_cast<size_t>(t.length), spelling) != 0 &&
                spelling.size() == static_cast<size_t>(t.length))
                edits.push_back({{line, t.column, t.length}, spelling});
        }
    }
    return edits;
}

}  // namespace host::lsp
