#include "Builtins.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Objects.h"
#include "TestObjects.h"
#include "lib/Lib.h"
#include "platform/os/AsciiText.h"
#include "platform/os/OsMessageBox.h"

namespace basic {

namespace {

using Args = Value*;

// An optional argument is absent in two ways: the call was too short, or a Missing value holds its
// place. The length test comes first so that args[k] is not read beyond argc.
bool Given(const Value* args, int argc, int k) { return k < argc && Deref(args[k]).t != VT::Missing; }

// Null has no text, so it is refused before ToStr sees it; the functions below that read text
// through here inherit that rule.
Err Text(const Value& v, std::string& out) {
    const Value& d = Deref(v);
    if (d.t == VT::Null) return Err::InvalidCall;
    return ToStr(d, out);
}

// Long argument with a lower limit (Invalid procedure call below it).
Err Count(const Value& v, int32_t& out, int32_t min) {
    // On a value below the limit, out already holds the converted number, so callers must look at
    // the Err before using it.
    if (Err e = ToLong(v, out); e != Err::None) return e;
    return out < min ? Err::InvalidCall : Err::None;
}

// The common exit of the text functions: it applies the string length limit, then moves the text
// into the result. On failure out stays as it was.
Err StrResult(std::string s, Value& out) {
    if (static_cast<int64_t>(s.size()) > GetLimits().maxString) return Err::OutOfStringSpace;
    out = Value::Str(std::move(s));
    return Err::None;
}

// The length of a string is read in place without copying it; other kinds of value are measured by
// the text they convert to.
Err Len(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    std::string s;
    if (v.t == VT::String) { out = Value::Lng(static_cast<int32_t>(v.s->s.size())); return Err::None; }
    if (Err e = Text(v, s); e != Err::None) return e;
    out = Value::Lng(static_cast<int32_t>(s.size()));
    return Err::None;
}

Err Left(BuiltinEnv&, Args a, int, Value& out) {
    std::string s;
    int32_t n;
    if (Err e = Text(a[0], s); e != Err::None) return e;
    if (Err e = Count(a[1], n, 0); e != Err::None) return e;
    // Count has already refused negative numbers, so n widens to size_t unharmed. A count beyond
    // the text gives the whole text: Left("abc", 10) takes min(10, 3) = 3 characters.
    return StrResult(s.substr(0, std::min<size_t>(n, s.size())), out);
}

Err Right(BuiltinEnv&, Args a, int, Value& out) {
    std::string s;
    int32_t n;
    if (Err e = Text(a[0], s); e != Err::None) return e;
    if (Err e = Count(a[1], n, 0); e != Err::None) return e;
    // Clamping k to the length keeps s.size() - k from wrapping below zero. Right("abc", 2) gives
    // k = 2 and starts at offset 1, which is "bc".
    size_t k = std::min<size_t>(n, s.size());
    return StrResult(s.substr(s.size() - k), out);
}

Err Mid(BuiltinEnv&, Args a, int argc, Value& out) {
    // Without a length, n stays at INT32_MAX, which substr cuts down to the rest of the text.
    // Start counts from 1: Mid("abcdef", 3, 2) becomes substr(2, 2), which is "cd".
    int32_t start, n = INT32_MAX;
    if (Err e = Count(a[1], start, 1); e != Err::None) return e;
    if (Given(a, argc, 2))
        if (Err e = Count(a[2], n, 0); e != Err::None) return e;
    const Value& v = Deref(a[0]);
    if (v.t == VT::String) {  // no copy of the whole text for one character
        const std::string& s = v.s->s;
        // A start past the end answers an empty string. The test must come before substr, which
        // throws when its offset exceeds the size.
        if (static_cast<size_t>(start) > s.size()) return StrResult(std::string(), out);
        return StrResult(s.substr(start - 1, n), out);
    }
    std::string s;
    if (Err e = Text(v, s); e != Err::None) return e;
    if (static_cast<size_t>(start) > s.size()) return StrResult(std::string(), out);
    return StrResult(s.substr(start - 1, n), out);
}

Err Case(Args a, Value& out, bool upper) {
    std::string s;
    if (Err e = Text(a[0], s); e != Err::None) return e;
    return StrResult(upper ? os::Upper(std::move(s)) : os::Lower(std::move(s)), out);
}
Err LCase(BuiltinEnv&, Args a, int, Value& out) { return Case(a, out, false); }
Err UCase(BuiltinEnv&, Args a, int, Value& out) { return Case(a, out, true); }

Err Trimmed(Args a, Value& out, bool left, bool right) {
    std::string s;
    if (Err e = Text(a[0], s); e != Err::None) return e;
    // b and e enclose the part that is kept. Only the space character is removed, so tabs and line
    // ends stay. On a text of blanks b meets e, and the second loop's e > b test stops it from
    // crossing back.
    size_t b = 0, e = s.size();
    if (left) while (b < e && s[b] == ' ') ++b;
    if (right) while (e > b && s[e - 1] == ' ') --e;
    return StrResult(s.substr(b, e - b), out);
}
Err LTrim(BuiltinEnv&, Args a, int, Value& out) { return Trimmed(a, out, true, false); }
Err RTrim(BuiltinEnv&, Args a, int, Value& out) { return Trimmed(a, out, false, true); }
Err Trim(BuiltinEnv&, Args a, int, Value& out) { return Trimmed(a, out, true, true); }

Err Space(BuiltinEnv&, Args a, int, Value& out) {
    int32_t n;
    if (Err e = Count(a[0], n, 0); e != Err::None) return e;
    // StrResult checks the same limit, but only after the string exists; testing here avoids
    // allocating a huge one first.
    if (n > GetLimits().maxString) return Err::OutOfStringSpace;
    return StrResult(std::string(n, ' '), out);
}

Err String(BuiltinEnv&, Args a, int, Value& out) {
    int32_t n;
    if (Err e = Count(a[0], n, 0); e != Err::None) return e;
    if (n > GetLimits().maxString) return Err::OutOfStringSpace;
    // The fill character comes from the first character of a string or from the low byte of a
    // number: String(3, 65) gives "AAA", and 321 gives the same because 321 & 0xFF is 65.
    const Value& c = Deref(a[1]);
    char ch;
    if (c.t == VT::String) {
        if (c.s->s.empty()) return Err::InvalidCall;
        ch = c.s->s[0];
    } else {
        int32_t code;
        if (Err e = ToLong(c, code); e != Err::None) return e;
        ch = static_cast<char>(code & 0xFF);
    }
    return StrResult(std::string(n, ch), out);
}

Err Chr(BuiltinEnv&, Args a, int, Value& out) {
    int32_t code;
    if (Err e = ToLong(a[0], code); e != Err::None) return e;
    // Unlike String, which keeps the low byte of a larger code, this refuses codes outside 0 to
    // 255.
    if (code < 0 || code > 255) return Err::InvalidCall;
    return StrResult(std::string(1, static_cast<char>(code)), out);
}

Err Asc(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    if (v.t == VT::String) {
        if (v.s->s.empty()) return Err::InvalidCall;
        // Going through unsigned char keeps characters above 127 in the range 128 to 255 instead
        // of turning negative.
        out = Value::Int(static_cast<unsigned char>(v.s->s[0]));
        return Err::None;
    }
    std::string s;
    if (Err e = Text(v, s); e != Err::None) return e;
    if (s.empty()) return Err::InvalidCall;
    out = Value::Int(static_cast<unsigned char>(s[0]));
    return Err::None;
}

// Numbers of zero or more get a leading space where a minus sign would stand, so Str(5) is " 5". A
// string argument must parse as a number and is reformatted from its value, not passed through.
// Booleans get no space.
Err Str(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    std::string s;
    if (v.t == VT::String) {
        double d;
        if (!ParseNumber(v.s->s, d)) return Err::TypeMismatch;
        s = FormatDouble(d);
        if (d >= 0) s = " " + s;
        return StrResult(s, out);
    }
    if (Err e = ToStr(v, s); e != Err::None) return e;
    if (v.IsNumeric() && v.t != VT::Boolean) {
        double d;
        ToDouble(v, d);
        if (d >= 0) s = " " + s;
    }
    return StrResult(s, out);
}

Err Val(BuiltinEnv&, Args a, int, Value& out) {
    std::string s;
    if (Err e = Text(a[0], s); e != Err::None) return e;
    double d;
    // Val has its own parser, ValOf, whereas Str and the numeric functions read strings with
    // ParseNumber; the two must not be swapped without checking what each accepts.
    if (Err e = ValOf(s, d); e != Err::None) return e;
    out = Value::Dbl(d);
    return Err::None;
}

Err Convert(Args a, Value& out, VT type) {
    Value v = Deref(a[0]);
    if (v.t == VT::Missing || (v.t == VT::Array && type != VT::String)) return Err::TypeMismatch;  // CStr(bytes) is their text
    if (Err e = Coerce(v, type); e != Err::None) return e;
    out = std::move(v);
    out.fixed = false;
    return Err::None;
}
Err CInt(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::Integer); }
Err CLng(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::Long); }
Err CSng(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::Single); }
Err CDbl(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::Double); }
Err CStr(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::String); }
Err CBool(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::Boolean); }
Err CDec(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::Decimal); }
Err CByte(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::Byte); }
Err CCur(BuiltinEnv&, Args a, int, Value& out) { return Convert(a, out, VT::Currency); }
Err CVar(BuiltinEnv&, Args a, int, Value& out) { out = Deref(a[0]); return Err::None; }
// CLngPtr (and CLngLng on 64-bit builds): an address-sized whole number, a Long on 32-bit
// builds, held as a Double on 64-bit ones (as LongPtr and LongLong variables are).
Err CLngPtr(BuiltinEnv&, Args a, int, Value& out) {
    if (sizeof(void*) == 4) return Convert(a, out, VT::Long);
    double d;
    if (Err e = ToDouble(a[0], d); e != Err::None) return e;
    d = RoundEven(d);
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return Err::Overflow;
    out = Value::Dbl(d);
    return Err::None;
}

