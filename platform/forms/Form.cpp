// Forms: frame and client size, showing, the modal loop and the key dispatch.
#include "platform/forms/Form.h"

#include <exception>

#include "platform/forms/Backend.h"
#include "platform/forms/ListWindowReports.h"
#include "platform/forms/StdCtrls.h"

namespace forms {

// ---- TCanvas

TSize TCanvas::TextExtent(const std::string& text) const { return Backend().TextExtent(Font, text); }

void TCanvas::FillRect(const TRect& rect) {
    if (Handle) Backend().FillRectangle(Handle, rect, BrushColor);
}

void TCanvas::TextOutAt(int x, int y, const std::string& text) {
    if (Handle) Backend().DrawTextAt(Handle, x, y, text, Font, BrushColor);
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    if (Handle) Backend().DrawFocusRectangle(Handle, rect);
}

// The rect is both input and output: the backend gets the caller's rect and its answer overwrites
// it, so a caller that measures twice within the same limits has to set them again.
int TCanvas::MeasureText(const std::string& text, TRect& rect, uint32_t flags) const {
    rect = Backend().MeasureText(Font, text, rect, flags);
    return rect.Height();
}

// ---- TForm

TForm::TForm() {
    // Controls start out visible, forms hidden. Inside this constructor the call reaches TForm's
    // own ShowingChanged, which without a window just clears showing_.
    SetVisible(false);
    SetBounds(0, 0, 320, 240);
    canvas_.Font = Font();
}

TForm::~TForm() {
    ReportFormGone(*this);
    if (modal_) modalResult_ = mrCancel;
    DestroyComponents();  // while the form is still a form, so the controls detach cleanly
}

void TForm::SetBorderStyle(TBorderStyle style) {
    // Read under the old style and set again under the new one, so the client area keeps its size
    // and the outer bounds take up any difference in the frame.
    TSize client = ClientSize();
    borderStyle_ = style;
    // The two icons are dropped from the stored set, so a later change to another style does not
    // bring them back.
    if (style == TBorderStyle::Dialog) borderIcons_ &= static_cast<TBorderIcons>(~(biMinimize | biMaximize));
    SetClientSize(client.cx, client.cy);
}

void TForm::SetActiveControl(TControl* control) {
    activeControl_ = control;
    // Focus moves at once only when the form is showing and the control has a window; otherwise
    // the choice is just remembered in activeControl_.
    if (control && showing_ && control->HandleAllocated()) Backend().Focus(*control);
}

TRect TForm::FrameExtents() const { return Backend().FrameExtents(*this); }

TSize TForm::ClientSize() const {
    TRect frame = FrameExtents();
    return {Width() - frame.Left - frame.Right, Height() - frame.Top - frame.Bottom};
}

void TForm::SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
void TForm::SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

// With a frame of 4 left, 23 top, 4 right and 4 bottom, a client size of 200 by 100 gives outer
// bounds of 208 by 127. ClientSize does the reverse subtraction, so the two have to stay in step.
void TForm::SetClientSize(int width, int height) {
    TRect frame = FrameExtents();
    SetBounds(Left(), Top(), width + frame.Left + frame.Right, height + frame.Top + frame.Bottom);
}

bool TForm::UserResizable() const {
    if (resizableBySkin_ >= 0) return resizableBySkin_ != 0;
    return borderStyle_ == TBorderStyle::Sizeable || borderStyle_ == TBorderStyle::SizeToolWin;
}

void TForm::SetFrameSkinned(bool skinned) {
    if (skinned == frameSkinned_) return;
    frameSkinned_ = skinned;
    Realign();
}

void TForm::CreateParams(TCreateParams& params) {
    TControl::CreateParams(params);
    // Assigned, not added: this discards the WsChild and WsVisible that the inherited method set.
    // The window is therefore made hidden, and ShowingChanged shows it once it is placed.
    params.style = WsClipChildren;
    params.parentWindow = nullptr;
    switch (borderStyle_) {
    case TBorderStyle::None: params.style |= WsPopup; break;
    case TBorderStyle::Single: params.style |= WsCaption | WsBorder; break;
    case TBorderStyle::Sizeable: params.style |= WsCaption | WsThickFrame; break;
    case TBorderStyle::Dialog:
        params.style |= WsPopup | WsCaption;
        params.exStyle |= WsExDlgModalFrame | WsExWindowEdge;
        break;
    case TBorderStyle::ToolWindow:
        params.style |= WsCaption | WsBorder;
        params.exStyle |= WsExToolWindow;
        break;
    case TBorderStyle::SizeToolWin:
        params.style |= WsCaption | WsThickFrame;
        params.exStyle |= WsExToolWindow;
        break;
    }
    if (borderStyle_ != TBorderStyle::None) {
        if (borderIcons_ & biSystemMenu) params.style |= WsSysMenu;
        if (borderStyle_ != TBorderStyle::Dialog && borderStyle_ != TBorderStyle::ToolWindow &&
            borderStyle_ != TBorderStyle::SizeToolWin) {
            if (borderIcons_ & biMinimize) params.style |= WsMinimizeBox;
            if (borderIcons_ & biMaximize) params.style |= WsMaximizeBox;
        }
        // Windows does not combine the help button with the minimize and maximize boxes. A
        // Sizeable form with the default icons plus biHelp has both boxes by now and so gets no
        // help button; a Dialog form does.
        if ((borderIcons_ & biHelp) && !(params.style & (WsMinimizeBox | WsMaximizeBox)))
            params.exStyle |= WsExContextHelp;
    }
    params.exStyle |= WsExControlParent;
}

void TForm::ReadFormResource(const TFormResource& resource) {
    SetLoading(true);
    try {
        if (resource) resource(*this);
    } catch (...) {
        // When the resource throws, Loaded is not run, so the loading state has to be ended here
        // before the error goes on to the caller.
        SetLoading(false);
        throw;
    }
    Loaded();
}

void TForm::Show() {
    if (!Visible()) {
        SetVisible(true);
    } else if (!showing_) {
        // The visible flag is already set, so SetVisible would return early; the notification and
        // the list report it would have made are made here instead.
        ShowingChanged();
        ReportListWindow(*this);
    }
}

void TForm::Hide() { SetVisible(false); }

int TForm::ShowCommand() const {
    switch (windowState_) {
    case TWindowState::Minimized: return SwShowMinNoActive;
    case TWindowState::Maximized: return SwShowMaximized;
    default: return SwShowNormal;
    }
}

void TForm::ShowingChanged() {
    if (Visible()) {
        // The order matters: the window is made, placed, given to OnShow and only then shown, so
        // OnShow can still change the form unseen. showing_ is set last, which means a
        // SetActiveControl call inside OnShow remembers the control without moving the focus.
        Handle();
        PlaceByPosition();
        DoShow();
        Backend().ShowWindow(*this, ShowCommand());
        showing_ = true;
    } else {
        if (HandleAllocated()) Backend().ShowWindow(*this, SwHide);
        showing_ = false;
    }
}

void TForm::DoShow() {
    try {
        if (OnShow) OnShow(*this);
    } catch (...) {
        Application().HandleCurrentException();
    }
}

void TForm::PlaceByPosition() {
    switch (position_) {
    case TPosition::ScreenCenter:
    case TPosition::DesktopCenter:
    case TPosition::MainFormCenter:
    case TPosition::OwnerFormCenter:
        // All four centring positions use the screen size: a 320 by 240 form on a 1024 by 768
        // screen goes to 352, 264. The other positions keep the bounds the form has.
        SetBounds((os::ScreenWidth() - Width()) / 2, (os::ScreenHeight() - Height()) / 2, Width(), Height());
        break;
    default:
        break;
    }
}

int TForm::ShowModal() {
    // A form that is already in its modal loop is not entered again; the nested call answers
    // mrCancel and leaves the running loop alone.
    if (modal_) return mrCancel;
    modal_ = true;
    modalResult_ = mrNone;
    try {
        Show();
        // Each round runs the backend's loop and then asks OnClose. An action of None refuses the
        // close: the result goes back to mrNone and the dialog runs again. The limit of 64 rounds
        // keeps a handler that always refuses from holding the caller forever.
        for (int round = 0; round < 64; ++round) {
            Backend().RunModal(*this);
            if (modalResult_ == mrNone) modalResult_ = mrCancel;
            TCloseAction action = TCloseAction::Hide;
            if (OnClose) OnClose(*this, action);
            if (action != TCloseAction::None) break;
            modalResult_ = mrNone;
        }
        // The result is still mrNone here when OnClose refused all 64 rounds, and the caller must
        // not get that as an answer.
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
    } catch (...) {
        // The modal flag and the window are reset before the error goes on; otherwise each later
        // ShowModal would answer mrCancel at once.
        modal_ = false;
        Hide();
        throw;
    }
    modal_ = false;
    Hide();
    return modalResult_;
}

void TForm::Close() {
    if (modal_) {
        // Only the result is set here. OnClose is not asked, because ShowModal asks it after
        // RunModal returns, and asking here too would call it twice for one close.
        modalResult_ = mrCancel;
        return;
    }
    TCloseAction action = TCloseAction::Hide;
    if (OnClose) OnClose(*this, action);
    if (action == TCloseAction::Hide || action == TCloseAction::Free) Hide();
    // The form is handed on for a later release instead of being deleted here, since one of its
    // own methods is still running.
    if (action == TCloseAction::Free) ReleaseLater(*this);
}

namespace {
// Walks depth first in order of insertion and also takes hidden and disabled buttons, so the
// callers check those states themselves. Where several buttons qualify, the first in this order
// wins.
void CollectButtons(TWinControl& parent, std::vector<TButton*>& out) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Control(i);
        if (auto* b = dynamic_cast<TButton*>(c)) out.push_back(b);
        if (auto* w = dynamic_cast<TWinControl*>(c)) CollectButtons(*w, out);
    }
}

