/*
 * Runs a server dialog without real windows: keys, help messages and pop-up requests go in, and
 * the calls recorded by the fixture's display and client are compared with what is expected. The
 * help tests first write id files that map names to topic numbers, then build the dialog and read
 * the recorded help calls in order. The look tests build dialogs from resources, which are
 * functions that fill the form during construction, and then inspect the theme engine, the skin
 * and the controls. System version and active monitor must be set in the display before a dialog
 * is constructed, because construction acts on them.
 */
#include <gtest/gtest.h>

#include "tests/ui/HelpFixture.h"

using namespace forms;

namespace {
// A dialog of the shape of the system's windows: a frame with an edit, a panel with a
// button, a tab control without pages, one with a page.
class TWndTest : public TServerDialog {
public:
    TWndTest();
    explicit TWndTest(const TFormResource& resource) : TServerDialog(resource) {}
    // The lookup tests below use this name without its first letter as the class word, as in
    // Dlg_WndTest_Button1.
    std::string ClassName() const override { return "TWndTest"; }

    // Returns a function that builds the form. The border is captured by value, so the function
    // stays usable after this call has returned and can be wrapped by tests that add more
    // controls.
    static TFormResource Resource(TBorderStyle border = TBorderStyle::Dialog) {
        return [border](TForm& form) {
            form.SetName("WndTest1");
            form.SetBorderStyle(border);
            form.SetClientSize(365, 176);
            // Names a control, places it and returns it with its own type, so the result can serve
            // as a parent. A null parent means the form; the owner is the form in every case, only
            // the parent differs.
            auto add = [&form](auto* control, const char* name, TWinControl* parent) {
                control->SetName(name);
                control->SetParent(parent ? parent : &form);
                return control;
            };
            auto* frame = add(Make<TFrame>(&form), "Frame1", nullptr);
            add(Make<TEdit>(&form), "Edit1", frame);
            add(Make<TButton>(&form), "Button1", nullptr);
            auto* panel = add(Make<TPanel>(&form), "Panel1", nullptr);
            add(Make<TButton>(&form), "Button2", panel);
            auto* tabs = add(Make<TThemedTabControl>(&form), "Tabs", nullptr);
            // Without pages the tab control must not count as a help area of its own, which the
            // case with TabButton relies on.
            tabs->UsesPages = false;
            add(Make<TButton>(&form), "TabButton", tabs);
            auto* paged = add(Make<TThemedTabControl>(&form), "Paged", nullptr);
            // The page becomes the active one after it has its name and its parent, so F1 can find
            // it from the tab control.
            paged->ActivePage = add(Make<TThemedTabSheet>(&form), "Page1", paged);
        };
    }
    template <class T>
    T* Get(const char* name) { return Find<T>(name); }
};
TWndTest::TWndTest() : TServerDialog(Resource()) {}

// Builds an expected help call in the field order of the record, so that whole lists of calls can
// be compared.
os::THelpCall Call(void* window, std::string file, uint32_t command, uintptr_t data) {
    return {window, std::move(file), command, data};
}

}  // namespace

namespace os {
// Lives in the namespace of the record, where the test library finds it by argument-dependent
// lookup; failures then show the fields instead of raw bytes.
void PrintTo(const THelpCall& c, std::ostream* out) {
    *out << "{" << c.window << ", " << c.file << ", " << c.command << ", " << c.data << "}";
}
}  // namespace os

class ServerDialogHelp : public THelpFiles {
protected:
    void SetUp() override {
        THelpFiles::SetUp();
        // The fixed mouse position that the master pop-up test expects to find again in its packed
        // coordinates.
        display.cursor = {300, 200};
    }
    // Writes both id files each time, so an empty list also removes the entries of the previous
    // case.
    void Ids(const std::vector<std::string>& dialogLines, const std::vector<std::string>& controlLines) {
        WriteIds(DialogHelpFile(), dialogLines);
        WriteIds(ControlHelpFile(), controlLines);
    }
};

