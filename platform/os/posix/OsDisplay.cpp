// POSIX has no screen of ours: one fixed monitor, help calls recorded, no keys down.
#include "platform/os/OsDisplaySystem.h"


#include <cstdio>

namespace os::sys {

namespace {
constexpr TRect kScreen{0, 0, 1024, 768};
constexpr TRect kWorkArea{0, 0, 1024, 738};
MonitorHandle PrimaryMonitor() { return reinterpret_cast<MonitorHandle>(uintptr_t{1}); }
}  // namespace

MonitorHandle ActiveMonitor() { return PrimaryMonitor(); }
MonitorHandle MonitorOfWindow(WindowHandle) { return PrimaryMonitor(); }

bool MonitorBounds(MonitorHandle monitor, TRect* bounds, TRect* workArea) {
    if (monitor != PrimaryMonitor()) return false;
    if (bounds) *bounds = kScreen;
    if (workArea) *workArea = kWorkArea;
    return true;
}

int ScreenWidth() { return kScreen.Width(); }
int ScreenHeight() { return kScreen.Height(); }
bool WindowBounds(WindowHandle, TRect*) { return false; }
bool MoveWindowTo(WindowHandle, int, int) { return false; }

bool ShowHelp(WindowHandle window, const std::string& file, uint32_t command, uintptr_t data) {
    HelpLog().push_back({window, file, command, data});
    return true;
}

TPoint CursorPos() { return {}; }
bool KeyDown(uint16_t) { return false; }
// No such key here: the host program answers for it (macrohost maps Ctrl+C).
bool BreakKeyPressed() { return false; }

void SystemVersion(uint32_t* major, uint32_t* minor) {
    // A POSIX system counts as a current one: the native visual style applies.
    *major = 10;
    *minor = 0;
}

bool MessageFont(TMessageFont* font) {
    if (font) *font = {"Tahoma", -11, 400, false};
    return true;
}

void MessageBeep(uint32_t) { std::fputc('\a', stderr); }

}  // namespace os::sys
