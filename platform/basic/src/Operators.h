// The binary operators of expressions with their precedence: the one table the compiler's
// expression reader climbs (watch expressions are compiled by it too).
#pragma once

#include <utility>

#include "Lexer.h"
#include "Opcodes.h"
#include "Value.h"

namespace basic {

struct BinaryOperator {
    const char* text;  // the operator token's text, or its lower-case word (And, Mod, Like)
    Kw word;           // the word's code; Kw::None for a sign
    int precedence;    // higher binds tighter; every binary operator is left-associative
    Op op;             // the instruction the compiler emits
    BinOp value;       // the operation on values (Like has its own: LikeOp)
};

// Not reads an operand of the comparisons' precedence and above: it binds tighter than And
// and looser than =. Unary minus binds tighter than every binary operator and looser than
// ^, so both parsers read it, and ^, with the operand.
constexpr int kNotPrecedence = 6;
constexpr int kComparePrecedence = 7;
constexpr int kConcatPrecedence = 8;
constexpr int kAddPrecedence = 9;

// The operation on values of a binary operator's instruction (Add .. Imp): the instructions
// stand in the operations' order, which the checks below keep.
constexpr BinOp BinaryOf(Op op) { return static_cast<BinOp>(static_cast<int>(op) - static_cast<int>(Op::Add)); }
constexpr bool SameOrder() {
    constexpr std::pair<Op, BinOp> kPairs[] = {
        {Op::Add, BinOp::Add}, {Op::Sub, BinOp::Sub}, {Op::Mul, BinOp::Mul}, {Op::Div, BinOp::Div},
        {Op::IntDiv, BinOp::IntDiv}, {Op::Mod, BinOp::Mod}, {Op::Pow, BinOp::Pow}, {Op::Concat, BinOp::Concat},
        {Op::Eq, BinOp::Eq}, {Op::Ne, BinOp::Ne}, {Op::Lt, BinOp::Lt}, {Op::Le, BinOp::Le},
        {Op::Gt, BinOp::Gt}, {Op::Ge, BinOp::Ge}, {Op::And, BinOp::And}, {Op::Or, BinOp::Or},
        {Op::Xor, BinOp::Xor}, {Op::Eqv, BinOp::Eqv}, {Op::Imp, BinOp::Imp}};
    for (const auto& [op, value] : kPairs)
        if (BinaryOf(op) != value) return false;
    return true;
}
static_assert(SameOrder(), "the binary instructions Add .. Imp stand in BinOp's order");

// The binary operator this token is, or null.
const BinaryOperator* BinaryOperatorAt(const Token& t);

}  // namespace basic
