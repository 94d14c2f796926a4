// The words of the language against names: a word that is no reserved word names a
// variable or a parameter wherever no statement expects it; a reserved word never does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Harness.h"
#include "Keywords.h"

namespace {

// Not reserved, yet no variable can be assigned under their name: words that start their
// statement wherever they stand (the DefType words wherever a line starts with them), and
// words that name a value.
const std::set<basic::Kw> kNoVariable = {
    basic::Kw::On,      basic::Kw::Resume,  basic::Kw::Stop,    basic::Kw::True,   basic::Kw::False,
    basic::Kw::Empty,   basic::Kw::Null,    basic::Kw::Nothing, basic::Kw::DefBool, basic::Kw::DefByte,
    basic::Kw::DefInt,  basic::Kw::DefLng,  basic::Kw::DefCur,  basic::Kw::DefSng, basic::Kw::DefDbl,
    basic::Kw::DefDate, basic::Kw::DefStr,  basic::Kw::DefObj,  basic::Kw::DefVar};

TEST(Keywords, WordsThatAreNotReservedNameVariablesAndParameters) {
    for (size_t k = 1; k < static_cast<size_t>(basic::Kw::Count); ++k) {
        const basic::Kw word = static_cast<basic::Kw>(k);
        if (basic::IsReserved(word) || kNoVariable.count(word)) continue;
        const std::string w = basic::KeywordSpelling(word);
        const std::string text = "Sub Twice(ByVal " + w + " As Integer, Optional ByRef other As Integer)\n"
                                 "    Print CStr(" + w + " * 2)\n"
                                 "End Sub\n"
                                 "Sub Main\n"
                                 "    Dim " + w + " As Integer\n"
                                 "    " + w + " = 2\n"
                                 "    " + w + " = " + w + " + 1\n"
                                 "    Print CStr(" + w + ")\n"
                                 "    Twice " + w + "\n"
                                 "End Sub\n";
        basictest::Session s;
        EXPECT_EQ(s.Run(text), 0) << w << (s.errors.empty() ? "" : ": " + s.errors[0].text);
        EXPECT_EQ(s.prints, (std::vector<std::string>{"3", "6"})) << w;
    }
}

TEST(Keywords, ReservedWordsNameNothing) {
    for (size_t k = 1; k < static_cast<size_t>(basic::Kw::Count); ++k) {
        const basic::Kw word = static_cast<basic::Kw>(k);
        if (!basic::IsReserved(word)) continue;
        const std::string w = basic::KeywordSpelling(word);
        basictest::Session variable;
        EXPECT_NE(variable.Run("Sub Main\n    Dim " + w + " As Integer\nEnd Sub\n"), 0) << w;
        basictest::Session parameter;
        EXPECT_NE(parameter.Run("Sub P(ByVal " + w + ")\nEnd Sub\nSub Main\nEnd Sub\n"), 0) << w;
    }
}

TEST(Keywords, EveryWordIsFoundByItsTextAndNoOtherNameIs) {
    for (size_t k = 1; k < static_cast<size_t>(basic::Kw::Count); ++k) {
        const basic::Kw word = static_cast<basic::Kw>(k);
        EXPECT_EQ(basic::KeywordOf(basic::KeywordInfoOf(word).text), word) << basic::KeywordSpelling(word);
    }
    for (const char* name : {"", "x", "andy", "steps", "endif", "printer", "a_very_long_name_indeed", "optionbuttons"})
        EXPECT_EQ(basic::KeywordOf(name), basic::Kw::None) << name;
}

}  // namespace
