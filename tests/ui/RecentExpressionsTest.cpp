// The recent expressions: what is read from the per-user or the example file, in both
// formats, and what is written to the file and the registry when the list is freed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/OsRegistry.h"
#include "src/ui/Rt_RecentExpressions.h"

namespace {

// An unset or empty TMPDIR falls back to /tmp. The names are fixed, so the same file is met again
// by later tests and has to be cleared in SetUp.
std::string Scratch(const std::string& name) {
    const char* temp = std::getenv("TMPDIR");
    return std::string(temp && *temp ? temp : "/tmp") + "/recent-expressions-" + name;
}

// The stream is a temporary, so the file is flushed and closed at the end of that statement,
// before a list opens it. Binary mode keeps the line ends just as the test wrote them.
std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Scratch(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A file that cannot be opened reads as an empty text.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* const Section = "[Recent Macro Filter Expressions]\r\n";

// Starts each test with an empty registry and without either file. Lists save when they are freed,
// so what one list leaves behind is the input of the next one in the same test.
class RecentExpressions : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        os::SetRegistryFileForTesting(Write("registry.txt", ""));
#endif
        std::remove(recent.c_str());
        std::remove(example.c_str());
    }
    void TearDown() override {
#ifndef _WIN32
        os::SetRegistryFileForTesting("");
#endif
    }

    // The expressions and descriptions a list made now reads, after the (All) entry.
    std::vector<std::string> Loaded() {
        // The list is freed when this function returns, which saves it again. A call of Loaded
        // therefore also rewrites the user's file and the registry, and creates the file if there
        // was none.
        TRecentExpressionList list("Macro", {recent, example});
        std::vector<std::string> items;
        EXPECT_TRUE(list.ExpressionAt(0)->Fixed);
        EXPECT_EQ(list.ExpressionAt(0)->Description, "(All)");
        // Entry 0 is the fixed (All) entry checked above, so the loaded expressions start at 1.
        for (int i = 1; i < list.Count(); ++i)
            items.push_back(list.ExpressionAt(i)->Expression + "/" + list.ExpressionAt(i)->Description);
        return items;
    }

    const std::string recent = Scratch("MacroRecentFilters.Txt");
    const std::string example = Scratch("ExampleMacroFilters.Txt");
    const std::string key = "Software\\Zentar\\Lumivox\\Recent Macro Filter Expressions";
};

