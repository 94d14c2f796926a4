// Stand-ins for the theme engine pack and the edit family with the host's look: the
// components hold the settings the server dialogs make on them. The engine's theme
// answers colours; the theme form skins its form's frame (a frame of its own widths)
// and decides whether the user may resize it.
#pragma once

#include <string>

#include "platform/forms/StdCtrls.h"

namespace forms {

enum class TEngineTheme { None, NativeVisualStyle, BuiltInXPLook };
enum class TShowAnimation { None, Fade, Slide };

class TThemeEngine : public TComponent {
public:
    std::string ClassName() const override { return "TThemeEngine"; }
    int BrightnessShift = 0;
    int HueShift = 0;
    TEngineTheme Theme = TEngineTheme::None;
    bool UseNativeXPStyle = false;
    bool LoadedDone = false;
    // Colour number i of the current theme (11: the button face).
    TColor ThemeColor(int index) const;
    void Loaded() override;
};

struct TSysMenuLook {
    bool AlphaBlend = true;
    int AlphaBlendValue = 200;
    bool DropShadow = true;
    int ShadowWidth = 6;
    TShowAnimation Animation = TShowAnimation::Fade;
    int AnimationTime = 150;
};

enum class TSkinBorder { None, Standard, Thin };

// Skins its owner form's frame and caption while Active.
class TThemeForm : public TComponent {
public:
    std::string ClassName() const override { return "TThemeForm"; }
    bool Active() const { return active_; }
    void SetActive(bool active);
    bool AlphaBlend = true;
    int AlphaBlendValue = 255;
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    TSkinBorder Border = TSkinBorder::Thin;
    bool DropShadow = true;
    int ShadowWidth = 8;
    bool Magnetic = false;
    int SnapDistance = 10;
    bool SimpleDrag = true;
    TShowAnimation ShowAnimation = TShowAnimation::Fade;
    int AnimationTime = 200;
    bool StayOnTop = false;
    TSysMenuLook SysMenu;
    TWindowState WindowState = TWindowState::Normal;
    TThemeEngine* ThemeEngine = nullptr;
    bool Movable = false;
    bool Resizable() const { return resizable_; }
    void SetResizable(bool resizable);
    bool LoadedDone = false;
    void Loaded() override;
    bool SetComponentProperty(std::string_view name, TComponent* value) override;

private:
    void ApplyToForm();
    bool active_ = false;
    bool resizable_ = true;
};

class TThemedCheckBox : public TWinControl {
public:
    std::string ClassName() const override { return "TThemedCheckBox"; }
    TWindowKind WindowKind() const override { return TWindowKind::CheckBox; }
    void CreateParams(TCreateParams& params) override;
    bool Checked = false;
    TThemeEngine* ThemeEngine = nullptr;
    bool SetComponentProperty(std::string_view name, TComponent* value) override;
};

class TThemedGroupBox : public TWinControl {
public:
    std::string ClassName() const override { return "TThemedGroupBox"; }
    TWindowKind WindowKind() const override { return TWindowKind::GroupBox; }
    void CreateParams(TCreateParams& params) override;
    TThemeEngine* ThemeEngine = nullptr;
    bool SetComponentProperty(std::string_view name, TComponent* value) override;
};

class TThemedTabSheet : public TTabSheet {
public:
    std::string ClassName() const override { return "TThemedTabSheet"; }
};

// A tab control; with pages, its active page is a help container of its own.
class TThemedTabControl : public TWinControl {
public:
    std::string ClassName() const override { return "TThemedTabControl"; }
    TWindowKind WindowKind() const override { return TWindowKind::TabControl; }
    bool UsesPages = true;
    TTabSheet* ActivePage = nullptr;
    TThemeEngine* ThemeEngine = nullptr;
    bool SetComponentProperty(std::string_view name, TComponent* value) override;
};

// The XP-look edit: transparent by default, with a frame colour of its own.
class TXPEdit : public TEdit {
public:
    std::string ClassName() const override { return "TXPEdit"; }
    bool Transparent = true;
    TColor FrameColor = clBtnShadow;
    TThemeEngine* ThemeEngine = nullptr;
    bool SetComponentProperty(std::string_view name, TComponent* value) override;
};

}  // namespace forms
