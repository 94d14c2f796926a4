// Format and its relatives: numeric patterns (0 # . , % E+ E- and literals, up to four
// sections), text patterns (@ & < > !), date and time patterns, and the named formats.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lib/Lib.h"
#include "platform/os/AsciiText.h"

namespace basic {
namespace {

using namespace lib;

// Splits a pattern into its sections at ';' outside quotes and after no backslash.
std::vector<std::string> Sections(const std::string& f) {
    // There is at least one section even for an empty pattern, so callers may read element 0
    // without a check.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '"') quoted = !quoted;
        // The backslash and its character are copied together, since Parse and TextPattern
        // interpret them later. Taking both here also keeps an escaped quote from opening a quoted
        // run and "\;" from splitting.
        if (!quoted && c == '\\' && i + 1 < f.size()) {
            out.back() += c;
            out.back() += f[++i];
            continue;
        }
        if (!quoted && c == ';') { out.emplace_back(); continue; }
        out.back() += c;
    }
    return out;
}

// The decimal digits of |v| rounded half away from zero to `decimals` places, from its 15
// significant digits (as Basic reads a Double): integer digits without leading zeros (may
// be empty) and exactly `decimals` fraction digits.
void Digits(double v, int decimals, std::string& whole, std::string& frac) {
    whole.clear();
    // The results are set to zero first, so the early returns below already leave a valid answer:
    // no integer digits and all-zero decimals.
    frac.assign(static_cast<size_t>(decimals), '0');
    v = std::fabs(v);
    if (v == 0 || !std::isfinite(v)) return;
    char buf[40];
    // One digit before the point and 14 after it make the 15 significant digits. 2.675 prints as
    // 2.67500000000000e+00, so two places give 2.68 even though the stored binary value lies
    // slightly below 2.675.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string d;
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) d += *p;
    int exp = std::atoi(std::strchr(buf, 'e') + 1);
    // For 1234.5 and no decimals, exp is 3 and keep is 4; the digit at index 4 is 5, so 1234
    // rounds up to 1235.
    int keep = exp + 1 + decimals;  // digits of d that stay
    // The value is too small to reach even the rounding digit: 0.004 to one place has keep = -1
    // and stays 0.0. With keep = 0 it may still round up, as 0.06 does to 0.1.
    if (keep < 0) return;
    if (keep < static_cast<int>(d.size())) {
        bool up = d[static_cast<size_t>(keep)] >= '5';
        d.resize(static_cast<size_t>(keep));
        if (up) {
            // The carry runs left over nines. 9.99 to one place keeps "99", which turns into "00";
            // a 1 is put in front and exp grows by one, giving 10.0.
            int k = keep - 1;
            while (k >= 0 && d[static_cast<size_t>(k)] == '9') d[static_cast<size_t>(k--)] = '0';
            if (k >= 0) ++d[static_cast<size_t>(k)];
            else { d.insert(d.begin(), '1'); ++exp; }
        }
    }
    // d now holds the digits from 10^exp downwards
    std::string all;
    int intDigits = exp + 1;
    // Below 1 the zeros between the point and the first digit must be restored: 0.05 to two places
    // has the digit "5" and intDigits -1, so one zero makes it "05".
    if (intDigits <= 0) {
        all = std::string(static_cast<size_t>(-intDigits), '0') + d;
        intDigits = 0;
    } else {
        all = d;
    }
    size_t total = static_cast<size_t>(intDigits + decimals);
    // Places beyond the 15 known digits are filled with zeros, which large numbers and long
    // fractions need.
    if (all.size() < total) all.append(total - all.size(), '0');
    whole = all.substr(0, static_cast<size_t>(intDigits));
    frac = all.substr(static_cast<size_t>(intDigits), static_cast<size_t>(decimals));
    size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

// A Currency's digits from its scaled integer, as Digits gives a Double's but every one of
// them: the fraction rounded half away from zero to `decimals` places.
void ExactDigits(int64_t scaled, int decimals, std::string& whole, std::string& frac) {
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude does not
    // fit the signed type.
    const uint64_t m = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    std::string all = std::to_string(m);
    // The scaled integer has four decimals, so five digits guarantee one before the point: 0.05 is
    // 500 and becomes "00500".
    if (all.size() < 5) all.insert(0, 5 - all.size(), '0');
    if (decimals < 4) {
        // This is the index of the first digit to drop. 1.2350 is "12350"; for two places keep is
        // 3, the digit there is 5, and "123" rounds to "124", which is 1.24.
        const size_t keep = all.size() - 4 + static_cast<size_t>(decimals);
        const bool up = all[keep] >= '5';
        all.resize(keep);
        if (up) {
            size_t k = all.size();
            while (k > 0 && all[k - 1] == '9') all[--k] = '0';
            // If every kept digit was a nine the number gains a digit: 9.9999 to no places goes
            // from "9" over "0" to "10".
            if (k > 0) ++all[k - 1];
            else all.insert(0, 1, '1');
        }
    } else {
        // Past four places there is nothing to round, only zeros to add.
        all.append(static_cast<size_t>(decimals) - 4, '0');
    }
    whole = all.substr(0, all.size() - static_cast<size_t>(decimals));
    frac = all.substr(all.size() - static_cast<size_t>(decimals));
    // Leading zeros go so that the pattern alone decides how many are shown; a value below 1 has
    // an empty integer part.
    const size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

// One piece of a numeric section.
struct Piece {
    char kind;        // '0' '#' digit placeholders, '.', ',', '%', 'E' exponent, 'L' literal
    std::string text; // literal text; for 'E' the letter as written and "+" or "-"
};

// The pieces keep the order of the pattern, and Numeric refers to them by index. Any character
// without a meaning of its own becomes a literal.
std::vector<Piece> Parse(const std::string& sec) {
    std::vector<Piece> out;
    for (size_t i = 0; i < sec.size(); ++i) {
        char c = sec[i];
        if (c == '"') {
            size_t e = sec.find('"', i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            if (e == std::string::npos) e = sec.size();
            out.push_back({'L', sec.substr(i + 1, e - i - 1)});
            i = e;
        } else if (c == '\\' && i + 1 < sec.size()) {
            out.push_back({'L', std::string(1, sec[++i])});
        } else if (c == '0' || c == '#' || c == '.' || c == ',' || c == '%') {
            // These are kept as bare marks because their meaning depends on their position, which
            // Numeric works out once it has the whole section.
            out.push_back({c, {}});
        } else if ((c == 'E' || c == 'e') && i + 1 < sec.size() && (sec[i + 1] == '+' || sec[i + 1] == '-')) {
            // An E is an exponent only with a sign right after it; otherwise it falls through to
            // the literals.
            out.push_back({'E', std::string{c, sec[i + 1]}});
            ++i;
        } else if (c == '*' && i + 1 < sec.size()) {
            ++i;  // fill character: not kept
        } else {
            out.push_back({'L', std::string(1, c)});
        }
    }
    return out;
}

std::string Group(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int k = 0; k < n; ++k) {
        // A comma goes where the number of digits left is a multiple of three: in "1234567" before
        // index 1, with six left, and index 4, with three left. The test on k prevents one at the
        // very front.
        if (k && (n - k) % 3 == 0) out += ',';
        out += digits[static_cast<size_t>(k)];
    }
    return out;
}

// Formats |v| by one numeric section (the sign is the caller's). `exact`: the value is a
// Currency with this scaled integer, whose digits are placed exactly (unless a % or scaling
// commas or an exponent move them).
std::string Numeric(double v, const std::string& sec, const int64_t* exact = nullptr) {
    // The work goes in stages: parse, count the placeholders, scale the value, turn it into
    // digits, then place those in the pattern. The counts must be complete before the digits are
    // made, because they set the rounding.
    std::vector<Piece> p = Parse(sec);
    // An index of p.size() means that the section has no point or no exponent. Of several, the
    // first one counts.
    size_t dot = p.size(), exp = p.size();
    for (size_t k = 0; k < p.size(); ++k) {
        if (p[k].kind == '.' && dot == p.size()) dot = k;
        if (p[k].kind == 'E' && exp == p.size()) exp = k;
    }
    size_t intEnd = std::min(dot, exp);
    // Integer placeholders, the leftmost '0' among them, commas that group or scale.
    int nInt = 0, nIntZero = 0, firstZero = -1;
    bool grouping = false;
    int scale = 0;
    int lastDigit = -1, firstDigit = -1;
    // The first and last digit placeholders are found in a pass of their own, since the meaning of
    // a comma depends on whether a placeholder still follows it.
    for (size_t k = 0; k < intEnd; ++k)
        if (p[k].kind == '0' || p[k].kind == '#') {
            if (firstDigit < 0) firstDigit = static_cast<int>(k);
            lastDigit = static_cast<int>(k);
        }
    for (size_t k = 0; k < intEnd; ++k) {
        char c = p[k].kind;
        if (c == '0' || c == '#') {
            ++nInt;
            if (c == '0' && firstZero < 0) firstZero = nInt;
        } else if (c == ',') {
            // Commas after the last integer placeholder each divide by 1000, while those between
            // placeholders ask for grouping. "#,##0,," has both: 1234567890 is scaled to
            // 1234.56789 and shown as 1,235.
            if (static_cast<int>(k) > lastDigit) ++scale;
            else if (static_cast<int>(k) > firstDigit && firstDigit >= 0) grouping = true;
        }
    }
    // Every placeholder from the leftmost '0' on acts as a '0'. "#0##" has four, the first zero is
    // the second, so nIntZero is 3 and 5 shows as 005.
    if (firstZero > 0) nIntZero = nInt - firstZero + 1;
    // Fraction placeholders and the last '0' among them.
    int nDec = 0, nDecZero = 0;
    size_t fracEnd = exp;
    for (size_t k = dot; k < fracEnd; ++k) {
        if (p[k].kind == '0' || p[k].kind == '#') {
            ++nDec;
            // The position of the last '0' is the least number of decimals shown. In "0.00##" it
            // is 2, so the digits "5000" of 1.5 are trimmed to "50", giving 1.50.
            if (p[k].kind == '0') nDecZero = nDec;
        }
    }
    bool percent = false;
    // Only '%' pieces scale the value; a quoted or escaped percent sign is a literal by now and
    // just prints.
    for (const Piece& q : p)
        if (q.kind == '%') v *= 100, percent = true;
    const bool exactDigits = exact && !percent && scale == 0 && exp == p.size();
    for (int k = 0; k < scale; ++k) v /= 1000;
    v = std::fabs(v);
    // Scientific: the mantissa keeps as many integer digits as there are placeholders.
    int e10 = 0;
    // Zero is left out because it has no logarithm; its exponent stays 0.
    if (exp < p.size() && v != 0) {
        int lead = std::max(1, nInt);
        // 12345 by "0.00E+00" has lead 1 and e10 4, giving 1.23E+04. By "000.0E+0" lead is 3, e10
        // is 2 and the result is 123.5E+2.
        e10 = static_cast<int>(std::floor(std::log10(v))) - (lead - 1);
        // scaled in two steps: 10^e10 alone may be out of range for the smallest numbers
        auto scaled = [v](int e) { return v / std::pow(10.0, e / 2) / std::pow(10.0, e - e / 2); };
        std::string w, f;
        // This trial rounding shows whether the mantissa overflows. 9.999 to two places becomes
        // 10.00, one digit too many, so the exponent is raised and 0.9999 is rounded again to give
        // 1.00E+01.
        Digits(scaled(e10), nDec, w, f);
        if (static_cast<int>(w.size()) > lead) ++e10;  // rounding carried to one more digit
        v = scaled(e10);
    }
    std::string whole, frac;
    if (exactDigits) ExactDigits(*exact, nDec, whole, frac);
    else Digits(v, nDec, whole, frac);
    while (static_cast<int>(frac.size()) > nDecZero && !frac.empty() && frac.back() == '0') frac.pop_back();
    // The padding comes after the rounding, since a carry can lengthen the integer part.
    if (static_cast<int>(whole.size()) < nIntZero) whole.insert(0, static_cast<size_t>(nIntZero) - whole.size(), '0');
    std::string out;
    // Integer part: digits right to left into the placeholders, the rest before the first.
    if (grouping) {
        // With grouping all the digits go out together at the first placeholder, because the
        // commas depend on the length of the number and not on the places in the pattern.
        bool placed = false;
        for (size_t k = 0; k < intEnd; ++k) {
            char c = p[k].kind;
            if (c == '0' || c == '#') {
                if (!placed) out += Group(whole);
                placed = true;
            } else if (c == 'L' && (static_cast<int>(k) < firstDigit || static_cast<int>(k) > lastDigit)) {
                out += p[k].text;
            } else if (c == '%') {
                out += '%';
            }
        }
        if (!placed) out += Group(whole);
    } else {
        // Each piece gets a slot so that digits can be placed from the right while the output
        // still reads from the left. 5551234567 by "(000) 000-0000" gives (555) 123-4567.
        std::vector<std::string> slots(intEnd);
        int d = static_cast<int>(whole.size()) - 1;
        for (int k = static_cast<int>(intEnd) - 1; k >= 0; --k) {
            char c = p[static_cast<size_t>(k)].kind;
            if (c == '0' || c == '#') {
                if (d >= 0) slots[static_cast<size_t>(k)] = std::string(1, whole[static_cast<size_t>(d--)]);
                // Digits that outnumber the placeholders go before the leftmost one, so 123 by "0"
                // is still 123.
                if (k == firstDigit && d >= 0) slots[static_cast<size_t>(k)].insert(0, whole.substr(0, static_cast<size_t>(d) + 1));
            } else if (c == 'L') {
                slots[static_cast<size_t>(k)] = p[static_cast<size_t>(k)].text;
            } else if (c == '%') {
                slots[static_cast<size_t>(k)].assign(1, '%');
            }
        }
        // Without an integer placeholder no slot takes the integer digits, so they go first: 12.5
        // by ".00" gives 12.50.
        if (firstDigit < 0) out += whole;
        for (const std::string& s : slots) out += s;
    }
    // The fraction: digits left to right.
    if (dot < p.size()) {
        // The point is written even if no decimals follow: 5 by "#.##" gives "5.".
        out += '.';
        size_t d = 0;
        for (size_t k = dot + 1; k < fracEnd; ++k) {
            char c = p[k].kind;
            if (c == '0' || c == '#') {
                // Zeros trimmed earlier leave frac shorter than the placeholders; the remaining
                // ones print nothing.
                if (d < frac.size()) out += frac[d++];
            } else if (c == 'L') {
                out += p[k].text;
            } else if (c == '%') {
                out += '%';
            }
        }
    }
    // The exponent and what follows it.
    if (exp < p.size()) {
        // The placeholders directly after the exponent mark belong to it, and its zeros set the
        // least width: an exponent of 4 by "E+00" prints as E+04.
        int nExp = 0;
        size_t k = exp + 1;
        for (; k < p.size() && (p[k].kind == '0' || p[k].kind == '#'); ++k)
            if (p[k].kind == '0') ++nExp;
        out += p[exp].text[0];
        // A negative exponent shows its sign with either form; "E+" adds a plus sign for the
        // others.
        if (e10 < 0) out += '-';
        else if (p[exp].text[1] == '+') out += '+';
        std::string ed = std::to_string(std::abs(e10));
        if (static_cast<int>(ed.size()) < nExp) ed.insert(0, static_cast<size_t>(nExp) - ed.size(), '0');
        out += ed;
        for (; k < p.size(); ++k) {
            if (p[k].kind == 'L') out += p[k].text;
            else if (p[k].kind == '%') out += '%';
        }
    }
    return out;
}

// FormatValue uses this to choose between the numeric and the text reading of a pattern. Quoted
// and escaped digits are literals and do not count.
bool HasDigitPlaceholder(const std::string& sec) {
    bool quoted = false;
    for (size_t i = 0; i < sec.size(); ++i) {
        char c = sec[i];
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '\\') ++i;
        else if (!quoted && (c == '0' || c == '#')) return true;
    }
    return false;
}

// Text by @ & < > ! placeholders.
std::string TextPattern(const std::string& s, const std::string& f) {
    // The pattern is read completely before any text is placed, because "!", "<" and ">" act on
    // the whole result wherever they stand. Of "<" and ">", the later one wins.
    std::vector<Piece> p;
    bool left = false;
    int caseMode = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '"') {
            size_t e = f.find('"', i + 1);
            if (e == std::string::npos) e = f.size();
            p.push_back({'L', f.substr(i + 1, e - i - 1)});
            i = e;
        } else if (c == '\\' && i + 1 < f.size()) p.push_back({'L', std::string(1, f[++i])});
        else if (c == '@' || c == '&') p.push_back({c, {}});
        else if (c == '!') left = true;
        else if (c == '<') caseMode = 1;
        else if (c == '>') caseMode = 2;
        else p.push_back({'L', std::string(1, c)});
    }
    std::string t = caseMode == 1 ? Lower(s) : caseMode == 2 ? Upper(s) : s;
    int slots = 0;
    for (const Piece& q : p)
        if (q.kind != 'L') ++slots;
    if (slots == 0) return t + [&] { std::string o; for (const Piece& q : p) o += q.text; return o; }();
    std::vector<std::string> out(p.size());
    // With "!" the text fills the placeholders from the left, and the last one takes whatever
    // remains. "abc" by "!@@" stays "abc", and "a" by "!@@@" is followed by two spaces.
    if (left) {
        size_t d = 0;
        int seen = 0;
        for (size_t k = 0; k < p.size(); ++k) {
            if (p[k].kind == 'L') { out[k] = p[k].text; continue; }
            ++seen;
            if (d < t.size()) out[k] = seen == slots ? t.substr(d) : std::string(1, t[d]);
            else if (p[k].kind == '@') out[k].assign(1, ' ');
            d = seen == slots ? t.size() : d + 1;
        }
    } else {
        // Normally the text fills from the right, and the leftmost placeholder takes the remaining
        // front part. "ab" by "@@@@" gets two spaces before it; by "&&&&" it gets none, as an
        // unfilled "&" prints nothing.
        int d = static_cast<int>(t.size()) - 1;
        int seen = 0;
        for (int k = static_cast<int>(p.size()) - 1; k >= 0; --k) {
            size_t u = static_cast<size_t>(k);
            if (p[u].kind == 'L') { out[u] = p[u].text; continue; }
            ++seen;
            if (d >= 0) {
                out[u] = seen == slots ? t.substr(0, static_cast<size_t>(d) + 1) : std::string(1, t[static_cast<size_t>(d)]);
                d = seen == slots ? -1 : d - 1;
            } else if (p[u].kind == '@') {
                out[u].assign(1, ' ');
            }
        }
    }
    std::string o;
    for (const std::string& s2 : out) o += s2;
    return o;
}