// Numeric functions that keep the argument's type where Basic does.
Err NumericArg(const Value& in, Value& v) {
    v = Deref(in);
    v.fixed = false;
    // Empty counts as Integer 0 and a Boolean as its Integer value, so Abs and Rounded need no
    // cases for them. Numeric strings become Doubles below.
    if (v.t == VT::Empty) { v = Value::Int(0); return Err::None; }
    if (v.t == VT::Boolean) { v = Value::Int(v.i); return Err::None; }
    if (v.t == VT::String) {
        double d;
        if (!ParseNumber(v.s->s, d)) return Err::TypeMismatch;
        v = Value::Dbl(d);
    }
    return v.IsNumeric() || v.t == VT::Date ? Err::None : Err::TypeMismatch;
}

Err Abs(BuiltinEnv&, Args a, int, Value& out) {
    Value v;
    if (Err e = NumericArg(a[0], v); e != Err::None) return e;
    // The lowest value of a signed type has no positive counterpart: -32768 would need 32768,
    // beyond an Integer's 32767, so it overflows rather than widening to a Long. A Date falls to
    // the default case and comes back as a Double.
    switch (v.t) {
        case VT::Integer: if (v.i == -32768) return Err::Overflow; out = Value::Int(std::abs(v.i)); break;
        case VT::Long: if (v.i == INT32_MIN) return Err::Overflow; out = Value::Lng(std::abs(v.i)); break;
        case VT::Single: out = Value::Sng(std::fabs(v.f)); break;
        case VT::Byte: out = v; break;
        case VT::Currency: if (v.cy == INT64_MIN) return Err::Overflow; out = Value::Cur(v.cy < 0 ? -v.cy : v.cy); break;
        case VT::Decimal: {
            DecimalNum d = v.dec->v;
            d.negative = false;
            out = Value::Dec(d);
            break;
        }
        default: out = Value::Dbl(std::fabs(v.d)); break;
    }
    return Err::None;
}

