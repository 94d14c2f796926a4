// The Breakpoint List window: the debugger's mirror of the editor's breakpoints, one
// 1-based line number per item in ascending order. The editor owns the breakpoints; the
// window asks it for changes and follows the changes it reports (ApplyAction).
#pragma once

#include <string>

#include "include/ComPtr.h"
#include "platform/forms/StdCtrls.h"
#include "src/ui/Rt_forms.h"

class TWndBreakPoint : public TServerDialog {
public:
    // Made hidden, 130 pixels high; whoever makes it frees it.
    explicit TWndBreakPoint(forms::TComponent* owner);
    std::string ClassName() const override { return "TWndBreakPoint"; }

    forms::TListBox* lbBreakpoints = nullptr;
    forms::TPopupMenu* PopupMenu1 = nullptr;
    forms::TMenuItem* Add1 = nullptr;
    forms::TMenuItem* Remove1 = nullptr;
    forms::TMenuItem* RemoveAll1 = nullptr;

    bool Closing = false;
    TComPtr<IInterface> EditorView;

    // One change the editor reported: Toggle, Add, Remove or RemoveAll for a 0-based line;
    // a line that is not a number drops the change.
    void ApplyAction(const std::string& action, const std::string& lineNumber);
    // Inserts before the first item whose number is not smaller.
    void InsertSorted(const std::string& text);

    void GotoTextLine();
    void FocusEditor();
    void Add1Click();
    void Remove1Click();
    void RemoveAll1Click();
    void FormKeyDown(forms::TControl& sender, uint16_t& key, forms::TShiftState shift);
    void FormShow(forms::TForm& sender);
    void FormClose(forms::TForm& sender, forms::TCloseAction& action);
};
