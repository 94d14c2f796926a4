// The list box control, its two items adapters and the natural order.
#include "src/ui/NorvikStdCtrls.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/forms/ListBoxMessages.h"

using namespace forms;

namespace {
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool Contains(const TRect& r, const TPoint& p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

intptr_t TextParam(const std::string& text) { return reinterpret_cast<intptr_t>(text.c_str()); }

// An insertion the window refused raises the out-of-resources error.
int CheckedInsert(TNorvikCustomListBox& list, int index, const std::string& text) {
    // LB_INSERTSTRING leaves the item at the given index even in a window created with LbsSort,
    // which the natural order relies on.
    auto answer = static_cast<int>(list.Perform(LbInsertString, static_cast<uintptr_t>(index), TextParam(text)));
    if (answer < 0) throw EOutOfResources(norvik::InsertLineError);
    return answer;
}
}  // namespace

void RaiseListIndexError(int index) {
    char text[64];
    std::snprintf(text, sizeof text, norvik::ListIndexError, index);
    throw EListError(text);
}

// ---- natural order

unsigned char SortFoldChar(unsigned char c) {
    // Letters fold to upper case, and punctuation that ASCII puts above the digits moves to 1..18,
    // below the space and the digits: '_' is 95, becomes 12 and so sorts before '0' at 48.
    if (c >= 97 && c <= 122) return static_cast<unsigned char>(c - 32);
    if (c >= 58 && c <= 64) return static_cast<unsigned char>(c - 57);
    if (c >= 91 && c <= 96) return static_cast<unsigned char>(c - 83);
    if (c >= 123 && c <= 126) return static_cast<unsigned char>(c - 108);
    return c;
}

int DigitRunLength(std::string_view text, size_t at) {
    int n = 0;
    while (at < text.size() && IsDigit(static_cast<unsigned char>(text[at]))) {
        ++n;
        ++at;
    }
    return n;
}

// Finds the first pair of characters that differ after folding and decides there; numbers are
// ranked by digit count before digit value. "a9" against "a10" differs at '9' and '1', the runs
// are 1 and 2 long, so "a9" comes first although '9' is the greater digit.
int CompareNatural(std::string_view a, std::string_view b) {
    // The loop reads position 0 before it checks a length, so empty texts must skip it.
    if (!a.empty() && !b.empty()) {
        for (size_t i = 0;; ++i) {
            const auto rawA = static_cast<unsigned char>(a[i]), rawB = static_cast<unsigned char>(b[i]);
            const unsigned char ca = SortFoldChar(rawA), cb = SortFoldChar(rawB);
            if (ca != cb) {
                const bool digitA = IsDigit(ca), digitB = IsDigit(cb);
                // The characters before i matched, so digits there mean the difference falls
                // inside or at the end of a number. Without this test "x12" would sort before
                // "x1b", because '2' is below 'B'.
                const bool afterDigits =
                    i > 0 && IsDigit(static_cast<unsigned char>(a[i - 1])) && IsDigit(static_cast<unsigned char>(b[i - 1]));
                if (digitA && digitB) {
                    const int provisional = ca < cb ? -1 : 1;
                    const int runA = DigitRunLength(a, i), runB = DigitRunLength(b, i);
                    if (runA != runB) return runA > runB ? 1 : -1;
                    return provisional;
                }
                if (digitA && afterDigits) return 1;  // a's number is the longer one
                if (digitB && afterDigits) return -1;
                return ca > cb ? 1 : -1;
            }
            if (i + 1 >= a.size() || i + 1 >= b.size()) break;
        }
    }
    // No difference within the shorter text: the shorter one comes first, and texts that differ
    // only in case are equal.
    if (a.size() == b.size()) return 0;
    return a.size() > b.size() ? 1 : -1;
}

// ---- TNorvikCustomListBox

TNorvikCustomListBox::TNorvikCustomListBox() {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    items_ = std::make_unique<TListBoxStrings>(*this);
}

TNorvikCustomListBox::~TNorvikCustomListBox() = default;

void TNorvikCustomListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.windowClass = "LISTBOX";
    // LbsHasStrings makes the window keep the texts even when it is owner-drawn, so they can be
    // read back; LbsNotify makes it report selections and double clicks, which WindowNotification
    // handles.
    params.style |= WsHScroll | WsVScroll | LbsHasStrings | LbsNotify;
    if (TabStop()) params.style |= WsTabStop;
    if (sorted_) params.style |= LbsSort;
    if (multiSelect_) params.style |= extendedSelect_ ? LbsExtendedSel : LbsMultipleSel;
    if (columns_ != 0) params.style |= LbsMultiColumn;
    if (!integralHeight_) params.style |= LbsNoIntegralHeight;
    if (tabWidth_ != 0) params.style |= LbsUseTabStops;
    switch (style_) {
    case TListBoxStyle::Standard: break;
    case TListBoxStyle::OwnerDrawVariable: params.style |= LbsOwnerDrawVariable; break;
    default: params.style |= LbsOwnerDrawFixed; break;
    }
    if (borderStyle_ == TListBorderStyle::Single) {
        if (ctl3D_) params.exStyle |= WsExClientEdge;
        else params.style |= WsBorder;
    }
}

