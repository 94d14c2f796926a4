// The shared parts of the debugger's two list windows.
#include "src/debugger/ListWindowParts.h"

#include "platform/os/OsDisplay.h"

using namespace forms;

namespace listwindow {

void SetUpForm(TForm& form, const std::string& name, const std::string& caption) {
    form.SetName(name);
    form.SetCaption(caption);
    form.SetBorderStyle(TBorderStyle::SizeToolWin);
    form.SetKeyPreview(true);
    // This is a copy of the form's font; the changes take effect only through SetFont.
    TFont font = form.Font();
    font.Name = "MS Sans Serif";
    font.SetSize(8);
    form.SetFont(font);
    form.SetClientSize(392, 103);
}

// The items are made without handlers because the actions belong to the window that is still being
// built. BindMenu finds them later by these names, so the names must agree in both places.
TPopupMenu* MakeMenu(TForm& form) {
    auto* menu = Make<TPopupMenu>(&form);
    menu->SetName("PopupMenu1");
    menu->Add("Add1", "&Add", ShortCut(os::VkInsert, 0), nullptr);
    menu->Add("Remove1", "&Remove", ShortCut(os::VkDelete, 0), nullptr);
    menu->Add("RemoveAll1", "Remove A&ll", ShortCut(os::VkDelete, ssCtrl), nullptr);
    form.SetPopupMenu(menu);
    return menu;
}

void BindMenu(TForm& form, const TActions& actions) {
    auto* menu = form.Find<TPopupMenu>("PopupMenu1");
    if (!menu) return;
    // Each handler keeps its own copy of the action, so the TActions passed in may be a temporary.
    // What the action captures must still live as long as the menu.
    auto bind = [menu](const char* name, const std::function<void()>& action) {
        if (auto* item = menu->Find<TMenuItem>(name)) item->OnClick = [action](TMenuItem&) { action(); };
    };
    bind("Add1", actions.add);
    bind("Remove1", actions.remove);
    bind("RemoveAll1", actions.removeAll);
}

void HandleKey(uint16_t& key, TShiftState shift, const TActions& actions) {
    if (key == os::VkInsert) {
        key = 0;
        actions.add();
    } else if (key == os::VkDelete) {
        key = 0;
        // Only Ctrl is tested, so Shift+Delete removes a single item just as Delete does.
        if (shift & ssCtrl) actions.removeAll();
        else actions.remove();
    }
}

// On a 1920 by 1080 screen a form 130 high gets a width of 960 and a top of 1080 - 130 - 30 = 920;
// its left edge is 0, or 960 for the right half.
void PlaceOnBottomStrip(TForm& form, bool rightHalf) {
    const TRect desktop{0, 0, os::ScreenWidth(), os::ScreenHeight()};
    const int half = desktop.Width() / 2;
    const int left = rightHalf ? half : desktop.Left;
    form.SetBounds(left, desktop.Bottom - form.Height() - 30, half, form.Height());
    form.Repaint();
}

}  // namespace listwindow
