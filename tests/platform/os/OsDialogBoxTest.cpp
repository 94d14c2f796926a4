// Dialog blocks without a screen: the responder, the answer when no windows are wanted, and
// on Windows the in-memory template the dialog is made from, read back word by word.
#include "platform/os/OsDialogBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/os/win32/DialogTemplate.h"
#endif

namespace {

using os::DialogControl;
using os::DialogRequest;
using Kind = os::DialogControlKind;

// Builds dialog requests in memory and checks what becomes of them without a window. The
// DialogBlock tests pass a request to ShowDialogBox, which answers through the installed responder
// or, without one, by itself; the request is passed by reference and carries the values back. The
// DialogTemplate tests, on Windows, turn a request into template words with DialogBoxTemplate and
// take them apart again with Read. The responder and the environment variable outlive a test, so
// the DialogBlock tests set the variable and leave no responder behind.
DialogControl Control(Kind kind, const std::string& text = "", int value = 0) {
    DialogControl c;
    c.kind = kind;
    c.x = 4, c.y = 4, c.w = 40, c.h = 12;
    c.text = text;
    c.value = value;
    return c;
}

// One control of each kind, with starting values that differ from the controls' defaults.
DialogRequest EveryKind() {
    DialogRequest r;
    r.title = "Every kind";
    r.w = 200;
    r.h = 120;
    // The order matters, because tests reach controls by index: 1 is the field with Ada, 2 the
    // field of several lines, 8 to 10 the three lists. Of these 16 controls the OptionGroup at 4
    // gets no window, so the template holds 15 items.
    r.controls = {Control(Kind::Text, "&Name:"),      Control(Kind::TextBox, "Ada"),
                  Control(Kind::TextBox, "a\r\nb"),   Control(Kind::CheckBox, "Keep", 1),
                  Control(Kind::OptionGroup, "", 2),  Control(Kind::OptionButton, "A"),
                  Control(Kind::OptionButton, "B"),   Control(Kind::OptionButton, "C"),
                  Control(Kind::ListBox, "", 1),      Control(Kind::ComboBox, "green"),
                  Control(Kind::DropListBox, "", 2),  Control(Kind::GroupBox, "Frame"),
                  Control(Kind::OkButton),            Control(Kind::CancelButton),
                  Control(Kind::PushButton, "Go"),    Control(Kind::Picture, "logo.bmp")};
    r.controls[2].multiline = true;
    for (size_t k : {8, 9, 10}) r.controls[k].items = {"red", "green", "blue"};
    return r;
}

// Windows shows real windows unless told not to; the other systems never do.
void NoWindows() {
#ifdef _WIN32
    SetEnvironmentVariableA("MACROSERVER_FORMS", "headless");
#endif
}

TEST(DialogBlock, WithoutWindowsAnswersOkWithTheStartingValues) {
    NoWindows();
    // An empty responder removes any that is installed, so that the layer itself has to answer.
    os::SetDialogResponder({});
    DialogRequest r = EveryKind();
    EXPECT_EQ(os::ShowDialogBox(r), -1);
    // Built afresh instead of copied from r, which ShowDialogBox was free to change.
    const DialogRequest start = EveryKind();
    ASSERT_EQ(r.controls.size(), start.controls.size());
    for (size_t k = 0; k < r.controls.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.controls[k].text, start.controls[k].text);
        EXPECT_EQ(r.controls[k].value, start.controls[k].value);
        EXPECT_EQ(r.controls[k].items, start.controls[k].items);
    }
}

TEST(DialogBlock, AResponderAnswersInsteadOfTheSystemUntilItIsRemoved) {
    NoWindows();
    for (int answer : {-1, 0, 3}) {
        SCOPED_TRACE(answer);
        DialogRequest* seen = nullptr;
        // The return value is the responder installed before, which must be none here, also in the
        // second and third round: each round has to clean up after itself.
        os::DialogResponder previous = os::SetDialogResponder([&](DialogRequest& r) {
            seen = &r;
            r.controls[1].text = "Grace";
            return answer;
        });
        EXPECT_FALSE(previous);
        DialogRequest r = EveryKind();
        EXPECT_EQ(os::ShowDialogBox(r), answer);
        // The responder gets the caller's own request and not a copy; that is how its changes
        // reach the caller.
        EXPECT_EQ(seen, &r);
        EXPECT_EQ(r.controls[1].text, "Grace");
        // Removing it hands it back and the system answers again.
        os::DialogResponder removed = os::SetDialogResponder({});
        ASSERT_TRUE(removed);
        DialogRequest again = EveryKind();
        // The removed responder still works when called directly. Its captures are references to
        // locals of this round, so it must not be kept beyond it.
        EXPECT_EQ(removed(again), answer);
        // Now -1 again, also in the rounds where the responder answered 0 or 3.
        EXPECT_EQ(os::ShowDialogBox(again), -1);
    }
}

