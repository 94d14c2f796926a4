// The editing model over a block as a user wrote it: nothing edited comes back byte for
// byte, an edit rewrites only its own line, and an edit the grammar refuses is not made.
#include <gtest/gtest.h>

#include <string>

#include "DesignEditor.h"

namespace {

using designer::TDesignBlock;
using designer::TDesignEdit;
using designer::TDesignEditor;
using designer::TEditKind;
using Kind = os::DialogControlKind;

// Comments, odd spacing, letter case, a continued line, tabs and CR LF line ends.
const std::string Written =
    "  begin dialog  Options 10,20 , 200, 120, \"Options\" , .Check   ' the options\r\n"
    "\tText 8, 8, 60, 12, \"Name:\"\r\n"
    "    ' fields the script reads\r\n"
    "\tTEXTBOX 70,8,100,12, .UserName\r\n"
    "    CheckBox 8, 26, 100, 12, _\r\n"
    "        \"Remember me\", .Remember\r\n"
    "    OptionGroup .Mode\r\n"
    "        OptionButton 8, 44, 60, 12, \"Fast\"   ' default\r\n"
    "        OptionButton 8, 58, 60, 12, \"Safe\"\r\n"
    "    OKButton 40, 96, 50, 14\r\n"
    "  End   Dialog\r\n";

// Reads a block that is expected to be well formed. A failure is recorded with its message and
// line, but the test goes on with whatever was read, because gtest's ASSERT macros cannot be used
// in a function that returns a value.
TDesignBlock ReadBlock(const std::string& text) {
    TDesignBlock block;
    std::string error;
    int line = 0;
    EXPECT_TRUE(block.Read(text, error, line)) << error << " at " << line;
    return block;
}

TDesignEdit Edit(TEditKind kind, int target, int a = 0, int b = 0, std::string text = {}) {
    TDesignEdit edit;
    edit.kind = kind;
    edit.target = target;
    edit.a = a;
    edit.b = b;
    edit.text = std::move(text);
    return edit;
}

// Here a to d hold x, y, width and height. No target is given, since a new control goes after the
// existing ones.
TDesignEdit Add(Kind kind, int x, int y, int w, int h, std::string text = {}) {
    TDesignEdit edit;
    edit.kind = TEditKind::Add;
    edit.addKind = kind;
    edit.a = x, edit.b = y, edit.c = w, edit.d = h;
    edit.text = std::move(text);
    return edit;
}

// The block with one line replaced (0-based), or removed when replacement is null.
std::string WithLine(const std::string& text, int line, const char* replacement) {
    std::string out;
    size_t start = 0;
    for (int k = 0; start < text.size(); ++k) {
        // Each line, the last one included, must end in CR LF. Without one, find returns npos, and
        // adding 2 would wrap round to 1 and send the loop back to the start of the text.
        size_t end = text.find("\r\n", start) + 2;
        // Removing a line renumbers those after it, so callers that drop two take the later one
        // first, as with 5 and then 4 for the continued CheckBox.
        if (k != line) out += text.substr(start, end - start);
        else if (replacement) out += std::string(replacement) + "\r\n";
        start = end;
    }
    return out;
}

TEST(DesignBlock, ABlockNobodyEditedComesBackByteForByte) {
    // Besides the mixed layout of Written, the texts cover a missing final line end, bare LF with
    // a blank line after the block, doubled quotes, and bare CR with a comment on the closing
    // line.
    for (const std::string& text :
         {Written, std::string("Begin Dialog TypeDialog1 100, 100, 170, 100, \"Dialog 1\"\r\nEnd Dialog"),
          std::string("Begin Dialog D 50, 20, \"\"\nText 1, 2, 3, 4, \"a \"\"b\"\"\"\nEnd Dialog\n\n"),
          std::string("Begin Dialog D 50, 20, \"T\"\rEnd Dialog ' closing\r")}) {
        const TDesignBlock block = ReadBlock(text);
        TDesignEditor editor(block);
        EXPECT_EQ(editor.Text(), text);
    }
}

TEST(DesignBlock, EachEditRewritesItsOwnLineOnly) {
    const TDesignBlock block = ReadBlock(Written);
    // An edited line is written anew in standard form, with the keyword's usual spelling and one
    // blank after each comma, which is why TEXTBOX 70,8 comes back as TextBox 70, 8. Its
    // indentation and trailing comment survive. A continued line is a single statement, so editing
    // it leaves one line and deleting it removes both.
    struct Case {
        const char* name;
        TDesignEdit edit;
        std::string expected;
    } cases[] = {
        {"move a control", Edit(TEditKind::Move, 1, 10, 12),
         WithLine(Written, 1, "\tText 10, 12, 60, 12, \"Name:\"")},
        {"size a control, keeping its comment", Edit(TEditKind::Size, 5, 70, 14),
         WithLine(Written, 7, "        OptionButton 8, 44, 70, 14, \"Fast\"   ' default")},
        {"caption with quotes", Edit(TEditKind::Caption, 1, 0, 0, "Your \"name\":"),
         WithLine(Written, 1, "\tText 8, 8, 60, 12, \"Your \"\"name\"\":\"")},
        {"a field name", Edit(TEditKind::Field, 2, 0, 0, "Login"), WithLine(Written, 3, "\tTextBox 70, 8, 100, 12, .Login")},
        {"a continued line becomes one", Edit(TEditKind::Caption, 3, 0, 0, "Keep"),
         WithLine(WithLine(Written, 5, nullptr), 4, "    CheckBox 8, 26, 100, 12, \"Keep\", .Remember")},
        {"the dialog's title keeps the header's comment", Edit(TEditKind::Caption, 0, 0, 0, "Settings"),
         WithLine(Written, 0, "  Begin Dialog Options 10, 20, 200, 120, \"Settings\", .Check   ' the options")},
        {"the TextBox's multiline option", Edit(TEditKind::Option, 2, 0, 0, "1"),
         WithLine(Written, 3, "\tTextBox 70, 8, 100, 12, .UserName, 1")},
        {"delete a control", Edit(TEditKind::Delete, 7), WithLine(Written, 9, nullptr)},
        {"delete a continued control", Edit(TEditKind::Delete, 3), WithLine(WithLine(Written, 5, nullptr), 4, nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDesignEditor editor(block);
        // Apply answers with an empty string when the edit was made and with a message when it was
        // refused.
        ASSERT_EQ(editor.Apply(c.edit), "");
        EXPECT_EQ(editor.Text(), c.expected);
        // Undo has to bring back the user's own spelling and spacing, not the standard form of the
        // old values.
        ASSERT_TRUE(editor.Undo());
        EXPECT_EQ(editor.Text(), Written);
    }
}

TEST(DesignBlock, AddedControlsGoBeforeEndDialogWithTheirOwnFieldNames) {
    const TDesignBlock block = ReadBlock(Written);
    TDesignEditor editor(block);
    // Controls are appended in the order they are added. Those that need a field get the kind's
    // name and a free number, so the second TextBox becomes .TextBox2, and the ListBox also names
    // an items array after its field.
    ASSERT_EQ(editor.Apply(Add(Kind::PushButton, 100, 96, 50, 14, "Help")), "");
    ASSERT_EQ(editor.Apply(Add(Kind::TextBox, 1, 2, 3, 4)), "");
    ASSERT_EQ(editor.Apply(Add(Kind::TextBox, 5, 6, 7, 8)), "");
    ASSERT_EQ(editor.Apply(Add(Kind::ListBox, 9, 9, 9, 9)), "");
    ASSERT_EQ(editor.Apply(Add(Kind::OptionButton, 8, 72, 60, 12)), "");  // joins the group above
    // The closing line is taken off and put back after the new ones, still with its odd spacing,
    // because adding controls must not rewrite it.
    std::string expected = WithLine(Written, 10, nullptr);
    expected +=
        "    PushButton 100, 96, 50, 14, \"Help\"\r\n"
        "    TextBox 1, 2, 3, 4, .TextBox1\r\n"
        "    TextBox 5, 6, 7, 8, .TextBox2\r\n"
        "    ListBox 9, 9, 9, 9, ListBox1Items(), .ListBox1\r\n"
        "    OptionButton 8, 72, 60, 12, \"OptionButton\"\r\n"
        "  End   Dialog\r\n";
    EXPECT_EQ(editor.Text(), expected);
    // Seven controls were read, the OptionGroup among them, and five were added.
    EXPECT_EQ(editor.Dialog().controls.size(), 12u);
}

TEST(DesignBlock, EditsTheGrammarWouldRefuseAreNotMade) {
    const TDesignBlock block = ReadBlock(Written);
    const TDesignBlock plain = ReadBlock("Begin Dialog D 50, 20, \"T\"\r\nEnd Dialog\r\n");
    // Each row refers to one of the two blocks above instead of holding its own. The plain one has
    // no OptionGroup, which an added OptionButton needs. Field names are compared without regard
    // to case, so "remember" collides with the CheckBox's .Remember.
    struct Case {
        const char* name;
        const TDesignBlock& block;
        TDesignEdit edit;
    } cases[] = {
        {"a control that is not there", block, Edit(TEditKind::Move, 9, 1, 1)},
        {"a negative number", block, Edit(TEditKind::Delete, -1)},
        {"a huge position", block, Edit(TEditKind::Move, 1, 40000, 0)},
        {"a huge negative size", block, Edit(TEditKind::Size, 1, 0, -2000000000)},
        {"a duplicate field", block, Edit(TEditKind::Field, 2, 0, 0, "remember")},
        {"a field that is no name", block, Edit(TEditKind::Field, 2, 0, 0, "two words")},
        {"a TextBox without field", block, Edit(TEditKind::Field, 2, 0, 0, "")},
        {"a caption with a line break", block, Edit(TEditKind::Caption, 1, 0, 0, "a\r\nb")},
        {"a caption for a TextBox", block, Edit(TEditKind::Caption, 2, 0, 0, "x")},
        {"an option of a Text", block, Edit(TEditKind::Option, 1, 0, 0, "1")},
        {"an OptionButton without a group", plain, Add(Kind::OptionButton, 1, 1, 1, 1)},
        {"an added control at a huge place", plain, Add(Kind::Text, 1, 99999, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDesignEditor editor(c.block);
        const std::string before = editor.Text();
        EXPECT_NE(editor.Apply(c.edit), "");
        EXPECT_EQ(editor.Text(), before);
        // A refused edit must not leave an undo step behind; on a fresh editor there is then
        // nothing to take back.
        EXPECT_FALSE(editor.Undo());
    }
}

TEST(DesignBlock, AnUnreadableBlockNamesItsErrorAndLine) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"Begin Dialog D 50, 20, \"T\"\r\n    Text 1, 2, 3\r\nEnd Dialog\r\n", 2},
        {"Begin Dialog D 50, 20, \"T\"\r\n    Text 1, 2, 3, 4, \"a\"\r\n", 3},
        {"End Dialog\r\n", 1},
        {"", 1},
        {"\x01\x02\xff binary", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TDesignBlock block;
        std::string error;
        // 0 is not a line number any row expects, so the comparison below also shows that Read set
        // it.
        int line = 0;
        EXPECT_FALSE(block.Read(c.text, error, line));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(line, c.line);
    }
}

TEST(DesignBlock, LargeBlocksAndLongCaptions) {
    std::string text = "Begin Dialog Big 0, 0, 400, 300, \"Big\"\r\n";
    for (int i = 0; i < 10000; ++i) text += "    Text 1, " + std::to_string(i % 300) + ", 10, 10, \"t\"\r\n";
    text += "End Dialog\r\n";
    const TDesignBlock block = ReadBlock(text);
    TDesignEditor editor(block);
    EXPECT_EQ(editor.Text(), text);
    const std::string caption(100000, 'c');
    // The caption goes first because deleting control 1 moves the numbers down, after which the
    // last control would be 9999.
    ASSERT_EQ(editor.Apply(Edit(TEditKind::Caption, 10000, 0, 0, caption)), "");
    ASSERT_EQ(editor.Apply(Edit(TEditKind::Delete, 1)), "");
    const std::string written = editor.Text();
    EXPECT_NE(written.find("\"" + caption + "\""), std::string::npos);
    // The first control, made with i = 0, accounts for the removed line. The long caption takes
    // the place of the single letter t, hence the - 1; the rest of that line was already in
    // standard form and keeps its length.
    EXPECT_EQ(written.size(), text.size() - std::string("    Text 1, 0, 10, 10, \"t\"\r\n").size() + caption.size() - 1);
}

}  // namespace