void CollectFocusable(TWinControl& parent, std::vector<TControl*>& out) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Control(i);
        // A hidden or disabled container is skipped with everything in it. The resulting order, a
        // parent before its children, is the Tab order that FocusNext follows.
        if (!c->Visible() || !c->Enabled()) continue;
        if (c->CanFocus()) out.push_back(c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) CollectFocusable(*w, out);
    }
}

// The accelerator letter of a caption ("&Yes" gives 'Y'), or 0.
char AcceleratorOf(const std::string& caption) {
    // A doubled ampersand stands for a literal one and both characters are skipped: "Save &&
    // &exit" gives 'E'. The bound i + 1 leaves a trailing ampersand without effect and copes with
    // an empty caption.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        char c = caption[i + 1];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}
}  // namespace

TButton* TForm::DefaultButton() {
    std::vector<TButton*> buttons;
    CollectButtons(*this, buttons);
    for (TButton* b : buttons)
        if (b->Default() && b->Visible() && b->Enabled()) return b;
    return nullptr;
}

TButton* TForm::CancelButton() {
    std::vector<TButton*> buttons;
    CollectButtons(*this, buttons);
    for (TButton* b : buttons)
        if (b->Cancel() && b->Visible() && b->Enabled()) return b;
    return nullptr;
}

