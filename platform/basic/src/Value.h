// The interpreter's value: a 16-byte tagged variant with reference-counted strings and
// arrays. A cell of a typed variable has `fixed` set: storing into it converts to its type,
// which is how Dim x As Long stays a Long whatever is assigned.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Decimal.h"
#include "Errors.h"

namespace basic {

enum class VT : uint8_t {
    Empty, Null, Integer, Long, Single, Double, String, Boolean,
    Date,     // a date serial in d: days since 1899-12-30, the time of day as the fraction
    Array,    // a (possibly unallocated) array
    Record,   // a value of a user-defined Type: its fields in an ArrObj
    Ref,      // internal: a by-reference argument, pointing at the caller's cell
    ElemRef,  // internal: a by-reference array element, keeps its array locked
    Missing,  // internal: an Optional argument that was left out
    Object,   // an object (a Collection), or Nothing (no object)
    Decimal,  // a 96-bit integer with a power-of-ten scale 0..28 (only in Variants)
    // Last, so that the machine's ranges and masks over the kinds above keep their meaning
    // (its typed fast paths never take these two; the general operators do).
    Byte,      // a whole number 0..255 in i
    Currency,  // a 64-bit integer in cy: the value times 10,000
};

const char* TypeName(VT t);
// An Integer or a Long: the whole numbers the machine's fast paths read as 32 bits.
inline bool IsIntLike(VT t) { return t == VT::Long || t == VT::Integer; }

struct Value;

struct StrObj {
    int32_t refs = 1;
    std::string s;
};

constexpr int kMaxDims = 8;

// Limits that keep bad scripts from exhausting the machine (a fuzzer lowers them).
struct Limits {
    int64_t maxString = 256ll * 1024 * 1024;         // bytes in one string
    int64_t maxArrayElements = 64ll * 1024 * 1024;   // elements in all live arrays together
    bool foreignCalls = true;  // Declare ... Lib loads libraries (off: every call is error 53)
};
Limits& GetLimits();

struct ElemRefObj;
class ObjectHeap;

// An object: reference counted, kept in the list of the heap that made it so that the heap
// can empty every object it made when it ends (objects holding each other are freed too).
struct Obj {
    Obj() = default;
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    virtual ~Obj();
    // The class name TypeName answers ("Collection").
    virtual const char* ClassName() const = 0;
    // Moves every value the object holds into `out`, leaving it empty.
    virtual void TakeContents(std::vector<Value>& out) = 0;
    // Objects of the script's classes (ClassObjects.h): the last reference has ended and
    // the object waits for its Class_Terminate instead of being freed (true); whether it
    // implements the interface class of that lower-case name; its fields for a debugger
    // (-1: it has none).
    virtual bool Retire() { return false; }
    virtual bool Implements(const std::string&) const { return false; }
    virtual int64_t FieldCount() const { return -1; }
    virtual bool FieldAt(size_t, Value&, Value&) const { return false; }

    int32_t refs = 1;
    bool instance = false;  // an object of a script's class (ClassObjects.h)
    ObjectHeap* heap = nullptr;
    Obj* prev = nullptr;
    Obj* next = nullptr;
};
// Frees an object whose last reference ended; a chain of objects holding each other is
// freed one after another, not by recursion.
void FreeObject(Obj* o);

// Bytes an element of this type takes in an array of that fixed element type, where it is
// stored unboxed; 0: the element is a full cell (Variant, String, record, ...).
constexpr int UnboxedWidth(VT t) {
    switch (t) {
        case VT::Byte: return 1;
        case VT::Integer: case VT::Boolean: return 2;
        case VT::Long: case VT::Single: return 4;
        case VT::Double: case VT::Date: case VT::Currency: return 8;
        default: return 0;
    }
}

struct ArrObj {
    ArrObj() = default;
    ArrObj(const ArrObj&) = delete;
    ArrObj& operator=(const ArrObj&) = delete;
    ~ArrObj();
    // Sizes the elements to n (unboxed when the element type has a width), counted against
    // the live-element limit; throws std::bad_alloc beyond it (the machine reports "Out of
    // memory").
    void Allocate(size_t n);
    // The elements the bounds describe (of a template too).
    size_t Elements() const;
    // The elements held.
    size_t Size() const;
    // Element k as a value (a typed cell's copy), whichever way it is stored.
    Value At(size_t k) const;
    // Stores v into element k with a typed cell's conversion.
    Err Set(size_t k, const Value& v);
    // A new reference to element k (the array referenced and locked while it lives): the
    // cell itself, or for an unboxed element a cell standing in for it while references to
    // it live (a second reference to it shares the first one's).
    ElemRefObj* RefTo(size_t k);