void TNorvikCustomListBox::HandleCreated() {
    TWinControl::BoundsChanged();  // the window takes the control's own place again
    if (tabWidth_ != 0) {
        int stops = tabWidth_;
        // With a count of 1 the window repeats this one distance as its tab stops across the row.
        Perform(LbSetTabStops, 1, reinterpret_cast<intptr_t>(&stops));
    }
    SetColumnWidth();
    if (saveItems_) {
        std::unique_ptr<TStringList> carried = std::move(saveItems_);
        items_->Assign(*carried);
        // Selecting comes after scrolling, because LB_SETCURSEL scrolls as needed to bring the
        // selected item into view.
        SetTopIndex(saveTopIndex_);
        SetItemIndex(saveItemIndex_);
    }
}

void TNorvikCustomListBox::DestroyingHandle() {
    // The item data, selection and scroll position live in the window and go with it, so they are
    // copied out here for HandleCreated to put back. An empty list saves nothing.
    if (items_->Count() == 0) return;
    auto carried = std::make_unique<TStringList>();
    for (int i = 0; i < items_->Count(); ++i) carried->AddObject(items_->Get(i), GetItemData(i));
    saveTopIndex_ = TopIndex();
    saveItemIndex_ = ItemIndex();
    saveItems_ = std::move(carried);
}

void TNorvikCustomListBox::RecreateWnd() {
    // Setters that change creation styles come here, since CreateParams reads them only when a
    // window is made. Without a window there is nothing to rebuild: the next creation picks up the
    // new value.
    if (!HandleAllocated()) return;
    DestroyHandle();
    Handle();
}

void TNorvikCustomListBox::BoundsChanged() {
    TWinControl::BoundsChanged();
    SetColumnWidth();
}

void TNorvikCustomListBox::SetColumnWidth() {
    // The result is the width less 2, divided by the columns and rounded up: 121 wide with 3
    // columns gives (121 + 3 - 3) / 3 = 40. Testing columns_ first also prevents a division by
    // zero.
    if (columns_ > 0 && Width() > 0 && HandleAllocated())
        Perform(LbSetColumnWidth, static_cast<uintptr_t>((Width() + columns_ - 3) / columns_));
}

int TNorvikCustomListBox::ItemIndex() { return static_cast<int>(Perform(LbGetCurSel)); }

void TNorvikCustomListBox::SetItemIndex(int index) {
    if (ItemIndex() == index) return;
    Perform(LbSetCurSel, static_cast<uintptr_t>(index));
    // Setting the selection by message makes the window send no LbnSelChange, so the notice is
    // given here.
    ContentChanged();
}

int TNorvikCustomListBox::TopIndex() { return static_cast<int>(Perform(LbGetTopIndex)); }

void TNorvikCustomListBox::SetTopIndex(int index) {
    if (TopIndex() != index) Perform(LbSetTopIndex, static_cast<uintptr_t>(index));
}

bool TNorvikCustomListBox::Selected(int index) {
    auto answer = static_cast<int>(Perform(LbGetSel, static_cast<uintptr_t>(index)));
    if (answer == LbErr) RaiseListIndexError(index);
    return answer > 0;
}

