// InputBox and MsgBox through the operating-system layer's responders: what the script asks
// reaches the responder, and the responder's answer is what the script gets.
#include <gtest/gtest.h>

#include "Harness.h"
#include "platform/os/OsInput.h"
#include "platform/os/OsMessageBox.h"

namespace {

// A row gives both directions: what the request must carry to the responder, and what the script
// must get back.
struct InputCase {
    const char* call;       // the InputBox call of the script
    bool ok;                // the responder presses OK (else Cancel)
    const char* typed;      // what the responder enters when it presses OK ("" keeps the default)
    const char* prompt, *title, *defaultText;
    const char* result;     // what the script prints
};

class InputBoxTest : public testing::TestWithParam<InputCase> {};

TEST_P(InputBoxTest, AnswersWhatTheResponderEnters) {
    const InputCase& c = GetParam();
    os::InputRequest seen;
    // The responder is process-wide, so the previous one is kept to be put back. The lambda copies
    // the request, because the checks run after the call has ended.
    auto previous = os::SetInputResponder([&](const os::InputRequest& r, std::string& text) {
        seen = r;
        text = *c.typed ? c.typed : r.defaultText;
        return c.ok;
    });
    basictest::Session s;
    // The brackets make an empty result visible: Cancel must print [].
    int32_t rc = s.Run(std::string("Sub Main()\n    Print \"[\" & ") + c.call + " & \"]\"\nEnd Sub\n");
    // Restored before the first ASSERT, which may leave the function early. The lambda refers to
    // local variables and must not stay installed after they are gone.
    os::SetInputResponder(previous);
    ASSERT_EQ(rc, 0) << (s.errors.empty() ? "" : s.errors[0].text);
    ASSERT_EQ(s.prints.size(), 1u);
    EXPECT_EQ(s.prints[0], std::string("[") + c.result + "]");
    EXPECT_EQ(seen.prompt, c.prompt);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.defaultText, c.defaultText);
}

// Without a title the request carries "Basic", also when the argument is skipped between commas.
// The numeric default 12 arrives as the text "12". In the Cancel row the default "guest" is
// offered but must not come back.
const InputCase kInputCases[] = {
    {"InputBox(\"Name?\")", true, "Ann", "Name?", "Basic", "", "Ann"},
    {"InputBox(\"Name?\", \"Login\", \"guest\")", true, "", "Name?", "Login", "guest", "guest"},
    {"InputBox$(\"Name?\", , \"guest\")", true, "Bob", "Name?", "Basic", "guest", "Bob"},
    {"InputBox(\"Name?\", \"Login\", \"guest\")", false, "", "Name?", "Login", "guest", ""},
    {"InputBox(\"Count\", \"T\", 12, 100, 200)", true, "", "Count", "T", "12", "12"},
};
INSTANTIATE_TEST_SUITE_P(Cases, InputBoxTest, testing::ValuesIn(kInputCases));

// The coordinates must reach the responder unscaled, and hasPosition tells that the script gave
// them.
TEST(InputBoxTest, PositionReachesTheResponder) {
    os::InputRequest seen;
    auto previous = os::SetInputResponder([&](const os::InputRequest& r, std::string&) {
        seen = r;
        return true;
    });
    basictest::Session s;
    EXPECT_EQ(s.Run("Sub Main()\n    x = InputBox(\"p\", \"t\", \"d\", 1500, 3000)\nEnd Sub\n"), 0);
    os::SetInputResponder(previous);
    EXPECT_TRUE(seen.hasPosition);
    EXPECT_EQ(seen.x, 1500);
    EXPECT_EQ(seen.y, 3000);
}

// The text "left" stands where a horizontal position is expected and cannot be converted to a
// number. The responder would answer OK, so the failure can come only from the argument.
TEST(InputBoxTest, BadArgumentsAreRunTimeErrors) {
    auto previous = os::SetInputResponder([](const os::InputRequest&, std::string&) { return true; });
    basictest::Session s;
    EXPECT_NE(s.Run("Sub Main()\n    x = InputBox(\"p\", \"t\", \"d\", \"left\")\nEnd Sub\n"), 0);
    os::SetInputResponder(previous);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].line, 2);
    EXPECT_EQ(s.errors[0].text, "Type mismatch");
}

struct BoxCase {
    int buttons;  // the MsgBox buttons argument
    int pressed;  // what the responder answers
};

class MsgBoxTest : public testing::TestWithParam<BoxCase> {};

// The buttons number must pass through unchanged as flags, and the responder's answer must become
// the value of MsgBox, printed with the spaces Print puts around a number.
TEST_P(MsgBoxTest, FlagsReachTheSystemAndTheButtonComesBack) {
    const BoxCase& c = GetParam();
    uint32_t flags = 0;
    std::string caption, text;
    auto previous = os::SetMessageBoxResponder([&](const os::MessageBoxRequest& m) {
        flags = m.flags;
        caption = m.caption;
        text = m.text;
        return c.pressed;
    });
    basictest::Session s;
    int32_t rc = s.Run("Sub Main()\n    Print MsgBox(\"Sure?\", " + std::to_string(c.buttons) + ", \"Ask\")\nEnd Sub\n");
    os::SetMessageBoxResponder(previous);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(flags, static_cast<uint32_t>(c.buttons));
    EXPECT_EQ(caption, "Ask");
    EXPECT_EQ(text, "Sure?");
    ASSERT_EQ(s.prints.size(), 1u);
    EXPECT_EQ(s.prints[0], " " + std::to_string(c.pressed) + " ");
}

// Sums show that combined flags stay whole: 5 + 48 + 256 must arrive as 309, and the answer 4
// prints as " 4 ". Rows with equal buttons differ only in the answer.
const BoxCase kBoxCases[] = {
    {0, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}, {4 + 32, 7}, {5 + 48 + 256, 4}, {64, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, MsgBoxTest, testing::ValuesIn(kBoxCases));

}  // namespace
