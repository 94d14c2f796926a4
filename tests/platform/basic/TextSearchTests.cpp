// The shared text search, the Like matcher and number texts beyond Double's range: each
// checked against a plain reference on many generated cases, and on tables of the cases
// that decide the rules.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "Value.h"
#include "lib/TextSearch.h"
#include "platform/os/AsciiText.h"

namespace {

using basic::Err;
using basic::Value;
using basic::lib::Needle;

// Gives 0 to maxLength letters, both ends included. Repeating a letter in the alphabet makes it
// more likely: in "aaaaaaab" a b comes once in eight. The alphabet must not be empty, since its
// size is a divisor.
std::string RandomText(std::mt19937& rng, const std::string& alphabet, size_t maxLength) {
    std::string s(rng() % (maxLength + 1), ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
}

// Searches on texts that almost match everywhere (few letters, long needles cut from the
// text itself) give the positions the quadratic standard search gives, in every direction.
TEST(TextSearch, AgreesWithThePlainSearch) {
    // A fixed seed gives the same texts on each run, so a failing case can be repeated.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 3000; ++round) {
        const bool noCase = round % 2;
        const std::string s = RandomText(rng, round % 3 ? "aAb" : "aaaaaaab", 160);
        std::string f;
        // About three quarters of the needles for non-empty texts are cut from the text, with up
        // to 79 characters, and so occur in it.
        if (!s.empty() && rng() % 4) {
            size_t at = rng() % s.size();
            f = s.substr(at, rng() % 80);
            // Changing the last letter of about half of them gives needles that agree with the
            // text up to their final character.
            if (rng() % 2 && !f.empty()) f.back() = f.back() == 'b' ? 'a' : 'b';
        } else {
            f = RandomText(rng, "aAb", 40);
        }
        // The reference for a case-blind search is an exact search with both sides in lower case.
        const std::string hs = noCase ? os::Lower(s) : s, hf = noCase ? os::Lower(f) : f;
        const Needle forward(f, noCase), backward(f, noCase, true);
        // Goes one past the text's end, where even an empty needle must not be found.
        for (size_t from = 0; from <= s.size() + 1; ++from)
            ASSERT_EQ(forward.Find(s, from), hs.find(hf, from)) << s << " / " << f << " from " << from;
        for (size_t end = 0; end <= s.size(); ++end) {
            // FindLast is given where a match must end, rfind where it may start at the latest: a
            // needle of 3 with end 5 may start at 2 or before. The size is tested first because
            // the unsigned subtraction would wrap.
            const size_t want = hf.size() > end ? std::string::npos : hs.rfind(hf, end - hf.size());
            ASSERT_EQ(backward.FindLast(s, end), want) << s << " / " << f << " end " << end;
        }
        // FindAll is compared for needles with at least one character.
        if (f.empty()) continue;
        std::vector<size_t> all, want;
        // Moving on by one, not by the needle's length, keeps overlapping matches: "aa" in "aaa"
        // is at 0 and 1.
        for (size_t k = hs.find(hf); k != std::string::npos; k = hs.find(hf, k + 1)) want.push_back(k);
        forward.FindAll(s.data(), s.size(), 0, all);
        ASSERT_EQ(all, want) << s << " / " << f;
    }
}

TEST(TextSearch, Table) {
    struct Case {
        const char* text;
        const char* find;
        bool noCase;
        size_t from;
        size_t first;  // Find from `from`
        size_t last;   // FindLast ending at the text's end
    };
    const size_t no = std::string::npos;
    // An empty needle is found at the starting place up to the text's end, so from 3 in "abc"
    // gives 3 and from 4 gives nothing. In the last row the matches overlap two letters apart, at
    // 1, 3, 5 and 7, so the first and last differ.
    const Case cases[] = {
        {"abcabc", "c", false, 0, 2, 5},
        {"abcabc", "c", false, 3, 5, 5},
        {"ABCabc", "b", true, 0, 1, 4},
        {"ABCabc", "b", false, 0, 4, 4},
        {"abc", "", false, 1, 1, 3},
        {"abc", "", false, 3, 3, 3},
        {"abc", "", false, 4, no, 3},
        {"", "", false, 0, 0, 0},
        {"", "a", false, 0, no, no},
        {"ab", "abc", false, 0, no, no},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false, 0, 6, 6},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", true, 0, 6, 6},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false, 0, no, no},
        {"xabababababababababababababababababababababy", "abababababababababababababababababab", false, 0, 1, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Needle(c.find, c.noCase).Find(c.text, c.from), c.first) << c.text << " / " << c.find;
        EXPECT_EQ(Needle(c.find, c.noCase, true).FindLast(c.text, std::string(c.text).size()), c.last) << c.text << " / " << c.find;
    }
}

