// The binary operators of expressions with their precedence: the one table the compiler's
// expression reader climbs (watch expressions are compiled by it too).
#pragma once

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

// The binary operator this token is, or null.
const BinaryOperator* BinaryOperatorAt(const Token& t);

}  // namespace basic