// The search starts at the area around the focused control and falls back to the dialog. If the
// dialog has no topic either, a container directly on it may supply one: Button1 gets 21 from
// Frame1. The id DLG_FRAME1 also shows that names match without regard to case.
TEST_F(ServerDialogHelp, F1FindsTheTopicOfTheFocusedArea) {
    struct Case {
        const char* name;
        std::vector<std::string> dialogIds, controlIds;
        const char* focus;
        uintptr_t number;
        bool controlFile;
    } cases[] = {
        {"dialog topic", {"Dlg_WndTest1=10"}, {}, "Button1", 10, false},
        {"frame topic", {"Dlg_WndTest1=10", "DLG_FRAME1=20"}, {}, "Edit1", 20, false},
        {"frame without topic falls to the dialog", {"Dlg_WndTest1=10"}, {}, "Edit1", 10, false},
        {"tab control without pages falls to the dialog", {"Dlg_WndTest1=10"}, {"Dlg_Tabs=99"}, "TabButton", 10, false},
        {"active page of a tab control", {"Dlg_WndTest1=10"}, {"Dlg_Page1=30"}, "Paged", 30, true},
        {"first container child with a topic", {"Dlg_Frame1=21"}, {}, "Button1", 21, false},
    };
    for (const auto& c : cases) {
        Ids(c.dialogIds, c.controlIds);
        TWndTest dialog;
        // The display outlives the dialogs of this loop, so the calls of earlier cases have to be
        // dropped before the key is pressed.
        display.helpCalls.clear();
        dialog.SetActiveControl(dialog.Get<TControl>(c.focus));
        dialog.PressKey(os::VkF1);
        std::string file = c.controlFile ? ControlHelpFile() : DialogHelpFile();
        // A topic is opened for the client's help window, whereas the pop-ups tested below belong
        // to the dialog's own window.
        EXPECT_EQ(display.helpCalls, (std::vector<os::THelpCall>{Call(client.HelpWindow, file, os::HelpContext, c.number)}))
            << c.name;
        // The press stays marked so that the help message the system sends for the same key can be
        // recognised.
        EXPECT_TRUE(dialog.FHelpKeyPressed) << c.name;
    }
}

TEST_F(ServerDialogHelp, F1WithNoTopicAnywhereShowsMasterPopupOneAtTheMouse) {
    Ids({}, {});
    TWndTest dialog;
    dialog.SetActiveControl(dialog.Get<TControl>("Button2"));
    dialog.PressKey(os::VkF1);
    void* window = dialog.Handle();
    // A pop-up takes two calls, first the position and then the topic. The position is packed with
    // y in the high word and x in the low word, here 200 and 300 from the mouse.
    EXPECT_EQ(display.helpCalls, (std::vector<os::THelpCall>{
                                     Call(window, MasterHelpFile(), os::HelpSetPopupPos, (200u << 16) | 300u),
                                     Call(window, MasterHelpFile(), os::HelpContextPopup, 1)}));
}

// The mark set by F1 is used up by the next help message. That message is answered as handled
// without showing anything, and the one after it acts normally.
TEST_F(ServerDialogHelp, OneF1GivesOneHelpDisplayNotAlsoAPopup) {
    Ids({"Dlg_WndTest1=10"}, {"Dlg_WndTest1_Button1=41"});
    TWndTest dialog;
    auto* button = dialog.Get<TControl>("Button1");
    dialog.SetActiveControl(button);
    dialog.PressKey(os::VkF1);
    THelpInfo info{THelpInfo::Window, button->Handle(), {5, 6}};
    EXPECT_TRUE(dialog.HelpMessage(info));  // the system's help message for the same key
    // Still the single call from the key itself: the message was swallowed.
    EXPECT_EQ(display.helpCalls.size(), 1u);
    EXPECT_FALSE(dialog.FHelpKeyPressed);
    EXPECT_TRUE(dialog.HelpMessage(info));  // the "?" button afterwards shows the pop-up
    ASSERT_EQ(display.helpCalls.size(), 3u);
    // One call from F1 and two from the pop-up make three, and the last of them has the topic
    // number of Button1.
    EXPECT_EQ(display.helpCalls[2].data, 41u);
    info.contextType = THelpInfo::Menu;
    // A request for a menu is not answered here, so the caller can go on with its own handling.
    EXPECT_FALSE(dialog.HelpMessage(info));
    dialog.FContextHelpEnabled = false;
    info.contextType = THelpInfo::Window;
    EXPECT_FALSE(dialog.HelpMessage(info));
    dialog.PressKey(os::VkF1);  // context help off: F1 is an ordinary key
    EXPECT_EQ(display.helpCalls.size(), 3u);

    // A system that sends no help message for a handled F1: its release ends the press.
    dialog.FContextHelpEnabled = true;
    dialog.PressKey(os::VkF1);
    EXPECT_TRUE(dialog.FHelpKeyPressed);
    // Without this reset the mark would remain, and the next request from the "?" button would be
    // swallowed by mistake.
    dialog.ReleaseKey(os::VkF1);
    EXPECT_FALSE(dialog.FHelpKeyPressed);
    EXPECT_TRUE(dialog.HelpMessage(info));
    // The three earlier calls, one for the new F1 and two for the pop-up.
    EXPECT_EQ(display.helpCalls.size(), 6u);
}

