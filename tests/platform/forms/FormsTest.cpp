/*
 * Exercises forms through the headless fixture, with keys sent straight to a form by PressKey and
 * ShowModal answered by the responder in force at that moment. The key tests and several modal
 * tests start from one small form holding an edit, a default button and a cancel button. The
 * layout and stock dialog tests build their own windows and compare positions with figures worked
 * out from frames, a fixed font model and a substituted monitor list. Handlers given to
 * Application() outlive a test and capture its locals by reference, so the tests that set one also
 * clear it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/forms/Backend.h"
#include "platform/forms/HeadlessMetrics.h"
#include "platform/forms/Themes.h"
#include "tests/platform/forms/FormsFixture.h"

using namespace forms;

namespace {
// A form with OK (default) and Cancel (cancel) buttons and an edit.
struct TTwoButtonForm {
    // Must stay the first member: members are initialised in declaration order, and the three
    // below pass form.get() to Make.
    std::unique_ptr<TForm> form = MakeUnowned<TForm>();
    TEdit* edit = Make<TEdit>(form.get());
    TButton* ok = Make<TButton>(form.get());
    TButton* cancel = Make<TButton>(form.get());
    TTwoButtonForm() {
        form->SetCaption("Two");
        // Edit, OK, Cancel is the order the Tab test walks, and it makes Cancel the button that
        // "2" picks in the terminal test. The casts give the braced list one element type, without
        // which it could not be deduced.
        for (TControl* c : {static_cast<TControl*>(edit), static_cast<TControl*>(ok), static_cast<TControl*>(cancel)})
            c->SetParent(form.get());
        ok->SetCaption("&OK");
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        cancel->SetCaption("&Cancel");
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        // With the focus on the edit, Enter has no focused button to press and so falls to the
        // default one.
        form->SetActiveControl(edit);
    }
};
}  // namespace

using Keys = THeadlessForms;

TEST_F(Keys, EnterPressesTheDefaultButtonEscapeTheCancelButtonAndLettersTheirAccelerators) {
    struct Case {
        uint16_t key;
        TShiftState shift;
        // The letters come from the captions: "&Cancel" answers Alt+C and "&OK" answers Alt+O. The
        // expected results are those the constructor gave the two buttons.
        int result;
    } cases[] = {{os::VkReturn, 0, mrOk}, {os::VkEscape, 0, mrCancel}, {'C', ssAlt, mrCancel}, {'O', ssAlt, mrOk}};
    for (const auto& c : cases) {
        // A new form for each key, because a result left by the previous key would let a key that
        // does nothing pass.
        TTwoButtonForm f;
        f.form->PressKey(c.key, c.shift);
        EXPECT_EQ(f.form->ModalResult(), c.result) << c.key;
    }
}

TEST_F(Keys, TabMovesTheFocusAndEnterOnAFocusedButtonPressesThatButton) {
    TTwoButtonForm f;
    f.form->PressKey(os::VkTab);
    EXPECT_EQ(f.form->ActiveControl(), f.ok);
    f.form->PressKey(os::VkTab);
    EXPECT_EQ(f.form->ActiveControl(), f.cancel);
    // OK is still the default button here, so mrCancel shows that a focused button takes Enter
    // ahead of the default.
    f.form->PressKey(os::VkReturn);
    EXPECT_EQ(f.form->ModalResult(), mrCancel);
    f.form->PressKey(os::VkTab, ssShift);
    EXPECT_EQ(f.form->ActiveControl(), f.ok);
}

// Each key can be counted by two routes, the menu item's shortcut and the form's preview handler,
// and both raise the same counters. A total of 1 proves that one route acted, without fixing
// which; if both ran, Insert would give 2.
TEST_F(Keys, AMenuShortcutAndTheKeyPreviewHandlerActOnceBetweenThem) {
    auto form = MakeUnowned<TForm>();
    auto* list = Make<TListBox>(form.get());
    list->SetParent(form.get());
    auto* menu = Make<TPopupMenu>(form.get());
    int adds = 0, removes = 0, removeAlls = 0;
    menu->Add("Add1", "&Add", ShortCut(os::VkInsert, 0), [&](TMenuItem&) { ++adds; });
    menu->Add("Remove1", "&Remove", ShortCut(os::VkDelete, 0), [&](TMenuItem&) { ++removes; });
    menu->Add("RemoveAll1", "Remove A&ll", ShortCut(os::VkDelete, ssCtrl), [&](TMenuItem&) { ++removeAlls; });
    form->SetPopupMenu(menu);
    form->SetKeyPreview(true);
    form->OnKeyDown = [&](TControl&, uint16_t& key, TShiftState shift) {
        if (key == os::VkInsert) ++adds;
        // Ctrl has to be told apart here as it is in the menu, where Del and Ctrl+Del are separate
        // items.
        if (key == os::VkDelete) ++((shift & ssCtrl) ? removeAlls : removes);
    };
    form->SetActiveControl(list);
    form->PressKey(os::VkInsert);
    form->PressKey(os::VkDelete);
    form->PressKey(os::VkDelete, ssCtrl);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(removes, 1);
    EXPECT_EQ(removeAlls, 1);
    EXPECT_EQ(ShortCutText(ShortCut(os::VkDelete, ssCtrl)), "Ctrl+Del");
}

using Modal = THeadlessForms;

TEST_F(Modal, WithoutAResponderEnterIsTakenAndTheBoxTextIsWrittenOut) {
    TTwoButtonForm f;
    // The label is parented after both buttons, yet its text is expected above the button row in
    // the transcript.
    auto* label = Make<TLabel>(f.form.get());
    label->SetCaption("Save && close?");
    label->SetParent(f.form.get());
    EXPECT_EQ(f.form->ShowModal(), mrOk);
    EXPECT_FALSE(f.form->Visible());
    // The empty edit appears as [], "&&" comes out as a single "&", and the accelerator marks are
    // dropped from the button captions. The last line records the button that Enter pressed.
    EXPECT_EQ(transcript.str(), "--- Two ---\n[]\nSave & close?\n[OK] [Cancel]\n> OK\n");
}

TEST_F(Modal, AResponderAnswersUntilTheFormHasAResultAndCaptionCloseGivesCancel) {
    TTwoButtonForm f;
    int calls = 0;
    SetModalResponder([&](TForm& form) {
        // The first two calls leave the form without a result, so the responder is asked again;
        // the third closes it from the caption, which counts as mrCancel.
        if (++calls == 3) form.CloseFromCaption();
    });
    EXPECT_EQ(f.form->ShowModal(), mrCancel);
    EXPECT_EQ(calls, 3);
}

TEST_F(Modal, AFormThatIsNeverAnsweredEndsWithCancel) {
    auto form = MakeUnowned<TForm>();
    int calls = 0;
    SetModalResponder([&](TForm&) { ++calls; });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // ShowModal gives up after 64 unanswered calls, so a responder that does nothing cannot hang
    // it.
    EXPECT_EQ(calls, 64);
}

TEST_F(Modal, OnCloseCanKeepAModalFormOpen) {
    TTwoButtonForm f;
    int closes = 0;
    f.form->OnClose = [&](TForm&, TCloseAction& action) {
        // Only the first close is refused. The form then stays modal, Enter is taken again, and
        // the second close goes through with OK's result, which makes two closes in all.
        if (++closes == 1) action = TCloseAction::None;
    };
    EXPECT_EQ(f.form->ShowModal(), mrOk);
    EXPECT_EQ(closes, 2);
}

TEST_F(Modal, TheShowEventRunsAndAnErrorInItDoesNotStopShowing) {
    TTwoButtonForm f;
    std::string reported;
    Application().OnException = [&](const std::string& message) { reported = message; };
    f.form->OnShow = [](TForm&) { throw std::runtime_error("show failed"); };
    EXPECT_EQ(f.form->ShowModal(), mrOk);
    EXPECT_EQ(reported, "show failed");
    // The handler refers to the local string, so it must be removed before that string goes out of
    // scope. The checks above are EXPECT, not ASSERT, so a failed one still reaches this line.
    Application().OnException = nullptr;
}

// Whatever was thrown reaches the application's handler: an exception's message, or the
// general text for anything else.
TEST(Application, TheCurrentExceptionReachesTheHandlerWithItsMessage) {
    std::string reported;
    Application().OnException = [&](const std::string& message) { reported = message; };
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { throw std::runtime_error("show failed"); }, "show failed"},
        {[] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {[] { throw 42; }, "An unexpected error occurred"},
    };
    for (const auto& [raise, message] : cases) {
        // Cleared so that a case whose handler is not called fails instead of matching the message
        // of the case before.
        reported.clear();
        try {
            raise();
        } catch (...) {
            // Has to run inside the catch block, since the current exception exists only while it
            // is being handled.
            Application().HandleCurrentException();
        }
        EXPECT_EQ(reported, message);
    }
    Application().OnException = nullptr;
}

TEST_F(Modal, TheTerminalResponderTakesANumberACaptionOrTheDefault) {
    struct Case {
        const char* input;
        // A number counts the buttons from 1, a caption matches without its "&" and in any case,
        // and both an empty line and the end of the input take the default button.
        int result;
    } cases[] = {{"2\n", mrCancel}, {"ok\n", mrOk}, {"\n", mrOk}, {"", mrOk}, {"9\n1\n", mrOk}};
    for (const auto& c : cases) {
        TTwoButtonForm f;
        // Without that first line, "2" would go to the edit and the input would end there, giving
        // mrOk instead of mrCancel.
        std::istringstream in(std::string("\n") + c.input);  // the first line answers the edit
        std::ostringstream out;
        SetModalResponder(MakeTerminalResponder(in, out));
        EXPECT_EQ(f.form->ShowModal(), c.result) << c.input;
    }
}

using Layout = THeadlessForms;

TEST_F(Layout, ClientSizeFollowsTheFrameOfTheBorderStyleAndAClientAlignedChildFillsIt) {
    auto form = MakeUnowned<TForm>();
    auto* list = Make<TListBox>(form.get());
    list->SetParent(form.get());
    list->SetAlign(TAlign::Client);
    form->SetBorderStyle(TBorderStyle::SizeToolWin);
    form->SetClientSize(300, 130);
    TRect frame = headless::FrameOf(TBorderStyle::SizeToolWin, false);
    // SetClientSize fixes the inner area, so the outer width is 300 plus the left and right frame
    // edges.
    EXPECT_EQ(form->Width(), 300 + frame.Left + frame.Right);
    EXPECT_EQ(list->BoundsRect(), (TRect{0, 0, 300, 130}));
    EXPECT_TRUE(form->UserResizable());
    form->SetBorderStyle(TBorderStyle::Dialog);
    // The client width survives the change of border style; it is the outer size that has to
    // follow the new frame.
    EXPECT_EQ(form->ClientWidth(), 300);
    EXPECT_FALSE(form->UserResizable());
}

TEST_F(Layout, ASkinnedFrameDecidesResizingAndChangesTheClientArea) {
    auto form = MakeUnowned<TForm>();
    form->SetBorderStyle(TBorderStyle::Dialog);
    form->SetClientSize(200, 100);
    auto* skin = Make<TThemeForm>(form.get());
    skin->SetActive(true);
    // A Dialog border alone cannot be resized, so this answer can only come from the active skin.
    EXPECT_TRUE(form->UserResizable());  // the skin's default
    EXPECT_NE(form->ClientWidth(), 200);
    skin->SetResizable(false);
    EXPECT_FALSE(form->UserResizable());
}

TEST_F(Layout, TheFontModelWrapsAtWordsAndCutsWordsLongerThanALine) {
    TFont font;  // 11 pixels: 6 wide, 13 high
    struct Case {
        std::string text;
        int width;
        uint32_t flags;
        int right, bottom;
    } cases[] = {
        {"Hello", 600, DtWordBreak, 30, 13},
        {"", 600, DtWordBreak, 0, 0},
        {"aaa bbb ccc", 42, DtWordBreak, 42, 26},             // "aaa bbb" then "ccc"
        {"abcdefghij", 24, DtWordBreak, 24, 39},              // cut into 4 + 4 + 2
        {"one\r\ntwo\nthree", 600, DtWordBreak, 30, 39},
        {"a\tb", 600, DtWordBreak | DtExpandTabs, 54, 13},    // tab to cell 8
        {"Save && close", 600, DtWordBreak, 72, 13},          // "&&" measures as one "&"
        {"Save && close", 600, DtWordBreak | DtNoPrefix, 78, 13},
    };
    for (const auto& c : cases) {
        // With DtCalcRect the rectangle is an output: its right and bottom come back as the extent
        // of the text, while the width passed in sets where lines wrap.
        TRect r = headless::MeasureText(font, c.text, {0, 0, c.width, 0}, c.flags | DtCalcRect);
        EXPECT_EQ(r.Right, c.right) << c.text;
        EXPECT_EQ(r.Bottom, c.bottom) << c.text;
    }
}

TEST_F(Layout, AControlInsertedAnywhereBelowIsReportedToTheAncestors) {
    struct TWatching : TForm {
        std::vector<TControl*> seen;
        bool DescendantInserted(TControl* control) override {
            seen.push_back(control);
            return true;
        }
    };
    auto form = MakeUnowned<TWatching>();
    auto* panel = Make<TPanel>(form.get());
    panel->SetParent(form.get());
    auto* button = Make<TButton>(form.get());
    button->SetParent(panel);
    // The form sees the button although its parent is the panel. Being created with the form as
    // owner adds no entry of its own, or there would be more than two.
    EXPECT_EQ(form->seen, (std::vector<TControl*>{panel, button}));
}

using StockDialogs = THeadlessForms;

TEST_F(StockDialogs, TheStockMessageDialogCentresOnTheActiveMonitor) {
    display.monitors.push_back({{1024, -200, 2304, 824}, {1024, -200, 2304, 794}});
    display.activeMonitor = 1;
    int left = 0, top = 0;
    SetModalResponder([&](TForm& form) {
        // The position is read while the dialog is showing; Escape then ends it, and in a Yes/No
        // box that means mrNo.
        left = form.Left();
        top = form.Top();
        form.PressKey(os::VkEscape);
    });
    auto dialog = CreateMessageDialog("Hello", TMsgDlgType::Confirmation, mbYes | mbNo);
    int width = dialog->Width(), height = dialog->Height();
    EXPECT_EQ(dialog->ShowModal(), mrNo);
    EXPECT_EQ(left, (1024 + 2304 - width) / 2);
    // The expected centre uses the monitor's first rectangle, ending at 824, and not the second,
    // which ends 30 higher.
    EXPECT_EQ(top, (-200 + 824 - height) / 2);
}

TEST_F(StockDialogs, TheOpenDialogRemembersTheActiveMonitorAndTheResponderChooses) {
    display.activeMonitor = 0;
    SetOpenDialogResponder([](TOpenDialog& dialog) {
        dialog.FileName = "C:\\Scripts\\a.bas";
        return true;
    });
    TOpenDialog dialog;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "C:\\Scripts\\a.bas");
    EXPECT_EQ(dialog.DialogMonitor(), os::ActiveMonitor());
    SetOpenDialogResponder({});
    // With an empty responder nobody chooses a file, so the same dialog now reports false.
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(StockDialogs, AWindowIsPlacedAThirdDownTheMonitorEvenWhenItsTopIsNotZero) {
    struct Case {
        TRect monitor, window;
        // Centred across, and a third of the spare height down. For the second case x = 1024 +
        // (1280 - 600) / 2 = 1364 and y = -300 + (1024 - 400) / 3 = -92. The window's own position
        // plays no part, only its size, as the first case shows by starting at 5, 5.
        TPoint at;
    } cases[] = {
        {{0, 0, 1024, 768}, {5, 5, 405, 305}, {312, 156}},
        {{1024, -300, 2304, 724}, {0, 0, 600, 400}, {1364, -92}},
        {{-1280, 0, 0, 1024}, {0, 0, 200, 100}, {-740, 308}},
    };
    for (const auto& c : cases) EXPECT_EQ(MonitorThirdPosition(c.monitor, c.window), c.at);

    display.monitors = {{{1024, -300, 2304, 724}, {1024, -300, 2304, 724}}};
    auto form = MakeUnowned<TForm>();
    form->SetBounds(0, 0, 600, 400);
    PlaceOnMonitorThird(form->Handle(), os::ActiveMonitor());
    // The move was made through the window handle, so this also checks that the form's own
    // coordinates follow it.
    EXPECT_EQ(form->Left(), 1364);
    EXPECT_EQ(form->Top(), -92);
}