// The reference matcher: the pattern read character by character, trying every length
// for each star.
bool InSet(const std::string& p, size_t b, size_t close, unsigned char x, bool noCase) {
    // The set's contents run from b up to but not including close. Characters are handled as
    // unsigned, as tolower and the range comparisons need.
    auto fold = [](unsigned char c) { return static_cast<unsigned char>(std::tolower(c)); };
    bool negate = b < close && p[b] == '!';
    bool in = false;
    for (size_t k = negate ? b + 1 : b; k < close; ++k) {
        unsigned char lo = static_cast<unsigned char>(p[k]);
        // A '-' makes a range when a character follows it inside the set. In "[a-]" nothing does,
        // so both a and '-' stand for themselves.
        if (k + 2 < close && p[k + 1] == '-') {
            unsigned char hi = static_cast<unsigned char>(p[k + 2]);
            if ((x >= lo && x <= hi) || (noCase && fold(x) >= fold(lo) && fold(x) <= fold(hi))) in = true;
            // Together with the loop's own step this passes the '-' and the upper end.
            k += 2;
        } else if (noCase ? fold(x) == fold(lo) : x == lo) {
            in = true;
        }
    }
    // With nothing listed, "[]" matches no character and "[!]" matches any one.
    return in != negate;
}

// Tells whether the text from i matches the pattern from j. The memo needs (text length + 1) *
// (pattern length + 1) entries, all -1 at the start; each pair is worked out once, which keeps
// patterns with many stars from taking exponential time.
bool ReferenceLike(const std::string& s, size_t i, const std::string& p, size_t j, bool noCase, std::vector<signed char>& memo) {
    signed char& known = memo[i * (p.size() + 1) + j];
    if (known >= 0) return known;
    bool r;
    if (j == p.size()) {
        r = i == s.size();
    } else if (p[j] == '*') {
        // A star either ends here, or takes one character and stays in force.
        r = ReferenceLike(s, i, p, j + 1, noCase, memo) || (i < s.size() && ReferenceLike(s, i + 1, p, j, noCase, memo));
    } else if (i == s.size()) {
        // What is left of the pattern starts with something that needs a character. The star is
        // tested before this because it may match nothing.
        r = false;
    } else {
        unsigned char x = static_cast<unsigned char>(s[i]), c = static_cast<unsigned char>(p[j]);
        size_t next = j + 1;
        bool one;
        if (c == '?') one = true;
        else if (c == '#') one = std::isdigit(x) != 0;
        else if (c == '[') {
            // The first ']' closes the set, so "[]" is empty and a '[' inside is an ordinary
            // character. The closing bracket must exist, which RandomPattern sees to.
            size_t close = p.find(']', j + 1);
            one = InSet(p, j + 1, close, x, noCase);
            next = close + 1;
        } else {
            one = noCase ? std::tolower(x) == std::tolower(c) : x == c;
        }
        r = one && ReferenceLike(s, i + 1, p, next, noCase, memo);
    }
    known = r;
    return r;
}

