// The headless list box window answers the list box messages as the system's does, and
// the default responder types a command-line host's text into the focused edit box.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/ListBoxMessages.h"
#include "platform/forms/StdCtrls.h"
#include "platform/os/OsFolders.h"
#include "tests/platform/forms/FormsFixture.h"

using namespace forms;

namespace {

// A bare control over a system "LISTBOX" window with the given style bits.
class TBareList : public TWinControl {
public:
    explicit TBareList(uint32_t style) : style_(style) {}
    TWindowKind WindowKind() const override { return TWindowKind::Window; }
    void CreateParams(TCreateParams& params) override {
        TWinControl::CreateParams(params);
        params.windowClass = "LISTBOX";
        params.style |= style_ | LbsHasStrings;
    }
    intptr_t Add(const char* text) { return Perform(LbAddString, 0, reinterpret_cast<intptr_t>(text)); }
    intptr_t Insert(int at, const char* text) {
        return Perform(LbInsertString, static_cast<uintptr_t>(at), reinterpret_cast<intptr_t>(text));
    }
    std::string Text(int at) {
        char buffer[64] = {};
        if (Perform(LbGetText, static_cast<uintptr_t>(at), reinterpret_cast<intptr_t>(buffer)) < 0) return "<err>";
        return buffer;
    }

private:
    uint32_t style_;
};


using ListBoxWindow = THeadlessForms;

TEST_F(ListBoxWindow, AnswersTheListBoxMessages) {
    TBareList sorted(LbsSort);
    EXPECT_EQ(sorted.Add("b"), 0);
    EXPECT_EQ(sorted.Add("A"), 0);  // the system's order: without regard to case
    EXPECT_EQ(sorted.Add("c"), 2);
    EXPECT_EQ(sorted.Insert(0, "z"), 0);  // an insert is not sorted
    EXPECT_EQ(sorted.Insert(9, "x"), LbErr);
    EXPECT_EQ(sorted.Perform(LbGetCount), 4);
    EXPECT_EQ(sorted.Text(0) + sorted.Text(1) + sorted.Text(3), "zAc");
    EXPECT_EQ(sorted.Text(4), "<err>");
    EXPECT_EQ(sorted.Perform(LbGetTextLen, 7), LbErr);

    // The selection follows inserts and deletes before it and goes with its item.
    EXPECT_EQ(sorted.Perform(LbSetCurSel, 2), 2);
    sorted.Insert(0, "first");
    EXPECT_EQ(sorted.Perform(LbGetCurSel), 3);
    sorted.Perform(LbDeleteString, 0);
    EXPECT_EQ(sorted.Perform(LbGetCurSel), 2);
    EXPECT_EQ(sorted.Perform(LbGetSel, 2), 1);
    EXPECT_EQ(sorted.Perform(LbGetSel, 9), LbErr);
    sorted.Perform(LbDeleteString, 2);
    EXPECT_EQ(sorted.Perform(LbGetCurSel), -1);
    EXPECT_EQ(sorted.Perform(LbSetCurSel, 7), LbErr);
    EXPECT_EQ(sorted.Perform(LbSetItemData, 1, 77), 0);
    EXPECT_EQ(sorted.Perform(LbGetItemData, 1), 77);
    EXPECT_EQ(sorted.Perform(LbGetItemData, 8), LbErr);
    sorted.Perform(LbResetContent);
    EXPECT_EQ(sorted.Perform(LbGetCount), 0);

    // A new window is an empty one.
    TBareList plain(0);
    plain.Add("b");
    plain.Add("a");
    EXPECT_EQ(plain.Text(0) + plain.Text(1), "ba");
    plain.DestroyHandle();
    EXPECT_EQ(plain.Perform(LbGetCount), 0);
}

TEST_F(ListBoxWindow, TheDefaultResponderTypesIntoTheFocusedEdit) {
    TForm form;
    form.SetCaption("Add Watch");
    auto* first = Make<TEdit>(&form);
    first->SetParent(&form);
    auto* second = Make<TEdit>(&form);
    second->SetText("old");
    second->SetParent(&form);
    auto* ok = Make<TButton>(&form);
    ok->SetCaption("&OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetParent(&form);
    form.SetActiveControl(second);
    os::SetEnvironmentValue("MACROHOST_TYPE", "Count");
    EXPECT_EQ(form.ShowModal(), mrOk);
    os::SetEnvironmentValue("MACROHOST_TYPE", "");
    EXPECT_EQ(second->Text(), "Count");
    EXPECT_EQ(first->Text(), "");
    form.SetActiveControl(ok);  // no edit focused: the first one gets the text
    os::SetEnvironmentValue("MACROHOST_TYPE", "Total");
    EXPECT_EQ(form.ShowModal(), mrOk);
    os::SetEnvironmentValue("MACROHOST_TYPE", "");
    EXPECT_EQ(first->Text(), "Total");
}

}  // namespace
