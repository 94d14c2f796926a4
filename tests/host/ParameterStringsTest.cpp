/*
 * Pins down the text format of "name=value" entries separated by bars: reading one value, parsing
 * a whole list, and writing a value back. Reads go through a cache that the process shares and
 * that is keyed by the content of the text, so tests compare parse counts relative to a starting
 * value. Reading and writing each exist in a string form and a buffer form, and the case tables
 * run both against the same expectations. Writing parses the old text and builds it anew, so even
 * entries it does not change can come out in another form.
 */
#include "src/host/ParameterStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// When found is false, value is still checked and is empty, as a failed read clears the output.
struct ReadCase {
    std::string text;
    std::string name;
    bool found;
    std::string value;
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(ReadParameter, TableOfCases) {
    const std::vector<ReadCase> cases = {
        {"Command=BreakPoint | LineNumber=12", "command", true, "BreakPoint"},
        {"Command=BreakPoint | LineNumber=12", "LineNumber", true, "12"},
        {"Command=BreakPoint | LineNumber=12", "Line", false, ""},
        {"A=1=2", "A", true, "1=2"},
        {"A", "A", false, ""},
        {"=5", "", false, ""},
        {"|||", "A", false, ""},
        {"A=|B= x ", "A", true, ""},
        {"A=|B= x ", "B", true, "x"},
        {"A=1|A=2", "A", true, "1"},
        {" a b = v ", "A B", true, "v"},
        {"A=1", "  a\t", true, "1"},
        {"A=\t1\r\n", "A", true, "1"},
        {"", "A", false, ""},
        {"A=1", "", false, ""},
        // Only a-z fold: an accented lower-case letter differs from its upper case.
        {"\xE9t=1", "\xC9T", false, ""},
        {"\xE9t=1", "\xE9T", true, "1"},
        // A value is cut to 255 characters first, then trimmed.
        {"A=" + Repeat('v', 250) + Repeat(' ', 10) + "w", "A", true, Repeat('v', 250)},
        {"A=" + Repeat('v', 300), "A", true, Repeat('v', 255)},
        // A name keeps its first 255 characters, and so does the name looked for.
        {Repeat('N', 256) + "=v", Repeat('N', 255), true, "v"},
        {Repeat('N', 255) + "=v", Repeat('N', 256), true, "v"},
        {Repeat('N', 254) + "=v", Repeat('N', 255), false, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE("text '" + c.text.substr(0, 40) + "' name '" + c.name.substr(0, 40) + "'");
        // The stale content proves that the output is overwritten even when the name is not found.
        std::string value = "stale";
        EXPECT_EQ(ReadParameter(c.text.c_str(), c.name, value), c.found);
        EXPECT_EQ(value, c.value);

        TParameterField field;
        // Filled without a zero, so the comparison below can succeed only if the read terminates
        // the field itself.
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(ReadParameter(c.text.c_str(), c.name.c_str(), field), c.found);
        EXPECT_EQ(std::string(field), c.value);
    }
}

// Null text and null name are ordinary misses: the result is false and the output is cleared, in
// the string form and in the field form.
TEST(ReadParameter, NullTextAndNameAnswerFalseAndEmpty) {
    std::string value = "stale";
    EXPECT_FALSE(ReadParameter(nullptr, std::string("A"), value));
    EXPECT_EQ(value, "");
    TParameterField field = "stale";
    EXPECT_FALSE(ReadParameter(nullptr, "A", field));
    EXPECT_STREQ(field, "");
    EXPECT_FALSE(ReadParameter("A=1", nullptr, field));
    EXPECT_STREQ(field, "");
}

TEST(ReadParameter, TextIsCutAt63999Characters) {
    // The last entry ends exactly at the limit, then one character beyond it.
    std::string text = "A=" + Repeat('x', MaxParameterTextLength - 2 - 5) + "|Z=12";
    // "A=" takes 2 characters and "|Z=12" takes 5, so the run of 'x' is the limit minus 7 and the
    // text ends exactly on it.
    ASSERT_EQ(text.size(), MaxParameterTextLength);
    std::string value;
    EXPECT_TRUE(ReadParameter(text.c_str(), "Z", value));
    EXPECT_EQ(value, "12");

    // One more 'x' pushes the final "2" past the limit. The entry is still found but reads "1", so
    // an overlong text can give a shortened value without any sign of failure.
    text = "A=" + Repeat('x', MaxParameterTextLength - 2 - 4) + "|Z=12";
    ASSERT_EQ(text.size(), MaxParameterTextLength + 1);
    EXPECT_TRUE(ReadParameter(text.c_str(), "Z", value));
    EXPECT_EQ(value, "1");

    // The B entry starts far beyond the limit and is not seen at all, while A is found and cut to
    // 255 characters by the separate limit on values.
    text = "A=" + Repeat('x', 70000) + "|B=1";
    EXPECT_FALSE(ReadParameter(text.c_str(), "B", value));
    EXPECT_TRUE(ReadParameter(text.c_str(), "A", value));
    EXPECT_EQ(value, Repeat('x', 255));
}

TEST(ReadParameter, CacheIsKeyedByContent) {
    char buffer[] = "Command=Go | LineNumber=12";
    std::string value;
    ASSERT_TRUE(ReadParameter(buffer, "Command", value));
    // Taken after the first read, because the counter runs across tests and its absolute value
    // depends on what ran before.
    const std::size_t parses = ParameterCacheParseCount();

    EXPECT_TRUE(ReadParameter(buffer, "LineNumber", value));
    EXPECT_EQ(value, "12");
    std::string copy = buffer;  // another buffer of the same content reuses the parse
    EXPECT_TRUE(ReadParameter(copy.c_str(), "Command", value));
    EXPECT_EQ(ParameterCacheParseCount(), parses);

    // Same address and length but one character different. A cache keyed by pointer would still
    // answer "12"; comparing the content forces one new parse.
    buffer[std::strlen(buffer) - 1] = '3';  // changed in place
    EXPECT_TRUE(ReadParameter(buffer, "LineNumber", value));
    EXPECT_EQ(value, "13");
    EXPECT_EQ(ParameterCacheParseCount(), parses + 1);

    ReadParameter(nullptr, "A", value);  // a null text leaves the cache alone
    // An empty text doesn't raise the parse count either.
    ReadParameter("", "A", value);
    EXPECT_EQ(ParameterCacheParseCount(), parses + 1);
}

// The read after freeing must work without an explicit create call, and creating when a cache
// already exists must not disturb later reads.
TEST(ReadParameter, CacheIsRemadeAfterBeingFreed) {
    FreeParameterCache();
    std::string value;
    EXPECT_TRUE(ReadParameter("A=1", "A", value));
    EXPECT_EQ(value, "1");
    CreateParameterCache();
    EXPECT_TRUE(ReadParameter("A=2", "A", value));
    EXPECT_EQ(value, "2");
}

// Names are trimmed but values keep their spaces. "B" has no "=", "=x" has no name and the blank
// entry has neither, so all three are dropped. "C==" splits at its first "=", leaving "=" as the
// value. Both A entries stay in the list, and Find returns the first.
TEST(ParameterList, ParseKeepsRawValuesInOrder) {
    TParameterList list;
    list.Parse(" A = 1 |B|=x|  |C==|A=2");
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0].Name, "A");
    EXPECT_EQ(list[0].Value, " 1 ");
    EXPECT_EQ(list[1].Name, "C");
    EXPECT_EQ(list[1].Value, "=");
    EXPECT_EQ(list[2].Value, "2");
    EXPECT_EQ(list.Find("a"), &list[0]);
    // Parsing replaces the previous content, so a null text leaves the list empty.
    list.Parse(nullptr);
    EXPECT_EQ(list.Count(), 0u);
}

