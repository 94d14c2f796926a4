#include "platform/host/HostScreen.h"

#include <algorithm>

namespace host {

void THostScreen::Beep() {
    if (onBeep) onBeep();
}

void THostScreen::Pumped() {
    if (onPumped) onPumped();
}

bool THostScreen::BreakQuestion() { return onBreakQuestion && onBreakQuestion(); }

void THostScreen::BoxShown(const std::string& caption, const std::string& text) {
    if (onMessageBox) onMessageBox(caption, text);
}

void THostScreen::ListWindow(const void* window, const char* caption, bool visible, const char* items, int selected) {
    auto found = std::find_if(windows_.begin(), windows_.end(),
                              [window](const TListWindow& shown) { return shown.window == window; });
    if (found == windows_.end()) {
        TListWindow made;
        made.window = window;
        found = windows_.insert(windows_.end(), std::move(made));
    }
    found->caption = caption ? caption : "";
    found->visible = visible;
    found->selected = selected;
    found->items.clear();
    std::string item;
    // "a\n\nb" yields "a", an empty item and "b": the last text counts even without its line feed.
    for (const char* c = items ? items : ""; *c; ++c) {
        if (*c != '\n') {
            item += *c;
            continue;
        }
        found->items.push_back(std::move(item));
        // A moved-from string has no specified content, so it is emptied before the next item.
        item.clear();
    }
    if (!item.empty()) found->items.push_back(std::move(item));
}

void THostScreen::WindowGone(const void* window) {
    std::erase_if(windows_, [window](const TListWindow& shown) { return shown.window == window; });
}

std::vector<std::string> THostScreen::ItemsOf(const std::string& caption) const {
    // Hidden windows are searched too; of equal captions the earliest entry wins.
    for (const TListWindow& shown : windows_)
        if (shown.caption == caption) return shown.items;
    return {};
}

}  // namespace host
