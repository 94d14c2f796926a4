// Reports of list windows to the host program's observer table, when it has one.
#include "platform/forms/ListWindowReports.h"

#include <set>

#include "platform/forms/Form.h"
#include "platform/os/OsHostObserver.h"

namespace forms {

namespace {
// Holds form addresses only as keys: ReportListWindow adds one, ReportFormGone removes it, and
// neither reads through the stored pointer.
std::set<const void*>& Reported() {
    static std::set<const void*> reported;
    return reported;
}

// Searches depth first in control order and stops at the first list, so a form with two lists is
// reported through the earlier one only.
TListContent* FindList(TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Control(i);
        if (auto* list = dynamic_cast<TListContent*>(c)) return list;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TListContent* list = FindList(*w)) return list;
    }
    return nullptr;
}
}  // namespace

void ReportListWindow(TForm& form) {
    const os::THostObserverTable* observer = os::HostObserver();
    if (!observer || !observer->listWindow || form.Loading()) return;
    TListContent* list = FindList(form);
    if (!list) return;
    std::string items;
    // Each text ends with a newline: "a" and "b" give "a\nb\n", and an empty list gives an empty
    // string.
    for (const auto& text : list->ListTexts()) items += text + "\n";
    Reported().insert(&form);
    observer->listWindow(&form, form.Caption().c_str(), form.Showing() ? 1 : 0, items.c_str(), list->ListSelection());
}

void ListContentChanged(TControl& list) {
    if (TForm* form = list.ParentForm()) ReportListWindow(*form);
}

void ReportFormGone(TForm& form) {
    // Erasing also forgets the address, so a later form created at the same address does not count
    // as reported.
    if (Reported().erase(&form) == 0) return;
    const os::THostObserverTable* observer = os::HostObserver();
    if (observer && observer->windowGone) observer->windowGone(&form);
}

}  // namespace forms
