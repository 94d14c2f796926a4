#include "TestObjects.h"
#include "Vm.h"

#include "Quicken.h"
#include "platform/os/OsDisplay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace basic {

namespace {

constexpr size_t kStackSize = 1 << 18;  // values (4 MB): the most the operand stack grows to
constexpr size_t kFirstStack = 256;      // values (4 KB): what a first run starts with

// Cells above the stack top never hold a string, array, record or element reference, so a
// scalar can be written into one without releasing what was there.
constexpr uint32_t kHeapKinds = 1u << static_cast<int>(VT::String) | 1u << static_cast<int>(VT::Array) |
                                1u << static_cast<int>(VT::Record) | 1u << static_cast<int>(VT::ElemRef) |
                                1u << static_cast<int>(VT::Object) | 1u << static_cast<int>(VT::Decimal);
static_assert(static_cast<int>(VT::Decimal) < 32, "the kinds of value fit one mask");
inline bool IsHeap(VT t) { return (kHeapKinds >> static_cast<int>(t)) & 1u; }
inline bool IsPlainNumber(VT t) { return t >= VT::Integer && t <= VT::Double; }
// The Long fast path of the arithmetic: both Integer/Long cells.
inline bool BothInt(const Value& a, const Value& b) { return IsIntLike(a.t) && IsIntLike(b.t); }

inline Value& Push(Value*& top) {
    Value& c = *top++;
    c.fixed = false;
    c.variant = false;
    return c;
}



// A copy of a variable's value on the stack: Load's rule (a Variant's value is marked so).
[[gnu::always_inline]] inline void PushCopy(Value*& top, const Value& cell) {
    Value& c = *top++;
    if (!IsHeap(cell.t)) {
        c.t = cell.t;
        c.bits = cell.bits;
    } else {
        c = cell;
    }
    c.fixed = false;
    c.variant = !cell.fixed;
}

// A number on its way into a cell: the fields of a Value that a number uses, without a
// destructor (the dispatch loop's handlers jump to each other and must not leave a live
// Value behind).
struct Number {
    VT t = VT::Empty;
    bool fixed = false;
    bool variant = false;
    union {
        uint64_t bits = 0;
        int32_t i;
        double d;
    };
};
static_assert(offsetof(Number, t) == 0 && offsetof(Number, fixed) == 1 && offsetof(Number, variant) == 2 && offsetof(Number, bits) == 8,
              "a Number's header and payload sit where a Value's do");
static_assert(offsetof(Value, t) == 0 && offsetof(Value, fixed) == 1 && offsetof(Value, variant) == 2 && offsetof(Value, bits) == 8,
              "a cell's header is its first word, the payload its second");

// Stores a number into a cell without the general conversion when that is plain: the same
// type, an Integer into a Long or Double cell, or anything into a Variant holding no
// reference. False: the general Assign decides.
template <class Cell, class V>
[[gnu::always_inline]] inline bool StoreNumber(Cell& cell, const V& v) {
    if (!IsPlainNumber(v.t)) return false;
    if (!cell.fixed) {
        if (IsHeap(cell.t) || cell.t == VT::Ref) return false;
        cell.t = v.t;
        cell.bits = v.bits;
        return true;
    }
    if (cell.t == v.t) {
        cell.bits = v.bits;
        return true;
    }
    if (!IsIntLike(v.t)) return false;
    if (cell.t == VT::Long) {
        cell.bits = 0;
        cell.i = v.i;
        return true;
    }
    if (cell.t == VT::Double) {
        cell.d = v.i;
        return true;
    }
    return false;
}

// The one-dimensional array holding a whole-number index, with the element's position, or
// null when the general path must decide (another kind of array or index, out of range: its
// error, or an unboxed element that a reference stands in for).
[[gnu::always_inline]] inline ArrObj* OneDim(const Value& arr, int64_t index, size_t& at) {
    if (arr.t != VT::Array || !arr.a || arr.a->dims != 1) return nullptr;
    const int64_t rel = index - arr.a->lb[0];
    if (rel < 0 || rel >= arr.a->count[0] || !arr.a->shadows.empty()) return nullptr;
    at = static_cast<size_t>(rel);
    return arr.a;
}

// Pushes element `index` of a one-dimensional array (Load's rule); false: the general path.
[[gnu::always_inline]] inline bool PushElement(Value*& top, const Value& arr, int64_t index) {
    size_t at;
    ArrObj* a = OneDim(arr, index, at);
    if (!a) return false;
    if (!a->width) {
        PushCopy(top, a->data[at]);
        return true;
    }
    Value& c = *top++;
    LoadUnboxed(*a, at, c);
    c.fixed = false;
    c.variant = false;
    return true;
}

// Stores a number into element `at` of an array when that is plain (as StoreNumber); false:
// the general path.
template <class V>
[[gnu::always_inline]] inline bool StoreElementAt(ArrObj* a, size_t at, const V& v) {
    if (!a->width) return StoreNumber(a->data[at], v);
    Number c;
    c.t = a->elem;
    c.fixed = true;
    if (!StoreNumber(c, v)) return false;
    StoreUnboxed(*a, at, c);
    return true;
}
// The same into element `index` of a one-dimensional array.
template <class V>
[[gnu::always_inline]] inline bool StoreElement(const Value& arr, int64_t index, const V& v) {
    size_t at;
    ArrObj* a = OneDim(arr, index, at);
    return a && StoreElementAt(a, at, v);
}

// The two-dimensional array of unboxed elements holding element (i, j), with its position,
// or null when the general path must decide (as OneDim).
[[gnu::always_inline]] inline ArrObj* TwoDim(const Value& arr, int64_t i, int64_t j, size_t& at) {
    if (arr.t != VT::Array || !arr.a || arr.a->dims != 2 || !arr.a->width) return nullptr;
    const int64_t r0 = i - arr.a->lb[0], r1 = j - arr.a->lb[1];
    if (r0 < 0 || r0 >= arr.a->count[0] || r1 < 0 || r1 >= arr.a->count[1] || !arr.a->shadows.empty()) return nullptr;
    at = static_cast<size_t>(r0 + r1 * arr.a->count[0]);  // the first index fastest
    return arr.a;
}

// A number argument for a numeric parameter, converted in place when that is plain (the
// callee's cell is then typed). False: the general conversion decides.
[[gnu::always_inline]] inline bool PlainNumberArgument(Value& a, VT want) {
    if (!IsPlainNumber(a.t) || !IsPlainNumber(want)) return false;
    Number cell;
    cell.t = want;
    cell.fixed = true;
    if (!StoreNumber(cell, a)) return false;
    a.t = cell.t;
    a.bits = cell.bits;
    a.fixed = true;
    return true;
}

// Arguments that need nothing but a plain conversion: references, numbers for numeric
// parameters (converted here), and anything but arrays and records for Variant ones. False:
// the general call decides (what was converted already stays right for it).
[[gnu::always_inline]] inline bool PlainArguments(const VT* params, Value* args, int argc) {
    for (int k = 0; k < argc; ++k) {
        Value& a = args[k];
        const VT want = params[k];
        if (a.t == want && IsPlainNumber(want)) {  // a number of the parameter's type: as it is
            a.fixed = true;
            continue;
        }
        if (a.t == VT::Ref || a.t == VT::ElemRef) continue;
        if (want == VT::Empty) {
            if (a.t == VT::Array || a.t == VT::Record) return false;
            continue;
        }
        if (!PlainNumberArgument(a, want)) return false;
    }
    return true;
}

// The arguments of a call into a frame of numbers: each of its parameter's type (then the
// callee's typed cell as it is) or a reference to a caller's cell. False: the usual call.
[[gnu::always_inline]] inline bool FixedArguments(const VT* params, Value* args, int argc) {
    if (argc == 1) {  // the common case without the loop
        if (args->t == *params) {
            args->fixed = true;
            return true;
        }
        return args->t == VT::Ref;
    }
    for (int k = 0; k < argc; ++k) {
        Value& a = args[k];
        if (a.t == params[k]) a.fixed = true;
        else if (a.t != VT::Ref) return false;
    }
    return true;
}

// Pops a cell: only what holds a reference needs clearing.
inline void Drop(Value& c) {
    if (IsHeap(c.t)) c = Value();
}

constexpr bool IsCompare(Op op) { return op >= Op::Eq && op <= Op::Ge; }

// Whether the comparison OP holds between two numbers of one type.
template <Op OP, class T>
[[gnu::always_inline]] inline bool Compares(T x, T y) {
    return OP == Op::Eq ? x == y : OP == Op::Ne ? x != y : OP == Op::Lt ? x < y
         : OP == Op::Le ? x <= y : OP == Op::Gt ? x > y : x >= y;
}

// A plain scalar into a cell (a Value or a Number): the tag with both flags clear as one
// store, then the payload.
template <class Cell>
[[gnu::always_inline]] inline void SetScalar(Cell& c, VT t, uint64_t bits) {
    static_assert(std::endian::native == std::endian::little, "the tag is the header's low byte");
    const uint64_t head = static_cast<uint8_t>(t);
    std::memcpy(static_cast<void*>(&c), &head, sizeof head);
    c.bits = bits;
}

inline void PushInt32(Value*& top, VT t, int32_t v) { SetScalar(*top++, t, static_cast<uint32_t>(v)); }

// The Integer/Long fast path of an operator, the result written into out (which may be one
// of the operands' cells). False when the general path must decide: overflow, which a
// Variant widens, and division by zero.
template <Op OP, class Out>
[[gnu::always_inline]] inline bool IntOp(VT ta, int32_t x, bool va, VT tb, int32_t y, bool vb, Out& out) {
    if constexpr (IsCompare(OP)) {
        const bool r = Compares<OP>(x, y);
        out.t = VT::Boolean;
        out.bits = 0;
        out.i = r ? -1 : 0;
        out.fixed = false;
        out.variant = false;
        return true;
    } else {
        int64_t r;
        if constexpr (OP == Op::Add) r = static_cast<int64_t>(x) + y;
        else if constexpr (OP == Op::Sub) r = static_cast<int64_t>(x) - y;
        else if constexpr (OP == Op::Mul) r = static_cast<int64_t>(x) * y;
        else {
            if (y == 0) return false;
            // 32-bit division is much cheaper than 64-bit; only MIN / -1 does not fit it.
            if (y == -1) r = OP == Op::Mod ? 0 : -static_cast<int64_t>(x);
            else r = OP == Op::Mod ? x % y : x / y;
        }
        const bool isLong = ta == VT::Long || tb == VT::Long;
        if (isLong ? (r < INT32_MIN || r > INT32_MAX) : (r < -32768 || r > 32767)) return false;
        out.t = isLong ? VT::Long : VT::Integer;
        out.bits = 0;
        out.i = static_cast<int32_t>(r);
        out.fixed = false;
        out.variant = (OP == Op::Mod || OP == Op::IntDiv) ? va : (va || vb);
        return true;
    }
}

// The cell of a variable declared with the scalar type W: the cell itself or the one
// its reference points at; null when it holds anything else (the untyped path decides).
template <VT W, class C>
[[gnu::always_inline]] inline C* TypedCell(C& c) {
    if (c.t == W) return &c;
    C& d = Deref(c);
    return d.t == W ? &d : nullptr;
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
        if constexpr (OP == Op::Add) r = static_cast<int64_t>(x) + y;
        else if constexpr (OP == Op::Sub) r = static_cast<int64_t>(x) - y;
        else if constexpr (OP == Op::Mul) r = static_cast<int64_t>(x) * y;
        else {
            if (y == 0) return false;
            if (y == -1) r = OP == Op::Mod ? 0 : -static_cast<int64_t>(x);
            else r = OP == Op::Mod ? x % y : x / y;
        }
        if (W == VT::Long ? (r < INT32_MIN || r > INT32_MAX) : (r < -32768 || r > 32767)) return false;
        SetScalar(out, W, static_cast<uint32_t>(static_cast<int32_t>(r)));
        return true;
    }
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
template <class T>
[[gnu::always_inline]] inline bool Comparison(Op op, T x, T y) {
    return op == Op::Eq ? x == y : op == Op::Ne ? x != y : op == Op::Lt ? x < y : op == Op::Le ? x <= y : op == Op::Gt ? x > y : x >= y;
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

// A one-dimensional array of unboxed Longs holding element `index` (as OneDim), or null.
[[gnu::always_inline]] inline ArrObj* LongElement(const Value& arr, int64_t index, size_t& at) {
    ArrObj* a = OneDim(arr, index, at);
    return a && a->elem == VT::Long && a->width == 4 ? a : nullptr;
}

// Unboxed Long element `at` of a into a stack cell, as Load pushes it (not from a Variant).
[[gnu::always_inline]] inline void PutLongElement(Value& c, const ArrObj& a, size_t at) {
    uint32_t v;
    std::memcpy(&v, a.raw.data() + at * 4, 4);
    SetScalar(c, VT::Long, v);
}

// The stack cells a call whose frame starts at base needs below it and for itself.
inline size_t FrameEnd(const Proc& P, int base) { return static_cast<size_t>(base) + P.nslots + P.maxStack + 8; }

// Copies a slot's initial value into a frame cell; fixed arrays are allocated anew.
[[gnu::always_inline]] inline void InitCell(Value& cell, const Value& tmpl) {
    if (!IsHeap(tmpl.t) && !IsHeap(cell.t)) {
        cell.t = tmpl.t;
        cell.bits = tmpl.bits;
        cell.fixed = tmpl.fixed;
        cell.variant = false;
        return;
    }
    if ((tmpl.t == VT::Array || tmpl.t == VT::Record) && tmpl.a) {
        cell = CloneArray(tmpl.a);
        cell.t = tmpl.t;
    } else {
        cell = tmpl;
    }
    cell.fixed = tmpl.fixed;
}

}  // namespace

Vm::Vm(const Program& prog, VmHost& host, void* ownerWindow) : Vm(prog, Quicken(prog), host, ownerWindow) {}

Vm::Vm(const Program& prog, std::vector<int32_t> quickened, VmHost& host, void* ownerWindow)
    : prog_(prog), host_(host), code_(std::move(quickened)) {
    env_.ownerWindow = ownerWindow;
    env_.program = &prog;
    env_.objects = &objects_;
    env_.compareText = prog.compareText;
    env_.optionBase = prog.optionBase;
    appAddr_.resize(prog.procs.size());
    for (size_t k = 0; k < prog.procs.size(); ++k) appAddr_[k] = prog.procs[k].appAddress;
    size_t nparams = 0;
    for (const Proc& P : prog.procs) nparams += P.params.size();
    paramTypes_.reserve(nparams);  // no reallocation below: the CallInfos point into it
    callInfo_.resize(prog.procs.size());
    for (size_t k = 0; k < prog.procs.size(); ++k) {
        const Proc& P = prog.procs[k];
        CallInfo& ci = callInfo_[k];
        ci.entry = P.isApp ? -1 : P.entry;
        ci.argc = static_cast<int>(P.params.size());
        ci.nslots = P.nslots;
        ci.reach = FrameEnd(P, 0);
        ci.resultSlot = P.resultSlot;
        ci.init = P.slotInit.data();
        ci.ninit = static_cast<int>(P.slotInit.size());
        for (const Value& v : P.slotInit) ci.scalarInit = ci.scalarInit && !IsHeap(v.t);
        ci.params = paramTypes_.data() + paramTypes_.size();
        for (const Param& prm : P.params) paramTypes_.push_back(prm.type);
    }
}

void Vm::Reset() {
    frames_.clear();
    gosubs_.clear();
    for (int k = 0; k < sp_; ++k) stack_[k] = Value();
    sp_ = 0;
    globals_.assign(prog_.globalInit.size(), Value());
    for (size_t k = 0; k < globals_.size(); ++k) InitCell(globals_[k], prog_.globalInit[k]);
    printLine_.clear();
    curFile_ = nullptr;
    env_.files.CloseAll();
    error_ = RunError();
    env_.rndState = 0x2545F491u;
    lastResult_ = Value();
    assertPc_ = -1;
    objects_.Sweep();  // objects of the last run that held each other
}

TestState& Vm::Tests() { return TestsOf(env_); }
Obj* Vm::NewTestObject(const std::string& progId) { return basic::NewTestObject(env_, progId); }

void Vm::AbandonCalls() {
    FlushPrint();
    frames_.clear();
    gosubs_.clear();
    for (int k = 0; k < sp_; ++k) stack_[k] = Value();
    sp_ = 0;
    curFile_ = nullptr;
    error_ = RunError();
    lastResult_ = Value();
    assertPc_ = -1;
    skipBreakAt_ = -1;
    slicedAt_ = false;
}

Err Vm::Enter(int proc) {
    if (proc < 0 || proc >= static_cast<int>(prog_.procs.size())) return Err::InvalidCall;
    const Proc& P = prog_.procs[proc];
    if (P.isApp || P.entry < 0) return Err::InvalidCall;
    if (!GrowStack(sp_ + P.params.size())) return Err::OutOfStack;
    for (size_t k = 0; k < P.params.size(); ++k) {
        Value& c = stack_[sp_++];
        c.fixed = false;
        c.variant = false;
        c = P.params[k].hasDefault ? P.params[k].def : (P.params[k].optional ? Value::MissingArg() : Value::Default(P.params[k].type));
    }
    const Err e = CallProc(proc, static_cast<int>(P.params.size()), -1);
    if (e != Err::None)
        for (size_t k = 0; k < P.params.size(); ++k) stack_[--sp_] = Value();
    return e;
}

RunStatus Vm::EndRun() {
    if (Err e = env_.files.CloseAll(); e != Err::None) return Fail(e, endPc_);
    return RunStatus::Finished;
}

RunStatus Vm::Fail(Err e, int pc, const std::string& detail) {
    error_.code = e;
    error_.text = ErrText(e, detail);
    error_.number = e == Err::UserError ? env_.raiseNumber : ErrNumber(e);
    error_.proc = frames_.empty() ? -1 : frames_.back().proc;
    error_.line = pc >= 0 && pc < static_cast<int>(prog_.lines.size()) ? prog_.lines[pc] : 0;
    pc_ = pc;
    return RunStatus::Failed;
}

void Vm::FlushPrint() {
    if (!printLine_.empty()) {
        std::string line;
        line.swap(printLine_);
        host_.PrintLine(line);
    }
}

void Vm::PrintText(const std::string& s) {
    if (curFile_) {
        std::fwrite(s.data(), 1, s.size(), curFile_->f);
        curFile_->column += static_cast<int>(s.size());
        return;
    }
    if (printLine_.size() + s.size() > static_cast<size_t>(GetLimits().maxString)) return;
    printLine_ += s;
}

int Vm::PrintColumn() const { return curFile_ ? curFile_->column : static_cast<int>(printLine_.size()); }

void Vm::PrintNewline() {
    if (curFile_) {
        std::fwrite("\r\n", 1, 2, curFile_->f);
        curFile_->column = 0;
        return;
    }
    std::string line;
    line.swap(printLine_);
    host_.PrintLine(line);
}


bool Vm::GrowStack(size_t cells) {
    if (cells <= stack_.size()) return true;
    if (cells > kStackSize) return false;
    size_t n = stack_.empty() ? kFirstStack : stack_.size() * 2;
    while (n < cells) n *= 2;
    if (n > kStackSize) n = kStackSize;
    std::vector<Value> grown(n);
    Value* from = stack_.data();
    const size_t used = stack_.size();
    for (size_t k = 0; k < used; ++k) {  // each cell as it is, with its flags; the old one is left empty
        Value& c = grown[k];
        c.t = from[k].t;
        c.fixed = from[k].fixed;
        c.variant = from[k].variant;
        c.bits = from[k].bits;
        from[k].t = VT::Empty;
        // A by-reference argument pointing at a caller's cell points at that cell's new place.
        if (c.t == VT::Ref && c.r >= from && c.r < from + used) c.r = grown.data() + (c.r - from);
    }
    stack_.swap(grown);
    return true;
}

void Vm::FrameStack::Grow() {
    const size_t n = cap_ == 0 ? 16 : std::min(cap_ * 2, static_cast<size_t>(kMaxCallDepth));
    auto grown = std::make_unique<Frame[]>(n);
    std::copy(cells_.get(), cells_.get() + n_, grown.get());
    cells_ = std::move(grown);
    cap_ = n;
}

// The callee's frame over its arguments at base: its locals set up and the call recorded.
[[gnu::always_inline]] inline void Vm::OpenFrame(int procNo, int base, int argc, int returnPc) {
    const Proc& P = prog_.procs[procNo];
    Value* cell = stack_.data() + base + argc;
    for (const Value& init : P.slotInit) InitCell(*cell++, init);
    Frame& f = frames_.emplace_back();
    f.proc = procNo;
    f.returnPc = returnPc;
    f.base = base;
    f.resultSlot = P.resultSlot;
    f.plain = frames_.size() > 1 && returnPc >= 0;
}

// The usual call's frame: every slot past the arguments starts as a plain scalar (or is set
// up by InitCell), written into cells above the stack top, which hold nothing to release.
[[gnu::always_inline]] inline void Vm::OpenPlainFrame(const CallInfo& ci, int procNo, Value* b, int base, int returnPc) {
    Value* cell = b + ci.argc;
    if (ci.scalarInit) {
        // Each cell as its template is, word for word (a template's Variant mark is clear).
        for (int k = 0; k < ci.ninit; ++k) std::memcpy(static_cast<void*>(cell + k), &ci.init[k], sizeof(Value));
    } else {
        for (int k = 0; k < ci.ninit; ++k) InitCell(*cell++, ci.init[k]);
    }
    frames_.PushPlain(procNo, returnPc, base, ci.resultSlot);  // called by a running procedure
}

Err Vm::CallProc(int procNo, int argc, int returnPc) {
    const Proc& P = prog_.procs[procNo];
    int base = sp_ - argc;
    if (static_cast<int>(frames_.size()) >= kMaxCallDepth || !GrowStack(FrameEnd(P, base))) return Err::OutOfStack;
    for (int k = 0; k < argc; ++k) {
        Value& a = stack_[base + k];
        const Param& prm = P.params[k];
        if (a.t == VT::Ref || a.t == VT::ElemRef) continue;
        if (PlainNumberArgument(a, prm.type)) continue;
        if (a.t == VT::Array && a.a) {  // an array passed by value is the callee's own copy
            Value copy = CloneArray(a.a);
            copy.a->fixedSize = false;
            a = std::move(copy);
        }
        if (prm.isArray) {  // a Function's array answer (the compiler checked its type)
            if (a.t != VT::Array) return Err::TypeMismatch;
            continue;
        }
        if (prm.type == VT::Record) {
            if (a.t != VT::Record || !a.a || a.a->record != prm.record) return Err::TypeMismatch;
            Value copy = CloneArray(a.a);
            copy.t = VT::Record;
            a = std::move(copy);
            a.fixed = true;
        } else if (prm.type != VT::Empty && a.t != VT::Missing) {
            if (a.t == VT::Record) return Err::TypeMismatch;
            if (Err e = Coerce(a, prm.type); e != Err::None) return e;
            a.fixed = true;
        }
    }
    OpenFrame(procNo, base, argc, returnPc);
    sp_ = base + P.nslots;
    pc_ = P.entry;
    return Err::None;
}

Err ElementPosition(const Value& cell, const Value* idx, int n, size_t& at) {
    if (cell.t != VT::Array) return Err::TypeMismatch;
    const ArrObj* a = cell.a;
    if (!a || a->dims == 0) return Err::SubscriptRange;
    if (a->dims != n) return Err::WrongDimensions;
    int64_t offset = 0, stride = 1;
    for (int k = 0; k < n; ++k) {
        int32_t i;
        const Value& v = idx[k];
        if (v.t == VT::Long || v.t == VT::Integer) i = v.i;
        else if (Err e = ToLong(v, i); e != Err::None) return e;
        int64_t rel = static_cast<int64_t>(i) - a->lb[k];
        if (rel < 0 || rel >= a->count[k]) return Err::SubscriptRange;
        offset += rel * stride;
        stride *= a->count[k];
    }
    at = static_cast<size_t>(offset);
    return Err::None;
}

Err Vm::Element(Value& cellIn, int n, ArrObj*& arr, size_t& at) {
    Value& cell = Deref(cellIn);
    if (Err e = ElementPosition(cell, &stack_[sp_ - n], n, at); e != Err::None) return e;
    arr = cell.a;
    return Err::None;
}

// Every element of the array set to its type's initial value.
void Vm::FillDefault(ArrObj& arr) {
    if (arr.elem == VT::Record && arr.record >= 0 && arr.record < static_cast<int>(prog_.records.size())) {
        for (auto& c : arr.data) InitCell(c, prog_.records[arr.record].init);
        return;
    }
    if (arr.width) {  // unboxed: every type's initial value is all zero bytes
        std::fill(arr.raw.begin(), arr.raw.end(), uint8_t{0});
        return;
    }
    Value elem = Value::Default(arr.elem == VT::Record ? VT::Empty : arr.elem);
    for (auto& c : arr.data) {
        c = elem;
        c.fixed = elem.fixed;
    }
}

Err Vm::ReDim(Value& cellIn, int n, bool preserve, VT type) {
    Value& cell = Deref(cellIn);
    if (cell.t == VT::Array && cell.a && (cell.a->locks || cell.a->fixedSize)) return Err::ArrayLocked;
    if (cell.fixed && cell.t != VT::Array) return Err::TypeMismatch;
    const Value* b = &stack_[sp_ - 2 * n];
    auto arr = std::make_unique<ArrObj>();
    int record = -1;
    if (static_cast<int>(type) >= 100) {  // elements of a user-defined Type
        record = static_cast<int>(type) - 100;
        type = VT::Record;
    }
    arr->record = (cell.t == VT::Array && cell.a) ? cell.a->record : record;
    arr->elem = (cell.t == VT::Array && cell.a) ? cell.a->elem : type;
    if (cell.t == VT::Array && cell.a && type != VT::Empty && type != cell.a->elem && cell.a->elem != VT::Empty)
        return Err::TypeMismatch;
    if (cell.t == VT::Array && !cell.a) arr->elem = type, arr->record = record;
    arr->dims = n;
    int64_t total = 1;
    for (int k = 0; k < n; ++k) {
        int32_t lo, hi;
        if (b[2 * k + 1].t == VT::Missing) {
            lo = prog_.optionBase;
            if (Err e = ToLong(b[2 * k], hi); e != Err::None) return e;
        } else {
            if (Err e = ToLong(b[2 * k], lo); e != Err::None) return e;
            if (Err e = ToLong(b[2 * k + 1], hi); e != Err::None) return e;
        }
        int64_t count = static_cast<int64_t>(hi) - lo + 1;
        if (count < 0) return Err::SubscriptRange;
        arr->lb[k] = lo;
        arr->count[k] = static_cast<int32_t>(count);
        total *= count;
        if (total > GetLimits().maxArrayElements) return Err::OutOfMemory;
    }
    arr->Allocate(static_cast<size_t>(total));
    FillDefault(*arr);
    if (preserve && cell.t == VT::Array && cell.a && cell.a->dims) {
        ArrObj* old = cell.a;
        if (old->dims != n) return Err::SubscriptRange;
        for (int k = 0; k + 1 < n; ++k)
            if (old->lb[k] != arr->lb[k] || old->count[k] != arr->count[k]) return Err::SubscriptRange;
        size_t keep = std::min(old->Size(), arr->Size());
        if (arr->width && old->width == arr->width) {  // not locked: no stand-ins
            std::copy(old->raw.begin(), old->raw.begin() + keep * arr->width, arr->raw.begin());
            keep = 0;
        }
        for (size_t k = 0; k < keep && !arr->width; ++k) {
            bool f = arr->data[k].fixed;
            arr->data[k] = old->data[k];
            arr->data[k].fixed = f;
        }
    }
    Value nv;
    nv.t = VT::Array;
    nv.a = arr.release();
    cell.Swap(nv);
    return Err::None;
}

Err Vm::Erase(Value& cellIn) {
    Value& cell = Deref(cellIn);
    if (cell.t != VT::Array) return Err::TypeMismatch;
    if (!cell.a) return Err::None;
    if (cell.a->locks) return Err::ArrayLocked;
    if (cell.a->fixedSize) {
        FillDefault(*cell.a);
        return Err::None;
    }
    Value nv;
    nv.t = VT::Array;
    nv.a = nullptr;
    cell.Swap(nv);
    return Err::None;
}

Value* Vm::Global(const std::string& name) {
    for (const ScopeName& n : prog_.globalNames)
        if (n.name == name && n.slot < static_cast<int>(globals_.size())) return &globals_[n.slot];
    return nullptr;
}

// On Error: finds the innermost procedure with an active handler (unwinding the calls
// above it), records the error in Err and continues there. False: nobody traps it.
bool Vm::TrapError(Err e, int at, const std::string& detail) {
    if (e == Err::StepBudget || e == Err::Stopped || e == Err::Interrupted || e == Err::None) return false;
    int k = static_cast<int>(frames_.size()) - 1;
    while (k >= 0 && (frames_[k].onError == 0 || frames_[k].inHandler)) --k;
    if (k < 0) return false;
    if (k < consoleFloor_) return false;  // a console statement's error never reaches the script's handlers
    int failPc = at;
    while (static_cast<int>(frames_.size()) - 1 > k) {  // the error counts as the caller's call
        Frame f = frames_.back();
        for (int s = f.base; s < sp_; ++s) stack_[s] = Value();
        sp_ = f.base;
        if (f.gosubBase >= 0) gosubs_.resize(f.gosubBase);
        frames_.pop_back();
        failPc = f.returnPc - 1 - Operands(Op::Call);  // the Call instruction
    }
    curFile_ = nullptr;
    Frame& f = frames_.back();
    const Proc& P = prog_.procs[f.proc];
    for (int s = f.base + P.nslots; s < sp_; ++s) stack_[s] = Value();
    sp_ = f.base + P.nslots;
    env_.errNumber = e == Err::UserError ? env_.raiseNumber : ErrNumber(e);
    env_.errDescription = e == Err::UserError ? env_.raiseText : ErrText(e, detail);
    env_.errSource = e == Err::UserError ? env_.raiseSource : std::string();
    env_.errHelpFile = e == Err::UserError ? env_.raiseHelpFile : std::string();
    env_.errHelpContext = e == Err::UserError ? env_.raiseHelpContext : 0;
    // Resume retries the line's first statement (a one-line If is one statement there).
    int start = failPc;
    while (start > P.entry && !prog_.stmt[start]) --start;
    for (int k = start - 1; k >= P.entry && prog_.lines[k] == prog_.lines[failPc]; --k)
        if (prog_.stmt[k]) start = k;
    int next = failPc + 1;
    while (next < static_cast<int>(prog_.stmt.size()) && !prog_.stmt[next]) ++next;
    f.resumePc = start;
    f.resumeNextPc = next;
    if (f.onError == 1) {
        pc_ = next;
    } else {
        f.inHandler = true;
        pc_ = f.handlerPc;
    }
    return true;
}

RunStatus Vm::Run(const StepRequest* step, int64_t budget, bool skipFirst) {
    if (stack_.empty()) GrowStack(kFirstStack);  // the loop's pointers need a stack even before anything was entered
    skipBreakAt_ = skipFirst && !std::exchange(slicedAt_, false) ? pc_ : -1;
    lastStop_ = StopKind::Step;
    // Without a step or a budget the loop has no per-instruction checks at all.
    if (step != nullptr || budget > 0) return RunLoop<true>(step, budget, skipFirst);
    return RunLoop<false>(step, budget, skipFirst);
}

RunStatus Vm::Step(StepMode mode, int64_t budget) {
    step_.mode = mode;
    step_.startDepth = Depth();
    step_.startLine = CurrentLine();
    step_.startPc = pc_;
    if (stack_.empty()) [[unlikely]] return Run(&step_, budget, true);
    skipBreakAt_ = std::exchange(slicedAt_, false) ? -1 : pc_;
    lastStop_ = StopKind::Step;
    return RunLoop<true>(&step_, budget, true);
}


// The dispatch loop. Hot state lives in locals; the slow paths are the functions above.
// The stepping copy of the loop makes the pause test where a step may stop (NEXT, `top`).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-label"
template <bool kHooks>
RunStatus Vm::RunLoop(const StepRequest* step, int64_t budget, bool skipFirst) {
    const int32_t* code = code_.data();
    const int32_t* orig = prog_.code.data();  // without fused instructions
    Value* st = stack_.data();
    size_t stCells = stack_.size();  // with st: refreshed where a call may grow the stack
    Value* gl = globals_.data();
    const int32_t* ip = code + pc_;  // the next instruction
    Value* fp = st + (frames_.empty() ? 0 : frames_.back().base);  // the running procedure's slots
    constexpr bool hooks = kHooks;
    bool first = skipFirst;
    Err e = Err::None;
    Value* top = st + sp_;  // the first free cell of the stack
    Op op = Op::Nop;
    int32_t breakPoll = pollEvery_;

resume:  // after an error was trapped by On Error

#define FAIL(err) do { e = (err); goto fail; } while (0)
#define CHECK(expr) do { if (Err e_ = (expr); e_ != Err::None) FAIL(e_); } while (0)
// Threaded: the next handler steps past its own instruction (ENTRY), the others go
// through `dispatch`.
// A step or budget run threads too, through its own table, and goes to `top` only where a
// step may stop.
#define NEXT                                                                   \
    do {                                                                       \
        if constexpr (kHooks) {                                                \
            if (stmt[ip - code] || static_cast<int>(frames_.size()) < checkDepth) goto top; \
            op = static_cast<Op>(*ip);                                         \
            o = ip + 1;                                                        \
            goto*(static_cast<const char*>(&&dispatch) + stepHandler[static_cast<int>(op)]); \
        } else {                                                               \
            op = static_cast<Op>(*ip);                                         \
            o = ip + 1;                                                        \
            goto* handler[static_cast<int>(op)];                               \
        }                                                                      \
    } while (0)
// Where the threaded dispatch enters the handler of `name`: ip past the instruction by its
// constant length. The switch comes in above it with ip already set.
#define ENTRY(name) if (false) { L_##name: ip = o + Operands(Op::name); }
#define VAR(s, k) Deref((s) == 0 ? fp[(k)] : gl[k])
// Ctrl+Break stops a runaway script: every loop goes through a taken jump, and every
// kBreakPoll-th one asks the system, so a tight loop pays one decrement per turn.
// A Go run's slice ends here too: the machine pauses at the jump's target.
#define POLL_BREAK()                                                       \
    do {                                                                   \
        if (--breakPoll == 0) {                                            \
            const int polled = Poll();                                     \
            breakPoll = pollEvery_;                                        \
            if (polled == 1) FAIL(Err::Interrupted);                       \
            if (polled == 2) {                                             \
                pc_ = static_cast<int>(ip - code);                         \
                sp_ = static_cast<int>(top - st);                          \
                lastStop_ = StopKind::Slice;                               \
                slicedAt_ = true;                                          \
                return RunStatus::Paused;                                  \
            }                                                              \
        }                                                                  \
    } while (0)
#define KTYPE(w) (static_cast<Op>(w) == Op::PushLng ? VT::Long : VT::Integer)
// The fused instructions (Opcodes.h): the fast path, else `unfuse` runs the first instruction.
#define VM_FUSED_ARITH_CASES(X, b)                                                                    \
    case Op::VK_##b: { ENTRY(VK_##b)                                                                                \
        const Value& x = VAR(o[0], o[1]);                                                             \
        if (IsIntLike(x.t) && IntOp<Op::b>(x.t, x.i, !x.fixed, KTYPE(o[2]), o[3], false, top[0])) {   \
            ++top;                                                                                     \
            NEXT;                                                                                    \
        }                                                                                             \
        goto unfuse;                                                                                  \
    }                                                                                                 \
    case Op::VV_##b: { ENTRY(VV_##b)                                                                                \
        const Value& x = VAR(o[0], o[1]);                                                             \
        const Value& y = VAR(o[3], o[4]);                                                             \
        if (IsIntLike(x.t) && IsIntLike(y.t) && IntOp<Op::b>(x.t, x.i, !x.fixed, y.t, y.i, !y.fixed, top[0])) { \
            ++top;                                                                                     \
            NEXT;                                                                                    \
        }                                                                                             \
        goto unfuse;                                                                                  \
    }                                                                                                 \
    case Op::SK_##b: { ENTRY(SK_##b)                                                                                \
        Value& x = top[-1];                                                                        \
        if (IsIntLike(x.t) && IntOp<Op::b>(x.t, x.i, x.variant, KTYPE(orig[o - 1 - code]), o[0], false, x)) NEXT; \
        goto unfuse;                                                                                  \
    }                                                                                                 \
    case Op::SV_##b: { ENTRY(SV_##b)                                                                                \
        Value& x = top[-1];                                                                        \
        const Value& y = VAR(o[0], o[1]);                                                             \
        if (IsIntLike(x.t) && IsIntLike(y.t) && IntOp<Op::b>(x.t, x.i, x.variant, y.t, y.i, !y.fixed, x)) NEXT; \
        goto unfuse;                                                                                  \
    }
