#include "Operators.h"

#include <cstring>
#include <string_view>

namespace basic {

namespace {

// Lowest precedence first.
const BinaryOperator kOperators[] = {
    {"imp", 1, Op::Imp, BinOp::Imp},
    {"eqv", 2, Op::Eqv, BinOp::Eqv},
    {"xor", 3, Op::Xor, BinOp::Xor},
    {"or", 4, Op::Or, BinOp::Or},
    {"and", 5, Op::And, BinOp::And},
    {"=", kComparePrecedence, Op::Eq, BinOp::Eq},
    {"<>", kComparePrecedence, Op::Ne, BinOp::Ne},
    {"<", kComparePrecedence, Op::Lt, BinOp::Lt},
    {"<=", kComparePrecedence, Op::Le, BinOp::Le},
    {">", kComparePrecedence, Op::Gt, BinOp::Gt},
    {">=", kComparePrecedence, Op::Ge, BinOp::Ge},
    {"like", kComparePrecedence, Op::Like, BinOp::Eq},
    {"is", kComparePrecedence, Op::Is, BinOp::Is},
    {"&", kConcatPrecedence, Op::Concat, BinOp::Concat},
    {"+", kAddPrecedence, Op::Add, BinOp::Add},
    {"-", kAddPrecedence, Op::Sub, BinOp::Sub},
    {"mod", 10, Op::Mod, BinOp::Mod},
    {"\\", 11, Op::IntDiv, BinOp::IntDiv},
    {"*", 12, Op::Mul, BinOp::Mul},
    {"/", 12, Op::Div, BinOp::Div},
};

}  // namespace

const BinaryOperator* BinaryOperatorAt(const Token& t) {
    // Words are reserved words (a name such as "andy" never matches); operators are tokens.
    // Asked after every operand: most tokens there (",", ")", a line end) are none, and are
    // turned away by their first character.
    if (t.kind == Tok::Name ? !t.keyword : t.kind != Tok::Op) return nullptr;
    static const std::string_view kFirsts = "iexoa=<>l&+-m\\*/";
    if (t.text.empty() || kFirsts.find(t.text[0]) == std::string_view::npos) return nullptr;
    for (const BinaryOperator& b : kOperators)
        if (t.text[0] == b.text[0] && std::strcmp(t.text.c_str(), b.text) == 0) return &b;
    return nullptr;
}

}  // namespace basic
