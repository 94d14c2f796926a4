#include "Value.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "lib/Lib.h"
#include "lib/TextSearch.h"
#include "platform/os/AsciiText.h"

namespace basic {

const char* TypeName(VT t) {
    switch (t) {
        case VT::Empty: return "Empty";
        case VT::Null: return "Null";
        case VT::Integer: return "Integer";
        case VT::Long: return "Long";
        case VT::Single: return "Single";
        case VT::Double: return "Double";
        case VT::String: return "String";
        case VT::Boolean: return "Boolean";
        case VT::Date: return "Date";
        case VT::Array: return "Array";
        case VT::Record: return "Record";
        case VT::Missing: return "Error";
        case VT::Object: return "Object";
        case VT::Decimal: return "Decimal";
        case VT::Byte: return "Byte";
        case VT::Currency: return "Currency";
        default: return "Variant";
    }
}

// One set of limits for the whole process, handed out for writing too, so a change applies to
// every machine in it.
Limits& GetLimits() {
    static Limits limits;
    return limits;
}

namespace {
// Counted over every machine of the process, which may run on several threads (a test
// runner's workers).
std::atomic<int64_t> gLiveElements{0};
}

// Takes back what Allocate added, so the storage must not change size by another route, or the
// process-wide count would drift.
ArrObj::~ArrObj() { gLiveElements.fetch_sub(static_cast<int64_t>(Size()), std::memory_order_relaxed); }

void ArrObj::Allocate(size_t n) {
    // Negative when the array shrinks, which is allowed even at the limit. The test comes before
    // the resize, so a refused request leaves the array as it was.
    int64_t grow = static_cast<int64_t>(n) - static_cast<int64_t>(Size());
    if (grow > 0 && gLiveElements.load(std::memory_order_relaxed) + grow > GetLimits().maxArrayElements) throw std::bad_alloc();
    // A width of 0 means that the elements are whole Values in data; otherwise they are packed in
    // raw at that many bytes each.
    width = UnboxedWidth(elem);
    if (width) raw.resize(n * static_cast<size_t>(width));
    else data.resize(n);
    // Counted after the resize, so a resize that throws leaves the total unchanged.
    gLiveElements.fetch_add(grow, std::memory_order_relaxed);
}

namespace {
ElemRefObj* ShadowOf(const ArrObj& a, size_t k) {
    for (ElemRefObj* r : a.shadows)
        if (r->index == k) return r;
    return nullptr;
}
}  // namespace

Value ArrObj::At(size_t k) const {
    if (!width) return data[k];
    if (!shadows.empty())
        if (const ElemRefObj* r = ShadowOf(*this, k)) return r->shadow;
    Value v;
    LoadUnboxed(*this, k, v);
    v.fixed = true;
    return v;
}

Err ArrObj::Set(size_t k, const Value& v) {
    if (!width) return Assign(data[k], v);
    if (!shadows.empty())
        if (ElemRefObj* r = ShadowOf(*this, k)) return Assign(r->shadow, v);
    // The value is converted in a separate cell of the element type, so a failed conversion leaves
    // the element alone. Storing 2.5 into an Integer array writes 2.
    Value cell = Value::Default(elem);
    if (Err e = Assign(cell, v); e != Err::None) return e;
    StoreUnboxed(*this, k, cell);
    return Err::None;
}

// Packed items are stored without conversion, so the caller passes values that already have the
// type elem.
Value MakeArray(std::vector<Value> items, int32_t lb, VT elem) {
    Value v;
    v.t = VT::Array;
    // v owns the array from here on, so an Allocate that throws does not leak it.
    v.a = new ArrObj;
    v.a->elem = elem;
    v.a->dims = 1;
    v.a->lb[0] = lb;
    v.a->count[0] = static_cast<int32_t>(items.size());
    v.a->Allocate(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
        if (v.a->width) {
            StoreUnboxed(*v.a, k, items[k]);
        } else {
            v.a->data[k] = std::move(items[k]);
            // An element type of Empty stands for Variant elements, which take any type; the
            // others are fixed to theirs.
            v.a->data[k].fixed = elem != VT::Empty;
        }
    }
    return v;
}

ElemRefObj* ArrObj::RefTo(size_t k) {
    ElemRefObj* ref = width ? ShadowOf(*this, k) : nullptr;
    if (ref) {
        ++ref->refs;
        return ref;
    }
    // Held by a smart pointer until the counters are raised, so an exception on the way leaves
    // nothing behind.
    auto made = std::make_unique<ElemRefObj>();
    if (width) {
        shadows.reserve(shadows.size() + 1);  // before anything is changed
        made->index = k;
        LoadUnboxed(*this, k, made->shadow);
        made->shadow.fixed = true;
        made->target = &made->shadow;
        shadows.push_back(made.get());
    } else {
        made->target = &data[k];
    }
    made->owner = this;
    // The count keeps the array alive as long as the reference, and the lock makes Assign refuse
    // to replace it, which would leave target pointing into freed storage. ReleaseSlow undoes
    // both.
    ++refs;
    ++locks;
    return made.release();
}

// The count that the bounds call for, which need not be the count stored: CloneArray uses it to
// expand a shape.
size_t ArrObj::Elements() const {
    if (dims == 0) return 0;
    size_t n = 1;
    for (int k = 0; k < dims; ++k) n *= static_cast<size_t>(count[k]);
    return n;
}

Value Value::Str(std::string v) {
    Value x;
    x.s = new StrObj;  // before the tag: when memory runs out here, x releases nothing
    x.t = VT::String;
    x.s->s = std::move(v);
    return x;
}

// The zero value of a type, fixed so that a later Assign converts to it. Types without a case here
// come back as an unfixed Empty, which accepts any value.
Value Value::Default(VT type) {
    Value x;
    switch (type) {
        case VT::Object: x = Nothing(); break;
        case VT::Integer: case VT::Long: case VT::Boolean: case VT::Byte: x.t = type; x.i = 0; break;
        case VT::Single: x.t = type; x.f = 0; break;
        case VT::Double: case VT::Date: x.t = type; x.d = 0; break;
        case VT::Currency: x.t = type; x.cy = 0; break;
        case VT::String: x = Str(std::string()); break;
        default: return x;
    }
    x.fixed = true;
    return x;
}

const std::string& Value::AsStr() const { return s->s; }

// Gives up one reference and frees the contents with the last one. The tag becomes Empty at the
// end, so releasing again does nothing.
void Value::ReleaseSlow() {
    switch (t) {
        case VT::String:
            if (--s->refs == 0) delete s;
            break;
        case VT::Array: case VT::Record:
            if (a && --a->refs == 0) delete a;
            break;
        case VT::ElemRef:
            if (--e->refs == 0) {
                ArrObj* owner = e->owner;
                if (owner->width && e->target == &e->shadow) {  // the stand-in goes back into its element
                    // Writing back and unlisting come before the owner's count drops, since that
                    // drop may free the array and the bytes with it.
                    StoreUnboxed(*owner, e->index, e->shadow);
                    owner->shadows.erase(std::find(owner->shadows.begin(), owner->shadows.end(), e));
                }
                --e->owner->locks;
                if (--e->owner->refs == 0) delete e->owner;
                delete e;
            }
            break;
        case VT::Object:
            // Nothing has a null pointer and no count. Objects are freed by FreeObject and not
            // deleted here.
            if (o && --o->refs == 0) FreeObject(o);
            break;
        case VT::Decimal:
            if (--dec->refs == 0) delete dec;
            break;
        default: break;
    }
    t = VT::Empty;
}

// 1.5 and 2.5 both give 2. This depends on the floating-point rounding mode being left at its
// default.
double RoundEven(double d) { return std::nearbyint(d); }  // default rounding mode: to even

namespace {

// The text as a whole number: Type mismatch when it is none, Overflow when it is one beyond
// Double's range (a conversion from text never answers an infinity).
Err ReadNumber(const std::string& text, double& out) {
    // Blanks and tabs around the number are skipped; inside it they are refused further down.
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t end = n;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    // Blank text is a Type mismatch here, while ValOf reads it as 0.
    if (i >= end) return Err::TypeMismatch;
    bool neg = false;
    if (text[i] == '+' || text[i] == '-') {
        neg = text[i] == '-';
        ++i;
    }
    if (i + 1 < end && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h' || text[i + 1] == 'O' || text[i + 1] == 'o')) {
        int base = (text[i + 1] == 'H' || text[i + 1] == 'h') ? 16 : 8;
        i += 2;
        if (i >= end) return Err::TypeMismatch;
        uint64_t v = 0;
        for (; i < end; ++i) {
            int c = std::tolower(static_cast<unsigned char>(text[i]));
            int dgt = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
            if (dgt >= base) return Err::TypeMismatch;
            v = v * base + dgt;
            // Hexadecimal and octal numbers are limited to 32 bits. Testing after each digit also
            // keeps v from overflowing.
            if (v > 0xFFFFFFFFull) return Err::TypeMismatch;
        }
        // The 32 bits are read as signed, so &HFFFFFFFF is -1. Negating as a Double in the next
        // statement lets -&H80000000 become 2147483648, which has no int32_t.
        int32_t w = static_cast<int32_t>(static_cast<uint32_t>(v));
        out = neg ? -static_cast<double>(w) : w;
        return Err::None;
    }
    std::string body = text.substr(i, end - i);
    bool digits = false;
    for (char c : body) {
        // strtod alone would also accept words such as inf and nan and C's 0x form, so other
        // letters are refused first.
        if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-' && c != 'd' && c != 'D') return Err::TypeMismatch;
    }
    // Rejects text made of signs, points and exponent letters alone.
    if (!digits) return Err::TypeMismatch;
    // Basic's D exponent is unknown to strtod: 1D3 is read as 1E3.
    for (char& c : body)
        if (c == 'd' || c == 'D') c = 'E';
    char* stop = nullptr;
    double v = std::strtod(body.c_str(), &stop);
    // All of the text has to be used up; 1.2.3 stops at the second point and is refused.
    if (stop != body.c_str() + body.size()) return Err::TypeMismatch;
    // Only digits, a point and an exponent got here, so strtod answers no NaN; an infinity
    // is its answer for a magnitude beyond the largest Double.
    if (!std::isfinite(v)) return Err::Overflow;
    out = neg ? -v : v;
    return Err::None;
}

}  // namespace

bool ParseNumber(const std::string& text, double& out) { return ReadNumber(text, out) == Err::None; }

// Val(): the number at the start of the text, 0 when there is none; Overflow when that
// number is beyond Double's range.
Err ValOf(const std::string& text, double& out) {
    // Zero is set first, and the text then loses its blanks and line ends everywhere, so "1 2 3"
    // reads as 123.
    out = 0;
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t += c;
    if (t.size() >= 2 && t[0] == '&') {
        int base = (t[1] == 'H' || t[1] == 'h') ? 16 : (t[1] == 'O' || t[1] == 'o') ? 8 : 0;
        if (base) {
            uint64_t v = 0;
            for (size_t i = 2; i < t.size(); ++i) {
                int c = std::tolower(static_cast<unsigned char>(t[i]));
                int dgt = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
                // The first character that is no digit of the base ends the number without an
                // error: &H1G gives 1, and &H alone gives 0.
                if (dgt >= base) break;
                // Keeps the low 32 bits, where ReadNumber refuses a longer number: &H1FFFFFFFF
                // gives -1.
                v = (v * base + dgt) & 0xFFFFFFFFull;
            }
            out = static_cast<int32_t>(static_cast<uint32_t>(v));
            return Err::None;
        }
    }
    // The longest prefix that forms a number.
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        // The exponent is taken only if a digit follows it, so 12E and 12E+ read as 12 while 12D2
        // reads as 1200.
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) {
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
            t[i] = 'E';
            i = j;
        }
    }
    std::string num = t.substr(0, i);
    // A prefix without digits, such as a lone sign, makes strtod answer 0.
    double v = std::strtod(num.c_str(), nullptr);
    if (!std::isfinite(v)) return Err::Overflow;
    out = v;
    return Err::None;
}


