// What a stand-in host can see of the libraries it loads, in the form a person sees it on
// a screen: each beep, each message pump, each message box, and the windows that show lists (their caption,
// whether they are shown, their items and selection); and the one thing it tells them: that
// the user pressed the key that stops a script. A host program that wants to watch
// exports MsHostObserver, answering this table; a real host exports nothing and every
// report goes nowhere. The table is plain C, so binaries built apart can share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os {

struct THostObserverTable {
    size_t size;  // of this table, so binaries built apart never mix layouts
    void (*beep)(uint32_t type);
    // Once after each pump of the message queue (a Go run pumps after every step).
    void (*pumped)();
    // A window that shows a list: made, changed, shown or hidden. items holds the item
    // texts, each ended by a line feed; selected is -1 for none.
    void (*listWindow)(const void* window, const char* caption, int visible, const char* items, int selected);
    // The window is gone.
    void (*windowGone)(const void* window);
    // Non-zero when the user asked to stop the running script (Ctrl+Break, or what the
    // host maps to it) since the last question; asked often while a script runs.
    int (*breakPressed)();
    // A system message box is shown: its caption, its text and its MB_ flags.
    void (*messageBox)(const char* caption, const char* text, uint32_t flags);
};

// The host program's table, or null when it exports none (looked up once).
const THostObserverTable* HostObserver();

}  // namespace os

extern "C" const os::THostObserverTable* MsHostObserver();