#define VM_FUSED_JUMP_CASES(X, b)                                                                              \
    case Op::VKJ_##b: { ENTRY(VKJ_##b)                                                                             \
        const Value& x = VAR(o[0], o[1]);                                                                      \
        if (!IsIntLike(x.t)) goto unfuse;                                                                      \
        if (Compares<Op::b>(x.i, o[3]) == (o[5] == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + o[6]; POLL_BREAK(); } \
        NEXT;                                                                                                  \
    }                                                                                                          \
    case Op::VVJ_##b: { ENTRY(VVJ_##b)                                                                             \
        const Value& x = VAR(o[0], o[1]);                                                                      \
        const Value& y = VAR(o[3], o[4]);                                                                      \
        if (!IsIntLike(x.t) || !IsIntLike(y.t)) goto unfuse;                                                   \
        if (Compares<Op::b>(x.i, y.i) == (o[6] == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + o[7]; POLL_BREAK(); } \
        NEXT;                                                                                                  \
    }                                                                                                          \
    case Op::SKJ_##b: { ENTRY(SKJ_##b)                                                                             \
        const Value& x = top[-1];                                                                              \
        if (!IsIntLike(x.t)) goto unfuse;                                                                      \
        --top;                                                                                                 \
        if (Compares<Op::b>(x.i, o[0]) == (o[2] == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + o[3]; POLL_BREAK(); } \
        NEXT;                                                                                                  \
    }                                                                                                          \
    case Op::SVJ_##b: { ENTRY(SVJ_##b)                                                                             \
        const Value& x = top[-1];                                                                              \
        const Value& y = VAR(o[0], o[1]);                                                                      \
        if (!IsIntLike(x.t) || !IsIntLike(y.t)) goto unfuse;                                                   \
        --top;                                                                                                 \
        if (Compares<Op::b>(x.i, y.i) == (o[3] == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + o[4]; POLL_BREAK(); } \
        NEXT;                                                                                                  \
    }                                                                                                          \
    case Op::SSJ_##b: { ENTRY(SSJ_##b)                                                                             \
        const Value& x = top[-2];                                                                              \
        const Value& y = top[-1];                                                                              \
        if (!IsIntLike(x.t) || !IsIntLike(y.t)) goto unfuse;                                                   \
        top -= 2;                                                                                              \
        if (Compares<Op::b>(x.i, y.i) == (o[0] == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + o[1]; POLL_BREAK(); } \
        NEXT;                                                                                                  \
    }