// Int and Fix differ only below zero: for -2.5, Int takes the floor, -3, and Fix cuts the
// fraction, -2. The result keeps the type NumericArg settled on, and whole-number types pass
// through unchanged.
Err Rounded(Args a, Value& out, bool toward0) {
    Value v;
    if (Err e = NumericArg(a[0], v); e != Err::None) return e;
    if (v.t == VT::Single) out = Value::Sng(toward0 ? std::trunc(v.f) : std::floor(v.f));
    else if (v.t == VT::Double) out = Value::Dbl(toward0 ? std::trunc(v.d) : std::floor(v.d));
    else if (v.t == VT::Date) out = Value::Date(toward0 ? std::trunc(v.d) : std::floor(v.d));  // Int(Now) is today
    else if (v.t == VT::Decimal) out = Value::Dec(DecimalRound(v.dec->v, 0, toward0 ? 1 : 2));
    else if (v.t == VT::Currency) {  // exact in the scaled integer (the quotient truncates)
        int64_t whole = v.cy / 10000;
        // Division truncates toward zero, so a negative amount with a fraction needs one more step
        // down for Int. For -2.5 the scaled value is -25000: the quotient is -2, the remainder
        // -5000, and whole becomes -3.
        if (!toward0 && v.cy % 10000 < 0) --whole;
        // This must precede the multiplication, which would overflow. Only the low end needs it,
        // since rounding down or toward zero cannot raise a positive amount.
        if (whole < INT64_MIN / 10000) return Err::Overflow;  // Int of the lowest amount
        out = Value::Cur(whole * 10000);
    } else out = v;
    return Err::None;
}
Err Int(BuiltinEnv&, Args a, int, Value& out) { return Rounded(a, out, false); }
Err Fix(BuiltinEnv&, Args a, int, Value& out) { return Rounded(a, out, true); }

