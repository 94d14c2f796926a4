/*
 * Checks the client message box: its layout, buttons, keys, help button, text and placement.
 * CreateClientMessageDialog gives a form that can be measured without running it. ClientMessageBox
 * and ClientMessageDlgPosHelp run the box, and the function given to SetModalResponder plays the
 * user. Expected positions are worked out from the constants below, which hold for the fake
 * display's font and its 1024 x 768 screen.
 */
#include <gtest/gtest.h>

#include "src/ui/Rt_forms.h"
#include "src/ui/VOZClientMessageBox.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/host/FakeClient.h"

using namespace forms;

namespace {
// The numbers of the message font of the fake display (Tahoma, 11 pixels) in the
// headless font model: average character 6 x 13.
constexpr int kHMargin = 12, kVMargin = 13, kHSpacing = 15, kVSpacing = 16;
// The height comes from rounding: 14 * 13 / 8 is 22.75, which gives 23, one of the cases of the
// MulDivNearest test.
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonSpacing = 6;

// Frees the form at the end of the scope, also when a failed ASSERT leaves the test early. It must
// not be copied, as both copies would free the same form.
struct TBox {
    TEDAClientMessageForm* form;
    explicit TBox(TEDAClientMessageForm* f) : form(f) {}
    ~TBox() { form->Free(); }
    TControl* Get(const char* name) const { return form->Find<TControl>(name); }
};
}  // namespace

class MessageBox : public THeadlessForms {
protected:
    TCurrentFakeClient client;
};

