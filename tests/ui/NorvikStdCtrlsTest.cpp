// The natural-order list box headless: its items live in the list box model the backend
// keeps for the window, as they would in the system's list box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/ListBoxMessages.h"
#include "src/ui/NorvikStdCtrls.h"
#include "tests/platform/forms/FormsFixture.h"

using namespace forms;

namespace {

// Reduces a comparison result to its direction, so that the swapped comparison below tests the
// order and not the size of the returned number.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The expected values fit a comparison in which a longer run of digits is the greater one, leading
// zeros included: w9 comes before w10, and x007 comes after x7. Outside digit runs the folded
// characters decide, so a_b comes before aa because '_' folds to 12 and 'a' to 65.
TEST(NaturalOrder, ComparesDigitRunsAsNumbersAndLettersWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"w9", "w10", -1},       {"w10", "w1", 1},       {"x1b", "x10", -1},    {"x10", "x1b", 1},
        {"x007", "x7", 1},       {"x7", "x007", -1},     {"item2", "item2a", -1}, {"item2a", "item2", 1},
        {"alpha", "Beta", -1},   {"ABC", "abc", 0},      {"a_b", "aa", -1},     {"aa", "a_b", 1},
        {"a:b", "a1", -1},       {"a{", "a_", 1},        {"", "", 0},           {"", "a", -1},
        {"a", "", 1},            {"abc", "abcd", -1},    {"v2x", "v10", -1},    {"12", "9", 1},
        {"\xE9", "e", 1},        {"Count:5", "Count:10", -1},
    };
    // Each pair is compared in both directions, since a sorted insert can only find a stable place
    // if swapping the operands reverses the sign.
    for (const auto& c : cases) {
        EXPECT_EQ(CompareNatural(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareNatural(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}

// The tested characters fall into three groups that are moved below '0' (48): ':' to '@' become
// their code less 57, '[' to '`' their code less 83, and '{' to '~' their code less 108. For
// example '_' is 95, which gives 12. Punctuation therefore sorts before digits and letters.
TEST(NaturalOrder, FoldsPunctuationBelowTheDigits) {
    EXPECT_EQ(SortFoldChar('a'), 'A');
    EXPECT_EQ(SortFoldChar('z'), 'Z');
    EXPECT_EQ(SortFoldChar(':'), 1);
    EXPECT_EQ(SortFoldChar('@'), 7);
    EXPECT_EQ(SortFoldChar('['), 8);
    EXPECT_EQ(SortFoldChar('_'), 12);
    EXPECT_EQ(SortFoldChar('`'), 13);
    EXPECT_EQ(SortFoldChar('{'), 15);
    EXPECT_EQ(SortFoldChar('~'), 18);
    EXPECT_EQ(SortFoldChar('5'), '5');
    // A byte above 127 comes back unchanged and positive; this is why "\xE9" sorts after "e" in
    // the test above.
    EXPECT_EQ(SortFoldChar(0xE9), 0xE9);
    // The second argument is a zero-based start. The run may end at a letter or at the end of the
    // text, and a start beyond the text gives 0.
    EXPECT_EQ(DigitRunLength("ab123c", 2), 3);
    EXPECT_EQ(DigitRunLength("ab123", 2), 3);
    EXPECT_EQ(DigitRunLength("ab", 5), 0);
}

// Gives each test a new list box on the headless backend. Tests compare two views of it, Items()
// for what the list box answers and WindowTexts() for what the window model holds, because an edit
// has to reach both.
class NorvikListBox : public THeadlessForms {
protected:
    void SetUp() override {
        // The base set-up runs first, so the backend is ready before the control is made.
        THeadlessForms::SetUp();
        list = std::make_unique<TNorvikListBox>();
    }
    std::vector<std::string> Items() const { return list->Items().Lines(); }
    // What the window itself holds, read past the shadow list.
    std::vector<std::string> WindowTexts() {
        std::vector<std::string> out;
        for (int i = 0; i < static_cast<int>(list->Perform(LbGetCount)); ++i) {
            // LbGetText is given no buffer size, so the texts used with this helper must stay
            // below 128 characters. The zero fill leaves an empty string if nothing is written.
            char text[128] = {};
            list->Perform(LbGetText, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(text));
            out.emplace_back(text);
        }
        return out;
    }
    std::unique_ptr<TNorvikListBox> list;
};

// The last case shows the length rule in a whole list: x007 ends up after x10, because its run has
// three digits and the other has two.
TEST_F(NorvikListBox, SortedAddsInNaturalOrderAndAnswersTheNewIndex) {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> listed;
    } cases[] = {
        {{"w10", "w9", "w1"}, {"w1", "w9", "w10"}},
        {{"Beta", "alpha"}, {"alpha", "Beta"}},
        {{"aa", "a_b"}, {"a_b", "aa"}},
        {{"item2a", "x10", "item2", "x1b", "x7", "x007"}, {"item2", "item2a", "x1b", "x7", "x10", "x007"}},
    };
    list->SetSorted(true);
    for (const auto& c : cases) {
        // Clearing removes the items but must leave the sorted setting on, as it is set only once
        // before the loop.
        list->Items().Clear();
        for (const auto& text : c.added) {
            // Add has to answer the place where the text ended up and not the last index: after
            // w10, adding w9 gives 0. Reading the text back at that index proves it.
            int at = list->Items().Add(text);
            EXPECT_EQ(list->Items()[at], text);
        }
        EXPECT_EQ(Items(), c.listed);
        EXPECT_EQ(WindowTexts(), c.listed);
    }
}

// Count:1 and COUNT:1 compare as equal because case is ignored. The insert position is thus the
// first one whose text is not smaller, here 0, and the older item moves to 1.
TEST_F(NorvikListBox, AnEqualTextGoesBeforeTheExistingOne) {
    list->SetSorted(true);
    list->Items().AddObject("Count:1", 1);
    list->Items().AddObject("d", 2);
    EXPECT_EQ(list->Items().AddObject("COUNT:1", 3), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"COUNT:1", "Count:1", "d"}));
    // The objects move together with their texts: the new item brings 3 and the shifted one still
    // has 1.
    EXPECT_EQ(list->Items().GetObject(0), 3);
    EXPECT_EQ(list->Items().GetObject(1), 1);
}

