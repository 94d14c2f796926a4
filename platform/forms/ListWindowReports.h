// What a watching host program sees of the windows that show lists (OsHostObserver.h): a
// form that holds a list control is reported when it is shown or hidden, when the list's
// items or selection change, and once more when it is gone.
#pragma once

#include <string>
#include <vector>

namespace forms {

class TControl;
class TForm;

// A control that shows a list: its item texts and selection as a person sees them.
class TListContent {
public:
    virtual ~TListContent() = default;
    virtual std::vector<std::string> ListTexts() const = 0;
    virtual int ListSelection() const = 0;
};

// Reports the form of a list control whose items or selection changed.
void ListContentChanged(TControl& list);
// Reports a form that holds a list (shown, hidden or changed); other forms are not reported.
void ReportListWindow(TForm& form);
// The form is being destroyed: reported gone when it was ever reported.
void ReportFormGone(TForm& form);

}  // namespace forms
