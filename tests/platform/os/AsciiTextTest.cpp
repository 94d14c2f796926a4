/*
 * Checks the ASCII text helpers for changing case, comparing without case and trimming. One test
 * walks through all 256 byte values; the others take their rows from value tables, each row
 * holding the input and the expected answer. The helpers share no state here, so the tests can run
 * in any order.
 */
#include "platform/os/AsciiText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Every byte value: only A-Z and a-z change case; the neighbours of the letters (where a
// fold by the 0x20 bit goes wrong) and 8-bit letters stay as they are.
TEST(AsciiText, FoldsOnlyTheAsciiLetters) {
    // The counter is an int because a char could not reach 256 and the loop would not end. The
    // range checks use code, not c, which may be negative above 127. For 'A', 65 + 32 gives 97,
    // 'a'.
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        const bool upper = code >= 'A' && code <= 'Z', lower = code >= 'a' && code <= 'z';
        EXPECT_EQ(os::LowerAscii(c), upper ? static_cast<char>(code + 32) : c) << code;
        EXPECT_EQ(os::UpperAscii(c), lower ? static_cast<char>(code - 32) : c) << code;
    }
}

struct CaseCase {
    std::string text, lower, upper;
};

class AsciiTextCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(AsciiTextCase, ChangesTheLettersOfTheWholeText) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(os::Lower(c.text), c.lower);
    EXPECT_EQ(os::Upper(c.text), c.upper);
}

// The s suffix keeps all three characters of the text with a zero inside; a plain literal would
// end at the zero and the B would go untested.
INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiTextCase,
    ::testing::Values(CaseCase{"", "", ""}, CaseCase{"RunMacro_1", "runmacro_1", "RUNMACRO_1"},
                      CaseCase{"@[`{", "@[`{", "@[`{"},
                      CaseCase{"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9"},  // UTF-8 bytes kept
                      CaseCase{"a\0B"s, "a\0b"s, "A\0B"s}));

struct SameCase {
    const char* a;
    const char* b;
    bool same;
};

class AsciiTextSame : public ::testing::TestWithParam<SameCase> {};

TEST_P(AsciiTextSame, ComparesWithTheLettersFolded) {
    const SameCase& c = GetParam();
    EXPECT_EQ(os::SameTextAscii(c.a, c.b), c.same) << c.a << " vs " << c.b;
    // Asked both ways round, so a fold applied to just one side shows up.
    EXPECT_EQ(os::SameTextAscii(c.b, c.a), c.same) << c.b << " vs " << c.a;
}

// The last three pairs differ only by 0x20, as 0x40 and 0x60 do for @ and the backquote, yet must
// not match. A text that is merely the start of the other does not match either.
INSTANTIATE_TEST_SUITE_P(Cases, AsciiTextSame,
                         ::testing::Values(SameCase{"", "", true}, SameCase{"True", "TRUE", true},
                                           SameCase{"GotoLineNumber", "gotolinenumber", true},
                                           SameCase{"True", "True ", false}, SameCase{"Tru", "True", false},
                                           SameCase{"@", "`", false}, SameCase{"[", "{", false},
                                           SameCase{"\xC9", "\xE9", false}));

struct TrimCase {
    std::string text, trimmed;
};

class AsciiTextTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(AsciiTextTrim, DropsCodesUpTo32AtBothEnds) {
    const TrimCase& c = GetParam();
    EXPECT_EQ(os::TrimmedView(c.text), c.trimmed);
    EXPECT_EQ(os::Trimmed(c.text), c.trimmed);
}

// "\x7F" and "a" are separate literals because a hex escape would take the a as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiTextTrim,
    ::testing::Values(TrimCase{"", ""}, TrimCase{" \t\r\n", ""}, TrimCase{"\0 x\0"s, "x"},
                      TrimCase{"\x01\x1F Name = Value \x20", "Name = Value"}, TrimCase{"a  b", "a  b"},
                      // DEL and the 8-bit no-break space are text, not blanks.
                      TrimCase{"\x7F" "a\xA0", "\x7F" "a\xA0"}));

}  // namespace
