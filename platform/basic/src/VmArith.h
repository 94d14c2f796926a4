// The operators' fast paths, written once: whole numbers (Integer and Long by VBA's rules,
// for the generic operator, the fused forms and the typed forms alike), Doubles, the mixed
// numbers scripts hold most, and texts. Each answers false where the general operator
// decides (overflow, division by zero, any other kind of value).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "Opcodes.h"
#include "Operators.h"
#include "Value.h"
#include "VmCells.h"

namespace basic::ops {

constexpr bool IsCompare(Op op) { return op >= Op::Eq && op <= Op::Ge; }

// Whether the comparison op (Eq .. Ge) holds between two numbers of one type.
template <class T>
[[gnu::always_inline]] inline bool Comparison(Op op, T x, T y) {
    return op == Op::Eq ? x == y : op == Op::Ne ? x != y : op == Op::Lt ? x < y : op == Op::Le ? x <= y : op == Op::Gt ? x > y : x >= y;
}
template <Op OP, class T>
[[gnu::always_inline]] inline bool Compares(T x, T y) {
    return Comparison(OP, x, y);
}

// The one whole-number operator: + - * \ Mod of two 32-bit operands, exactly, into r.
// False for division by zero. (32-bit division is much cheaper than 64-bit; only MIN / -1
// does not fit it.)
[[gnu::always_inline]] inline bool WholeResult(Op op, int32_t x, int32_t y, int64_t& r) {
    if (op == Op::Add) r = static_cast<int64_t>(x) + y;
    else if (op == Op::Sub) r = static_cast<int64_t>(x) - y;
    else if (op == Op::Mul) r = static_cast<int64_t>(x) * y;
    else {
        if (y == 0) return false;
        if (y == -1) r = op == Op::Mod ? 0 : -static_cast<int64_t>(x);
        else r = op == Op::Mod ? x % y : x / y;
    }
    return true;
}
// Whether a whole result fits a Long (else an Integer).
[[gnu::always_inline]] inline bool FitsWhole(int64_t r, bool isLong) {
    return isLong ? r >= INT32_MIN && r <= INT32_MAX : r >= -32768 && r <= 32767;
}

// An operator on two whole numbers whose type VBA's rules fix to W (Integer or Long): the
// result into out, a W or for a comparison a Boolean. False on overflow and division by
// zero: the untyped path reports them.
template <Op OP, VT W, class Out>
[[gnu::always_inline]] inline bool TypedIntOp(int32_t x, int32_t y, Out& out) {
    if constexpr (IsCompare(OP)) {
        SetScalar(out, VT::Boolean, Compares<OP>(x, y) ? 0xffffffffu : 0u);
        return true;
    } else {
        int64_t r;
        if (!WholeResult(OP, x, y, r) || !FitsWhole(r, W == VT::Long)) return false;
        SetScalar(out, W, static_cast<uint32_t>(static_cast<int32_t>(r)));
        return true;
    }
}

// The same for two Integer/Long cells whose types are known only when it runs (ta, tb) and
// which may have come from Variants (va, vb): the result's type is Long where either is,
// else Integer, and a Variant's mark follows the operands. The result is written into out
// (which may be one of the operands' cells). False when the general path must decide:
// overflow, which a Variant widens, and division by zero.
template <Op OP, class Out>
[[gnu::always_inline]] inline bool IntOp(VT ta, int32_t x, bool va, VT tb, int32_t y, bool vb, Out& out) {
    if constexpr (IsCompare(OP)) {
        return TypedIntOp<OP, VT::Long>(x, y, out);
    } else {
        const bool isLong = ta == VT::Long || tb == VT::Long;
        if (!(isLong ? TypedIntOp<OP, VT::Long>(x, y, out) : TypedIntOp<OP, VT::Integer>(x, y, out))) return false;
        out.variant = (OP == Op::Mod || OP == Op::IntDiv) ? va : (va || vb);
        return true;
    }
}

// The untyped operator on two Integer/Long cells a and b, the answer into a: + - * \ Mod by
// IntOp's rules, except that an overflow of + - * widens a Variant's answer (Integer to Long,
// Long to Double) and is Overflow otherwise; \ and Mod overflow only at -32768 \ -1. And, Or,
// Xor bit by bit. The comparisons a Boolean. General: division by zero, which the general
// operator reports.
enum class Whole { Done, Overflow, General };
constexpr bool IsBitwise(Op op) { return op >= Op::And && op <= Op::Xor; }
constexpr bool HasWholeForm(Op op) {
    return (op >= Op::Add && op <= Op::Mul) || op == Op::IntDiv || op == Op::Mod || IsCompare(op) || IsBitwise(op);
}
[[gnu::always_inline]] inline Whole WholeBinary(Op op, Value& a, const Value& b) {
    if (IsCompare(op)) {
        const bool variant = a.variant;
        SetScalar(a, VT::Boolean, Comparison(op, a.i, b.i) ? 0xffffffffu : 0u);
        a.variant = variant;
        return Whole::Done;
    }
    const bool isLong = a.t == VT::Long || b.t == VT::Long;
    if (IsBitwise(op)) {  // bit by bit, never out of range
        const int32_t r = op == Op::And ? a.i & b.i : op == Op::Or ? a.i | b.i : a.i ^ b.i;
        const bool variant = a.variant || b.variant;
        SetScalar(a, isLong ? VT::Long : VT::Integer, static_cast<uint32_t>(r));
        a.variant = variant;
        return Whole::Done;
    }
    int64_t r;
    if (!WholeResult(op, a.i, b.i, r)) return Whole::General;
    if (!FitsWhole(r, isLong)) {
        if ((op != Op::Add && op != Op::Sub && op != Op::Mul) || (!a.variant && !b.variant)) return Whole::Overflow;
        if (!isLong && r >= INT32_MIN && r <= INT32_MAX) SetScalar(a, VT::Long, static_cast<uint32_t>(static_cast<int32_t>(r)));
        else {
            const double d = static_cast<double>(r);
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            SetScalar(a, VT::Double, bits);
        }
        a.variant = true;
        return Whole::Done;
    }
    const bool variant = (op == Op::Mod || op == Op::IntDiv) ? a.variant : a.variant || b.variant;
    SetScalar(a, isLong ? VT::Long : VT::Integer, static_cast<uint32_t>(static_cast<int32_t>(r)));
    a.variant = variant;
    return Whole::Done;
}

// An operator on two Doubles: the Double result, or for a comparison a Boolean, into out.
// False when the result leaves the finite range (Overflow, which the untyped path reports).
template <Op OP, class Out>
[[gnu::always_inline]] inline bool TypedDoubleOp(double x, double y, Out& out) {
    if constexpr (IsCompare(OP)) {
        SetScalar(out, VT::Boolean, Compares<OP>(x, y) ? 0xffffffffu : 0u);
        return true;
    } else {
        const double r = OP == Op::Add ? x + y : OP == Op::Sub ? x - y : x * y;
        if (!std::isfinite(r)) return false;
        uint64_t bits;
        std::memcpy(&bits, &r, sizeof bits);
        SetScalar(out, VT::Double, bits);
        return true;
    }
}

// The payload of a typed form's width W: a whole number (Integer, Long) or a Double.
template <VT W>
using PayloadType = std::conditional_t<W == VT::Double, double, int32_t>;
template <VT W>
[[gnu::always_inline]] inline PayloadType<W> Payload(const Value& c) {
    if constexpr (W == VT::Double) return c.d;
    else return c.i;
}
// A whole-number constant of a run at width W.
template <VT W>
[[gnu::always_inline]] inline PayloadType<W> Constant(int32_t k) {
    return static_cast<PayloadType<W>>(k);
}
// The operator of a typed form at width W.
template <Op OP, VT W, class Out>
[[gnu::always_inline]] inline bool TypedOp(PayloadType<W> x, PayloadType<W> y, Out& out) {
    if constexpr (W == VT::Double) return TypedDoubleOp<OP>(x, y, out);
    else return TypedIntOp<OP, W>(x, y, out);
}

// The general operators' fast path for the values scripts hold most, whatever the compiler
// knew of them (Variants included), with one test of both tags. Integer, Long, Single and
// Double under + - * / and the comparisons where one is a Single or a Double, and / of two
// whole numbers: VBA's rules give a Single where Singles meet Integers, else a Double (a
// Boolean for a comparison). A Currency with a Currency or a whole number under + - and the
// comparisons, and times a whole number: exact in its scaled integer; plus or minus a Single
// or a Double, that one rounded to Currency first. And, Or, Xor of two
// Booleans: a Boolean. The answer replaces a, which keeps its flags as the general path
// leaves them. False: the general operator decides, and reports overflow and division by
// zero.
[[gnu::always_inline]] inline int FloatRank(VT t) {
    return t == VT::Integer ? 0 : t == VT::Long ? 1 : t == VT::Single ? 2 : t == VT::Double ? 3 : -1;
}
[[gnu::always_inline]] inline bool FastBinary(Op op, Value& a, const Value& b) {
    const int ra = FloatRank(a.t), rb = FloatRank(b.t);
    const bool variant = a.variant;
    if (ra >= 0 && rb >= 0 && (ra >= 2 || rb >= 2 || op == Op::Div)) {
        const double x = ra == 3 ? a.d : ra == 2 ? static_cast<double>(a.f) : static_cast<double>(a.i);
        const double y = rb == 3 ? b.d : rb == 2 ? static_cast<double>(b.f) : static_cast<double>(b.i);
        if (op >= Op::Eq && op <= Op::Ge) {
            SetScalar(a, VT::Boolean, Comparison(op, x, y) ? 0xffffffffu : 0u);
            a.variant = variant;
            return true;
        }
        // Single with Long widens to Double; / answers a Single only for a Single with a Single
        // or an Integer.
        int rank = std::max(ra, rb);
        if (rank == 2 && (ra == 1 || rb == 1)) rank = 3;
        double r;
        switch (op) {
            case Op::Add: r = x + y; break;
            case Op::Sub: r = x - y; break;
            case Op::Mul: r = x * y; break;
            case Op::Div:
                if (y == 0) return false;
                r = x / y;
                rank = (ra == 2 && rb != 3 && rb != 1) || (rb == 2 && ra != 3 && ra != 1) ? 2 : 3;
                break;
            default: return false;
        }
        if (!std::isfinite(r)) return false;
        if (rank == 2) {
            if (std::fabs(r) > std::numeric_limits<float>::max()) return false;
            const float f = static_cast<float>(r);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            SetScalar(a, VT::Single, bits);
        } else {
            uint64_t bits;
            std::memcpy(&bits, &r, sizeof bits);
            SetScalar(a, VT::Double, bits);
        }
        a.variant = variant;
        return true;
    }
    const bool ac = a.t == VT::Currency, bc = b.t == VT::Currency;
    if ((ac || bc) && (op == Op::Add || op == Op::Sub) && (ac || FloatRank(a.t) >= 2) && (bc || FloatRank(b.t) >= 2)) {
        // with a Single or a Double: that one converted to Currency first, as the general rule does
        int64_t x, y, r;
        if (ToCurrency(a, x) != Err::None || ToCurrency(b, y) != Err::None) return false;
        if (op == Op::Add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r)) return false;
        SetScalar(a, VT::Currency, static_cast<uint64_t>(r));
        a.variant = variant;
        return true;
    }
    if ((ac || bc) && (ac || IsIntLike(a.t)) && (bc || IsIntLike(b.t))) {
        const int64_t x = ac ? a.cy : static_cast<int64_t>(a.i) * 10000, y = bc ? b.cy : static_cast<int64_t>(b.i) * 10000;
        int64_t r;
        if (op >= Op::Eq && op <= Op::Ge) {
            SetScalar(a, VT::Boolean, Comparison(op, x, y) ? 0xffffffffu : 0u);
        } else if (op == Op::Add || op == Op::Sub) {
            if (op == Op::Add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r)) return false;
            SetScalar(a, VT::Currency, static_cast<uint64_t>(r));
        } else if (op == Op::Mul && !(ac && bc)) {  // times a whole number: no rounding
            if (__builtin_mul_overflow(ac ? a.cy : b.cy, static_cast<int64_t>(ac ? b.i : a.i), &r)) return false;
            SetScalar(a, VT::Currency, static_cast<uint64_t>(r));
        } else {
            return false;
        }
        a.variant = variant;
        return true;
    }
    if (a.t == VT::Boolean && b.t == VT::Boolean && (op == Op::And || op == Op::Or || op == Op::Xor)) {
        const int32_t r = op == Op::And ? a.i & b.i : op == Op::Or ? a.i | b.i : a.i ^ b.i;
        a.i = r;  // -1 or 0, as a Boolean holds them
        return true;
    }
    return false;
}

