// Tests of the model's tokens shared by its parts (ModuleModel.cpp, ModuleInspections.cpp).
#pragma once

#include <vector>

#include "platform/host/lsp/ModuleModel.h"

namespace host::lsp {

inline bool IsOp(const TWord& t, const char* op) { return t.kind == basic::Tok::Op && t.text == op; }
inline bool IsWord(const TWord& t, basic::Kw w) { return t.kind == basic::Tok::Name && t.kw == w; }
// Statement starts: the first token of a line or the one after ":".
inline bool StatementStart(const std::vector<TWord>& tokens, size_t k) {
    return k == 0 || tokens[k - 1].kind == basic::Tok::Newline || IsOp(tokens[k - 1], ":");
}
inline bool LineStart(const std::vector<TWord>& tokens, size_t k) { return k == 0 || tokens[k - 1].kind == basic::Tok::Newline; }

}  // namespace host::lsp
