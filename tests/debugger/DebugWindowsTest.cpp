// The Breakpoint List, the Watch List and the Add Watch dialog headless, against a fake
// host that records every editor request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/OsFolders.h"
#include "src/debugger/Watch.h"
#include "src/debugger/WinBreakpoint.h"
#include "src/debugger/WinWatch.h"
#include "tests/host/FakeClient.h"
#include "tests/platform/forms/FormsFixture.h"

using namespace forms;

namespace {

// Drives the debugger's tool windows through their methods and simulated keys, and checks what
// they leave in list, selection, position and requests to the editor. A breakpoint command only
// sends a request; its list changes when the editor's notification comes in through ApplyAction. A
// watch command asks the editor for a word, or the user through a dialog, and then changes its
// list itself. Modal dialogs are answered by a responder, or by environment values where none is
// set.
std::vector<std::string> Lines(const TStringList& list) { return list.Lines(); }

std::vector<std::string> Lines(const TStrings& list) { return list.Lines(); }

class DebugWindows : public THeadlessForms {
protected:
    // The base is set up first, since the display is changed here. One monitor of 1280 by 1024
    // whose work area ends at 994 leaves 30 pixels at the bottom; the placement tests subtract
    // that same 30.
    void SetUp() override {
        THeadlessForms::SetUp();
        display.monitors = {{{0, 0, 1280, 1024}, {0, 0, 1280, 994}}};
        // A reference held by the fixture itself: view is a plain member, so the shares that
        // windows take and release must not be the last ones on it.
        view.AddRef();
    }
    // The editor requests sent so far, each as "process: parameters".
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const auto& sent : client.Sent) out.push_back(sent.Name + ": " + sent.Parameters);
        return out;
    }

    TCurrentFakeClient client;
    TFakeDocument document{"C:\\Scripts\\a.bas", "Text"};
    TFakeDocumentView view{&document};
};

// ---- Breakpoint List

class BreakpointWindow : public DebugWindows {
protected:
    void SetUp() override {
        DebugWindows::SetUp();
        window = std::make_unique<TWndBreakPoint>(nullptr);
    }
    void Link() { window->EditorView = TComPtr<IInterface>::Share(&view); }
    // A member of the derived fixture is destroyed before those of the base, so the window drops
    // its share of the view while the view still exists.
    std::unique_ptr<TWndBreakPoint> window;
};

TEST_F(BreakpointWindow, IsBuiltAsItsResourceSays) {
    EXPECT_EQ(window->Caption(), "Breakpoint List");
    EXPECT_EQ(window->BorderStyle(), TBorderStyle::SizeToolWin);
    EXPECT_TRUE(window->KeyPreview());
    EXPECT_EQ(window->Height(), 130);
    EXPECT_EQ(window->Font().Name, "MS Sans Serif");
    EXPECT_EQ(window->Font().Size(), 8);
    EXPECT_EQ(window->PopupMenu(), window->PopupMenu1);
    EXPECT_FALSE(window->Showing());
    // The list box must not sort by itself: as text "10" comes before "3", and the window keeps
    // its lines in numeric order.
    EXPECT_FALSE(window->lbBreakpoints->Sorted());
    EXPECT_EQ(window->lbBreakpoints->ItemHeight(), 13);
    EXPECT_EQ(window->lbBreakpoints->Align(), TAlign::Client);
    EXPECT_FALSE(window->lbBreakpoints->BorderSingle());
    EXPECT_EQ(window->lbBreakpoints->Hint(), "Right click mouse button for menu...");
    EXPECT_TRUE(window->lbBreakpoints->ShowHint());
    struct Item {
        TMenuItem* item;
        const char* caption;
        TShortCut shortCut;
    } items[] = {{window->Add1, "&Add", os::VkInsert},
                 {window->Remove1, "&Remove", os::VkDelete},
                 {window->RemoveAll1, "Remove A&ll", ShortCut(os::VkDelete, ssCtrl)}};
    ASSERT_EQ(window->PopupMenu1->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window->PopupMenu1->Item(i), items[i].item);
        EXPECT_EQ(items[i].item->Caption, items[i].caption);
        EXPECT_EQ(items[i].item->ShortCut, items[i].shortCut);
    }
}

