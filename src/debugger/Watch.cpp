// The Add Watch dialog.
#include "src/debugger/Watch.h"

using namespace forms;

namespace {

// Builds the controls in code. The constructor looks them up by the names set here, so a renamed
// control must be changed in both places. The modal results let the buttons end ShowModal without
// click handlers; the caller compares its answer with mrOk.
void Resource(TForm& form) {
    form.SetName("AddWatchDlg");
    form.SetCaption("Add Watch");
    form.SetBorderStyle(TBorderStyle::Dialog);
    form.SetPosition(TPosition::ScreenCenter);
    TFont font = form.Font();
    font.Name = "Helv";
    font.SetSize(8);
    form.SetFont(font);
    form.SetClientSize(365, 76);
    auto* edit = Make<TEdit>(&form);
    edit->SetName("ebVariable");
    edit->SetBounds(16, 24, 241, 21);
    edit->SetParent(&form);
    auto* ok = Make<TButton>(&form);
    ok->SetName("Button1");
    ok->SetCaption("&OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetBounds(279, 8, 75, 25);
    ok->SetParent(&form);
    auto* cancel = Make<TButton>(&form);
    cancel->SetName("Button2");
    cancel->SetCaption("&Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetBounds(279, 40, 75, 25);
    cancel->SetParent(&form);
    form.SetActiveControl(edit);
}

}  // namespace

// The owner is not used, so whoever makes the dialog has to free it. The base class must have run
// Resource before the lookups, because ebVariable is used at once.
TAddWatchDlg::TAddWatchDlg(TComponent*, const std::string& initialText) : TServerDialog(Resource) {
    ebVariable = Find<TEdit>("ebVariable");
    Button1 = Find<TButton>("Button1");
    Button2 = Find<TButton>("Button2");
    ebVariable->SetText(initialText);
}