#define VM_FUSED_STORE_CASES(X, b)                                                                             \
    case Op::VKS_##b: { ENTRY(VKS_##b)                                                                             \
        const Value& x = VAR(o[0], o[1]);                                                                      \
        Number r;                                                                                                \
        if (IsIntLike(x.t) && IntOp<Op::b>(x.t, x.i, !x.fixed, KTYPE(o[2]), o[3], false, r) &&                 \
            StoreNumber(VAR(o[6], o[7]), r))                                                                   \
            NEXT;                                                                                              \
        goto unfuse;                                                                                           \
    }                                                                                                          \
    case Op::VVS_##b: { ENTRY(VVS_##b)                                                                             \
        const Value& x = VAR(o[0], o[1]);                                                                      \
        const Value& y = VAR(o[3], o[4]);                                                                      \
        Number r;                                                                                                \
        if (IsIntLike(x.t) && IsIntLike(y.t) && IntOp<Op::b>(x.t, x.i, !x.fixed, y.t, y.i, !y.fixed, r) &&     \
            StoreNumber(VAR(o[7], o[8]), r))                                                                   \
            NEXT;                                                                                              \
        goto unfuse;                                                                                           \
    }                                                                                                          \
    case Op::SKS_##b: { ENTRY(SKS_##b)                                                                             \
        const Value& x = top[-1];                                                                              \
        Number r;                                                                                                \
        if (IsIntLike(x.t) && IntOp<Op::b>(x.t, x.i, x.variant, KTYPE(orig[o - 1 - code]), o[0], false, r) &&  \
            StoreNumber(VAR(o[3], o[4]), r)) {                                                                 \
            --top;                                                                                             \
            NEXT;                                                                                              \
        }                                                                                                      \
        goto unfuse;                                                                                           \
    }                                                                                                          \
    case Op::SVS_##b: { ENTRY(SVS_##b)                                                                             \
        const Value& x = top[-1];                                                                              \
        const Value& y = VAR(o[0], o[1]);                                                                      \
        Number r;                                                                                                \
        if (IsIntLike(x.t) && IsIntLike(y.t) && IntOp<Op::b>(x.t, x.i, x.variant, y.t, y.i, !y.fixed, r) &&    \
            StoreNumber(VAR(o[4], o[5]), r)) {                                                                 \
            --top;                                                                                             \
            NEXT;                                                                                              \
        }                                                                                                      \
        goto unfuse;                                                                                           \
    }                                                                                                          \
    case Op::SSS_##b: { ENTRY(SSS_##b)                                                                             \
        const Value& x = top[-2];                                                                              \
        const Value& y = top[-1];                                                                              \
        Number r;                                                                                                \
        if (IsIntLike(x.t) && IsIntLike(y.t) && IntOp<Op::b>(x.t, x.i, x.variant, y.t, y.i, y.variant, r) &&   \
            StoreNumber(VAR(o[1], o[2]), r)) {                                                                 \
            top -= 2;                                                                                          \
            NEXT;                                                                                              \
        }                                                                                                      \
        goto unfuse;                                                                                           \
    }