// ApplyAction takes the editor's line, counted from 0, and the list shows it counted from 1: "9"
// appears as "10". A line that was not listed becomes the selected one, so "5" added between 3 and
// 10 appears as "6" at index 1.
TEST_F(BreakpointWindow, AppliesTheEditorsChangesInNumericOrder) {
    struct Step {
        const char* action;
        const char* line;
        std::vector<std::string> items;
        int selected;
    };
    // The steps of a case build on each other. Removing "21" at index 2 selects index 1; removing
    // "3" at index 0 leaves index 0 selected, which is now "10". Action names match in either
    // case, and blanks around a line number are dropped. An unlisted line to remove, an unknown
    // action or a line that is no whole number changes neither list nor selection.
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"adds in order", {{"Add", "9", {"10"}, 0}, {"Add", "2", {"3", "10"}, 0}, {"Add", "5", {"3", "6", "10"}, 1}}},
        {"add of a listed line selects the last", {{"Add", "2", {"3"}, 0}, {"Add", "9", {"3", "10"}, 1},
                                                   {"Add", "2", {"3", "10"}, 1}}},
        {"toggle removes and selects the one before",
         {{"Add", "2", {"3"}, 0}, {"Add", "9", {"3", "10"}, 1}, {"Add", "20", {"3", "10", "21"}, 2},
          {"Toggle", "20", {"3", "10"}, 1}, {"Toggle", "2", {"10"}, 0}, {"TOGGLE", " 4 ", {"5", "10"}, 0}}},
        {"remove", {{"Add", "2", {"3"}, 0}, {"Add", "9", {"3", "10"}, 1}, {"Add", "11", {"3", "10", "12"}, 2},
                    {"remove", "9", {"3", "12"}, 0}, {"Remove", "40", {"3", "12"}, 0}}},
        {"remove all", {{"Add", "2", {"3"}, 0}, {"RemoveAll", "0", {}, -1}, {"RemoveAll", "0", {}, -1}}},
        {"bad input changes nothing", {{"Add", "2", {"3"}, 0}, {"Add", "x", {"3"}, 0}, {"Add", "", {"3"}, 0},
                                       {"Add", "4.5", {"3"}, 0}, {"Jump", "7", {"3"}, 0}}},
    };
    for (const auto& c : cases) {
        // One window serves all cases, so each starts from an empty list.
        window->lbBreakpoints->Items().Clear();
        for (const auto& step : c.steps) {
            window->ApplyAction(step.action, step.line);
            EXPECT_EQ(Lines(window->lbBreakpoints->Items()), step.items) << c.what << ": " << step.action << " " << step.line;
            EXPECT_EQ(window->lbBreakpoints->ItemIndex(), step.selected) << c.what << ": " << step.action << " " << step.line;
        }
    }
}

TEST_F(BreakpointWindow, MenuActionsAskTheEditorAndLeaveTheListAlone) {
    window->Add1Click();
    window->Remove1Click();
    window->RemoveAll1Click();
    EXPECT_TRUE(client.Sent.empty());  // nothing while no view is linked

    Link();
    window->ApplyAction("Add", "9");
    window->ApplyAction("Add", "2");
    window->lbBreakpoints->SetItemIndex(1);
    window->Add1Click();
    window->Remove1Click();
    window->RemoveAll1Click();
    EXPECT_EQ(Requests(), (std::vector<std::string>{
                              "TextEdit:ExecuteSystemCommand: Command=BreakPoint | Action=Add",
                              "TextEdit:GotoLineNumber: NewLineNumber=9",
                              "TextEdit:ExecuteSystemCommand: Command=BreakPoint | Action=Remove",
                              "TextEdit:ExecuteSystemCommand: Command=BreakPoint | Action=RemoveAll",
                          }));
    for (const auto& sent : client.Sent) EXPECT_EQ(sent.View, &view);
    EXPECT_EQ(client.ShownViews, (std::vector<IServerDocumentView*>{&view}));  // the editor came to the front
    // Had a click changed the list itself, RemoveAll would have left nothing here.
    EXPECT_EQ(Lines(window->lbBreakpoints->Items()), (std::vector<std::string>{"3", "10"}));
}

