#include "Operators.h"

#include <cstring>
#include <string_view>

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

}  // namespace

const BinaryOperator* BinaryOperatorAt(const Token& t) {
    // Words by their code (a name such as "andy" never matches); signs by their text.
    // Asked after every operand: most tokens there (",", ")", a line end) are none, and are
    // turned away by their first character.
    if (t.kind == Tok::Name) {
        if (t.kw == Kw::None) return nullptr;
        for (const BinaryOperator& b : kOperators)
            if (b.word == t.kw) return &b;
        return nullptr;
    }
    if (t.kind != Tok::Op) return nullptr;
    static const std::string_view kFirsts = "=<>&+-\\*/";
    if (t.text.empty() || kFirsts.find(t.text[0]) == std::string_view::npos) return nullptr;
    for (const BinaryOperator& b : kOperators)
        if (b.word == Kw::None && t.text[0] == b.text[0] && std::strcmp(t.text.c_str(), b.text) == 0) return &b;
    return nullptr;
}

}  // namespace basic