// Builds up to 11 pieces for long runs, otherwise up to 6; about half are literal text. Each '['
// gets its ']' and no other piece adds brackets, so the patterns are well formed and the test may
// demand ok. Sets can come out empty.
std::string RandomPattern(std::mt19937& rng, bool longRuns) {
    std::string p;
    const int n = static_cast<int>(rng() % (longRuns ? 12 : 7));
    for (int k = 0; k < n; ++k) {
        switch (rng() % 6) {
            case 0: p += '*'; break;
            case 1: p += "?#"[rng() % 2]; break;
            case 2: {
                p += '[';
                if (rng() % 3 == 0) p += '!';
                for (int items = static_cast<int>(rng() % 3); items > 0; --items) p += rng() % 3 ? std::string(1, "aAb1-"[rng() % 5]) : "a-b";
                p += ']';
                break;
            }
            default:
                p += RandomText(rng, longRuns ? "aaab" : "aAb1", longRuns ? 14 : 3);
        }
    }
    // Stars around it: the pieces between are searched for rather than anchored.
    return longRuns && rng() % 2 ? "*" + p + "*" : p;
}

// Like on generated patterns (stars, ? # sets, ranges, negation, long literal runs) and
// texts of the same few letters answers what trying every star length answers.
TEST(LikeMatch, AgreesWithTryingEveryStarLength) {
    std::mt19937 rng(7031);
    for (int round = 0; round < 40000; ++round) {
        // The remainders by 2 and 3 combine, so each six rounds cover both case rules with both
        // pattern sizes.
        const bool noCase = round % 2, longRuns = round % 3 == 0;
        const std::string p = RandomPattern(rng, longRuns);
        const std::string s = longRuns ? RandomText(rng, "aaaaaab", 300) : RandomText(rng, "aAb1", 12);
        std::vector<signed char> memo((s.size() + 1) * (p.size() + 1), -1);
        bool ok = false;
        const bool got = basic::LikeMatch(s, p, noCase, ok);
        ASSERT_TRUE(ok) << p;
        ASSERT_EQ(got, ReferenceLike(s, 0, p, 0, noCase, memo)) << '"' << s << "\" Like \"" << p << '"' << (noCase ? " (text)" : "");
    }
}