// With nothing selected there is no line to go to: the double click only brings the view forward,
// and Remove goes out without a caret request before it.
TEST_F(BreakpointWindow, WithoutASelectionRemoveStillAsksAndADoubleClickOnlyFocusesTheEditor) {
    Link();
    window->lbBreakpoints->DblClick();
    EXPECT_TRUE(client.Sent.empty());
    EXPECT_EQ(client.ShownViews.size(), 1u);
    window->Remove1Click();
    EXPECT_EQ(Requests(), (std::vector<std::string>{"TextEdit:ExecuteSystemCommand: Command=BreakPoint | Action=Remove"}));
    window->ApplyAction("Add", "6");
    window->lbBreakpoints->DblClick();
    EXPECT_EQ(Requests().back(), "TextEdit:GotoLineNumber: NewLineNumber=6");
}

// ---- keys: each acts once, whether the menu's shortcut or the key preview catches it

struct TKeyCase {
    uint16_t key;
    TShiftState shift;
    const char* request;
};
const TKeyCase kKeyCases[] = {
    {os::VkInsert, 0, "Command=BreakPoint | Action=Add"},
    {os::VkDelete, 0, "Command=BreakPoint | Action=Remove"},
    {os::VkDelete, ssCtrl, "Command=BreakPoint | Action=RemoveAll"},
    {os::VkInsert, ssShift, "Command=BreakPoint | Action=Add"},     // no shortcut: the key preview
    {os::VkDelete, ssShift, "Command=BreakPoint | Action=Remove"},  // no shortcut: the key preview
    {os::VkDelete, ssCtrl | ssShift, "Command=BreakPoint | Action=RemoveAll"},
};

TEST_F(BreakpointWindow, EachKeyActsOnce) {
    Link();
    window->Show();
    for (TControl* target : {static_cast<TControl*>(window->lbBreakpoints), static_cast<TControl*>(window.get())}) {
        window->SetActiveControl(target == window.get() ? nullptr : target);
        for (const auto& c : kKeyCases) {
            client.Sent.clear();
            window->PressKey(c.key, c.shift);
            std::vector<std::string> actions;
            for (const auto& sent : client.Sent)
                if (sent.Parameters.find("Action=") != std::string::npos) actions.push_back(sent.Parameters);
            // The expected vector has one element, so a key handled by both the shortcut and the
            // key preview fails here as two requests.
            EXPECT_EQ(actions, std::vector<std::string>{c.request}) << c.key << " " << int(c.shift);
        }
    }
}

TEST_F(BreakpointWindow, ShowsOnTheLeftOfTheBottomStripAndClosingOnlyHides) {
    window->Show();
    // The height of 130 above the 30 pixels outside the work area gives 864 to 994; the width is
    // the left half, 0 to 640.
    EXPECT_EQ(window->BoundsRect(), (TRect{0, 1024 - 130 - 30, 640, 1024 - 30}));
    window->Close();
    EXPECT_FALSE(window->Showing());
    window->ApplyAction("Add", "1");
    window->Show();
    EXPECT_TRUE(window->Showing());
    EXPECT_EQ(Lines(window->lbBreakpoints->Items()), (std::vector<std::string>{"2"}));
    TCloseAction action = TCloseAction::Hide;
    // With Closing set, the form asks to be freed instead of hidden. The variable starts as Hide,
    // so Free can only come from FormClose.
    window->Closing = true;
    window->FormClose(*window, action);
    EXPECT_EQ(action, TCloseAction::Free);
}

// ---- Watch List

class WatchWindow : public DebugWindows {
protected:
    // The second argument of the window is the debug controller. Without one no watch has a value,
    // so the items here end in "(Undefined)".
    void SetUp() override {
        DebugWindows::SetUp();
        window = std::make_unique<TWndWatch>(nullptr, nullptr);
        window->EditorView = TComPtr<IInterface>::Share(&view);
        // Stands in for the user at each ShowModal: records the caption, checks that the dialog
        // opens with an empty, focused edit box, types the text if there is one and sets the
        // result. It reads typed and answer when the dialog runs, so a test may change them
        // between two adds.
        SetModalResponder([this](TForm& form) {
            dialogs.push_back(form.Caption());
            auto* dialog = dynamic_cast<TAddWatchDlg*>(&form);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->ActiveControl(), dialog->ebVariable);
            EXPECT_EQ(dialog->ebVariable->Text(), "");
            if (typed) dialog->ebVariable->SetText(typed);
            form.SetModalResult(answer);
        });
    }
    void WordAtCursor(const std::string& word) { client.Answer = "WordAtCursor=" + word; }
    std::vector<std::string> Items() const { return Lines(window->lbWatch->Items()); }

    std::unique_ptr<TWndWatch> window;
    std::vector<std::string> dialogs;
    const char* typed = nullptr;
    int answer = mrOk;
};

