/*
 * Moves Basic values into C form for a foreign call and back again: single numbers through a
 * NativeCell, records through a byte buffer of aligned fields. ToCell fills the one union member
 * that the C type selects, and FromCell has to be given the same C type to read that member back.
 * For records a single walk visits the fields in one order, whether it measures, packs or unpacks,
 * so the three modes arrive at the same offsets. PackRecord walks twice, first for the size and
 * then for the bytes. UnpackRecord walks once and expects a buffer that PackRecord sized for the
 * same record.
 */
#include "ForeignValues.h"

#include <cstring>

namespace basic {

// Goes by the type the value holds at this moment; when it returns false, out is left as it was.
bool NativeOfValue(const Value& v, os::NativeType& out) {
    switch (v.t) {
        case VT::Byte: out = os::NativeType::UInt8; return true;
        case VT::Integer: case VT::Boolean: out = os::NativeType::Int16; return true;
        case VT::Long: out = os::NativeType::Int32; return true;
        case VT::Single: out = os::NativeType::Float; return true;
        case VT::Double: case VT::Date: out = os::NativeType::Double; return true;
        case VT::Currency: out = os::NativeType::Int64; return true;
        case VT::String: out = os::NativeType::Pointer; return true;
        default: return false;
    }
}

// The C type picks the conversion and the union member to write. The Basic type matters only where
// one C type serves two: Double or Date, and a 64-bit number or Currency.
Err ToCell(const Value& v, os::NativeType native, VT type, NativeCell& c) {
    int32_t w;
    switch (native) {
        case os::NativeType::UInt8:
            if (Err e = ToByte(v, w); e != Err::None) return e;
            c.u8 = static_cast<uint8_t>(w);
            return Err::None;
        case os::NativeType::Int16:
            if (Err e = ToInteger(v, w); e != Err::None) return e;
            c.i16 = static_cast<int16_t>(w);
            return Err::None;
        case os::NativeType::Int32: return ToLong(v, c.i32);
        case os::NativeType::Float: return ToSingle(v, c.f);
        case os::NativeType::Double: return type == VT::Date ? ToDate(v, c.d) : ToDouble(v, c.d);
        case os::NativeType::Int64:
        case os::NativeType::Pointer: {
            // Must come before the Double path: a Currency crosses as its own 64-bit integer, and
            // rounding it there would drop its decimals.
            if (type == VT::Currency) return ToCurrency(v, c.i64);
            double d;
            if (Err e = ToDouble(v, d); e != Err::None) return e;
            d = RoundEven(d);
            // The upper bound is exclusive because 2^63 is the nearest Double to the largest
            // int64_t and would not fit. Writing the test as a negation makes NaN fail it too, so
            // the cast below only sees values in range.
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return Err::Overflow;
            // On a 32-bit build intptr_t keeps the low 32 bits, so 4294967295 and -1 give the same
            // address.
            if (native == os::NativeType::Pointer) c.p = reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int64_t>(d)));
            else c.i64 = static_cast<int64_t>(d);
            return Err::None;
        }
        // Void has no union member to fill, so it ends as a type mismatch.
        case os::NativeType::Void: break;
    }
    return Err::TypeMismatch;
}

// Cannot report an error: a Void C type simply gives a default Value. The Basic type tells Boolean
// from Integer, Date from Double and Currency from a plain 64-bit number.
Value FromCell(const NativeCell& c, os::NativeType native, VT type) {
    switch (native) {
        case os::NativeType::UInt8: return Value::Byt(c.u8);
        case os::NativeType::Int16: return type == VT::Boolean ? Value::Bool(c.i16 != 0) : Value::Int(c.i16);
        case os::NativeType::Int32: return Value::Lng(c.i32);
        case os::NativeType::Float: return Value::Sng(c.f);
        case os::NativeType::Double: return type == VT::Date ? Value::Date(c.d) : Value::Dbl(c.d);
        // A plain 64-bit integer becomes a Double, which is exact up to 2^53.
        case os::NativeType::Int64: return type == VT::Currency ? Value::Cur(c.i64) : Value::Dbl(static_cast<double>(c.i64));
        case os::NativeType::Pointer: {
            const intptr_t p = reinterpret_cast<intptr_t>(c.p);
            // A 64-bit address does not fit a Long, so it comes back as a Double there and as a
            // Long on 32-bit builds.
            return sizeof p == 8 ? Value::Dbl(static_cast<double>(p)) : Value::Lng(static_cast<int32_t>(p));
        }
        case os::NativeType::Void: break;
    }
    return Value();
}


