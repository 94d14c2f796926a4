/*
 * Does decimal arithmetic, comparison, rounding and text conversion on integers, so that digits
 * are not lost to floating point. An operation lifts the 96-bit integers of its operands into a
 * wide Big with Mantissa, brings them to a common scale where the sum or comparison needs it, and
 * works there. Pack takes the result back to 96 bits and a scale of at most 28, so the four
 * operations and text reading share one rounding and one overflow test. The four operations write
 * out last, so it may be the same object as an operand.
 */
#include "Decimal.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace basic {

namespace {

// An unsigned integer wide enough for any intermediate result: a 96-bit operand scaled by
// up to 10^66 (a quotient's extra digits), or the product of two 96-bit operands.
struct Big {
    // Twelve words are 384 bits. The largest dividend, a 96-bit integer times 10^66, takes about
    // 316 bits, which is why the callers that only scale operands can ignore the answer of
    // MulPow10.
    static constexpr int kLimbs = 12;
    uint32_t w[kLimbs] = {};

    bool IsZero() const {
        for (uint32_t x : w)
            if (x) return false;
        return true;
    }
    // True when the number needs more than 96 bits.
    bool Above96() const {
        for (int k = 3; k < kLimbs; ++k)
            if (w[k]) return true;
        return false;
    }
    // Multiplies by m; false when it no longer fits.
    bool MulSmall(uint32_t m) {
        uint64_t carry = 0;
        for (uint32_t& x : w) {
            // (2^32 - 1)^2 plus a carry below 2^32 stays under 2^64, so the sum cannot lose bits.
            const uint64_t p = static_cast<uint64_t>(x) * m + carry;
            x = static_cast<uint32_t>(p);
            carry = p >> 32;
        }
        return carry == 0;
    }
    // Divides by d (> 0), answering the remainder.
    uint32_t DivSmall(uint32_t d) {
        uint64_t rem = 0;
        for (int k = kLimbs - 1; k >= 0; --k) {
            // The remainder is below d, so cur / d is below 2^32 and fits one word. The walk must
            // start at the top word, since each remainder is carried down into the next.
            const uint64_t cur = (rem << 32) | w[k];
            w[k] = static_cast<uint32_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<uint32_t>(rem);
    }
    bool AddBig(const Big& o) {
        uint64_t carry = 0;
        for (int k = 0; k < kLimbs; ++k) {
            const uint64_t s = static_cast<uint64_t>(w[k]) + o.w[k] + carry;
            w[k] = static_cast<uint32_t>(s);
            carry = s >> 32;
        }
        return carry == 0;
    }
    // this - o, with this >= o.
    void SubBig(const Big& o) {
        int64_t borrow = 0;
        for (int k = 0; k < kLimbs; ++k) {
            int64_t d = static_cast<int64_t>(w[k]) - o.w[k] - borrow;
            borrow = d < 0;
            // A negative difference borrows 2^32 from the next word: 0 - 1 leaves 4294967295 here
            // and a borrow of 1. Because this >= o, no borrow remains after the top word.
            if (d < 0) d += int64_t(1) << 32;
            w[k] = static_cast<uint32_t>(d);
        }
    }
    int Cmp(const Big& o) const {
        for (int k = kLimbs - 1; k >= 0; --k)
            if (w[k] != o.w[k]) return w[k] < o.w[k] ? -1 : 1;
        return 0;
    }
    bool Bit(int b) const { return (w[b / 32] >> (b % 32)) & 1u; }
    void ShiftLeft1() {
        // From the top down, so that w[k - 1] still holds its old top bit when it is taken over.
        for (int k = kLimbs - 1; k > 0; --k) w[k] = (w[k] << 1) | (w[k - 1] >> 31);
        w[0] <<= 1;
    }
    // Multiplies by 10^n; false when it no longer fits.
    bool MulPow10(int n) {
        // 10^9 is the largest power of ten a 32-bit word holds, so n = 20 multiplies by 10^9, 10^9
        // and 10^2. With n = 0 the number stays as it is.
        for (; n > 0; n -= 9)
            if (!MulSmall(n >= 9 ? 1000000000u : static_cast<uint32_t>(std::pow(10, n)))) return false;
        return true;
    }
};

Big Mantissa(const DecimalNum& d) {
    Big b;
    b.w[0] = d.lo;
    b.w[1] = d.mid;
    b.w[2] = d.hi;
    return b;
}

// A number and a scale into a Decimal: digits are dropped (rounding half to even, `sticky`
// telling that something non-zero was dropped before) until it fits 96 bits and the
// scale 28; Overflow when it does not fit at scale 0.
Err Pack(Big m, int scale, bool negative, bool sticky, DecimalNum& out) {
    int last = 0;  // the most significant digit dropped so far
    bool dropped = false;
    // Digits beyond scale 28 go even when the number would fit; digits beyond 96 bits go only
    // while there is a fraction to give up. An integer still too wide at scale 0 leaves the loop
    // and is refused below.
    while (scale > kMaxDecimalScale || (m.Above96() && scale > 0)) {
        // Only the last digit dropped can be a half; the ones before it just tell whether it is an
        // exact half. Cutting 1.2501 to one decimal drops 1, 0 and 5, so the 1 makes it sticky and
        // gives 1.3, while 1.25 is a true half and goes to the even 1.2.
        if (dropped) sticky = sticky || last != 0;
        last = static_cast<int>(m.DivSmall(10));
        dropped = true;
        --scale;
    }
    if (dropped && (last > 5 || (last == 5 && (sticky || (m.w[0] & 1u))))) {
        Big one;
        one.w[0] = 1;
        m.AddBig(one);
        if (m.Above96()) {  // 999...9 rounded up: one digit more to drop
            if (scale == 0) return Err::Overflow;
            // With scale above 0 the number fitted before the increment, so it is now exactly
            // 2^96, 79228162514264337593543950336. Dividing leaves 7922816251426433759354395033
            // and the remainder 6.
            last = static_cast<int>(m.DivSmall(10));
            --scale;
            if (last >= 5 && (m.w[0] & 1u)) m.AddBig(one);  // last is 0 here: never taken
        }
    }
    if (m.Above96()) return Err::Overflow;
    out.lo = m.w[0];
    out.mid = m.w[1];
    out.hi = m.w[2];
    out.scale = static_cast<uint8_t>(scale);
    // A result that is zero, or was rounded to it, loses its sign.
    out.negative = negative && !m.IsZero();
    return Err::None;
}

// a + b (subtract: a - b) with their signs.
Err AddSigned(const DecimalNum& a, const DecimalNum& b, bool subtract, DecimalNum& out) {
    const int scale = a.scale > b.scale ? a.scale : b.scale;
    Big x = Mantissa(a), y = Mantissa(b);
    x.MulPow10(scale - a.scale);  // at most 28 digits onto 96 bits: fits
    y.MulPow10(scale - b.scale);
    const bool bneg = subtract ? !b.negative : b.negative;
    // With b's sign turned for a subtraction, equal signs add the magnitudes. Otherwise the
    // smaller is taken from the larger, as SubBig requires, and the larger gives the sign: 1.5 -
    // 2.25 becomes 150 and 225 at scale 2, so 75 and negative, -0.75.
    if (a.negative == bneg) {
        x.AddBig(y);
        return Pack(x, scale, a.negative, false, out);
    }
    if (x.Cmp(y) >= 0) {
        x.SubBig(y);
        return Pack(x, scale, a.negative, false, out);
    }
    y.SubBig(x);
    return Pack(y, scale, bneg, false, out);
}

}  // namespace

Err DecimalAdd(const DecimalNum& a, const DecimalNum& b, DecimalNum& out) { return AddSigned(a, b, false, out); }
Err DecimalSub(const DecimalNum& a, const DecimalNum& b, DecimalNum& out) { return AddSigned(a, b, true, out); }

Err DecimalMul(const DecimalNum& a, const DecimalNum& b, DecimalNum& out) {
    const Big x = Mantissa(a), y = Mantissa(b);
    Big p;
    for (int i = 0; i < 3; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 3; ++j) {
            // The largest case, (2^32 - 1)^2 + 2 * (2^32 - 1), is exactly 2^64 - 1, so the sum
            // still fits.
            const uint64_t t = static_cast<uint64_t>(x.w[i]) * y.w[j] + p.w[i + j] + carry;
            p.w[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // No earlier row has written this word, so the carry is stored, not added.
        p.w[i + 3] = static_cast<uint32_t>(carry);
    }
    // The scales add up, to 56 at most: 1.5 * 1.5 is 15 * 15 = 225 at scale 2. Pack drops what is
    // beyond 28.
    return Pack(p, a.scale + b.scale, a.negative != b.negative, false, out);
}

Err DecimalDiv(const DecimalNum& a, const DecimalNum& b, DecimalNum& out) {
    if (b.IsZero()) return Err::DivisionByZero;
    // The quotient with ten digits beyond the finest scale, then rounded by Pack.
    const int target = kMaxDecimalScale + 10;
    // Scaling the dividend by 10^k makes the integer quotient come out at scale 38, whatever the
    // scales of a and b were.
    const int k = target - a.scale + b.scale;  // 10..66
    Big n = Mantissa(a);
    n.MulPow10(k);
    const Big d = Mantissa(b);
    Big q, r;
    for (int bit = Big::kLimbs * 32 - 1; bit >= 0; --bit) {
        // Binary long division: the next bit of n enters r. As r was below d, it is now below 2d,
        // so one subtraction at most is needed for each quotient bit.
        r.ShiftLeft1();
        if (n.Bit(bit)) r.w[0] |= 1u;
        q.ShiftLeft1();
        if (r.Cmp(d) >= 0) {
            r.SubBig(d);
            q.w[0] |= 1u;
        }
    }
    // A remainder means the quotient goes on, so it is passed as sticky and a 5 dropped last is
    // not taken for an exact half. 1 / 3 gives 38 threes here and 28 after Pack.
    return Pack(q, target, a.negative != b.negative, !r.IsZero(), out);
}

int DecimalCompare(const DecimalNum& a, const DecimalNum& b) {
    const bool az = a.IsZero(), bz = b.IsZero();
    // A zero counts as not negative whatever its flag says, so that it equals any other zero.
    const bool an = a.negative && !az, bn = b.negative && !bz;
    if (an != bn) return an ? -1 : 1;
    const int scale = a.scale > b.scale ? a.scale : b.scale;
    Big x = Mantissa(a), y = Mantissa(b);
    x.MulPow10(scale - a.scale);
    y.MulPow10(scale - b.scale);
    const int c = x.Cmp(y);
    // For two negative numbers the larger magnitude is the smaller value.
    return an ? -c : c;
}

DecimalNum DecimalFromInt(int64_t v) {
    DecimalNum d;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart: its magnitude
    // comes out as 2^63.
    const uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    d.lo = static_cast<uint32_t>(m);
    d.mid = static_cast<uint32_t>(m >> 32);
    d.negative = v < 0;
    return d;
}

DecimalNum DecimalFromCurrency(int64_t scaled) {
    DecimalNum d = DecimalFromInt(scaled);
    d.scale = 4;
    return d;
}

Err DecimalToCurrency(const DecimalNum& d, int64_t& out) {
    const DecimalNum r = DecimalRound(d, 4);
    // A non-zero hi means at least 2^64 before any scaling up, already beyond the range.
    if (r.hi) return Err::Overflow;
    uint64_t m = static_cast<uint64_t>(r.mid) << 32 | r.lo;
    // Fewer than four decimals are filled up: 2.5 is 25 at scale 1 and becomes 25000.
    for (int s = r.scale; s < 4; ++s) {
        if (m > UINT64_MAX / 10) return Err::Overflow;
        m *= 10;
    }
    // The negative side reaches one further, to -2^63.
    const uint64_t limit = r.negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    if (m > limit) return Err::Overflow;
    out = r.negative ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
    return Err::None;
}

bool DecimalFromText(const std::string& s, DecimalNum& out, Err& e) {
    e = Err::None;
    size_t i = 0, n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    Big m;
    int scale = 0, digits = 0;
    bool any = false, point = false, sticky = false;
    int lastDropped = -1;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        any = true;
        if (digits == 0 && c == '0') {  // leading zeros take no room
            // In 0.001 the two zeros after the point raise the scale to 2 and the 1 raises it to
            // 3, giving the integer 1 at scale 3.
            if (point) ++scale;
            continue;
        }
        if (digits < 36) {
            m.MulSmall(10);
            Big digit;
            digit.w[0] = static_cast<uint32_t>(c - '0');
            m.AddBig(digit);
            ++digits;
            if (point) ++scale;
        } else {  // beyond what can matter: an integer digit scales, a fraction digit rounds
            if (!point) {
                if (!m.MulSmall(10)) { e = Err::Overflow; return true; }
            } else {
                // The first fraction digit left out is kept for the rounding; later ones matter
                // only as zero or not.
                if (lastDropped < 0) lastDropped = c - '0';
                else sticky = sticky || c != '0';
            }
        }
    }
    if (!any) return false;
    int exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        bool eneg = false;
        if (j < n && (s[j] == '+' || s[j] == '-')) eneg = s[j++] == '-';
        if (j >= n || s[j] < '0' || s[j] > '9') return false;
        // Digits stop counting once the exponent reaches 1000, so it stays at 9999 or less and
        // cannot overflow, yet the whole digit run is consumed.
        for (; j < n && s[j] >= '0' && s[j] <= '9'; ++j)
            if (exponent < 1000) exponent = exponent * 10 + (s[j] - '0');
        if (eneg) exponent = -exponent;
        i = j;
    }
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i != n) return false;
    scale -= exponent;
    if (scale < 0) {
        // Zero stays zero under any exponent. Anything else is at least 1, so a factor above 10^40
        // is sure to be too large.
        if (m.IsZero()) scale = 0;
        else if (scale < -40 || !m.MulPow10(-scale)) { e = Err::Overflow; return true; }
        scale = 0;
    }
    if (lastDropped >= 0) {  // one more digit and the rest folded into the rounding
        m.MulSmall(10);
        Big digit;
        digit.w[0] = static_cast<uint32_t>(lastDropped);
        m.AddBig(digit);
        ++scale;
    }
    if (scale > 200) {  // far below the smallest Decimal: zero
        out = DecimalNum();
        return true;
    }
    while (scale > kMaxDecimalScale + 40) {
        sticky = sticky || m.DivSmall(10) != 0;
        --scale;
    }
    e = Pack(m, scale, negative, sticky, out);
    return true;
}