// ---- dates --------------------------------------------------------------------------

bool IsDatePattern(const std::string& f) {
    // The first telling character outside quotes decides: "0 days" is numeric because its digit
    // placeholder comes before the d, while "h:nn" is a date pattern from its first letter.
    bool quoted = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
        if (f[i] == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == '\\') ++i;
        else if (c == '0' || c == '#') return false;
        else if (std::strchr("dmyhnswqc", c) || (c == 't' && Lower(f.substr(i, 5)) == "ttttt")) return true;
        else if (Lower(f.substr(i, 5)) == "am/pm" || Lower(f.substr(i, 3)) == "a/p") return true;
    }
    return false;
}

std::string Two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Declared ahead because NamedDate, which comes first, calls it.
std::string DatePattern(double serial, const std::string& f, int firstDay);

std::string NamedDate(double serial, const std::string& name, bool& known) {
    // An unknown name is not an error: known becomes false and the caller goes on to try the text
    // as a pattern.
    known = true;
    DateParts p;
    SerialToParts(serial, p);
    if (os::SameTextAscii(name, "General Date")) return GeneralDate(serial);
    if (os::SameTextAscii(name, "Long Date")) return DatePattern(serial, "dddd, mmmm d, yyyy", 1);
    if (os::SameTextAscii(name, "Medium Date")) return DatePattern(serial, "dd-mmm-yy", 1);
    if (os::SameTextAscii(name, "Short Date")) return DatePattern(serial, "m/d/yyyy", 1);
    if (os::SameTextAscii(name, "Long Time")) return DatePattern(serial, "h:nn:ss AM/PM", 1);
    if (os::SameTextAscii(name, "Medium Time")) return DatePattern(serial, "hh:nn AM/PM", 1);
    if (os::SameTextAscii(name, "Short Time")) return DatePattern(serial, "hh:nn", 1);
    known = false;
    return {};
}

