// The headless list box model: the list box's answers as the system gives them.
#include "platform/forms/headless/HeadlessListBox.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/ListBoxMessages.h"

namespace forms::headless {

// Keeps the state of a list box and changes it as messages ask, with Answer turning a message into
// work on the items. In a multiple-selection list an item's own flag holds its selection, while in
// a single-selection list selected_ holds the index and the flags stay unused. Insert and Delete
// move selected_ so that it stays on the same item, and Delete keeps top_ inside the list. One
// item height, at least 1, applies to the whole list.
TListBoxModel::TListBoxModel(uint32_t style, int itemHeight, int clientWidth)
    : style_(style), itemHeight_(std::max(1, itemHeight)), clientWidth_(clientWidth) {}

bool TListBoxModel::MultiSelect() const { return (style_ & (LbsMultipleSel | LbsExtendedSel)) != 0; }

// The system's sorted list compares without regard to case and adds after equal items.
int TListBoxModel::SortedPlace(const std::string& text) const {
    int place = 0;
    // Into a, B, c the text b goes at place 2. The scan stops at the first greater item, so it
    // relies on the items being in order already.
    while (place < static_cast<int>(items_.size()) && CompareText(items_[static_cast<size_t>(place)].text, text) <= 0)
        ++place;
    return place;
}

int TListBoxModel::Insert(intptr_t index, const char* text) {
    const int count = static_cast<int>(items_.size());
    // An index of -1 appends, as does one equal to the count.
    if (index == -1) index = count;
    if (index < 0 || index > count) return LbErr;
    items_.insert(items_.begin() + index, TItem{text ? text : "", 0, false});
    // Without a selection selected_ is -1, below any index accepted here, so it does not move.
    if (!MultiSelect() && selected_ >= index) ++selected_;
    return static_cast<int>(index);
}

int TListBoxModel::Delete(intptr_t index) {
    if (!Valid(index)) return LbErr;
    items_.erase(items_.begin() + index);
    if (!MultiSelect()) {
        if (selected_ == index) selected_ = -1;
        else if (selected_ > index) --selected_;
    }
    top_ = std::min(top_, std::max(0, static_cast<int>(items_.size()) - 1));
    return static_cast<int>(items_.size());
}

intptr_t TListBoxModel::Answer(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    constexpr intptr_t err = LbErr;
    // The detour through int turns a 32-bit -1 in wParam, 0xFFFFFFFF, back into -1 where pointers
    // have 64 bits.
    const auto index = static_cast<intptr_t>(static_cast<int>(wParam));
    const auto* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case LbAddString:
        return Insert((style_ & LbsSort) ? SortedPlace(text ? text : "") : -1, text);
    case LbInsertString:
        return Insert(index, text);
    case LbDeleteString:
        return Delete(index);
    case LbResetContent:
        items_.clear();
        selected_ = -1;
        top_ = 0;
        return 0;
    case LbGetCount:
        return static_cast<intptr_t>(items_.size());
    case LbGetTextLen:
        return Valid(index) ? static_cast<intptr_t>(items_[static_cast<size_t>(index)].text.size()) : err;
    case LbGetText: {
        if (!Valid(index) || !lParam) return LbErr;
        const std::string& s = items_[static_cast<size_t>(index)].text;
        // The caller's buffer must have room for the length LbGetTextLen gives plus one byte, as
        // the terminator is copied too.
        std::memcpy(reinterpret_cast<char*>(lParam), s.c_str(), s.size() + 1);
        return static_cast<intptr_t>(s.size());
    }
    case LbGetItemData:
        return Valid(index) ? items_[static_cast<size_t>(index)].data : err;
    case LbSetItemData:
        if (!Valid(index)) return LbErr;
        items_[static_cast<size_t>(index)].data = lParam;
        return 0;
    case LbGetCurSel:
        return selected_;
    case LbSetCurSel:
        if (MultiSelect()) return LbErr;
        // An index outside the list, -1 included, clears the selection and is answered with LbErr.
        selected_ = Valid(index) ? static_cast<int>(index) : -1;
        return Valid(index) ? index : err;
    case LbGetSel:
        if (!Valid(index)) return LbErr;
        return MultiSelect() ? (items_[static_cast<size_t>(index)].selected ? 1 : 0) : (selected_ == index ? 1 : 0);
    case LbSetSel: {
        if (!MultiSelect()) return LbErr;
        // Here lParam names the item and wParam holds the new state, with -1 for all items.
        const auto item = static_cast<intptr_t>(static_cast<int>(lParam));
        if (item == -1) {
            for (auto& i : items_) i.selected = wParam != 0;
            return 0;
        }
        if (!Valid(item)) return LbErr;
        items_[static_cast<size_t>(item)].selected = wParam != 0;
        return 0;
    }
    case LbGetTopIndex:
        return top_;
    case LbSetTopIndex:
        if (index < 0 || (index > 0 && !Valid(index))) return LbErr;
        top_ = static_cast<int>(index);
        return 0;
    case LbGetItemRect: {
        if (!lParam || (index != 0 && !Valid(index))) return LbErr;
        auto* rect = reinterpret_cast<TRect*>(lParam);
        // Items above the top one get negative positions: at height 13 with top_ 2, item 5 starts
        // at 39 and item 1 at -13. Index 0 gets a rectangle even in an empty list.
        const int top = static_cast<int>(index - top_) * itemHeight_;
        *rect = {0, top, clientWidth_, top + itemHeight_};
        return 0;
    }
    case LbGetItemHeight:
        return itemHeight_;
    case LbSetItemHeight:
        if ((lParam & 0xFFFF) <= 0 || (lParam & 0xFFFF) > 255) return LbErr;
        itemHeight_ = static_cast<int>(lParam & 0xFFFF);
        return 0;
    case LbSetTabStops:
    case LbSetColumnWidth:
    case WmSetRedraw:
        return 0;
    default:
        return 0;
    }
}

}  // namespace forms::headless