Err DecimalFromDouble(double d, DecimalNum& out) {
    // The bound is 2^96 as a double, the first value past the largest 96-bit integer. NaN and the
    // infinities are refused before it.
    if (!std::isfinite(d) || std::fabs(d) >= 7.9228162514264338e28) return Err::Overflow;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", d);  // the 15 significant digits a Double shows
    Err e;
    DecimalFromText(buf, out, e);
    if (e != Err::None) return e;
    // No trailing zeros of the fraction: 1.5 is 15 scale 1, not 150000... scale 15.
    Big m = Mantissa(out);
    // 1.5 is printed as 1.50000000000000e+00 and arrives with scale 14; thirteen zeros go, leaving
    // 15 at scale 1. The division is tried on a copy, so m survives when the digit turns out not
    // to be zero.
    while (out.scale > 0) {
        Big t = m;
        if (t.DivSmall(10) != 0) break;
        m = t;
        --out.scale;
    }
    out.lo = m.w[0];
    out.mid = m.w[1];
    out.hi = m.w[2];
    return Err::None;
}

double DecimalToDouble(const DecimalNum& d) {
    double v = (static_cast<double>(d.hi) * 4294967296.0 + d.mid) * 4294967296.0 + d.lo;
    v /= std::pow(10.0, d.scale);
    return d.negative ? -v : v;
}

