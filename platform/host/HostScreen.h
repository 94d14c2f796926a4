// What a person would see of the loaded library on the host's screen, as the library's
// operating-system layer reports it (MsHostObserver): the beeps, the message pumps and the
// windows that show lists, with their items, and the message boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class THostScreen {
public:
    struct TListWindow {
        const void* window = nullptr;
        std::string caption;
        bool visible = false;
        std::vector<std::string> items;
        int selected = -1;
    };

    // Called for each beep and after each message pump; either may be empty.
    std::function<void()> onBeep;
    std::function<void()> onPumped;
    // Asked while a script runs whether the user pressed Ctrl+Break; empty: no.
    std::function<bool()> onBreakQuestion;
    // Called for each system message box the library shows, before it is answered.
    std::function<void(const std::string& caption, const std::string& text)> onMessageBox;

    void Beep();
    void Pumped();
    bool BreakQuestion();
    void BoxShown(const std::string& caption, const std::string& text);
    // items: each item ended by a line feed (null: none).
    void ListWindow(const void* window, const char* caption, bool visible, const char* items, int selected);
    void WindowGone(const void* window);

    // The items of the list window with this caption, in order; empty while there is none.
    std::vector<std::string> ItemsOf(const std::string& caption) const;
    const std::vector<TListWindow>& Windows() const { return windows_; }

private:
    std::vector<TListWindow> windows_;
};

// The screen the host program's MsHostObserver reports to (null: none, reports are dropped).
void SetObservedScreen(THostScreen* screen);

// The screen a debug session watches for as long as it lives: its pumps (and beeps) go to
// the session's handlers. The terminal debugger and the debug adapter both hold one.
class TObservedScreen : public THostScreen {
public:
    explicit TObservedScreen(std::function<void()> pumped, std::function<void()> beep = {}) {
        onPumped = std::move(pumped);
        onBeep = std::move(beep);
        SetObservedScreen(this);
    }
    ~TObservedScreen() { SetObservedScreen(nullptr); }
    TObservedScreen(const TObservedScreen&) = delete;
    TObservedScreen& operator=(const TObservedScreen&) = delete;
};

}  // namespace host