TEST_F(WatchWindow, IsBuiltAsItsResourceSays) {
    EXPECT_EQ(window->Caption(), "Watch List");
    EXPECT_EQ(window->BorderStyle(), TBorderStyle::SizeToolWin);
    EXPECT_TRUE(window->KeyPreview());
    EXPECT_EQ(window->Height(), 130);
    EXPECT_EQ(window->PopupMenu(), window->PopupMenu1);
    EXPECT_EQ(window->Add1->Caption, "&Add");
    EXPECT_EQ(window->Remove1->Caption, "&Remove");
    EXPECT_EQ(window->RemoveAll1->Caption, "Remove A&ll");
    EXPECT_TRUE(window->lbWatch->Sorted());
    EXPECT_EQ(window->lbWatch->ItemHeight(), 13);
    EXPECT_EQ(window->lbWatch->BorderStyle(), TListBorderStyle::None);
    EXPECT_EQ(window->lbWatch->Hint(), "Right click mouse button for menu...");
}

TEST_F(WatchWindow, AddTakesTheWordAtTheCursorOrAsks) {
    WordAtCursor("w10");
    window->ExecuteAction("Add");
    WordAtCursor("w9");
    window->ExecuteAction(" add ");
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(Requests().front(), "TextEdit:ExecuteSystemCommand: Command=GetWordAtCursor");
    EXPECT_EQ(client.Sent.front().View, &view);
    EXPECT_EQ(Items(), (std::vector<std::string>{"w9:(Undefined)", "w10:(Undefined)"}));
    EXPECT_EQ(window->lbWatch->ItemIndex(), 1);  // the last item, not the new one

    // Cancel discards the typed text, and a confirmed text of blanks adds nothing. "  Total  " is
    // trimmed before it becomes a watch.
    struct Case {
        const char* typed;
        int answer;
        const char* added;
    } cases[] = {{"Total", mrCancel, nullptr}, {"   ", mrOk, nullptr}, {"", mrOk, nullptr}, {"  Total  ", mrOk, "Total:(Undefined)"}};
    WordAtCursor("");
    for (const auto& c : cases) {
        const std::vector<std::string> before = Items();
        typed = c.typed;
        answer = c.answer;
        window->Add1Click();
        std::vector<std::string> expected = before;
        // The sorted list puts "Total" ahead of both w entries, so the expected item goes to the
        // front.
        if (c.added) expected.insert(expected.begin(), c.added);
        EXPECT_EQ(Items(), expected) << c.typed;
    }
    EXPECT_EQ(dialogs, std::vector<std::string>(4, "Add Watch"));
    for (int i = 0; i < window->ComponentCount(); ++i)  // every dialog was freed
        EXPECT_EQ(dynamic_cast<TAddWatchDlg*>(window->Component(i)), nullptr);
}

TEST_F(WatchWindow, RemoveSelectsTheItemBeforeAndRemoveAllEmpties) {
    for (const char* name : {"a", "b", "c"}) {
        WordAtCursor(name);
        window->Add1Click();
    }
    window->lbWatch->SetItemIndex(-1);
    window->ExecuteAction("Remove");
    EXPECT_EQ(Items().size(), 3u);  // nothing selected: nothing removed
    // Removing "c" at index 2 selects index 1; removing "a" at index 0 further down keeps index 0,
    // which is then "b".
    window->lbWatch->SetItemIndex(2);
    window->ExecuteAction("remove");
    EXPECT_EQ(Items(), (std::vector<std::string>{"a:(Undefined)", "b:(Undefined)"}));
    EXPECT_EQ(window->lbWatch->ItemIndex(), 1);
    window->lbWatch->SetItemIndex(0);
    window->Remove1Click();
    EXPECT_EQ(Items(), (std::vector<std::string>{"b:(Undefined)"}));
    EXPECT_EQ(window->lbWatch->ItemIndex(), 0);
    window->ExecuteAction("Frobnicate");
    EXPECT_EQ(Items().size(), 1u);
    window->ExecuteAction("RemoveAll");
    EXPECT_TRUE(Items().empty());
    window->ExecuteAction("RemoveAll");
    window->RefreshValues();  // no items, no controller: nothing to do
    EXPECT_TRUE(Items().empty());
}

