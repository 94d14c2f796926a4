// The theme engine stand-ins.
#include "platform/forms/Themes.h"

namespace forms {

TColor TThemeEngine::ThemeColor(int index) const {
    // Colour 11 is the button face of the theme; the others follow the system's colours.
    if (index == 11) return Theme == TEngineTheme::BuiltInXPLook ? RGBColor(236, 233, 216) : RGBColor(240, 240, 240);
    return SystemColor(index);
}

void TThemeEngine::Loaded() {
    TComponent::Loaded();
    LoadedDone = true;
}

void TThemeForm::SetActive(bool active) {
    active_ = active;
    ApplyToForm();
}

void TThemeForm::SetResizable(bool resizable) {
    resizable_ = resizable;
    ApplyToForm();
}

void TThemeForm::ApplyToForm() {
    // With an owner that is not a form, the settings are only stored and nothing is applied.
    auto* form = dynamic_cast<TForm*>(Owner());
    if (!form) return;
    form->SetFrameSkinned(active_);
    // While inactive the form gets -1 whatever resizable_ holds; while active it gets 1 or 0 from
    // resizable_.
    form->SetResizableBySkin(active_ ? (resizable_ ? 1 : 0) : -1);
}

void TThemeForm::Loaded() {
    TComponent::Loaded();
    LoadedDone = true;
    // Applies the current settings again once loading is done.
    ApplyToForm();
}

bool TThemeForm::SetComponentProperty(std::string_view name, TComponent* value) {
    // The answer tells whether the name was recognised, not whether the value fitted: a component
    // of another type still answers true and leaves ThemeEngine null.
    if (!SameText(name, "ThemeEngine")) return false;
    ThemeEngine = dynamic_cast<TThemeEngine*>(value);
    return true;
}

namespace {
// Shared by the themed controls below, each passing its own ThemeEngine by reference so that it
// can be set here. The names are compared through SameText, and an unknown name leaves the field
// unchanged.
bool SetEngine(std::string_view name, TComponent* value, TThemeEngine*& field) {
    if (!SameText(name, "ThemeEngine")) return false;
    field = dynamic_cast<TThemeEngine*>(value);
    return true;
}
}  // namespace

void TThemedCheckBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // Makes the check box a Tab stop; the group box below adds no such style.
    params.style |= WsTabStop;
}

bool TThemedCheckBox::SetComponentProperty(std::string_view name, TComponent* value) {
    return SetEngine(name, value, ThemeEngine);
}

void TThemedGroupBox::CreateParams(TCreateParams& params) { TWinControl::CreateParams(params); }

bool TThemedGroupBox::SetComponentProperty(std::string_view name, TComponent* value) {
    return SetEngine(name, value, ThemeEngine);
}

bool TThemedTabControl::SetComponentProperty(std::string_view name, TComponent* value) {
    return SetEngine(name, value, ThemeEngine);
}

bool TXPEdit::SetComponentProperty(std::string_view name, TComponent* value) {
    return SetEngine(name, value, ThemeEngine);
}

}  // namespace forms