Err Sgn(BuiltinEnv&, Args a, int, Value& out) {
    double d;
    if (Err e = ToDouble(a[0], d); e != Err::None) return e;
    out = Value::Int(d > 0 ? 1 : d < 0 ? -1 : 0);
    return Err::None;
}

// Shared body of the one-argument math functions. The domain is tested before fn runs, so Log(0)
// and Sqr(-1) are invalid calls; a result that is not finite, as from Exp(1000), is reported as
// Overflow.
Err Math(Args a, Value& out, double (*fn)(double), bool positive, bool nonNegative) {
    double d;
    if (Err e = ToDouble(a[0], d); e != Err::None) return e;
    if ((nonNegative && d < 0) || (positive && d <= 0)) return Err::InvalidCall;
    double r = fn(d);
    if (!std::isfinite(r)) return Err::Overflow;
    out = Value::Dbl(r);
    return Err::None;
}
// The std functions are overloaded for several types; these wrappers give Math one plain
// double(double) function to point at.
double SqrtFn(double d) { return std::sqrt(d); }
double ExpFn(double d) { return std::exp(d); }
double LogFn(double d) { return std::log(d); }
double SinFn(double d) { return std::sin(d); }
double CosFn(double d) { return std::cos(d); }
double TanFn(double d) { return std::tan(d); }
double AtnFn(double d) { return std::atan(d); }
Err Sqr(BuiltinEnv&, Args a, int, Value& out) { return Math(a, out, SqrtFn, false, true); }
Err Exp(BuiltinEnv&, Args a, int, Value& out) { return Math(a, out, ExpFn, false, false); }
Err Log(BuiltinEnv&, Args a, int, Value& out) { return Math(a, out, LogFn, true, false); }
Err Sin(BuiltinEnv&, Args a, int, Value& out) { return Math(a, out, SinFn, false, false); }
Err Cos(BuiltinEnv&, Args a, int, Value& out) { return Math(a, out, CosFn, false, false); }
Err Tan(BuiltinEnv&, Args a, int, Value& out) { return Math(a, out, TanFn, false, false); }
Err Atn(BuiltinEnv&, Args a, int, Value& out) { return Math(a, out, AtnFn, false, false); }