// The id is built from the container and the control. The container's own name is tried before its
// class word, so 41 wins over 42 in the first case. If the control has no entry, its parent below
// the container is tried: Button2 takes the number of Panel1.
TEST_F(ServerDialogHelp, ThePopupLooksUpContainerNameClassWordAndParent) {
    struct Case {
        const char* name;
        std::vector<std::string> controlIds;
        const char* control;
        uintptr_t number;
    } cases[] = {
        {"container name", {"Dlg_WndTest1_Button1=41", "Dlg_WndTest_Button1=42"}, "Button1", 41},
        {"class word", {"Dlg_WndTest_Button1=42"}, "Button1", 42},
        {"frame container", {"Dlg_Frame1_Edit1=43"}, "Edit1", 43},
        {"frame class word", {"Dlg_Frame_Edit1=45"}, "Edit1", 45},
        {"parent below the container", {"Dlg_WndTest1_Panel1=44"}, "Button2", 44},
        {"nothing found asks for 0", {"Dlg_Other=1"}, "Button1", 0},
    };
    for (const auto& c : cases) {
        Ids({}, c.controlIds);
        TWndTest dialog;
        // Both records are shared by all cases of the loop, so they are emptied before the
        // request.
        display.helpCalls.clear();
        client.SentMessages.clear();
        // The position goes through unchanged, already packed with 7 as y and 8 as x.
        dialog.ShowControlPopup(dialog.Get<TControl>(c.control)->Handle(), (7u << 16) | 8u);
        void* window = dialog.Handle();
        EXPECT_EQ(display.helpCalls,
                  (std::vector<os::THelpCall>{Call(window, ControlHelpFile(), os::HelpSetPopupPos, (7u << 16) | 8u),
                                              Call(window, ControlHelpFile(), os::HelpContextPopup, c.number)}))
            << c.name;
        // Each pop-up request also sends the client exactly one message, including the case that
        // finds no topic and asks for 0.
        EXPECT_EQ(client.SentMessages, (std::vector<std::pair<int, std::string>>{{-1, ""}})) << c.name;
    }
}

TEST_F(ServerDialogHelp, APopupForAWindowOfNoControlShowsNothing) {
    Ids({}, {"Dlg_WndTest1_Button1=41"});
    TWndTest dialog;
    // This value is no handle of a control on the dialog, so there is nothing to look up. The
    // message to the client is sent all the same.
    dialog.ShowControlPopup(reinterpret_cast<void*>(0x7), 0);
    EXPECT_TRUE(display.helpCalls.empty());
    EXPECT_EQ(client.SentMessages.size(), 1u);
}

using ServerLook = THelpFiles;

