// The array statements of the machine (ReDim, Erase, a ParamArray's array) and the
// element positions every element instruction finds.
#include <algorithm>
#include <memory>

#include "Vm.h"
#include "VmCells.h"

namespace basic {

using ops::InitCell;

// Places elements for every element instruction and carries out ReDim, Erase and the building of a
// ParamArray's array. Elements lie in one flat run with the first subscript varying fastest, and
// both element access and ReDim Preserve rest on that layout. ArrayOp sets the machine's stack
// pointer from the caller's top, hands the cell to ReDim or Erase, and drops the operands only on
// success. ReDim and Erase follow a reference to the real cell and refuse a locked array.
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
        // Taken in 64 bits, so a far subscript less a negative lower bound cannot wrap.
        int64_t rel = static_cast<int64_t>(i) - a->lb[k];
        if (rel < 0 || rel >= a->count[k]) return Err::SubscriptRange;
        // With bounds (0 To 2, 0 To 3), element (1, 2) lies at 1 * 1 + 2 * 3 = 7.
        offset += rel * stride;
        stride *= a->count[k];
    }
    at = static_cast<size_t>(offset);
    return Err::None;
}

// Reads the n subscripts from the top of the stack, the first one deepest, and leaves them there,
// so sp_ must be current. The cell still owns the array put in arr; on an error arr and at are
// unchanged.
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
    // The operand carries the record's index above 100: 103 means record 3.
    if (static_cast<int>(type) >= 100) {  // elements of a user-defined Type
        record = static_cast<int>(type) - 100;
        type = VT::Record;
    }
    // An existing array keeps its element type and record.
    arr->record = (cell.t == VT::Array && cell.a) ? cell.a->record : record;
    arr->elem = (cell.t == VT::Array && cell.a) ? cell.a->elem : type;
    if (cell.t == VT::Array && cell.a && type != VT::Empty && type != cell.a->elem && cell.a->elem != VT::Empty)
        return Err::TypeMismatch;
    if (cell.t == VT::Array && !cell.a) arr->elem = type, arr->record = record;
    arr->dims = n;
    int64_t total = 1;
    for (int k = 0; k < n; ++k) {
        int32_t lo, hi;
        // A single bound is the upper one: with an option base of 1, a(5) runs 1 To 5.
        if (b[2 * k + 1].t == VT::Missing) {
            lo = prog_.optionBase;
            if (Err e = ToLong(b[2 * k], hi); e != Err::None) return e;
        } else {
            if (Err e = ToLong(b[2 * k], lo); e != Err::None) return e;
            if (Err e = ToLong(b[2 * k + 1], hi); e != Err::None) return e;
        }
        int64_t count = static_cast<int64_t>(hi) - lo + 1;
        // An upper bound one below the lower gives an empty dimension; anything lower is an error.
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
        // Only the last dimension may change. Growing (0 To 2, 0 To 3) to (0 To 2, 0 To 5) leaves
        // the 12 old elements at positions 0 to 11 of 18, so a flat copy of the shorter length is
        // enough.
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
    // The cell changes only here, so an error above leaves the old array in place.
    cell.Swap(nv);
    return Err::None;
}

Err Vm::Erase(Value& cellIn) {
    Value& cell = Deref(cellIn);
    if (cell.t != VT::Array) return Err::TypeMismatch;
    if (!cell.a) return Err::None;
    if (cell.a->locks) return Err::ArrayLocked;
    // A fixed-size array is reset in place; another one is let go, and its cell stays an Array
    // without storage until the next ReDim.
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

Err Vm::ArrayOp(Op op, const int32_t* o, Value*& top) {
    // ReDim finds its bounds through sp_, so it must match top first.
    sp_ = static_cast<int>(top - stack_.data());
    switch (op) {
        case Op::ReDim: {  // scope slot n preserve type, over 2n bounds
            const int n = o[2];
            if (Err e = ReDim(Cell(o[0], o[1], frames_.back().base), n, o[3] != 0, static_cast<VT>(o[4])); e != Err::None) return e;
            for (int k = 0; k < 2 * n; ++k) ops::Drop(*--top);
            return Err::None;
        }
        case Op::ReDimInd: {  // the reference to the array sits below the bounds
            const int n = o[0];
            // For n = 2 the reference is at top[-5], under four bounds, and all five cells are
            // dropped.
            if (Err e = ReDim(top[-2 * n - 1], n, o[1] != 0, static_cast<VT>(o[2])); e != Err::None) return e;
            for (int k = 0; k <= 2 * n; ++k) ops::Drop(*--top);
            return Err::None;
        }
        case Op::Erase: return Erase(Cell(o[0], o[1], frames_.back().base));
        case Op::EraseInd: {
            if (Err e = Erase(top[-1]); e != Err::None) return e;
            ops::Drop(*--top);
            return Err::None;
        }
        case Op::MakeArray: {  // the n values on top, as a ParamArray's Variant array
            const int n = o[0];
            std::vector<Value> items;
            items.reserve(static_cast<size_t>(n));
            // References are followed, so the array holds the values themselves, in argument
            // order.
            for (int k = 0; k < n; ++k) items.push_back(Deref(top[-n + k]));
            Value arr = MakeArray(std::move(items), 0, VT::Empty);
            for (int k = 0; k < n; ++k) ops::Drop(*--top);
            ops::Push(top) = std::move(arr);
            return Err::None;
        }
        default: return Err::InvalidCall;
    }
}

}  // namespace basic