bool TForm::PopupShortCut(uint16_t key, TShiftState shift) {
    TShortCut shortCut = ShortCut(key, shift);
    TControl* focused = activeControl_;
    // The focused control's menu is searched before the form's, so its item wins when both use the
    // same shortcut.
    for (TControl* c : {focused, static_cast<TControl*>(this)}) {
        if (!c || !c->PopupMenu()) continue;
        if (TMenuItem* item = c->PopupMenu()->FindShortCut(shortCut)) {
            item->Click();
            return true;
        }
    }
    return false;
}

void TForm::FocusNext(bool backward) {
    std::vector<TControl*> order;
    CollectFocusable(*this, order);
    if (order.empty()) return;
    int at = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == activeControl_) at = static_cast<int>(i);
    int n = static_cast<int>(order.size());
    // Adding n before the remainder keeps the index from going negative: among three controls,
    // going back from 0 gives (0 + 3 - 1) % 3 = 2, and going forward from 2 gives 0. When the
    // active control is not in the list, the first one is taken in either direction.
    int next = at < 0 ? 0 : (backward ? (at + n - 1) % n : (at + 1) % n);
    SetActiveControl(order[static_cast<size_t>(next)]);
}

bool TForm::DispatchKeyDown(TControl* target, uint16_t key, TShiftState shift) {
    if (!target) target = this;
    // The steps run in a fixed order and the first to handle the key ends the dispatch: child-key
    // notification, popup shortcuts, the form's preview, the target's handler, the built-in keys,
    // then accelerators. Moving a step changes who gets a key first.
    if (target != this && ChildKey(target, key)) return true;
    if (PopupShortCut(key, shift)) return true;
    if (keyPreview_ && OnKeyDown) {
        OnKeyDown(*this, key, shift);
        // Handlers get the key by reference: setting it to 0 swallows the press, and storing
        // another key makes the later steps act on that one.
        if (key == 0) return true;
    }
    if (target != this && target->OnKeyDown) {
        target->OnKeyDown(*target, key, shift);
        if (key == 0) return true;
    }
    switch (key) {
    case os::VkReturn: {
        // A target that wants returns keeps Enter. Otherwise a focused button is pressed ahead of
        // the default button.
        if (target->WantsReturns()) return false;
        auto* button = dynamic_cast<TButton*>(target);
        if (!button) button = DefaultButton();
        if (!button) return false;
        button->Click();
        return true;
    }
    case os::VkEscape:
        if (TButton* button = CancelButton()) {
            button->Click();
            return true;
        }
        return false;
    case os::VkTab:
        if (shift & (ssCtrl | ssAlt)) return false;
        FocusNext((shift & ssShift) != 0);
        return true;
    case os::VkSpace:
        if (auto* button = dynamic_cast<TButton*>(target)) {
            button->Click();
            return true;
        }
        return false;
    default:
        break;
    }
    // Accelerators: Alt with the letter anywhere, the bare letter outside edits.
    bool inEdit = dynamic_cast<TEdit*>(target) != nullptr;
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so the key
    // compares directly with what AcceleratorOf gives. In an edit, Alt+Y presses "&Yes" while a
    // bare Y is left for typing; with Ctrl down no button is looked for.
    if (((shift & ssAlt) || !inEdit) && !(shift & ssCtrl) &&
        ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
        std::vector<TButton*> buttons;
        CollectButtons(*this, buttons);
        for (TButton* b : buttons)
            if (b->Visible() && b->Enabled() && AcceleratorOf(b->Caption()) == static_cast<char>(key)) {
                b->Click();
                return true;
            }
    }
    return false;
}