// Decimal and Currency keep their type and are rounded without passing through binary fractions.
// Other numbers, Integers included, are answered as Double.
Err Round(BuiltinEnv&, Args a, int argc, Value& out) {
    double d;
    int32_t places = 0;
    if (Err e = ToDouble(a[0], d); e != Err::None) return e;
    if (Given(a, argc, 1))
        if (Err e = Count(a[1], places, 0); e != Err::None) return e;
    if (Deref(a[0]).t == VT::Decimal) {  // a Decimal rounds exactly and stays one
        out = Value::Dec(DecimalRound(Deref(a[0]).dec->v, places > kMaxDecimalScale ? kMaxDecimalScale : places));
        return Err::None;
    }
    if (Deref(a[0]).t == VT::Currency) {  // rounded in its scaled integer, half to even
        const int64_t cy = Deref(a[0]).cy;
        int64_t unit = 1;
        // unit is the weight of the last kept place in the amount scaled by 10000: two places give
        // 100. From four places on it is 1, the remainder is 0 and the amount comes back
        // unchanged.
        for (int k = places; k < 4; ++k) unit *= 10;
        int64_t q = cy / unit, r = cy % unit;
        // The remainder has the sign of cy, hence the mirrored branches. With three places, 1.2345
        // is 12345: q = 1234 and r = 5, an exact half, and the even q stays, giving 1.2340. For
        // 1.2355, q = 1235 is odd and becomes 1236.
        if (2 * r > unit || (2 * r == unit && (q & 1))) ++q;
        else if (2 * r < -unit || (2 * r == -unit && (q & 1))) --q;
        // Rounding away from zero near the ends of the range can push q * unit out of 64 bits;
        // dividing the limits tests this without overflowing.
        if (q > INT64_MAX / unit || q < INT64_MIN / unit) return Err::Overflow;
        out = Value::Cur(q * unit);
        return Err::None;
    }
    // More places than a double reliably holds would add nothing, and the cap keeps the scale at
    // 1e15 or less, which a double represents exactly.
    if (places > 15) places = 15;
    double scale = std::pow(10.0, places);
    out = Value::Dbl(RoundEven(d * scale) / scale);
    return Err::None;
}

Err Radix(Args a, Value& out, const char* fmt) {
    int32_t v;
    if (Err e = ToLong(a[0], v); e != Err::None) return e;
    const Value& d = Deref(a[0]);
    // A negative Integer is shown in its own 16 bits, so Hex(-1) is "FFFF"; a Long of -1 fills 32
    // bits and gives "FFFFFFFF".
    uint32_t bits = (d.t == VT::Integer && v < 0) ? static_cast<uint16_t>(v) : static_cast<uint32_t>(v);
    // The longest output is 32 bits in octal, 11 digits and the terminator, so 16 bytes suffice.
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, bits);
    return StrResult(buf, out);
}
Err Hex(BuiltinEnv&, Args a, int, Value& out) { return Radix(a, out, "%X"); }
Err Oct(BuiltinEnv&, Args a, int, Value& out) { return Radix(a, out, "%o"); }

Err Bound(Args a, int argc, Value& out, bool upper) {
    const Value& v = Deref(a[0]);
    if (v.t != VT::Array) return Err::TypeMismatch;
    int32_t dim = 1;
    if (Given(a, argc, 1))
        if (Err e = ToLong(a[1], dim); e != Err::None) return e;
    // An array without storage or dimensions yet has no bounds and fails like a wrong dimension
    // number. Dimensions count from 1 in the language and from 0 in lb and count.
    if (!v.a || v.a->dims == 0 || dim < 1 || dim > v.a->dims) return Err::SubscriptRange;
    int64_t lb = v.a->lb[dim - 1];
    // Only the lower bound and the element count are stored: lower bound 5 with 3 elements gives 5
    // + 3 - 1 = 7. The sum is made in 64 bits before narrowing.
    out = Value::Lng(static_cast<int32_t>(upper ? lb + v.a->count[dim - 1] - 1 : lb));
    return Err::None;
}
Err LBound(BuiltinEnv&, Args a, int argc, Value& out) { return Bound(a, argc, out, false); }
Err UBound(BuiltinEnv&, Args a, int argc, Value& out) { return Bound(a, argc, out, true); }

Err IsNumeric(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    double d;
    // Empty counts as numeric, and a string does if ParseNumber accepts it; the parsed number
    // itself is not needed.
    out = Value::Bool(v.IsNumeric() || v.t == VT::Empty || (v.t == VT::String && ParseNumber(v.s->s, d)));
    return Err::None;
}
Err IsEmpty(BuiltinEnv&, Args a, int, Value& out) { out = Value::Bool(Deref(a[0]).t == VT::Empty); return Err::None; }
Err IsMissing(BuiltinEnv&, Args a, int, Value& out) { out = Value::Bool(Deref(a[0]).t == VT::Missing); return Err::None; }
Err IsArray(BuiltinEnv&, Args a, int, Value& out) { out = Value::Bool(Deref(a[0]).t == VT::Array); return Err::None; }

