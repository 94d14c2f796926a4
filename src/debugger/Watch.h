// The Add Watch dialog: asks for the name of a variable to watch.
#pragma once

#include <string>

#include "platform/forms/StdCtrls.h"
#include "src/ui/Rt_forms.h"

class TAddWatchDlg : public TServerDialog {
public:
    // The edit box starts with initialText and has the focus when the dialog opens.
    TAddWatchDlg(forms::TComponent* owner, const std::string& initialText);
    std::string ClassName() const override { return "TAddWatchDlg"; }

    forms::TEdit* ebVariable = nullptr;
    forms::TButton* Button1 = nullptr;
    forms::TButton* Button2 = nullptr;
};
