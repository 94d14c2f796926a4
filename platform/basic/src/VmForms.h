// The one body of the fused and typed forms (Opcodes.h, BASIC_FORM): an operator over two
// operands read from variables, constants or the stack, at a width, whose answer is pushed,
// jumped on or stored. The row's columns are this template's arguments; the words it reads
// follow from them (a's words, b's, the operator's, the tail's, as the compiler emitted the
// run), and a guard that fails answers Unfuse before anything has changed, so the run's
// first instruction runs as compiled.
#pragma once

#include <cstdint>

#include "Opcodes.h"
#include "Value.h"
#include "VmArith.h"
#include "VmCells.h"

namespace basic::ops {

enum class Width { Whole, Long, Integer, Double, Text };
enum class Src { Var, Const, Table, Stack };
enum class Tail { Push, Jump, Store };
enum class Flow { Next, Jump, Unfuse };

constexpr int Words(Src s) { return s == Src::Var ? 3 : s == Src::Stack ? 0 : 2; }
constexpr int Words(Tail t) { return t == Tail::Jump ? 2 : t == Tail::Store ? 3 : 0; }
constexpr VT TypeOf(Width w) { return w == Width::Long ? VT::Long : w == Width::Integer ? VT::Integer : VT::Double; }

// What a form reads beside its own words: the running frame's slots, the module's, the
// constant table, and the instruction's first word as compiled (a Push constant's type
// when the form stands over it).
struct FormContext {
    Value* fp;
    Value* gl;
    const Value* consts;
    const int32_t* first;  // read only where a form needs it
};

// One operand as the form's width sees it. Whole: an Integer/Long of any cell, its type and
// Variant mark beside; Long, Integer, Double: a typed cell's payload (a variable declared
// so, or a reference to one; on the stack a value of that type that did not come from a
// Variant, for Double any Double); Text: a String (on the stack, in a variable or in the
// constant table).
template <Width W>
struct Operand {
    using Payload = std::conditional_t<W == Width::Double, double, int32_t>;
    Payload x{};
    VT t = VT::Empty;
    bool variant = false;
    const Value* cell = nullptr;  // Text: the String's cell
};

template <Width W, Src S>
[[gnu::always_inline]] inline bool Read(const int32_t* o, int at, Value* top, int depth, FormContext c, Operand<W>& out) {
    if constexpr (S == Src::Var) {
        Value& cell = o[at] == 0 ? c.fp[o[at + 1]] : c.gl[o[at + 1]];
        if constexpr (W == Width::Whole) {
            const Value& v = Deref(cell);
            if (!IsIntLike(v.t)) return false;
            out.x = v.i;
            out.t = v.t;
            out.variant = !v.fixed;
        } else if constexpr (W == Width::Text) {
            const Value& v = Deref(cell);
            if (v.t != VT::String) return false;
            out.cell = &v;
        } else {
            const Value* v = TypedCell<TypeOf(W)>(cell);
            if (!v) return false;
            out.x = Payload<TypeOf(W)>(*v);
        }
        return true;
    } else if constexpr (S == Src::Const) {
        // the constant's Push word: its own, or the first word's as compiled
        if constexpr (W == Width::Whole) out.t = static_cast<Op>(at == 0 ? *c.first : o[at - 1]) == Op::PushLng ? VT::Long : VT::Integer;
        out.x = Constant<W == Width::Whole ? VT::Long : TypeOf(W)>(o[at]);
        return true;
    } else if constexpr (S == Src::Table) {
        const Value& k = c.consts[o[at]];
        if constexpr (W == Width::Text) {
            if (k.t != VT::String) return false;
            out.cell = &k;
        } else {
            out.x = k.d;
        }
        return true;
    } else {
        const Value& v = top[-depth];
        if constexpr (W == Width::Whole) {
            if (!IsIntLike(v.t)) return false;
            out.x = v.i;
            out.t = v.t;
            out.variant = v.variant;
        } else if constexpr (W == Width::Text) {
            if (v.t != VT::String) return false;
            out.cell = &v;
        } else if constexpr (W == Width::Double) {
            if (v.t != VT::Double) return false;
            out.x = v.d;
        } else {
            if (v.t != TypeOf(W) || v.variant) return false;
            out.x = v.i;
        }
        return true;
    }
}

// The operator on the two operands, the answer (of the width, or a Boolean) into out.
template <Width W, Op OP, class Out>
[[gnu::always_inline]] inline bool Apply(const Operand<W>& a, const Operand<W>& b, Out& out) {
    if constexpr (W == Width::Whole) return IntOp<OP>(a.t, a.x, a.variant, b.t, b.x, b.variant, out);
    else return TypedOp<OP, TypeOf(W)>(a.x, b.x, out);
}
template <Width W, Op OP>
[[gnu::always_inline]] inline bool Holds(const Operand<W>& a, const Operand<W>& b) {
    if constexpr (W == Width::Text) return TextCompares(OP, a.cell->s->s, b.cell->s->s);
    else return Compares<OP>(a.x, b.x);
}

// What a form did. Next: go on at the next instruction; Jump: go on at target; Unfuse:
// nothing changed, run the run as compiled.
struct FormResult {
    Flow flow;
    int32_t target = 0;
};

// Runs the form at o (its operands; the form's word is o[-1]).
template <Width W, Src A, Src B, Op OP, Tail T>
[[gnu::always_inline]] inline FormResult RunForm(const int32_t* o, Value*& top, FormContext c) {
    constexpr int kPops = (A == Src::Stack) + (B == Src::Stack);
    constexpr int kB = Words(A);                // b's first operand word
    constexpr int kTail = Words(A) + Words(B);  // the tail's word (JumpIfFalse/True, Store)
    Operand<W> a, b;
    if (!Read<W, A>(o, 0, top, kPops, c, a) || !Read<W, B>(o, kB, top, 1, c, b)) return {Flow::Unfuse};
    if constexpr (T == Tail::Push) {
        if (!Apply<W, OP>(a, b, top[-kPops])) return {Flow::Unfuse};
        top += 1 - kPops;
        return {Flow::Next};
    } else if constexpr (T == Tail::Jump) {
        const bool holds = Holds<W, OP>(a, b);
        if constexpr (W == Width::Text) {
            for (int k = 0; k < kPops; ++k) DropText(*--top);
        } else {
            top -= kPops;
        }
        if (holds != (o[kTail] == static_cast<int32_t>(Op::JumpIfTrue))) return {Flow::Next};
        return {Flow::Jump, o[kTail + 1]};
    } else {
        Value& cell = o[kTail + 1] == 0 ? c.fp[o[kTail + 2]] : c.gl[o[kTail + 2]];
        Number r;
        if constexpr (W == Width::Whole) {
            if (!Apply<W, OP>(a, b, r) || !StoreNumber(Deref(cell), r)) return {Flow::Unfuse};
        } else {
            Value* into = TypedCell<TypeOf(W)>(cell);
            if (!into || !Apply<W, OP>(a, b, r)) return {Flow::Unfuse};
            into->bits = r.bits;
        }
        top -= kPops;
        return {Flow::Next};
    }
}

}  // namespace basic::ops
