// The text instructions that change or test text by rules of their own: Mid(x, ...) = text,
// LSet and RSet, Like, and the comparisons under Option Compare Text.
#include "Operators.h"
#include "Vm.h"
#include "VmCells.h"

namespace basic {

Err Vm::TextOp(Op op, const int32_t* o, Value*& top) {
    switch (op) {
        case Op::Like: case Op::CmpText: {  // Like: o[0] case-blind; CmpText: o[0] the comparison
            Value r;
            const Err e = op == Op::Like ? LikeOp(top[-2], top[-1], o[0] != 0, r)
                                         : CompareTextOp(BinaryOf(static_cast<Op>(o[0])), top[-2], top[-1], r);
            if (e != Err::None) return e;
            top[-2] = std::move(r);
            ops::Drop(*--top);
            return Err::None;
        }
        case Op::MidStmt: {  // ref start length text
            if (Err e = MidAssign(Deref(top[-4]), top[-3], top[-2], top[-1]); e != Err::None) return e;
            for (int k = 0; k < 4; ++k) ops::Drop(*--top);
            return Err::None;
        }
        case Op::LRSet: {  // ref text; o[0]: RSet
            if (Err e = AlignAssign(Deref(top[-2]), top[-1], o[0] != 0); e != Err::None) return e;
            ops::Drop(*--top);
            ops::Drop(*--top);
            return Err::None;
        }
        default: return Err::InvalidCall;
    }
}

}  // namespace basic
