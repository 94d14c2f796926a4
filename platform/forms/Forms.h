// Controls and forms: the objects every window of the system is made of. The objects hold
// their own state; a backend (Backend.h) gives them windows (Win32) or none (headless).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Classes.h"
#include "platform/os/OsDisplay.h"

namespace forms {

using os::TPoint;
using os::TRect;
using WindowHandle = void*;

struct TSize {
    int cx = 0, cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Colours: 0x00BBGGRR, or a system colour index with the top bit set.
using TColor = uint32_t;
constexpr TColor SystemColor(int index) { return 0x80000000u | static_cast<uint32_t>(index); }
constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}
enum : int {
    ColorWindow = 5, ColorWindowText = 8, ColorHighlight = 13, ColorHighlightText = 14, ColorBtnFace = 15,
    ColorBtnShadow = 16, ColorGrayText = 17, ColorBtnText = 18, Color3DDkShadow = 21,
};
constexpr TColor clWindow = SystemColor(ColorWindow);
constexpr TColor clWindowText = SystemColor(ColorWindowText);
constexpr TColor clBtnFace = SystemColor(ColorBtnFace);
constexpr TColor clBtnShadow = SystemColor(ColorBtnShadow);
constexpr TColor clGrayText = SystemColor(ColorGrayText);
constexpr TColor cl3DDkShadow = SystemColor(Color3DDkShadow);
constexpr TColor clBlue = RGBColor(0, 0, 255);

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // pixels; negative: character height without internal leading
    TColor Color = clWindowText;
    bool Bold = false;
    bool Italic = false;
    int Size() const { return (-Height * 72 + 48) / 96; }
    void SetSize(int points) { Height = -((points * 96 + 36) / 72); }
    friend bool operator==(const TFont&, const TFont&) = default;
};

// Modal results.
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

using TShiftState = uint8_t;
enum : TShiftState { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
// A shortcut: the virtual key with scShift, scCtrl and scAlt bits.
using TShortCut = uint16_t;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };
constexpr TShortCut ShortCut(uint16_t key, TShiftState shift) {
    return static_cast<TShortCut>(key | ((shift & ssShift) ? scShift : 0) | ((shift & ssCtrl) ? scCtrl : 0) |
                                  ((shift & ssAlt) ? scAlt : 0));
}

// DrawText flags as the system has them.
enum : uint32_t { DtWordBreak = 0x10, DtSingleLine = 0x20, DtExpandTabs = 0x40, DtNoPrefix = 0x800, DtCalcRect = 0x400 };

// Window styles the creation parameters use.
enum : uint32_t {
    WsOverlapped = 0, WsPopup = 0x80000000u, WsChild = 0x40000000u, WsVisible = 0x10000000u,
    WsCaption = 0x00C00000u, WsBorder = 0x00800000u, WsDlgFrame = 0x00400000u, WsVScroll = 0x00200000u,
    WsHScroll = 0x00100000u, WsSysMenu = 0x00080000u, WsThickFrame = 0x00040000u, WsTabStop = 0x00010000u,
    WsMinimizeBox = 0x00020000u, WsMaximizeBox = 0x00010000u, WsClipChildren = 0x02000000u,
    WsExDlgModalFrame = 0x1, WsExTopmost = 0x8, WsExToolWindow = 0x80, WsExWindowEdge = 0x100,
    WsExClientEdge = 0x200, WsExContextHelp = 0x400, WsExControlParent = 0x10000,
};

class TWinControl;
class TForm;
class TPopupMenu;
class TControl;

using TNotifyEvent = std::function<void(TControl& sender)>;
using TKeyEvent = std::function<void(TControl& sender, uint16_t& key, TShiftState shift)>;

enum class TAlign { None, Top, Bottom, Left, Right, Client };

// What the system makes a window from; subclasses extend the form's parameters.
struct TCreateParams {
    std::string caption;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    WindowHandle parentWindow = nullptr;  // the parent of a child, the owner of a pop-up
    std::string windowClass;  // the system class of a TWindowKind::Window control ("LISTBOX")
};

// An owner-drawn item to draw (the system's draw request, whatever the backend).
struct TDrawItem {
    int itemId = -1;
    uint32_t action = 0;  // OdaDrawEntire ...
    uint32_t state = 0;   // OdsSelected, OdsFocus ...
    void* deviceContext = nullptr;
    TRect rect;
    intptr_t itemData = 0;
};

// An owner-drawn item to measure; height is in and out.
struct TMeasureItem {
    int itemId = -1;
    int width = 0;
    int height = 0;
    intptr_t itemData = 0;
};