// Sorted is left at its default here, so the order of the calls is the order of the list.
TEST_F(NorvikListBox, UnsortedAddsAtTheEnd) {
    for (const char* text : {"w10", "w9", "w1"}) list->Items().Add(text);
    EXPECT_EQ(Items(), (std::vector<std::string>{"w10", "w9", "w1"}));
}

// Put changes a text in place even in a sorted list and does not sort again: zzz:9 stays at 1,
// ahead of c:3.
TEST_F(NorvikListBox, ReplacingATextKeepsItsPlaceItsObjectAndTheSelection) {
    list->SetSorted(true);
    for (const char* text : {"a:1", "b:2", "c:3"}) list->Items().Add(text);
    list->Items().PutObject(1, 42);
    list->SetItemIndex(1);
    list->Items().Put(1, "zzz:9");
    // This replaces an item in front of the selected one. If the window did it by a delete and an
    // insert, the selection would have to be put back at 1.
    list->Items().Put(0, "yyy");
    EXPECT_EQ(Items(), (std::vector<std::string>{"yyy", "zzz:9", "c:3"}));
    EXPECT_EQ(WindowTexts(), Items());
    EXPECT_EQ(list->Items().GetObject(1), 42);
    EXPECT_EQ(list->ItemIndex(), 1);
    // Outside the list: no error, nothing changes.
    list->Items().Put(3, "x");
    list->Items().Put(-1, "x");
    list->Items().Delete(3);
    list->Items().Delete(-1);
    EXPECT_EQ(Items().size(), 3u);
    // Reading outside the list gives an empty text here, while the default adapter tested further
    // down raises an error for it.
    EXPECT_EQ(list->Items().Get(-1), "");
    EXPECT_EQ(list->Items().Get(3), "");
}

// Any negative index is expected to act as 0, as -4 does here, and the window must receive the
// same place as the shadow list.
TEST_F(NorvikListBox, ANegativeInsertPutsTheItemFirst) {
    list->Items().Add("b");
    list->Items().Insert(-4, "a");
    EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(WindowTexts(), Items());
}

// A change of style can need a new window, and a new window starts out empty. Twelve items, a
// selection of 7 and a top index of 3 are all different from the state of a fresh list, so a value
// that is not carried over shows up.
TEST_F(NorvikListBox, RecreatingTheWindowKeepsItemsObjectsTopIndexAndSelection) {
    for (int i = 0; i < 12; ++i) list->Items().AddObject("item" + std::to_string(i), 100 + i);
    list->SetItemIndex(7);
    list->SetTopIndex(3);
    const std::vector<std::string> before = Items();
    // Run after each setter with its name as the message, so a failure tells which change lost the
    // state.
    auto check = [&](const char* what) {
        EXPECT_EQ(Items(), before) << what;
        EXPECT_EQ(WindowTexts(), before) << what;
        EXPECT_EQ(list->Items().GetObject(7), 107) << what;
        EXPECT_EQ(list->ItemIndex(), 7) << what;
        EXPECT_EQ(list->TopIndex(), 3) << what;
    };
    WindowHandle first = list->Handle();
    list->SetStyle(TListBoxStyle::OwnerDrawFixed);
    // The different handle proves that the window really was made again; without it the check
    // could pass on the untouched first window.
    EXPECT_NE(list->HandleIfAllocated(), first);
    check("style");
    list->SetTabWidth(8);
    check("tab width");
    list->SetIntegralHeight(true);
    check("integral height");
    list->SetItemHeight(20);
    check("item height");
    list->SetSorted(true);
    check("sorted");  // already in order: item0 ... item9, item10, item11
}