// A line break is stored as one bar and a bar as two. "\r\n|" becomes "|||"; decoding from the end
// takes the last two as a bar and the one left over as the line break.
TEST(ExpressionCoding, BarsAndLineBreaks) {
    const struct {
        std::string expression, stored;
    } cases[] = {
        {"line1\r\nline2", "line1|line2"},
        {"a|b", "a||b"},
        {"\r\n|", "|||"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(EncodeExpression(c.expression), c.stored);
        EXPECT_EQ(DecodeExpression(c.stored), c.expression);
    }
    EXPECT_EQ(DecodeExpression("|"), "\r\n");
    // Read from the end, pairs of bars are taken first: a bar before a line break does not
    // come back as it was.
    EXPECT_EQ(EncodeExpression("a|\r\n|b"), "a|||||b");
    // Five bars from the end make two pairs and a single one, so the line break comes out in front
    // of both bars.
    EXPECT_EQ(DecodeExpression("a|||||b"), "a\r\n||b");
}

// The count includes the (All) entry, which makes it 1 for an empty list, but that entry gets no
// key of its own. The registry receives the same values as the file.
TEST_F(RecentExpressions, WithNoFilesTheSaveWritesTheAllEntryAlone) {
    { TRecentExpressionList list("Macro", {recent, example}); }
    EXPECT_EQ(Read(recent), std::string(Section) + "NewFileFormat=True\r\nRecentExpressionCount=1\r\n\r\n");
    EXPECT_EQ(os::RegistryReadString(key, "NewFileFormat").value_or(""), "True");
    EXPECT_EQ(os::RegistryReadInteger(key, "RecentExpressionCount").value_or(0), 1);
    EXPECT_FALSE(os::RegistryReadString(key, "RecentExpression1").has_value());
    EXPECT_FALSE(os::RegistryReadString(key, "RecentExpression2").has_value());
}

TEST_F(RecentExpressions, ExpressionsAreSavedFromNumberTwoAndReadBackInOrder) {
    {
        TRecentExpressionList list("Macro", {recent, example});
        list.AddExpression("a", "first");
        // An entry with an empty expression is refused whatever its description, so the count
        // below is 4: (All) and three expressions.
        list.AddExpression("", "skipped");
        list.AddExpression("line1\r\nline2", "");
        list.AddExpression("x|y", "bar");
    }
    // Numbers start at 2 because (All) takes number 1. An empty description is still written as a
    // key, and the stored expression is in its encoded form.
    EXPECT_EQ(Read(recent), std::string(Section) +
                                "NewFileFormat=True\r\nRecentExpressionCount=4\r\n"
                                "RecentExpression2=a\r\nRecentDescription2=first\r\n"
                                "RecentExpression3=line1|line2\r\nRecentDescription3=\r\n"
                                "RecentExpression4=x||y\r\nRecentDescription4=bar\r\n\r\n");
    EXPECT_EQ(os::RegistryReadInteger(key, "RecentExpressionCount").value_or(0), 4);
    EXPECT_EQ(os::RegistryReadString(key, "RecentExpression3").value_or(""), "line1|line2");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"a/first", "line1\r\nline2/", "x|y/bar"}));
    // A second save erases what the first wrote.
    {
        TRecentExpressionList list("Macro", {recent, example});
        // The higher index goes first, so that deleting it does not shift the other one. What
        // remains is the former item 2.
        list.Delete(3);
        list.Delete(1);
    }
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"line1\r\nline2/"}));
    // Only number 2 is in use now; a leftover key 3 would mean that the save wrote over the old
    // values without erasing them.
    EXPECT_FALSE(os::RegistryReadString(key, "RecentExpression3").has_value());
}

// In the old format an empty line ends each expression and the lines before it are joined by line
// breaks, so text without that last empty line is dropped. In the new format the count is the
// highest number accepted, and entries come in the order of their numbers, not of the file: two
// comes before seven. A count that cannot be read as a 32-bit number gives no expressions.
TEST_F(RecentExpressions, FilesInEitherFormat) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"old format", "a\n\nb\nc\n\n", {"a/", "b\r\nc/"}},
        {"old format without the last empty line", "a\n\nb\nc\n", {"a/"}},
        {"the same expression twice", "a\r\n\r\na\r\n\r\n", {"a/", "a/"}},
        {"new format in lower case",
         std::string(Section) + "NewFileFormat=true\r\nRecentExpressionCount=3\r\nRecentExpression2=|||\r\n"
                                "RecentExpression3=b\r\nRecentDescription3=d\r\n",
         {"\r\n|/", "b/d"}},
        {"a count beyond the keys, empty expressions skipped",
         std::string(Section) + "NewFileFormat=True\r\nRecentExpressionCount=2000000000\r\nRecentExpression3=\r\n"
                                "RecentExpression7=seven\r\nRecentExpression2=two\r\nRecentExpression1999999999=last\r\n",
         {"two/", "seven/", "last/"}},
        {"a count below the keys", std::string(Section) + "NewFileFormat=True\r\nRecentExpressionCount=2\r\nRecentExpression2=in\r\nRecentExpression3=out\r\n",
         {"in/"}},
        {"a count that is no number", std::string(Section) + "NewFileFormat=True\r\nRecentExpressionCount=many\r\nRecentExpression2=a\r\n", {}},
        {"a count beyond 32 bits", std::string(Section) + "NewFileFormat=True\r\nRecentExpressionCount=99999999999\r\nRecentExpression2=a\r\n", {}},
        {"keys with 300-character names",
         std::string(Section) + "NewFileFormat=True\r\nRecentExpressionCount=3\r\n" + std::string(300, 'k') +
             "=v\r\nRecentExpression" + std::string(284, '0') + "2=long\r\nRecentExpression2=kept\r\n",
         {"kept/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the save at the end of the previous Loaded has
        // replaced the file.
        Write("MacroRecentFilters.Txt", c.text);
        EXPECT_EQ(Loaded(), c.expected);
    }
}