Err VarType(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    // Arrays answer 8192 plus the code of their element type, so an array of Long gives 8195. An
    // element type of Empty marks a Variant array and must map to 12 here, because VarTypeCode
    // would answer 0 for it.
    int code = v.t == VT::Array ? 8192 + (v.a && v.a->elem != VT::Empty ? VarTypeCode(v.a->elem) : 12) : VarTypeCode(v.t);
    out = Value::Int(code);
    return Err::None;
}

Err TypeNameFn(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    std::string n = v.t == VT::Array    ? std::string(v.a && v.a->elem != VT::Empty ? TypeName(v.a->elem) : "Variant") + "()"
                    : v.t == VT::Object ? ObjectTypeName(v)
                                        : TypeName(v.t);
    return StrResult(n, out);
}

Err StrReverse(BuiltinEnv&, Args a, int, Value& out) {
    std::string s;
    if (Err e = Text(a[0], s); e != Err::None) return e;
    std::reverse(s.begin(), s.end());
    return StrResult(std::move(s), out);
}

Err ErrNumberFn(BuiltinEnv& env, Args, int, Value& out) {
    out = Value::Lng(env.errNumber);
    return Err::None;
}
Err ErrDescriptionFn(BuiltinEnv& env, Args, int, Value& out) { return StrResult(env.errDescription, out); }
Err ErrClearFn(BuiltinEnv& env, Args, int, Value& out) {
    env.errNumber = 0;
    env.errDescription.clear();
    env.errSource.clear();
    env.errHelpFile.clear();
    env.errHelpContext = 0;
    out = Value();
    return Err::None;
}
Err ErrSourceFn(BuiltinEnv& env, Args, int, Value& out) { return StrResult(env.errSource, out); }
Err ErrHelpFileFn(BuiltinEnv& env, Args, int, Value& out) { return StrResult(env.errHelpFile, out); }
Err ErrHelpContextFn(BuiltinEnv& env, Args, int, Value& out) {
    out = Value::Lng(env.errHelpContext);
    return Err::None;
}
Err ErrLastDllErrorFn(BuiltinEnv& env, Args, int, Value& out) {
    out = Value::Lng(env.lastDllError);
    return Err::None;
}
// Error[$]([number]): the text of a run-time error number, or of the current error.
Err ErrorTextFn(BuiltinEnv& env, Args a, int argc, Value& out) {
    if (!Given(a, argc, 0)) return StrResult(env.errDescription, out);
    int32_t n;
    if (Err e = ToLong(a[0], n); e != Err::None) return e;
    if (n < 0 || n > 65535) return Err::InvalidCall;
    return StrResult(n == 0 ? std::string() : ErrTextOfNumber(n), out);
}
// Err.Raise number [, source [, description [, helpfile [, helpcontext]]]]
Err ErrRaiseFn(BuiltinEnv& env, Args a, int argc, Value& out) {
    int32_t n;
    if (Err e = ToLong(a[0], n); e != Err::None) return e;
    // 1..65535, or a class's own number below zero (vbObjectError + n)
    if (n == 0 || n > 65535) return Err::InvalidCall;
    env.raiseNumber = n;
    env.raiseText = ErrTextOfNumber(n);
    env.raiseSource.clear();
    if (Given(a, argc, 1))
        if (Err e = Text(a[1], env.raiseSource); e != Err::None) return e;
    if (Given(a, argc, 2))
        if (Err e = Text(a[2], env.raiseText); e != Err::None) return e;
    env.raiseHelpFile.clear();
    env.raiseHelpContext = 0;
    if (Given(a, argc, 3))
        if (Err e = Text(a[3], env.raiseHelpFile); e != Err::None) return e;
    if (Given(a, argc, 4))
        if (Err e = ToLong(a[4], env.raiseHelpContext); e != Err::None) return e;
    out = Value();
    return Err::UserError;
}