TEST_F(NorvikListBox, BadIndexesRaiseTheListErrors) {
    list->Items().Add("one");
    try {
        list->Selected(5);
        // Reached only if no exception came. FAIL records the failure and returns from the test,
        // and is not itself caught below.
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    EXPECT_THROW(list->Items().GetObject(-1), EListError);
    EXPECT_FALSE(list->Selected(0));
    list->SetItemIndex(0);
    EXPECT_TRUE(list->Selected(0));

    // The default adapter goes to the window alone and says so for a bad index.
    TNorvikCustomListBox plain;
    plain.Items().Add("b");
    plain.Items().Add("a");
    EXPECT_EQ(plain.Items().Lines(), (std::vector<std::string>{"b", "a"}));
    // With two items, index 2 is the first one outside. A bad read and a bad insert raise
    // different error classes, so both are pinned here.
    EXPECT_THROW(plain.Items().Get(2), EListError);
    EXPECT_THROW(plain.Items().Insert(5, "x"), EOutOfResources);
}

TEST_F(NorvikListBox, TheWindowStyleFollowsThePublishedProperties) {
    // Fills a new TCreateParams on each call, so no bit from an earlier query can stay behind. The
    // properties are read at the moment of the call.
    auto style = [&] {
        TCreateParams p;
        list->CreateParams(p);
        return p;
    };
    TCreateParams p = style();
    EXPECT_EQ(p.windowClass, "LISTBOX");
    const uint32_t always = WsHScroll | WsVScroll | LbsHasStrings | LbsNotify | WsTabStop | LbsNoIntegralHeight;
    // Masking and comparing with the whole set requires every one of these bits, where a plain
    // truth test would accept a single one.
    EXPECT_EQ(p.style & always, always);
    EXPECT_EQ(p.style & (LbsSort | LbsMultipleSel | LbsExtendedSel | LbsMultiColumn | LbsUseTabStops), 0u);
    EXPECT_TRUE(p.exStyle & WsExClientEdge);
    list->SetCtl3D(false);
    EXPECT_TRUE(style().style & WsBorder);
    list->SetBorderStyle(TListBorderStyle::None);
    EXPECT_FALSE(style().style & WsBorder);
    list->SetSorted(true);
    list->SetMultiSelect(true);
    list->SetColumns(2);
    list->SetTabWidth(-3);
    EXPECT_EQ(list->TabWidth(), 0);
    list->SetIntegralHeight(true);
    p = style();
    EXPECT_TRUE(p.style & LbsSort);
    // MultiSelect alone chooses the extended selection, since ExtendedSelect is on by default;
    // switching that off below yields LbsMultipleSel instead.
    EXPECT_TRUE(p.style & LbsExtendedSel);
    EXPECT_TRUE(p.style & LbsMultiColumn);
    EXPECT_FALSE(p.style & LbsNoIntegralHeight);
    list->SetExtendedSelect(false);
    EXPECT_TRUE(style().style & LbsMultipleSel);
    struct Case {
        TListBoxStyle style;
        uint32_t bits;
    } cases[] = {{TListBoxStyle::Standard, 0}, {TListBoxStyle::OwnerDrawFixed, LbsOwnerDrawFixed},
                 {TListBoxStyle::OwnerDrawVariable, LbsOwnerDrawVariable}, {TListBoxStyle::VirtualFixed, LbsOwnerDrawFixed},
                 {TListBoxStyle::VirtualOwnerDraw, LbsOwnerDrawFixed}};
    for (const auto& c : cases) {
        list->SetStyle(c.style);
        // Both owner-draw bits are in the mask, so a style that sets the wrong one, or both,
        // fails. The two virtual styles share the bit of the fixed style.
        EXPECT_EQ(style().style & (LbsOwnerDrawFixed | LbsOwnerDrawVariable), c.bits);
    }
    EXPECT_EQ(list->Width(), 121);
    EXPECT_EQ(list->Height(), 97);
}

TEST_F(NorvikListBox, OwnerDrawingGoesToTheEventsWithTheStoredHeight) {
    list->SetItemHeight(13);
    list->SetStyle(TListBoxStyle::OwnerDrawFixed);
    for (const char* text : {"a", "b"}) list->Items().Add(text);
    EXPECT_EQ(list->ItemHeight(), 13);
    EXPECT_EQ(list->Perform(LbGetItemHeight), 13);  // the window asked for it when it was made

    std::vector<std::string> drawn;
    // Records index@top, plus marks for the selected state and the highlight brush. The brush is
    // read inside the event, so it must have been set before the handler is called.
    list->OnDrawItem = [&](TNorvikCustomListBox& control, int index, const TRect& rect, uint32_t state) {
        drawn.push_back(std::to_string(index) + "@" + std::to_string(rect.Top) + ((state & OdsSelected) ? " selected" : "") +
                        (control.Canvas().BrushColor == SystemColor(ColorHighlight) ? " highlight" : ""));
    };
    list->DrawItem({1, OdaDrawEntire, OdsSelected, nullptr, {0, 13, 100, 26}, 0});
    list->DrawItem({0, OdaDrawEntire, 0, nullptr, {0, 0, 100, 13}, 0});
    list->DrawItem({-1, OdaDrawEntire, OdsFocus, nullptr, {0, 0, 100, 13}, 0});  // no item: only filled
    // Three draw requests give two entries, because the one for item -1 does not reach the event.
    EXPECT_EQ(drawn, (std::vector<std::string>{"1@13 selected highlight", "0@0"}));

    TMeasureItem fixed{0, 100, 0, 0};
    list->OnMeasureItem = [](TNorvikCustomListBox&, int index, int& height) { height = 20 + index; };
    list->MeasureItem(fixed);
    EXPECT_EQ(fixed.height, 13);  // a fixed style keeps the stored height
    list->SetStyle(TListBoxStyle::OwnerDrawVariable);
    TMeasureItem variable{3, 100, 0, 0};
    // Only the variable style asks the handler: item 3 gets 20 + 3 = 23.
    list->MeasureItem(variable);
    EXPECT_EQ(variable.height, 23);
}

// Heights are 10 plus the index, so from the top index 2 the rows end at 12, 25, 39 and 54. Item 5
// starts at 39, inside the height of 50, and is drawn although it is cut off; item 6 would start
// at 54 and is left out.
TEST_F(NorvikListBox, PaintingIntoAGivenContextDrawsFromTheTopIndexUntilTheControlIsFull) {
    list->SetStyle(TListBoxStyle::OwnerDrawVariable);
    list->SetHeight(50);
    for (int i = 0; i < 8; ++i) list->Items().Add("item" + std::to_string(i));
    list->SetTopIndex(2);
    std::vector<std::string> drawn;
    list->OnMeasureItem = [](TNorvikCustomListBox&, int index, int& height) { height = 10 + index; };
    list->OnDrawItem = [&](TNorvikCustomListBox& control, int index, const TRect& rect, uint32_t state) {
        drawn.push_back(std::to_string(index) + ":" + std::to_string(rect.Top) + "-" + std::to_string(rect.Bottom) +
                        (state ? " state" : "") + (control.Canvas().Handle ? "" : " no context"));
    };
    // Only the address of this variable matters, as a context that is not null.
    int context = 0;
    EXPECT_TRUE(list->PaintWindow(&context));
    EXPECT_EQ(drawn, (std::vector<std::string>{"2:0-12", "3:12-25", "4:25-39", "5:39-54"}));
    // The canvas must let go of the caller's context after painting, since that context is only
    // lent for the call.
    EXPECT_EQ(list->Canvas().Handle, nullptr);
}

// Rows are 13 high, so y = 27 falls in row 2 (26 to 38). At y = 60, below the three items, the
// flag decides between -1 and the item count 3; a point left of the control gives -1 even without
// the flag.
TEST_F(NorvikListBox, ItemIndexAtPointFindsTheItemUnderTheMouse) {
    list->SetItemHeight(13);
    list->SetStyle(TListBoxStyle::OwnerDrawFixed);
    for (const char* text : {"a", "b", "c"}) list->Items().Add(text);
    EXPECT_EQ(list->ItemIndexAtPoint({5, 1}, true), 0);
    EXPECT_EQ(list->ItemIndexAtPoint({5, 27}, true), 2);
    EXPECT_EQ(list->ItemIndexAtPoint({5, 60}, true), -1);
    EXPECT_EQ(list->ItemIndexAtPoint({5, 60}, false), 3);
    EXPECT_EQ(list->ItemIndexAtPoint({-1, 5}, false), -1);
}

// The result tells whether the code was handled. The unknown code 99 answers false and leaves both
// counters alone.
TEST_F(NorvikListBox, UserSelectionAndDoubleClickFireTheEvents) {
    int clicks = 0, doubles = 0;
    list->OnClick = [&](TControl&) { ++clicks; };
    list->OnDblClick = [&](TControl&) { ++doubles; };
    EXPECT_TRUE(list->WindowNotification(LbnSelChange));
    EXPECT_TRUE(list->WindowNotification(LbnDblClk));
    EXPECT_FALSE(list->WindowNotification(99));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 1);
}

}  // namespace