std::string DecimalToText(const DecimalNum& d) {
    Big m = Mantissa(d);
    std::string digits;
    while (!m.IsZero()) digits.insert(digits.begin(), static_cast<char>('0' + m.DivSmall(10)));
    // Guarantees one digit before the point: 5 at scale 3 gets three zeros, "0005", and becomes
    // 0.005. Zero has no digits at all until here and becomes "0".
    if (digits.size() <= d.scale) digits.insert(0, d.scale - digits.size() + 1, '0');
    std::string text = digits;
    if (d.scale > 0) {
        text.insert(text.size() - d.scale, ".");
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (d.negative && text != "0") text.insert(0, "-");
    return text;
}

DecimalNum DecimalRound(const DecimalNum& d, int places, int mode) {
    if (places < 0) places = 0;
    // Nothing to drop: the number comes back unchanged, not padded to the requested places.
    if (d.scale <= places) return d;
    Big m = Mantissa(d);
    int last = 0;
    bool sticky = false;
    for (int s = d.scale; s > places; --s) {
        // Takes in the previous digit, so it must run before last is overwritten.
        sticky = sticky || last != 0;
        last = static_cast<int>(m.DivSmall(10));
    }
    const bool inexact = last != 0 || sticky;
    // Tells whether the magnitude grows by one. For -2.5 at 0 places, mode 1 gives -2, mode 2
    // gives -3 and the default gives the even -2.
    bool up;
    if (mode == 1) up = false;                             // Fix: toward zero
    else if (mode == 2) up = d.negative && inexact;        // Int: toward minus infinity
    else up = last > 5 || (last == 5 && (sticky || (m.w[0] & 1u)));
    if (up) {
        Big one;
        one.w[0] = 1;
        // At least one digit was dropped, so the integer is at most a tenth of the 96-bit range
        // and this cannot overflow.
        m.AddBig(one);
    }
    DecimalNum out;
    out.lo = m.w[0];
    out.mid = m.w[1];
    out.hi = m.w[2];
    out.scale = static_cast<uint8_t>(places);
    out.negative = d.negative && !m.IsZero();
    return out;
}

}  // namespace basic