namespace {

// Caps the alignment of 8-byte fields: after a Long at offset 0, a Double starts at offset 4 on a
// 32-bit build and at offset 8 on a 64-bit one.
constexpr size_t kMaxAlign = sizeof(void*);  // 4 on 32-bit builds, 8 on 64-bit ones

// The C type of a field (or of its elements).
bool FieldNative(const RecordType::Field& f, os::NativeType& out) {
    // A C type set on the field itself wins, so even a field whose Basic type has no case below
    // can cross.
    if (f.native != os::NativeType::Void) {
        out = f.native;
        return true;
    }
    switch (f.type) {
        case VT::Byte: out = os::NativeType::UInt8; return true;
        case VT::Integer: case VT::Boolean: out = os::NativeType::Int16; return true;
        case VT::Long: out = os::NativeType::Int32; return true;
        case VT::Single: out = os::NativeType::Float; return true;
        case VT::Double: case VT::Date: out = os::NativeType::Double; return true;
        case VT::Currency: out = os::NativeType::Int64; return true;
        default: return false;
    }
}

size_t NativeSize(os::NativeType t) {
    switch (t) {
        case os::NativeType::UInt8: return 1;
        case os::NativeType::Int16: return 2;
        case os::NativeType::Int32: case os::NativeType::Float: return 4;
        case os::NativeType::Pointer: return sizeof(void*);
        default: return 8;
    }
}

// Rounds n up to a multiple of align, which must not be zero: 5 with align 4 gives (5 + 3) / 4 * 4
// = 8, while 4 stays 4.
size_t AlignUp(size_t n, size_t align) { return (n + align - 1) / align * align; }

// One walk over a record's fields in C order: it measures, packs or unpacks.
class StructWalk {
   public:
    enum Mode { Measure, Pack, Unpack };
    // bytes may be null for Measure, which only advances the offset.
    StructWalk(const Program& prog, Mode mode, uint8_t* bytes) : prog_(prog), mode_(mode), bytes_(bytes) {}

    // The record of Type `record` (its cell `rec`, unused when measuring) from `offset` on;
    // its alignment goes to `align`.
    Err Record(int record, Value* rec, size_t& offset, size_t& align) {
        const RecordType& type = prog_.records[static_cast<size_t>(record)];
        // Bounds the nesting of records: the 33rd level is refused, with why left empty.
        if (++depth_ > 32) return Err::TypeMismatch;
        // Starting at 1 keeps AlignUp from dividing by zero for a record without fields.
        size_t inner = 1;
        for (size_t k = 0; k < type.fields.size(); ++k) {
            const RecordType::Field& f = type.fields[k];
            // Null when the value holds fewer cells than the Type has fields; the array and record
            // branches below refuse that.
            Value* cell = rec && rec->a && k < rec->a->Size() ? &rec->a->data[k] : nullptr;
            if (f.isArray) {
                const ArrObj* arr = cell && cell->t == VT::Array ? cell->a : nullptr;
                if (!arr || !arr->fixedSize) return Fail(type, f, "a dynamic array");
                // The count comes from the value's own array, not from the Type, so measuring
                // needs the real record as well.
                const size_t n = arr->Size();
                for (size_t e = 0; e < n; ++e)
                    if (Err err = Element(type, f, cell->a, e, offset, inner); err != Err::None) return err;
                continue;
            }
            if (f.type == VT::Record) {
                if (!cell || cell->t != VT::Record) return Err::TypeMismatch;
                size_t a = 1;
                if (Err err = Record(f.record, cell, offset, a); err != Err::None) return err;
                inner = std::max(inner, a);
                continue;
            }
            os::NativeType native;
            if (!FieldNative(f, native)) return Fail(type, f, f.type == VT::String ? "a String" : "a Variant or object");
            if (Err err = Scalar(native, f.type, cell, offset, inner); err != Err::None) return err;
        }
        // For example, a Long and then a Byte end at offset 5; with alignment 4 the record takes 8
        // bytes.
        offset = AlignUp(offset, inner);  // the struct's size is a multiple of its alignment
        align = std::max(align, inner);
        --depth_;
        return Err::None;
    }