TEST_F(MessageBox, MulDivRoundsToTheNearest) {
    // Halves round away from zero: 1 / 2 gives 1, and 7 * -3 / 2 = -10.5 gives -11. Dividing by
    // zero answers -1.
    struct Case {
        int a, b, c, result;
    } cases[] = {{8, 6, 4, 12}, {10, 13, 8, 16}, {14, 13, 8, 23}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {5, 5, 0, -1}, {7, -3, 2, -11}};
    for (const auto& c : cases) EXPECT_EQ(MulDivNearest(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST_F(MessageBox, LayoutOfAnIconBoxWithAShortText) {
    TBox box(CreateClientMessageDialog("Hi", MessageBoxKind::Information, mbsOK));
    EXPECT_EQ(box.form->Font().Name, "Tahoma");
    EXPECT_EQ(box.form->Owner(), &Application());
    EXPECT_EQ(box.form->BorderStyle(), TBorderStyle::Dialog);
    // "Hi" is two characters of 6 pixels, so icon, gap and text take 12 + 32 + 15 = 59. The icon's
    // 32 pixels exceed the 13 of the text and set the height.
    const int iconTextWidth = 12 + 32 + kHSpacing, iconTextHeight = 32;
    // The button's 75 is wider than the 59 above, so the client width is 75 + 24 = 99.
    const int clientWidth = std::max(iconTextWidth, kButtonWidth) + 2 * kHMargin;
    EXPECT_EQ(box.form->ClientWidth(), clientWidth);
    EXPECT_EQ(box.form->ClientHeight(), iconTextHeight + kButtonHeight + kVSpacing + 2 * kVMargin);
    auto* image = box.form->Find<TImage>("Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Icon(), TSystemIcon::Asterisk);
    EXPECT_EQ(image->BoundsRect(), (TRect{kHMargin, kVMargin, kHMargin + 32, kVMargin + 32}));
    EXPECT_EQ(box.Get("Message")->BoundsRect(), (TRect{32 + kHSpacing + kHMargin, kVMargin, 32 + kHSpacing + kHMargin + 12, kVMargin + 13}));
    // 32 + 13 + 16 = 61. The button's left edge is (99 - 75) / 2 = 12, the margin itself.
    const int buttonTop = iconTextHeight + kVMargin + kVSpacing;
    EXPECT_EQ(box.Get("OK")->BoundsRect(),
              (TRect{(clientWidth - kButtonWidth) / 2, buttonTop, (clientWidth - kButtonWidth) / 2 + kButtonWidth, buttonTop + kButtonHeight}));
    // Both halves are rounded down separately. For an odd width such as 99 this gives 512 - 49 =
    // 463, where halving the difference would give 462.
    EXPECT_EQ(box.form->Left(), 1024 / 2 - box.form->Width() / 2);
    EXPECT_EQ(box.form->Top(), 768 / 2 - box.form->Height() / 2);
    EXPECT_EQ(box.form->Caption(), Application().Title);
}

TEST_F(MessageBox, AShortTextWithoutIconStartsAtTheMarginAndTheButtonsAreCentred) {
    TBox box(CreateClientMessageDialog("Hi", MessageBoxKind::Custom, mbsYes | mbsNo | mbsCancel));
    EXPECT_EQ(box.form->Find<TImage>("Image"), nullptr);
    // 3 * 75 + 2 * 6 = 237 is wider than the text and fills the space between the margins, so the
    // buttons start at 12, 93 and 174.
    const int group = 3 * kButtonWidth + 2 * kButtonSpacing;
    EXPECT_EQ(box.form->ClientWidth(), group + 2 * kHMargin);
    EXPECT_EQ(box.Get("Message")->Left(), kHMargin);
    EXPECT_EQ(box.Get("Message")->Height(), 13);
    int x = kHMargin;
    for (const char* name : {"Yes", "No", "Cancel"}) {
        EXPECT_EQ(box.Get(name)->Left(), x) << name;
        EXPECT_EQ(box.Get(name)->Top(), 13 + kVMargin + kVSpacing) << name;
        x += kButtonWidth + kButtonSpacing;
    }
}

TEST_F(MessageBox, AConfirmationTextAreaIsAtLeastTheIconHigh) {
    TBox box(CreateClientMessageDialog("Go on?", MessageBoxKind::Confirmation, mbsYes | mbsNo));
    EXPECT_EQ(box.form->Find<TImage>("Image")->Icon(), TSystemIcon::Question);
    EXPECT_EQ(box.Get("Message")->Left(), 32 + kHSpacing + kHMargin);
    // The text is only 13 high, but the area counts as 32, which puts the button at 61 and not at
    // 42.
    EXPECT_EQ(box.Get("Yes")->Top(), 32 + kVMargin + kVSpacing);
}

TEST_F(MessageBox, ALongTextWrapsAtHalfTheScreenWidth) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "word ";
    TBox box(CreateClientMessageDialog(text, MessageBoxKind::Warning, mbsOK));
    auto* label = box.Get("Message");
    EXPECT_LE(label->Width(), 1024 / 2);
    // "word " takes 5 * 6 = 30 pixels, so a wrapped line ends less than one word short of the 512
    // limit.
    EXPECT_GT(label->Width(), 1024 / 2 - 6 * 5);
    // At most 17 words fit on a line, so 400 words need at least 24 lines, well over the ten asked
    // for here.
    EXPECT_GT(label->Height(), 13 * 10);
    EXPECT_EQ(box.form->ClientWidth(), 32 + kHSpacing + label->Width() + 2 * kHMargin);
    // One unbroken word gives no place to wrap, yet the form must not become wider than the
    // screen.
    TBox huge(CreateClientMessageDialog(std::string(100000, 'x'), MessageBoxKind::Error, mbsOK));
    EXPECT_LE(huge.form->Width(), 1024);
}

TEST_F(MessageBox, TheButtonTableGivesNamesCaptionsAndResults) {
    // Eleven bits set, one for each of the eleven buttons in the table.
    TBox box(CreateClientMessageDialog("All", MessageBoxKind::Custom, 0x7FF));
    // The rows stand in the order of the buttons from left to right, which the lastLeft check
    // relies on. Help has the result 0 and so does not end the box.
    struct Row {
        const char* name;
        const char* caption;
        int result;
    } rows[] = {{"Yes", "&Yes", 6},      {"No", "&No", 7},           {"OK", "OK", 1},
                {"Cancel", "Cancel", 2}, {"Abort", "&Abort", 3},     {"Retry", "&Retry", 4},
                {"Ignore", "&Ignore", 5}, {"All", "All", 8},         {"NoToAll", "NoToAll", 9},
                {"YesToAll", "YesToAll", 10}, {"Help", "&Help", 0}};
    int lastLeft = -1;
    for (const auto& r : rows) {
        auto* button = box.form->Find<TButton>(r.name);
        ASSERT_NE(button, nullptr) << r.name;
        EXPECT_EQ(button->Caption(), r.caption);
        EXPECT_EQ(button->ModalResult(), r.result);
        EXPECT_GT(button->Left(), lastLeft);
        lastLeft = button->Left();
        // With all buttons present, OK is the default ahead of Yes and Retry, and Cancel takes
        // Escape ahead of No.
        EXPECT_EQ(button->Default(), std::string(r.name) == "OK");
        EXPECT_EQ(button->Cancel(), std::string(r.name) == "Cancel");
    }
}

TEST_F(MessageBox, EnterAndEscapeForEveryButtonSet) {
    // Enter presses OK, or else Yes or Retry; Escape presses Cancel, or else No or OK. With No and
    // All, Enter finds none of its buttons, so the box stays open until the caption closes it with
    // 2.
    struct Case {
        MessageBoxButtons buttons;
        int enter, escape;  // 2 where the key does nothing and the caption closes the box
    } cases[] = {
        {mbsOK, 1, 1},
        {mbsYes | mbsNo, 6, 7},
        {mbsYes | mbsNo | mbsCancel, 6, 2},
        {mbsOK | mbsCancel, 1, 2},
        {mbsAbort | mbsRetry | mbsIgnore, 4, 2},
        {mbsRetry | mbsCancel, 4, 2},
        {mbsYes | mbsNoToAll | mbsYesToAll, 6, 2},
        {mbsNo | mbsAll, 2, 7},
        {mbsHelp, 2, 2},
        {0, 2, 2},
    };
    for (const auto& c : cases) {
        for (uint16_t key : {os::VkReturn, os::VkEscape}) {
            int calls = 0;
            SetModalResponder([&](TForm& form) {
                // The responder is called again while the box has no result. The second call
                // closes the box, which would otherwise stay open where the key does nothing.
                if (++calls == 1) form.PressKey(key);
                else form.CloseFromCaption();
            });
            int result = ClientMessageBox("Text", "Caption", MessageBoxKind::Custom, c.buttons);
            EXPECT_EQ(result, key == os::VkReturn ? c.enter : c.escape) << c.buttons << " key " << key;
        }
    }
}

TEST_F(MessageBox, TheHelpButtonAsksForTheTopicAndLeavesTheBoxOpen) {
    int calls = 0;
    SetModalResponder([&](TForm& form) {
        if (++calls == 1) {
            form.Find<TButton>("Help")->Click();
            // A result of 0 keeps the box open, so the responder gets a second call, and Enter
            // then presses OK.
            EXPECT_EQ(form.ModalResult(), 0);
        } else {
            form.PressKey(os::VkReturn);
        }
    });
    EXPECT_EQ(ClientMessageDlgPosHelp("Text", "Caption", MessageBoxKind::Information, mbsOK | mbsHelp, 55, -1, -1,
                                      "topics.hlp"),
              1);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(display.helpCalls.size(), 1u);
    EXPECT_EQ(display.helpCalls[0].file, "topics.hlp");
    EXPECT_EQ(display.helpCalls[0].command, os::HelpContext);
    EXPECT_EQ(display.helpCalls[0].data, 55u);
}

TEST_F(MessageBox, AnAmpersandIsShownAsWrittenAndTheTextIsWrittenOut) {
    std::string shown, caption;
    SetModalResponder([&](TForm& form) {
        // DisplayText is what the user sees; an ampersand taken as a shortcut mark would be lost
        // from it.
        shown = form.Find<TLabel>("Message")->DisplayText();
        caption = form.Caption();
        form.PressKey(os::VkReturn);
    });
    ClientMessageBox("Save & close", "", MessageBoxKind::Warning, mbsOK);
    EXPECT_EQ(shown, "Save & close");
    EXPECT_EQ(caption, "");  // the caption is set even when empty
    // The empty caption leaves two spaces between the dashes. Below it come the text, the buttons
    // and the answer given.
    EXPECT_EQ(transcript.str(), "---  ---\nSave & close\n[OK]\n> OK\n");
}

TEST_F(MessageBox, PlacementByPositionOrOnTheActiveMonitor) {
    // A second monitor to the right of the first. Its two rectangles differ only at the bottom,
    // 924 and 900, so the centre expected below shows that the first, larger one is used.
    display.monitors.push_back({{1024, -100, 2304, 924}, {1024, -100, 2304, 900}});
    display.activeMonitor = 1;
    struct Case {
        int x, y;
        bool centred;
    } cases[] = {{10, 20, false}, {-1, -1, true}, {30, -1, false}};
    for (const auto& c : cases) {
        TRect seen;
        SetModalResponder([&](TForm& form) {
            // Read while the box is open, after it has been placed.
            seen = form.BoundsRect();
            form.PressKey(os::VkReturn);
        });
        ClientMessageDlgPosHelp("Where", "Box", MessageBoxKind::Custom, mbsOK, -1, c.x, c.y, "");
        if (c.centred) {
            EXPECT_EQ(seen.Left, (1024 + 2304 - seen.Width()) / 2);
            EXPECT_EQ(seen.Top, (-100 + 924 - seen.Height()) / 2);
        } else {
            EXPECT_EQ(seen.Left, c.x);
            if (c.y >= 0) EXPECT_EQ(seen.Top, c.y);
            else EXPECT_EQ(seen.Top, 768 / 2 - seen.Height() / 2);
        }
    }
}

TEST_F(MessageBox, WithoutTheMessageFontTheDefaultFontIsUsed) {
    display.hasMessageFont = false;
    TBox box(CreateClientMessageDialog("Hi", MessageBoxKind::Custom, mbsOK));
    EXPECT_EQ(box.form->Font(), TFont());
}

TEST_F(MessageBox, TheBoxIsOwnedByTheHostsMainWindowOrByNone) {
    TBox box(CreateClientMessageDialog("Hi", MessageBoxKind::Custom, mbsOK));
    TCreateParams params;
    box.form->CreateParams(params);
    EXPECT_EQ(params.parentWindow, client.MainWindow);
    IClient* saved = CurrentClient;
    CurrentClient = nullptr;
    TCreateParams none;
    // The same form now answers null, so the owner is looked up from CurrentClient on each call
    // and not stored when the box is made.
    box.form->CreateParams(none);
    EXPECT_EQ(none.parentWindow, nullptr);
    CurrentClient = saved;
}
