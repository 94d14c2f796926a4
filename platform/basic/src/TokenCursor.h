// The place of a parser in a token list: the current token, look-ahead, and tests of a
// word's code or an operator's text. The compiler and the dialog-block parser read their
// tokens through it; reporting what was expected is each parser's own.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "Lexer.h"

namespace basic {

class TokenCursor {
   public:
    TokenCursor() = default;
    explicit TokenCursor(const std::vector<Token>& tokens, size_t pos = 0) : tokens_(&tokens), p_(pos) {}

    // The list ends with an End token, which the cursor never passes.
    const Token& Cur() const { return (*tokens_)[p_]; }
    const Token& Ahead(size_t k) const { return (*tokens_)[std::min(p_ + k, tokens_->size() - 1)]; }
    void Advance() { p_ += (*tokens_)[p_].kind != Tok::End; }
    size_t Pos() const { return p_; }
    int Line() const { return Cur().line; }

    static bool IsWord(const Token& t, Kw w) { return t.kind == Tok::Name && t.kw == w; }
    // An operator's text: the first characters differ for most, and a token's text holds
    // no NUL, so a plain string comparison ends at the first difference.
    static bool IsOp(const Token& t, const char* op) {
        return t.kind == Tok::Op && t.text[0] == op[0] && std::strcmp(t.text.c_str(), op) == 0;
    }

    bool At(Kw w) const { return IsWord(Cur(), w); }
    bool AtOp(const char* op) const { return IsOp(Cur(), op); }
    bool Accept(Kw w) { return At(w) && (Advance(), true); }
    bool AcceptOp(const char* op) { return AtOp(op) && (Advance(), true); }
    bool AtLineEnd() const { return Cur().kind == Tok::Newline || Cur().kind == Tok::End; }

   protected:
    const std::vector<Token>* tokens_ = nullptr;
    size_t p_ = 0;
};

}  // namespace basic