namespace {
std::string FormatG(double d, int digits) {
    // Caught first because %G would write a negative zero as -0.
    if (d == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, d);
    std::string s = buf;
    // Basic writes 1E+20 and 1E-05 as C does, but never ".5": a leading 0 is kept by %G.
    return s;
}
}  // namespace

// Fifteen digits hide the noise of the binary form: 0.1 + 0.2 shows as 0.3. A Single gets seven.
std::string FormatDouble(double d) { return FormatG(d, 15); }
std::string FormatSingle(float f) { return FormatG(f, 7); }

std::string FormatCurrency(int64_t scaled) {
    // The magnitude is taken in unsigned arithmetic, since the most negative amount has no
    // positive int64_t.
    const uint64_t m = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    std::string s = (scaled < 0 ? "-" : "") + std::to_string(m / 10000);
    if (const unsigned frac = static_cast<unsigned>(m % 10000)) {
        char buf[8];
        // The four-digit field keeps zeros after the point: 10050 is 1 and 50, giving ".0050" and,
        // once trimmed, "1.005". The trimming ends because the fraction is not zero here.
        std::snprintf(buf, sizeof buf, ".%04u", frac);
        std::string tail = buf;
        while (tail.back() == '0') tail.pop_back();
        s += tail;
    }
    return s;
}

namespace {

// Currency's scaled integer rounded half to even to a whole number (of units, not scaled).
int64_t CurrencyWhole(int64_t scaled) {
    // 25000 (2.5) has the even quotient 2 and stays at 2; 35000 goes to 4 and -35000 to -4.
    int64_t q = scaled / 10000, r = scaled % 10000;  // r has the sign of scaled
    if (r > 5000 || (r == 5000 && (q & 1))) ++q;
    else if (r < -5000 || (r == -5000 && (q & 1))) --q;
    return q;
}

// A Double as Currency's scaled integer: the product with 10,000 taken with a 64-bit
// mantissa, which holds every scaled integer in range (922337203685477# stays whole).
Err CurrencyFromDouble(double d, int64_t& out) {
    // Most amounts first: below 2^48 the Double product is within 1/32 of the exact one, so
    // where it is not near a half it rounds to the same whole number.
    const double q = d * 10000.0;
    if (std::fabs(q) < 281474976710656.0) {
        const double r = std::nearbyint(q);
        // 0.4375 plus the possible error of 1/32 is still below one half, so the exact product
        // rounds to the same whole number. Anything closer to a half goes to the wider calculation
        // below.
        if (std::fabs(q - r) <= 0.4375) {
            out = static_cast<int64_t>(r);
            return Err::None;
        }
    }
    const long double p = std::nearbyint(static_cast<long double>(d) * 10000.0L);  // half to even
    // Written as a negated range so that a NaN fails it too. The upper bound is excluded because
    // 2^63 itself does not fit.
    if (!(p >= -9223372036854775808.0L && p < 9223372036854775808.0L)) return Err::Overflow;
    out = static_cast<int64_t>(p);
    return Err::None;
}

}  // namespace

Err ToDouble(const Value& vin, double& out) {
    const Value& v = Deref(vin);
    switch (v.t) {
        case VT::Empty: out = 0; return Err::None;
        case VT::Integer: case VT::Long: case VT::Boolean: case VT::Byte: out = v.i; return Err::None;
        case VT::Single: out = v.f; return Err::None;
        case VT::Double: case VT::Date: out = v.d; return Err::None;
        case VT::Currency: out = static_cast<double>(v.cy) / 10000.0; return Err::None;
        case VT::Decimal: out = DecimalToDouble(v.dec->v); return Err::None;
        case VT::String:
            // Only text that is no number goes on to the words below; a number out of range is
            // reported at once.
            if (Err e = ReadNumber(v.s->s, out); e != Err::TypeMismatch) return e;
            if (v.s->s == "True" || v.s->s == "true") { out = -1; return Err::None; }
            if (v.s->s == "False" || v.s->s == "false") { out = 0; return Err::None; }
            return Err::TypeMismatch;
        case VT::Null: return Err::InvalidUseOfNull;
        default: return Err::TypeMismatch;
    }
}

Err ToLong(const Value& vin, int32_t& out) {
    const Value& v = Deref(vin);
    if (v.t == VT::Integer || v.t == VT::Long || v.t == VT::Boolean || v.t == VT::Byte) {
        out = v.i;
        return Err::None;
    }
    // Currency stays in integers, so whether it lies exactly on a half is decided without floating
    // point.
    if (v.t == VT::Currency) {
        const int64_t w = CurrencyWhole(v.cy);
        if (w < INT32_MIN || w > INT32_MAX) return Err::Overflow;
        out = static_cast<int32_t>(w);
        return Err::None;
    }
    double d;
    if (Err e = ToDouble(v, d); e != Err::None) return e;
    d = RoundEven(d);
    // The range is tested after rounding: 2147483647.4 still fits, while 2147483647.5 rounds up to
    // an Overflow. A NaN fails this form of the test as well.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) return Err::Overflow;
    out = static_cast<int32_t>(d);
    return Err::None;
}

// On Overflow out already holds the Long value, so a caller must not use it after an error. ToByte
// works the same way.
Err ToInteger(const Value& v, int32_t& out) {
    if (Err e = ToLong(v, out); e != Err::None) return e;
    if (out < -32768 || out > 32767) return Err::Overflow;
    return Err::None;
}