// The resource used here has neither an engine nor a skin, so both are made by the dialog and
// every setting below comes from its own set-up.
TEST_F(ServerLook, SetUpThemeMakesTheSettingsOfTheServerLook) {
    TWndTest dialog;
    // These two stop the test on failure, as the references below need both objects.
    ASSERT_NE(dialog.FThemeEngine, nullptr);
    ASSERT_NE(dialog.FThemeForm, nullptr);
    const TThemeEngine& e = *dialog.FThemeEngine;
    EXPECT_EQ(e.Owner(), &dialog);
    EXPECT_EQ(e.BrightnessShift, 0);
    EXPECT_EQ(e.HueShift, 0);
    EXPECT_EQ(e.Theme, TEngineTheme::NativeVisualStyle);
    EXPECT_TRUE(e.UseNativeXPStyle);
    // Must hold although this engine was not part of the resource, so the set-up has to finish the
    // loading step itself.
    EXPECT_TRUE(e.LoadedDone);
    const TThemeForm& f = *dialog.FThemeForm;
    EXPECT_TRUE(f.Active());
    EXPECT_FALSE(f.AlphaBlend);
    EXPECT_EQ(f.AlphaBlendValue, 150);
    EXPECT_EQ(f.BorderIcons, biSystemMenu | biHelp);
    EXPECT_EQ(f.Border, TSkinBorder::Standard);
    EXPECT_FALSE(f.DropShadow);
    EXPECT_EQ(f.ShadowWidth, 4);
    EXPECT_TRUE(f.Magnetic);
    EXPECT_EQ(f.SnapDistance, 20);
    EXPECT_FALSE(f.SimpleDrag);
    EXPECT_EQ(f.ShowAnimation, TShowAnimation::None);
    EXPECT_EQ(f.AnimationTime, 400);
    EXPECT_FALSE(f.StayOnTop);
    EXPECT_FALSE(f.SysMenu.AlphaBlend);
    EXPECT_EQ(f.SysMenu.AlphaBlendValue, 150);
    EXPECT_FALSE(f.SysMenu.DropShadow);
    EXPECT_EQ(f.SysMenu.ShadowWidth, 4);
    EXPECT_EQ(f.SysMenu.Animation, TShowAnimation::None);
    EXPECT_EQ(f.SysMenu.AnimationTime, 300);
    EXPECT_EQ(f.WindowState, TWindowState::Normal);
    EXPECT_EQ(f.ThemeEngine, dialog.FThemeEngine);
    EXPECT_TRUE(f.Movable);
    EXPECT_TRUE(f.LoadedDone);
    EXPECT_EQ(dialog.ClientWidth(), 365);  // the resource's client area survives the skin
    EXPECT_EQ(dialog.ClientHeight(), 176);
}

// The native style begins with version 5.1. The cases 4.9 and 6.0 make sure that the major number
// is compared first: looking at the minor number alone would get both wrong.
TEST_F(ServerLook, TheEngineDependsOnTheSystemVersion) {
    struct Case {
        uint32_t major, minor;
        TEngineTheme theme;
    } cases[] = {{5, 0, TEngineTheme::BuiltInXPLook}, {5, 1, TEngineTheme::NativeVisualStyle},
                 {4, 9, TEngineTheme::BuiltInXPLook}, {6, 0, TEngineTheme::NativeVisualStyle}};
    for (const auto& c : cases) {
        // Set before the dialog is built, since the engine's theme is chosen during construction.
        display.versionMajor = c.major;
        display.versionMinor = c.minor;
        TWndTest dialog;
        EXPECT_EQ(dialog.FThemeEngine->Theme, c.theme) << c.major << "." << c.minor;
    }
}

// When the dialog makes the skin itself, a sizeable border decides whether the user can resize it.
// A skin from the resource is used as it is, so even a Dialog border ends up resizable.
TEST_F(ServerLook, ResizingFollowsTheBorderUnlessTheResourceHoldsTheSkin) {
    struct Case {
        TBorderStyle border;
        bool skinInResource;
        bool resizable;
    } cases[] = {{TBorderStyle::SizeToolWin, false, true},
                 {TBorderStyle::Sizeable, false, true},
                 {TBorderStyle::Dialog, false, false},
                 {TBorderStyle::Dialog, true, true},  // the resource's skin keeps its own setting
                 {TBorderStyle::SizeToolWin, true, true}};
    for (const auto& c : cases) {
        TFormResource base = TWndTest::Resource(c.border);
        // A local copy that the resource function captures by value together with the base
        // function.
        bool skin = c.skinInResource;
        TWndTest dialog([base, skin](TForm& form) {
            base(form);
            if (skin) Make<TThemeForm>(&form)->SetName("Skin");
        });
        EXPECT_EQ(dialog.UserResizable(), c.resizable);
        if (skin) {
            // The dialog must take over the skin it finds and not make a second one.
            EXPECT_EQ(dialog.FThemeForm, dialog.FindComponent("Skin"));
        }
    }
}