Err MsgBox(BuiltinEnv& env, Args a, int argc, Value& out) {
    std::string text, title = "Basic";
    int32_t buttons = 0;
    if (Err e = Text(a[0], text); e != Err::None) return e;
    if (Given(a, argc, 1))
        if (Err e = ToLong(a[1], buttons); e != Err::None) return e;
    if (Given(a, argc, 2))
        if (Err e = Text(a[2], title); e != Err::None) return e;
    int r = 0;
    if (!env.tests || !env.tests->MsgBox(text, buttons, title, r))
        r = os::ShowSystemMessageBox(env.ownerWindow, text, title, static_cast<uint32_t>(buttons));
    out = Value::Int(r);
    return Err::None;
}

const Builtin kBuiltins[] = {
    {"len", 1, 1, false, Len},       {"left", 2, 2, true, Left},        {"right", 2, 2, true, Right},
    {"mid", 2, 3, true, Mid},        {"lcase", 1, 1, true, LCase},
    {"ucase", 1, 1, true, UCase},    {"ltrim", 1, 1, true, LTrim},      {"rtrim", 1, 1, true, RTrim},
    {"trim", 1, 1, true, Trim},      {"space", 1, 1, true, Space},      {"string", 2, 2, true, String},
    {"chr", 1, 1, true, Chr},        {"asc", 1, 1, false, Asc},         {"str", 1, 1, true, Str},
    {"val", 1, 1, false, Val},       {"cint", 1, 1, false, CInt},       {"clng", 1, 1, false, CLng},
    {"clngptr", 1, 1, false, CLngPtr},
#if defined(_WIN64) || !defined(_WIN32)
    {"clnglng", 1, 1, false, CLngPtr},
#endif
    {"csng", 1, 1, false, CSng},     {"cdbl", 1, 1, false, CDbl},       {"cdec", 1, 1, false, CDec},       {"cbyte", 1, 1, false, CByte},     {"ccur", 1, 1, false, CCur},       {"cstr", 1, 1, false, CStr},
    {"cbool", 1, 1, false, CBool},   {"cvar", 1, 1, false, CVar},       {"abs", 1, 1, false, Abs},
    {"int", 1, 1, false, Int},       {"fix", 1, 1, false, Fix},         {"sgn", 1, 1, false, Sgn},
    {"sqr", 1, 1, false, Sqr},       {"exp", 1, 1, false, Exp},         {"log", 1, 1, false, Log},
    {"sin", 1, 1, false, Sin},       {"cos", 1, 1, false, Cos},         {"tan", 1, 1, false, Tan},
    {"atn", 1, 1, false, Atn},       {"round", 1, 2, false, Round},     {"hex", 1, 1, true, Hex},
    {"oct", 1, 1, true, Oct},        {"lbound", 1, 2, false, LBound},   {"ubound", 1, 2, false, UBound},
    {"isnumeric", 1, 1, false, IsNumeric}, {"isempty", 1, 1, false, IsEmpty},
    {"ismissing", 1, 1, false, IsMissing}, {"isarray", 1, 1, false, IsArray},
    {"vartype", 1, 1, false, VarType}, {"typename", 1, 1, false, TypeNameFn},
    {"strreverse", 1, 1, false, StrReverse},
    {"msgbox", 1, 3, false, MsgBox},
    // The Err object's members; the compiler maps Err.Number and friends to these.
    {"err", 0, 0, false, ErrNumberFn},   {"err.description", 0, 0, false, ErrDescriptionFn},
    {"err.clear", 0, 0, false, ErrClearFn}, {"err.raise", 1, 5, false, ErrRaiseFn},
    {"err.source", 0, 0, false, ErrSourceFn}, {"err.helpfile", 0, 0, false, ErrHelpFileFn},
    {"err.helpcontext", 0, 0, false, ErrHelpContextFn}, {"err.lastdllerror", 0, 0, false, ErrLastDllErrorFn}, {"error", 0, 1, true, ErrorTextFn},
};

}  // namespace

// The library's table (lib/Lib.h) follows the core's: its indices start after the core's.
constexpr int kCoreCount = static_cast<int>(sizeof kBuiltins / sizeof kBuiltins[0]);

