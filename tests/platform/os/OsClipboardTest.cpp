// The clipboard's text: what is put there comes back whole, line breaks included, and a
// new text replaces the old.
#include "platform/os/OsClipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(OsClipboard, TextComesBackAsItWasPut) {
    const std::string block = "Begin Dialog TypeDialog1 100, 100, 170, 100, \"Dialog 1\"\r\nEnd Dialog";
    for (const std::string& text : {block, std::string("one line"), std::string(70000, 'x'), std::string()}) {
        ASSERT_TRUE(os::SetClipboardText(text));
        std::string back = "stale";
        ASSERT_TRUE(os::GetClipboardText(back));
        EXPECT_EQ(back, text);
    }
}

TEST(OsClipboard, ATextEndsAtItsFirstZero) {
    ASSERT_TRUE(os::SetClipboardText(std::string("before\0after", 12)));
    std::string back;
    ASSERT_TRUE(os::GetClipboardText(back));
    EXPECT_EQ(back, "before") << "as the system's text format, on every system";
}

}  // namespace