// Rounding comes first here too: -0.5 becomes 0 and fits, 255.5 becomes 256 and does not.
Err ToByte(const Value& v, int32_t& out) {
    if (Err e = ToLong(v, out); e != Err::None) return e;
    if (out < 0 || out > 255) return Err::Overflow;
    return Err::None;
}

Err ToCurrency(const Value& vin, int64_t& out) {
    const Value& v = Deref(vin);
    switch (v.t) {
        case VT::Empty: out = 0; return Err::None;
        // Multiplied in 64 bits, where the scaled form of any Long fits.
        case VT::Integer: case VT::Long: case VT::Boolean: case VT::Byte: out = static_cast<int64_t>(v.i) * 10000; return Err::None;
        case VT::Currency: out = v.cy; return Err::None;
        case VT::Single: return CurrencyFromDouble(v.f, out);
        case VT::Double: case VT::Date: return CurrencyFromDouble(v.d, out);
        case VT::Decimal: return DecimalToCurrency(v.dec->v, out);
        case VT::String: {
            // Read exactly: a Double would lose the last digits of a large amount.
            DecimalNum d;
            Err e;
            // False means that the text is not one that DecimalFromText reads. True can still come
            // with an error in e, which is passed on.
            if (DecimalFromText(v.s->s, d, e)) return e != Err::None ? e : DecimalToCurrency(d, out);
            double x;
            if (Err f = ToDouble(v, x); f != Err::None) return f;  // &H10, True ...
            return CurrencyFromDouble(x, out);
        }
        case VT::Null: return Err::InvalidUseOfNull;
        default: return Err::TypeMismatch;
    }
}

Err ToSingle(const Value& v, float& out) {
    double d;
    if (Err e = ToDouble(v, d); e != Err::None) return e;
    // A finite Double beyond the largest Single is refused; an infinity passes through as one.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return Err::Overflow;
    out = static_cast<float>(d);
    return Err::None;
}

Err ToBool(const Value& vin, bool& out) {
    const Value& v = Deref(vin);
    // The two words are accepted in any letter case. Other text has to be a number: "0" is False
    // and "2" is True.
    if (v.t == VT::String) {
        if (os::SameTextAscii(v.s->s, "true")) { out = true; return Err::None; }
        if (os::SameTextAscii(v.s->s, "false")) { out = false; return Err::None; }
    }
    double d;
    if (Err e = ToDouble(v, d); e != Err::None) return e;
    out = d != 0;
    return Err::None;
}

Err ToStr(const Value& vin, std::string& out) {
    const Value& v = Deref(vin);
    switch (v.t) {
        case VT::Empty: out.clear(); return Err::None;
        case VT::Integer: case VT::Long: case VT::Byte: out = std::to_string(v.i); return Err::None;
        case VT::Currency: out = FormatCurrency(v.cy); return Err::None;
        case VT::Single: out = FormatSingle(v.f); return Err::None;
        case VT::Double: out = FormatDouble(v.d); return Err::None;
        case VT::String: out = v.s->s; return Err::None;
        case VT::Boolean: out = v.i ? "True" : "False"; return Err::None;
        case VT::Date: out = lib::GeneralDate(v.d); return Err::None;
        case VT::Decimal: out = DecimalToText(v.dec->v); return Err::None;
        case VT::Array: {  // a Byte array is text: two bytes a character, UTF-16 little-endian (s = b, CStr(b))
            // A Byte array is the one kind of array with a text form.
            if (!v.a || v.a->elem != VT::Byte) return Err::TypeMismatch;
            const std::string bytes = RawBytes(v);
            // An odd last byte still makes a character, with 0 as its high byte, so three bytes
            // give two characters.
            out.resize((bytes.size() + 1) / 2);
            for (size_t k = 0; k < out.size(); ++k) {
                const uint32_t lo = static_cast<unsigned char>(bytes[2 * k]);
                const uint32_t hi = 2 * k + 1 < bytes.size() ? static_cast<unsigned char>(bytes[2 * k + 1]) : 0;
                out[k] = NarrowChar(lo | hi << 8);
            }
            return Err::None;
        }
        case VT::Null: return Err::InvalidUseOfNull;
        default: return Err::TypeMismatch;
    }
}

Err ToDecimal(const Value& vin, DecimalNum& out) {
    const Value& v = Deref(vin);
    switch (v.t) {
        case VT::Empty: out = DecimalNum(); return Err::None;
        case VT::Integer: case VT::Long: case VT::Boolean: case VT::Byte: out = DecimalFromInt(v.i); return Err::None;
        case VT::Currency: out = DecimalFromCurrency(v.cy); return Err::None;
        // Going through the text keeps 0.1 as 0.1, where widening to Double would bring in digits
        // like 0.100000001490116.
        case VT::Single: {
            Err e;
            DecimalFromText(FormatSingle(v.f), out, e);  // the 7 digits a Single shows
            return e;
        }
        case VT::Double: case VT::Date: return DecimalFromDouble(v.d, out);
        case VT::Decimal: out = v.dec->v; return Err::None;
        case VT::String: {
            Err e;
            if (!DecimalFromText(v.s->s, out, e)) {
                double d;
                if (Err f = ToDouble(v, d); f != Err::None) return f;  // &H10, True ...
                return DecimalFromDouble(d, out);
            }
            return e;
        }
        case VT::Null: return Err::InvalidUseOfNull;
        default: return Err::TypeMismatch;
    }
}

Err ToDate(const Value& vin, double& out) {
    const Value& v = Deref(vin);
    switch (v.t) {
        case VT::Date: out = v.d; return Err::None;
        case VT::String: return lib::ParseDate(v.s->s, out) ? Err::None : Err::TypeMismatch;
        case VT::Null: return Err::InvalidUseOfNull;
        case VT::Array: case VT::Record: case VT::Missing: return Err::TypeMismatch;
        // Other types are read as a day number and range-checked, while a value that is already a
        // Date is passed on as it is.
        default:
            if (Err e = ToDouble(v, out); e != Err::None) return e;
            return lib::InDateRange(out) ? Err::None : Err::Overflow;
    }
}

// The new value is worked out completely before v is replaced, so an error leaves v as it was. A
// target type without a case reports success and changes nothing, so Assign deals with arrays,
// records and objects before calling this.
Err Coerce(Value& v, VT type) {
    if (v.t == type) return Err::None;
    switch (type) {
        case VT::Integer: { int32_t x; if (Err e = ToInteger(v, x); e != Err::None) return e; v = Value::Int(x); return Err::None; }
        case VT::Byte: { int32_t x; if (Err e = ToByte(v, x); e != Err::None) return e; v = Value::Byt(static_cast<uint8_t>(x)); return Err::None; }
        case VT::Currency: { int64_t x; if (Err e = ToCurrency(v, x); e != Err::None) return e; v = Value::Cur(x); return Err::None; }
        case VT::Long: { int32_t x; if (Err e = ToLong(v, x); e != Err::None) return e; v = Value::Lng(x); return Err::None; }
        case VT::Single: { float x; if (Err e = ToSingle(v, x); e != Err::None) return e; v = Value::Sng(x); return Err::None; }
        case VT::Double: { double x; if (Err e = ToDouble(v, x); e != Err::None) return e; v = Value::Dbl(x); return Err::None; }
        case VT::Boolean: { bool x; if (Err e = ToBool(v, x); e != Err::None) return e; v = Value::Bool(x); return Err::None; }
        case VT::Date: { double x; if (Err e = ToDate(v, x); e != Err::None) return e; v = Value::Date(x); return Err::None; }
        case VT::String: { std::string x; if (Err e = ToStr(v, x); e != Err::None) return e; v = Value::Str(std::move(x)); return Err::None; }
        case VT::Decimal: { DecimalNum x; if (Err e = ToDecimal(v, x); e != Err::None) return e; v = Value::Dec(x); return Err::None; }
        default: return Err::None;
    }
}

Value CloneArray(const ArrObj* a) {
    Value x;
    x.t = VT::Array;  // callers that clone a record set VT::Record
    x.a = new ArrObj;
    x.a->elem = a->elem;
    x.a->record = a->record;
    x.a->dims = a->dims;
    x.a->fixedSize = a->fixedSize;
    for (int k = 0; k < kMaxDims; ++k) {
        x.a->lb[k] = a->lb[k];
        x.a->count[k] = a->count[k];
    }
    // A shape is a template: its bounds say how many elements the copy gets.
    const size_t n = a->shape ? a->Elements() : a->Size();
    x.a->Allocate(n);
    if (x.a->width) {  // unboxed: the elements' bytes (a template's are all zero), then any stand-ins
        if (a->shape) return x;
        x.a->raw = a->raw;
        for (const ElemRefObj* r : a->shadows) StoreUnboxed(*x.a, r->index, r->shadow);
        return x;
    }
    for (size_t k = 0; k < n; ++k) {
        // A shape's first element stands for all of them.
        const Value& src = a->data[a->shape ? 0 : k];
        if ((src.t == VT::Array || src.t == VT::Record) && src.a) {
            x.a->data[k] = CloneArray(src.a);
            // The recursive call tags its result as an Array, so a record gets its own tag back.
            x.a->data[k].t = src.t;
        }
        else x.a->data[k] = src;
        // Set explicitly, because a cloned array or record comes back without the flag.
        x.a->data[k].fixed = src.fixed;
    }
    return x;
}