int TNorvikCustomListBox::ItemIndexAtPoint(const TPoint& point, bool existing) {
    if (!Contains(ClientRect(), point)) return -1;
    const int count = items_->Count();
    for (int i = TopIndex(); i < count; ++i) {
        TRect r;
        if (Perform(LbGetItemRect, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(&r)) == LbErr) continue;
        if (Contains(r, point)) return i;
    }
    // The point is inside the client area but on no row: count names the place after the last
    // item, as an insertion would need.
    return existing ? -1 : count;
}

void TNorvikCustomListBox::SetBorderStyle(TListBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    RecreateWnd();
}

void TNorvikCustomListBox::SetColumns(int columns) {
    if (columns == columns_) return;
    // The multi-column style depends only on zero or non-zero, so going from 2 to 3 needs new
    // widths while 0 to 2 needs a new window.
    const bool widthOnly = columns_ != 0 && columns != 0;
    columns_ = columns;
    if (widthOnly) SetColumnWidth();
    else RecreateWnd();
}

void TNorvikCustomListBox::SetExtendedSelect(bool on) {
    if (on == extendedSelect_) return;
    extendedSelect_ = on;
    RecreateWnd();
}

void TNorvikCustomListBox::SetIntegralHeight(bool on) {
    if (on == integralHeight_) return;
    integralHeight_ = on;
    RecreateWnd();
}

int TNorvikCustomListBox::ItemHeight() {
    // Only a standard list sizes its own rows, so only there is the window asked; with no window
    // or no usable rectangle the stored height is answered.
    if (HandleAllocated() && style_ == TListBoxStyle::Standard) {
        TRect r;
        if (Perform(LbGetItemRect, 0, reinterpret_cast<intptr_t>(&r)) != LbErr && r.Height() > 0) return r.Height();
    }
    return itemHeight_;
}

void TNorvikCustomListBox::SetItemHeight(int height) {
    if (height <= 0 || height == itemHeight_) return;
    itemHeight_ = height;
    // An owner-drawn window of fixed row height asks for that height when it is created, so a new
    // one is made.
    RecreateWnd();
}

void TNorvikCustomListBox::SetMultiSelect(bool on) {
    if (on == multiSelect_) return;
    multiSelect_ = on;
    RecreateWnd();
}

void TNorvikCustomListBox::SetSorted(bool on) {
    if (on == sorted_) return;
    sorted_ = on;
    RecreateWnd();
}

void TNorvikCustomListBox::SetStyle(TListBoxStyle style) {
    if (style == style_) return;
    style_ = style;
    RecreateWnd();
}

void TNorvikCustomListBox::SetTabWidth(int width) {
    // Clamping comes before the comparison, so -5 on a list without tab stops changes nothing.
    if (width < 0) width = 0;
    if (width == tabWidth_) return;
    tabWidth_ = width;
    RecreateWnd();
}

void TNorvikCustomListBox::SetCtl3D(bool on) {
    if (on == ctl3D_) return;
    ctl3D_ = on;
    if (borderStyle_ == TListBorderStyle::Single) RecreateWnd();
}

void TNorvikCustomListBox::DrawListItem(int index, const TRect& rect, uint32_t state) {
    if (OnDrawItem) {
        OnDrawItem(*this, index, rect, state);
        return;
    }
    canvas_.FillRect(rect);
    if (index < items_->Count()) canvas_.TextOutAt(rect.Left + 2, rect.Top, items_->Get(index));
}

void TNorvikCustomListBox::MeasureListItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(*this, index, height);
}

intptr_t TNorvikCustomListBox::GetItemData(int index) { return Perform(LbGetItemData, static_cast<uintptr_t>(index)); }

void TNorvikCustomListBox::SetItemData(int index, intptr_t data) {
    Perform(LbSetItemData, static_cast<uintptr_t>(index), data);
}

void TNorvikCustomListBox::ResetContent() { Perform(LbResetContent); }

void TNorvikCustomListBox::DeleteString(int index) { Perform(LbDeleteString, static_cast<uintptr_t>(index)); }

bool TNorvikCustomListBox::WindowNotification(uint16_t code) {
    switch (code) {
    case LbnSelChange:
        ContentChanged();
        Click();
        return true;
    case LbnDblClk:
        DblClick();
        return true;
    default:
        return false;
    }
}