#ifdef _WIN32

// The template read back: the header, then each item from its DWORD boundary.
struct TReadItem {
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    // The class is kept as its predefined number, the word that follows 0xFFFF in an item.
    WORD id = 0, cls = 0;
    std::wstring text;
};
struct TRead {
    bool whole = false;  // every word accounted for, nothing short, nothing left over
    DWORD style = 0;
    std::wstring title, font;
    std::vector<TReadItem> items;
};

// Walks the words once from front to back with a single position. Where it meets something it does
// not expect, it returns early with whole still false, so a caller must check whole before it
// trusts the rest.
TRead Read(const std::vector<WORD>& words) {
    TRead t;
    size_t at = 0;
    bool shortOf = false;
    auto word = [&]() -> WORD {
        // Past the end it gives 0 and notes the shortage instead of reading on. The zero also ends
        // a text, so no loop runs away on a template that is cut off.
        if (at < words.size()) return words[at++];
        shortOf = true;
        return 0;
    };
    auto dword = [&]() -> DWORD {
        // The low word comes first. It is read in a statement of its own because the order in
        // which two calls in one expression run is not fixed.
        DWORD low = word();
        return low | (static_cast<DWORD>(word()) << 16);
    };
    auto text = [&]() {
        std::wstring s;
        for (WORD c = word(); c && !shortOf; c = word()) s += static_cast<wchar_t>(c);
        return s;
    };
    t.style = dword();
    // The extended style, which no test looks at.
    dword();
    const WORD count = word();
    // The dialog's own x, y, width and height.
    for (int i = 0; i < 4; ++i) word();
    if (word() != 0 || word() != 0) return t;  // a menu or a class of its own
    t.title = text();
    // The point size and the name of the font are there only when this style bit is set; read
    // without it, they would swallow the start of the first item.
    if (t.style & DS_SETFONT) {
        word();
        t.font = text();
    }
    for (WORD i = 0; i < count && !shortOf; ++i) {
        // Positions count words of 2 bytes, so an odd one is not on a DWORD boundary: at 27 one
        // filler word is passed and the item starts at 28.
        if (at % 2) word();
        TReadItem item;
        item.style = dword();
        dword();
        // The cast brings back the sign: the word 0x8000 is -32768.
        item.x = static_cast<short>(word());
        item.y = static_cast<short>(word());
        item.cx = static_cast<short>(word());
        item.cy = static_cast<short>(word());
        item.id = word();
        if (word() != 0xFFFF) return t;  // a class by name
        item.cls = word();
        item.text = text();
        if (word() != 0) return t;  // creation data
        t.items.push_back(item);
    }
    // Words left over count as a failure too, since they would mean that the count or a length in
    // the template is wrong.
    t.whole = !shortOf && at == words.size();
    return t;
}

