// Messages to the user in the host's style, the system's own message box, the text
// document test and small text and system helpers used throughout the library.
#pragma once

#include <string>
#include <string_view>

#include "include/ClientInterfaces.h"

// The host-styled boxes (the form of VOZClientMessageBox); none of them raises.
void ShowError(const std::string& text);
void ShowInfo(const std::string& text);
void ShowWarning(const std::string& text);
// True when Yes was pressed; Escape presses No.
bool ConfirmNoYes(const std::string& text);
// The result code: 6 (Yes), 7 (No) or 2 (Cancel, also Escape).
int ConfirmNoYesCancel(const std::string& text);

// The system's own message box, captioned "ZUZ/Iziziz", owned by the host's main window,
// showing the first 256 characters of text; flags and result as the Windows box has them.
int SystemMessageBox(const std::string& text, int flags);

// Whether the view's document is of the kind named "Text" (any letter case).
bool IsTextDocument(IServerDocumentView* view);

// Equal, or equal after removing characters 0 to 32 from both ends and folding a-z.
bool SameTextTrimmed(std::string_view a, std::string_view b);
// Equal with the letters a-z folded; nothing trimmed.
bool SameTextPlain(std::string_view a, std::string_view b);
// The system's version is 5.1 or higher.
bool IsWindowsXPOrLater();
