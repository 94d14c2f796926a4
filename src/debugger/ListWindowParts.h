// What the Breakpoint List and the Watch List windows share: the pop-up menu with its
// three items and their keys, the window's look, and its half of the strip along the
// bottom of the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms/StdCtrls.h"

namespace listwindow {

inline constexpr const char* ListHint = "Right click mouse button for menu...";
inline constexpr int WindowHeight = 130;
inline constexpr int ItemHeight = 13;

struct TActions {
    std::function<void()> add, remove, removeAll;
};

// The form's own look: sizeable tool window, key preview, "MS Sans Serif" at 8 points.
void SetUpForm(forms::TForm& form, const std::string& name, const std::string& caption);
// PopupMenu1 with Add1 "&Add" (Insert), Remove1 "&Remove" (Delete) and RemoveAll1
// "Remove A&ll" (Ctrl+Delete), the form's context menu; handlers come with BindMenu.
forms::TPopupMenu* MakeMenu(forms::TForm& form);
void BindMenu(forms::TForm& form, const TActions& actions);
// The key preview: Insert adds, Delete removes, Ctrl+Delete removes all; the key is
// consumed, so it acts once (a menu shortcut that caught it first never gets here).
void HandleKey(uint16_t& key, forms::TShiftState shift, const TActions& actions);
// Left or right half of the desktop's client rectangle, 30 pixels above its bottom.
void PlaceOnBottomStrip(forms::TForm& form, bool rightHalf);

}  // namespace listwindow