// Parsing a list directly does not cut the whole text as ReadParameter does: B lies beyond 70000
// characters and is still found. The limit here applies to each value.
TEST(ParameterList, ValueHoldsAtMost63999Characters) {
    TParameterList list;
    const std::string text = "A=" + Repeat('x', 70000) + "|B=1";
    list.Parse(text.c_str());
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0].Value.size(), MaxParameterValueLength);
    EXPECT_EQ(list[1].Value, "1");
}

// The after text is the complete result, so it also pins how the untouched entries are rewritten.
struct WriteCase {
    std::string before;
    std::string name;
    std::string value;
    std::string after;
};

TEST(WriteParameter, TableOfCases) {
    // These lengths straddle the 255-character field. Without a separator, 254 name characters and
    // "=" just fit, while 255 leave no room for "=". With a leading bar, 254 name characters
    // already fill the field and the "=" is lost; a 255-character name also loses its last
    // character.
    const std::string n254 = Repeat('N', 254);
    const std::string n255 = Repeat('N', 255);
    const std::vector<WriteCase> cases = {
        {"", "Dialog", "DDBBrowser", "Dialog=DDBBrowser"},
        {"Dialog=DDBBrowser", "DocumentKind1", "Text", "Dialog=DDBBrowser|DocumentKind1=Text"},
        {"A=1|A=2", "A", "9", "A=9|A=2"},
        {"A= 1 | B = 2", "C", "3", "A= 1 |B= 2|C=3"},
        {"a=1", " A ", " 2 ", "a=2"},
        {"B=1", " C ", "v", "B=1|C=v"},
        // An empty name adds nothing but the text is still rewritten in normal form.
        {"X|=5| B = 1 ||", "  ", "v", "B= 1 "},
        {"", "", "v", ""},
        {"", "A", "x|B=2", "A=x|B=2"},
        {"", "A", " " + Repeat('v', 254) + "w", "A=" + Repeat('v', 254)},
        {"", n255 + "X", "v", n255 + "v"},
        // Separator, name and "=" share a 255-character field.
        {"", n254, "v", n254 + "=v"},
        {"", n255, "v", n255 + "v"},
        {"A=1", n254, "v", "A=1|" + n254 + "v"},
        {"A=1", n255, "v", "A=1|" + n254 + "v"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE("before '" + c.before.substr(0, 40) + "' name '" + c.name.substr(0, 40) + "'");
        std::string text = c.before;
        WriteParameter(text, c.name, c.value);
        EXPECT_EQ(text, c.after);

        // The buffer form must give the same text as the string form. 1024 bytes are enough for
        // each case, so capacity plays no part in this table.
        std::vector<char> buffer(1024, 'x');
        std::memcpy(buffer.data(), c.before.c_str(), c.before.size() + 1);
        WriteParameter(buffer.data(), buffer.size(), c.name.c_str(), c.value.c_str());
        EXPECT_EQ(std::string(buffer.data()), c.after);
    }
}

// Values are written without escaping, so text that looks like a new entry becomes one when read
// again.
TEST(WriteParameter, RewrittenTextReadsBack) {
    std::string text;
    std::string value;
    WriteParameter(text, "A", "x|B=2");  // a "|" inside a value splits it on the next parse
    EXPECT_TRUE(ReadParameter(text.c_str(), "A", value));
    EXPECT_EQ(value, "x");
    EXPECT_TRUE(ReadParameter(text.c_str(), "B", value));
    EXPECT_EQ(value, "2");

    text = "A=1";
    // The bar and 254 name characters fill the field, so the new entry has no "=" and just A=1
    // survives parsing.
    WriteParameter(text, Repeat('N', 254), "v");  // lost its "=": dropped when parsed
    TParameterList list;
    list.Parse(text.c_str());
    EXPECT_EQ(list.Count(), 1u);
}

// The full result "A=1|B=2345678" needs 13 characters, but 8 bytes hold 7 and the zero, leaving
// "A=1|B=2". The '#' just behind the capacity shows that the bound was kept.
TEST(WriteParameter, BufferFormNeverWritesPastCapacity) {
    char buffer[12];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, "A=1");
    WriteParameter(buffer, 8, "B", "2345678");
    EXPECT_STREQ(buffer, "A=1|B=2");
    EXPECT_EQ(buffer[8], '#');

    // A buffer without a terminating zero inside its capacity is read up to the capacity.
    std::memset(buffer, 'x', sizeof buffer);
    std::memcpy(buffer, "A=1", 3);
    // The six bytes read as "A=1xxx", so the old value is "1xxx" and is replaced as a whole.
    WriteParameter(buffer, 6, "A", "2");
    EXPECT_STREQ(buffer, "A=2");

    std::strcpy(buffer, "A=1");
    // One byte has room for the zero alone, so the text becomes empty.
    WriteParameter(buffer, 1, "A", "2");
    EXPECT_STREQ(buffer, "");
    // With no capacity or no buffer there is nowhere to put even a zero, so both calls must return
    // without writing.
    WriteParameter(buffer, 0, "A", "2");
    WriteParameter(nullptr, 10, "A", "2");

    // A null name acts like an empty one: nothing is added, but the existing text is still
    // rewritten with its name trimmed and its value kept raw.
    std::strcpy(buffer, " A = 1 ");
    WriteParameter(buffer, sizeof buffer, nullptr, nullptr);
    EXPECT_STREQ(buffer, "A= 1 ");
    // A null value is written as an empty value; the entry is not removed.
    WriteParameter(buffer, sizeof buffer, "A", nullptr);
    EXPECT_STREQ(buffer, "A=");
}

}  // namespace
