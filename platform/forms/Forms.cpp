// Controls, windowed controls and the application object.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <unordered_map>

#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListWindowReports.h"
#include "platform/forms/StdCtrls.h"

namespace forms {

namespace {
// Maps each window handle to its control. SetHandleFromBackend and DestroyHandle keep it in step
// with handle_, and FromHandle reads it.
std::unordered_map<WindowHandle, TControl*>& HandleMap() {
    static std::unordered_map<WindowHandle, TControl*> map;
    return map;
}
}  // namespace

// ---- TControl

TControl::TControl() = default;

TControl::~TControl() {
    // By now the object is only a TControl, so a subclass's DestroyingHandle no longer runs from
    // here. A subclass that relies on it has to call DestroyHandle in its own destructor.
    DestroyHandle();
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become 0. Unchanged bounds end the call below, so neither the backend nor the
    // parent hears of them.
    TRect bounds{left, top, left + std::max(width, 0), top + std::max(height, 0)};
    if (bounds == bounds_) return;
    bounds_ = bounds;
    BoundsChanged();
    // The parent has the last word on an aligned control: its Realign may replace the position
    // just set, keeping only the size the alignment uses.
    if (parent_ && align_ != TAlign::None) parent_->Realign();
}

void TControl::BoundsFromBackend(const TRect& bounds) {
    if (bounds == bounds_) return;
    bounds_ = bounds;
    // The window already has these bounds, so they are not sent back to it; only the children are
    // laid out again.
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->Realign();
}

void TControl::BoundsChanged() {
    if (handle_) Backend().BoundsChanged(*this);
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    if (parent_) parent_->Realign();
}

void TControl::SetCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    TextChanged();
}

void TControl::TextChanged() {
    if (handle_) Backend().TextChanged(*this);
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // A form goes through ShowingChanged even without a window, since showing is what creates it.
    // Other controls tell the backend only once they have a window.
    if (auto* form = dynamic_cast<TForm*>(this)) {
        form->ShowingChanged();
        ReportListWindow(*form);
        return;
    }
    if (handle_) Backend().VisibleChanged(*this);
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (handle_) Backend().EnabledChanged(*this);
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    FontChanged();
}

void TControl::FontChanged() {
    if (handle_) Backend().FontChanged(*this);
}

void TControl::SetColor(TColor color) { color_ = color; }

TForm* TControl::ParentForm() {
    for (TControl* c = this; c; c = c->parent_)
        if (auto* form = dynamic_cast<TForm*>(c)) return form;
    return nullptr;
}

void TControl::Click() {
    if (OnClick) OnClick(*this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(*this);
}

void TControl::CreateParams(TCreateParams& params) {
    params.caption = caption_;
    params.style = WsChild | (visible_ ? uint32_t{WsVisible} : 0u);
    params.x = bounds_.Left;
    params.y = bounds_.Top;
    params.width = bounds_.Width();
    params.height = bounds_.Height();
    // Reads the parent's handle without asking for one, so filling in the parameters never creates
    // a window.
    params.parentWindow = parent_ ? parent_->HandleIfAllocated() : nullptr;
}

WindowHandle TControl::Handle() {
    if (handle_) return handle_;
    // A child's window needs its parent's first. Creating the parent's also creates those of its
    // children, normally this one too, hence the second check of handle_.
    if (parent_ && !parent_->HandleAllocated()) {
        parent_->Handle();  // makes the children too
        if (handle_) return handle_;
    }
    WindowHandle made = Backend().CreateHandle(*this);
    if (!made) return nullptr;
    // The handle is stored before the children are visited, so they find their parent's window
    // ready and don't call back into its creation. HandleCreated comes last, after the children
    // have had their turn.
    SetHandleFromBackend(made);
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < self->ControlCount(); ++i) self->Control(i)->Handle();
    HandleCreated();
    return handle_;
}

void TControl::Repaint() {
    if (handle_) Backend().Repaint(*this);
}

intptr_t TControl::Perform(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!Handle()) return 0;
    return Backend().SendToWindow(*this, message, wParam, lParam);
}

void TControl::SetHandleFromBackend(WindowHandle handle) {
    if (handle_) HandleMap().erase(handle_);
    handle_ = handle;
    if (handle_) HandleMap()[handle_] = this;
}

void TControl::DestroyHandle() {
    if (!handle_) return;
    // Children go first, while the parent's window still exists. DestroyingHandle then runs with
    // handle_ still valid, so an override can still talk to the window.
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < self->ControlCount(); ++i) self->Control(i)->DestroyHandle();
    DestroyingHandle();
    Backend().DestroyHandle(*this);
    HandleMap().erase(handle_);
    handle_ = nullptr;
}

TControl* TControl::FromHandle(WindowHandle handle) {
    if (!handle) return nullptr;
    auto it = HandleMap().find(handle);
    return it == HandleMap().end() ? nullptr : it->second;
}