    int32_t refs = 1;
    int32_t locks = 0;
    bool fixedSize = false;  // declared with bounds: ReDim refused, Erase clears
    // The compiled template of an array declared with bounds: the bounds and one element,
    // the initial value of all of them (none when they are unboxed: all zero). A copy
    // (CloneArray) has every element; the template never holds more than the one.
    bool shape = false;
    VT elem = VT::Empty;  // element type; Empty means Variant elements
    int32_t record = -1;  // the user-defined Type of a record, or of an array's elements
    int dims = 0;          // 0: not allocated
    int32_t lb[kMaxDims] = {};
    int32_t count[kMaxDims] = {};
    std::vector<Value> data;  // the elements when they are cells (width 0)
    // Unboxed elements, `width` bytes each: 1 for Byte, 2 for Integer and Boolean, 4 for
    // Long and Single, 8 for Double, Date and Currency.
    int width = 0;
    std::vector<uint8_t> raw;
    // The live references to unboxed elements: while one lives, its element is its cell.
    std::vector<ElemRefObj*> shadows;
};

struct Value {
    VT t = VT::Empty;
    bool fixed = false;  // typed cell: stores convert to t
    // On the operand stack: the value came from a Variant, so Integer arithmetic on it
    // widens to Long, and Long to Double, instead of overflowing.
    bool variant = false;
    // The payload is copied as `bits`: moving it through a double would go through the
    // x87 unit on 32-bit x86, which is very slow for integer patterns (denormals).
    union {
        uint64_t bits;
        int32_t i;
        int64_t cy;  // Currency: the value times 10,000
        float f;
        double d;
        StrObj* s;
        ArrObj* a;
        Value* r;
        ElemRefObj* e;
        Obj* o;      // Object: null for Nothing
        DecObj* dec;
    };

    Value() : bits(0) {}
    ~Value() { Release(); }
    // Construction copies `fixed` (so templates in vectors keep it); assignment does not.
    Value(const Value& o) : t(o.t), fixed(o.fixed), bits(o.bits) { Retain(); }
    Value(Value&& o) noexcept : t(o.t), fixed(o.fixed), bits(o.bits) { o.t = VT::Empty; }
    Value& operator=(const Value& o) {
        if (this != &o) {
            Value tmp(o);
            Swap(tmp);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            Release();
            t = o.t;
            bits = o.bits;
            o.t = VT::Empty;
        }
        return *this;
    }
    // Assignment operators keep this cell's `fixed` flag out of the picture: they replace
    // the payload and tag only. Typed stores go through Assign().

    static Value Int(int32_t v) { Value x; x.t = VT::Integer; x.i = v; return x; }
    static Value Lng(int32_t v) { Value x; x.t = VT::Long; x.i = v; return x; }
    static Value Sng(float v) { Value x; x.t = VT::Single; x.f = v; return x; }
    static Value Dbl(double v) { Value x; x.t = VT::Double; x.d = v; return x; }
    static Value Byt(uint8_t v) { Value x; x.t = VT::Byte; x.i = v; return x; }
    // A Currency from its scaled integer (the value times 10,000).
    static Value Cur(int64_t scaled) { Value x; x.t = VT::Currency; x.cy = scaled; return x; }
    static Value Bool(bool v) { Value x; x.t = VT::Boolean; x.i = v ? -1 : 0; return x; }
    static Value Date(double serial) { Value x; x.t = VT::Date; x.d = serial; return x; }
    static Value Str(std::string v);
    static Value MissingArg() { Value x; x.t = VT::Missing; return x; }
    static Value Nothing() { Value x; x.t = VT::Object; x.o = nullptr; return x; }
    // Takes over the reference the caller holds.
    static Value Object(Obj* o) { Value x; x.t = VT::Object; x.o = o; return x; }
    static Value Dec(const DecimalNum& d) { Value x; x.t = VT::Decimal; x.dec = new DecObj; x.dec->v = d; return x; }
    // The initial content of a variable of this type (0, "", False, Empty), fixed unless
    // Variant.
    static Value Default(VT type);

