// The debugger's windows as real windows under Wine: the Breakpoint List and the Watch List
// side by side along the bottom of the screen, the Add Watch dialog answered by keys, and
// the natural-order list box drawing its own items. Each run leaves debug-windows.png,
// breakpoint-list.png, watch-list.png, add-watch.png and owner-drawn-list.png in the build
// folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/Backend.h"
#include "src/debugger/Watch.h"
#include "src/debugger/WinBreakpoint.h"
#include "src/debugger/WinWatch.h"
#include "src/ui/NorvikStdCtrls.h"
#include "tests/host/FakeClient.h"
#include "tests/ui/win32/MessagePump.h"
#include "tests/ui/win32/ScreenShot.h"
#include "tests/ui/win32/WineFrames.h"

using namespace forms;

namespace {

// Puts the debugger's forms on a real display and checks them through their window handles, so
// that what Windows holds can be compared with what the controls report. The fixture makes an
// unshown host window, which serves the fake client as main window and is expected to own the
// forms. Input is mostly posted and then pumped, since posted messages take effect only when a
// message loop fetches them. Screenshots are taken along the way, and a machine without a display
// skips the tests.
HWND Hwnd(TControl& control) { return static_cast<HWND>(control.HandleIfAllocated()); }

// Asks the list box itself rather than the control's Items. LB_GETTEXT takes no buffer size, so
// texts must stay below 256 characters. An error count of -1 runs no rounds and gives an empty
// list.
std::vector<std::string> WindowItems(HWND list) {
    std::vector<std::string> out;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.emplace_back(text);
    }
    return out;
}

std::string ClassOf(HWND window) {
    // Zeroed first, so a failed call yields an empty name.
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Timer callback that ends a dialog nobody has answered, so that a failing test does not hang in
// the modal loop.
void CALLBACK GiveUp(HWND window, UINT, UINT_PTR, DWORD) { PostMessageA(window, WM_CLOSE, 0, 0); }

class DebugWindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // Skipping returns from SetUp with host still null, and TearDown runs all the same, which
        // is why it tests host before destroying it.
        if (!display || !*display) GTEST_SKIP() << "no display";
        SelectBackend(TBackendKind::Win32);
        host = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        client.MainWindow = host;
        // The view is a member of the fixture, not a heap object. This extra reference keeps the
        // count above zero when the forms release theirs.
        view.AddRef();
    }
    void TearDown() override {
        // The responder may refer to locals of the finished test.
        SetModalResponder({});
        if (host) DestroyWindow(host);
    }
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const auto& sent : client.Sent)
            if (sent.Parameters.find("Action=") != std::string::npos) out.push_back(sent.Parameters);
        return out;
    }

    HWND host = nullptr;
    TCurrentFakeClient client;
    TFakeDocument document{"C:\\Scripts\\a.bas", "Text"};
    TFakeDocumentView view{&document};
};

}  // namespace