void TControl::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::Remove && component == popupMenu_) popupMenu_ = nullptr;
}

// ---- TWinControl

TWinControl::~TWinControl() {
    // This can't be left to ~TControl: there the cast to TWinControl fails and the children's
    // windows would be passed over.
    DestroyHandle();
    // The children are not deleted, only detached, so that their own destructors don't call
    // RemoveControl on a parent that is gone.
    for (TControl* child : controls_) child->parent_ = nullptr;
    controls_.clear();
}

TControl* TWinControl::Control(int index) const {
    return index >= 0 && index < ControlCount() ? controls_[static_cast<size_t>(index)] : nullptr;
}

void TWinControl::InsertControl(TControl* control) {
    if (!control || control->parent_ == this || control == this) return;
    if (control->parent_) control->parent_->RemoveControl(control);
    controls_.push_back(control);
    control->parent_ = this;
    // The child is already in the list with its parent_ set, because creating its window reads the
    // parent's handle.
    if (HandleAllocated()) control->Handle();
    ControlChange(control, true);
    // The walk starts with this control itself and goes up through its parents until one answers
    // true.
    for (TWinControl* up = this; up; up = up->Parent())
        if (up->DescendantInserted(control)) break;
    if (control->Align() != TAlign::None) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    // The active control is cleared before the child's window goes, so the form does not keep a
    // pointer to a control that has left. The child itself is not deleted.
    if (TForm* form = ParentForm(); form && form->ActiveControl() == control) form->SetActiveControl(nullptr);
    control->DestroyHandle();
    controls_.erase(it);
    control->parent_ = nullptr;
    ControlChange(control, false);
}

TRect TWinControl::ClientRect() const {
    TSize size = ClientSize();
    return {0, 0, size.cx, size.cy};
}

void TWinControl::BoundsChanged() {
    TControl::BoundsChanged();
    Realign();
}

void TWinControl::Realign() {
    // Children take their strips from the free rectangle in order of insertion. In a 200 by 100
    // area, a Top child 20 high and then a Left child 50 wide leave 50, 20, 200, 100; inserted the
    // other way round, the Left child would have the full height.
    TRect free = ClientRect();
    for (TControl* c : controls_) {
        switch (c->Align()) {
        case TAlign::Top:
            c->bounds_ = {free.Left, free.Top, free.Right, free.Top + c->Height()};
            free.Top += c->Height();
            break;
        case TAlign::Bottom:
            c->bounds_ = {free.Left, free.Bottom - c->Height(), free.Right, free.Bottom};
            free.Bottom -= c->Height();
            break;
        case TAlign::Left:
            c->bounds_ = {free.Left, free.Top, free.Left + c->Width(), free.Bottom};
            free.Left += c->Width();
            break;
        case TAlign::Right:
            c->bounds_ = {free.Right - c->Width(), free.Top, free.Right, free.Bottom};
            free.Right -= c->Width();
            break;
        default:
            continue;
        }
        // bounds_ is written directly because SetBounds would call this same Realign from inside
        // the loop. A windowed child lays out its own children from BoundsChanged.
        c->BoundsChanged();
    }
    // Client children wait for a second pass, so they get what all the strips leave, wherever they
    // stand in the list. Several of them share the same rectangle.
    for (TControl* c : controls_) {
        if (c->Align() != TAlign::Client) continue;
        c->bounds_ = free;
        c->BoundsChanged();
    }
}

void TWinControl::SetFocus() {
    // Goes through the form, so that its activeControl_ and the real focus change together.
    if (TForm* form = ParentForm(); form && form != this) form->SetActiveControl(this);
}

bool TWinControl::Focused() { return HandleAllocated() && Backend().HasFocus(*this); }

// ---- TApplication

bool TApplication::HelpContext(int context, const std::string& helpFile) {
    // A file named by the caller wins over the application's own; with neither, the answer is
    // false and no help is opened.
    std::string file = helpFile.empty() ? HelpFile : helpFile;
    if (file.empty()) return false;
    return os::ShowHelp(nullptr, file, os::HelpContext, static_cast<uintptr_t>(context));
}

void TApplication::HandleException(const std::exception* error) {
    std::string message = error ? error->what() : "An unexpected error occurred";
    if (OnException) {
        try {
            OnException(message);
            // When OnException itself throws, its error is dropped and the original message goes
            // to stderr, so nothing escapes to callers such as DoShow.
            return;
        } catch (...) {
        }
    }
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), message.c_str());
}

void TApplication::HandleCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        HandleException(&e);
    } catch (...) {
        HandleException(nullptr);
    }
}

void TApplication::ProcessMessages() { Backend().ProcessMessages(); }

TApplication& Application() {
    static TApplication application;
    return application;
}

}  // namespace forms