namespace {
// The host's Western code page at 128..159 (the rest of its characters are their codes).
const uint16_t kHighCodes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A text's characters as UTF-16 little-endian bytes, as VBA's strings hold them.
std::string Utf16Bytes(const std::string& text) {
    // Two bytes a character, the low one first: "A" becomes 0x41, 0x00.
    std::string bytes(text.size() * 2, '\0');
    for (size_t k = 0; k < text.size(); ++k) {
        const uint16_t code = WideCode(static_cast<unsigned char>(text[k]));
        bytes[2 * k] = static_cast<char>(code & 0xFF);
        bytes[2 * k + 1] = static_cast<char>(code >> 8);
    }
    return bytes;
}
}  // namespace

// Codes outside 128..159 are their own wide codes.
uint16_t WideCode(unsigned char c) { return c >= 128 && c < 160 ? kHighCodes[c - 128] : c; }

// The inverse of WideCode: each of the 256 bytes survives the way there and back. A wide code that
// the code page lacks becomes a question mark.
char NarrowChar(uint32_t code) {
    if (code < 128 || (code >= 160 && code < 256)) return static_cast<char>(code);
    for (int k = 0; k < 32; ++k)
        if (kHighCodes[k] == code) return static_cast<char>(128 + k);
    return '?';
}

Value ByteArrayOf(const std::string& bytes) {
    Value x;
    x.t = VT::Array;
    x.a = new ArrObj;
    x.a->elem = VT::Byte;
    x.a->dims = 1;
    x.a->count[0] = static_cast<int32_t>(bytes.size());
    x.a->Allocate(bytes.size());
    // Skipped for empty text, where the vector's data pointer may be null.
    if (!bytes.empty()) std::memcpy(x.a->raw.data(), bytes.data(), bytes.size());
    return x;
}

bool IsByteArray(const Value& vin) {
    const Value& v = Deref(vin);
    return v.t == VT::Array && v.a && v.a->elem == VT::Byte;
}

std::string RawBytes(const Value& vin) {
    const Value& v = Deref(vin);
    std::string bytes(v.a ? v.a->Size() : 0, '\0');
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(v.a->At(k).i);
    return bytes;
}

Err Assign(Value& cellIn, Value&& vin) {
    Value& cell = Deref(cellIn);
    // A reference is resolved first and goes through the copying overload, so the variable behind
    // it keeps its value.
    if (vin.t == VT::Ref || vin.t == VT::ElemRef) return Assign(cell, static_cast<const Value&>(Deref(vin)));
    if (cell.fixed) {
        if (cell.t == VT::Record) {
            // A record variable takes records of its own type only.
            if (vin.t != VT::Record || !vin.a || !cell.a || vin.a->record != cell.a->record) return Err::TypeMismatch;
            // The copy is complete before the old contents are given up, so a record can be
            // assigned to itself or from one of its own parts.
            Value copy = CloneArray(vin.a);
            copy.t = VT::Record;
            cell.Swap(copy);
            return Err::None;
        }
        if (cell.t == VT::Array) {
            VT elem = cell.a ? cell.a->elem : VT::Empty;
            if (vin.t == VT::String && elem == VT::Byte) vin = ByteArrayOf(Utf16Bytes(vin.s->s));  // b = "text": two bytes a character
            if (vin.t != VT::Array) return Err::TypeMismatch;
            // A live reference to an element points into this storage, so the array cannot be
            // replaced while one exists.
            if (cell.a && cell.a->locks) return Err::ArrayLocked;
            // An array of Variants takes an array of any element type; the others need the same
            // one.
            if (vin.a && elem != VT::Empty && vin.a->elem != elem) return Err::TypeMismatch;
            if (cell.a && cell.a->fixedSize) return Err::ArrayLocked;
            Value copy = vin.a ? CloneArray(vin.a) : Value();
            if (!vin.a) { copy.t = VT::Array; copy.a = nullptr; }
            else copy.a->fixedSize = false;
            cell.Swap(copy);
            return Err::None;
        }
        // The error depends on the cell: WithNotSet while it holds Nothing, WrongArgCount when it
        // holds an object.
        if (cell.t == VT::Object && vin.t != VT::Object)  // a value stored without Set
            return cell.o ? Err::WrongArgCount : Err::WithNotSet;
        if (vin.t != cell.t) {
            // An array gets past this test only for a String cell, where Coerce reads a Byte array
            // as text and refuses the others.
            if ((vin.t == VT::Array && cell.t != VT::String) || vin.t == VT::Missing || vin.t == VT::Object) return Err::TypeMismatch;
            if (Err e = Coerce(vin, cell.t); e != Err::None) return e;
        }
        cell.Swap(vin);
        return Err::None;
    }
    // From here on the cell is not fixed and takes the value's type. Records and arrays are
    // copied, so later changes to the source do not show through.
    if (vin.t == VT::Record && vin.a) {
        Value copy = CloneArray(vin.a);
        copy.t = VT::Record;
        cell.Swap(copy);
        return Err::None;
    }
    if (vin.t == VT::Array && vin.a) {
        Value copy = CloneArray(vin.a);
        copy.a->fixedSize = false;
        cell.Swap(copy);
        return Err::None;
    }
    cell.Swap(vin);
    return Err::None;
}

// The temporary copy takes the conversion and the swap, so v stays unchanged.
Err Assign(Value& cell, const Value& v) { return Assign(cell, Value(v)); }

// ---- operators -------------------------------------------------------------------------

namespace {

// The operands that keep Decimal arithmetic Decimal: whole numbers and Decimals.
bool DecimalOperand(VT t) {
    return t == VT::Decimal || t == VT::Integer || t == VT::Long || t == VT::Boolean || t == VT::Empty ||
           t == VT::Byte || t == VT::Currency;
}

// The operands whose comparison with a Currency is exact in its scaled integer.
bool WholeOrCurrency(VT t) {
    return t == VT::Currency || t == VT::Integer || t == VT::Long || t == VT::Boolean || t == VT::Empty || t == VT::Byte;
}

// The numeric rank of a value in arithmetic: Integer < Long < Single < Double (a Byte counts
// as an Integer, a Currency as a Double: both have their own paths where they differ).
int Rank(VT t) {
    switch (t) {
        case VT::Empty: case VT::Boolean: case VT::Integer: case VT::Byte: return 0;
        case VT::Long: return 1;
        case VT::Single: return 2;
        case VT::Double: case VT::Date: case VT::String: case VT::Currency: return 3;
        default: return -1;
    }
}

Err Numeric(const Value& v, Value& out) {
    if (v.t == VT::String) {
        double d;
        if (Err e = ReadNumber(v.s->s, d); e != Err::None) return e;
        out = Value::Dbl(d);
        return Err::None;
    }
    if (v.t == VT::Empty) { out = Value::Int(0); return Err::None; }
    if (v.t == VT::Boolean || v.t == VT::Byte) { out = Value::Int(v.i); return Err::None; }
    if (v.t == VT::Date) { out = Value::Dbl(v.d); return Err::None; }
    if (v.t == VT::Currency) { out = Value::Dbl(static_cast<double>(v.cy) / 10000.0); return Err::None; }
    if (v.t == VT::Decimal) { out = Value::Dbl(DecimalToDouble(v.dec->v)); return Err::None; }
    if (!v.IsNumeric()) return Err::TypeMismatch;
    out = v;
    return Err::None;
}

// The result keeps the operands' type and is not widened: 32767 + 1 with two Integers is an
// Overflow.
Err IntResult(int64_t r, int rank, Value& out) {
    if (rank == 0) {
        if (r < -32768 || r > 32767) return Err::Overflow;
        out = Value::Int(static_cast<int32_t>(r));
    } else {
        if (r < INT32_MIN || r > INT32_MAX) return Err::Overflow;
        out = Value::Lng(static_cast<int32_t>(r));
    }
    return Err::None;
}

Err FloatResult(double r, int rank, Value& out) {
    if (rank == 2) {
        if (std::isfinite(r) && std::fabs(r) > std::numeric_limits<float>::max()) return Err::Overflow;
        out = Value::Sng(static_cast<float>(r));
    } else {
        // An infinity or a NaN counts as an Overflow, so neither becomes a Double result here.
        if (!std::isfinite(r)) return Err::Overflow;
        out = Value::Dbl(r);
    }
    return Err::None;
}

// A scaled integer's magnitude with its sign into a Currency; Overflow beyond its range.
Err CurrencyResult(uint64_t m, bool negative, Value& out) {
    // The negative side reaches one further, to 2^63. Negating in unsigned arithmetic makes that
    // last value come out right.
    if (m > (negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1)) return Err::Overflow;
    out = Value::Cur(negative ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m));
    return Err::None;
}