// The typed forms (Opcodes.h): the variables' payloads read directly; w names the width
// (L Long, I Integer, D Double), WIDTH_##w its type.
#define CELL(s, k) ((s) == 0 ? fp[(k)] : gl[k])
#define WIDTH_L VT::Long
#define WIDTH_I VT::Integer
#define WIDTH_D VT::Double
#define VM_TYPED_ARITH_CASES(X, w, b)                                                                   \
    case Op::w##VK_##b: { ENTRY(w##VK_##b)                                                              \
        const Value* x = TypedCell<WIDTH_##w>(CELL(o[0], o[1]));                                         \
        if (x && TypedOp<Op::b, WIDTH_##w>(Payload<WIDTH_##w>(*x), Constant<WIDTH_##w>(o[3]), top[0])) { \
            ++top;                                                                                      \
            NEXT;                                                                                       \
        }                                                                                               \
        goto unfuse;                                                                                    \
    }                                                                                                   \
    case Op::w##VV_##b: { ENTRY(w##VV_##b)                                                              \
        const Value* x = TypedCell<WIDTH_##w>(CELL(o[0], o[1]));                                         \
        const Value* y = TypedCell<WIDTH_##w>(CELL(o[3], o[4]));                                         \
        if (x && y && TypedOp<Op::b, WIDTH_##w>(Payload<WIDTH_##w>(*x), Payload<WIDTH_##w>(*y), top[0])) { \
            ++top;                                                                                      \
            NEXT;                                                                                       \
        }                                                                                               \
        goto unfuse;                                                                                    \
    }
#define VM_TYPED_JUMP_CASES(X, w, b)                                                                           \
    case Op::w##VKJ_##b: { ENTRY(w##VKJ_##b)                                                                   \
        const Value* x = TypedCell<WIDTH_##w>(CELL(o[0], o[1]));                                                \
        if (!x) goto unfuse;                                                                                   \
        if (Compares<Op::b>(Payload<WIDTH_##w>(*x), Constant<WIDTH_##w>(o[3])) == (o[5] == static_cast<int32_t>(Op::JumpIfTrue))) { \
            ip = code + o[6];                                                                                  \
            POLL_BREAK();                                                                                      \
        }                                                                                                      \
        NEXT;                                                                                                  \
    }                                                                                                          \
    case Op::w##VVJ_##b: { ENTRY(w##VVJ_##b)                                                                   \
        const Value* x = TypedCell<WIDTH_##w>(CELL(o[0], o[1]));                                                \
        const Value* y = TypedCell<WIDTH_##w>(CELL(o[3], o[4]));                                                \
        if (!x || !y) goto unfuse;                                                                             \
        if (Compares<Op::b>(Payload<WIDTH_##w>(*x), Payload<WIDTH_##w>(*y)) == (o[6] == static_cast<int32_t>(Op::JumpIfTrue))) { \
            ip = code + o[7];                                                                                  \
            POLL_BREAK();                                                                                      \
        }                                                                                                      \
        NEXT;                                                                                                  \
    }
#define VM_TYPED_STORE_CASES(X, w, b)                                                                   \
    case Op::w##VKS_##b: { ENTRY(w##VKS_##b)                                                            \
        const Value* x = TypedCell<WIDTH_##w>(CELL(o[0], o[1]));                                         \
        Value* to = TypedCell<WIDTH_##w>(CELL(o[6], o[7]));                                              \
        Number r;                                                                                       \
        if (x && to && TypedOp<Op::b, WIDTH_##w>(Payload<WIDTH_##w>(*x), Constant<WIDTH_##w>(o[3]), r)) { \
            to->bits = r.bits;                                                                          \
            NEXT;                                                                                       \
        }                                                                                               \
        goto unfuse;                                                                                    \
    }                                                                                                   \
    case Op::w##VVS_##b: { ENTRY(w##VVS_##b)                                                            \
        const Value* x = TypedCell<WIDTH_##w>(CELL(o[0], o[1]));                                         \
        const Value* y = TypedCell<WIDTH_##w>(CELL(o[3], o[4]));                                         \
        Value* to = TypedCell<WIDTH_##w>(CELL(o[7], o[8]));                                              \
        Number r;                                                                                       \
        if (x && y && to && TypedOp<Op::b, WIDTH_##w>(Payload<WIDTH_##w>(*x), Payload<WIDTH_##w>(*y), r)) { \
            to->bits = r.bits;                                                                          \
            NEXT;                                                                                       \
        }                                                                                               \
        goto unfuse;                                                                                    \
    }
// A stack operand of a Long form: a Long that did not come from a Variant.
#define LONG_TOP(c) ((c).t == VT::Long && !(c).variant)
#define VM_TYPED_STACK_ARITH_CASES(X, b)                                                   \
    case Op::LSK_##b: { ENTRY(LSK_##b)                                                     \
        Value& x = top[-1];                                                                \
        if (LONG_TOP(x) && TypedIntOp<Op::b, VT::Long>(x.i, o[0], x)) NEXT;                \
        goto unfuse;                                                                       \
    }                                                                                      \
    case Op::LSV_##b: { ENTRY(LSV_##b)                                                     \
        Value& x = top[-1];                                                                \
        const Value* y = TypedCell<VT::Long>(CELL(o[0], o[1]));                            \
        if (y && LONG_TOP(x) && TypedIntOp<Op::b, VT::Long>(x.i, y->i, x)) NEXT;           \
        goto unfuse;                                                                       \
    }                                                                                      \
    case Op::LSS_##b: { ENTRY(LSS_##b)                                                     \
        Value& x = top[-2];                                                                \
        const Value& y = top[-1];                                                          \
        if (LONG_TOP(x) && LONG_TOP(y) && TypedIntOp<Op::b, VT::Long>(x.i, y.i, x)) {      \
            --top;                                                                         \
            NEXT;                                                                          \
        }                                                                                  \
        goto unfuse;                                                                       \
    }
#define VM_TYPED_STACK_JUMP_CASES(X, b)                                                                        \
    case Op::LSKJ_##b: { ENTRY(LSKJ_##b)                                                                       \
        const Value& x = top[-1];                                                                              \
        if (!LONG_TOP(x)) goto unfuse;                                                                         \
        --top;                                                                                                 \
        if (Compares<Op::b>(x.i, o[0]) == (o[2] == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + o[3]; POLL_BREAK(); } \
        NEXT;                                                                                                  \
    }                                                                                                          \
    case Op::LSVJ_##b: { ENTRY(LSVJ_##b)                                                                       \
        const Value& x = top[-1];                                                                              \
        const Value* y = TypedCell<VT::Long>(CELL(o[0], o[1]));                                                \
        if (!y || !LONG_TOP(x)) goto unfuse;                                                                   \
        --top;                                                                                                 \
        if (Compares<Op::b>(x.i, y->i) == (o[3] == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + o[4]; POLL_BREAK(); } \
        NEXT;                                                                                                  \
    }                                                                                                          \
    case Op::LSSJ_##b: { ENTRY(LSSJ_##b)                                                                       \
        const Value& x = top[-2];                                                                              \
        const Value& y = top[-1];                                                                              \
        if (!LONG_TOP(x) || !LONG_TOP(y)) goto unfuse;                                                         \
        top -= 2;                                                                                              \
        if (Compares<Op::b>(x.i, y.i) == (o[0] == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + o[1]; POLL_BREAK(); } \
        NEXT;                                                                                                  \
    }
#define VM_TYPED_STACK_STORE_CASES(X, b)                                                   \
    case Op::LSKS_##b: { ENTRY(LSKS_##b)                                                   \
        const Value& x = top[-1];                                                          \
        Value* to = TypedCell<VT::Long>(CELL(o[3], o[4]));                                 \
        Number r;                                                                          \
        if (to && LONG_TOP(x) && TypedIntOp<Op::b, VT::Long>(x.i, o[0], r)) {              \
            to->bits = r.bits;                                                             \
            --top;                                                                         \
            NEXT;                                                                          \
        }                                                                                  \
        goto unfuse;                                                                       \
    }                                                                                      \
    case Op::LSVS_##b: { ENTRY(LSVS_##b)                                                   \
        const Value& x = top[-1];                                                          \
        const Value* y = TypedCell<VT::Long>(CELL(o[0], o[1]));                            \
        Value* to = TypedCell<VT::Long>(CELL(o[4], o[5]));                                 \
        Number r;                                                                          \
        if (y && to && LONG_TOP(x) && TypedIntOp<Op::b, VT::Long>(x.i, y->i, r)) {         \
            to->bits = r.bits;                                                             \
            --top;                                                                         \
            NEXT;                                                                          \
        }                                                                                  \
        goto unfuse;                                                                       \
    }                                                                                      \
    case Op::LSSS_##b: { ENTRY(LSSS_##b)                                                   \
        const Value& x = top[-2];                                                          \
        const Value& y = top[-1];                                                          \
        Value* to = TypedCell<VT::Long>(CELL(o[1], o[2]));                                 \
        Number r;                                                                          \
        if (to && LONG_TOP(x) && LONG_TOP(y) && TypedIntOp<Op::b, VT::Long>(x.i, y.i, r)) { \
            to->bits = r.bits;                                                             \
            top -= 2;                                                                      \
            NEXT;                                                                          \
        }                                                                                  \
        goto unfuse;                                                                       \
    }
// Two texts compared and the jump taken on the answer: both tags are the guard.
#define VM_TEXT_STACK_JUMP_CASES(X, b)                                                \
    case Op::TSSJ_##b: { ENTRY(TSSJ_##b)                                              \
        if (top[-2].t != VT::String || top[-1].t != VT::String) goto unfuse;           \
        const bool holds = TextCompares(Op::b, top[-2].s->s, top[-1].s->s);           \
        DropText(*--top);                                                             \
        DropText(*--top);                                                             \
        if (holds == (o[0] == static_cast<int32_t>(Op::JumpIfTrue))) {               \
            ip = code + o[1];                                                         \
            POLL_BREAK();                                                             \
        }                                                                             \
        NEXT;                                                                         \
    }
// The Double forms with the stack's top: each operand's tag is the guard.
#define DOUBLE_TOP(c) ((c).t == VT::Double)
#define VM_DOUBLE_STACK_ARITH_CASES(X, b)                                                   \
    case Op::DSK_##b: { ENTRY(DSK_##b)                                                      \
        Value& x = top[-1];                                                                 \
        if (DOUBLE_TOP(x) && TypedDoubleOp<Op::b>(x.d, static_cast<double>(o[0]), x)) NEXT; \
        goto unfuse;                                                                        \
    }                                                                                       \
    case Op::DSC_##b: { ENTRY(DSC_##b)                                                      \
        Value& x = top[-1];                                                                 \
        if (DOUBLE_TOP(x) && TypedDoubleOp<Op::b>(x.d, prog_.consts[o[0]].d, x)) NEXT;      \
        goto unfuse;                                                                        \
    }                                                                                       \
    case Op::DSV_##b: { ENTRY(DSV_##b)                                                      \
        Value& x = top[-1];                                                                 \
        const Value* y = TypedCell<VT::Double>(CELL(o[0], o[1]));                           \
        if (y && DOUBLE_TOP(x) && TypedDoubleOp<Op::b>(x.d, y->d, x)) NEXT;                 \
        goto unfuse;                                                                        \
    }                                                                                       \
    case Op::DSS_##b: { ENTRY(DSS_##b)                                                      \
        Value& x = top[-2];                                                                 \
        const Value& y = top[-1];                                                           \
        if (DOUBLE_TOP(x) && DOUBLE_TOP(y) && TypedDoubleOp<Op::b>(x.d, y.d, x)) {          \
            --top;                                                                          \
            NEXT;                                                                           \
        }                                                                                   \
        goto unfuse;                                                                        \
    }
#define VM_DOUBLE_STACK_JUMP(name, x, y, pops, jumpOp, target)                                           \
    case Op::name: { ENTRY(name)                                                                         \
        if (!(x)) goto unfuse;                                                                           \
        top -= pops;                                                                                     \
        if ((y) == (jumpOp == static_cast<int32_t>(Op::JumpIfTrue))) { ip = code + target; POLL_BREAK(); } \
        NEXT;                                                                                            \
    }
#define VM_DOUBLE_STACK_JUMP_CASES(X, b)                                                                           \
    VM_DOUBLE_STACK_JUMP(DSKJ_##b, DOUBLE_TOP(top[-1]), Compares<Op::b>(top[0].d, static_cast<double>(o[0])), 1, o[2], o[3]) \
    VM_DOUBLE_STACK_JUMP(DSCJ_##b, DOUBLE_TOP(top[-1]), Compares<Op::b>(top[0].d, prog_.consts[o[0]].d), 1, o[2], o[3])      \
    VM_DOUBLE_STACK_JUMP(DSVJ_##b, DOUBLE_TOP(top[-1]) && TypedCell<VT::Double>(CELL(o[0], o[1])),                          \
                         Compares<Op::b>(top[0].d, TypedCell<VT::Double>(CELL(o[0], o[1]))->d), 1, o[3], o[4])             \
    VM_DOUBLE_STACK_JUMP(DSSJ_##b, DOUBLE_TOP(top[-2]) && DOUBLE_TOP(top[-1]), Compares<Op::b>(top[0].d, top[1].d), 2, o[0], o[1])
#define VM_DOUBLE_STACK_STORE_CASES(X, b)                                                                                    \
    case Op::DSKS_##b: { ENTRY(DSKS_##b)                                                                                      \
        Value* into = TypedCell<VT::Double>(CELL(o[3], o[4]));                                                                 \
        Number r;                                                                                                              \
        if (into && DOUBLE_TOP(top[-1]) && TypedDoubleOp<Op::b>(top[-1].d, static_cast<double>(o[0]), r)) {                   \
            into->bits = r.bits;                                                                                               \
            --top;                                                                                                             \
            NEXT;                                                                                                              \
        }                                                                                                                      \
        goto unfuse;                                                                                                           \
    }                                                                                                                          \
    case Op::DSCS_##b: { ENTRY(DSCS_##b)                                                                                      \
        Value* into = TypedCell<VT::Double>(CELL(o[3], o[4]));                                                                 \
        Number r;                                                                                                              \
        if (into && DOUBLE_TOP(top[-1]) && TypedDoubleOp<Op::b>(top[-1].d, prog_.consts[o[0]].d, r)) {                        \
            into->bits = r.bits;                                                                                               \
            --top;                                                                                                             \
            NEXT;                                                                                                              \
        }                                                                                                                      \
        goto unfuse;                                                                                                           \
    }                                                                                                                          \
    case Op::DSVS_##b: { ENTRY(DSVS_##b)                                                                                      \
        Value* into = TypedCell<VT::Double>(CELL(o[4], o[5]));                                                                 \
        const Value* y = TypedCell<VT::Double>(CELL(o[0], o[1]));                                                              \
        Number r;                                                                                                              \
        if (into && y && DOUBLE_TOP(top[-1]) && TypedDoubleOp<Op::b>(top[-1].d, y->d, r)) {                                    \
            into->bits = r.bits;                                                                                               \
            --top;                                                                                                             \
            NEXT;                                                                                                              \
        }                                                                                                                      \
        goto unfuse;                                                                                                           \
    }                                                                                                                          \
    case Op::DSSS_##b: { ENTRY(DSSS_##b)                                                                                      \
        Value* into = TypedCell<VT::Double>(CELL(o[1], o[2]));                                                                 \
        Number r;                                                                                                              \
        if (into && DOUBLE_TOP(top[-2]) && DOUBLE_TOP(top[-1]) && TypedDoubleOp<Op::b>(top[-2].d, top[-1].d, r)) {             \
            into->bits = r.bits;                                                                                               \
            top -= 2;                                                                                                          \
            NEXT;                                                                                                              \
        }                                                                                                                      \
        goto unfuse;                                                                                                           \
    }