// Scripts see these numbers through VarType, so they are spelled out rather than taken from the
// enumerators' order. Kinds not listed answer 12, the Variant code; arrays are handled by VarType
// before it calls here.
int VarTypeCode(VT t) {
    switch (t) {
        case VT::Empty: return 0;
        case VT::Null: return 1;
        case VT::Integer: return 2;
        case VT::Long: return 3;
        case VT::Single: return 4;
        case VT::Double: return 5;
        case VT::Date: return 7;
        case VT::String: return 8;
        case VT::Missing: return 10;
        case VT::Boolean: return 11;
        case VT::Record: return 36;
        case VT::Object: return 9;
        case VT::Decimal: return 14;
        case VT::Byte: return 17;
        case VT::Currency: return 6;
        default: return 12;
    }
}

int FindBuiltin(const std::string& name) {
    // Looked up for every name the compiler meets: one table of all, made once (the first
    // of two equal names wins, as the core functions come before the library's).
    static const std::unordered_map<std::string, int> index = [] {
        std::unordered_map<std::string, int> all;
        // emplace leaves an existing key untouched, which is what lets the earlier entry win; the
        // order of these two loops therefore matters.
        for (int k = 0; k < kCoreCount; ++k) all.emplace(kBuiltins[k].name, k);
        for (int k = 0; k < LibBuiltinCount(); ++k) all.emplace(GetLibBuiltin(k).name, kCoreCount + k);
        return all;
    }();
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

int BuiltinCount() { return kCoreCount + LibBuiltinCount(); }

// Index must be one that FindBuiltin found; its -1 has to be sorted out beforehand, as there is no
// range check. The index kCoreCount itself is entry 0 of the library.
const Builtin& GetBuiltin(int index) { return index < kCoreCount ? kBuiltins[index] : GetLibBuiltin(index - kCoreCount); }

bool PureBuiltin(int index) {
    static const std::vector<bool> pure = [] {
        static const char* const kPure[] = {
            "len", "left", "right", "mid", "instr", "instrrev", "lcase", "ucase", "ltrim", "rtrim", "trim", "space",
            "string", "chr", "chrw", "asc", "ascw", "str", "val", "cint", "clng", "csng", "cdbl", "cdec", "cbyte", "ccur",
            "cstr", "cbool", "choose", "switch", "rgb", "qbcolor", "cvar", "abs", "int", "fix", "sgn", "sqr", "exp", "log",
            "sin", "cos", "tan", "atn", "round", "hex", "oct", "lbound", "ubound", "isnumeric", "isempty", "isnull",
            "ismissing", "isarray", "vartype", "typename", "strcomp", "strreverse", "replace", "strconv", "format", "error",
            "cdate", "cvdate", "isdate", "datevalue", "timevalue", "dateserial", "timeserial", "year", "month", "day",
            "hour", "minute", "second", "weekday", "dateadd", "datediff", "datepart", "monthname", "weekdayname",
            "null", "iif", "array", "split", "join", "filter",
            "err", "err.description", "err.source"};  // Err only read: what a watch copies of it
        std::vector<bool> all(static_cast<size_t>(kCoreCount + LibBuiltinCount()), false);
        for (const char* name : kPure)
            if (int b = FindBuiltin(name); b >= 0) all[static_cast<size_t>(b)] = true;
        // The library's named constants (vbCrLf, vbTextCompare ...).
        for (size_t b = 0; b < all.size(); ++b)
            if (ConstantBuiltin(static_cast<int>(b))) all[b] = true;
        return all;
    }();
    return index >= 0 && static_cast<size_t>(index) < pure.size() && pure[static_cast<size_t>(index)];
}

bool ConstantBuiltin(int index) {
    if (index < 0 || index >= kCoreCount + LibBuiltinCount()) return false;
    const Builtin& f = GetBuiltin(index);
    return f.minArgs == 0 && f.maxArgs == 0 && std::string_view(f.name).starts_with("vb");
}

bool DoubleBuiltin(int index) {
    static const std::vector<int> doubles = [] {
        std::vector<int> found;
        for (const char* name : {"sqr", "exp", "log", "sin", "cos", "tan", "atn", "cdbl"})
            if (int b = FindBuiltin(name); b >= 0) found.push_back(b);
        return found;
    }();
    return std::find(doubles.begin(), doubles.end(), index) != doubles.end();
}

}  // namespace basic
