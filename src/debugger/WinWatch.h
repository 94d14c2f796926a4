// The Watch List window: script variables with their current values, one "name:value"
// item per watch in natural order, re-evaluated through the debug controller's engine
// after every step.
#pragma once

#include <string>

#include "include/ComPtr.h"
#include "platform/forms/StdCtrls.h"
#include "src/ui/NorvikStdCtrls.h"
#include "src/ui/Rt_forms.h"

class TDebugObject;

namespace watches {
inline constexpr const char* Undefined = "(Undefined)";
}

class TWndWatch : public TServerDialog {
public:
    // Made hidden, 130 pixels high; whoever makes it frees it.
    TWndWatch(forms::TComponent* owner, TDebugObject* debugger);
    std::string ClassName() const override { return "TWndWatch"; }

    TNorvikListBox* lbWatch = nullptr;
    forms::TPopupMenu* PopupMenu1 = nullptr;
    forms::TMenuItem* Add1 = nullptr;
    forms::TMenuItem* Remove1 = nullptr;
    forms::TMenuItem* RemoveAll1 = nullptr;

    TDebugObject* Debugger;  // only its Engine is used, which may be null
    bool Closing = false;
    TComPtr<IInterface> EditorView;

    // "Add", "Remove" or "RemoveAll" (any letter case, blanks around ignored).
    void ExecuteAction(const std::string& name);
    // Every item again: the name before its first colon, then ":" and the engine's value.
    void RefreshValues();

    void Add1Click();
    void Remove1Click();
    void RemoveAll1Click();
    void FormKeyDown(forms::TControl& sender, uint16_t& key, forms::TShiftState shift);
    void FormShow(forms::TForm& sender);
    void FormClose(forms::TForm& sender, forms::TCloseAction& action);

private:
    void AddWatch(const std::string& name);
    // The item with its name's value now: name + ":" + the value or "(Undefined)".
    std::string Evaluated(const std::string& item) const;
    // The engine's state stamp when every item was last evaluated, and their count then:
    // while both hold, only a new item needs evaluating.
    uint64_t refreshedStamp_ = 0;
    int refreshedCount_ = -1;
    uint64_t EngineStamp() const;
};
