// The scanner's tokens: their places, and the entries that tokens of one text share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Enable32.h"
#include "Lexer.h"

namespace {

using basic::Tok;

// Each token as "kind line:column+length text", the text being a Name's spelling, a String's
// contents, an Op or an Error's message.
std::vector<std::string> Places(const std::string& source) {
    std::vector<std::string> out;
    for (const basic::Token& t : basic::Scan(source)) {
        const char* kinds[] = {"name", "number", "string", "op", "newline", "error", "end"};
        std::string text = t.kind == Tok::Name || t.kind == Tok::Number ? t.spelling.str() : t.text.str();
        out.push_back(std::string(kinds[static_cast<int>(t.kind)]) + " " + std::to_string(t.line) + ":" +
                      std::to_string(t.column) + "+" + std::to_string(t.length) + (text.empty() ? "" : " " + text));
    }
    return out;
}

TEST(Scanner, EveryTokenHasItsPlace) {
    using Lines = std::vector<std::string>;
    const std::string longName(ENA_MAX_LINE_LENGTH + 1, 'a');
    const std::string tooLong = "Line too long (at most " + std::to_string(ENA_MAX_LINE_LENGTH) + " characters)";
    struct Case {
        std::string source;
        Lines tokens;
    };
    const Case cases[] = {
        {"x = x + 1\r\nX=1", {"name 1:0+1 x", "op 1:2+1 =", "name 1:4+1 x", "op 1:6+1 +", "number 1:8+1 1", "newline 1:9+2",
                             "name 2:0+1 X", "op 2:1+1 =", "number 2:2+1 1", "newline 2:0+0", "end 2:0+0"}},
        {"a$ <> \"q\"\"\"\n\n", {"name 1:0+2 a$", "op 1:3+2 <>", "string 1:6+5 q\"", "newline 1:11+1", "end 3:0+0"}},
        {"?", {"error 1:0+1 Invalid character: '?'", "newline 1:0+0", "end 1:0+0"}},
        // Past the longest line: the line's error comes after its Newline, which has no place.
        {longName + "\nx", {"name 1:0+" + std::to_string(longName.size()) + " " + longName, "newline 1:0+0",
                            "error 1:" + std::to_string(longName.size()) + "+1 " + tooLong, "name 2:0+1 x",
                            "newline 2:0+0", "end 2:0+0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Places(c.source), c.tokens) << c.source.substr(0, 40);
}

// Tokens of one text share one entry; changing a field of one token leaves the others as
// they were.
TEST(Scanner, TokensOfOneTextShareAnEntryUntilOneIsChanged) {
    std::vector<basic::Token> tokens = basic::Scan("Total = total + Total\n");
    ASSERT_GE(tokens.size(), 6u);
    basic::Token& first = tokens[0];
    const basic::Token& other = tokens[4];
    EXPECT_EQ(&first.Entry(), &other.Entry()) << "the same spelling";
    EXPECT_NE(&first.Entry(), &tokens[2].Entry()) << "another spelling of the name";
    EXPECT_EQ(tokens[2].text, "total");

    basic::Token copy = first;
    first.text = "renamed";
    first.kw = basic::Kw::Dim;
    EXPECT_EQ(first.text, "renamed");
    EXPECT_EQ(first.kw, basic::Kw::Dim);
    EXPECT_EQ(first.spelling, "Total") << "the other fields come along";
    EXPECT_EQ(other.text, "total");
    EXPECT_EQ(copy.text, "total");
    EXPECT_EQ(other.kw, basic::Kw::None);

    // A token outlives the list it came from.
    basic::Token kept = other;
    tokens.clear();
    EXPECT_EQ(kept.spelling, "Total");
    EXPECT_EQ(kept.length, 5);
}

}  // namespace
