// A dialog box built from a Basic dialog template (Begin Dialog ... End Dialog): the
// controls in dialog units, their starting values, and the values the user left in them.
// A responder answers instead of the system (tests, headless hosts); without one the
// system's own part shows it: Win32 a modal dialog built in memory, POSIX (and Win32 with
// MACROSERVER_FORMS=headless) the starting values and OK.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace os {

enum class DialogControlKind {
    Text, TextBox, CheckBox, OptionGroup, OptionButton, ListBox, ComboBox, DropListBox,
    GroupBox, OkButton, CancelButton, PushButton, Picture,
};

struct DialogControl {
    DialogControlKind kind = DialogControlKind::Text;
    int x = 0, y = 0, w = 0, h = 0;   // dialog units
    std::string text;                 // caption, or a Picture's file
    std::string field;                // the .Field name, may be empty
    bool multiline = false;           // TextBox
    std::vector<std::string> items;   // ListBox, ComboBox, DropListBox
    // In: the starting value; out: what the user left. TextBox and ComboBox use `text`;
    // CheckBox 0/1, OptionGroup the chosen button (0 based), list boxes the item (-1 none).
    int value = 0;
};

struct DialogRequest {
    void* owner = nullptr;
    std::string title;
    // x, y given: the window's corner in dialog units from the owner's client area (from the
    // screen without an owner); otherwise centred on the screen's work area.
    bool hasPosition = false;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<DialogControl> controls;
};

// Shows the dialog modally. Answers -1 for OK, 0 for Cancel, n for the n-th PushButton.
int ShowDialogBox(DialogRequest& request);

using DialogResponder = std::function<int(DialogRequest&)>;
// An empty function restores the system's own dialog. Answers the previous responder.
DialogResponder SetDialogResponder(DialogResponder responder);

// The system's own part (one implementation per system).
int ShowDialogBoxNative(DialogRequest& request);

}  // namespace os
