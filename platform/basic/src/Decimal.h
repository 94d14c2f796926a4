// The Decimal subtype: a 96-bit unsigned integer, a sign and a power-of-ten scale 0..28
// (the value is the integer / 10^scale), exact to 28-29 significant digits.
#pragma once

#include <cstdint>
#include <string>

#include "Errors.h"

namespace basic {

struct DecimalNum {
    uint32_t lo = 0, mid = 0, hi = 0;  // the integer, low word first
    uint8_t scale = 0;
    bool negative = false;
    bool IsZero() const { return (lo | mid | hi) == 0; }
};

constexpr int kMaxDecimalScale = 28;

// Operations with Decimal's rules: results rounded half to even to the digits that fit,
// Overflow beyond 79,228,162,514,264,337,593,543,950,335.
Err DecimalAdd(const DecimalNum& a, const DecimalNum& b, DecimalNum& out);
Err DecimalSub(const DecimalNum& a, const DecimalNum& b, DecimalNum& out);
Err DecimalMul(const DecimalNum& a, const DecimalNum& b, DecimalNum& out);
Err DecimalDiv(const DecimalNum& a, const DecimalNum& b, DecimalNum& out);
int DecimalCompare(const DecimalNum& a, const DecimalNum& b);
// From a double (its 15 significant digits, as VBA converts) and from an integer.
Err DecimalFromDouble(double d, DecimalNum& out);
DecimalNum DecimalFromInt(int64_t v);
// From text: [sign] digits [. digits] [E[sign]digits], blanks around; false if it is none,
// Overflow in `e` when it is too large.
bool DecimalFromText(const std::string& s, DecimalNum& out, Err& e);
double DecimalToDouble(const DecimalNum& d);
// Currency's scaled integer (the value times 10,000) as a Decimal, and back: rounded half to
// even at the fourth decimal, Overflow beyond Currency's range.
DecimalNum DecimalFromCurrency(int64_t scaled);
Err DecimalToCurrency(const DecimalNum& d, int64_t& out);
// The text CStr and Print write: the digits without trailing zeros after the point.
std::string DecimalToText(const DecimalNum& d);
// Rounded to an integer half to even (for Fix/Int: truncated or floored when `mode` is 1 or 2).
DecimalNum DecimalRound(const DecimalNum& d, int places, int mode = 0);

struct DecObj {
    int32_t refs = 1;
    DecimalNum v;
};

}  // namespace basic