TEST_F(WatchWindow, EachKeyActsOnce) {
    window->Show();
    WordAtCursor("k");
    // The counts run on from key to key, and the same word may be listed more than once: three
    // inserts give 3, two deletes 1, one more insert 2. An insert or a single delete handled twice
    // shows at its own step. The deletes find a selection because an add selects the last item and
    // a removal the one before.
    struct Case {
        uint16_t key;
        TShiftState shift;
        size_t count;
    } cases[] = {{os::VkInsert, 0, 1}, {os::VkInsert, ssShift, 2}, {os::VkInsert, 0, 3},
                 {os::VkDelete, 0, 2}, {os::VkDelete, ssShift, 1}, {os::VkInsert, 0, 2},
                 {os::VkDelete, ssCtrl, 0}};
    window->SetActiveControl(window->lbWatch);
    for (const auto& c : cases) {
        window->PressKey(c.key, c.shift);
        EXPECT_EQ(Items().size(), c.count) << c.key << " " << int(c.shift);
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(WatchWindow, ShowsOnTheRightOfTheBottomStripAndKeepsItsWatchesWhenClosed) {
    WordAtCursor("Count");
    window->Add1Click();
    window->Show();
    EXPECT_EQ(window->BoundsRect(), (TRect{640, 1024 - 130 - 30, 1280, 1024 - 30}));
    window->Close();
    EXPECT_FALSE(window->Showing());
    EXPECT_EQ(Items(), (std::vector<std::string>{"Count:(Undefined)"}));
}

// ---- the Add Watch dialog, answered as a command-line host answers it

TEST_F(DebugWindows, TheAddWatchDialogTakesTheTypedTextOfACommandLineHost) {
    TAddWatchDlg dialog(nullptr, "start");
    EXPECT_EQ(dialog.Caption(), "Add Watch");
    EXPECT_EQ(dialog.BorderStyle(), TBorderStyle::Dialog);
    EXPECT_EQ(dialog.ClientWidth(), 365);
    EXPECT_EQ(dialog.ClientHeight(), 76);
    EXPECT_EQ(dialog.Font().Name, "Helv");
    EXPECT_EQ(dialog.ebVariable->BoundsRect(), (TRect{16, 24, 257, 45}));
    EXPECT_EQ(dialog.Button1->BoundsRect(), (TRect{279, 8, 354, 33}));
    EXPECT_EQ(dialog.Button2->BoundsRect(), (TRect{279, 40, 354, 65}));
    EXPECT_EQ(dialog.Button1->Caption(), "&OK");
    EXPECT_EQ(dialog.Button2->Caption(), "&Cancel");
    EXPECT_EQ(dialog.ebVariable->Text(), "start");

    // No responder is set in this test, so the environment answers the dialog: MACROHOST_TYPE
    // replaces the text, and with no MACROHOST_ANSWER the result is OK.
    os::SetEnvironmentValue("MACROHOST_TYPE", "Total");
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(dialog.ebVariable->Text(), "Total");
    os::SetEnvironmentValue("MACROHOST_ANSWER", "Cancel");
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    // An empty value counts as none: the text stays as it was and the answer is OK again. The
    // environment belongs to the whole process, so values left set would also reach later tests.
    os::SetEnvironmentValue("MACROHOST_ANSWER", "");
    os::SetEnvironmentValue("MACROHOST_TYPE", "");
    dialog.ebVariable->SetText("kept");
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(dialog.ebVariable->Text(), "kept");
    EXPECT_NE(transcript.str().find("--- Add Watch ---"), std::string::npos);
}

}  // namespace
