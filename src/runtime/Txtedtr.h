// The text editor dialog with which a script asks the user for a multi-line text.
#pragma once

#include <string>

#include "platform/forms/StdCtrls.h"
#include "src/ui/Rt_forms.h"

class TDlgTextEditor : public TServerDialog {
public:
    TDlgTextEditor();
    std::string ClassName() const override { return "TDlgTextEditor"; }

    forms::TButton* btnOK;
    forms::TButton* btnCancel;
    forms::TPanel* Panel1;
    forms::TMemo* Memo1;

    // Selects all of the memo's text, so typing replaces the initial line.
    void FormShow(forms::TForm& sender);
};

namespace txtedtr {
inline constexpr size_t ResultCapacity = 32000;  // bytes, with the terminating zero
}

// Shows the dialog modally. True for OK, with the memo's lines each followed by CR (within
// the 32,000-byte result); false otherwise, with text empty.
bool AskForText(std::string& text);