TEST_F(DebugWindowsOnScreen, TheTwoListsShareTheStripAlongTheBottomOfTheScreen) {
    TWndBreakPoint breakpoints(nullptr);
    TWndWatch watches(nullptr, nullptr);
    breakpoints.EditorView = TComPtr<IInterface>::Share(&view);
    watches.EditorView = TComPtr<IInterface>::Share(&view);
    // Added out of order on purpose: the list has to sort them by number.
    for (const char* line : {"13", "2", "9", "27"}) breakpoints.ApplyAction("Add", line);
    for (const char* item : {"w10:7", "Total:1250.5", "Name:\"Ada\"", "w9:(Undefined)", "Count:12"})
        watches.lbWatch->Items().Add(item);
    // Index 1 refers to the sorted list, where it is Name:"Ada" after Count:12.
    watches.lbWatch->SetItemIndex(1);
    breakpoints.Show();
    watches.Show();
    Pump(400);

    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    RECT left, right;
    GetWindowRect(Hwnd(breakpoints), &left);
    GetWindowRect(Hwnd(watches), &right);
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.right - left.left, width / 2);
    EXPECT_EQ(left.bottom - left.top, 130);
    // On a screen 768 high the top is 768 - 130 - 30 = 608, so the windows end at 738 and leave 30
    // pixels free below them.
    EXPECT_EQ(left.top, height - 130 - 30);
    EXPECT_EQ(right.left, width / 2);
    EXPECT_EQ(right.right - right.left, width / 2);
    EXPECT_EQ(right.top, height - 130 - 30);
    EXPECT_EQ(GetWindow(Hwnd(breakpoints), GW_OWNER), host);
    EXPECT_EQ(GetWindow(Hwnd(watches), GW_OWNER), host);
    EXPECT_TRUE(GetWindowLongA(Hwnd(watches), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    HWND watchList = Hwnd(*watches.lbWatch);
    EXPECT_EQ(ClassOf(watchList), "ListBox");
    // Natural order compares digits as numbers: w9 comes before w10, where plain text order would
    // put w10 first.
    EXPECT_EQ(WindowItems(watchList),
              (std::vector<std::string>{"Count:12", "Name:\"Ada\"", "Total:1250.5", "w9:(Undefined)", "w10:7"}));
    EXPECT_EQ(SendMessageA(watchList, LB_GETCURSEL, 0, 0), 1);
    // Actions take lines counted from 0 and the list shows them counted from 1: 2, 9, 13 and 27
    // appear as 3, 10, 14 and 28.
    EXPECT_EQ(WindowItems(Hwnd(*breakpoints.lbBreakpoints)), (std::vector<std::string>{"3", "10", "14", "28"}));

    EXPECT_TRUE(screenshot::CaptureWindow(GetDesktopWindow(), screenshot::BuildFolder() + "debug-windows.png", 0));
    EXPECT_TRUE(screenshot::CaptureWindow(Hwnd(breakpoints), screenshot::BuildFolder() + "breakpoint-list.png"));
    EXPECT_TRUE(screenshot::CaptureWindow(Hwnd(watches), screenshot::BuildFolder() + "watch-list.png"));

    // Keys pressed in the lists reach the menu's shortcuts once each.
    SetFocus(watchList);
    // With a word at the cursor the new watch is added without the dialog.
    client.Answer = "WordAtCursor=Index";
    PostMessageA(watchList, WM_KEYDOWN, VK_INSERT, 1);
    PostMessageA(watchList, WM_KEYUP, VK_INSERT, 0xC0000001);
    Pump(100);
    // Five watches and one new one. A shortcut that fired twice would give 7.
    EXPECT_EQ(watches.lbWatch->Items().Count(), 6);
    EXPECT_EQ(WindowItems(watchList).size(), 6u);
    client.Answer.clear();
    // Forgets the earlier requests, so that Actions reports only what the Delete key causes.
    client.Sent.clear();
    breakpoints.lbBreakpoints->SetItemIndex(1);
    HWND breakpointList = Hwnd(*breakpoints.lbBreakpoints);
    PostMessageA(breakpointList, WM_KEYDOWN, VK_DELETE, 1);
    PostMessageA(breakpointList, WM_KEYUP, VK_DELETE, 0xC0000001);
    Pump(100);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"Command=BreakPoint | Action=Remove"}));

    // Closing from the caption only hides.
    PostMessageA(Hwnd(watches), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump(100);
    EXPECT_FALSE(IsWindowVisible(Hwnd(watches)));
    // Hiding keeps the watches, including the one added by key.
    EXPECT_EQ(watches.lbWatch->Items().Count(), 6);
}

