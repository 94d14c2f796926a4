// Real windows under Wine: a message box and a server dialog are shown, pressed with
// Enter, Escape and the caption's close, and their geometry is read back from the system.
// Each run leaves message-box.png, message-box-long.png and server-dialog.png in the build
// folder: the window's area of the screen copied with GDI and written as PNG (ScreenShot.h).
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/forms/Backend.h"
#include "src/debugger/Watch.h"
#include "src/host/MessageHelpers.h"
#include "src/ui/Rt_forms.h"
#include "src/ui/VOZClientMessageBox.h"
#include "tests/host/FakeClient.h"
#include "tests/ui/win32/MessagePump.h"
#include "tests/ui/win32/ScreenShot.h"
#include "tests/ui/win32/WineFrames.h"

using namespace forms;

namespace {

// Drives modal forms from inside their own run. A test hands SetModalResponder a callback,
// directly or through AnswerWith, and then makes the call that shows the form. The callback pumps
// messages, checks geometry on the live window and queues a press, which is handled after the
// callback returns; the modal result then reaches the test. The fixture owns the hidden host
// window, which the forms are expected to have as owner. The responder has to be set before the
// showing call, and what its lambda captures by reference has to outlive that call.
enum class TPress { Enter, Escape, Caption };

// A control's window rectangle in its form's client coordinates.
TRect ClientRectOf(TControl& control, HWND form) {
    RECT r;
    GetWindowRect(static_cast<HWND>(control.HandleIfAllocated()), &r);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners. With the form's
    // client origin at (100, 100), a control at (379, 108)-(454, 133) on the screen becomes (279,
    // 8)-(354, 33).
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}


// Runs from whichever loop dispatches the timer message, Pump or the modal one. The timer is not
// killed here, so it asks again every ten seconds until the window is gone.
void CALLBACK GiveUp(HWND window, UINT, UINT_PTR, DWORD) { PostMessageA(window, WM_CLOSE, 0, 0); }

// Answers the next modal form: looks at it on the screen, then presses.
void AnswerWith(TPress press, std::function<void(TForm&, HWND)> inspect) {
    // Captured by value, because the responder runs after AnswerWith has returned.
    SetModalResponder([press, inspect](TForm& form) {
        HWND hwnd = static_cast<HWND>(form.HandleIfAllocated());
        // A fatal assertion leaves just this lambda, not the test that is showing the form.
        ASSERT_NE(hwnd, nullptr);
        SetTimer(hwnd, 1, 10000, GiveUp);  // a press that goes astray must not hang the run
        Pump(300);
        if (inspect) inspect(form, hwnd);
        // Keys go where a keyboard would send them. GetFocus gives null when no window of this
        // thread has the focus, and then the form itself gets the key.
        HWND focus = GetFocus();
        if (!focus) focus = hwnd;
        switch (press) {
        case TPress::Enter:
        case TPress::Escape: {
            WPARAM key = press == TPress::Enter ? VK_RETURN : VK_ESCAPE;
            PostMessageA(focus, WM_KEYDOWN, key, 1);
            // The low part is a repeat count of 1; the two top bits say that the key was down and
            // is now being released.
            PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
            break;
        }
        case TPress::Caption:
            // The same command the caption's close button produces, so the path through the system
            // menu is tested and not just WM_CLOSE.
            PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
    });
}

class RealWindows : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // The skip returns before the host exists and keeps the test body from running. TearDown
        // still runs, which is why it checks host for null.
        if (!display || !*display) GTEST_SKIP() << "no display";
        SelectBackend(TBackendKind::Win32);
        // Created without WS_VISIBLE: the host can own dialogs while staying off the screen.
        host = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        client.MainWindow = host;
    }
    void TearDown() override {
        // Drops a responder that may still hold references to the finished test's locals.
        SetModalResponder({});
        if (host) DestroyWindow(host);
    }
    HWND host = nullptr;
    TCurrentFakeClient client;
};

}  // namespace