// x * y of two scaled integers, rescaled (divided by 10,000) and rounded half to even: the
// 128-bit product in 32-bit words, so that it needs no wider integer type.
Err CurrencyMul(int64_t x, int64_t y, Value& out) {
    // Sign and magnitude are separated so that rounding treats both signs alike. 1.5 * 2.5 is
    // 15000 * 25000 = 375000000, divided by 10,000 gives 37500, which is 3.75.
    const bool negative = (x < 0) != (y < 0);
    const uint64_t p = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    const uint64_t q = y < 0 ? 0 - static_cast<uint64_t>(y) : static_cast<uint64_t>(y);
    const uint32_t a[2] = {static_cast<uint32_t>(p), static_cast<uint32_t>(p >> 32)};
    const uint32_t b[2] = {static_cast<uint32_t>(q), static_cast<uint32_t>(q >> 32)};
    uint32_t w[4] = {};
    for (int i = 0; i < 2; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 2; ++j) {
            // This sum just fits: the largest product plus two largest 32-bit words is exactly
            // 2^64 - 1.
            const uint64_t t = static_cast<uint64_t>(a[i]) * b[j] + w[i + j] + carry;
            w[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        w[i + 2] = static_cast<uint32_t>(carry);
    }
    uint64_t rem = 0;
    // Long division from the highest word down. The remainder stays below 10,000, so each partial
    // quotient fits its 32-bit word.
    for (int k = 3; k >= 0; --k) {
        const uint64_t cur = rem << 32 | w[k];
        w[k] = static_cast<uint32_t>(cur / 10000);
        rem = cur % 10000;
    }
    if (w[3] || w[2]) return Err::Overflow;
    uint64_t m = static_cast<uint64_t>(w[1]) << 32 | w[0];
    // An exact half goes to the even neighbour: with a remainder of 5000, m = 2 stays and m = 3
    // becomes 4.
    if (rem > 5000 || (rem == 5000 && (m & 1))) {
        // Adding 1 would wrap to 0 and pass for a valid amount.
        if (m == UINT64_MAX) return Err::Overflow;
        ++m;
    }
    return CurrencyResult(m, negative, out);
}

// + - * with a Currency operand: the other one converted to Currency, the result exact.
Err CurrencyArithmetic(BinOp op, const Value& a, const Value& b, Value& out) {
    int64_t x, y, r;
    if (Err e = ToCurrency(a, x); e != Err::None) return e;
    if (Err e = ToCurrency(b, y); e != Err::None) return e;
    if (op == BinOp::Mul) return CurrencyMul(x, y, out);
    // Both operands carry the same scale, so the sum needs no rescaling. The built-ins report an
    // overflow where a plain signed addition would be undefined.
    if (op == BinOp::Add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r)) return Err::Overflow;
    out = Value::Cur(r);
    return Err::None;
}

// A whole-number result of two Bytes: a Byte within 0..255; beyond it Overflow, or when an
// operand came from a Variant the next wider type that holds it.
Err ByteResult(int64_t r, bool fromVariant, Value& out) {
    // 200 + 100 is an Overflow for two typed Bytes but the Integer 300 when one of them came from
    // a Variant; 5 - 10 gives the Integer -5 in the same way.
    if (r >= 0 && r <= 255) {
        out = Value::Byt(static_cast<uint8_t>(r));
        return Err::None;
    }
    if (!fromVariant) return Err::Overflow;
    return IntResult(r, r >= -32768 && r <= 32767 ? 0 : 1, out);
}

double AsDouble(const Value& v) {
    switch (v.t) {
        case VT::Single: return v.f;
        case VT::Double: return v.d;
        default: return v.i;
    }
}

// Works on bits, not on truth: 1 And 2 is 0. Operands are rounded to Long first, so 2.5 And 3 is 2
// And 3, which is 2. Two Booleans give a Boolean and two Bytes a Byte.
Err Logical(BinOp op, const Value& a, const Value& b, Value& out) {
    bool boolean = a.t == VT::Boolean && b.t == VT::Boolean;
    int32_t x, y;
    if (Err e = ToLong(a, x); e != Err::None) return e;
    if (Err e = ToLong(b, y); e != Err::None) return e;
    int32_t r = 0;
    switch (op) {
        case BinOp::And: r = x & y; break;
        case BinOp::Or: r = x | y; break;
        case BinOp::Xor: r = x ^ y; break;
        case BinOp::Eqv: r = ~(x ^ y); break;
        default: r = ~x | y; break;  // Imp
    }
    if (boolean) { out = Value::Bool(r != 0); return Err::None; }
    if (a.t == VT::Byte && b.t == VT::Byte) { out = Value::Byt(static_cast<uint8_t>(r)); return Err::None; }
    // Two operands of Integer rank or below keep the result an Integer; otherwise it is a Long.
    bool small = Rank(a.t) == 0 && Rank(b.t) == 0 && a.t != VT::String && b.t != VT::String;
    out = small ? Value::Int(static_cast<int16_t>(r)) : Value::Lng(r);
    return Err::None;
}

}  // namespace

Err Compare(const Value& ain, const Value& bin, int& out) {
    // Answers -1, 0 or 1 in out. The special pairs are tested before the general ones and the
    // first match decides, so moving a test changes results.
    const Value& a = Deref(ain);
    const Value& b = Deref(bin);
    // Two Variants, a number and a text: the number is the lesser, whatever the text says
    // (VBA's rule for Variants; a typed operand reads the text as a number instead).
    if (ain.variant && bin.variant && ((a.IsNumeric() && b.t == VT::String) || (a.t == VT::String && b.IsNumeric()))) {
        out = a.t == VT::String ? 1 : -1;
        return Err::None;
    }
    // A String against a Variant holding a number: compared as texts (VBA's rule).
    if ((a.t == VT::String && !ain.variant && bin.variant && b.IsNumeric()) ||
        (b.t == VT::String && !bin.variant && ain.variant && a.IsNumeric())) {
        std::string x, y;
        if (Err e = ToStr(a, x); e != Err::None) return e;
        if (Err e = ToStr(b, y); e != Err::None) return e;
        // As texts, a String "10" is below a Variant 9, because the character 1 comes before 9.
        const int c = x.compare(y);
        out = c < 0 ? -1 : c > 0 ? 1 : 0;
        return Err::None;
    }
    // A date against text reads the text as a date (d = "12/21/2026").
    if ((a.t == VT::Date && b.t == VT::String) || (a.t == VT::String && b.t == VT::Date)) {
        double x, y;
        if (Err e = ToDate(a, x); e != Err::None) return e;
        if (Err e = ToDate(b, y); e != Err::None) return e;
        out = x < y ? -1 : x > y ? 1 : 0;
        return Err::None;
    }
    if ((a.t == VT::String || a.t == VT::Empty) && (b.t == VT::String || b.t == VT::Empty) &&
        (a.t == VT::String || b.t == VT::String)) {
        // Empty counts as "", so the two are equal. The comparison goes by bytes and is sensitive
        // to case; CompareTextOp has the other kind.
        const std::string& x = a.t == VT::String ? a.s->s : std::string();
        const std::string& y = b.t == VT::String ? b.s->s : std::string();
        int c = x.compare(y);
        out = c < 0 ? -1 : c > 0 ? 1 : 0;
        return Err::None;
    }
    // Whole numbers are compared directly. True is stored as -1, so it is less than False.
    if ((a.t == VT::Integer || a.t == VT::Long || a.t == VT::Boolean || a.t == VT::Byte) &&
        (b.t == VT::Integer || b.t == VT::Long || b.t == VT::Boolean || b.t == VT::Byte)) {
        out = a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        return Err::None;
    }
    if ((a.t == VT::Currency || b.t == VT::Currency) && WholeOrCurrency(a.t) && WholeOrCurrency(b.t)) {
        int64_t x, y;
        if (Err e = ToCurrency(a, x); e != Err::None) return e;
        if (Err e = ToCurrency(b, y); e != Err::None) return e;
        out = x < y ? -1 : x > y ? 1 : 0;
        return Err::None;
    }
    if ((a.t == VT::Decimal || b.t == VT::Decimal) && DecimalOperand(a.t) && DecimalOperand(b.t)) {
        DecimalNum x, y;
        if (Err e = ToDecimal(a, x); e != Err::None) return e;
        if (Err e = ToDecimal(b, y); e != Err::None) return e;
        out = DecimalCompare(x, y);
        return Err::None;
    }
    // The remaining pairs meet as Doubles, so text against a typed number has to be a number
    // itself or the comparison ends in Type mismatch.
    double x, y;
    if (Err e = ToDouble(a, x); e != Err::None) return e;
    if (Err e = ToDouble(b, y); e != Err::None) return e;
    out = x < y ? -1 : x > y ? 1 : 0;
    return Err::None;
}

