// Checks of the instruction table's columns against the lists built from it.
#include "Opcodes.h"

namespace basic {

namespace {

// The operators of the fused forms, in their tables' order: each one's row column says
// where it is.
constexpr Op kFusedOrder[] = {
#define BASIC_OP_ORDER(X, b) Op::b,
    BASIC_FUSED_OPS(BASIC_OP_ORDER, _)
#undef BASIC_OP_ORDER
};

constexpr bool RowsMatch() {
    int rows = 0;
    for (const OpInfo& i : kOpInfo) rows += i.row >= 0;
    if (rows != static_cast<int>(sizeof(kFusedOrder) / sizeof(kFusedOrder[0]))) return false;
    for (int k = 0; k < rows; ++k)
        if (Info(kFusedOrder[k]).row != k) return false;
    return true;
}
static_assert(RowsMatch(), "an operator's row column is its place in the fused forms' tables");

}  // namespace

}  // namespace basic