void TForm::DispatchKeyUp(TControl* target, uint16_t key) {
    if (target && target != this) ChildKeyUp(target, key);
}

void TForm::ReleaseKey(uint16_t key) { DispatchKeyUp(activeControl_ ? activeControl_ : this, key); }

void TForm::PressKey(uint16_t key, TShiftState shift) {
    TControl* target = activeControl_ ? activeControl_ : this;
    DispatchKeyDown(target, key, shift);
}

void TForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // Without this, activeControl_ would go on pointing at a removed component, and the next key
    // press would use it.
    if (operation == TOperation::Remove && component == activeControl_) activeControl_ = nullptr;
}

// ---- placement

void CenterOnActiveMonitor(TForm& form) {
    TRect monitor;
    if (!os::MonitorBounds(os::ActiveMonitor(), &monitor)) return;
    // Adding both edges also works for a monitor that does not begin at 0: from 1280 to 2304, a
    // form 320 wide goes to (1280 + 2304 - 320) / 2 = 1632.
    int left = (monitor.Left + monitor.Right - form.Width()) / 2;
    int top = (monitor.Top + monitor.Bottom - form.Height()) / 2;
    form.SetBounds(left, top, form.Width(), form.Height());
}

TPoint MonitorThirdPosition(const TRect& monitor, const TRect& window) {
    // On a monitor from 0 to 768, a window 300 high leaves 468 free and goes to 156, with 312
    // below it.
    return {(monitor.Left + monitor.Right - window.Width()) / 2,
            monitor.Top + (monitor.Height() - window.Height()) / 3};
}

void PlaceOnMonitorThird(WindowHandle window, os::MonitorHandle monitor) {
    TRect m, w;
    // Both rectangles are needed for the position; when either can't be read, the window stays
    // where it is.
    if (!os::MonitorBounds(monitor, &m) || !Backend().WindowBounds(window, &w)) return;
    TPoint at = MonitorThirdPosition(m, w);
    Backend().MoveWindowTo(window, at.X, at.Y);
}

}  // namespace forms