#define VM_TYPED_ARITH_L(X, b) VM_TYPED_ARITH_CASES(X, L, b)
#define VM_TYPED_ARITH_I(X, b) VM_TYPED_ARITH_CASES(X, I, b)
#define VM_TYPED_ARITH_D(X, b) VM_TYPED_ARITH_CASES(X, D, b)
#define VM_TYPED_JUMP_L(X, b) VM_TYPED_JUMP_CASES(X, L, b)
#define VM_TYPED_JUMP_I(X, b) VM_TYPED_JUMP_CASES(X, I, b)
#define VM_TYPED_JUMP_D(X, b) VM_TYPED_JUMP_CASES(X, D, b)
#define VM_TYPED_STORE_L(X, b) VM_TYPED_STORE_CASES(X, L, b)
#define VM_TYPED_STORE_I(X, b) VM_TYPED_STORE_CASES(X, I, b)
#define VM_TYPED_STORE_D(X, b) VM_TYPED_STORE_CASES(X, D, b)

    // Threaded dispatch: each common instruction ends by jumping straight to the next one's
    // code (one indirect jump per handler predicts far better than one shared switch).
    // A step or budget run checks every instruction at the loop's top and needs no table.
    const void* handler[static_cast<int>(Op::Count_)];
    if constexpr (!kHooks) for (auto& h : handler) h = &&dispatch;
    // The table's Hot column: those instructions' handlers have an ENTRY label.
#define VM_HOT_Hot(name) if constexpr (!kHooks) handler[static_cast<int>(Op::name)] = &&L_##name;
#define VM_HOT_Cold(name)
#define VM_HOT(name, operands, effect, kind, hot, ...) VM_HOT_##hot(name)
    BASIC_OPCODES(VM_HOT)
    BASIC_FUSED_OPCODES(VM_HOT)
    BASIC_TYPED_OPCODES(VM_HOT)
#undef VM_HOT
#undef VM_HOT_Hot
#undef VM_HOT_Cold
    // A step's table is constant, each handler's distance from `dispatch` (filling one for
    // every step would cost more than the step's own instructions); in a plain run a jump
    // through the filled table is one instruction less.
#define VM_HOT_Hot(name) static_cast<int32_t>(static_cast<const char*>(&&L_##name) - static_cast<const char*>(&&dispatch)),
#define VM_HOT_Cold(name) 0,
#define VM_HOT(name, operands, effect, kind, hot, ...) VM_HOT_##hot(name)
    [[maybe_unused]] const int32_t* stepHandler = nullptr;
    if constexpr (kHooks) {  // only here: the plain loop's code is better without it
        static const int32_t table[] = {BASIC_OPCODES(VM_HOT) BASIC_FUSED_OPCODES(VM_HOT) BASIC_TYPED_OPCODES(VM_HOT)};
        stepHandler = table;
    }