namespace {
Value NullValue() {
    Value v;
    v.t = VT::Null;
    return v;
}

// An operator with a Null operand: Null spreads through arithmetic and comparisons; & takes
// it as ""; And / Or answer the other side when it decides the result alone.
Err NullBinary(BinOp op, const Value& a, const Value& b, Value& out) {
    // When both operands are Null, the other one is Null too, which the tests below rely on.
    const Value& other = a.t == VT::Null ? b : a;
    if (op == BinOp::Concat) {
        if (other.t == VT::Null) { out = NullValue(); return Err::None; }
        std::string s;
        if (Err e = ToStr(other, s); e != Err::None) return e;
        out = Value::Str(std::move(s));
        return Err::None;
    }
    if ((op == BinOp::And || op == BinOp::Or) && other.t != VT::Null) {
        bool v;
        if (Err e = ToBool(other, v); e != Err::None) return e;
        // False And Null is False whatever the Null might have been; True And Null stays undecided
        // and falls through to Null.
        if (op == BinOp::And && !v) { out = other.t == VT::Boolean ? Value::Bool(false) : Value::Int(0); return Err::None; }
        // The deciding operand is returned itself and not as True: 5 Or Null gives 5.
        if (op == BinOp::Or && v) { out = other; out.fixed = false; return Err::None; }
    }
    if (other.t == VT::Array || other.t == VT::Record || other.t == VT::Missing) return Err::TypeMismatch;
    out = NullValue();
    return Err::None;
}
}  // namespace

Err Binary(BinOp op, const Value& ain, const Value& bin, Value& out) {
    const Value& a = Deref(ain);
    const Value& b = Deref(bin);
    // Is comes first because the next test refuses objects for every other operator.
    if (op == BinOp::Is) {
        if (a.t != VT::Object || b.t != VT::Object) return Err::ObjectRequired;
        out = Value::Bool(a.o == b.o);
        return Err::None;
    }
    if (a.t == VT::Object || b.t == VT::Object) return a.t == VT::Object && !a.o ? Err::WithNotSet : Err::TypeMismatch;
    // Null has to be settled before the type tests below, since it combines with operands of
    // nearly any type.
    if (a.t == VT::Null || b.t == VT::Null) return NullBinary(op, a, b, out);
    // (& reads a Byte array as its text; every other array is refused there too.)
    if (op != BinOp::Concat &&
        (a.t == VT::Array || b.t == VT::Array || a.t == VT::Missing || b.t == VT::Missing || a.t == VT::Record || b.t == VT::Record))
        return Err::TypeMismatch;
    switch (op) {
        case BinOp::Concat: {
            std::string x, y;
            if (Err e = ToStr(a, x); e != Err::None) return e;
            if (Err e = ToStr(b, y); e != Err::None) return e;
            // The limit is tested before the joined text is built, with the lengths added in 64
            // bits.
            if (static_cast<int64_t>(x.size()) + static_cast<int64_t>(y.size()) > GetLimits().maxString) return Err::OutOfStringSpace;
            out = Value::Str(x + y);
            return Err::None;
        }
        case BinOp::Eq: case BinOp::Ne: case BinOp::Lt: case BinOp::Le: case BinOp::Gt: case BinOp::Ge: {
            int c;
            if (Err e = Compare(a, b, c); e != Err::None) return e;
            bool r = op == BinOp::Eq ? c == 0 : op == BinOp::Ne ? c != 0 : op == BinOp::Lt ? c < 0
                   : op == BinOp::Le ? c <= 0 : op == BinOp::Gt ? c > 0 : c >= 0;
            out = Value::Bool(r);
            return Err::None;
        }
        case BinOp::And: case BinOp::Or: case BinOp::Xor: case BinOp::Eqv: case BinOp::Imp:
            return Logical(op, a, b, out);
        case BinOp::Add:
            // Two texts, or a text and Empty, are joined. Text with a number goes on to
            // arithmetic, so "1" + 2 is 3.
            if (a.t == VT::String && (b.t == VT::String || b.t == VT::Empty)) return Binary(BinOp::Concat, a, b, out);
            if (b.t == VT::String && a.t == VT::Empty) return Binary(BinOp::Concat, a, b, out);
            break;
        default: break;
    }
    // This has to come before Numeric, which would turn a Decimal into a Double. The other
    // arithmetic operators do take that way.
    if ((a.t == VT::Decimal || b.t == VT::Decimal) && DecimalOperand(a.t) && DecimalOperand(b.t) &&
        (op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul || op == BinOp::Div)) {
        // Decimal with whole numbers (or Decimal) stays Decimal; with Single, Double, Date or
        // text it is Double, below.
        DecimalNum x, y, r;
        if (Err e = ToDecimal(a, x); e != Err::None) return e;
        if (Err e = ToDecimal(b, y); e != Err::None) return e;
        Err e = op == BinOp::Add ? DecimalAdd(x, y, r) : op == BinOp::Sub ? DecimalSub(x, y, r)
              : op == BinOp::Mul ? DecimalMul(x, y, r) : DecimalDiv(x, y, r);
        if (e == Err::DivisionByZero && x.IsZero()) e = Err::Overflow;  // 0 / 0, as Double's rule
        if (e != Err::None) return e;
        out = Value::Dec(r);
        return Err::None;
    }
    // x and y are the plain numbers, while a and b are still needed for the date, Currency and
    // Byte rules, whose types Numeric removes.
    Value x, y;
    if (Err e = Numeric(a, x); e != Err::None) return e;
    if (Err e = Numeric(b, y); e != Err::None) return e;
    // A date moved by a number of days stays a date; the difference of two dates is a
    // number of days.
    if ((op == BinOp::Add || op == BinOp::Sub) && (a.t == VT::Date || b.t == VT::Date)) {
        double p, q;
        if (Err e = ToDouble(x, p); e != Err::None) return e;
        if (Err e = ToDouble(y, q); e != Err::None) return e;
        double r = op == BinOp::Add ? p + q : p - q;
        // The difference of two dates is a Double and has no date range to keep.
        if (op == BinOp::Sub && a.t == VT::Date && b.t == VT::Date) return FloatResult(r, 3, out);
        if (!lib::InDateRange(r)) return Err::Overflow;
        out = Value::Date(r);
        return Err::None;
    }
    // The original operands are passed on, since x and y have already lost a large amount's last
    // digits to Double. Division and the operators after it do use the Doubles.
    if ((a.t == VT::Currency || b.t == VT::Currency) && (op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul))
        return CurrencyArithmetic(op, a, b, out);
    const bool bytes = a.t == VT::Byte && b.t == VT::Byte;
    int rank = std::max(Rank(x.t), Rank(y.t));
    // Single with Long widens to Double.
    if (rank == 2 && (x.t == VT::Long || y.t == VT::Long)) rank = 3;
    switch (op) {
        case BinOp::Add: case BinOp::Sub: case BinOp::Mul:
            if (rank <= 1) {
                int64_t p = x.i, q = y.i;
                // Calculated in 64 bits, where no sum or product of two Longs overflows; the
                // helpers then check the range of the result type.
                int64_t r = op == BinOp::Add ? p + q : op == BinOp::Sub ? p - q : p * q;
                if (bytes) return ByteResult(r, ain.variant || bin.variant, out);
                return IntResult(r, rank, out);
            } else {
                double p = AsDouble(x), q = AsDouble(y);
                double r = op == BinOp::Add ? p + q : op == BinOp::Sub ? p - q : p * q;
                return FloatResult(r, rank, out);
            }
        case BinOp::Div: {
            double q = AsDouble(y);
            // Zero divided by zero is an Overflow; any other number divided by zero is
            // DivisionByZero.
            if (q == 0) return AsDouble(x) == 0 ? Err::Overflow : Err::DivisionByZero;
            // A Single with anything narrower than Long, or with another Single, stays Single.
            // Whole numbers give a Double: 7 / 2 is 3.5.
            return FloatResult(AsDouble(x) / q, (x.t == VT::Single && y.t != VT::Double && y.t != VT::Long) ||
                                                   (y.t == VT::Single && x.t != VT::Double && x.t != VT::Long) ? 2 : 3, out);
        }
        case BinOp::IntDiv: case BinOp::Mod: {
            int32_t p, q;
            if (Err e = ToLong(x, p); e != Err::None) return e;
            if (Err e = ToLong(y, q); e != Err::None) return e;
            if (q == 0) return Err::DivisionByZero;
            int64_t r = op == BinOp::IntDiv ? static_cast<int64_t>(p) / q : static_cast<int64_t>(p) % q;
            // Two Bytes cannot leave the Byte range here, so it makes no difference whether they
            // came from a Variant.
            if (bytes) return ByteResult(r, false, out);
            return IntResult(r, rank == 0 ? 0 : 1, out);
        }
        case BinOp::Pow: {
            double p = AsDouble(x), q = AsDouble(y);
            if (p == 0 && q < 0) return Err::DivisionByZero;
            // A negative base with a fractional exponent has no real result.
            if (p < 0 && q != std::floor(q)) return Err::InvalidCall;
            double r = std::pow(p, q);
            if (!std::isfinite(r)) return Err::Overflow;
            out = Value::Dbl(r);
            return Err::None;
        }
        default: return Err::TypeMismatch;
    }
}