    // Date is not among them: Print writes a date without the blanks around numbers.
    bool IsNumeric() const {
        return t == VT::Integer || t == VT::Long || t == VT::Single || t == VT::Double || t == VT::Boolean || t == VT::Decimal ||
               t == VT::Byte || t == VT::Currency;
    }
    const std::string& AsStr() const;  // t must be String

    // Payload swap; `fixed` stays with each cell.
    void Swap(Value& o) noexcept {
        std::swap(t, o.t);
        std::swap(bits, o.bits);
    }

   private:
    void Retain();
    void Release() {
        if (t == VT::String || t == VT::Array || t == VT::Record || t == VT::ElemRef || t == VT::Object || t == VT::Decimal)
            ReleaseSlow();
    }
    void ReleaseSlow();
};

static_assert(sizeof(Value) == 16, "Value is two words");

struct ElemRefObj {
    int32_t refs = 1;
    ArrObj* owner = nullptr;  // referenced and locked while this lives
    Value* target = nullptr;
    // An unboxed element: target is `shadow`, which goes back into element `index` when the
    // last reference ends.
    size_t index = 0;
    Value shadow;
};

inline size_t ArrObj::Size() const { return width ? raw.size() / static_cast<size_t>(width) : data.size(); }

inline void Value::Retain() {
    if (t == VT::String) ++s->refs;
    else if ((t == VT::Array || t == VT::Record) && a) ++a->refs;
    else if (t == VT::ElemRef) ++e->refs;
    else if (t == VT::Object && o) ++o->refs;
    else if (t == VT::Decimal) ++dec->refs;
}

// An unboxed element into a cell's tag and payload (any cell with t and bits).
template <class Cell>
inline void LoadUnboxed(const ArrObj& a, size_t k, Cell& c) {
    const uint8_t* p = a.raw.data() + k * static_cast<size_t>(a.width);
    c.t = a.elem;
    c.bits = 0;
    // Constant sizes, so each copy is one load.
    if (a.width == 1) {
        c.i = *p;
    } else if (a.width == 2) {
        int16_t v;
        std::memcpy(&v, p, 2);
        c.i = v;
    } else if (a.width == 4) {
        std::memcpy(&c.bits, p, 4);  // Long and Single: the payload's first 4 bytes
    } else {
        std::memcpy(&c.bits, p, 8);
    }
}

// A value of the element type (v.t == a.elem) into an unboxed element.
template <class V>
inline void StoreUnboxed(ArrObj& a, size_t k, const V& v) {
    uint8_t* p = a.raw.data() + k * static_cast<size_t>(a.width);
    if (a.width == 1) {
        *p = static_cast<uint8_t>(v.i);
    } else if (a.width == 2) {
        const int16_t x = static_cast<int16_t>(v.i);
        std::memcpy(p, &x, 2);
    } else if (a.width == 4) {
        std::memcpy(p, &v.bits, 4);
    } else {
        std::memcpy(p, &v.bits, 8);
    }
}

// A one-dimensional array lb..lb+n-1 of the n values, which are of the element type elem
// already (Empty: Variant elements): a ParamArray, Array, Split, Filter. Beyond the element
// limit: std::bad_alloc ("Out of memory").
Value MakeArray(std::vector<Value> items, int32_t lb, VT elem);

// The cell a Ref/ElemRef points at, or the cell itself.
inline Value& Deref(Value& v) {
    if (v.t == VT::Ref) return *v.r;
    if (v.t == VT::ElemRef) return *v.e->target;
    return v;
}
inline const Value& Deref(const Value& v) { return Deref(const_cast<Value&>(v)); }

// Conversions with Basic's rules: rounding half to even for integers, Overflow outside the
// range, Type mismatch for text that is no number.
Err ToInteger(const Value& v, int32_t& out);  // 16-bit range
Err ToByte(const Value& v, int32_t& out);     // 0..255
// To Currency's scaled integer: rounded half to even at the fourth decimal, Overflow beyond
// -922,337,203,685,477.5808 .. 922,337,203,685,477.5807; text read exactly.
Err ToCurrency(const Value& v, int64_t& out);
Err ToLong(const Value& v, int32_t& out);
Err ToDouble(const Value& v, double& out);
Err ToSingle(const Value& v, float& out);
Err ToBool(const Value& v, bool& out);
Err ToStr(const Value& v, std::string& out);
// CDec: numbers, numeric text (Type mismatch otherwise), Overflow beyond Decimal's range.
Err ToDecimal(const Value& v, DecimalNum& out);
// A date serial: a Date, a number within the years 100..9999 (Overflow outside), or text
// that reads as a date (Type mismatch when it does not).
Err ToDate(const Value& v, double& out);
// Converts v in place to the given scalar type (Empty: leave as it is).
Err Coerce(Value& v, VT type);
// Stores v into cell (through a reference, converting for typed cells, copying arrays).
Err Assign(Value& cell, const Value& v);
Err Assign(Value& cell, Value&& v);
Value CloneArray(const ArrObj* a);

// Text is 8-bit in the host's Western code page: a character's UTF-16 code, and the
// character of a code ('?' when the page has none).
uint16_t WideCode(unsigned char c);
char NarrowChar(uint32_t code);
// A Byte array from 0 of these bytes; whether a value is a Byte array, and its bytes.
Value ByteArrayOf(const std::string& bytes);
bool IsByteArray(const Value& v);
std::string RawBytes(const Value& byteArray);

// Number text in CStr form: 15 significant digits for Double, 7 for Single.
std::string FormatDouble(double d);
std::string FormatSingle(float f);
// A Currency's text: its digits with up to 4 decimals, no trailing zeros, never an exponent.
std::string FormatCurrency(int64_t scaled);
// Parses a whole number text (blanks around allowed, &H/&O accepted); false if it is none.
bool ParseNumber(const std::string& s, double& out);
// Val(): the number at the start of the text, 0 when there is none; Overflow when that
// number is beyond Double's range.
Err ValOf(const std::string& s, double& out);
// Rounds half to even, as Basic's integer conversions do.
double RoundEven(double d);

enum class BinOp : uint8_t {
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    Eq, Ne, Lt, Le, Gt, Ge,
    And, Or, Xor, Eqv, Imp,
    Is,  // the same object (both Nothing, or one object)
};
Err Binary(BinOp op, const Value& a, const Value& b, Value& out);
Err Negate(const Value& a, Value& out);
Err LogicalNot(const Value& a, Value& out);
// Three-way comparison with Basic's rules (numbers numerically, text by bytes).
Err Compare(const Value& a, const Value& b, int& out);

// Text compared without regard to case (Option Compare Text): -1, 0 or 1.
int CompareNoCase(const std::string& a, const std::string& b);
// A comparison under Option Compare Text (strings without case, others as Binary does).
Err CompareTextOp(BinOp op, const Value& a, const Value& b, Value& out);
// Basic's pattern match: ? one character, * any run, # a digit, [abc] [a-z] [!abc] a set.
// False in ok when the pattern is malformed (an unclosed "[").
bool LikeMatch(const std::string& text, const std::string& pattern, bool noCase, bool& ok);
Err LikeOp(const Value& text, const Value& pattern, bool noCase, Value& out);
// Mid(cell, start[, length]) = text, and LSet / RSet cell = text.
Err MidAssign(Value& cell, const Value& start, const Value& length, const Value& text);
Err AlignAssign(Value& cell, const Value& text, bool right);

}  // namespace basic
