// What a watching host program sees of the windows that show lists: this test program
// exports the observer table itself and records every report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/os/OsHostObserver.h"
#include "src/ui/NorvikStdCtrls.h"
#include "tests/platform/forms/FormsFixture.h"

using namespace forms;

namespace {

// The observer functions are plain functions without a context argument, so their reports are
// gathered in a global.
std::vector<std::string> reports;

// Turns one report into a line such as "Watch List hidden [a:1\nb:2\n] 1", where each item ends
// with a line feed. A null window would add a suffix, so the expected texts also prove that a
// window was passed.
void ListWindow(const void* window, const char* caption, int visible, const char* items, int selected) {
    reports.push_back(std::string(caption) + (visible ? " shown" : " hidden") + " [" + items + "] " +
                      std::to_string(selected) + (window ? "" : " (no window)"));
}
void WindowGone(const void*) { reports.push_back("gone"); }

const os::THostObserverTable table{sizeof(os::THostObserverTable), nullptr, nullptr, ListWindow, WindowGone, nullptr, nullptr};

}  // namespace

#if defined(_WIN32)
// C linkage keeps the exported name unmangled, so it can be looked up by name in the running
// program.
extern "C" __declspec(dllexport) const os::THostObserverTable* MsHostObserver() { return &table; }
#else
extern "C" __attribute__((visibility("default"))) const os::THostObserverTable* MsHostObserver() { return &table; }
#endif

namespace {

class ListWindowReports : public THeadlessForms {
protected:
    void SetUp() override {
        THeadlessForms::SetUp();
        // Makes sure the reports come to this table; otherwise the test that expects none would
        // pass for the wrong reason.
        ASSERT_EQ(os::HostObserver(), &table);
        reports.clear();
    }
};

TEST_F(ListWindowReports, AFormWithAListIsReportedWhenShownChangedHiddenAndGone) {
    auto form = std::make_unique<TForm>();
    form->SetCaption("Breakpoint List");
    auto* list = Make<TListBox>(form.get());
    list->SetParent(form.get());
    form->Show();
    list->Items().Add("3");
    list->Items().Add("10");
    list->SetItemIndex(1);
    form->Hide();
    form.reset();
    // Every step from Show on gives one report, and filling the list leaves the selection at -1
    // until it is set.
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "Breakpoint List shown [] -1",
                           "Breakpoint List shown [3\n] -1",
                           "Breakpoint List shown [3\n10\n] -1",
                           "Breakpoint List shown [3\n10\n] 1",
                           "Breakpoint List hidden [3\n10\n] 1",
                           "gone",
                       }));
}

TEST_F(ListWindowReports, ANaturalOrderListReportsOnceAnUpdateEnds) {
    auto form = std::make_unique<TForm>();
    form->SetCaption("Watch List");
    auto* list = Make<TNorvikListBox>(form.get());
    list->SetSorted(true);
    list->SetParent(form.get());
    list->Items().Add("b:(Undefined)");
    list->Items().Add("a:(Undefined)");
    // Sorting has put the "b" item second although it was added first, so index 1 selects it.
    list->SetItemIndex(1);
    // Drops the reports of the preparation, so what remains comes from the update: two replaced
    // items, one report. The form was not shown, hence "hidden".
    reports.clear();
    list->Items().BeginUpdate();
    list->Items().Put(0, "a:1");
    list->Items().Put(1, "b:2");
    list->Items().EndUpdate();
    EXPECT_EQ(reports, (std::vector<std::string>{"Watch List hidden [a:1\nb:2\n] 1"}));
}

TEST_F(ListWindowReports, FormsWithoutAListAreNotReported) {
    {
        TForm form;
        form.SetCaption("Add Watch");
        auto* edit = Make<TEdit>(&form);
        edit->SetParent(&form);
        form.Show();
        form.Hide();
    }
    // Checked after the block has destroyed the form, so a "gone" report would be caught as well.
    EXPECT_TRUE(reports.empty());
}

}  // namespace
