// The standard controls and pop-up menus.
#include "platform/forms/StdCtrls.h"

#include "platform/forms/Backend.h"

namespace forms {

// ---- TButton

TButton::TButton() {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.style |= WsTabStop;
}

void TButton::Click() {
    // mrNone leaves the form's result as it is, so a plain button runs its handler without
    // touching it.
    if (modalResult_ != mrNone)
        if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
    TWinControl::Click();
}

// ---- TLabel

TLabel::TLabel() {
    SetBounds(0, 0, 65, 13);
}

void TLabel::CreateParams(TCreateParams& params) { TControl::CreateParams(params); }

std::string TLabel::DisplayText() const {
    if (!showAccelChar_) return Caption();
    // "&x" shows x (underlined), "&&" shows one ampersand.
    std::string out;
    const std::string& text = Caption();
    for (size_t i = 0; i < text.size(); ++i) {
        // Steps over the mark and takes the next character as it stands: "&&" gives "&" and "a&b"
        // gives "ab". A lone "&" at the very end has nothing to mark and is kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// ---- TImage

void TImage::CreateParams(TCreateParams& params) { TControl::CreateParams(params); }

// ---- TEdit

TEdit::TEdit() {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

void TEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.style |= WsTabStop;
    // The border flag is read only here; SetBorderSingle just stores it and does not touch an
    // existing window.
    if (border_) params.exStyle |= WsExClientEdge;
}

void TEdit::SelectAll() { SetSelection(0, static_cast<int>(Text().size())); }

void TEdit::SetSelection(int start, int length) {
    int size = static_cast<int>(Text().size());
    // The start is clamped first because the length is then cut to what remains after it. With a
    // text of 5 bytes, start 3 and length 10 become 3 and 2, while start 9 and length 1 become 5
    // and 0.
    selStart_ = start < 0 ? 0 : (start > size ? size : start);
    selLength_ = length < 0 ? 0 : (selStart_ + length > size ? size - selStart_ : length);
    if (HandleAllocated()) Backend().SelectionChanged(*this);
}

// ---- TMemo

namespace {
// Puts the break between lines, not after the last: "a" and "b" give "a\r\nb". An empty list and a
// list of one empty line both give an empty text.
std::string JoinLines(const TStringList& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}
}  // namespace

TMemo::TMemo() {
    SetBounds(0, 0, 185, 89);
    lines_.OnChange = [this] {
        // TextFromBackend fills lines_ with syncing_ set, so this handler returns early and does
        // not send typed text back through SetCaption.
        if (syncing_) return;
        syncing_ = true;
        SetCaption(JoinLines(lines_));
        syncing_ = false;
    };
}

void TMemo::CreateParams(TCreateParams& params) {
    TEdit::CreateParams(params);
    if (scrollBars_ == TScrollStyle::Vertical || scrollBars_ == TScrollStyle::Both) params.style |= WsVScroll;
    if (scrollBars_ == TScrollStyle::Horizontal || scrollBars_ == TScrollStyle::Both) params.style |= WsHScroll;
}

void TMemo::TextFromBackend(const std::string& text) {
    if (syncing_) return;
    // Must be set before lines_ changes, since SetText can fire OnChange. The same flag turns away
    // a call that arrives while OnChange is setting the caption.
    syncing_ = true;
    lines_.SetText(text);
    CaptionFromBackend(text);
    syncing_ = false;
}

// ---- TPanel

TPanel::TPanel() { SetBounds(0, 0, 185, 41); }

void TPanel::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // Only Lowered changes the window style; None and Raised produce the same parameters here.
    if (bevelOuter_ == TBevelCut::Lowered) params.exStyle |= WsExClientEdge;
}

// ---- TListBox

TListBox::TListBox() {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    items_.OnChange = [this] {
        // Runs before the backend and the report are told, so both find an index within the list
        // or -1. With item 2 selected, shrinking the list to two items clears the selection.
        if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
        if (HandleAllocated()) Backend().ItemsChanged(*this);
        ListContentChanged(*this);
    };
}

void TListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.style |= WsTabStop | WsVScroll;
    if (border_) params.exStyle |= WsExClientEdge;
}

void TListBox::SetItemIndex(int index) {
    // -1 means no selection, and an index out of range is turned into it rather than refused.
    if (index < -1 || index >= items_.Count()) index = -1;
    itemIndex_ = index;
    if (HandleAllocated()) Backend().ItemIndexChanged(*this);
    ListContentChanged(*this);
}

// The selection came from the backend, so it is not told again as SetItemIndex would do; only the
// report goes out.
void TListBox::ItemIndexFromBackend(int index) {
    itemIndex_ = index;
    ListContentChanged(*this);
}

// ---- TPopupMenu

TMenuItem* TPopupMenu::Add(std::string name, std::string caption, TShortCut shortCut,
                           std::function<void(TMenuItem&)> onClick) {
    auto* item = Make<TMenuItem>(this);
    item->SetName(std::move(name));
    item->Caption = std::move(caption);
    item->ShortCut = shortCut;
    item->OnClick = std::move(onClick);
    return item;
}

TMenuItem* TPopupMenu::FindShortCut(TShortCut shortCut) const {
    // Items without a shortcut hold 0, so a search for 0 would otherwise find the first enabled
    // one of them.
    if (shortCut == 0) return nullptr;
    // Count covers all owned components, and Item answers null for one that is not a menu item,
    // hence the null test. The first match in menu order wins.
    for (int i = 0; i < Count(); ++i)
        if (TMenuItem* item = Item(i); item && item->Enabled && item->ShortCut == shortCut) return item;
    return nullptr;
}

void TPopupMenu::Popup(int x, int y) {
    // A null answer means nothing was chosen; Click itself ignores a disabled item.
    if (TMenuItem* item = Backend().TrackPopupMenu(*this, x, y)) item->Click();
}

std::string ShortCutText(TShortCut shortCut) {
    std::string text;
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scAlt) text += "Alt+";
    // The low byte is the key; the modifier flags were handled above.
    uint16_t key = shortCut & 0xFF;
    switch (key) {
    case os::VkInsert: return text + "Ins";
    case os::VkDelete: return text + "Del";
    case os::VkReturn: return text + "Enter";
    case os::VkEscape: return text + "Esc";
    case os::VkSpace: return text + "Space";
    case os::VkBack: return text + "BkSp";
    case os::VkTab: return text + "Tab";
    default: break;
    }
    // Covers F1 to F24: a key four above VkF1 gives "F5".
    if (key >= os::VkF1 && key < os::VkF1 + 24) return text + "F" + std::to_string(key - os::VkF1 + 1);
    // Letter and digit keys have their upper-case ASCII character as key code, so it is appended
    // directly.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return text + static_cast<char>(key);
    // A key without a name is shown by its decimal number, such as "Alt+#200"; a shortcut of 0
    // gives an empty text.
    return shortCut ? text + "#" + std::to_string(key) : std::string();
}

}  // namespace forms
