// The dialog of a dialog block on a real screen (Windows build; under Wine with a display):
// shown with every kind of control, filled in and pressed the way a user does it from a
// timer inside the dialog's own loop, its controls, geometry and keyboard read back from
// the system. Each run leaves dialog-box.png in the build folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/OsDialogBox.h"
#include "tests/ui/win32/ScreenShot.h"
#include "tests/ui/win32/WineFrames.h"

namespace {

using os::DialogControl;
using os::DialogRequest;
using Kind = os::DialogControlKind;


// Messages handled as the dialog's own loop handles them, keys included.
void Pump(HWND dlg, int milliseconds) {
    DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (IsWindow(dlg) && IsDialogMessageA(dlg, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while (GetTickCount() < end);
}

// A key pressed on the window that has the focus.
void Post(WPARAM key) {
    HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
}
void Press(HWND dlg, WPARAM key) {
    Post(key);
    Pump(dlg, 60);
}

// The focus moved as Tab moves it (an edit field's text is then selected).
void Focus(HWND dlg, HWND control) {
    SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    Pump(dlg, 30);
}

void Type(HWND dlg, const std::string& text) {
    for (char c : text) SendMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 1);
    Pump(dlg, 30);
}

std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string ListItem(HWND list, UINT getText, int index) {
    char text[256] = {};
    SendMessageA(list, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

RECT ClientRectOf(HWND control, HWND dlg) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A place of the template in the dialog's pixels. The dialog manager converts a control's
// origin and its size each on its own (both rounded), so the far edge is origin plus size,
// which can differ by a pixel from converting the far corner.
RECT Pixels(HWND dlg, int x, int y, int w, int h) {
    RECT origin{x, y, 0, 0};
    RECT size{0, 0, w, h};
    MapDialogRect(dlg, &origin);
    MapDialogRect(dlg, &size);
    return RECT{origin.left, origin.top, origin.left + size.right, origin.top + size.bottom};
}

::testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
    if (EqualRect(&a, &b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                         << "} is not {" << b.left << "," << b.top << "," << b.right << ","
                                         << b.bottom << "}";
}

// A small bitmap file for the Picture.
std::string PictureFile() {
    const int side = 32;
    std::string path = screenshot::BuildFolder() + "dialog-picture.bmp";
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = side;
    info.biHeight = side;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pixels.insert(pixels.end(), {static_cast<unsigned char>(x * 8), 96,
                                                                     static_cast<unsigned char>(255 - y * 8)});
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return path;
}

DialogControl Control(Kind kind, int x, int y, int w, int h, const std::string& text = "", int value = 0) {
    DialogControl c;
    c.kind = kind;
    c.x = x, c.y = y, c.w = w, c.h = h;
    c.text = text;
    c.value = value;
    return c;
}

// Where each control of EveryControl() stands in its list.
enum Index : size_t {
    NameLabel, Name, NotesLabel, Notes, Keep, Public, Size, Small, Medium, Large, Person, Colour, Pick, Shade, Logo,
    Ok, Cancel, More, Less
};

DialogRequest EveryControl(HWND owner) {
    const std::vector<std::string> colours = {"red", "green", "blue"};
    DialogRequest r;
    r.owner = owner;
    r.title = "Every control";
    r.w = 256;
    r.h = 168;
    r.controls = {
        Control(Kind::Text, 8, 10, 50, 10, "&Name:"),
        Control(Kind::TextBox, 60, 8, 128, 12, "Ada"),
        Control(Kind::Text, 8, 26, 50, 10, "N&otes:"),
        Control(Kind::TextBox, 60, 24, 128, 24, "first line\r\nsecond line"),
        Control(Kind::CheckBox, 8, 52, 80, 10, "&Remember me", 0),
        Control(Kind::CheckBox, 100, 52, 80, 10, "&Public", 1),
        Control(Kind::OptionGroup, 0, 0, 0, 0, "", 1),
        Control(Kind::OptionButton, 8, 66, 50, 10, "&Small"),
        Control(Kind::OptionButton, 60, 66, 50, 10, "M&edium"),
        Control(Kind::OptionButton, 112, 66, 50, 10, "&Large"),
        Control(Kind::GroupBox, 4, 0, 190, 82, "Person"),
        Control(Kind::ListBox, 8, 90, 56, 44, "", 0),
        Control(Kind::ComboBox, 70, 90, 56, 44, "green"),
        Control(Kind::DropListBox, 132, 90, 62, 60, "", 2),
        Control(Kind::Picture, 202, 6, 48, 48, PictureFile()),
        Control(Kind::OkButton, 202, 90, 48, 14),
        Control(Kind::CancelButton, 202, 108, 48, 14),
        Control(Kind::PushButton, 202, 126, 48, 14, "&More"),
        Control(Kind::PushButton, 202, 144, 48, 14, "Le&ss"),
    };
    r.controls[Notes].multiline = true;
    for (size_t k : {Colour, Pick, Shade}) r.controls[k].items = colours;
    return r;
}

// The dialog's child windows in the order of the template (an OptionGroup has none).
std::vector<HWND> Windows(HWND dlg, const DialogRequest& r) {
    std::vector<HWND> children;
    for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) children.push_back(w);
    std::vector<HWND> byControl(r.controls.size(), nullptr);
    size_t next = 0;
    for (size_t k = 0; k < r.controls.size(); ++k)
        if (r.controls[k].kind != Kind::OptionGroup && next < children.size()) byControl[k] = children[next++];
    return byControl;
}

BOOL CALLBACK FindVisibleDialog(HWND w, LPARAM found) {
    if (ClassOf(w) != "#32770" || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

// The dialog this thread shows, once it is on the screen.
HWND FindDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The work area of the monitor a window is on.
RECT WorkArea(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

::testing::AssertionResult Centred(const RECT& window, const RECT& area) {
    int dx = (window.left + window.right) - (area.left + area.right);
    int dy = (window.top + window.bottom) - (area.top + area.bottom);
    if (std::abs(dx) <= 2 && std::abs(dy) <= 2) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "off the centre by " << dx / 2 << ", " << dy / 2;
}

std::function<void(HWND)>* driver = nullptr;
UINT_PTR driverTimer = 0;

void CALLBACK GiveUp(HWND window, UINT, UINT_PTR, DWORD) { PostMessageA(window, WM_CLOSE, 0, 0); }

// Runs inside the dialog's loop: waits for the dialog to be on the screen, then drives it.
void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
    HWND dlg = FindDialog();
    if (!dlg || !driver) return;
    KillTimer(nullptr, driverTimer);
    auto* drive = driver;
    driver = nullptr;
    SetTimer(dlg, 1, 15000, GiveUp);  // a press that goes astray must not hang the run
    Pump(dlg, 250);
    (*drive)(dlg);
}

// Shows the request; `drive` looks at the dialog and ends with a press that closes it.
int Show(DialogRequest& r, std::function<void(HWND)> drive) {
    bool driven = false;
    std::function<void(HWND)> once = [&](HWND dlg) {
        driven = true;
        drive(dlg);
    };
    driver = &once;
    driverTimer = SetTimer(nullptr, 0, 50, Drive);
    int answer = os::ShowDialogBox(r);
    KillTimer(nullptr, driverTimer);
    driver = nullptr;
    EXPECT_TRUE(driven) << "the dialog never reached the screen";
    return answer;
}

class DialogOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        SetEnvironmentVariableA("MACROSERVER_FORMS", nullptr);  // the system's own dialog
        os::SetDialogResponder({});
        host = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW, 120, 90, 640, 480, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override {
        SetEnvironmentVariableA("MACROSERVER_FORMS", "headless");
        if (host) DestroyWindow(host);
    }
    HWND host = nullptr;
};

TEST_F(DialogOnScreen, ShowsTheStartingValuesWhereTheTemplatePlacesThem) {
    DialogRequest r = EveryControl(host);
    const DialogRequest start = r;
    int answer = Show(r, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(host));  // modal to its owner
        EXPECT_EQ(GetWindow(dlg, GW_OWNER), host);
        EXPECT_EQ(WindowText(dlg), "Every control");
        RECT client;
        GetClientRect(dlg, &client);
        EXPECT_TRUE(SameRect(client, Pixels(dlg, 0, 0, r.w, r.h)));
        // No position given: centred on the work area of the owner's monitor.
        RECT window;
        GetWindowRect(dlg, &window);
        EXPECT_TRUE(Centred(window, WorkArea(host)));

        std::vector<HWND> w = Windows(dlg, r);
        struct Expected {
            Index index;
            const char* cls;
            DWORD type;  // the low style bits that say what kind of button, static or combo box it is
            DWORD mask;
            const char* text;
        } expected[] = {
            {NameLabel, "Static", SS_LEFT, SS_TYPEMASK, "&Name:"},
            {Name, "Edit", 0, ES_MULTILINE, "Ada"},
            {Notes, "Edit", ES_MULTILINE | ES_WANTRETURN, ES_MULTILINE | ES_WANTRETURN, "first line\r\nsecond line"},
            {Keep, "Button", BS_AUTOCHECKBOX, BS_TYPEMASK, "&Remember me"},
            {Small, "Button", BS_AUTORADIOBUTTON, BS_TYPEMASK, "&Small"},
            {Person, "Button", BS_GROUPBOX, BS_TYPEMASK, "Person"},
            {Colour, "ListBox", 0, 0, ""},
            {Pick, "ComboBox", CBS_SIMPLE, 3, "green"},
            {Shade, "ComboBox", CBS_DROPDOWNLIST, 3, "blue"},
            {Logo, "Static", SS_BITMAP, SS_TYPEMASK, nullptr},
            {Ok, "Button", BS_DEFPUSHBUTTON, BS_TYPEMASK, "OK"},
            {Cancel, "Button", BS_PUSHBUTTON, BS_TYPEMASK, "Cancel"},
            {More, "Button", BS_PUSHBUTTON, BS_TYPEMASK, "&More"},
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.index);
            ASSERT_NE(w[e.index], nullptr);
            EXPECT_EQ(ClassOf(w[e.index]), e.cls);
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w[e.index], GWL_STYLE)) & e.mask, e.type);
            if (e.text) {
                EXPECT_EQ(WindowText(w[e.index]), e.text);
            }
        }
        // Each control where its template places it. A drop-down list's place is the list
        // dropped down, which the system may shorten to the items it has.
        for (size_t k = 0; k < r.controls.size(); ++k) {
            const DialogControl& c = r.controls[k];
            if (c.kind == Kind::OptionGroup) continue;
            SCOPED_TRACE(k);
            RECT place = ClientRectOf(w[k], dlg);
            const RECT wanted = Pixels(dlg, c.x, c.y, c.w, c.h);
            if (c.kind == Kind::DropListBox) {
                SendMessageA(w[k], CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&place));
                MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT*>(&place), 2);
                EXPECT_LE(place.bottom, wanted.bottom);
                place.bottom = wanted.bottom;
            }
            EXPECT_TRUE(SameRect(place, wanted));
        }

        EXPECT_EQ(SendMessageA(w[Notes], EM_GETLINECOUNT, 0, 0), 2);
        EXPECT_EQ(SendMessageA(w[Keep], BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(SendMessageA(w[Public], BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessageA(w[Small], BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(SendMessageA(w[Medium], BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessageA(w[Large], BM_GETCHECK, 0, 0), BST_UNCHECKED);
        for (size_t k : {Colour, Pick, Shade}) {
            bool list = r.controls[k].kind == Kind::ListBox;
            EXPECT_EQ(SendMessageA(w[k], list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(ListItem(w[k], list ? LB_GETTEXT : CB_GETLBTEXT, i), r.controls[k].items[i]);
        }
        EXPECT_EQ(SendMessageA(w[Colour], LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendMessageA(w[Shade], CB_GETCURSEL, 0, 0), 2);
        EXPECT_NE(SendMessageA(w[Logo], STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        // OK is the default button, and the focus starts on the first field.
        EXPECT_EQ(LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0)), IDOK);
        EXPECT_EQ(GetFocus(), w[Name]);

        EXPECT_TRUE(screenshot::CaptureWindow(dlg, screenshot::BuildFolder() + "dialog-box.png"));
        Post(VK_RETURN);
    });
    EXPECT_EQ(answer, -1);
    EXPECT_TRUE(IsWindowEnabled(host));
    // OK without a change gives back what it was given.
    for (size_t k = 0; k < r.controls.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.controls[k].text, start.controls[k].text);
        EXPECT_EQ(r.controls[k].value, start.controls[k].value);
    }
}

enum class TPress { Enter, Escape, Caption, Click };

TEST_F(DialogOnScreen, AnswersEachWayOfClosingAndBringsBackWhatTheUserChanged) {
    struct Case {
        const char* name;
        TPress press;
        Index on;  // the control clicked, or that has the focus when Enter is pressed
        int answer;
    } cases[] = {
        {"Enter in a field", TPress::Enter, Name, -1},
        {"Enter on a push button", TPress::Enter, More, 1},
        {"OK clicked", TPress::Click, Ok, -1},
        {"Escape", TPress::Escape, Name, 0},
        {"the caption's close", TPress::Caption, Name, 0},
        {"Cancel clicked", TPress::Click, Cancel, 0},
        {"the first push button", TPress::Click, More, 1},
        {"the second push button", TPress::Click, Less, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRequest r = EveryControl(host);
        const DialogRequest start = r;
        int answer = Show(r, [&](HWND dlg) {
            std::vector<HWND> w = Windows(dlg, r);
            Focus(dlg, w[Name]);
            Type(dlg, "Grace");
            SendMessageA(w[Keep], BM_CLICK, 0, 0);
            SendMessageA(w[Large], BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageA(w[Medium], BM_GETCHECK, 0, 0), BST_UNCHECKED);  // one choice in a group
            Focus(dlg, w[Colour]);
            Press(dlg, VK_DOWN);
            Focus(dlg, w[Pick]);
            Type(dlg, "teal");
            Focus(dlg, w[Shade]);
            Press(dlg, VK_UP);
            switch (c.press) {
            case TPress::Enter:
                Focus(dlg, w[c.on]);
                Post(VK_RETURN);
                break;
            case TPress::Escape: Post(VK_ESCAPE); break;
            case TPress::Caption: PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); break;
            case TPress::Click: PostMessageA(w[c.on], BM_CLICK, 0, 0); break;
            }
        });
        EXPECT_EQ(answer, c.answer);
        DialogRequest expected = start;
        if (c.answer != 0) {
            expected.controls[Name].text = "Grace";
            expected.controls[Keep].value = 1;
            expected.controls[Size].value = 2;
            expected.controls[Colour].value = 1;
            expected.controls[Pick].text = "teal";
            expected.controls[Shade].value = 1;
        }
        for (size_t k = 0; k < r.controls.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(r.controls[k].text, expected.controls[k].text);
            EXPECT_EQ(r.controls[k].value, expected.controls[k].value);
        }
    }
}

TEST_F(DialogOnScreen, TheKeyboardFollowsTheTemplate) {
    DialogRequest r = EveryControl(host);
    int answer = Show(r, [&](HWND dlg) {
        std::vector<HWND> w = Windows(dlg, r);
        // Tab visits the fields in the template's order; an option group once, at its choice.
        auto focused = [&]() {
            HWND f = GetFocus();
            for (size_t k = 0; k < w.size(); ++k)
                if (w[k] && (w[k] == f || IsChild(w[k], f))) return static_cast<int>(k);
            return -1;
        };
        const int order[] = {Name, Notes, Keep, Public, Medium, Colour, Pick, Shade, Ok, Cancel, More, Less, Name};
        for (int k : order) {
            EXPECT_EQ(focused(), k);
            Press(dlg, VK_TAB);
        }
        // Enter in the field of several lines starts a new line and does not close the dialog.
        Focus(dlg, w[Notes]);
        int end = GetWindowTextLengthA(w[Notes]);
        SendMessageA(w[Notes], EM_SETSEL, static_cast<WPARAM>(end), end);
        Press(dlg, VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_EQ(SendMessageA(w[Notes], EM_GETLINECOUNT, 0, 0), 3);
        // The arrows move the choice within its option group and wrap at its end.
        Focus(dlg, w[Medium]);
        Press(dlg, VK_DOWN);
        EXPECT_EQ(focused(), Large);
        EXPECT_EQ(SendMessageA(w[Large], BM_GETCHECK, 0, 0), BST_CHECKED);
        Press(dlg, VK_DOWN);
        EXPECT_EQ(focused(), Small);
        EXPECT_EQ(SendMessageA(w[Small], BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessageA(w[Large], BM_GETCHECK, 0, 0), BST_UNCHECKED);
        // The group keeps its Tab stop at its choice.
        Focus(dlg, w[Less]);
        for (int k : {Name, Notes, Keep, Public, Small}) {
            Press(dlg, VK_TAB);
            EXPECT_EQ(focused(), k);
        }
        // A label's mnemonic reaches the field after it.
        PostMessageA(GetFocus(), WM_SYSKEYDOWN, 'O', 1 | (1 << 29));
        PostMessageA(GetFocus(), WM_SYSKEYUP, 'O', 0xE0000001);
        Pump(dlg, 60);
        EXPECT_EQ(focused(), Notes);
        Post(VK_ESCAPE);
    });
    EXPECT_EQ(answer, 0);
}

TEST_F(DialogOnScreen, IsCentredOrPlacedWhereTheTemplateSays) {
    struct Case {
        const char* name;
        bool owned;
        bool hasPosition;
        int x, y;
    } cases[] = {
        {"centred, owned", true, false, 0, 0},
        {"centred, no owner", false, false, 0, 0},
        {"at the owner's corner", true, true, 0, 0},
        {"inside the owner", true, true, 30, 20},
        {"on the screen, no owner", false, true, 40, 16},
        {"past the screen's corner", true, true, 3000, 3000},
    };
    ShowWindow(host, SW_SHOWNOACTIVATE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRequest r;
        r.owner = c.owned ? host : nullptr;
        r.title = c.name;
        r.hasPosition = c.hasPosition;
        r.x = c.x, r.y = c.y, r.w = 120, r.h = 40;
        r.controls = {Control(Kind::OkButton, 36, 20, 48, 14)};
        int answer = Show(r, [&](HWND dlg) {
            RECT window, client;
            GetWindowRect(dlg, &window);
            GetClientRect(dlg, &client);
            EXPECT_TRUE(SameRect(client, Pixels(dlg, 0, 0, r.w, r.h)));
            const RECT work = WorkArea(dlg);
            if (!c.hasPosition) {
                EXPECT_TRUE(Centred(window, work));
            } else if (c.x > 1000) {
                // Kept on the screen: in the corner of the work area.
                EXPECT_EQ(window.right, work.right);
                EXPECT_EQ(window.bottom, work.bottom);
            } else {
                // The window's corner in dialog units from the owner's client area, or from
                // the screen without one.
                RECT at = Pixels(dlg, c.x, c.y, 0, 0);
                POINT corner{at.left, at.top};
                if (c.owned) ClientToScreen(host, &corner);
                EXPECT_EQ(window.left, corner.x);
                EXPECT_EQ(window.top, corner.y);
            }
            EXPECT_EQ(IsWindowEnabled(host) != FALSE, !c.owned);
            Post(VK_RETURN);
        });
        EXPECT_EQ(answer, -1);
        EXPECT_TRUE(IsWindowEnabled(host));
    }
    ShowWindow(host, SW_HIDE);
}

TEST_F(DialogOnScreen, OddTemplatesStillShowAndClose) {
    auto with = [](std::vector<DialogControl> controls) {
        DialogRequest r;
        r.title = "Odd";
        r.w = 160;
        r.h = 80;
        r.controls = std::move(controls);
        return r;
    };
    auto enter = [](HWND) { Post(VK_RETURN); };
    auto escape = [](HWND) { Post(VK_ESCAPE); };
    auto close = [](HWND dlg) { PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); };
    DialogControl ok = Control(Kind::OkButton, 4, 60, 40, 14);
    DialogControl nulText = Control(Kind::Text, 4, 4, 80, 10, std::string("before\0after", 12));
    DialogControl unknown = Control(static_cast<Kind>(99), 4, 4, 80, 10, "?");
    DialogControl badList = Control(Kind::ListBox, 4, 4, 60, 30, "", 7);
    badList.items = {"only"};
    DialogControl badDrop = Control(Kind::DropListBox, 4, 40, 60, 30, "", -5);
    DialogControl hugeText = Control(Kind::TextBox, -40000, 70000, -3, 100000, std::string(5000, 'x'));
    DialogControl field = Control(Kind::TextBox, 4, 4, 80, 12);
    struct Case {
        const char* name;
        DialogRequest request;
        std::function<void(HWND)> press;
        int answer;
    } cases[] = {
        {"no controls", with({}), close, 0},
        {"a NUL in a caption", with({nulText, ok}), enter, -1},
        {"an unknown kind", with({unknown, ok}), enter, -1},
        {"starting choices out of range",
         with({badList, badDrop, Control(Kind::OptionGroup, 0, 0, 0, 0, "", 9), Control(Kind::OptionButton, 80, 4, 40, 10, "A")}),
         escape, 0},
        {"an option button without a group", with({Control(Kind::OptionButton, 4, 4, 40, 10, "A"), ok}), enter, -1},
        {"places out of range", with({hugeText}), escape, 0},
        {"a picture that is not there", with({Control(Kind::Picture, 4, 4, 40, 40, "Z:\\no\\such.bmp")}), close, 0},
        // Enter presses the button that has the focus, and in a field only an OK button.
        {"Enter on the push button the focus starts on", with({Control(Kind::PushButton, 4, 4, 40, 14, "Go")}), enter, 1},
        {"Enter in a field without an OK button",
         with({field, Control(Kind::PushButton, 4, 30, 40, 14, "Go")}),
         [](HWND dlg) {
             Press(dlg, VK_RETURN);
             EXPECT_TRUE(IsWindowVisible(dlg));
             Post(VK_ESCAPE);
         },
         0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(c.request, c.press), c.answer);
    }
}

}  // namespace