TEST(LikeMatch, Table) {
    struct Case {
        const char* text;
        const char* pattern;
        bool noCase;
        bool match;
        bool ok = true;
    };
    // Rows worth tracing: "ac" fails "a*?*c" because the ? needs a character between a and c, and
    // "aaab" passes "*a?b" because the star takes just the first a.
    const Case cases[] = {
        {"", "", false, true},        {"", "*", false, true},         {"a", "", false, false},
        {"abc", "a?c", false, true},  {"abc", "A?C", false, false},   {"abc", "A?C", true, true},
        {"abc", "a*", false, true},   {"abc", "*c", false, true},     {"abc", "*b", false, false},
        {"abc", "*b*", false, true},  {"abc", "a**c", false, true},   {"ac", "a*?*c", false, false},
        {"a1b", "a#b", false, true},  {"aXb", "a#b", false, false},   {"b", "[a-c]", false, true},
        {"d", "[!a-c]", false, true}, {"B", "[a-c]", false, false},   {"B", "[a-c]", true, true},
        {"b", "[A-C]", true, true},   {"x*y", "x[*]y", false, true},  {"a[b", "a[[]b", false, true},
        {"a-b", "a[-]b", false, true}, {"a-b", "a[a-]b", false, true}, {"a]b", "a]b", false, true},
        {"x", "[]", false, false},    {"x", "[!]", false, true},      {"abab", "*ab*ab", false, true},
        {"aXbXc", "*X*X*", true, true}, {"ab", "*a?b", false, false}, {"aaab", "*a?b", false, true},
        // a "[" without its "]" is an error whatever the text
        {"x", "[x", false, false, false}, {"abc", "x[", false, false, false}, {"", "*[", false, false, false},
        {"abc", "[a]*[b", false, false, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so LikeMatch must set it for good and bad
        // patterns alike. A bad pattern must also answer no match.
        bool ok = !c.ok;
        EXPECT_EQ(basic::LikeMatch(c.text, c.pattern, c.noCase, ok), c.match) << c.text << " Like " << c.pattern;
        EXPECT_EQ(ok, c.ok) << c.text << " Like " << c.pattern;
    }
}

// A long piece after a star against a text that nearly holds it everywhere, literal and
// with a test in it, binary and case-blind: the answers of a matcher that is quick on them.
TEST(LikeMatch, LongPiecesAfterStars) {
    // Comparing the piece afresh at each start would take about 50,000 * 50,000 = 2.5 thousand
    // million character tests for one row.
    const std::string text(100000, 'a'), piece(50000, 'a');
    struct Case {
        std::string text, pattern;
        bool noCase, match;
    };
    const Case cases[] = {
        {text, "*" + piece + "b", false, false},
        {text, "*" + piece + "b*", false, false},
        {text, "*?" + piece + "b*", false, false},
        {text, "*[a]" + piece + "#*", false, false},
        {text, "*" + std::string(50000, 'A') + "B", true, false},
        {text + "b", "*" + piece + "b", false, true},
        {text + "b", "*?" + piece + "b*", false, true},
        {text + "b", "*" + std::string(50000, 'A') + "?*", true, true},
    };
    for (const Case& c : cases) {
        bool ok = false;
        // Three characters of the pattern keep a failure message short.
        EXPECT_EQ(basic::LikeMatch(c.text, c.pattern, c.noCase, ok), c.match) << c.pattern.substr(0, 3);
        EXPECT_TRUE(ok);
    }
}

// Text beyond Double's range is Overflow wherever text becomes a number, never an infinity.
TEST(NumberTexts, BeyondDoubleIsOverflow) {
    struct Case {
        const char* text;
        Err err;
        double value;
    };
    // 1.7976931348623157E+308 is the largest Double and 1.8E308 lies just above it. Too small is
    // no error: 1E-400 becomes 0. The words inf and nan are not numbers here, so they are
    // TypeMismatch, not Overflow.
    const Case cases[] = {
        {"1E+400", Err::Overflow, 0},   {"-1E+400", Err::Overflow, 0},  {" 1d400 ", Err::Overflow, 0},
        {"1.8E308", Err::Overflow, 0},  {"1E+308", Err::None, 1e308},   {"1.7976931348623157E+308", Err::None, 1.7976931348623157e308},
        {"1E-400", Err::None, 0},       {"-2.5D3", Err::None, -2500},   {"&HFFFF", Err::None, 65535},
        {"inf", Err::TypeMismatch, 0},  {"nan", Err::TypeMismatch, 0},  {"1E", Err::TypeMismatch, 0},
    };
    for (const Case& c : cases) {
        // Differs from each expected value, so a 0 must have been written. The value is compared
        // after both conversions have used d.
        double d = -1;
        EXPECT_EQ(basic::ToDouble(Value::Str(c.text), d), c.err) << c.text;
        EXPECT_EQ(basic::ParseNumber(c.text, d), c.err == Err::None) << c.text;
        if (c.err == Err::None) {
            EXPECT_EQ(d, c.value) << c.text;
        }
        for (basic::VT type : {basic::VT::Double, basic::VT::Single, basic::VT::Long}) {
            Value v = Value::Str(c.text);
            Err e = basic::Coerce(v, type);
            // Rows with a good number are not checked here, since 1E+308 is a fine Double but fits
            // neither Single nor Long.
            if (c.err != Err::None) {
                EXPECT_EQ(e, c.err) << c.text;
            }
        }
        Value sum, negated;
        if (c.err != Err::None) {
            // Multiplying by 0 shows that the error comes from reading the text: an infinity let
            // through would give a NaN here instead of Overflow.
            EXPECT_EQ(basic::Binary(basic::BinOp::Mul, Value::Str(c.text), Value::Int(0), sum), c.err) << c.text;
            EXPECT_EQ(basic::Negate(Value::Str(c.text), negated), c.err) << c.text;
        }
    }
}

}  // namespace