bool TNorvikCustomListBox::DrawItem(const TDrawItem& item) {
    // The device context is borrowed for this one item, so all drawing must happen before the
    // handle is cleared again below.
    canvas_.Handle = item.deviceContext;
    canvas_.Font = Font();
    canvas_.BrushColor = Color();
    if (item.itemId >= 0 && (item.state & OdsSelected)) {
        canvas_.BrushColor = SystemColor(ColorHighlight);
        canvas_.Font.Color = SystemColor(ColorHighlightText);
    }
    // A list box without items sends item -1, so that the focus can still be shown on an empty
    // list.
    if (item.itemId < 0) canvas_.FillRect(item.rect);
    else DrawListItem(item.itemId, item.rect, item.state);
    if (item.state & OdsFocus) canvas_.DrawFocusRect(item.rect);
    canvas_.Font = Font();
    canvas_.Handle = nullptr;
    return true;
}

bool TNorvikCustomListBox::MeasureItem(TMeasureItem& item) {
    item.height = itemHeight_;
    if (style_ == TListBoxStyle::OwnerDrawVariable) MeasureListItem(item.itemId, item.height);
    return true;
}

bool TNorvikCustomListBox::PaintWindow(void* deviceContext) {
    const int count = items_->Count();
    int y = 0;
    // Rows are stacked by measured height from the top index until one would start at or below the
    // bottom: at 97 high with rows of 16, the seventh starts at 96 and is still drawn. The state
    // passed is 0, so DrawItem adds neither highlight nor focus.
    for (int index = TopIndex(); index < count && y < Height(); ++index) {
        TMeasureItem measure{index, Width(), itemHeight_, GetItemData(index)};
        MeasureItem(measure);
        TDrawItem draw{index, OdaDrawEntire, 0, deviceContext, {0, y, Width(), y + measure.height}, measure.itemData};
        DrawItem(draw);
        y += measure.height;
    }
    return true;
}

std::vector<std::string> TNorvikCustomListBox::ListTexts() const {
    return HandleAllocated() ? items_->Lines() : std::vector<std::string>{};
}

int TNorvikCustomListBox::ListSelection() const {
    return HandleAllocated() ? const_cast<TNorvikCustomListBox*>(this)->ItemIndex() : -1;
}

void TNorvikCustomListBox::ContentChanged() {
    // Held back during a batch of changes; SetUpdateState calls this again when the batch ends.
    if (!items_->Updating()) ListContentChanged(*this);
}

// ---- TNorvikListBox

TNorvikListBox::TNorvikListBox() { SetItemsAdapter(std::make_unique<TNorvikListBoxStrings>(*this)); }

int TNorvikListBox::NaturalInsertPosition(const std::string& text) const {
    const TStrings& items = Items();
    const int n = items.Count();
    if (n <= 0) return 0;
    // The items must already stand in natural order. For "a9" in "a1", "a2", "a10", mid 1 gives
    // "a2", which is smaller, so lo becomes 2 and the last test against "a10" returns 2. A text
    // equal to an item goes before it.
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareNatural(text, items.Get(mid)) <= 0) hi = mid;
        else lo = mid + 1;
    }
    // hi starts at the last item, so only this test can answer n, the place after the end.
    return CompareNatural(text, items.Get(lo)) > 0 ? lo + 1 : lo;
}

// ---- TListBoxStrings

int TListBoxStrings::Count() const { return static_cast<int>(listBox_.Perform(LbGetCount)); }

std::string TListBoxStrings::Get(int index) const {
    auto length = static_cast<int>(listBox_.Perform(LbGetTextLen, static_cast<uintptr_t>(index)));
    if (length < 0) RaiseListIndexError(index);
    // The length excludes the terminating zero that LbGetText writes, hence one byte more.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    auto got = static_cast<int>(
        listBox_.Perform(LbGetText, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(buffer.data())));
    if (got < 0) RaiseListIndexError(index);
    return std::string(buffer.data(), static_cast<size_t>(std::min(got, length)));
}

void TListBoxStrings::Put(int index, const std::string& text) {
    const int selected = listBox_.ItemIndex();
    TStrings::Put(index, text);
    listBox_.SetItemIndex(selected);
}

intptr_t TListBoxStrings::GetObject(int index) const {
    intptr_t data = listBox_.GetItemData(index);
    if (data == LbErr) RaiseListIndexError(index);
    return data;
}