TEST_F(DebugWindowsOnScreen, TheAddWatchDialogTakesWhatIsTyped) {
    TWndWatch watches(nullptr, nullptr);
    watches.EditorView = TComPtr<IInterface>::Share(&view);
    // An empty word at the cursor makes the command ask for the name in the dialog.
    client.Answer = "WordAtCursor=";
    bool seen = false;
    SetModalResponder([&](TForm& form) {
        HWND hwnd = static_cast<HWND>(form.HandleIfAllocated());
        // A failed ASSERT leaves only this lambda, not the test. That is why seen is checked again
        // after the click.
        ASSERT_NE(hwnd, nullptr);
        SetTimer(hwnd, 1, 10000, GiveUp);
        Pump(300);
        seen = true;
        auto* dialog = dynamic_cast<TAddWatchDlg*>(&form);
        ASSERT_NE(dialog, nullptr);
        // Hides the fixture's client inside the lambda; from here the name means the rectangle.
        RECT client;
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, 365);
        EXPECT_EQ(client.bottom, 76);
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), host);
        HWND edit = Hwnd(*dialog->ebVariable);
        EXPECT_EQ(GetFocus(), edit);
        for (char c : std::string("Total")) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
        Pump(50);
        EXPECT_TRUE(screenshot::CaptureWindow(hwnd, screenshot::BuildFolder() + "add-watch.png"));
        PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
    });
    watches.Add1Click();
    // Without this the test could pass over a dialog that never opened, as the checks above would
    // not have run.
    EXPECT_TRUE(seen);
    // The watch window was built without a debug object, so there is nothing to evaluate the name
    // and it stays undefined.
    EXPECT_EQ(WindowItems(Hwnd(*watches.lbWatch)), (std::vector<std::string>{"Total:(Undefined)"}));
}

TEST_F(DebugWindowsOnScreen, AnOwnerDrawnListDrawsItsItemsAndSurvivesANewWindow) {
    TForm form;
    form.SetCaption("Owner drawn");
    form.SetBounds(100, 100, 300, 200);
    auto* list = Make<TNorvikListBox>(&form);
    list->SetParent(&form);
    list->SetAlign(TAlign::Client);
    list->SetItemHeight(17);
    list->SetStyle(TListBoxStyle::OwnerDrawFixed);
    list->SetSorted(true);
    for (const char* text : {"w10", "w9", "w1"}) list->Items().Add(text);
    // Index 2 is w10 once the items are sorted, although it was added first.
    list->SetItemIndex(2);
    form.Show();
    Pump(300);
    HWND hwnd = Hwnd(*list);
    EXPECT_EQ(SendMessageA(hwnd, LB_GETITEMHEIGHT, 0, 0), 17);  // the measure request reached the control
    EXPECT_EQ(WindowItems(hwnd), (std::vector<std::string>{"w1", "w9", "w10"}));
    // Drawn by the control itself: each text on its item's brush, the selected one highlighted.
    EXPECT_TRUE(screenshot::CaptureWindow(static_cast<HWND>(form.HandleIfAllocated()),
                                          screenshot::BuildFolder() + "owner-drawn-list.png"));

    std::vector<int> drawn;
    // From here the handler draws the items, and records which index it was asked for.
    list->OnDrawItem = [&](TNorvikCustomListBox& control, int index, const TRect& rect, uint32_t) {
        drawn.push_back(index);
        control.Canvas().FillRect(rect);
        control.Canvas().TextOutAt(rect.Left + 2, rect.Top, "#" + control.Items()[index]);
    };
    list->Repaint();
    // Checked without pumping, so Repaint has to draw before it returns, each item once and in
    // order.
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));

    list->SetSorted(false);  // a new window with the same items and selection
    EXPECT_NE(Hwnd(*list), hwnd);
    // Dropping the sort does not bring back the order of adding: the items keep the order they
    // had.
    EXPECT_EQ(WindowItems(Hwnd(*list)), (std::vector<std::string>{"w1", "w9", "w10"}));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(GetWindowLongA(Hwnd(*list), GWL_STYLE) & LBS_OWNERDRAWFIXED);
    EXPECT_FALSE(GetWindowLongA(Hwnd(*list), GWL_STYLE) & LBS_SORT);
    form.Hide();
}
