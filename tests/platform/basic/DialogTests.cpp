// The dialog block grammar on its own, as the dialog designer uses it: read, written back,
// read again to the same template.
#include <gtest/gtest.h>

#include "Dialog.h"

namespace {

// Feeds a dialog block through the parser and the writer and checks the fields, the text written
// back and the errors. The block has one control per line and is laid out exactly as the writer
// prints it, since one test compares the two as text; a change to its spacing or order has to
// match the writer.
const char* kBlock =
    "Begin Dialog Ask 10, 20, 220, 120, \"Say \"\"hi\"\"\", .Handler\n"
    "    Text 8, 8, 60, 10, \"Name:\"\n"
    "    TextBox 70, 6, 120, 12, .Name, 1\n"
    "    CheckBox 8, 66, 80, 10, \"Keep\", .Keep\n"
    "    OptionGroup .Size\n"
    "        OptionButton 8, 80, 40, 10, \"Small\"\n"
    "    ListBox 100, 66, 80, 40, items(), .Pick\n"
    "    Picture 190, 80, 20, 20, \"logo.bmp\", 3, .Logo\n"
    "    OKButton 120, 100, 40, 14\n"
    "    PushButton -5, 100, 40, 14, \"More\", .More\n"
    "End Dialog\n";

TEST(DialogGrammar, ReadsEveryControl) {
    basic::DialogTemplate d;
    std::vector<basic::Diagnostic> diags;
    // diags is read only when parsing fails, so a failure has to leave at least one entry.
    ASSERT_TRUE(basic::ParseDialogText(kBlock, d, diags)) << diags[0].text;
    EXPECT_EQ(d.spelling, "Ask");
    EXPECT_EQ(d.title, "Say \"hi\"");
    EXPECT_EQ(d.function, "Handler");
    EXPECT_TRUE(d.hasPosition);
    EXPECT_EQ(d.w, 220);
    // The OptionGroup line counts as a control of its own, which puts the ListBox at 5 and the
    // PushButton at 8.
    ASSERT_EQ(d.controls.size(), 9u);
    EXPECT_TRUE(d.controls[1].control.multiline);
    EXPECT_EQ(d.controls[5].items, "items");
    EXPECT_EQ(d.controls[6].pictureKind, 3);
    EXPECT_EQ(d.controls[8].control.x, -5);
    EXPECT_EQ(d.controls[8].control.field, "More");
}

TEST(DialogGrammar, WritesWhatItReads) {
    basic::DialogTemplate d, again;
    std::vector<basic::Diagnostic> diags;
    ASSERT_TRUE(basic::ParseDialogText(kBlock, d, diags));
    std::string text = basic::WriteDialogText(d);
    EXPECT_EQ(text, kBlock);
    ASSERT_TRUE(basic::ParseDialogText(text, again, diags));
    EXPECT_EQ(basic::WriteDialogText(again), text);
}

TEST(DialogGrammar, ErrorsCarryTheirLine) {
    basic::DialogTemplate d;
    std::vector<basic::Diagnostic> diags;
    // The CheckBox has three numbers where a fourth is due, so the parser asks for the comma
    // before it.
    EXPECT_FALSE(basic::ParseDialogText("Begin Dialog X 10, 10, \"t\"\n  CheckBox 1, 2, 3\nEnd Dialog\n", d, diags));
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].line, 2);
    EXPECT_EQ(diags[0].text, "Expected: ,");
    // Emptied so that the count below covers the second parse only.
    diags.clear();
    EXPECT_FALSE(basic::ParseDialogText("Begin Dialog X 10, 10, \"t\"\n", d, diags));
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].text, "Expected: End Dialog (to close 'Begin Dialog' at line 1)");
}

}  // namespace
