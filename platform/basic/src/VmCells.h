// What the machine's handlers and the watch evaluator do to cells: pushes with Load's rule,
// numbers stored without the general conversion, elements of plain arrays, the typed
// cells' guards. Each is the one body both use (Vm.cpp, VmForms.h, VmWatch.cpp).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Value.h"

namespace basic::ops {

// Cells above the stack top never hold a string, array, record or element reference, so a
// scalar can be written into one without releasing what was there.
constexpr uint32_t kHeapKinds = 1u << static_cast<int>(VT::String) | 1u << static_cast<int>(VT::Array) |
                                1u << static_cast<int>(VT::Record) | 1u << static_cast<int>(VT::ElemRef) |
                                1u << static_cast<int>(VT::Object) | 1u << static_cast<int>(VT::Decimal);
static_assert(static_cast<int>(VT::Decimal) < 32, "the kinds of value fit one mask");
inline bool IsHeap(VT t) { return (kHeapKinds >> static_cast<int>(t)) & 1u; }
inline bool IsPlainNumber(VT t) { return t >= VT::Integer && t <= VT::Double; }
// A number or a Boolean: a payload that a cell of its own type (or a Variant) takes as it is.
inline bool IsPlainScalar(VT t) { return IsPlainNumber(t) || t == VT::Boolean; }
// The Long fast path of the arithmetic: both Integer/Long cells.
inline bool BothInt(const Value& a, const Value& b) { return IsIntLike(a.t) && IsIntLike(b.t); }

inline Value& Push(Value*& top) {
    Value& c = *top++;
    c.fixed = false;
    c.variant = false;
    return c;
}



// A copy of v into a cell that holds nothing to release (one above the stack's top, or a
// number's): a scalar's payload, a String's text shared (one reference more), anything else
// by the general copy. The cell's flags stay as they were.
[[gnu::always_inline]] inline void CopyInto(Value& c, const Value& v) {
    if (!IsHeap(v.t)) {
        c.t = v.t;
        c.bits = v.bits;
    } else if (v.t == VT::String) {
        ++v.s->refs;
        c.t = VT::String;
        c.bits = v.bits;
    } else {
        c = v;
    }
}

// A copy of a variable's value on the stack: Load's rule (a Variant's value is marked so).
[[gnu::always_inline]] inline void PushCopy(Value*& top, const Value& cell) {
    Value& c = *top++;
    CopyInto(c, cell);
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
        float f;
        double d;
        int64_t cy;
    };
};
static_assert(offsetof(Number, t) == 0 && offsetof(Number, fixed) == 1 && offsetof(Number, variant) == 2 && offsetof(Number, bits) == 8,
              "a Number's header and payload sit where a Value's do");
static_assert(offsetof(Value, t) == 0 && offsetof(Value, fixed) == 1 && offsetof(Value, variant) == 2 && offsetof(Value, bits) == 8,
              "a cell's header is its first word, the payload its second");

// Stores a number (or a Boolean) into a cell without the general conversion when that is
// plain: the same type, a whole number into any number cell it fits (Integer, Long,
// Single, Double, Currency), a Single into a Double, or anything into a Variant holding no
// reference. False: the general Assign decides.
template <class Cell, class V>
[[gnu::always_inline]] inline bool StoreNumber(Cell& cell, const V& v) {
    if (!IsPlainScalar(v.t)) return false;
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
    if (cell.t == VT::Double && v.t == VT::Single) {  // widened exactly
        cell.d = v.f;
        return true;
    }
    if (!IsIntLike(v.t)) return false;
    switch (cell.t) {  // a whole number into a cell of another number type
        case VT::Long: cell.bits = 0; cell.i = v.i; return true;
        case VT::Double: cell.d = v.i; return true;
        case VT::Integer:  // within its range; beyond it the general rule reports Overflow
            if (v.i < -32768 || v.i > 32767) return false;
            cell.bits = 0;
            cell.i = v.i;
            return true;
        case VT::Single: cell.bits = 0; cell.f = static_cast<float>(v.i); return true;
        case VT::Currency: cell.cy = static_cast<int64_t>(v.i) * 10000; return true;
        default: return false;
    }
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


// Pops a cell: only what holds a reference needs clearing.
inline void Drop(Value& c) {
    if (IsHeap(c.t)) c = Value();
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


// The cell of a variable declared with the scalar type W: the cell itself or the one
// its reference points at; null when it holds anything else (the untyped path decides).
template <VT W, class C>
[[gnu::always_inline]] inline C* TypedCell(C& c) {
    if (c.t == W) return &c;
    C& d = Deref(c);
    return d.t == W ? &d : nullptr;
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


// Element at of arr into dst as Load pushes it: marked when it came from a Variant element.
inline void ElementValue(const ArrObj& arr, size_t at, Value& dst) {
    if (arr.width) {
        dst = arr.At(at);
        dst.variant = false;
    } else {
        const bool fromVariant = !arr.data[at].fixed;  // dst may hold the last reference to arr
        dst = arr.data[at];
        dst.variant = fromVariant;
    }
    dst.fixed = false;
}

// The cell of field k of the record cell rec holds, or null when it holds no record with
// that field.
[[gnu::always_inline]] inline Value* RecordField(const Value& rec, int32_t k) {
    if (rec.t != VT::Record || !rec.a || k < 0 || static_cast<size_t>(k) >= rec.a->data.size()) return nullptr;
    return &rec.a->data[static_cast<size_t>(k)];  // the record's cells are its own, not rec's
}

// Replaces the record (or the reference to one) in tv by a copy of its field k.
[[gnu::always_inline]] inline Err FieldValue(Value& tv, int32_t k) {
    const Value& rec = Deref(tv);
    if (rec.t != VT::Record || !rec.a || k < 0 || k >= static_cast<int32_t>(rec.a->data.size())) return Err::TypeMismatch;
    if (tv.t == VT::Record && tv.a->refs > 1) {  // a variable's record: it outlives the field's copy
        ArrObj* shared = tv.a;
        const Value& field = shared->data[k];
        if (IsHeap(field.t)) {
            tv.t = VT::Empty;
            tv = field;
        } else {
            tv.t = field.t;
            tv.bits = field.bits;
        }
        --shared->refs;
        tv.fixed = false;
        return Err::None;
    }
    {
        Value field = rec.a->data[k];  // before tv, which may hold the record
        tv = std::move(field);
    }
    tv.fixed = false;
    return Err::None;
}

}  // namespace basic::ops