// Empties a stack cell holding a String, its reference released.
[[gnu::always_inline]] inline void DropText(Value& c) {
    if (--c.s->refs == 0) delete c.s;
    c.t = VT::Empty;
}

// Whether the comparison op (Eq .. Ge) holds between two texts compared byte by byte.
[[gnu::always_inline]] inline bool TextCompares(Op op, const std::string& x, const std::string& y) {
    // = and <> of texts of different lengths need no look at the bytes, short ones no call
    if (op == Op::Eq || op == Op::Ne) {
        bool same = x.size() == y.size();
        if (same && x.size() <= 8) {
            for (size_t k = 0; k < x.size() && same; ++k) same = x[k] == y[k];
        } else if (same) {
            same = std::memcmp(x.data(), y.data(), x.size()) == 0;
        }
        return same == (op == Op::Eq);
    }
    const int c = x.compare(y);
    return op == Op::Lt ? c < 0 : op == Op::Le ? c <= 0 : op == Op::Gt ? c > 0 : c >= 0;
}

// The general operators' fast path for text: & of a String with a String or a whole number
// (appended in place when the left one is a temporary no variable shares), and the
// comparisons of two Strings byte by byte (Option Compare Text has an instruction of its
// own). The answer replaces a, keeping its flags; false: the general operator decides.
inline bool FastText(Op op, Value& a, const Value& b) {
    if (a.t != VT::String) return false;
    if (op == Op::Concat) {
        const bool whole = IsIntLike(b.t);
        if (b.t != VT::String && !whole) return false;
        const std::string number = whole ? std::to_string(b.i) : std::string();
        const std::string& tail = whole ? number : b.s->s;
        if (static_cast<int64_t>(a.s->s.size() + tail.size()) > GetLimits().maxString) return false;
        if (a.s->refs == 1) {
            a.s->s += tail;
            return true;
        }
        std::string joined;
        joined.reserve(a.s->s.size() + tail.size());
        joined.append(a.s->s).append(tail);
        const bool variant = a.variant;
        a = Value::Str(std::move(joined));
        a.variant = variant;
        return true;
    }
    if (op < Op::Eq || op > Op::Ge || b.t != VT::String) return false;
    StrObj* text = a.s;
    const bool variant = a.variant;
    SetScalar(a, VT::Boolean, TextCompares(op, text->s, b.s->s) ? 0xffffffffu : 0u);
    a.variant = variant;
    if (--text->refs == 0) delete text;  // the reference a held
    return true;
}


