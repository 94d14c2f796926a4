// The system's own message box: a modal form built from a text, a kind and a set of
// buttons, owned by the host's main window, in the system's message font, placed on the
// monitor where the user works.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/StdCtrls.h"

enum class MessageBoxKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// The button set: bit n = 1 shl n, in the order of the layout from left to right.
using MessageBoxButtons = uint16_t;
enum : MessageBoxButtons {
    mbsYes = 1 << 0, mbsNo = 1 << 1, mbsOK = 1 << 2, mbsCancel = 1 << 3, mbsAbort = 1 << 4, mbsRetry = 1 << 5,
    mbsIgnore = 1 << 6, mbsAll = 1 << 7, mbsNoToAll = 1 << 8, mbsYesToAll = 1 << 9, mbsHelp = 1 << 10,
};
// The modal results of the buttons (Help: 0, it does not close the box).
enum : int { MbrOK = 1, MbrCancel = 2, MbrAbort = 3, MbrRetry = 4, MbrIgnore = 5, MbrYes = 6, MbrNo = 7,
             MbrAll = 8, MbrNoToAll = 9, MbrYesToAll = 10 };

class TEDAClientMessageForm : public forms::TForm {
public:
    // Takes the message font of the non-client metrics when the system answers them.
    TEDAClientMessageForm();
    std::string ClassName() const override { return "TEDAClientMessageForm"; }
    // Owned by the host's main window (none without a client).
    void CreateParams(forms::TCreateParams& params) override;
    void HelpButtonClick(forms::TControl& sender);
};

// Doubles every "&" of text, then shows the box at its default place without help.
int ClientMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind, MessageBoxButtons buttons);
// Builds, places (x and y when not negative, else centred on the active monitor),
// captions, shows modally and frees the box; answers its modal result.
int ClientMessageDlgPosHelp(const std::string& text, const std::string& caption, MessageBoxKind kind,
                            MessageBoxButtons buttons, int helpContext, int x, int y, const std::string& helpFile);
// A new box owned by the application object, not shown; the caller frees it (Free()).
TEDAClientMessageForm* CreateClientMessageDialog(const std::string& text, MessageBoxKind kind, MessageBoxButtons buttons);

// MulDiv as the system has it: a * b / c rounded to the nearest, halves away from zero;
// -1 when c is 0.
int MulDivNearest(int a, int b, int c);