// Components are kept in the order in which they were made, so the engine created first is the one
// found first.
TEST_F(ServerLook, TheFirstEngineInOwnerOrderWins) {
    TFormResource base = TWndTest::Resource();
    TWndTest dialog([base](TForm& form) {
        base(form);
        Make<TThemeEngine>(&form)->SetName("First");
        Make<TThemeEngine>(&form)->SetName("Second");
    });
    EXPECT_EQ(dialog.FThemeEngine, dialog.FindComponent("First"));
}

// Covers the rules for a control present in the resource, one added after loading, one nested in a
// later frame and one with a different owner. The last two show that the rules follow the parent
// chain and not ownership alone.
TEST_F(ServerLook, ApplyLookRulesAlsoForControlsAddedLater) {
    TFormResource base = TWndTest::Resource();
    TWndTest dialog([base](TForm& form) {
        base(form);
        auto* gray = Make<TLabel>(&form);
        gray->SetName("Gray");
        gray->FontRef().Color = clGrayText;
        gray->SetParent(&form);
        auto* plain = Make<TLabel>(&form);
        plain->SetName("Plain");
        plain->SetParent(&form);
        auto* check = Make<TThemedCheckBox>(&form);
        check->SetName("Check");
        check->FontRef().Color = clGrayText;
        check->SetParent(&form);
        auto* group = Make<TThemedGroupBox>(&form);
        group->SetName("Group");
        group->SetParent(&form);
        auto* inGroup = Make<TXPEdit>(&form);
        inGroup->SetName("InGroup");
        inGroup->SetParent(group);
        auto* loose = Make<TXPEdit>(&form);
        loose->SetName("Loose");
        loose->SetParent(&form);
    });
    auto* gray = dialog.Get<TLabel>("Gray");
    // Only the label with the gray text colour is changed, in both colour and font; the plain one
    // below keeps its font.
    EXPECT_EQ(gray->Font().Color, cl3DDkShadow);
    EXPECT_EQ(gray->Font().Name, "Arial");
    EXPECT_EQ(dialog.Get<TLabel>("Plain")->Font().Name, "MS Sans Serif");
    auto* check = dialog.Get<TThemedCheckBox>("Check");
    EXPECT_EQ(check->Height(), 19);
    EXPECT_EQ(check->Font().Color, cl3DDkShadow);
    EXPECT_EQ(check->ThemeEngine, dialog.FThemeEngine);
    auto* inGroup = dialog.Get<TXPEdit>("InGroup");
    // The parent decides how an edit looks: inside a group box it is opaque with window colours,
    // while directly on the form it is transparent with blue text.
    EXPECT_EQ(inGroup->FrameColor, clBtnShadow);
    EXPECT_EQ(inGroup->Color(), clWindow);
    EXPECT_EQ(inGroup->Font().Color, clWindowText);
    EXPECT_FALSE(inGroup->Transparent);
    EXPECT_EQ(inGroup->ThemeEngine, dialog.FThemeEngine);
    auto* loose = dialog.Get<TXPEdit>("Loose");
    EXPECT_EQ(loose->Font().Color, clBlue);
    EXPECT_TRUE(loose->Transparent);

    // Added after loading: into a frame of the dialog, and a frame inserted later.
    auto* later = Make<TXPEdit>(&dialog);
    // Inserting the edit is what triggers the rules, and a frame counts like a group box here, so
    // it becomes opaque.
    later->SetParent(dialog.Get<TFrame>("Frame1"));
    EXPECT_FALSE(later->Transparent);
    EXPECT_EQ(later->ThemeEngine, dialog.FThemeEngine);
    auto* frame = Make<TFrame>(&dialog);
    frame->SetParent(dialog.Get<TPanel>("Panel1"));
    EXPECT_EQ(frame->Color(), dialog.FThemeEngine->ThemeColor(11));
    auto* label = Make<TLabel>(&dialog);
    // The colour is set before the parent, because the rule looks at it at the moment of
    // insertion.
    label->FontRef().Color = clGrayText;
    // This label reaches the dialog only through a frame inside a panel, and both were placed
    // there at different times.
    label->SetParent(frame);
    EXPECT_EQ(label->Font().Color, cl3DDkShadow);
    // Owned by another component, inserted later as a child of the dialog.
    TComponent elsewhere;
    auto* other = Make<TLabel>(&elsewhere);
    other->FontRef().Color = clGrayText;
    // The owner is declared after the dialog and so destroyed before it, which frees this label
    // while its parent still exists.
    other->SetParent(&dialog);
    EXPECT_EQ(other->Font().Color, cl3DDkShadow);
}

