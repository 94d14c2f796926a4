// The file statements of the machine: Open, Close, Print #, Write #, Input #, Line Input #,
// Get, Put, Seek, Name, and the functions that need the open files.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "Vm.h"
#include "VmCells.h"
#include "lib/Lib.h"

namespace basic {

namespace {

// Operands may arrive by reference, so they go through Deref before conversion; `out` is for use
// only when the result is Err::None.
Err Number(const Value& v, int32_t& out) { return ToLong(Deref(v), out); }

// An argument left out of the statement arrives as a Missing value, not as zero, so the callers
// test this before they convert.
bool Missing(const Value& v) { return Deref(v).t == VT::Missing; }

// Get and Put: values as bytes, little-endian, the way Basic lays them out.
void PutInt(std::string& out, uint32_t v, int bytes) {
    // Lowest byte first: 0x1234 in 2 bytes goes out as 34 12. A negative number cast to uint32_t
    // keeps its two's complement bits, so -2 becomes FE FF.
    for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A whole array is written only as a field of a record: a fixed-size one as its elements in
// order, each by its type's rule; a dynamic one with a descriptor in front (2 bytes the
// number of dimensions, then per dimension 4 bytes the element count and 4 the lower bound),
// so that Get can size it again.
struct Encoder {
    size_t limit;  // Random: the record length; more is "Bad record length"
    std::string out;

    // Cell and Array call each other for nested fields, each passing depth + 1. Depth 0 means the
    // array is the statement's own operand and not a record's field, and that is refused.
    Err Array(const Value& v, int depth) {
        if (!v.fixed || depth == 0) return Err::TypeMismatch;  // a Variant's array, or one on its own
        const ArrObj* a = v.a;
        // An array that was never sized has no ArrObj and is written as a dynamic one of 0
        // dimensions, just the bytes 00 00. A dynamic Integer array (1 To 3) takes 2 + 4 + 4 bytes
        // of descriptor and 6 of elements, 16 in all.
        if (!a || !a->fixedSize) {
            int dims = a ? a->dims : 0;
            PutInt(out, static_cast<uint32_t>(dims), 2);
            for (int k = 0; k < dims; ++k) {
                PutInt(out, static_cast<uint32_t>(a->count[k]), 4);
                PutInt(out, static_cast<uint32_t>(a->lb[k]), 4);
            }
        }
        if (a)
            for (size_t k = 0; k < a->Size(); ++k) {
                if (Err e = Cell(a->At(k), true, depth + 1); e != Err::None) return e;
                // Checked after each element, so that a large array stops soon after it outgrows
                // the record instead of being encoded whole. Scalars and plain records are not
                // checked here; GetPut measures the finished bytes.
                if (out.size() > limit) return Err::BadRecordLength;
            }
        return Err::None;
    }

    // Typed cells as their type; Variants with a type tag first; strings with a length in
    // front unless they are a top-level string of a Binary file.
    Err Cell(const Value& cell, bool lengthPrefix, int depth = 0) {
        // Bounds the recursion through nested records and arrays. Decoder.Cell has the same limit,
        // so both directions accept the same nesting.
        if (depth > 32) return Err::TypeMismatch;
        const Value& v = Deref(cell);
        if (v.t == VT::Record) {
            if (!v.a) return Err::TypeMismatch;
            // Fields follow each other with no padding or field names. Decoder depends on the same
            // order and on the length in front of every string field.
            for (const Value& field : v.a->data)
                if (Err e = Cell(field, true, depth + 1); e != Err::None) return e;
            return Err::None;
        }
        if (v.t == VT::Array) return Array(v, depth);
        if (v.t == VT::Missing) return Err::TypeMismatch;
        // `fixed` marks a cell with a declared type, which the reader knows already. A Variant
        // needs its kind in the file, as Decoder.Cell picks the type to read from this tag.
        if (!v.fixed) PutInt(out, static_cast<uint32_t>(VarTypeCode(v.t)), 2);  // a Variant's kind first
        switch (v.t) {
            case VT::Empty: case VT::Null: return Err::None;
            case VT::Integer: case VT::Boolean: PutInt(out, static_cast<uint32_t>(v.i), 2); return Err::None;
            case VT::Long: PutInt(out, static_cast<uint32_t>(v.i), 4); return Err::None;
            case VT::Byte: PutInt(out, static_cast<uint32_t>(v.i), 1); return Err::None;
            // PutInt takes 32 bits, so 8-byte values go out in two halves, the low one first to
            // keep the whole little-endian.
            case VT::Currency: {  // the scaled integer
                const uint64_t b = static_cast<uint64_t>(v.cy);
                PutInt(out, static_cast<uint32_t>(b), 4);
                PutInt(out, static_cast<uint32_t>(b >> 32), 4);
                return Err::None;
            }
            case VT::Single: { uint32_t b; std::memcpy(&b, &v.f, 4); PutInt(out, b, 4); return Err::None; }
            case VT::Double: case VT::Date: {  // a Date is its serial
                uint64_t b;
                std::memcpy(&b, &v.d, 8);
                PutInt(out, static_cast<uint32_t>(b), 4);
                PutInt(out, static_cast<uint32_t>(b >> 32), 4);
                return Err::None;
            }
            case VT::String: {
                const std::string& s = v.AsStr();
                // A Variant's string has its length even at the top level of a Binary file, since
                // nothing else tells the reader where it ends. "abc" in a Variant becomes the tag
                // 08 00, the length 03 00 and three characters; in a String variable it is just
                // the three characters.
                if (lengthPrefix || !v.fixed) {
                    // The length field has 2 bytes, so 65535 is the longest string it can
                    // describe.
                    if (s.size() > 65535) return Err::BadRecordLength;
                    PutInt(out, static_cast<uint32_t>(s.size()), 2);
                }
                out += s;
                return Err::None;
            }
            default: return Err::TypeMismatch;
        }
    }
};

// Reads raw bytes from the current position. Running out of file is no error here: it sets
// pastEnd, which stays set for the rest of the Get and which GetPut copies to the file.
struct Reader {
    std::FILE* f;
    bool pastEnd = false;
    uint32_t Int(int bytes) {
        uint32_t v = 0;
        for (int k = 0; k < bytes; ++k) {
            int c = std::fgetc(f);
            if (c == EOF) {
                // Bytes after the end count as 0 and the loop goes on, so a Long with two bytes
                // left, 34 12, reads as 0x1234 with pastEnd set.
                pastEnd = true;
                c = 0;
            }
            v |= static_cast<uint32_t>(c) << (8 * k);
        }
        return v;
    }
    std::string Bytes(size_t n) {
        std::string s(n, '\0');
        size_t got = std::fread(s.data(), 1, n, f);
        if (got < n) pastEnd = true;
        // Cut to what was really read, so that a short string is not padded with NULs.
        s.resize(got);
        return s;
    }
    // Bytes from here to the end of the file.
    int64_t Remaining() {
        // Goes to the end and back, so the position is unchanged for the reads that follow. If the
        // position can't be found the answer is 0, which makes Sized refuse an array that needs
        // any bytes.
        long here = std::ftell(f);
        if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
        long end = std::ftell(f);
        std::fseek(f, here, SEEK_SET);
        return end > here ? end - here : 0;
    }
};

// The counterpart of the switch in Encoder.Cell; the widths must match it. `lengthPrefix` and
// `fixedLen` matter for strings alone: the length comes from the file or from the caller.
Value Scalar(VT t, Reader& r, bool lengthPrefix, size_t fixedLen) {
    switch (t) {
        // The cast to 16 bits brings the sign back: FE FF reads as 0xFFFE and becomes -2.
        case VT::Integer: return Value::Int(static_cast<int16_t>(r.Int(2)));
        case VT::Boolean: return Value::Bool(r.Int(2) != 0);
        case VT::Long: return Value::Lng(static_cast<int32_t>(r.Int(4)));
        case VT::Byte: return Value::Byt(static_cast<uint8_t>(r.Int(1)));
        case VT::Currency: {
            uint64_t b = r.Int(4);
            b |= static_cast<uint64_t>(r.Int(4)) << 32;
            return Value::Cur(static_cast<int64_t>(b));
        }
        case VT::Single: { uint32_t b = r.Int(4); float f; std::memcpy(&f, &b, 4); return Value::Sng(f); }
        case VT::Double: case VT::Date: {
            uint64_t b = r.Int(4);
            b |= static_cast<uint64_t>(r.Int(4)) << 32;
            double d;
            std::memcpy(&d, &b, 8);
            return t == VT::Date ? Value::Date(d) : Value::Dbl(d);
        }
        case VT::String: return Value::Str(r.Bytes(lengthPrefix ? r.Int(2) : fixedLen));
        case VT::Null: { Value n; n.t = VT::Null; return n; }
        default: return Value();
    }
}

// The fewest bytes an element of this type takes in a record (0: not known cheaply).
int MinBytes(VT t) {
    // A string takes at least its 2-byte length, and an element of type Empty, a Variant, at least
    // its 2-byte tag. With 0 the size test in Sized always passes, leaving the element limit as
    // the bound.
    switch (t) {
        case VT::Byte: return 1;
        case VT::Integer: case VT::Boolean: case VT::String: case VT::Empty: return 2;
        case VT::Long: case VT::Single: return 4;
        case VT::Double: case VT::Date: case VT::Currency: return 8;
        default: return 0;
    }
}

// Reads what Encoder wrote back into the cells they came from. A dynamic array field is
// sized by its descriptor; `fill` gives a new array's elements their initial values.
struct Decoder {
    Reader& r;
    const std::vector<RecordType>& records;
    const std::function<void(ArrObj&)>& fill;

    // Builds the new array aside and swaps it in as the last step, so a bad descriptor or an early
    // end of file leaves the cell with its old array.
    Err Sized(Value& cell, const RecordType::Field* field) {
        ArrObj* old = cell.a;
        // A locked array is in use elsewhere and must not be replaced; this is tested before any
        // byte is read.
        if (old && old->locks) return Err::ArrayLocked;
        uint32_t dims = r.Int(2);
        // The end of the file is reported as None with pastEnd set, so callers must test both;
        // Array does, and then skips the elements.
        if (r.pastEnd) return Err::None;
        // Must come before the loop, which uses the dimension number as an index into count and
        // lb.
        if (dims > kMaxDims) return Err::BadFileMode;
        auto arr = std::make_unique<ArrObj>();
        // The descriptor holds sizes but no element type. That comes from the array being
        // replaced, or for one never sized from the field's declaration.
        arr->elem = old ? old->elem : field ? field->type : VT::Empty;
        arr->record = old ? old->record : field ? field->record : -1;
        arr->dims = static_cast<int>(dims);
        int64_t total = 1;
        for (uint32_t k = 0; k < dims; ++k) {
            int32_t count = static_cast<int32_t>(r.Int(4));
            int32_t lb = static_cast<int32_t>(r.Int(4));
            // The upper bound, lb + count - 1, has to fit 32 bits and is worked out in 64. A lower
            // bound of 2147483647 passes with count 1 and fails with count 2. Count 0 is allowed.
            if (count < 0 || static_cast<int64_t>(lb) + count - 1 > INT32_MAX) return Err::BadFileMode;
            arr->count[k] = count;
            arr->lb[k] = lb;
            total *= count;
            // Tested after every dimension, so that the product is held down before the next count
            // multiplies it, and before anything is allocated.
            if (total > GetLimits().maxArrayElements) return Err::OutOfMemory;
        }
        if (r.pastEnd) return Err::None;
        // A descriptor asking for more than the file still holds is no array of this file.
        if (dims > 0 && total * MinBytes(arr->elem) > r.Remaining()) return Err::BadRecordLength;
        // With no dimensions the product is still its starting 1, which would allocate one
        // element.
        if (dims == 0) total = 0;
        arr->Allocate(static_cast<size_t>(total));
        // Has to run before the elements are read: Cell reads by the type of the cell it finds.
        fill(*arr);
        Value nv;
        nv.t = VT::Array;
        // The new array passes from the unique_ptr to nv, and the swap puts it in the cell; nv
        // leaves with the old one.
        nv.a = arr.release();
        cell.Swap(nv);
        return Err::None;
    }

    Err Array(Value& cell, int depth, const RecordType::Field* field) {
        if (!cell.fixed || depth == 0) return Err::TypeMismatch;
        // A fixed-size array has no descriptor in the file and is read in place, its own size
        // giving the number of elements.
        if (!cell.a || !cell.a->fixedSize)
            if (Err e = Sized(cell, field); e != Err::None || r.pastEnd) return e;
        if (cell.a)
            for (size_t k = 0; k < cell.a->Size(); ++k) {
                // With width 0 the elements are full Values in `data` and can be read where they
                // are. Otherwise At gives a copy, and the result must go back through Set.
                if (!cell.a->width) {
                    if (Err e = Cell(cell.a->data[k], true, depth + 1); e != Err::None) return e;
                    continue;
                }
                Value el = cell.a->At(k);  // an unboxed element: read into a typed cell, then stored
                if (Err e = Cell(el, true, depth + 1); e != Err::None) return e;
                if (Err e = cell.a->Set(k, el); e != Err::None) return e;
            }
        return Err::None;
    }

    Err Cell(Value& cellIn, bool lengthPrefix, int depth = 0, const RecordType::Field* field = nullptr) {
        if (depth > 32) return Err::TypeMismatch;
        Value& cell = Deref(cellIn);
        if (cell.t == VT::Record) {
            if (!cell.a) return Err::TypeMismatch;
            // The record's declaration is looked up so that a dynamic array field with no array
            // yet can learn its element type in Sized. An index out of range gives no declaration,
            // and Sized falls back to Empty.
            const RecordType* type = cell.a->record >= 0 && cell.a->record < static_cast<int>(records.size())
                                         ? &records[cell.a->record] : nullptr;
            for (size_t k = 0; k < cell.a->data.size(); ++k) {
                const RecordType::Field* f = type && k < type->fields.size() ? &type->fields[k] : nullptr;
                // Each field is stored as soon as it is read, so after an error the fields before
                // it already hold their new values.
                if (Err e = Cell(cell.a->data[k], true, depth + 1, f); e != Err::None) return e;
            }
            return Err::None;
        }
        if (cell.t == VT::Array) return Array(cell, depth, field);
        if (!cell.fixed) {
            // Indexed by VarType; Empty marks the kinds a file never holds.
            static const VT kTags[] = {VT::Empty, VT::Null, VT::Integer, VT::Long, VT::Single, VT::Double,
                                       VT::Currency, VT::Date, VT::String, VT::Empty, VT::Empty, VT::Boolean,
                                       VT::Empty, VT::Empty, VT::Empty, VT::Empty, VT::Empty, VT::Byte};
            constexpr uint32_t kTagCount = sizeof kTags / sizeof kTags[0];
            uint32_t tag = r.Int(2);
            if (r.pastEnd) return Err::None;
            // The range test comes first, as the tag is used as an index. Tag 0 is a real Empty;
            // any other entry marked Empty, such as 9, is refused. Tag 3 goes on to read a Long of
            // 4 bytes.
            if (tag >= kTagCount || (tag != 0 && kTags[tag] == VT::Empty)) return Err::BadFileMode;
            return Store(cell, Scalar(kTags[tag], r, true, 0));
        }
        // A top-level String of a Binary file has no length stored, so its present length says how
        // much to read: a variable holding 5 characters gets the next 5 bytes. With a prefix this
        // length is ignored.
        size_t len = cell.t == VT::String ? cell.AsStr().size() : 0;
        return Store(cell, Scalar(cell.t, r, lengthPrefix, len));
    }

    // Bytes that are no date a Date can hold are refused rather than kept.
    static Err Store(Value& cell, Value v) {
        // Both the typed and the Variant path end here, so a Date's raw 8 bytes are tested in
        // either case before the cell changes.
        if (v.t == VT::Date && !lib::InDateRange(v.d)) return Err::Overflow;
        return Assign(cell, std::move(v));
    }
};

// The text of one Write # item.
Err WriteText(const Value& v, std::string& out) {
    // The marks are the ones InputValue turns back into values. Empty and Missing leave `out` as
    // it came, so an Empty item shows as nothing between two commas.
    switch (v.t) {
        case VT::Empty: case VT::Missing: return Err::None;
        case VT::Null: out = "#NULL#"; return Err::None;
        case VT::Boolean: out = v.i ? "#TRUE#" : "#FALSE#"; return Err::None;
        case VT::String: out = "\"" + v.AsStr() + "\""; return Err::None;
        case VT::Date: out = lib::DateLiteralText(v.d); return Err::None;
        default: return ToStr(v, out);
    }
}

}  // namespace

Err Vm::OpenFileOp(const Value& path, const Value& number, const Value& recLen, int mode) {
    std::string name;
    int32_t n, len = 128;
    if (Err e = ToStr(Deref(path), name); e != Err::None) return e;
    if (Err e = Number(number, n); e != Err::None) return e;
    // Without a Len clause the record length stays at the 128 set above.
    if (!Missing(recLen))
        if (Err e = Number(recLen, len); e != Err::None) return e;
    return env_.files.Open(n, name, static_cast<FileMode>(mode), len);
}

// use: 0 writing text, 1 reading text, 2 Get/Put, 3 any.
Err Vm::SelectFile(const Value& number, int use) {
    int32_t n;
    if (Err e = Number(number, n); e != Err::None) return e;
    Err e;
    OpenFile* f = env_.files.Get(n, e);
    if (!f) return e;
    bool ok = use == 3 || (use == 0 && (f->mode == FileMode::Output || f->mode == FileMode::Append)) ||
              (use == 1 && f->mode == FileMode::Input) ||
              (use == 2 && (f->mode == FileMode::Binary || f->mode == FileMode::Random));
    // curFile_ changes only once the number, the file and the mode have all passed, so a refused
    // selection leaves the former one in place.
    if (!ok) return Err::BadFileMode;
    // WriteValue, InputValue, GetPut and SeekFile use curFile_ without a test, so FileSelect has
    // to run before them. FileDeselect clears it, and TrapError does so when an error cuts the
    // statement short.
    curFile_ = f;
    curFileNo_ = n;
    return Err::None;
}

// `last` is 0 for an item with more to follow, 1 for the last item, and 2 for a line end with no
// item. "a" and True give `"a",` and then `#TRUE#` with CR LF.
Err Vm::WriteValue(const Value& v, int last) {
    std::string text;
    if (last != 2)
        if (Err e = WriteText(v, text); e != Err::None) return e;
    text += last ? "\r\n" : ",";
    std::fwrite(text.data(), 1, text.size(), curFile_->f);
    // The column counts the comma too: `"a",` moves it on by 4.
    curFile_->column = last ? 0 : curFile_->column + static_cast<int>(text.size());
    return Err::None;
}

Err Vm::InputValue(Value& cell, bool line) {
    std::FILE* f = curFile_->f;
    std::string text;
    int c = std::fgetc(f);
    if (line) {
        // Only an end of file before the first character is an error. An empty line gives an empty
        // string, and a last line without a line end is still returned.
        if (c == EOF) return Err::InputPastEnd;
        while (c != EOF && c != '\n') {
            if (static_cast<int64_t>(text.size()) >= GetLimits().maxString) return Err::OutOfStringSpace;
            text += static_cast<char>(c);
            c = std::fgetc(f);
        }
        // Lines may end in CR LF or in LF alone; one CR before the end is dropped, so "ab"
        // followed by CR LF gives "ab".
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return Assign(cell, Value::Str(std::move(text)));
    }
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = std::fgetc(f);
    if (c == EOF) return Err::InputPastEnd;
    // Inside quotes commas and line ends belong to the text; outside them they end the item.
    bool quoted = c == '"';
    if (quoted) {
        for (c = std::fgetc(f); c != EOF && c != '"'; c = std::fgetc(f)) {
            if (static_cast<int64_t>(text.size()) >= GetLimits().maxString) return Err::OutOfStringSpace;
            text += static_cast<char>(c);
        }
        c = std::fgetc(f);
        while (c == ' ' || c == '\t') c = std::fgetc(f);
    } else {
        while (c != EOF && c != ',' && c != '\n') {
            if (static_cast<int64_t>(text.size()) >= GetLimits().maxString) return Err::OutOfStringSpace;
            text += static_cast<char>(c);
            c = std::fgetc(f);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    }
    // After a quoted item CR LF is taken as one separator. Left unread, its LF would be the first
    // character of a following Line Input # and give an empty line.
    if (c == '\r') {
        c = std::fgetc(f);
        if (c != '\n' && c != EOF) std::ungetc(c, f);
    } else if (c != ',' && c != '\n' && c != EOF) {
        // Whatever follows the closing quote without a separator belongs to the next item, so it
        // goes back to the stream.
        std::ungetc(c, f);
    }
    Value v;
    double d;
    // Quoted text skips the tests below: "12" stays a string, while a bare 12 becomes a Double for
    // Assign to convert. An empty item, as the second in `1,,3`, gives a typed cell its default.
    if (quoted) v = Value::Str(std::move(text));
    else if (text == "#TRUE#" || text == "#FALSE#") v = Value::Bool(text == "#TRUE#");
    else if (text == "#NULL#") v.t = VT::Null;
    else if (text.size() > 2 && text.front() == '#' && text.back() == '#' && lib::ParseDate(text.substr(1, text.size() - 2), d))
        v = Value::Date(d);
    else if (text.empty()) v = Deref(cell).fixed ? Value::Default(Deref(cell).t) : Value();
    else if (ParseNumber(text, d)) v = Value::Dbl(d);
    else v = Value::Str(std::move(text));
    return Assign(cell, std::move(v));
}

// Works on the file chosen by SelectFile. `random` also decides whether a top-level string has its
// length in front, and Put and Get must agree on that.
Err Vm::GetPut(bool put, const Value& position, Value& cell) {
    OpenFile& f = *curFile_;
    bool random = f.mode == FileMode::Random;
    if (!Missing(position)) {
        int32_t p;
        if (Err e = Number(position, p); e != Err::None) return e;
        if (p < 1) return Err::BadRecordNumber;
        // Positions count from 1, in records for Random and in bytes for Binary: record 3 of
        // length 128 starts at byte 256. The product is made in 64 bits, so the test below sees
        // its true size before it is narrowed to long.
        int64_t at = random ? static_cast<int64_t>(p - 1) * f.recLen : p - 1;
        if (at > 0x7FFFFFFF) return Err::BadRecordNumber;
        if (std::fseek(f.f, static_cast<long>(at), SEEK_SET) != 0) return Err::BadRecordNumber;
    } else {
        std::fseek(f.f, 0, SEEK_CUR);  // switches between reading and writing
    }
    long start = std::ftell(f.f);
    if (put) {
        // For a Binary file the limit is the largest size_t, which is no limit.
        Encoder enc{random ? static_cast<size_t>(f.recLen) : static_cast<size_t>(-1), {}};
        // The whole value is encoded before the first byte is written, so one that can't be stored
        // leaves the file's contents as they were.
        if (Err e = enc.Cell(cell, random); e != Err::None) return e;
        const std::string& bytes = enc.out;
        // Catches what the test inside Encoder.Array doesn't: with record length 4, the string
        // "abc" needs 2 + 3 bytes and is refused.
        if (random && bytes.size() > static_cast<size_t>(f.recLen)) return Err::BadRecordLength;
        if (std::fwrite(bytes.data(), 1, bytes.size(), f.f) != bytes.size()) return Err::DeviceIO;
    } else {
        Reader r{f.f};
        const std::function<void(ArrObj&)> fill = [this](ArrObj& a) { FillDefault(a); };
        Decoder dec{r, prog_.records, fill};
        if (Err e = dec.Cell(cell, random); e != Err::None) return e;
        // A short read is no error of Get; it is only noted on the file.
        f.pastEnd = r.pastEnd;
        if (random && std::ftell(f.f) - start > f.recLen) return Err::BadRecordLength;
    }
    // The next record starts a full length after this one, however few bytes were used: from 256
    // with length 128 it is 384.
    if (random) std::fseek(f.f, start + f.recLen, SEEK_SET);
    return Err::None;
}

Err Vm::SeekFile(const Value& position) {
    int32_t p;
    if (Err e = Number(position, p); e != Err::None) return e;
    if (p < 1) return Err::BadRecordNumber;
    int64_t at = curFile_->mode == FileMode::Random ? static_cast<int64_t>(p - 1) * curFile_->recLen : p - 1;
    if (at > 0x7FFFFFFF || std::fseek(curFile_->f, static_cast<long>(at), SEEK_SET) != 0) return Err::BadRecordNumber;
    // The mark left by a short Get no longer applies at the new position.
    curFile_->pastEnd = false;
    return Err::None;
}

Err Vm::Rename(const Value& from, const Value& to) {
    std::string a, b, pa, pb;
    if (Err e = ToStr(Deref(from), a); e != Err::None) return e;
    if (Err e = ToStr(Deref(to), b); e != Err::None) return e;
    if (!ScriptPath(a, pa) || !ScriptPath(b, pb)) return Err::PathFileAccess;
    std::error_code ec;
    namespace fs = std::filesystem;
    if (!fs::exists(fs::path(pa), ec)) return Err::FileNotFound;
    // Needed because std::filesystem::rename replaces an existing file on its own.
    if (fs::exists(fs::path(pb), ec)) return Err::FileExists;
    fs::rename(fs::path(pa), fs::path(pb), ec);
    // The default condition turns the platform's own error code into the portable errno-style
    // number.
    if (ec) return FileErrorOf(ec.default_error_condition().value(), false);
    return Err::None;
}

// 0 EOF, 1 LOF, 2 Loc, 3 FreeFile, 4 Seek, 5 Input(count, n).
Err Vm::FileFunction(int kind, const Value* args, int argc, Value& out) {
    int32_t n;
    // The file number is the last argument in every kind, so at least one is required; for
    // FreeFile it is the range selector, 0 or 1.
    if (Err e = Number(args[argc - 1], n); e != Err::None) return e;
    if (kind == 3) {
        if (n != 0 && n != 1) return Err::InvalidCall;
        int32_t k = env_.files.FreeNumber(n);
        if (k == 0) return Err::TooManyFiles;
        out = Value::Int(k);
        return Err::None;
    }
    Err e;
    OpenFile* f = env_.files.Get(n, e);
    if (!f) return e;
    int64_t pos = env_.files.Position(*f);
    switch (kind) {
        case 0: out = Value::Bool(env_.files.AtEnd(*f)); return Err::None;
        case 1: out = Value::Lng(static_cast<int32_t>(env_.files.Length(*f))); return Err::None;
        case 2:
            // Loc gives the last record used for Random, the byte position for Binary, and
            // 128-byte blocks rounded up for the rest: position 128 gives 1 and 129 gives 2.
            pos = f->mode == FileMode::Random ? pos / f->recLen : f->mode == FileMode::Binary ? pos : (pos + 127) / 128;
            out = Value::Lng(static_cast<int32_t>(pos));
            return Err::None;
        case 4:
            // Seek names the next place, counted from 1. After record 3 of length 100 the position
            // is 300, so Loc gives 3 and Seek 4.
            out = Value::Lng(static_cast<int32_t>(f->mode == FileMode::Random ? pos / f->recLen + 1 : pos + 1));
            return Err::None;
        default: {
            int32_t count;
            if (Err e2 = Number(args[0], count); e2 != Err::None) return e2;
            // Tested before the buffer is made, since `count` sets its size.
            if (count < 0 || count > GetLimits().maxString) return Err::InvalidCall;
            if (f->mode != FileMode::Input && f->mode != FileMode::Binary) return Err::BadFileMode;
            std::string s(static_cast<size_t>(count), '\0');
            size_t got = std::fread(s.data(), 1, s.size(), f->f);
            if (got < s.size()) return Err::InputPastEnd;
            out = Value::Str(std::move(s));
            return Err::None;
        }
    }
}

// The file instructions as the machine's loop meets them: the operands on the stack used
// and popped, an answer pushed.
Err Vm::FileOp(Op op, const int32_t* o, Value*& top) {
    // The operands are popped only when the operation succeeds. After an error they stay on the
    // stack, and TrapError clears the slots above the procedure's own when a handler takes over.
    auto pop = [&top](int n) {
        for (int k = 0; k < n; ++k) ops::Drop(*--top);
    };
    Err e = Err::None;
    switch (op) {
        case Op::FileOpen:  // path number reclen; o[0] the mode
            if ((e = OpenFileOp(top[-3], top[-2], top[-1], o[0])) == Err::None) pop(3);
            return e;
        case Op::FileClose: {
            if (o[0]) return env_.files.CloseAll();  // Close alone: every file
            int32_t n;
            if ((e = ToLong(top[-1], n)) != Err::None) return e;
            pop(1);
            return env_.files.Close(n);
        }
        case Op::FileSelect:
            if ((e = SelectFile(top[-1], o[0])) == Err::None) pop(1);
            return e;
        case Op::FileDeselect: curFile_ = nullptr; return Err::None;
        case Op::WriteItem:
            if ((e = WriteValue(Deref(top[-1]), o[0])) == Err::None) pop(1);
            return e;
        case Op::InputItem:
            if ((e = InputValue(Deref(top[-1]), o[0] != 0)) == Err::None) pop(1);
            return e;
        case Op::FileGet: case Op::FilePut:
            if ((e = GetPut(op == Op::FilePut, top[-2], Deref(top[-1]))) == Err::None) pop(2);
            return e;
        case Op::FileSeek:
            if ((e = SeekFile(top[-1])) == Err::None) pop(1);
            return e;
        case Op::FileRename:
            if ((e = Rename(top[-2], top[-1])) == Err::None) pop(2);
            return e;
        case Op::FileFunc: {  // kind argc
            const int n = o[1];
            Value r;
            // The arguments are read straight from the stack, the first one deepest, so the answer
            // waits in `r` until they are dropped and its slot can be pushed.
            if ((e = FileFunction(o[0], top - n, n, r)) != Err::None) return e;
            pop(n);
            ops::Push(top) = std::move(r);
            return Err::None;
        }
        default: return Err::InvalidCall;
    }
}

}  // namespace basic
