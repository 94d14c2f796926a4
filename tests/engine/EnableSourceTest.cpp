#include <gtest/gtest.h>

#include "src/engine/EnableErrors.h"
#include "src/engine/EnableSource.h"

namespace {

const std::string IncludeFolder = "fixtures/include/";

std::string Expand(const std::string& text) { return enable::ExpandDirectives(text, IncludeFolder).text; }

// Returns the message of the error raised, or "(no error)" when the text expands, so a missing
// error shows up as an ordinary mismatch in the comparison.
std::string ExpandError(const std::string& text) {
    try {
        Expand(text);
    } catch (const EEnableError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(SplitDirective, CutsAtBlanksTabsAndQuotes) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(enable::SplitDirective("INCLUDE util.bas"), (Words{"INCLUDE", "util.bas"}));
    EXPECT_EQ(enable::SplitDirective(" INCLUDE\t\"My File.bas\" "), (Words{"INCLUDE", "My", "File.bas"}));
    // Apostrophes separate as well, and separators in a row yield no empty words: a'b""c gives
    // three words.
    EXPECT_EQ(enable::SplitDirective("a'b\"\"c"), (Words{"a", "b", "c"}));
    EXPECT_EQ(enable::SplitDirective("  "), Words{});
}

TEST(ExpandDirectives, EndsEveryLineWithCrLf) {
    // LF, CR LF and a lone CR each end one line, and the last line gets an ending even without one
    // of its own. Empty text stays empty instead of becoming one blank line.
    EXPECT_EQ(Expand("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(Expand(""), "");
}

TEST(ExpandDirectives, IncludesKeepTheDirectiveLineAndFollowIt) {
    const std::string util = "Sub Util\r\nEnd Sub\r\n";
    struct Case { std::string line; std::string expanded; };
    const Case cases[] = {
        {"  '$INCLUDE fixtures/util.bas", "  '$INCLUDE fixtures/util.bas\r\n" + util},
        {"'$i fixtures/util.bas", "'$i fixtures/util.bas\r\n" + util},
        {"'$ INCLUDE fixtures/util.bas", "'$ INCLUDE fixtures/util.bas\r\n" + util},
        {"'$include fixtures/util.bas extra words", "'$include fixtures/util.bas extra words\r\n" + util},
        // The quote and the blank both separate: the file named "My" is included.
        {"'$INCLUDE \"fixtures/My File.bas\"", "'$INCLUDE \"fixtures/My File.bas\"\r\n' the file named My\r\n"},
        // Not found as written: its last component in the include folder.
        {"'$INCLUDE sub\\x.bas", "'$INCLUDE sub\\x.bas\r\n' x from the include folder\r\n"},
        // A tab before the apostrophe: no directive.
        {"\t'$INCLUDE nothing.bas", "\t'$INCLUDE nothing.bas\r\n"},
        {"' $INCLUDE nothing.bas", "' $INCLUDE nothing.bas\r\n"},
        // A UTF-8 byte-order mark starts no line of the text or of an included file.
        {"\xEF\xBB\xBF'$INCLUDE fixtures/marked.bas",
         "'$INCLUDE fixtures/marked.bas\r\nSub Marked\r\nEnd Sub\r\n"},
        {"x\r\n\xEF\xBB\xBFy", "x\r\n\xEF\xBB\xBFy\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(c.line), c.expanded) << c.line;
}

TEST(ExpandDirectives, NestedIncludesExpandInPlace) {
    // The directive inside outer.bas is kept like the one in the script, and the rest of outer.bas
    // follows the nested file before "last" comes.
    EXPECT_EQ(Expand("first\n'$INCLUDE fixtures/outer.bas\nlast"),
              "first\r\n'$INCLUDE fixtures/outer.bas\r\n'$INCLUDE fixtures/util.bas\r\nSub Util\r\nEnd Sub\r\n"
              "' outer tail\r\nlast\r\n");
}

// A file that starts with a module header is a module of its own: after the rest, wherever
// its directive stands (the directive line stays where it was).
TEST(ExpandDirectives, AModuleIncludedGoesAfterTheText) {
    const std::string tools = "Attribute VB_Name = \"Tools\"\r\nFunction Twice(n)\r\n    Twice = 2 * n\r\nEnd Function\r\n";
    EXPECT_EQ(Expand("'$INCLUDE fixtures/tools_module.bas\nSub Main\nEnd Sub"),
              "'$INCLUDE fixtures/tools_module.bas\r\nSub Main\r\nEnd Sub\r\n" + tools);
    EXPECT_EQ(Expand("Sub Main\nEnd Sub\n'$INCLUDE fixtures/tools_module.bas\n'$INCLUDE fixtures/util.bas"),
              "Sub Main\r\nEnd Sub\r\n'$INCLUDE fixtures/tools_module.bas\r\n'$INCLUDE fixtures/util.bas\r\nSub Util\r\nEnd Sub\r\n" +
                  tools);
    const auto expanded = enable::ExpandDirectives("'$INCLUDE fixtures/tools_module.bas\nSub Main\nEnd Sub", IncludeFolder);
    ASSERT_EQ(expanded.lines.size(), 7u);
    EXPECT_EQ(expanded.lines[3].file, 0);  // Tools' first line, shown at the directive
    EXPECT_EQ(expanded.lines[3].line, 1);
    EXPECT_EQ(expanded.lines[3].textLine, 1);
    EXPECT_EQ(expanded.lines[1].file, -1);  // Sub Main: the text's own second line
    EXPECT_EQ(expanded.lines[1].line, 2);
}

TEST(ExpandDirectives, BadDirectivesNameWhatIsWrong) {
    struct Case { std::string line; std::string error; };
    const Case cases[] = {
        {"'$INCLUDE", "Malformed directive \"INCLUDE\""},
        {"'$", "Malformed directive \"\""},
        {"'$Revision 4", "Malformed directive \"Revision\""},
        {"'$INCLUDE missing.bas", "Include file \"missing.bas\" Not found"},
        {"'$INCLUDE fixtures/cycle_a.bas", "Include file \"fixtures/cycle_a.bas\" includes itself: fixtures/cycle_a.bas -> "
                                           "fixtures/cycle_b.bas -> fixtures/cycle_a.bas"},
        {"'$INCLUDE fixtures/cycle_self.bas", "Include file \"fixtures/cycle_self.bas\" includes itself"},
        {"'$INCLUDE fixtures/util.bas\r\n'$INCLUDE fixtures/cycle_c.bas",
         "Include file \"fixtures/cycle_c.bas\" includes itself: fixtures/cycle_c.bas -> fixtures/cycle_d.bas -> "
         "fixtures/cycle_e.bas -> fixtures/cycle_c.bas"},
        // 101 inclusions of a file that includes another 100 times: past the bound.
        {"'$INCLUDE fixtures/many_a.bas", "Include file \"fixtures/many_b.bas\" makes the script too long"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandError(c.line), c.error) << c.line;
}

TEST(AutoIncludeFiles, ListsOnlyBauFilesOfTheFolder) {
    auto files = enable::AutoIncludeFiles("fixtures/autoinclude\\");
    ASSERT_EQ(files.size(), 1u);
    // The file name is joined to the folder exactly as it was passed, so the mixed separators
    // remain. A folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(files[0], "fixtures/autoinclude\\one.bau");
    EXPECT_TRUE(enable::AutoIncludeFiles("fixtures/no such folder").empty());
}

}  // namespace
