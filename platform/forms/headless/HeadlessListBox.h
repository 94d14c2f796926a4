// A list box without a window: the items, item data, selection and top index of the
// system list box, answering the messages a list control sends, so the same control code
// runs headless and on real windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"

namespace forms::headless {

class TListBoxModel {
public:
    // style: the LBS_ bits; itemHeight of every item; clientWidth for the item rectangles.
    TListBoxModel(uint32_t style, int itemHeight, int clientWidth);
    intptr_t Answer(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void SetClientWidth(int width) { clientWidth_ = width; }

private:
    struct TItem {
        std::string text;
        intptr_t data = 0;
        bool selected = false;
    };
    bool MultiSelect() const;
    bool Valid(intptr_t index) const { return index >= 0 && index < static_cast<intptr_t>(items_.size()); }
    int Insert(intptr_t index, const char* text);
    int SortedPlace(const std::string& text) const;
    int Delete(intptr_t index);

    uint32_t style_;
    int itemHeight_;
    int clientWidth_;
    std::vector<TItem> items_;
    int selected_ = -1;
    int top_ = 0;
};

}  // namespace forms::headless