    // Filled only by Fail; a depth error or a failed number conversion leaves it empty.
    std::string why;

   private:
    const Program& prog_;
    Mode mode_;
    uint8_t* bytes_;
    int depth_ = 0;

    Err Fail(const RecordType& type, const RecordType::Field& f, const char* what) {
        why = std::string(what) + " (field " + f.Shown() + " of Type " + type.spelling + ")";
        return Err::TypeMismatch;
    }

    Err Element(const RecordType& type, const RecordType::Field& f, ArrObj* arr, size_t e, size_t& offset, size_t& align) {
        if (f.type == VT::Record) {
            // Turned away before arr->data is indexed, since the walk needs each record element as
            // a Value in place.
            if (arr->width) return Err::TypeMismatch;
            size_t a = 1;
            if (Err err = Record(f.record, &arr->data[e], offset, a); err != Err::None) return err;
            align = std::max(align, a);
            return Err::None;
        }
        os::NativeType native;
        if (!FieldNative(f, native)) return Fail(type, f, f.type == VT::String ? "a String" : "a Variant or object");
        // Scalar works on this copy, so after unpacking the new value has to be put back with Set.
        Value v = arr->At(e);
        if (Err err = Scalar(native, f.type, &v, offset, align); err != Err::None) return err;
        if (mode_ == Unpack) return arr->Set(e, v);
        return Err::None;
    }

    // Pads the offset first, then moves past the value: a Long met at offset 1 is placed at 4 and
    // leaves the offset at 8.
    Err Scalar(os::NativeType native, VT type, Value* cell, size_t& offset, size_t& align) {
        const size_t size = NativeSize(native), a = std::min(size, kMaxAlign);
        offset = AlignUp(offset, a);
        align = std::max(align, a);
        if (mode_ == Pack) {
            NativeCell c{};
            if (Err e = ToCell(*cell, native, type, c); e != Err::None) return e;
            // Every union member starts at the cell's first byte, so copying size bytes takes the
            // right one. memcpy also copes with a Double at an offset that is only a multiple of
            // 4.
            std::memcpy(bytes_ + offset, &c, size);
        } else if (mode_ == Unpack) {
            NativeCell c{};
            std::memcpy(&c, bytes_ + offset, size);
            // Goes through Assign because FromCell may return another type than the cell's, such
            // as a Double for a 64-bit integer; that conversion can fail.
            if (Err e = Assign(*cell, FromCell(c, native, type)); e != Err::None) return e;
        }
        offset += size;
        return Err::None;
    }
};

}  // namespace

Err PackRecord(const Program& prog, const Value& recIn, std::vector<uint8_t>& bytes, std::string& why) {
    // The walk takes a mutable Value for the sake of Unpack; Measure and Pack do not write to the
    // record.
    Value& rec = const_cast<Value&>(Deref(recIn));
    if (rec.t != VT::Record || !rec.a || rec.a->record < 0) return Err::TypeMismatch;
    // The size first (the value's own arrays give the counts of array fields), then the bytes.
    StructWalk sizing(prog, StructWalk::Measure, nullptr);
    size_t size = 0, align = 1;
    if (Err e = sizing.Record(rec.a->record, &rec, size, align); e != Err::None) {
        why = sizing.why;
        return e;
    }
    // Zero filling gives the padding between fields a defined value, as packing writes only the
    // fields. If sizing fails, bytes is not touched.
    bytes.assign(size, 0);
    size_t offset = 0;
    align = 1;
    StructWalk pack(prog, StructWalk::Pack, bytes.data());
    Err e = pack.Record(rec.a->record, &rec, offset, align);
    why = pack.why;
    return e;
}

// Expects a record, normally the one that was packed. Fields are stored one by one, so an error
// midway leaves the earlier ones already updated.
Err UnpackRecord(const Program& prog, Value& recIn, const std::vector<uint8_t>& bytes) {
    Value& rec = Deref(recIn);
    size_t offset = 0, align = 1;
    StructWalk unpack(prog, StructWalk::Unpack, const_cast<uint8_t*>(bytes.data()));
    return unpack.Record(rec.a->record, &rec, offset, align);
}

}  // namespace basic