TEST_F(RealWindows, AMessageBoxAnswersEnterEscapeAndTheCaptionAndKeepsItsLayout) {
    const std::string text = "Save & close the script before running it?\nThe changes since the last save are kept.";
    struct Case {
        TPress press;
        // Enter has to give Yes (6, Windows' IDYES); Escape and the caption both have to give
        // Cancel (2, IDCANCEL).
        int result;
    } cases[] = {{TPress::Enter, 6}, {TPress::Escape, 2}, {TPress::Caption, 2}};
    bool first = true;
    for (const auto& c : cases) {
        AnswerWith(c.press, [&](TForm& form, HWND hwnd) {
            EXPECT_EQ(GetWindow(hwnd, GW_OWNER), host);
            EXPECT_FALSE(IsWindowEnabled(host));  // modal to the host
            // Hides the fixture's client for the rest of the lambda.
            RECT client;
            GetClientRect(hwnd, &client);
            // The arithmetic again, from the real message font.
            TSize letters = form.Canvas().TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
            // Average letter size in whole pixels: 52 letters measuring 338 pixels give w = 6.
            int w = letters.cx / 52, h = letters.cy;
            // Dialog units: quarters of the letter width across, eighths of its height down. With
            // w = 6 and h = 13, hMargin is 12 and vMargin 13; on the next line buttonWidth is 75
            // and buttonSpacing 6.
            int hMargin = MulDivNearest(8, w, 4), vMargin = MulDivNearest(8, h, 8), vSpacing = MulDivNearest(10, h, 8);
            int buttonWidth = MulDivNearest(50, w, 4), buttonHeight = MulDivNearest(14, h, 8), buttonSpacing = MulDivNearest(4, w, 4);
            auto* label = form.Find<TLabel>("Message");
            // Right goes in as the wrapping limit, half the screen, and comes back with Bottom as
            // the size the text needs.
            TRect measured{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
            form.Canvas().MeasureText(label->Caption(), measured, DtCalcRect | DtExpandTabs | DtWordBreak);
            EXPECT_EQ(ClientRectOf(*label, hwnd), (TRect{32 + MulDivNearest(10, w, 4) + hMargin, vMargin,
                                                         32 + MulDivNearest(10, w, 4) + hMargin + measured.Right,
                                                         vMargin + measured.Bottom}));
            // A short text does not shrink the row below the 32-pixel icon: two lines of 13 make
            // 26, so 32 counts.
            int iconTextHeight = std::max(measured.Bottom, 32);
            EXPECT_EQ(client.bottom, iconTextHeight + buttonHeight + vSpacing + 2 * vMargin);
            int group = 3 * buttonWidth + 2 * buttonSpacing;
            // The wider of the icon with its text and the button row decides. With w = 6 and a
            // text of 300, 32 + 15 + 300 = 347 beats 3 * 75 + 2 * 6 = 237, so the client is 347 +
            // 24 = 371 wide.
            EXPECT_EQ(client.right, std::max(32 + MulDivNearest(10, w, 4) + measured.Right, group) + 2 * hMargin);
            TRect yes = ClientRectOf(*form.Find<TControl>("Yes"), hwnd);
            TRect cancel = ClientRectOf(*form.Find<TControl>("Cancel"), hwnd);
            EXPECT_EQ(yes.Width(), buttonWidth);
            EXPECT_EQ(yes.Height(), buttonHeight);
            EXPECT_EQ(yes.Top, iconTextHeight + vMargin + vSpacing);
            // An odd remainder cannot be halved: 135 spare pixels split into 67 and 68, hence the
            // tolerance of 1.
            EXPECT_LE(std::abs(yes.Left - (client.right - cancel.Right)), 1);  // centred
            RECT window, monitor{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            GetWindowRect(hwnd, &window);
            EXPECT_GE(window.left, monitor.left);
            EXPECT_LE(window.right, monitor.right);
            // One picture is enough for the three presses.
            if (first) {
                EXPECT_TRUE(screenshot::CaptureWindow(hwnd, screenshot::BuildFolder() + "message-box.png"));
            }
            first = false;
        });
        EXPECT_EQ(ClientMessageBox(text, "Lumivox", MessageBoxKind::Confirmation, mbsYes | mbsNo | mbsCancel), c.result);
        EXPECT_TRUE(IsWindowEnabled(host));
    }
}

TEST_F(RealWindows, TheMessageHelpersShowRealBoxes) {
    AnswerWith(TPress::Escape, nullptr);
    EXPECT_FALSE(ConfirmNoYes("Remove all watches?"));
    AnswerWith(TPress::Enter, nullptr);
    EXPECT_TRUE(ConfirmNoYes("Remove all watches?"));
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "The script could not be compiled at line " + std::to_string(i) + ". ";
    AnswerWith(TPress::Caption, [](TForm& form, HWND hwnd) {
        auto* label = form.Find<TLabel>("Message");
        EXPECT_LE(label->Width(), GetSystemMetrics(SM_CXSCREEN) / 2);  // wrapped at half the screen
        // Measured again at the width the label really got, so its height can be checked against
        // the wrapped text.
        TRect measured{0, 0, label->Width(), 0};
        form.Canvas().MeasureText(label->Caption(), measured, DtCalcRect | DtWordBreak | DtExpandTabs);
        EXPECT_LE(measured.Bottom, label->Height());  // nothing cut off
        EXPECT_TRUE(screenshot::CaptureWindow(hwnd, screenshot::BuildFolder() + "message-box-long.png"));
    });
    ShowError(text);
}


TEST_F(RealWindows, AServerDialogAnswersEnterEscapeAndTheCaptionWhereItsConstructorPutIt) {
    struct Case {
        TPress press;
        int result;
    } cases[] = {{TPress::Enter, 1}, {TPress::Escape, 2}, {TPress::Caption, 2}};
    bool first = true;
    for (const auto& c : cases) {
        TAddWatchDlg dialog(nullptr, "");
        // Taken before the dialog is shown, to prove that showing it neither moves nor resizes it.
        const TRect placed = dialog.BoundsRect();
        std::string typed;
        AnswerWith(c.press, [&](TForm& form, HWND hwnd) {
            RECT client, window;
            GetClientRect(hwnd, &client);
            GetWindowRect(hwnd, &window);
            EXPECT_EQ(client.right, 365);
            EXPECT_EQ(client.bottom, 76);
            EXPECT_EQ((TRect{window.left, window.top, window.right, window.bottom}), placed);
            EXPECT_TRUE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
            EXPECT_EQ(GetWindow(hwnd, GW_OWNER), host);
            EXPECT_EQ(ClientRectOf(*form.Find<TControl>("Button1"), hwnd), (TRect{279, 8, 354, 33}));
            EXPECT_EQ(ClientRectOf(*form.Find<TControl>("ebVariable"), hwnd), (TRect{16, 24, 257, 45}));
            HWND edit = static_cast<HWND>(form.Find<TControl>("ebVariable")->HandleIfAllocated());
            // The edit must have the focus on opening, so that a user can type without clicking
            // first.
            EXPECT_EQ(GetFocus(), edit);
            SendMessageA(edit, WM_CHAR, 'x', 1);
            SendMessageA(edit, WM_CHAR, 'y', 1);
            Pump(50);
            // Read through the form's control, so the characters sent to the window must show up
            // there too. The copy is compared after the dialog has closed.
            typed = form.Find<TEdit>("ebVariable")->Text();
            if (first) {
                EXPECT_TRUE(screenshot::CaptureWindow(hwnd, screenshot::BuildFolder() + "server-dialog.png"));
            }
            first = false;
        });
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_EQ(typed, "xy");
    }
}

TEST_F(RealWindows, TheOpenDialogIsPlacedAThirdDownTheActiveMonitor) {
    TOpenDialog dialog;
    dialog.Title = "Open Script";
    dialog.Filter = "Basic scripts (*.bas)|*.bas|All files|*.*";
    RECT placed{};
    bool seen = false;
    dialog.OnHook = [&](WindowHandle hdlg, uint32_t message, uintptr_t, intptr_t lParam) -> intptr_t {
        // Whichever of the three notifications comes first is used; seen keeps later ones from
        // measuring and cancelling again.
        if (message == WM_NOTIFY && !seen) {
            auto code = reinterpret_cast<NMHDR*>(lParam)->code;
            if (code == CDN_FOLDERCHANGE || code == CDN_SELCHANGE || code == CDN_TYPECHANGE) {
                seen = true;
                // The hook is given a child of the dialog, so the frame to measure and to cancel
                // is its parent.
                GetWindowRect(GetParent(static_cast<HWND>(hdlg)), &placed);
                PostMessageA(GetParent(static_cast<HWND>(hdlg)), WM_COMMAND, IDCANCEL, 0);
            }
        }
        // Zero leaves the message to the dialog's default handling.
        return 0;
    };
    ShowWindow(host, SW_SHOWNORMAL);  // the window the user works in
    SetActiveWindow(host);
    Pump(100);
    EXPECT_FALSE(dialog.Execute());
    ShowWindow(host, SW_HIDE);
    if (!seen) GTEST_SKIP() << "the system's dialog sent no notification after it was made";
    os::TRect monitor;
    ASSERT_TRUE(os::MonitorBounds(dialog.DialogMonitor(), &monitor));
    os::TRect window{placed.left, placed.top, placed.right, placed.bottom};
    // Worked out from the rectangle the dialog really had, since its size is the system's choice.
    TPoint expected = MonitorThirdPosition(monitor, window);
    EXPECT_EQ(placed.left, expected.X);
    EXPECT_EQ(placed.top, expected.Y);
}

TEST_F(RealWindows, F1GivesOneHelpDisplayAndTheQuestionButtonAPopup) {
    os::TDisplayFake fake;  // records the help calls instead of starting the help viewer
    fake.monitors = {{{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, {}}};
    os::TDisplayFake* previous = os::SetDisplayFake(&fake);
    // The result is ignored because the folder may already exist.
    CreateDirectoryA((HostFolder() + "Help").c_str(), nullptr);
    auto write = [](const std::string& path, const char* text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    };
    // Cuts the last four characters, a dot and a three-letter extension, and puts .id in their
    // place.
    std::string dialogIds = DialogHelpFile().substr(0, DialogHelpFile().size() - 4) + ".id";
    std::string controlIds = ControlHelpFile().substr(0, ControlHelpFile().size() - 4) + ".id";
    write(dialogIds, "Dlg_AddWatchDlg=10\r\n");
    write(controlIds, "Dlg_AddWatchDlg_Button1=41\r\n");

    // Counts noted while the dialog is open, to tell which calls F1 caused and which the question
    // button caused.
    size_t afterF1 = 0, afterQuestion = 0;
    TAddWatchDlg dialog(nullptr, "");
    SetModalResponder([&](TForm& form) {
        HWND hwnd = static_cast<HWND>(form.HandleIfAllocated());
        SetTimer(hwnd, 1, 10000, GiveUp);
        Pump(200);
        HWND edit = static_cast<HWND>(form.Find<TControl>("ebVariable")->HandleIfAllocated());
        PostMessageA(edit, WM_KEYDOWN, VK_F1, 1);
        PostMessageA(edit, WM_KEYUP, VK_F1, 0xC0000001);
        // The posted F1 has to be handled before the calls are counted.
        Pump(200);
        afterF1 = fake.helpCalls.size();
        HWND button = static_cast<HWND>(form.Find<TControl>("Button1")->HandleIfAllocated());
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, button, 0, {10, 20}};
        // Sent, not posted, so the help calls are already recorded when it returns and no Pump is
        // needed. The point (10, 20) is the mouse position.
        SendMessageA(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        afterQuestion = fake.helpCalls.size();
        PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    EXPECT_EQ(dialog.ShowModal(), 2);
    // Restored, and the files deleted, ahead of the ASSERT lines, which can leave the test early.
    os::SetDisplayFake(previous);
    DeleteFileA(dialogIds.c_str());
    DeleteFileA(controlIds.c_str());

    // Fatal, because the lines below index helpCalls.
    ASSERT_EQ(afterF1, 1u);
    EXPECT_EQ(fake.helpCalls[0].window, client.HelpWindow);
    EXPECT_EQ(fake.helpCalls[0].file, DialogHelpFile());
    EXPECT_EQ(fake.helpCalls[0].command, os::HelpContext);
    EXPECT_EQ(fake.helpCalls[0].data, 10u);
    // The F1 call plus two for the button: first the popup's position, then the popup itself.
    ASSERT_EQ(afterQuestion, 3u);
    EXPECT_EQ(fake.helpCalls[1].command, os::HelpSetPopupPos);
    // The position is packed with y in the high word and x in the low one: 20 * 65536 + 10 =
    // 1310730.
    EXPECT_EQ(fake.helpCalls[1].data, (20u << 16) | 10u);
    EXPECT_EQ(fake.helpCalls[2].command, os::HelpContextPopup);
    EXPECT_EQ(fake.helpCalls[2].data, 41u);
}