void TListBoxStrings::PutObject(int index, intptr_t object) { listBox_.SetItemData(index, object); }

int TListBoxStrings::Add(const std::string& text) {
    // The window picks the place itself when it was created sorted, so its answer is the item's
    // real index.
    auto answer = static_cast<int>(listBox_.Perform(LbAddString, 0, TextParam(text)));
    if (answer < 0) throw EOutOfResources(norvik::InsertLineError);
    listBox_.ContentChanged();
    return answer;
}

void TListBoxStrings::Insert(int index, const std::string& text) {
    CheckedInsert(listBox_, index, text);
    listBox_.ContentChanged();
}

void TListBoxStrings::Delete(int index) {
    listBox_.DeleteString(index);
    listBox_.ContentChanged();
}

void TListBoxStrings::Clear() {
    listBox_.ResetContent();
    listBox_.ContentChanged();
}

void TListBoxStrings::SetUpdateState(bool updating) {
    listBox_.Perform(WmSetRedraw, updating ? 0 : 1);
    if (updating) return;
    listBox_.Repaint();
    listBox_.ContentChanged();
}

// ---- TNorvikListBoxStrings

TNorvikListBoxStrings::TNorvikListBoxStrings(TNorvikListBox& listBox)
    : listBox_(listBox), shadow_(std::make_unique<TStringList>()) {}

TNorvikListBoxStrings::~TNorvikListBoxStrings() = default;

int TNorvikListBoxStrings::Count() const { return static_cast<int>(listBox_.Perform(LbGetCount)); }

// Texts come from the shadow list, which must match the window's items one for one; an index
// outside it gives an empty text here instead of an error.
std::string TNorvikListBoxStrings::Get(int index) const { return InShadow(index) ? (*shadow_)[index] : std::string(); }

void TNorvikListBoxStrings::Put(int index, const std::string& text) {
    if (!InShadow(index)) return;
    // Deleting the window's item loses its data and may lose the selection, so both are read
    // first. The new text stays at the same index even when the list is sorted.
    const int selected = listBox_.ItemIndex();
    const intptr_t object = listBox_.GetItemData(index);
    listBox_.DeleteString(index);
    CheckedInsert(listBox_, index, text);
    listBox_.SetItemData(index, object);
    listBox_.SetItemIndex(selected);
    shadow_->SetStrings(index, text);
    listBox_.ContentChanged();
}

intptr_t TNorvikListBoxStrings::GetObject(int index) const {
    intptr_t data = listBox_.GetItemData(index);
    if (data == LbErr) RaiseListIndexError(index);
    return data;
}

void TNorvikListBoxStrings::PutObject(int index, intptr_t object) { listBox_.SetItemData(index, object); }

void TNorvikListBoxStrings::Insert(int index, const std::string& text) {
    // To the window, index -1 means append, so negatives become 0 to keep window and shadow alike.
    if (index < 0) index = 0;
    // The window goes first: if it refuses the item, the exception leaves the shadow as it was.
    CheckedInsert(listBox_, index, text);
    shadow_->Insert(std::min(index, shadow_->Count()), text);
    listBox_.ContentChanged();
}

int TNorvikListBoxStrings::Add(const std::string& text) {
    // The place is worked out here and inserted by index, so the natural order replaces the
    // window's own sort.
    const int index = listBox_.Sorted() ? listBox_.NaturalInsertPosition(text) : Count();
    Insert(index, text);
    return index;
}

void TNorvikListBoxStrings::Delete(int index) {
    if (!InShadow(index)) return;
    listBox_.DeleteString(index);
    shadow_->Delete(index);
    listBox_.ContentChanged();
}

void TNorvikListBoxStrings::Clear() {
    listBox_.ResetContent();
    shadow_->Clear();
    listBox_.ContentChanged();
}

void TNorvikListBoxStrings::SetUpdateState(bool updating) {
    listBox_.Perform(WmSetRedraw, updating ? 0 : 1);
    if (updating) {
        shadow_->BeginUpdate();
        return;
    }
    listBox_.Repaint();
    // The shadow leaves its update state, matching BeginUpdate above, before the content notice
    // goes out.
    shadow_->EndUpdate();
    listBox_.ContentChanged();
}
