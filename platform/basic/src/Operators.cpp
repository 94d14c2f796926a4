#include "Operators.h"

#include <cstring>

namespace basic {

namespace {

// Lowest precedence first.
const BinaryOperator kOperators[] = {
    {"imp", Kw::Imp, 1, Op::Imp, BinOp::Imp},
    {"eqv", Kw::Eqv, 2, Op::Eqv, BinOp::Eqv},
    {"xor", Kw::Xor, 3, Op::Xor, BinOp::Xor},
    {"or", Kw::Or, 4, Op::Or, BinOp::Or},
    {"and", Kw::And, 5, Op::And, BinOp::And},
    {"=", Kw::None, kComparePrecedence, Op::Eq, BinOp::Eq},
    {"<>", Kw::None, kComparePrecedence, Op::Ne, BinOp::Ne},
    {"<", Kw::None, kComparePrecedence, Op::Lt, BinOp::Lt},
    {"<=", Kw::None, kComparePrecedence, Op::Le, BinOp::Le},
    {">", Kw::None, kComparePrecedence, Op::Gt, BinOp::Gt},
    {">=", Kw::None, kComparePrecedence, Op::Ge, BinOp::Ge},
    {"like", Kw::Like, kComparePrecedence, Op::Like, BinOp::Eq},
    {"is", Kw::Is, kComparePrecedence, Op::Is, BinOp::Is},
    {"&", Kw::None, kConcatPrecedence, Op::Concat, BinOp::Concat},
    {"+", Kw::None, kAddPrecedence, Op::Add, BinOp::Add},
    {"-", Kw::None, kAddPrecedence, Op::Sub, BinOp::Sub},
    {"mod", Kw::Mod, 10, Op::Mod, BinOp::Mod},
    {"\\", Kw::None, 11, Op::IntDiv, BinOp::IntDiv},
    {"*", Kw::None, 12, Op::Mul, BinOp::Mul},
    {"/", Kw::None, 12, Op::Div, BinOp::Div},
};

// The table by the code of its words, and by the first character of its signs (up to three
// signs start alike: < <= <>).
struct OperatorIndex {
    const BinaryOperator* byWord[static_cast<size_t>(Kw::Count)] = {};
    const BinaryOperator* byFirst[128][4] = {};
    OperatorIndex() {
        for (const BinaryOperator& b : kOperators) {
            if (b.word != Kw::None) {
                byWord[static_cast<size_t>(b.word)] = &b;
                continue;
            }
            const BinaryOperator** slot = byFirst[static_cast<unsigned char>(b.text[0])];
            while (*slot) ++slot;
            *slot = &b;
        }
    }
};

}  // namespace

const BinaryOperator* BinaryOperatorAt(const Token& t) {
    // Words by their code (a name such as "andy" never matches); signs by their text.
    // Asked after every operand: most tokens there (",", ")", a line end) are none.
    static const OperatorIndex kIndex;
    if (t.kind == Tok::Name) return kIndex.byWord[static_cast<size_t>(t.kw)];
    if (t.kind != Tok::Op) return nullptr;
    const unsigned char first = static_cast<unsigned char>(t.text[0]);
    if (first >= 128) return nullptr;
    for (const BinaryOperator* const* b = kIndex.byFirst[first]; *b; ++b)
        if (std::strcmp(t.text.c_str(), (*b)->text) == 0) return *b;
    return nullptr;
}

}  // namespace basic
