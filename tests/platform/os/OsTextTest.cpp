/*
 * Checks CompareTextNoCase on pairs of texts, as the order of a sort and, away from Windows, on
 * letters beyond ASCII. Each pair is run as a test of its own through the parameterised suite and
 * compared both ways round.
 */
#include "platform/os/OsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Reduces a result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

class OsTextCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(OsTextCompare, IgnoresCaseAndIsAntisymmetric) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(Sign(os::CompareTextNoCase(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(os::CompareTextNoCase(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
}

INSTANTIATE_TEST_SUITE_P(Cases, OsTextCompare,
                         ::testing::Values(CompareCase{"RunMacro", "runmacro", 0}, CompareCase{"RUNMACRO", "RunMacro", 0},
                                           CompareCase{"", "", 0}, CompareCase{"", "a", -1},
                                           CompareCase{"abc", "ABD", -1}, CompareCase{"a", "B", -1},
                                           CompareCase{"Go", "GoTo", -1}, CompareCase{"Step1", "step2", -1},
                                           CompareCase{"StepInto", "StepOver", -1}));

TEST(OsText, SortsProcessNamesConsistently) {
    std::vector<std::string> names = {"StepOver", "go", "Animate", "RunMacro", "Reset", "ADDWATCH", "pause", "StepInto"};
    // Sorting by bytes would put Reset before go, as capitals come first in ASCII; ignoring case,
    // go comes before pause and Reset.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return os::CompareTextNoCase(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"ADDWATCH", "Animate", "go", "pause", "Reset", "RunMacro", "StepInto",
                                               "StepOver"}));
}

#ifndef _WIN32
TEST(OsText, FoldsLettersBeyondAscii) {
    EXPECT_EQ(os::CompareTextNoCase("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"), 0);  // UTF-8 text
    // In 8-bit text C9 and E9 are the capital and small form of one letter. Alone they are no
    // valid UTF-8, so this takes another way than the line above.
    EXPECT_EQ(os::CompareTextNoCase("\xC9t\xE9", "\xE9T\xC9"), 0);                  // 8-bit text
    // Case is ignored but accents are not.
    EXPECT_NE(os::CompareTextNoCase("\xC3\xA9", "e"), 0);
}
#endif

}  // namespace
