// The form: a top-level window with caption, border, key handling and a modal loop.
#pragma once

#include <functional>
#include <string>

#include "platform/forms/Forms.h"

namespace forms {

class TButton;

enum class TBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;
enum class TPosition { Designed, Default, DefaultPosOnly, DefaultSizeOnly, ScreenCenter, DesktopCenter, MainFormCenter, OwnerFormCenter };
enum class TWindowState { Normal, Minimized, Maximized };
enum class TCloseAction { None, Hide, Free, Minimize };

// Show commands as the system has them.
enum : int { SwHide = 0, SwShowNormal = 1, SwShowMinNoActive = 7, SwShowMaximized = 3, SwShow = 5 };

// What the system's help message carries.
struct THelpInfo {
    enum Type { Window = 1, Menu = 2 } contextType = Window;
    WindowHandle itemWindow = nullptr;
    TPoint mousePos;
};

// Measures text in a font as the backend's screen does; bound to a device context
// (Handle), it also draws there with its brush colour and font.
class TCanvas {
public:
    TFont Font;
    TColor BrushColor = clWindow;
    void* Handle = nullptr;
    void FillRect(const TRect& rect);
    // The text at (x, y) on the brush colour, in the font's colour.
    void TextOutAt(int x, int y, const std::string& text);
    void DrawFocusRect(const TRect& rect);
    TSize TextExtent(const std::string& text) const;
    // Measures (with DtCalcRect) into rect and answers the text height.
    int MeasureText(const std::string& text, TRect& rect, uint32_t flags) const;
};

// A form's components come from its resource: a function that builds them on the form
// (the form is in the loading state while it runs) and sets the form's own properties.
using TFormResource = std::function<void(TForm& form)>;

class TForm : public TWinControl {
public:
    // A form without a resource.
    TForm();
    ~TForm() override;
    std::string ClassName() const override { return "TForm"; }
    TWindowKind WindowKind() const override { return TWindowKind::Form; }

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons) { borderIcons_ = icons; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state) { windowState_ = state; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(std::string file) { helpFile_ = std::move(file); }

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    bool Modal() const { return modal_; }
    TControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TControl* control);
    // The backend reports the control that got the focus.
    void ActiveControlFromBackend(TControl* control) { activeControl_ = control; }

    int ClientWidth() const { return ClientSize().cx; }
    int ClientHeight() const { return ClientSize().cy; }
    TSize ClientSize() const override;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    void SetClientSize(int width, int height);
    // The frame around the client area: left, top (with caption), right and bottom widths.
    TRect FrameExtents() const;
    // Whether the user can resize the window: its border style, or a frame skin's decision.
    virtual bool UserResizable() const;

    TCanvas& Canvas() { return canvas_; }

    // Non-modal showing; Showing is true while the window is on the screen.
    void Show();
    void Hide();
    bool Showing() const { return showing_; }
    // Shows the form modally and answers its modal result.
    int ShowModal();
    // Closing from the caption or by code: OnClose decides; a modal form ends with 2.
    void Close();
    // The show command of the window state.
    int ShowCommand() const;

    std::function<void(TForm& sender)> OnShow;
    std::function<void(TForm& sender, TCloseAction& action)> OnClose;

    // The buttons that Enter and Escape press, or null.
    TButton* DefaultButton();
    TButton* CancelButton();

    // Every key press that reaches the form or a control on it comes here; true when handled.
    bool DispatchKeyDown(TControl* target, uint16_t key, TShiftState shift);
    // A key released over the form or a control on it.
    void DispatchKeyUp(TControl* target, uint16_t key);
    // Presses a key as a user would on the focused control (tests, headless responders);
    // ReleaseKey lets it go again.
    void PressKey(uint16_t key, TShiftState shift = 0);
    void ReleaseKey(uint16_t key);
    // The system's help message (WM_HELP); true when handled.
    virtual bool HelpMessage(const THelpInfo& info) { return false; }
    // The caption's close button.
    void CloseFromCaption() { Close(); }

    // The showing-changed notification; overrides may place the form or not.
    virtual void ShowingChanged();
    // The window's state changed in the backend (for the overrides).
    void SetShowingFlag(bool showing) { showing_ = showing; }

    // The frame skin of a theme-form component.
    void SetFrameSkinned(bool skinned);
    bool FrameSkinned() const { return frameSkinned_; }
    void SetResizableBySkin(int resizable) { resizableBySkin_ = resizable; }

    void CreateParams(TCreateParams& params) override;

protected:
    // Reads the resource and runs the after-loading step (call from the most derived
    // constructor that has a resource, so the overrides of Loaded run).
    void ReadFormResource(const TFormResource& resource);
    // The child-key notification: a key reached a child control; true when handled.
    virtual bool ChildKey(TControl* control, uint16_t key) { return false; }
    // A key was released over a child control.
    virtual void ChildKeyUp(TControl* control, uint16_t key) {}
    virtual void DoShow();
    // Places the form as its position asks (the inherited showing behaviour).
    void PlaceByPosition();
    void Notification(TComponent* component, TOperation operation) override;

    bool showing_ = false;

private:
    bool PopupShortCut(uint16_t key, TShiftState shift);
    void FocusNext(bool backward);

    TBorderStyle borderStyle_ = TBorderStyle::Sizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = TPosition::Designed;
    TWindowState windowState_ = TWindowState::Normal;
    bool keyPreview_ = false;
    std::string helpFile_;
    int modalResult_ = mrNone;
    bool modal_ = false;
    TControl* activeControl_ = nullptr;
    TCanvas canvas_;
    bool frameSkinned_ = false;
    int resizableBySkin_ = -1;  // -1: no decision, else 0 or 1
};

// Centres a form on the monitor nearest to the active window (whole monitor rectangle);
// keeps its position when there is none.
void CenterOnActiveMonitor(TForm& form);
// Where PlaceOnMonitorThird puts a window of that rectangle on that monitor rectangle.
TPoint MonitorThirdPosition(const TRect& monitor, const TRect& window);
// Moves a window a third down the monitor's free height, centred across, without sizing,
// without z-order change or activation.
void PlaceOnMonitorThird(WindowHandle window, os::MonitorHandle monitor);

}  // namespace forms