// The untyped binary operator (Add .. Imp) as the machine runs it, Variants and all: the
// fast paths above, else the general operator. The answer replaces a; b stays for the
// caller to drop.
[[gnu::always_inline]] inline Err UntypedBinary(Op op, Value& a, const Value& b) {
    if (BothInt(a, b) && HasWholeForm(op)) {
        const Whole w = WholeBinary(op, a, b);
        if (w == Whole::Overflow) return Err::Overflow;
        if (w == Whole::Done) return Err::None;
    }
    if (a.t == VT::Boolean && b.t == VT::Boolean && op >= Op::And && op <= Op::Xor) {  // conditions combined
        a.i = op == Op::And ? a.i & b.i : op == Op::Or ? a.i | b.i : a.i ^ b.i;
        return Err::None;
    }
    if (FastBinary(op, a, b) || FastText(op, a, b)) return Err::None;
    Value r;
    if (Err e = Binary(BinaryOf(op), a, b, r); e != Err::None) return e;
    a = std::move(r);
    return Err::None;
}

// Not: of a condition (a Boolean) its complement, else the general rule.
[[gnu::always_inline]] inline Err UntypedNot(Value& v) {
    if (v.t == VT::Boolean) {
        v.i = ~v.i;
        return Err::None;
    }
    Value r;
    if (Err e = LogicalNot(v, r); e != Err::None) return e;
    v = std::move(r);
    return Err::None;
}

}  // namespace basic::ops