std::string DatePattern(double serial, const std::string& f, int firstDay) {
    DateParts p;
    // A serial that has no calendar date is shown as a plain number.
    if (!SerialToParts(serial, p)) return FormatDouble(serial);
    double jan1;
    DaySerial(p.year, 1, 1, jan1);
    // The time is the fraction's absolute value, also for negative serials. -1.25 gives -1 + 0.25
    // = -0.75, whose floor is day -1, so the time of day does not shift the date. January 1 counts
    // as day 1.
    int dayOfYear = static_cast<int>(std::floor(std::trunc(serial) + std::fabs(serial - std::trunc(serial))) - jan1) + 1;
    // Twelve-hour clock when the pattern has an AM/PM form.
    std::string lf = Lower(f);
    // The whole pattern is searched beforehand, since the hour is usually written before the AM/PM
    // mark that changes it.
    bool twelve = lf.find("am/pm") != std::string::npos || lf.find("a/p") != std::string::npos || lf.find("ampm") != std::string::npos;
    std::string out;
    // Remembers that the last date letter was an hour, which makes a following m mean minutes.
    bool afterHour = false;
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t run = 1;
        while (i + run < f.size() && std::tolower(static_cast<unsigned char>(f[i + run])) == l) ++run;
        if (c == '"') {
            size_t e = f.find('"', i + 1);
            if (e == std::string::npos) e = f.size();
            out += f.substr(i + 1, e - i - 1);
            i = e + 1;
            continue;
        }
        if (c == '\\' && i + 1 < f.size()) { out += f[i + 1]; i += 2; continue; }
        // The AM/PM forms are tested before the switch, which would otherwise read their m as a
        // month or minute. The case of the first letter sets the case of the output.
        if (lf.compare(i, 5, "am/pm") == 0) {
            bool upper = f[i] == 'A';
            out += p.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (lf.compare(i, 3, "a/p") == 0) {
            bool upper = f[i] == 'A';
            out += p.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        if (lf.compare(i, 4, "ampm") == 0) { out += p.hour < 12 ? "AM" : "PM"; i += 4; continue; }
        // Hours 0 and 12 both show as 12, so five past midnight is 12:05 AM.
        int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        int hour = twelve ? h12 : p.hour;
        switch (l) {
            case 'd':
                if (run == 1) out += std::to_string(p.day);
                else if (run == 2) out += Two(p.day);
                else if (run == 3) out += std::string(kDayNames[p.weekday - 1]).substr(0, 3);
                else if (run == 4) out += kDayNames[p.weekday - 1];
                else if (run == 5) out += DatePattern(std::trunc(serial), "m/d/yyyy", firstDay);
                else out += DatePattern(std::trunc(serial), "dddd, mmmm d, yyyy", firstDay);
                break;
            case 'w':
                // The weekday is counted from firstDay: with firstDay 2, weekday 2 gives 1 and
                // weekday 1 gives (1 - 2 + 7) % 7 + 1 = 7.
                if (run == 1) out += std::to_string(((p.weekday - firstDay + 7) % 7) + 1);
                else {
                    // Week 1 is the one containing January 1, however short. If that day has
                    // weekday 4 and firstDay is 1, the offset is 3: day 4 gives 6 / 7 + 1 = 1, and
                    // day 5 gives 7 / 7 + 1 = 2.
                    DateParts j;
                    SerialToParts(jan1, j);
                    out += std::to_string((dayOfYear - 1 + ((j.weekday - firstDay + 7) % 7)) / 7 + 1);
                }
                break;
            case 'm': {
                // minutes right after an hour or before seconds
                size_t n = i + run;
                while (n < f.size() && !std::isalpha(static_cast<unsigned char>(f[n]))) ++n;
                // In "hh:mm" the hour before decides and in "mm:ss" the s that follows; "mm/dd"
                // has neither and means the month. Three or more letters are a month in any place.
                bool minute = run <= 2 && (afterHour || (n < f.size() && std::tolower(static_cast<unsigned char>(f[n])) == 's'));
                if (minute) out += run == 1 ? std::to_string(p.minute) : Two(p.minute);
                else if (run == 1) out += std::to_string(p.month);
                else if (run == 2) out += Two(p.month);
                else if (run == 3) out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
                else out += kMonthNames[p.month - 1];
                break;
            }
            case 'y':
                // A single y is the day of the year, not a short year.
                if (run == 1) out += std::to_string(dayOfYear);
                else if (run <= 3) out += Two(p.year % 100);
                else out += std::to_string(p.year);
                break;
            case 'q': out += std::to_string((p.month - 1) / 3 + 1); break;
            case 'h': out += run == 1 ? std::to_string(hour) : Two(hour); break;
            case 'n': out += run == 1 ? std::to_string(p.minute) : Two(p.minute); break;
            case 's': out += run == 1 ? std::to_string(p.second) : Two(p.second); break;
            case 'c': out += GeneralDate(serial); break;
            case 't':
                // Five or more make the long time; shorter runs are ordinary text and fall
                // through.
                if (run >= 5) {
                    out += DatePattern(serial, "h:nn:ss AM/PM", firstDay);
                    break;
                }
                [[fallthrough]];
            default:
                out += f.substr(i, run);
        }
        // Another letter ends the effect of the hour, but punctuation does not, so the m in "h:m"
        // still sees it.
        if (l == 'h') afterHour = true;
        else if (std::isalpha(static_cast<unsigned char>(l))) afterHour = false;
        i += run;
    }
    return out;
}

// ---- the whole of Format ------------------------------------------------------------

std::string PlainNumber(const Value& v) {
    std::string s;
    ToStr(v, s);
    return s;
}

// The formatted number by a numeric pattern of up to four sections.
std::string ByPattern(double d, const std::string& f, const int64_t* exact = nullptr) {
    std::vector<std::string> sec = Sections(f);
    // An empty section counts as not given, so the value falls back to the first one.
    if (d == 0 && sec.size() >= 3 && !sec[2].empty()) return Numeric(0, sec[2]);
    // No minus is added for the second section, because Numeric formats the magnitude and the
    // pattern supplies its own mark: -5 by "$#,##0.00;($#,##0.00)" is ($5.00).
    if (d < 0 && sec.size() >= 2 && !sec[1].empty()) return Numeric(d, sec[1], exact);
    std::string r = Numeric(d, sec[0], exact);
    if (d < 0) {
        // a value that rounds to nothing but zeros keeps its sign
        r = "-" + r;
    }
    return r;
}

// The order of the tests matters. Named formats come before date patterns, because a name like
// "Fixed" contains a d and would pass for one; numeric patterns follow, and text patterns take
// what is left.
Err FormatValue(const Value& vin, const std::string& f, int firstDay, std::string& out) {
    const Value& v = Deref(vin);
    if (v.t == VT::Null || v.t == VT::Empty) {
        // Null uses the fourth section if there is one and is otherwise an empty string.
        if (v.t == VT::Null) { std::vector<std::string> s = Sections(f); out = s.size() >= 4 ? Numeric(0, s[3]) : ""; return Err::None; }
        if (f.empty()) { out.clear(); return Err::None; }
    }
    if (v.t == VT::Array || v.t == VT::Record || v.t == VT::Missing) return Err::TypeMismatch;
    double d = 0;
    bool numeric = v.IsNumeric() || v.t == VT::Empty || v.t == VT::Date;  // a date formats as its serial too
    // Text that reads as a number is formatted as that number; other text gets a chance as a date
    // further down.
    if (v.t == VT::String) numeric = ParseNumber(v.s->s, d);
    else if (numeric) ToDouble(v, d);
    if (f.empty()) {
        out = v.t == VT::String ? v.s->s : PlainNumber(v);
        return Err::None;
    }
    const int64_t* exact = v.t == VT::Currency ? &v.cy : nullptr;  // all of a Currency's digits
    // Named formats.
    if (numeric) {
        if (os::SameTextAscii(f, "General Number")) { out = v.t == VT::String || v.t == VT::Date ? FormatDouble(d) : PlainNumber(v); return Err::None; }
        if (os::SameTextAscii(f, "Currency")) { out = ByPattern(d, "$#,##0.00;($#,##0.00)", exact); return Err::None; }
        if (os::SameTextAscii(f, "Fixed")) { out = ByPattern(d, "0.00", exact); return Err::None; }
        if (os::SameTextAscii(f, "Standard")) { out = ByPattern(d, "#,##0.00", exact); return Err::None; }
        // The exact digits are not passed for Percent and Scientific, since Numeric sets them
        // aside for a % or an exponent anyway.
        if (os::SameTextAscii(f, "Percent")) { out = ByPattern(d, "0.00%"); return Err::None; }
        if (os::SameTextAscii(f, "Scientific")) { out = ByPattern(d, "0.00E+00"); return Err::None; }
        if (os::SameTextAscii(f, "Yes/No")) { out = d != 0 ? "Yes" : "No"; return Err::None; }
        if (os::SameTextAscii(f, "True/False")) { out = d != 0 ? "True" : "False"; return Err::None; }
        if (os::SameTextAscii(f, "On/Off")) { out = d != 0 ? "On" : "Off"; return Err::None; }
    }
    double serial = d;
    // A number serves directly as a date serial, so ParseDate is tried just for text that is not
    // numeric.
    bool dateOk = numeric || (v.t == VT::String && ParseDate(v.s->s, serial));
    if (dateOk) {
        bool known;
        std::string r = NamedDate(serial, f, known);
        if (known) { out = r; return Err::None; }
        if (IsDatePattern(f)) { out = DatePattern(serial, f, firstDay); return Err::None; }
    }
    std::vector<std::string> sec = Sections(f);
    if (numeric && HasDigitPlaceholder(sec[0])) {
        // Written as a negated comparison so that NaN, which compares false, is refused along with
        // the huge values.
        if (!(std::fabs(d) < 1e300)) return Err::Overflow;
        out = ByPattern(d, f, exact);
        return Err::None;
    }
    std::string text;
    if (v.t == VT::String) text = v.s->s;
    else text = PlainNumber(v);
    // Text that is no number passes through a numeric pattern unchanged: "abc" by "0.00" stays
    // "abc".
    if (v.t == VT::String && !numeric && HasDigitPlaceholder(sec[0])) { out = text; return Err::None; }
    out = TextPattern(text, sec[0]);
    return Err::None;
}

// Format(expression [, format [, firstdayofweek [, firstweekofyear]]])
Err Format(BuiltinEnv&, Args a, int argc, Value& out) {
    std::string f;
    if (Given(a, argc, 1))
        if (Err e = Text(a[1], f); e != Err::None) return e;
    int32_t first = 1;
    if (Given(a, argc, 2)) {
        if (Err e = Long(a[2], first); e != Err::None) return e;
        if (first < 0 || first > 7) return Err::InvalidCall;
        // 0 is accepted for the first day of the week and treated as 1, so DatePattern receives a
        // value from 1 to 7.
        if (first == 0) first = 1;
    }
    std::string r;
    if (Err e = FormatValue(a[0], f, first, r); e != Err::None) return e;
    return StrResult(std::move(r), out);
}

// FormatNumber / FormatCurrency / FormatPercent(expression [, digits [, leading digit
// [, parentheses [, grouping]]]]): the tristate arguments take -1 true, 0 false, -2 default.
Err FormatFixed(Args a, int argc, Value& out, const char* prefix, const char* suffix, double factor) {
    double d;
    if (Err e = Number(a[0], d); e != Err::None) return e;
    int32_t digits = -1, lead = -2, parens = -2, group = -2;
    // The order of these pointers matches that of the arguments, so the loop can store argument k
    // in entry k - 1; one left out keeps its default.
    int32_t* fields[] = {&digits, &lead, &parens, &group};
    for (int k = 1; k <= 4; ++k)
        if (Given(a, argc, k))
            if (Err e = Long(a[k], *fields[k - 1]); e != Err::None) return e;
    // -1 stands for the default number of places, whether passed or left out.
    if (digits == -1) digits = 2;
    if (digits < 0 || digits > 255) return Err::InvalidCall;
    if (!(std::fabs(d) < 1e300)) return Err::Overflow;
    for (int32_t* t : {&lead, &parens, &group})
        if (*t < -2 || *t > 0) {
            if (*t != 1) return Err::InvalidCall;
        }
    bool leading = lead != 0, useParens = parens == -1, grouping = group != 0;
    // Currency uses parentheses unless told otherwise: -5 gives ($5.00) here, while FormatNumber
    // gives -5.00.
    if (*prefix == '$' && parens == -2) useParens = true;
    // The options are turned into a pattern for Numeric. Grouping without a leading digit and with
    // two places is "#,###.00", which shows 0.5 as .50.
    std::string pat = std::string(grouping ? "#,##" : "##") + (leading ? "0" : "#");
    if (digits) pat.append(1, '.').append(static_cast<size_t>(digits), '0');
    const Value& v = Deref(a[0]);
    // The scaled integer stands for the value itself, so it cannot be used when the factor is 100.
    const int64_t* exact = v.t == VT::Currency && factor == 1 ? &v.cy : nullptr;  // all of a Currency's digits
    std::string body = Numeric(d * factor, pat, exact);
    std::string r = prefix + body + suffix;
    // The sign appears only if a nonzero digit is left: -0.001 to two places is 0.00, unlike in
    // ByPattern, which keeps the minus. It goes outside the prefix and suffix, as in -$5.00.
    if (d < 0 && body.find_first_not_of("0.,") != std::string::npos) r = useParens ? "(" + r + ")" : "-" + r;
    return StrResult(std::move(r), out);
}
Err FormatNumber(BuiltinEnv&, Args a, int argc, Value& out) { return FormatFixed(a, argc, out, "", "", 1); }
Err FormatCurrency(BuiltinEnv&, Args a, int argc, Value& out) { return FormatFixed(a, argc, out, "$", "", 1); }
Err FormatPercent(BuiltinEnv&, Args a, int argc, Value& out) { return FormatFixed(a, argc, out, "", "%", 100); }

// FormatDateTime(date [, 0 general | 1 long date | 2 short date | 3 long time | 4 short time])
Err FormatDateTime(BuiltinEnv&, Args a, int argc, Value& out) {
    const Value& v = Deref(a[0]);
    double s;
    // Text must read as a date here; other values are taken as serial numbers.
    if (v.t == VT::String) {
        if (!ParseDate(v.s->s, s)) return Err::TypeMismatch;
    } else if (Err e = Number(v, s); e != Err::None) {
        return e;
    }
    int32_t how = 0;
    if (Given(a, argc, 1))
        if (Err e = Long(a[1], how); e != Err::None) return e;
    static const char* const kNames[] = {"General Date", "Long Date", "Short Date", "Long Time", "Short Time"};
    // The range must be checked before how is used as an index into kNames.
    if (how < 0 || how > 4) return Err::InvalidCall;
    DateParts p;
    // Checked here so that a serial without a calendar date is an overflow, not the plain number
    // DatePattern would return.
    if (!SerialToParts(s, p)) return Err::Overflow;
    bool known;
    return StrResult(NamedDate(s, kNames[how], known), out);
}

// The minimum of one argument in each row is what lets the functions read a[0] without asking
// Given.
const Builtin kTable[] = {
    {"format", 1, 4, true, Format},
    {"formatnumber", 1, 5, false, FormatNumber},
    {"formatcurrency", 1, 5, false, FormatCurrency},
    {"formatpercent", 1, 5, false, FormatPercent},
    {"formatdatetime", 1, 2, false, FormatDateTime},
};

}  // namespace

LibTable LibFormatTable() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

}  // namespace basic