// The kinds of window the backends know how to make.
// Window: a window of the system class named in the creation parameters, with exactly the
// style they give; the control talks to it with messages (Perform).
enum class TWindowKind { Form, Container, Button, CheckBox, GroupBox, Label, Image, Edit, Memo, ListBox, TabControl, Window };

class TControl : public TComponent {
public:
    TControl();
    ~TControl() override;
    std::string ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    TRect BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    TFont& FontRef() { return font_; }  // change, then call FontChanged()
    void FontChanged();
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show) { showHint_ = show; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }

    // The form this control sits on (itself for a form), or null.
    TForm* ParentForm();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    virtual void Click();
    virtual void DblClick();

    // Window of the control: made when the control first needs one (headless: a token).
    virtual TWindowKind WindowKind() const { return TWindowKind::Container; }
    virtual void CreateParams(TCreateParams& params);
    WindowHandle Handle();
    WindowHandle HandleIfAllocated() const { return handle_; }
    bool HandleAllocated() const { return handle_ != nullptr; }
    void DestroyHandle();
    // For the backends: the control of a window handle, or null.
    static TControl* FromHandle(WindowHandle handle);
    void SetHandleFromBackend(WindowHandle handle);
    // The backend reports text the user typed (no echo to the window).
    void CaptionFromBackend(std::string text) { caption_ = std::move(text); }
    // The backend reports a size or position the user made.
    void BoundsFromBackend(const TRect& bounds);

    virtual bool WantsReturns() const { return false; }
    virtual bool CanFocus() const { return false; }

    // Draws the window again at once, when it has one.
    void Repaint();
    // Sends a message to the control's window (made first when needed); 0 without one.
    intptr_t Perform(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // The backend hands over what the control's window tells its parent: a notification
    // code, a draw or a measure request of an owner-drawn item. True when handled.
    virtual bool WindowNotification(uint16_t code) { return false; }
    virtual bool DrawItem(const TDrawItem& item) { return false; }
    virtual bool MeasureItem(TMeasureItem& item) { return false; }
    // A paint message that carries a device context (a window drawn into another one).
    virtual bool PaintWindow(void* deviceContext) { return false; }

protected:
    // The window was made (its children too) / is about to be destroyed.
    virtual void HandleCreated() {}
    virtual void DestroyingHandle() {}
    void Notification(TComponent* component, TOperation operation) override;
    virtual void BoundsChanged();
    virtual void TextChanged();

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    TRect bounds_{0, 0, 0, 0};
    TAlign align_ = TAlign::None;
    std::string caption_;
    bool visible_ = true;
    bool enabled_ = true;
    TFont font_;
    TColor color_ = clBtnFace;
    std::string hint_;
    bool showHint_ = false;
    TPopupMenu* popupMenu_ = nullptr;
    int helpContext_ = 0;
    WindowHandle handle_ = nullptr;
};

// A control that holds child controls.
class TWinControl : public TControl {
public:
    ~TWinControl() override;
    std::string ClassName() const override { return "TWinControl"; }

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Control(int index) const;
    // Adds a child (what SetParent does); every ancestor hears of it (DescendantInserted).
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    TRect ClientRect() const;
    virtual TSize ClientSize() const { return {Width(), Height()}; }
    // Lays out the children with an alignment.
    void Realign();

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    bool CanFocus() const override { return tabStop_ && Visible() && Enabled(); }
    void SetFocus();
    bool Focused();

protected:
    // The control-change notification: a child was inserted or removed.
    virtual void ControlChange(TControl* control, bool inserting) {}
    // A control was inserted somewhere below this one; true stops the walk upward.
    virtual bool DescendantInserted(TControl* control) { return false; }
    void BoundsChanged() override;

private:
    std::vector<TControl*> controls_;
    bool tabStop_ = false;
};

// The application object: owner of message boxes, title, help and exception handler.
class TApplication : public TComponent {
public:
    std::string ClassName() const override { return "TApplication"; }
    std::string Title = "Macro";
    std::string HelpFile;
    // Shows a topic of the application's help file (or of the active form's).
    bool HelpContext(int context, const std::string& helpFile = {});
    // What becomes of an error that no one else caught: shown or written out, never raised.
    void HandleException(const std::exception* error);
    // HandleException for the exception being handled; called only inside a catch block.
    void HandleCurrentException();
    std::function<void(const std::string& message)> OnException;
    void ProcessMessages();
};
TApplication& Application();

}  // namespace forms