TEST_F(RecentExpressions, TheExampleFileServesUntilTheUserHasOne) {
    Write("ExampleMacroFilters.Txt", "example\n\n");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"example/"}));  // and the save makes the user's file
    // Both files exist now, and the user's own must win over the example.
    Write("MacroRecentFilters.Txt", "mine\n\n");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"mine/"}));
}

// The limit of 100 includes (All), so of 150 expressions the first 99 are kept and e99 is at index
// 99. Both formats are tried, as each has its own way of reading entries.
TEST_F(RecentExpressions, TheListHoldsAHundredItemsAtMost) {
    std::string old, ini = std::string(Section) + "NewFileFormat=True\r\nRecentExpressionCount=151\r\n";
    for (int i = 1; i <= 150; ++i) {
        old += "e" + std::to_string(i) + "\n\n";
        // Entry i is stored under i + 1, since number 1 belongs to (All); that is also why the
        // count above is 151 and not 150.
        ini += "RecentExpression" + std::to_string(i + 1) + "=e" + std::to_string(i) + "\r\n";
    }
    for (const std::string& text : {old, ini}) {
        Write("MacroRecentFilters.Txt", text);
        TRecentExpressionList list("Macro", {recent, example});
        ASSERT_EQ(list.Count(), 100);
        EXPECT_EQ(list.ExpressionAt(99)->Expression, "e99");
        // Adding to a full list changes nothing, and it does not push out an older entry.
        list.AddExpression("more", "");
        EXPECT_EQ(list.Count(), 100);
        EXPECT_EQ(list.ExpressionAt(100), nullptr);
        EXPECT_EQ(list.ExpressionAt(-1), nullptr);
    }
}

TEST_F(RecentExpressions, ALargeFileIsReadWithoutHarm) {
    std::string big = std::string(Section) + "NewFileFormat=True\r\nRecentExpressionCount=3\r\n";
    big += "RecentExpression2=" + std::string(10 * 1024 * 1024, 'x') + "\r\n";
    Write("MacroRecentFilters.Txt", big);
    const std::vector<std::string> loaded = Loaded();
    ASSERT_EQ(loaded.size(), 1u);
    // The extra character is the slash that Loaded puts between expression and description.
    EXPECT_EQ(loaded[0].size(), 10u * 1024 * 1024 + 1);
    // A file of one long line in the old format gives nothing (no empty line ends it).
    Write("MacroRecentFilters.Txt", std::string(10 * 1024 * 1024, 'y'));
    EXPECT_TRUE(Loaded().empty());
}

TEST_F(RecentExpressions, MoveTellsTheListeners) {
    TRecentExpressionList list("Macro", {recent, example});
    list.AddExpression("a", "");
    list.AddExpression("b", "");
    int told = 0;
    list.ChangeListeners.push_back([&](TRecentExpressionList& changed) {
        EXPECT_EQ(&changed, &list);
        ++told;
    });
    // Neither a move to the same place nor one to an index beyond the three entries counts as a
    // change, so no listener is called.
    list.Move(1, 1);
    list.Move(1, 5);
    EXPECT_EQ(told, 0);
    // A real move notifies once, after which b has taken the place of a.
    list.Move(2, 1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(list.ExpressionAt(1)->Expression, "b");
    EXPECT_EQ(list.ExpressionAt(2)->Expression, "a");
}

}  // namespace