Err Negate(const Value& ain, Value& out) {
    const Value& a = Deref(ain);
    if (a.t == VT::Null) { out = NullValue(); return Err::None; }
    if (a.t == VT::Decimal) {
        DecimalNum d = a.dec->v;
        // A zero keeps no sign, so negating it does not produce a negative zero.
        d.negative = !d.negative && !d.IsZero();
        out = Value::Dec(d);
        return Err::None;
    }
    if (a.t == VT::Currency) {
        if (a.cy == INT64_MIN) return Err::Overflow;
        out = Value::Cur(-a.cy);
        return Err::None;
    }
    Value x;
    if (Err e = Numeric(a, x); e != Err::None) return e;
    switch (x.t) {
        // Negating -32768 is an Overflow, because 32768 is no Integer. A Byte arrives here as an
        // Integer, so negating the Byte 5 gives -5.
        case VT::Integer: return IntResult(-static_cast<int64_t>(x.i), 0, out);
        case VT::Long: return IntResult(-static_cast<int64_t>(x.i), 1, out);
        case VT::Single: out = Value::Sng(-x.f); return Err::None;
        default: out = Value::Dbl(-x.d); return Err::None;
    }
}

// A Boolean is reversed, while a number has its bits flipped: Not 1 is -2. A Byte is cut back to 8
// bits, so Not 1 is 254 there.
Err LogicalNot(const Value& ain, Value& out) {
    const Value& a = Deref(ain);
    if (a.t == VT::Null) { out = NullValue(); return Err::None; }
    if (a.t == VT::Boolean) { out = Value::Bool(a.i == 0); return Err::None; }
    if (a.t == VT::Byte) { out = Value::Byt(static_cast<uint8_t>(~a.i)); return Err::None; }
    int32_t x;
    if (Err e = ToLong(a, x); e != Err::None) return e;
    out = (a.t == VT::Integer || a.t == VT::Empty) ? Value::Int(~x) : Value::Lng(~x);
    return Err::None;
}

namespace {
unsigned char Fold(unsigned char c) { return static_cast<unsigned char>(os::LowerAscii(static_cast<char>(c))); }
}  // namespace

