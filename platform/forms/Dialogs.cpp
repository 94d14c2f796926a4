// The stock message dialog and the open-file dialog.
#include "platform/forms/Dialogs.h"

#include <algorithm>
#include <exception>

#include "platform/forms/Backend.h"

namespace forms {

// Builds and runs the stock message box and passes the open-file dialog to the backend. MessageDlg
// has CreateMessageDialog lay out the form, sets its help context and runs it modally;
// ShowingChanged then centres and shows the window. Both entry points hand exceptions to the
// application's handler and answer as if the user had cancelled.
void TMessageForm::ShowingChanged() {
    if (!Visible()) {
        TForm::ShowingChanged();
        return;
    }
    // The window is asked for and centred before it is shown, so it does not appear in one place
    // and jump to another.
    Handle();
    CenterOnActiveMonitor(*this);
    Backend().ShowWindow(*this, ShowCommand());
    showing_ = true;
}

namespace {
struct TStockButton {
    TMsgDlgBtn bit;
    const char* name;
    const char* caption;
    int result;
};
// The order here is the order of the buttons from left to right. Help carries mrNone, so pressing
// it gives the form no result and the box stays open.
constexpr TStockButton kStockButtons[] = {
    {mbYes, "Yes", "&Yes", mrYes},       {mbNo, "No", "&No", mrNo},
    {mbOK, "OK", "OK", mrOk},            {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "&Abort", mrAbort}, {mbRetry, "Retry", "&Retry", mrRetry},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore}, {mbAll, "All", "&All", mrAll},
    {mbNoToAll, "NoToAll", "N&o to All", mrNoToAll}, {mbYesToAll, "YesToAll", "Yes to &All", mrYesToAll},
    {mbHelp, "Help", "&Help", mrNone},
};

const char* TypeCaption(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::Warning: return "Warning";
    case TMsgDlgType::Error: return "Error";
    case TMsgDlgType::Information: return "Information";
    case TMsgDlgType::Confirmation: return "Confirm";
    default: return nullptr;
    }
}

TSystemIcon TypeIcon(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::Warning: return TSystemIcon::Exclamation;
    case TMsgDlgType::Error: return TSystemIcon::Hand;
    case TMsgDlgType::Information: return TSystemIcon::Asterisk;
    case TMsgDlgType::Confirmation: return TSystemIcon::Question;
    default: return TSystemIcon::None;
    }
}
}  // namespace

std::unique_ptr<TMessageForm> CreateMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    auto form = MakeUnowned<TMessageForm>();
    form->SetBorderStyle(TBorderStyle::Dialog);
    const char* caption = TypeCaption(type);
    form->SetCaption(caption ? caption : Application().Title);
    form->Canvas().Font = form->Font();

    constexpr int margin = 8, spacing = 10, buttonWidth = 75, buttonHeight = 25, buttonGap = 8, icon = 32;
    // The width is the limit for wrapping, half the screen but at least 100; DtCalcRect then makes
    // the measurement shrink or grow the rectangle to the text instead of drawing.
    TRect textRect{0, 0, std::max(os::ScreenWidth() / 2, 100), 0};
    form->Canvas().MeasureText(text, textRect, DtCalcRect | DtWordBreak | DtExpandTabs);
    bool hasIcon = TypeIcon(type) != TSystemIcon::None;
    int iconTextWidth = textRect.Width() + (hasIcon ? icon + spacing : 0);
    int iconTextHeight = std::max(textRect.Height(), hasIcon ? icon : 0);
    int count = 0;
    for (const auto& b : kStockButtons) count += (buttons & b.bit) ? 1 : 0;
    int groupWidth = count ? count * buttonWidth + (count - 1) * buttonGap : 0;
    // The wider of text and button row decides. A 200 by 13 text with an icon and two buttons
    // gives 242 and 158, so the client area is 258 wide and 32 + 10 + 25 + 16 = 83 high; the
    // buttons start at x 50 and 133.
    int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * margin;
    form->SetClientSize(clientWidth, iconTextHeight + spacing + buttonHeight + 2 * margin);

    if (hasIcon) {
        auto* image = Make<TImage>(form.get());
        image->SetName("Image");
        image->SetIcon(TypeIcon(type));
        image->SetBounds(margin, margin, icon, icon);
        image->SetParent(form.get());
    }
    auto* label = Make<TLabel>(form.get());
    label->SetName("Message");
    label->SetWordWrap(true);
    label->SetCaption(text);
    label->SetBounds(iconTextWidth - textRect.Width() + margin, margin, textRect.Width(), textRect.Height());
    label->SetParent(form.get());

    // Yes, No and Cancel make Yes the default and Cancel the cancel button; a lone OK is both. A
    // fallback bit that was not asked for matches no button, so Abort, Retry and Ignore have no
    // cancel button.
    int defaultBit = (buttons & mbOK) ? mbOK : (buttons & mbYes) ? mbYes : mbRetry;
    int cancelBit = (buttons & mbCancel) ? mbCancel : (buttons & mbNo) ? mbNo : mbOK;
    int x = (clientWidth - groupWidth) / 2;
    for (const auto& b : kStockButtons) {
        if (!(buttons & b.bit)) continue;
        auto* button = Make<TButton>(form.get());
        button->SetName(b.name);
        button->SetCaption(b.caption);
        button->SetModalResult(b.result);
        button->SetDefault(b.bit == defaultBit);
        button->SetCancel(b.bit == cancelBit);
        button->SetBounds(x, iconTextHeight + margin + spacing, buttonWidth, buttonHeight);
        button->SetParent(form.get());
        if (b.bit == mbHelp) {
            TMessageForm* owner = form.get();
            // The help context is read at the click, because MessageDlg sets it after the form is
            // built. The form owns the button, so the captured pointer lives as long as the
            // handler.
            button->OnClick = [owner](TControl&) { Application().HelpContext(owner->HelpContext(), owner->HelpFile()); };
        }
        if (b.bit == defaultBit) form->SetActiveControl(button);
        x += buttonWidth + buttonGap;
    }
    return form;
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    try {
        auto form = CreateMessageDialog(text, type, buttons);
        form->SetHelpContext(helpContext);
        return form->ShowModal();
    } catch (...) {
        Application().HandleCurrentException();
    }
    return mrCancel;
}

bool TOpenDialog::Execute() {
    dialogMonitor_ = os::ActiveMonitor();
    try {
        return Backend().ExecuteOpenDialog(*this);
    } catch (...) {
        Application().HandleCurrentException();
    }
    return false;
}

}  // namespace forms