#undef VM_HOT
#undef VM_HOT_Hot
#undef VM_HOT_Cold
    // Where a step may stop: an instruction that begins a statement, or any instruction
    // while the call depth is below checkDepth (a step that has returned out of its
    // procedure stops at the next one that does work; a budget counts them all). Elsewhere
    // the pause test is not made.
    [[maybe_unused]] const uint8_t* stmt = prog_.stmt.data();
    [[maybe_unused]] const int checkDepth = budget > 0 ? INT32_MAX : step ? step->startDepth : 0;
    const int32_t* o = ip + 1;  // the running instruction's operands (it starts at o - 1)

    try {
        for (;;) {
        top: __attribute__((unused));  // where a step or budget run checks each instruction
            o = ip + 1;
            if constexpr (hooks) {
                if (first) [[unlikely]] {
                    first = false;  // the instruction a resumed step starts at runs untested
                } else {
                    const int pc = static_cast<int>(ip - code);
                    if ((stmt[pc] || static_cast<int>(frames_.size()) < checkDepth) && step &&
                        ShouldPauseAt(
                            *step, static_cast<int>(frames_.size()), pc, stmt[pc] != 0, [&] { return prog_.lines[pc]; },
                            [&] { return Info(static_cast<Op>(orig[pc])).kind; })) {
                        pc_ = pc;
                        sp_ = static_cast<int>(top - st);
                        lastStop_ = static_cast<Op>(code[pc]) == Op::Break && BreakpointFires(pc) ? StopKind::Breakpoint
                                                                                                 : StopKind::Step;
                        return RunStatus::Paused;
                    }
                }
                if (budget > 0 && --budget == 0) FAIL(Err::StepBudget);
                op = static_cast<Op>(*ip);  // threaded as NEXT is, not through the switch
                goto*(static_cast<const char*>(&&dispatch) + stepHandler[static_cast<int>(op)]);
            }
            op = static_cast<Op>(*ip);
        dispatch:  // a fused instruction whose operands are not for it runs its first one here
            o = ip + 1;
            ip += 1 + Info(op).operands;
            switch (op) {
                case Op::Nop: break;
                case Op::PushConst: ENTRY(PushConst) Push(top) = prog_.consts[o[0]]; NEXT;
                case Op::PushInt: ENTRY(PushInt) PushInt32(top, VT::Integer, o[0]); NEXT;
                case Op::PushLng: ENTRY(PushLng) PushInt32(top, VT::Long, o[0]); NEXT;
                case Op::PushEmpty: Push(top) = Value(); break;
                case Op::PushMissing: Push(top) = Value::MissingArg(); break;
                case Op::Pop: ENTRY(Pop) Drop(*--top); NEXT;
                case Op::Load: ENTRY(Load) PushCopy(top, VAR(o[0], o[1])); NEXT;
                case Op::Store: { ENTRY(Store)
                    Value& target = VAR(o[0], o[1]);
                    Value& v = top[-1];
                    if (StoreNumber(target, v)) {
                        // done: a plain number
                    } else if (target.fixed && target.t == v.t && v.t != VT::Array && v.t != VT::Record) {
                        target.Swap(v);
                    } else {
                        CHECK(Assign(target, std::move(v)));
                    }
                    Drop(*--top);
                    NEXT;
                }
                BASIC_FUSED_OPS(VM_FUSED_ARITH_CASES, _)
                BASIC_FUSED_COMPARES(VM_FUSED_JUMP_CASES, _)
                BASIC_FUSED_ARITHMETIC(VM_FUSED_STORE_CASES, _)
                BASIC_FUSED_COMPARES(VM_TEXT_STACK_JUMP_CASES, _)
                BASIC_DOUBLE_OPS(VM_DOUBLE_STACK_ARITH_CASES, _)
                BASIC_FUSED_COMPARES(VM_DOUBLE_STACK_JUMP_CASES, _)
                BASIC_DOUBLE_ARITHMETIC(VM_DOUBLE_STACK_STORE_CASES, _)
                BASIC_FUSED_OPS(VM_TYPED_STACK_ARITH_CASES, _)
                BASIC_FUSED_COMPARES(VM_TYPED_STACK_JUMP_CASES, _)
                BASIC_FUSED_ARITHMETIC(VM_TYPED_STACK_STORE_CASES, _)
                BASIC_FUSED_OPS(VM_TYPED_ARITH_L, _)
                BASIC_FUSED_OPS(VM_TYPED_ARITH_I, _)
                BASIC_FUSED_COMPARES(VM_TYPED_JUMP_L, _)
                BASIC_FUSED_COMPARES(VM_TYPED_JUMP_I, _)
                BASIC_FUSED_ARITHMETIC(VM_TYPED_STORE_L, _)
                BASIC_FUSED_ARITHMETIC(VM_TYPED_STORE_I, _)
                BASIC_DOUBLE_OPS(VM_TYPED_ARITH_D, _)
                BASIC_FUSED_COMPARES(VM_TYPED_JUMP_D, _)
                BASIC_DOUBLE_ARITHMETIC(VM_TYPED_STORE_D, _)
                case Op::LLoad: { ENTRY(LLoad)
                    const Value* x = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    if (!x) goto unfuse;
                    PushInt32(top, VT::Long, x->i);
                    NEXT;
                }
                case Op::LStore: { ENTRY(LStore)
                    Value* to = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    const Value& v = top[-1];
                    if (!to || !IsIntLike(v.t)) goto unfuse;
                    to->bits = static_cast<uint32_t>(v.i);  // an Integer or a Long into a Long
                    --top;
                    NEXT;
                }
                case Op::LVS: { ENTRY(LVS)
                    const Value* from = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    Value* to = TypedCell<VT::Long>(CELL(o[3], o[4]));
                    if (!from || !to) goto unfuse;
                    to->bits = from->bits;
                    NEXT;
                }
                case Op::LForNext: { ENTRY(LForNext)
                    Value* var = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    const Value& end = fp[o[2]];
                    const Value& stepv = fp[o[2] + 1];
                    if (var && BothInt(end, stepv)) {
                        const int64_t r = static_cast<int64_t>(var->i) + stepv.i;
                        if (r >= INT32_MIN && r <= INT32_MAX) {
                            var->bits = static_cast<uint32_t>(static_cast<int32_t>(r));
                            if (stepv.i >= 0 ? var->i <= end.i : var->i >= end.i) { ip = code + o[3]; POLL_BREAK(); }
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LSkipLoad: ENTRY(LSkipLoad) NEXT;  // the statement's LAccAdd/LAccMul reads the variable
#define VM_ACC_CASE(name, b)                                                                            \
    case Op::name: { ENTRY(name)                                                                        \
        const Value& x = top[-1];                                                                       \
        Value* to = TypedCell<VT::Long>(CELL(o[1], o[2]));                                              \
        Number r;                                                                                       \
        if (to && LONG_TOP(x) && TypedIntOp<Op::b, VT::Long>(to->i, x.i, r)) {                          \
            to->bits = r.bits;                                                                          \
            --top;                                                                                      \
            NEXT;                                                                                       \
        }                                                                                               \
        goto unfuse_acc;                                                                                \
    }
                VM_ACC_CASE(LAccAdd, Add)
                VM_ACC_CASE(LAccMul, Mul)
#undef VM_ACC_CASE
                case Op::LForNext1: { ENTRY(LForNext1)
                    // The step is 1: the counter below a Long's top moves on, the end decides.
                    Value* var = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    const Value& end = fp[o[2]];
                    if (var && IsIntLike(end.t) && var->i != INT32_MAX) {
                        const int32_t next = var->i + 1;
                        var->bits = static_cast<uint32_t>(next);
                        if (next <= end.i) { ip = code + o[3]; POLL_BREAK(); }
                        NEXT;
                    }
                    goto unfuse;
                }
                case Op::LV_LoadElem1: { ENTRY(LV_LoadElem1)
                    const Value& ix = VAR(o[0], o[1]);
                    size_t at;
                    if (IsIntLike(ix.t)) {
                        if (const ArrObj* a = LongElement(VAR(o[3], o[4]), ix.i, at)) {
                            PutLongElement(*top++, *a, at);
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LVKAdd_LoadElem1: { ENTRY(LVKAdd_LoadElem1)
                    const Value* x = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    size_t at;
                    if (x) {
                        const int64_t index = static_cast<int64_t>(x->i) + o[3];
                        if (index >= INT32_MIN && index <= INT32_MAX) {
                            if (const ArrObj* a = LongElement(VAR(o[6], o[7]), index, at)) {
                                PutLongElement(*top++, *a, at);
                                NEXT;
                            }
                        }
                    }
                    goto unfuse;
                }
                case Op::LVK_StoreElem1: { ENTRY(LVK_StoreElem1)
                    const Value& ix = VAR(o[0], o[1]);
                    size_t at;
                    if (IsIntLike(ix.t)) {
                        if (ArrObj* a = LongElement(VAR(o[5], o[6]), ix.i, at)) {
                            const int32_t k = o[3];  // an Integer or Long constant into a Long
                            std::memcpy(a->raw.data() + at * 4, &k, 4);
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LLoadElem1: { ENTRY(LLoadElem1)
                    Value& ix = top[-1];  // holds a number: overwritten by the element
                    size_t at;
                    if (IsIntLike(ix.t)) {
                        if (const ArrObj* a = LongElement(VAR(o[0], o[1]), ix.i, at)) {
                            PutLongElement(ix, *a, at);
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LStoreElem1: { ENTRY(LStoreElem1)
                    const Value& ix = top[-2];
                    const Value& v = top[-1];
                    size_t at;
                    if (IsIntLike(ix.t) && IsIntLike(v.t)) {
                        if (ArrObj* a = LongElement(VAR(o[0], o[1]), ix.i, at)) {
                            std::memcpy(a->raw.data() + at * 4, &v.i, 4);  // an Integer or a Long into a Long
                            top -= 2;
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LV_StoreElem1: { ENTRY(LV_StoreElem1)
                    const Value* v = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    const Value& ix = top[-1];
                    size_t at;
                    if (v && IsIntLike(ix.t)) {
                        if (ArrObj* a = LongElement(VAR(o[3], o[4]), ix.i, at)) {
                            std::memcpy(a->raw.data() + at * 4, &v->i, 4);
                            --top;
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::VKAdd_LoadElem1: { ENTRY(VKAdd_LoadElem1)
                    const Value& x = VAR(o[0], o[1]);
                    if (IsIntLike(x.t)) {
                        const int64_t index = static_cast<int64_t>(x.i) + o[3];
                        const bool isLong = x.t == VT::Long || KTYPE(o[2]) == VT::Long;
                        // An Integer sum outside 16 bits overflows (or widens) on the general path.
                        if ((isLong || (index >= -32768 && index <= 32767)) && PushElement(top, VAR(o[6], o[7]), index)) NEXT;
                    }
                    goto unfuse;
                }
                case Op::VK_StoreElem1: case Op::V_StoreElem1: { ENTRY(VK_StoreElem1) ENTRY(V_StoreElem1)
                    // VK: a(var) = constant; V: a(index on the stack) = var.
                    const bool constant = op == Op::VK_StoreElem1;
                    const Value& ix = constant ? VAR(o[0], o[1]) : top[-1];
                    if (IsIntLike(ix.t)) {
                        if (constant) {
                            Number k;
                            k.t = KTYPE(o[2]);
                            k.i = o[3];
                            if (StoreElement(VAR(o[5], o[6]), ix.i, k)) NEXT;
                        } else if (StoreElement(VAR(o[3], o[4]), ix.i, VAR(o[0], o[1]))) {
                            --top;
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::V_LoadElem1: { ENTRY(V_LoadElem1)
                    const Value& ix = VAR(o[0], o[1]);
                    if (IsIntLike(ix.t) && PushElement(top, VAR(o[3], o[4]), ix.i)) NEXT;
                    goto unfuse;
                }
                // a(i).f: the field of the element pushed as GetField pushes it, without a copy of the
                // record between.
                case Op::V_ElemField: { ENTRY(V_ElemField)
                    const Value& ix = VAR(o[0], o[1]);
                    size_t at;
                    ArrObj* a = IsIntLike(ix.t) ? OneDim(VAR(o[3], o[4]), ix.i, at) : nullptr;
                    if (!a || a->width) goto unfuse;
                    const Value& rec = a->data[at];
                    if (rec.t != VT::Record || !rec.a || o[7] < 0 || static_cast<size_t>(o[7]) >= rec.a->data.size()) goto unfuse;
                    const Value& field = rec.a->data[o[7]];
                    Value& c = *top++;
                    if (IsHeap(field.t)) c = field;
                    else {
                        c.t = field.t;
                        c.bits = field.bits;
                    }
                    c.fixed = false;
                    c.variant = !rec.fixed;  // as the element's Load marks it
                    NEXT;
                }
                case Op::Ref: { ENTRY(Ref)
                    Value& cell = o[0] == 0 ? fp[o[1]] : gl[o[1]];
                    Value& c = Push(top);
                    if (cell.t == VT::Ref || cell.t == VT::ElemRef) c = cell;
                    else {
                        c.t = VT::Ref;
                        c.bits = 0;
                        c.r = &cell;
                    }
                    NEXT;
                }
                case Op::LoadElem: case Op::StoreElem: case Op::RefElem:
                case Op::LoadElemInd: case Op::StoreElemInd: case Op::RefElemInd: { ENTRY(LoadElem) ENTRY(StoreElem)
                    const bool direct = op == Op::LoadElem || op == Op::StoreElem || op == Op::RefElem;
                    const bool store = op == Op::StoreElem || op == Op::StoreElemInd;
                    const int n = direct ? o[2] : o[0];
                    // Ind: the array (or a reference to it) sits below the indices.
                    const int held = direct ? 0 : 1;
                    if (top - n - held - (store ? 1 : 0) < fp) FAIL(Err::InvalidCall);
                    Value& cell = direct ? (o[0] == 0 ? fp[o[1]] : gl[o[1]]) : top[-n - 1 - (store ? 1 : 0)];
                    if (direct && n == 1) {  // one index into a one-dimensional array: inline
                        Value& ix = top[-1 - (store ? 1 : 0)];
                        size_t at;
                        if (ArrObj* a = IsIntLike(ix.t) ? OneDim(Deref(cell), ix.i, at) : nullptr) {
                            if (op == Op::LoadElem) {
                                if (a->width) {  // the index cell holds a number: overwritten in place
                                    LoadUnboxed(*a, at, ix);
                                    ix.fixed = false;
                                    ix.variant = false;
                                    NEXT;
                                }
                                const Value& el = a->data[at];
                                if (!IsHeap(el.t)) {
                                    ix.t = el.t;
                                    ix.bits = el.bits;
                                    ix.fixed = false;
                                    ix.variant = !el.fixed;
                                    NEXT;
                                }
                            }
                            if (store && StoreElement(Deref(cell), ix.i, top[-1])) {
                                top -= 2;
                                NEXT;
                            }
                        }
                    }
                    if (direct && n == 2 && op != Op::RefElem) {  // two whole-number indices into unboxed elements: inline
                        Value& ix = top[-2 - (store ? 1 : 0)];
                        const Value& jx = top[-1 - (store ? 1 : 0)];
                        size_t at;
                        if (ArrObj* a = IsIntLike(ix.t) && IsIntLike(jx.t) ? TwoDim(Deref(cell), ix.i, jx.i, at) : nullptr) {
                            if (!store) {
                                LoadUnboxed(*a, at, ix);
                                ix.fixed = false;
                                ix.variant = false;
                                --top;
                                NEXT;
                            }
                            if (StoreElementAt(a, at, top[-1])) {
                                top -= 3;
                                NEXT;
                            }
                        }
                    }
                    if (Deref(cell).t == VT::Object) {  // c(1), c("key"): the object's default member
                        sp_ = static_cast<int>(top - st);
                        {
                            Value r;
                            if (store) CHECK(CallMember(cell, "item", top - n - 1, n + 1, true, r));
                            else CHECK(CallMember(cell, "item", top - n, n, false, r));
                            if (!store) top[-n - held] = std::move(r);
                        }
                        // A store leaves nothing; a read leaves the answer where the lowest cell was.
                        for (int k = store ? 0 : 1; k <= n + held - (store ? 0 : 1); ++k) Drop(*--top);
                        NEXT;
                    }
                    ArrObj* arr = nullptr;
                    size_t at = 0;
                    if (store) {
                        sp_ = static_cast<int>(top - st) - 1;  // the value sits above the indices
                        CHECK(Element(cell, n, arr, at));
                        if (arr->width) CHECK(arr->Set(at, top[-1]));
                        else CHECK(Assign(arr->data[at], std::move(top[-1])));
                        for (int k = 0; k <= n + held; ++k) Drop(*--top);
                        NEXT;
                    }
                    sp_ = static_cast<int>(top - st);
                    CHECK(Element(cell, n, arr, at));
                    Value& dst = top[-n - held];
                    if (op == Op::LoadElem || op == Op::LoadElemInd) {
                        if (arr->width) {
                            dst = arr->At(at);
                            dst.variant = false;
                        } else {
                            const bool fromVariant = !arr->data[at].fixed;  // dst may hold the last reference to arr
                            dst = arr->data[at];
                            dst.variant = fromVariant;
                        }
                    } else {
                        ElemRefObj* ref = arr->RefTo(at);
                        Value v;
                        v.t = VT::ElemRef;
                        v.e = ref;
                        dst = std::move(v);
                    }
                    dst.fixed = false;
                    for (int k = 1; k < n + held; ++k) Drop(*--top);  // the lowest cell holds the answer
                    NEXT;
                }
                case Op::Append: { ENTRY(Append)
                    Value& cell = Deref(o[0] == 0 ? fp[o[1]] : gl[o[1]]);
                    Value& v = top[-1];
                    if (cell.t == VT::String && cell.s->refs == 1) {
                        const Value& dv = Deref(v);
                        if (dv.t == VT::String) {
                            if (static_cast<int64_t>(cell.s->s.size() + dv.s->s.size()) > GetLimits().maxString) FAIL(Err::OutOfStringSpace);
                            cell.s->s += dv.s->s;
                        } else {
                            std::string text;
                            CHECK(ToStr(dv, text));
                            if (static_cast<int64_t>(cell.s->s.size() + text.size()) > GetLimits().maxString) FAIL(Err::OutOfStringSpace);
                            cell.s->s += text;
                        }
                    } else {
                        Value r;
                        CHECK(Binary(BinOp::Concat, cell, v, r));
                        CHECK(Assign(cell, std::move(r)));
                    }
                    Drop(*--top);
                    NEXT;
                }
                case Op::Add: case Op::Sub: case Op::Mul: { ENTRY(Add) ENTRY(Sub) ENTRY(Mul)
                    Value& a = top[-2];
                    Value& b = top[-1];
                    if (BothInt(a, b)) {
                        int64_t r = op == Op::Add ? static_cast<int64_t>(a.i) + b.i
                                  : op == Op::Sub ? static_cast<int64_t>(a.i) - b.i : static_cast<int64_t>(a.i) * b.i;
                        bool isLong = a.t == VT::Long || b.t == VT::Long;
                        if (isLong ? (r < INT32_MIN || r > INT32_MAX) : (r < -32768 || r > 32767)) {
                            if (!a.variant && !b.variant) FAIL(Err::Overflow);
                            // A Variant widens: Integer to Long, Long to Double.
                            if (!isLong && r >= INT32_MIN && r <= INT32_MAX) {
                                a.t = VT::Long;
                                a.i = static_cast<int32_t>(r);
                            } else {
                                a.t = VT::Double;
                                a.d = static_cast<double>(r);
                            }
                            a.variant = true;
                            Drop(*--top);
                            NEXT;
                        }
                        a.t = isLong ? VT::Long : VT::Integer;
                        a.i = static_cast<int32_t>(r);
                        a.variant = a.variant || b.variant;
                        --top;
                        NEXT;
                    }
                    if (FastBinary(op, a, b)) {
                        --top;
                        NEXT;
                    }
                    [[fallthrough]];
                }
                case Op::Div: case Op::IntDiv: case Op::Mod: case Op::Pow: case Op::Concat:
                case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
                case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: { ENTRY(Mod) ENTRY(IntDiv) ENTRY(Eq) ENTRY(Ne) ENTRY(Lt) ENTRY(Le) ENTRY(Gt) ENTRY(Ge) ENTRY(Concat)
                    ENTRY(And) ENTRY(Or) ENTRY(Xor)
                    Value& a = top[-2];
                    Value& b = top[-1];
                    if (op >= Op::Eq && op <= Op::Ge && BothInt(a, b)) {
                        int32_t x = a.i, y = b.i;
                        bool r = op == Op::Eq ? x == y : op == Op::Ne ? x != y : op == Op::Lt ? x < y
                               : op == Op::Le ? x <= y : op == Op::Gt ? x > y : x >= y;
                        a = Value::Bool(r);
                        --top;
                        NEXT;
                    }
                    if ((op == Op::Mod || op == Op::IntDiv) && BothInt(a, b) && b.i != 0) {
                        int64_t r = b.i == -1 ? (op == Op::Mod ? 0 : -static_cast<int64_t>(a.i))
                                  : op == Op::Mod ? a.i % b.i : a.i / b.i;
                        bool isLong = a.t == VT::Long || b.t == VT::Long;
                        if (isLong ? (r < INT32_MIN || r > INT32_MAX) : (r < -32768 || r > 32767)) FAIL(Err::Overflow);
                        a.t = isLong ? VT::Long : VT::Integer;
                        a.i = static_cast<int32_t>(r);
                        --top;
                        NEXT;
                    }
                    if (FastBinary(op, a, b)) {
                        --top;
                        NEXT;
                    }
                    if (FastText(op, a, b)) {
                        Drop(*--top);
                        NEXT;
                    }
                    {
                        Value r;
                        CHECK(Binary(static_cast<BinOp>(static_cast<int>(op) - static_cast<int>(Op::Add)), a, b, r));
                        a = std::move(r);
                    }
                    Drop(*--top);
                    NEXT;
                }
                case Op::GetField: { ENTRY(GetField)
                    Value& tv = top[-1];
                    const Value& rec = Deref(tv);
                    if (rec.t != VT::Record || !rec.a || o[0] >= static_cast<int>(rec.a->data.size())) FAIL(Err::TypeMismatch);
                    if (tv.t == VT::Record && tv.a->refs > 1) {  // a variable's record: it outlives the field's copy
                        ArrObj* shared = tv.a;
                        const Value& field = shared->data[o[0]];
                        if (IsHeap(field.t)) {
                            tv.t = VT::Empty;
                            tv = field;
                        } else {
                            tv.t = field.t;
                            tv.bits = field.bits;
                        }
                        --shared->refs;
                        tv.fixed = false;
                        NEXT;
                    }
                    {
                        Value field = rec.a->data[o[0]];  // before tv, which may hold the record
                        tv = std::move(field);
                    }
                    tv.fixed = false;
                    NEXT;
                }
                case Op::FieldRef: {
                    Value& tv = top[-1];
                    Value& rec = Deref(tv);
                    if (rec.t != VT::Record || !rec.a || o[0] >= static_cast<int>(rec.a->data.size())) FAIL(Err::TypeMismatch);
                    if (tv.t == VT::ElemRef && tv.e->refs == 1 && tv.e->target != &tv.e->shadow && !rec.a->width) {
                        // The stack's own reference (to an element or a field) moves on to the field:
                        // it holds and locks the record now instead, as a new one would.
                        ElemRefObj* ref = tv.e;
                        ArrObj* inner = rec.a;
                        ArrObj* outer = ref->owner;
                        ++inner->refs;
                        ++inner->locks;
                        ref->owner = inner;
                        ref->target = &inner->data[o[0]];
                        --outer->locks;
                        if (--outer->refs == 0) delete outer;
                        break;
                    }
                    // The reference keeps the record alive while the value is computed.
                    ElemRefObj* ref = rec.a->RefTo(static_cast<size_t>(o[0]));
                    Value v;
                    v.t = VT::ElemRef;
                    v.e = ref;
                    tv = std::move(v);
                    tv.fixed = false;
                    break;
                }
                case Op::StoreRef: {
                    if (!StoreNumber(Deref(top[-2]), top[-1]))  // a plain number into its cell, else the general rule
                        CHECK(Assign(Deref(top[-2]), std::move(top[-1])));
                    Drop(*--top);
                    Drop(*--top);
                    break;
                }
                case Op::OnError: {
                    Frame& f = frames_.back();
                    f.onError = o[0];
                    f.handlerPc = o[1];
                    if (o[0] == 0) f.inHandler = false;
                    env_.errNumber = 0;
                    env_.errDescription.clear();
                    env_.errSource.clear();
                    env_.errHelpFile.clear();
                    env_.errHelpContext = 0;
                    break;
                }
                case Op::Resume: {
                    Frame& f = frames_.back();
                    if (f.resumePc < 0) FAIL(Err::ResumeWithoutError);
                    ip = code + (o[0] == 0 ? f.resumePc : o[0] == 1 ? f.resumeNextPc : o[1]);
                    f.inHandler = false;
                    f.resumePc = f.resumeNextPc = -1;
                    env_.errNumber = 0;
                    env_.errDescription.clear();
                    env_.errSource.clear();
                    env_.errHelpFile.clear();
                    env_.errHelpContext = 0;
                    POLL_BREAK();  // Resume retrying a line that fails again is a loop too
                    break;
                }
                case Op::Neg: {
                    Value r;
                    CHECK(Negate(top[-1], r));
                    top[-1] = std::move(r);
                    break;
                }
                case Op::Not: { ENTRY(Not)
                    if (top[-1].t == VT::Boolean) {  // the common case: Not of a condition
                        top[-1].i = ~top[-1].i;
                        NEXT;
                    }
                    Value r;
                    CHECK(LogicalNot(top[-1], r));
                    top[-1] = std::move(r);
                    break;
                }
                case Op::Jump: ENTRY(Jump) ip = code + o[0]; POLL_BREAK(); NEXT;
                case Op::JumpIfFalse: case Op::JumpIfTrue: { ENTRY(JumpIfFalse) ENTRY(JumpIfTrue)
                    Value& c = top[-1];
                    bool truth;
                    if (c.t == VT::Boolean) truth = c.i != 0;
                    else if (Deref(c).t == VT::Null) truth = false;  // If Null: the condition is not met
                    else CHECK(ToBool(c, truth));
                    Drop(*--top);
                    if (truth == (op == Op::JumpIfTrue)) {
                        ip = code + o[0];
                        POLL_BREAK();
                    }
                    NEXT;
                }
                case Op::ForInit: case Op::ForNext: { ENTRY(ForNext)
                    Value& var = Deref(o[0] == 0 ? fp[o[1]] : gl[o[1]]);
                    const Value& end = fp[o[2]];
                    const Value& stepv = fp[o[2] + 1];
                    if (op == Op::ForNext) {
                        if ((var.t == VT::Long || var.t == VT::Integer) && BothInt(end, stepv)) {
                            int64_t r = static_cast<int64_t>(var.i) + stepv.i;
                            const bool in32 = r >= INT32_MIN && r <= INT32_MAX;
                            if (var.t == VT::Long ? in32 : (r >= -32768 && r <= 32767)) {
                                var.i = static_cast<int32_t>(r);
                                if (stepv.i >= 0 ? var.i <= end.i : var.i >= end.i) {
                                    ip = code + o[3];
                                    POLL_BREAK();
                                }
                                NEXT;
                            }
                            if (var.fixed) FAIL(Err::Overflow);
                            // A Variant counter widens, Integer to Long, Long to Double.
                            if (var.t == VT::Integer && in32) {
                                var.t = VT::Long;
                                var.i = static_cast<int32_t>(r);
                            } else {
                                var.t = VT::Double;
                                var.d = static_cast<double>(r);
                            }
                            goto for_compare;
                        }
                        Value r;
                        Err added = Binary(BinOp::Add, var, stepv, r);
                        if (added == Err::Overflow && !var.fixed) {  // a Variant counter widens
                            double x, y;
                            CHECK(ToDouble(var, x));
                            CHECK(ToDouble(stepv, y));
                            r = Value::Dbl(x + y);
                            added = Err::None;
                        }
                        CHECK(added);
                        CHECK(Assign(var, std::move(r)));
                    }
                for_compare:
                    int c, s;
                    CHECK(Compare(var, end, c));
                    s = IsIntLike(stepv.t) ? (stepv.i > 0) - (stepv.i < 0) : 0;
                    if (!IsIntLike(stepv.t)) {
                        const Value zero = Value::Int(0);
                        CHECK(Compare(stepv, zero, s));
                    }
                    bool inside = s >= 0 ? c <= 0 : c >= 0;
                    if (op == Op::ForNext ? inside : !inside) {
                        ip = code + o[3];
                        POLL_BREAK();
                    }
                    NEXT;
                }
                case Op::ForEachInit: {
                    Value& arr = top[-1];
                    const Value& d = Deref(arr);
                    if (d.t == VT::Object && !d.o) FAIL(Err::WithNotSet);
                    if (d.t != VT::Array && d.t != VT::Object) FAIL(Err::TypeMismatch);
                    fp[o[0]] = d;
                    fp[o[0]].fixed = false;
                    fp[o[0] + 1] = Value::Lng(0);
                    Drop(*--top);
                    break;
                }
                case Op::ForEachNext: {
                    Value& arr = fp[o[2]];
                    Value& idx = fp[o[2] + 1];
                    if (arr.t == VT::Object) {  // a collection: its items as they are now
                        Value item;
                        if (!EnumItemAt(arr, static_cast<size_t>(idx.i), item)) {
                            arr = Value();
                            ip = code + o[3];
                            break;
                        }
                        CHECK(Assign(o[0] == 0 ? fp[o[1]] : gl[o[1]], std::move(item)));
                        ++idx.i;
                        break;
                    }
                    if (!arr.a || static_cast<size_t>(idx.i) >= arr.a->Size()) {
                        arr = Value();
                        ip = code + o[3];
                        break;
                    }
                    CHECK(Assign(o[0] == 0 ? fp[o[1]] : gl[o[1]], arr.a->At(static_cast<size_t>(idx.i))));
                    ++idx.i;
                    break;
                }
                case Op::Call: { ENTRY(Call)
                    if (!curFile_) {
                        // The usual call: arguments by reference or numbers, done here.
                        const CallInfo& ci = callInfo_[o[0]];
                        const int argc = o[1];
                        Value* b = top - argc;
                        if (argc == ci.argc && ci.entry >= 0 && frames_.HasRoom() &&
                            static_cast<size_t>(b - st) + ci.reach <= stCells && PlainArguments(ci.params, b, argc)) {
                            OpenPlainFrame(ci, o[0], b, static_cast<int>(b - st), static_cast<int>(ip - code));
                            top = b + ci.nslots;
                            fp = b;
                            ip = code + ci.entry;
                            NEXT;
                        }
                    }
                    pc_ = static_cast<int>(ip - code);
                    sp_ = static_cast<int>(top - st);
                    {
                        const Err called = CallProc(o[0], o[1], pc_);
                        st = stack_.data();  // the call may have grown the stack
                        stCells = stack_.size();
                        top = st + sp_;
                        CHECK(called);
                    }
                    if (curFile_) {  // the callee prints to the screen, not into the caller's file
                        frames_.back().savedFile = curFileNo_;
                        frames_.back().plain = false;
                        curFile_ = nullptr;
                    }
                    top = st + sp_;
                    ip = code + pc_;
                    fp = st + frames_.back().base;
                    NEXT;
                }
                // And / Or of two Booleans whose answer is only tested: the jump on both at once.
                case Op::AndJ: case Op::OrJ: { ENTRY(AndJ) ENTRY(OrJ)
                    const Value& x = top[-2];
                    const Value& y = top[-1];
                    if (x.t != VT::Boolean || y.t != VT::Boolean) goto unfuse;
                    top -= 2;
                    const bool truth = (op == Op::AndJ ? x.i & y.i : x.i | y.i) != 0;
                    if (truth == (o[0] == static_cast<int32_t>(Op::JumpIfTrue))) {
                        ip = code + o[1];
                        POLL_BREAK();
                    }
                    NEXT;
                }
                case Op::CallFixed: { ENTRY(CallFixed)
                    // Into a frame of numbers (Quicken.cpp): its slots' templates copied word
                    // for word over cells that hold nothing to release; else the usual call.
                    const CallInfo& ci = callInfo_[o[0]];
                    Value* b = top - o[1];
                    if (!curFile_ && frames_.HasRoom() && static_cast<size_t>(b - st) + ci.reach <= stCells &&
                        FixedArguments(ci.params, b, o[1])) {
                        Value* cell = b + ci.argc;
                        for (const Value *from = ci.init, *end = from + ci.ninit; from != end; ++from, ++cell)
                            std::memcpy(static_cast<void*>(cell), from, sizeof(Value));
                        frames_.PushPlain(o[0], static_cast<int>(ip - code), static_cast<int>(b - st), ci.resultSlot, true);
                        top = b + ci.nslots;
                        fp = b;
                        ip = code + ci.entry;
                        NEXT;
                    }
                    goto unfuse;
                }
                case Op::ReturnFixed: { ENTRY(ReturnFixed)
                    // Out of a frame of numbers that the call above opened: nothing in it to
                    // release, the result moved to the frame's base. Any other way in (an
                    // element by reference, a call from the host) returns as usual.
                    const Frame& last = frames_.back();
                    if (last.numbers) {
                        Value* b = fp;
                        const int rs = last.resultSlot;
                        if (rs >= 0) SetScalar(*b, b[rs].t, b[rs].bits);
                        else SetScalar(*b, VT::Empty, 0);
                        top = b + 1;
                        ip = code + last.returnPc;
                        fp = st + (&last)[-1].base;  // a plain frame's caller is the frame below it
                        frames_.pop_back();
                        NEXT;
                    }
                    goto unfuse;
                }
                case Op::DllByVal:
                    dllByVal_ = static_cast<uint32_t>(o[0]);
                    break;
                case Op::CallApp:
                    sp_ = static_cast<int>(top - st);
                    CHECK(CallApp(o[0], o[1]));
                    top = st + sp_;
                    break;
                case Op::CallBuiltin: { ENTRY(CallBuiltin)
                    {
                        int n = o[1];
                        Value r;
                        CHECK(GetBuiltin(o[0]).fn(env_, top - n, n, r));
                        for (int k = 0; k < n; ++k) Drop(*--top);
                        Push(top) = std::move(r);
                    }
                    NEXT;
                }
                case Op::Return: { ENTRY(Return)
                    const Frame& last = frames_.back();
                    if (last.plain) {
                        // The usual return: a number or nothing back to a caller.
                        Value* b = fp;  // the frame's base
                        const int rs = last.resultSlot;
                        if (rs < 0 || !IsHeap(b[rs].t)) {
                            VT rt = rs >= 0 ? b[rs].t : VT::Empty;
                            uint64_t rbits = rs >= 0 ? b[rs].bits : 0;
                            for (Value* c = b; c < top; ++c) Drop(*c);
                            b->t = rt;
                            b->bits = rbits;
                            b->fixed = false;
                            b->variant = false;
                            top = b + 1;
                            ip = code + last.returnPc;
                            fp = st + (&last)[-1].base;  // a plain frame's caller is the frame below it
                            frames_.pop_back();
                            NEXT;
                        }
                    }
                    Frame f = frames_.back();
                    frames_.pop_back();
                    if (f.gosubBase >= 0 && static_cast<int>(gosubs_.size()) != f.gosubBase) gosubs_.resize(f.gosubBase);
                    if (f.savedFile) {
                        Err closed;
                        curFile_ = env_.files.Get(f.savedFile, closed);
                        curFileNo_ = f.savedFile;
                    }
                    {
                        const Proc& P = prog_.procs[f.proc];
                        Value result;
                        if (P.resultSlot >= 0) result = std::move(st[f.base + P.resultSlot]);
                        for (Value* c = st + f.base; c < top; ++c) Drop(*c);
                        top = st + f.base;
                        if (frames_.empty()) {
                            lastResult_ = std::move(result);
                            endPc_ = static_cast<int>(o - 1 - code);
                            pc_ = static_cast<int>(ip - code);
                            sp_ = static_cast<int>(top - st);
                            FlushPrint();
                            return RunStatus::Finished;
                        }
                        Push(top) = std::move(result);
                    }
                    ip = code + f.returnPc;
                    fp = st + frames_.back().base;
                    NEXT;
                }
                case Op::End: case Op::Halt: {
                end_program:
                    if (consoleFloor_ > 0) FAIL(Err::EndInConsole);  // End or Stop called from the console
                    frames_.clear();
                    gosubs_.clear();
                    curFile_ = nullptr;
                    // End closes the files; a write that failed is the run's error at End,
                    // which no handler traps (the run has ended).
                    const Err closed = op == Op::End ? env_.files.CloseAll() : Err::None;
                    for (Value* c = st; c < top; ++c) *c = Value();
                    top = st;
                    sp_ = 0;
                    endPc_ = static_cast<int>(o - 1 - code);
                    pc_ = static_cast<int>(ip - code);
                    FlushPrint();
                    if (closed != Err::None) return Fail(closed, endPc_);
                    return RunStatus::Finished;
                }
                case Op::ReDim: {
                    int n = o[2];
                    sp_ = static_cast<int>(top - st);
                    CHECK(ReDim(o[0] == 0 ? fp[o[1]] : gl[o[1]], n, o[3] != 0, static_cast<VT>(o[4])));
                    for (int k = 0; k < 2 * n; ++k) Drop(*--top);
                    break;
                }
                case Op::Erase: CHECK(Erase(o[0] == 0 ? fp[o[1]] : gl[o[1]])); break;
                case Op::ReDimInd: {  // the reference to the array sits below the bounds
                    int n = o[0];
                    sp_ = static_cast<int>(top - st);
                    CHECK(ReDim(top[-2 * n - 1], n, o[1] != 0, static_cast<VT>(o[2])));
                    for (int k = 0; k <= 2 * n; ++k) Drop(*--top);
                    break;
                }
                case Op::EraseInd:
                    CHECK(Erase(top[-1]));
                    Drop(*--top);
                    break;
                case Op::PrintItem: {
                    const Value& v = Deref(top[-1]);
                    std::string text = "Null";
                    if (v.t != VT::Null) CHECK(ToStr(v, text));
                    if (v.IsNumeric() && v.t != VT::Boolean) {
                        if (text[0] != '-') text.insert(text.begin(), ' ');
                        text += ' ';
                    }
                    PrintText(text);
                    Drop(*--top);
                    break;
                }
                case Op::PrintZone: PrintText(std::string(14 - PrintColumn() % 14, ' ')); break;
                case Op::PrintTab: case Op::PrintSpc: {
                    int32_t n;
                    CHECK(ToLong(top[-1], n));
                    Drop(*--top);
                    if (n < 0) n = 0;
                    if (n > 65535) n = 65535;
                    if (op == Op::PrintSpc) PrintText(std::string(n, ' '));
                    else {
                        if (n < 1) n = 1;
                        if (PrintColumn() > n - 1) PrintNewline();  // past the column: next line
                        PrintText(std::string(n - 1 - PrintColumn(), ' '));
                    }
                    break;
                }
                case Op::PrintEnd: PrintNewline(); break;
                case Op::CaseRange: {
                    if (BothInt(top[-3], top[-2]) && IsIntLike(top[-1].t)) {  // whole numbers: no general comparison
                        const bool in = top[-3].i >= top[-2].i && top[-3].i <= top[-1].i;
                        top -= 2;
                        SetScalar(top[-1], VT::Boolean, in ? 0xffffffffu : 0u);
                        break;
                    }
                    int lo, hi;
                    CHECK(Compare(top[-3], top[-2], lo));
                    CHECK(Compare(top[-3], top[-1], hi));
                    top[-3] = Value::Bool(lo >= 0 && hi <= 0);
                    Drop(*--top);
                    Drop(*--top);
                    break;
                }
                case Op::GoSub:
                    if (gosubs_.size() >= static_cast<size_t>(kMaxCallDepth) * 4) FAIL(Err::OutOfStack);
                    if (frames_.back().gosubBase < 0) frames_.back().gosubBase = static_cast<int>(gosubs_.size());
                    gosubs_.push_back(static_cast<int>(ip - code));
                    frames_.back().plain = false;
                    frames_.back().numbers = false;
                    ip = code + o[0];
                    break;
                case Op::GoSubReturn:
                    if (frames_.back().gosubBase < 0 || static_cast<int>(gosubs_.size()) <= frames_.back().gosubBase) FAIL(Err::ReturnWithoutGoSub);
                    ip = code + gosubs_.back();
                    gosubs_.pop_back();
                    break;
                case Op::OnIndex: {
                    int32_t n;
                    CHECK(ToLong(top[-1], n));
                    if (n < 0 || n > 255) FAIL(Err::InvalidCall);
                    top[-1] = Value::Lng(n);
                    break;
                }
                case Op::Like: case Op::CmpText: {
                    Value r;
                    CHECK(op == Op::Like ? LikeOp(top[-2], top[-1], o[0] != 0, r)
                                         : CompareTextOp(static_cast<BinOp>(o[0] - static_cast<int>(Op::Add)), top[-2], top[-1], r));
                    top[-2] = std::move(r);
                    Drop(*--top);
                    break;
                }
                case Op::MidStmt: {
                    CHECK(MidAssign(Deref(top[-4]), top[-3], top[-2], top[-1]));
                    for (int k = 0; k < 4; ++k) Drop(*--top);
                    break;
                }
                case Op::LRSet: {
                    CHECK(AlignAssign(Deref(top[-2]), top[-1], o[0] != 0));
                    Drop(*--top);
                    Drop(*--top);
                    break;
                }
                case Op::MakeArray: {
                    int n = o[0];
                    std::vector<Value> items;
                    items.reserve(static_cast<size_t>(n));
                    for (int k = 0; k < n; ++k) items.push_back(Deref(top[-n + k]));
                    Value arr = MakeArray(std::move(items), 0, VT::Empty);
                    for (int k = 0; k < n; ++k) Drop(*--top);
                    Push(top) = std::move(arr);
                    break;
                }
                case Op::FileOpen:
                    CHECK(OpenFileOp(top[-3], top[-2], top[-1], o[0]));
                    for (int k = 0; k < 3; ++k) Drop(*--top);
                    break;
                case Op::FileClose:
                    if (o[0]) {
                        CHECK(env_.files.CloseAll());
                        break;
                    } else {
                        int32_t n;
                        CHECK(ToLong(top[-1], n));
                        Drop(*--top);
                        CHECK(env_.files.Close(n));
                        break;
                    }
                case Op::FileSelect:
                    CHECK(SelectFile(top[-1], o[0]));
                    Drop(*--top);
                    break;
                case Op::FileDeselect: curFile_ = nullptr; break;
                case Op::WriteItem:
                    CHECK(WriteValue(Deref(top[-1]), o[0]));
                    Drop(*--top);
                    break;
                case Op::InputItem:
                    CHECK(InputValue(Deref(top[-1]), o[0] != 0));
                    Drop(*--top);
                    break;
                case Op::FileGet: case Op::FilePut:
                    CHECK(GetPut(op == Op::FilePut, top[-2], Deref(top[-1])));
                    Drop(*--top);
                    Drop(*--top);
                    break;
                case Op::FileSeek:
                    CHECK(SeekFile(top[-1]));
                    Drop(*--top);
                    break;
                case Op::FileRename:
                    CHECK(Rename(top[-2], top[-1]));
                    Drop(*--top);
                    Drop(*--top);
                    break;
                case Op::FileFunc: {
                    int n = o[1];
                    Value r;
                    CHECK(FileFunction(o[0], top - n, n, r));
                    for (int k = 0; k < n; ++k) Drop(*--top);
                    Push(top) = std::move(r);
                    break;
                }
                case Op::AssertStop: {
                    // A step or a Go run stops here once (with this pc remembered, the
                    // resumed one goes on).
                    bool pausing = goRun_;
                    if constexpr (kHooks) pausing = pausing || step != nullptr;
                    const int at = static_cast<int>(o - 1 - code);
                    if (pausing && assertPc_ != at) {
                        assertPc_ = at;
                        pc_ = at;
                        sp_ = static_cast<int>(top - st);
                        lastStop_ = o[0] ? StopKind::Stop : StopKind::Assert;
                        return RunStatus::Paused;
                    }
                    assertPc_ = -1;
                    if (o[0] && !pausing) {  // Stop in a plain run: End
                        op = Op::End;
                        goto end_program;
                    }
                    break;
                }
                case Op::Break: {
                    // A step or a Go run tests the breakpoint; the instruction it covers runs on.
                    bool testing = goRun_;
                    if constexpr (kHooks) testing = testing || step != nullptr;
                    const int at = static_cast<int>(o - 1 - code);
                    if (at == skipBreakAt_) {
                        skipBreakAt_ = -1;
                        PassBreakpoint(at);
                    } else if (testing && BreakpointFires(at)) {
                        pc_ = at;
                        sp_ = static_cast<int>(top - st);
                        lastStop_ = StopKind::Breakpoint;
                        return RunStatus::Paused;
                    }
                    const BreakPatch* patch = PatchAt(at);
                    if (!patch) FAIL(Err::InvalidCall);
                    ip = o - 1;
                    op = static_cast<Op>(patch->op);
                    goto dispatch;
                }
                case Op::ConsoleEnd:  // a console statement has run (VmConsole.cpp): back to the debugger
                    pc_ = static_cast<int>(o - 1 - code);
                    sp_ = static_cast<int>(top - st);
                    return RunStatus::Paused;
                case Op::NewObject: {
                    Obj* made = objects_.Make(static_cast<ObjClass>(o[0]));
                    if (!made) FAIL(Err::InvalidCall);
                    Push(top) = Value::Object(made);
                    break;
                }
                case Op::CallMember: {
                    // o: the member's name (a constant), the values pushed, the names of the
                    // named ones (a constant, a line each, "" for one by position; -1: none),
                    // and whether it is assigned.
                    const int n = o[1];
                    if (top - n - 1 < fp) FAIL(Err::InvalidCall);
                    sp_ = static_cast<int>(top - st);
                    const std::string& member = prog_.consts[o[0]].AsStr();
                    Value* args = top - n;
                    std::vector<Value> placed;
                    int argc = n;
                    if (o[2] >= 0) {  // the object's class says where a named argument goes
                        const std::string& names = prog_.consts[o[2]].AsStr();
                        std::vector<int> at(static_cast<size_t>(n));
                        size_t from = 0;
                        argc = 0;
                        for (int k = 0; k < n; ++k) {
                            const size_t end = names.find('\n', from);
                            const std::string name = names.substr(from, end - from);
                            from = end + 1;
                            at[k] = name.empty() ? k : ParamPosition(top[-n - 1], member, name);
                            if (at[k] < 0) FAIL(Deref(top[-n - 1]).t != VT::Object ? Err::ObjectRequired : Err::NamedArgMissing);
                            argc = std::max(argc, at[k] + 1);
                        }
                        placed.assign(static_cast<size_t>(argc), Value::MissingArg());
                        for (int k = 0; k < n; ++k) placed[at[k]] = std::move(args[k]);
                        args = placed.data();
                    }
                    Value r;
                    CHECK(CallMember(top[-n - 1], member, args, argc, o[3] != 0, r));
                    for (int k = 0; k < n; ++k) Drop(*--top);
                    top[-1] = std::move(r);
                    break;
                }
                case Op::SetCheck:
                    if (Deref(top[-1]).t != VT::Object) FAIL(Err::ObjectRequired);
                    break;
                case Op::LetCheck: {
                    if (o[0]) {  // = into an object variable: its default member would take the value
                        const Value& target = VAR(o[1], o[2]);
                        FAIL(target.t == VT::Object && !target.o ? Err::WithNotSet : Err::WrongArgCount);
                    }
                    const Value& v = Deref(top[-1]);
                    if (v.t == VT::Object) FAIL(v.o ? Err::WrongArgCount : Err::WithNotSet);
                    break;
                }
                case Op::AutoNew: {
                    Value& cell = VAR(o[0], o[1]);
                    if (cell.t == VT::Object && !cell.o) cell.o = objects_.Make(static_cast<ObjClass>(o[2]));
                    break;
                }
                case Op::Is: {
                    Value r;
                    CHECK(Binary(BinOp::Is, top[-2], top[-1], r));
                    top[-2] = std::move(r);
                    Drop(*--top);
                    break;
                }
                case Op::ShowDialog: {
                    Value r;
                    CHECK(ShowDialog(Deref(top[-1]), r));
                    top[-1] = std::move(r);
                    break;
                }
                default: FAIL(Err::InvalidCall);
                unfuse:
                    ip = o - 1;
                    op = static_cast<Op>(orig[ip - code]);
                    goto dispatch;
                unfuse_acc: {  // the skipped Load's value goes below the stack's top, then the operator as compiled
                    Value& up = top[0];
                    up.t = top[-1].t;
                    up.fixed = false;
                    up.variant = top[-1].variant;
                    up.bits = top[-1].bits;
                    top[-1].t = VT::Empty;  // its payload moved up
                    Value* below = top - 1;
                    PushCopy(below, VAR(o[1], o[2]));
                    ++top;
                    ip = o - 1;
                    op = static_cast<Op>(orig[ip - code]);
                    goto dispatch;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        e = Err::OutOfMemory;
        goto fail;
    } catch (const std::length_error&) {
        e = Err::OutOfMemory;
        goto fail;
    }
fail:
    sp_ = static_cast<int>(top - st);
    curFile_ = nullptr;
    {
        std::string detail;
        const int atPc = static_cast<int>(o - 1 - code);  // the instruction being run
        Op failed = static_cast<Op>(orig[atPc]);
        if (e == Err::NoAppAddress && failed == Op::CallApp) detail = prog_.procs[orig[atPc + 1]].spelling;
        if (failed == Op::CallApp && !callDetail_.empty()) detail = std::move(callDetail_);
        callDetail_.clear();
        if (e == Err::UserError) detail = env_.raiseText;
        if (TrapError(e, atPc, detail)) {
            ip = code + pc_;
            top = st + sp_;
            fp = st + frames_.back().base;
            e = Err::None;
            goto resume;
        }
        FlushPrint();
        return Fail(e, atPc, detail);
    }
#undef FAIL
#undef CHECK
#undef VAR
#undef POLL_BREAK
#undef NEXT
#undef ENTRY
#undef KTYPE
#undef VM_FUSED_ARITH_CASES
#undef VM_FUSED_JUMP_CASES
#undef VM_FUSED_STORE_CASES
#undef CELL
#undef WIDTH_L
#undef WIDTH_I
#undef VM_TYPED_ARITH_CASES
#undef LONG_TOP
#undef VM_TYPED_STACK_ARITH_CASES
#undef VM_DOUBLE_STACK_ARITH_CASES
#undef VM_TEXT_STACK_JUMP_CASES
#undef VM_DOUBLE_STACK_JUMP
#undef VM_DOUBLE_STACK_JUMP_CASES
#undef VM_DOUBLE_STACK_STORE_CASES
#undef DOUBLE_TOP
#undef VM_TYPED_STACK_JUMP_CASES
#undef VM_TYPED_STACK_STORE_CASES
#undef VM_TYPED_JUMP_CASES
#undef VM_TYPED_STORE_CASES
#undef VM_TYPED_ARITH_L
#undef VM_TYPED_ARITH_I
#undef VM_TYPED_JUMP_L
#undef VM_TYPED_JUMP_I
#undef VM_TYPED_STORE_L
#undef VM_TYPED_STORE_I
#undef WIDTH_D
#undef VM_TYPED_ARITH_D
#undef VM_TYPED_JUMP_D
#undef VM_TYPED_STORE_D
}
#pragma GCC diagnostic pop

}  // namespace basic