TEST(DialogTemplate, HoldsOneWholeItemPerWindowWithItsText) {
    DialogRequest positioned = EveryKind();
    positioned.hasPosition = true;
    DialogRequest withNul;
    // The length is given because the constructor would otherwise stop at the NUL itself, and the
    // template code would never see it.
    withNul.title = std::string("Ti\0tle", 6);
    withNul.controls = {Control(Kind::Text, std::string("be\0fore", 7)), Control(Kind::OkButton)};
    DialogRequest unknown;
    unknown.title = "Unknown";
    // 99 stands for no kind. The control is left out of the template, and its neighbours a and b
    // must still both be there.
    unknown.controls = {Control(Kind::Text, "a"), Control(static_cast<Kind>(99), "?"), Control(Kind::Text, "b")};
    DialogRequest empty;
    struct Case {
        const char* name;
        DialogRequest request;
        bool centred;
        std::wstring title;
        std::vector<std::wstring> texts;  // one per window, in the template's order
    } cases[] = {
        {"every kind, placed", positioned, false, L"Every kind",
         {L"&Name:", L"", L"", L"Keep", L"A", L"B", L"C", L"", L"", L"", L"Frame", L"OK", L"Cancel", L"Go", L""}},
        {"every kind, centred", EveryKind(), true, L"Every kind",
         {L"&Name:", L"", L"", L"Keep", L"A", L"B", L"C", L"", L"", L"", L"Frame", L"OK", L"Cancel", L"Go", L""}},
        {"a NUL ends a text", withNul, true, L"Ti", {L"be", L"OK"}},
        {"a kind this system does not know", unknown, true, L"Unknown", {L"a", L"b"}},
        {"no controls", empty, true, L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        os::TDialogTemplate t = os::DialogBoxTemplate(c.request);
        TRead read = Read(t.Words());
        ASSERT_TRUE(read.whole);
        EXPECT_EQ((read.style & DS_CENTER) != 0, c.centred);
        EXPECT_EQ(read.title, c.title);
        EXPECT_EQ(read.font, L"MS Shell Dlg");
        std::vector<std::wstring> texts;
        std::vector<WORD> ids;
        for (const TReadItem& item : read.items) {
            texts.push_back(item.text);
            EXPECT_TRUE(item.style & WS_CHILD);
            EXPECT_TRUE(item.style & WS_VISIBLE);
            // Compared with the ids of the items before it, which over the loop covers each pair.
            // Two windows with the same id could not be told apart by it.
            for (WORD id : ids) EXPECT_NE(id, item.id);
            ids.push_back(item.id);
        }
        // Comparing whole lists also checks the number of windows and their order.
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(DialogTemplate, CutsWhatDoesNotFit) {
    // Places beyond 16 bits are cut to the nearest that fit, sizes below zero to zero.
    DialogRequest r;
    r.hasPosition = true;
    r.x = -50000, r.y = 50000, r.w = -1, r.h = 1 << 20;
    DialogControl distant = Control(Kind::TextBox);
    // Cut to 16 bits with sign, 40000 becomes 32767 and -40000 becomes -32768; the width -3
    // becomes 0 and the height 70000 becomes 32767. Simply dropping the high bits would turn 40000
    // into -25536.
    distant.x = 40000, distant.y = -40000, distant.w = -3, distant.h = 70000;
    r.controls = {distant};
    TRead read = Read(os::DialogBoxTemplate(r).Words());
    ASSERT_TRUE(read.whole);
    ASSERT_EQ(read.items.size(), 1u);
    const TReadItem& item = read.items[0];
    EXPECT_EQ(item.x, 32767);
    EXPECT_EQ(item.y, -32768);
    EXPECT_EQ(item.cx, 0);
    EXPECT_EQ(item.cy, 32767);

    // More controls than ids: the rest are left out, and no push button gets the id of OK
    // or Cancel.
    DialogRequest many;
    // Ten more than the limit, and push buttons because a press is answered by id: one that shared
    // the id of OK would close the dialog as OK does.
    many.controls.assign(os::kDialogMostControls + 10, Control(Kind::PushButton, "x"));
    read = Read(os::DialogBoxTemplate(many).Words());
    ASSERT_TRUE(read.whole);
    EXPECT_EQ(read.items.size(), os::kDialogMostControls);
    for (const TReadItem& i : read.items) ASSERT_GE(i.id, os::kDialogFirstId);
}

TEST(DialogTemplate, TextIsReadInTheSystemsCodePage) {
    // The bytes below stand for other characters in other code pages, so the expected title holds
    // for this one alone.
    if (GetACP() != 1252) GTEST_SKIP() << "the check is written for code page 1252";
    DialogRequest r;
    // The literal is split before the e because e is a hexadecimal digit and would otherwise be
    // read as part of the escape \xdf.
    r.title = "\x80 Gr\xf6\xdf" "e";
    TRead read = Read(os::DialogBoxTemplate(r).Words());
    ASSERT_TRUE(read.whole);
    EXPECT_EQ(read.title, L"\u20ac Gr\u00f6\u00dfe");
}

#endif

}  // namespace