// Compares as unsigned bytes after folding, so bytes from 128 up sort behind ASCII. When one text
// is the start of the other, the shorter one is less.
int CompareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        unsigned char x = Fold(static_cast<unsigned char>(a[k])), y = Fold(static_cast<unsigned char>(b[k]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// op has to be Is or one of the six comparisons, since for two Strings anything else would be
// answered as Ge. Other operand types fall back to Binary.
Err CompareTextOp(BinOp op, const Value& ain, const Value& bin, Value& out) {
    const Value& a = Deref(ain);
    const Value& b = Deref(bin);
    if (op == BinOp::Is || a.t != VT::String || b.t != VT::String) return Binary(op, a, b, out);
    int c = CompareNoCase(a.s->s, b.s->s);
    bool r = op == BinOp::Eq ? c == 0 : op == BinOp::Ne ? c != 0 : op == BinOp::Lt ? c < 0
           : op == BinOp::Le ? c <= 0 : op == BinOp::Gt ? c > 0 : c >= 0;
    out = Value::Bool(r);
    return Err::None;
}

namespace {

using CharSet = std::bitset<256>;

// The bytes lo..hi.
CharSet Between(unsigned lo, unsigned hi) {
    if (lo > hi) return CharSet();
    // Shifts leave a block of ones and move it into place: for 3..5 the right shift by 253 keeps
    // three bits, and the left shift by 3 puts them at 3, 4 and 5.
    return ~CharSet() >> (255 - (hi - lo)) << lo;
}

// The bytes whose folded form lies in lo..hi (folded values), for case-blind sets.
CharSet FoldingInto(unsigned lo, unsigned hi) {
    struct Table {
        CharSet atMost[257];  // atMost[v]: the bytes whose folded form is below v
        Table() {
            for (unsigned v = 0; v < 256; ++v) {
                atMost[v + 1] = atMost[v];
                for (unsigned x = 0; x < 256; ++x)
                    if (lib::FoldCase(static_cast<unsigned char>(x)) == v) atMost[v + 1].set(x);
            }
        }
    };
    // Built once, on the first call, and shared by all patterns afterwards.
    static const Table table;
    if (lo > hi) return CharSet();
    // Bytes that fold to hi or lower, less those that fold below lo. The + 1 is why the table has
    // 257 entries.
    return table.atMost[hi + 1] & ~table.atMost[lo];
}

// A Like pattern read once into tests of one character each and the stars between them.
// Matching splits it at its stars: the piece before the first star must start the text,
// the piece after the last one must end it, and each piece between is taken at its
// leftmost place after the one before (the leftmost place never loses a match). A literal
// piece is found with the linear search, a short one by trying each start; a longer one
// by narrowing a window of candidate starts, one pass per test (its long literal runs
// searched), so that every test costs at most one pass over the text instead of a pass
// for each place a star might end.
class LikePattern {
   public:
    // False when the pattern is malformed (a "[" without its "]").
    bool Read(const std::string& p, bool noCase) {
        // Stored before the loop because ReadSet reads it.
        noCase_ = noCase;
        tokens_.reserve(p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            Token t;
            if (c == '*') {
                // Neighbouring stars merge into one, so no piece between two stars is empty.
                if (tokens_.empty() || tokens_.back().kind != Star) tokens_.push_back({Star, 0, 0});
                continue;
            }
            if (c == '?') t = {Any, 0, 0};
            else if (c == '#') t = {Digit, 0, 0};
            else if (c == '[') {
                // The first closing bracket ends the set, so a set cannot contain one.
                size_t close = p.find(']', i + 1);
                if (close == std::string::npos) return false;
                t = {Set, 0, static_cast<uint32_t>(sets_.size())};
                sets_.push_back(ReadSet(p, i + 1, close));
                i = close;
            } else {
                t = {Literal, noCase ? lib::FoldCase(c) : c, 0};
            }
            tokens_.push_back(t);
        }
        return true;
    }

    bool Match(const std::string& s) const {
        const size_t n = tokens_.size();
        size_t head = 0;
        while (head < n && tokens_[head].kind != Star) ++head;
        // Each token other than a star takes exactly one character, so without a star the lengths
        // have to agree.
        if (head == n) return s.size() == n && MatchesAt(s, 0, 0, n);
        size_t tailStart = n;
        while (tokens_[tailStart - 1].kind != Star) --tailStart;
        const size_t tail = n - tailStart;
        // Head and tail may not share characters: a*a needs two and does not match the text "a".
        if (s.size() < head + tail) return false;
        if (!MatchesAt(s, 0, 0, head) || !MatchesAt(s, s.size() - tail, tailStart, n)) return false;
        // The pieces between the first and the last star lie in s[head, limit).
        const size_t limit = s.size() - tail;
        size_t at = head;
        // For a*bc*d on "aXbcYd" the head and tail take one character each, the limit is 5, and bc
        // is looked for from 1 and found at 2. With a single star the loop does not run.
        for (size_t b = head + 1; b < tailStart;) {
            size_t e = b;
            while (tokens_[e].kind != Star) ++e;
            // Also a precondition of FindPiece, whose limit - m would otherwise wrap around.
            if (e - b > limit - at) return false;
            size_t found = FindPiece(s, at, limit, b, e);
            if (found == std::string::npos) return false;
            // The next piece starts behind this one, so pieces do not overlap.
            at = found + (e - b);
            b = e + 1;
        }
        return true;
    }

   private:
    enum Kind : uint8_t { Star, Literal, Any, Digit, Set };
    struct Token {
        Kind kind;
        unsigned char c;  // Literal: the byte, folded when case-blind
        uint32_t set;     // Set: its index in sets_
    };

    // The characters of the set p[b, e): "!" first negates, "x-y" is a range; case-blind,
    // a character also belongs when its folded form is among (or between) the folded ones.
    CharSet ReadSet(const std::string& p, size_t b, size_t e) const {
        bool negate = b < e && p[b] == '!';
        if (negate) ++b;
        CharSet in;
        for (size_t k = b; k < e; ++k) {
            unsigned char lo = static_cast<unsigned char>(p[k]), hi = lo;
            // A hyphen makes a range only if a character follows it inside the set; in [a-] it
            // stands for itself.
            if (k + 2 < e && p[k + 1] == '-') {
                hi = static_cast<unsigned char>(p[k + 2]);
                k += 2;
            }
            in |= Between(lo, hi);
            if (noCase_) in |= FoldingInto(lib::FoldCase(lo), lib::FoldCase(hi));
        }
        // Negated after the folded characters are added, so a case-blind [!a] refuses "A" as well.
        return negate ? ~in : in;
    }

    bool Accepts(const Token& t, unsigned char x) const {
        switch (t.kind) {
            case Literal: return (noCase_ ? lib::FoldCase(x) : x) == t.c;
            case Digit: return std::isdigit(x) != 0;
            case Set: return sets_[t.set][x];
            default: return true;
        }
    }

    // Tokens [b, e) match s from position at on (the text is long enough).
    bool MatchesAt(const std::string& s, size_t at, size_t b, size_t e) const {
        // Stops at the first token that does not accept its character.
        for (size_t k = b; k < e; ++k)
            if (!Accepts(tokens_[k], static_cast<unsigned char>(s[at + k - b]))) return false;
        return true;
    }

    // Leftmost start at or after from where tokens [b, e) match inside s[0, limit), or npos.
    size_t FindPiece(const std::string& s, size_t from, size_t limit, size_t b, size_t e) const {
        // The last start at which the whole piece still fits before limit. The caller has made
        // sure that there is one.
        const size_t m = e - b, lastStart = limit - m;
        std::string literal;
        for (size_t k = b; k < e && tokens_[k].kind == Literal; ++k) literal += static_cast<char>(tokens_[k].c);
        // The leading literal run covers the whole piece, so one search settles it.
        if (literal.size() == m) return lib::Needle(literal, noCase_).Find(s.data(), limit, from);
        constexpr size_t kShortPiece = 16;
        if (m <= kShortPiece) {
            for (size_t p = from; p <= lastStart; ++p)
                if (MatchesAt(s, p, b, e)) return p;
            return std::string::npos;
        }
        // Long literal runs are searched; every other test is tried at each live candidate.
        constexpr size_t kSearchedRun = 8;
        struct Run {
            size_t offset;
            lib::Needle needle;
        };
        std::vector<Run> runs;
        std::vector<size_t> checks;  // token offsets in the piece
        // Splits the piece: literal runs of eight or more are searched as a whole, shorter ones
        // become single checks, and a question mark needs none because it accepts any character.
        for (size_t k = b; k < e;) {
            size_t r = k;
            std::string text;
            while (r < e && tokens_[r].kind == Literal) text += static_cast<char>(tokens_[r++].c);
            if (text.size() >= kSearchedRun) {
                runs.push_back({k - b, lib::Needle(text, noCase_)});
                k = r;
                continue;
            }
            for (; k < r; ++k) checks.push_back(k - b);
            if (k < e && tokens_[k].kind != Any) checks.push_back(k - b);
            if (k < e) ++k;
        }
        std::vector<char> alive, kept;
        std::vector<size_t> hits;
        // Windows start small and double, so an early match costs little and a long text needs few
        // passes.
        size_t window = std::max<size_t>(m, 64);
        for (size_t p0 = from; p0 <= lastStart;) {
            const size_t p1 = p0 + std::min(window, lastStart + 1 - p0);  // candidates [p0, p1)
            alive.assign(p1 - p0, 1);
            bool any = true;
            for (const Run& run : runs) {
                // The range covers the run for candidates p0 to p1 - 1, so subtracting the offset
                // and p0 from a hit gives an index inside alive.
                run.needle.FindAll(s.data(), p1 + run.offset + run.needle.size() - 1, p0 + run.offset, hits);
                kept.assign(p1 - p0, 0);
                any = false;
                for (size_t h : hits) {
                    const size_t c = h - run.offset - p0;
                    // A candidate stays only if the earlier runs also allowed it, so the passes
                    // narrow the set down.
                    if (alive[c]) {
                        kept[c] = 1;
                        any = true;
                    }
                }
                alive.swap(kept);
                if (!any) break;
            }
            if (any)
                for (size_t p = p0; p < p1; ++p) {
                    if (!alive[p - p0]) continue;
                    bool ok = true;
                    for (size_t off : checks)
                        if (!Accepts(tokens_[b + off], static_cast<unsigned char>(s[p + off]))) { ok = false; break; }
                    if (ok) return p;
                }
            p0 = p1;
            // The cap keeps the doubling from overflowing.
            if (window < (size_t(1) << 30)) window *= 2;
        }
        return std::string::npos;
    }

    std::vector<Token> tokens_;
    std::vector<CharSet> sets_;
    bool noCase_ = false;
};

}  // namespace

// A malformed pattern also answers false, so ok has to be read to tell it from text that does not
// match.
bool LikeMatch(const std::string& s, const std::string& p, bool noCase, bool& ok) {
    LikePattern pattern;
    ok = pattern.Read(p, noCase);
    return ok && pattern.Match(s);
}

Err LikeOp(const Value& ain, const Value& bin, bool noCase, Value& out) {
    const Value& a = Deref(ain);
    const Value& b = Deref(bin);
    // Null on either side makes the result Null, before the pattern is even read.
    if (a.t == VT::Null || b.t == VT::Null) {
        out = Value();
        out.t = VT::Null;
        return Err::None;
    }
    std::string s, p;
    if (Err e = ToStr(a, s); e != Err::None) return e;
    if (Err e = ToStr(b, p); e != Err::None) return e;
    bool ok;
    bool r = LikeMatch(s, p, noCase, ok);
    if (!ok) return Err::InvalidPattern;
    out = Value::Bool(r);
    return Err::None;
}

Err MidAssign(Value& cell, const Value& startV, const Value& lengthV, const Value& textV) {
    std::string cur, text;
    int32_t start;
    if (Err e = ToStr(cell, cur); e != Err::None) return e;
    if (Err e = ToLong(startV, start); e != Err::None) return e;
    if (Err e = ToStr(Deref(textV), text); e != Err::None) return e;
    // Rejects a start outside the text, and with it any start in an empty text.
    if (start < 1 || static_cast<size_t>(start) > cur.size()) return Err::InvalidCall;
    // The text keeps its length: Mid(s, 2) = "XYZ" on "abc" has room for two characters and gives
    // "aXY".
    size_t n = std::min(text.size(), cur.size() - static_cast<size_t>(start - 1));
    // An omitted length means as much as fits; a given one can only reduce that.
    if (Deref(lengthV).t != VT::Missing) {
        int32_t len;
        if (Err e = ToLong(lengthV, len); e != Err::None) return e;
        if (len < 0) return Err::InvalidCall;
        n = std::min(n, static_cast<size_t>(len));
    }
    cur.replace(static_cast<size_t>(start - 1), n, text, 0, n);
    return Assign(cell, Value::Str(std::move(cur)));
}

Err AlignAssign(Value& cell, const Value& textV, bool right) {
    const Value& src = Deref(textV);
    // Records have no padding to do, so two of the same type are simply assigned.
    if (cell.t == VT::Record || src.t == VT::Record) {
        if (cell.t != VT::Record || src.t != VT::Record || !cell.a || !src.a || cell.a->record != src.a->record) return Err::TypeMismatch;
        return Assign(cell, src);
    }
    std::string cur, text;
    if (Err e = ToStr(cell, cur); e != Err::None) return e;
    if (Err e = ToStr(src, text); e != Err::None) return e;
    // The cell's present length is the field width. With a width of 5, "xy" gets three blanks
    // behind it, or before it when right is set. Longer text keeps its first characters in both
    // cases.
    size_t w = cur.size();
    if (text.size() >= w) text.resize(w);
    else if (right) text.insert(0, w - text.size(), ' ');
    else text.append(w - text.size(), ' ');
    return Assign(cell, Value::Str(std::move(text)));
}

}  // namespace basic
