// The host program's MsHostObserver: the library's reports go to the screen set here. The
// table is what the library's operating-system layer looks up in the host program; no
// exception may go back across into the library.
#include "platform/host/HostScreen.h"
#include "platform/os/OsHostObserver.h"

namespace host {
namespace {

THostScreen* observed = nullptr;

// The one firewall of the reports: a failing screen drops the report.
template <typename Report>
void ToScreen(const Report& report) noexcept {
    try {
        if (observed) report(*observed);
    } catch (...) {
    }
}

void Beep(uint32_t) {
    ToScreen([](THostScreen& screen) { screen.Beep(); });
}

void Pumped() {
    ToScreen([](THostScreen& screen) { screen.Pumped(); });
}

void ListWindow(const void* window, const char* caption, int visible, const char* items, int selected) {
    ToScreen([&](THostScreen& screen) { screen.ListWindow(window, caption, visible != 0, items, selected); });
}

void WindowGone(const void* window) {
    ToScreen([window](THostScreen& screen) { screen.WindowGone(window); });
}

int BreakPressed() {
    bool pressed = false;
    ToScreen([&pressed](THostScreen& screen) { pressed = screen.BreakQuestion(); });
    return pressed ? 1 : 0;
}

void BoxShown(const char* caption, const char* text, uint32_t) {
    ToScreen([&](THostScreen& screen) { screen.BoxShown(caption ? caption : "", text ? text : ""); });
}

const os::THostObserverTable Table = {sizeof(os::THostObserverTable), Beep, Pumped, ListWindow, WindowGone,
                                      BreakPressed, BoxShown};

}  // namespace

void SetObservedScreen(THostScreen* screen) { observed = screen; }

}  // namespace host

extern "C" const os::THostObserverTable* MsHostObserver() { return &host::Table; }