// Calls CreateParams directly, so the values can be read without a window being made from them.
TEST_F(ServerLook, CreationParametersAskForTheHelpButtonAndTheHostOwner) {
    TWndTest dialog;
    TCreateParams params;
    dialog.CreateParams(params);
    EXPECT_TRUE(params.exStyle & WsExContextHelp);
    EXPECT_EQ(params.parentWindow, client.MainWindow);
    IClient* saved = CurrentClient;
    // With no client there is no main window to own the dialog, and the parent must be null
    // instead of a stale handle.
    CurrentClient = nullptr;
    TCreateParams none;
    dialog.CreateParams(none);
    EXPECT_EQ(none.parentWindow, nullptr);
    // Put back before the dialog is destroyed at the end of the test, so that its destruction
    // meets the same client as its construction.
    CurrentClient = saved;
}

// The position is worked out once, during construction, and showing must keep it.
TEST_F(ServerLook, ADialogOpensCentredOnTheActiveMonitorAndShowingDoesNotMoveIt) {
    display.monitors.push_back({{1024, 100, 2048, 868}, {1024, 100, 2048, 840}});
    display.activeMonitor = 1;
    TWndTest dialog;
    // Centres on the first rectangle of the monitor, whose bottom is 868, and not on the second
    // one ending at 840. The centre is therefore at 1536 across and 484 down.
    int left = (1024 + 2048 - dialog.Width()) / 2, top = (100 + 868 - dialog.Height()) / 2;
    EXPECT_EQ(dialog.Left(), left);
    EXPECT_EQ(dialog.Top(), top);
    // This setting would normally centre the form when it is shown, so it tests that the earlier
    // position is kept.
    dialog.SetPosition(TPosition::ScreenCenter);
    bool markDuringShow = false;
    // Reads the mark from inside the event, since it is set only while Show runs and is gone again
    // afterwards.
    dialog.OnShow = [&](TForm&) { markDuringShow = dialog.ShowingMark(); };
    dialog.Show();
    EXPECT_TRUE(markDuringShow);
    EXPECT_FALSE(dialog.ShowingMark());
    EXPECT_EQ(dialog.Left(), left);
    EXPECT_EQ(dialog.Top(), top);
    dialog.Hide();

    display.activeMonitor = -1;  // no monitor: the position stays
    TWndTest unplaced;
    EXPECT_EQ(unplaced.Left(), 0);
}

// Without a resource no engine or skin is made and both pointers stay null, so code using them has
// to allow for that. Context help still starts switched on, with no F1 press pending.
TEST_F(ServerLook, ADialogWithoutAResourceHasNoTheme) {
    TServerDialog controller;
    EXPECT_EQ(controller.FThemeEngine, nullptr);
    EXPECT_EQ(controller.FThemeForm, nullptr);
    EXPECT_TRUE(controller.FContextHelpEnabled);
    EXPECT_FALSE(controller.FHelpKeyPressed);
}
