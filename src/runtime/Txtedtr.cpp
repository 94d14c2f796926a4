/*
 * Shows a modal dialog with a text box and returns what the user typed as one string. AskForText
 * creates a TDlgTextEditor for each call, whose constructor builds the controls through
 * TextEditorResource and then looks them up by name. The text is collected after the dialog closes
 * with OK, while the dialog object still exists.
 */
#include "src/runtime/Txtedtr.h"

#include <memory>

using namespace forms;

namespace {

template <class T>
T* Place(TForm& form, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    // The form is passed as owner, while the parent set below decides where the control appears
    // and what its position is relative to.
    T* control = Make<T>(&form);
    // The constructor finds controls by this name, so a name changed in one place must change in
    // both.
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// The dialog's form resource.
void TextEditorResource(TForm& form) {
    form.SetCaption("Text Editor");
    form.SetBorderStyle(TBorderStyle::Dialog);
    form.SetPosition(TPosition::ScreenCenter);
    form.SetClientSize(487, 400);

    auto* panel = Place<TPanel>(form, &form, "Panel1", 8, 12, 469, 345);
    panel->SetBevelOuter(TBevelCut::Lowered);
    panel->SetCaption("");

    auto* memo = Place<TMemo>(form, panel, "Memo1", 2, 2, 464, 340);
    memo->SetBorderSingle(false);
    memo->SetScrollBars(TScrollStyle::Both);
    memo->Lines().Clear();
    memo->Lines().Add("Enter your comment here...");

    auto* ok = Place<TButton>(form, &form, "btnOK", 319, 366, 75, 25);
    ok->SetCaption("&OK");
    ok->SetModalResult(mrOk);

    auto* cancel = Place<TButton>(form, &form, "btnCancel", 403, 366, 75, 25);
    cancel->SetCaption("&Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);

    form.SetActiveControl(memo);
}

}  // namespace

// The base class is initialized before the members, so the controls exist by the time Find looks
// for them.
TDlgTextEditor::TDlgTextEditor()
    : TServerDialog(TextEditorResource),
      btnOK(Find<TButton>("btnOK")),
      btnCancel(Find<TButton>("btnCancel")),
      Panel1(Find<TPanel>("Panel1")),
      Memo1(Find<TMemo>("Memo1")) {
    OnShow = [this](TForm& sender) { FormShow(sender); };
}

// Selects the prompt text so that typing replaces it.
void TDlgTextEditor::FormShow(TForm&) { Memo1->SelectAll(); }

bool AskForText(std::string& text) {
    // Cleared first, so a cancelled dialog leaves no old text behind.
    text.clear();
    auto dialog = std::make_unique<TDlgTextEditor>();
    if (dialog->ShowModal() != mrOk) return false;
    const TStringList& lines = dialog->Memo1->Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        // Room for 31,999 characters: a line that would not fit ends the text.
        if (text.size() + 5 > txtedtr::ResultCapacity || text.size() + line.size() + 1 > txtedtr::ResultCapacity - 1)
            break;
        // With room for 31,999 characters and 31,990 held, a line of 8 and its CR just fit; a line
        // of 9 ends the text. Lines are taken whole or not at all.
        text += line;
        // The last line gets a CR too: "a" and "b" give "a", CR, "b", CR.
        text += '\r';
    }
    return true;
}
