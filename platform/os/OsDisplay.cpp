// The fake dispatch of the display services; the system's own answers live in
// win32/OsDisplay.cpp and posix/OsDisplay.cpp.
#include "platform/os/OsDisplay.h"

#include <algorithm>
#include <utility>

#include "platform/os/OsDisplaySystem.h"
#include "platform/os/OsHostObserver.h"

namespace os {

namespace {
// Not owned: whoever installs a fake must keep it alive until it is replaced. Null sends the calls
// to the system.
TDisplayFake* installedFake = nullptr;

// A fake's handle is the monitor's index plus one, which keeps null free for "no monitor". With
// one monitor, handle 1 gives monitors[0] and handle 2 gives null. Call it only while a fake is
// installed, as the pointer is not checked here.
const TFakeMonitor* FakeMonitor(MonitorHandle monitor) {
    auto index = reinterpret_cast<uintptr_t>(monitor);
    if (index == 0 || index > installedFake->monitors.size()) return nullptr;
    return &installedFake->monitors[index - 1];
}
}  // namespace

// The previous fake comes back so that a test can restore it afterwards.
TDisplayFake* SetDisplayFake(TDisplayFake* fake) { return std::exchange(installedFake, fake); }
TDisplayFake* DisplayFake() { return installedFake; }

MonitorHandle ActiveMonitor() {
    if (!installedFake) return sys::ActiveMonitor();
    int i = installedFake->activeMonitor;
    // An index of -1, or one past the list, answers null; index 0 becomes handle 1.
    if (i < 0 || i >= static_cast<int>(installedFake->monitors.size())) return nullptr;
    return reinterpret_cast<MonitorHandle>(static_cast<uintptr_t>(i + 1));
}

MonitorHandle MonitorOfWindow(WindowHandle window) {
    if (!installedFake) return sys::MonitorOfWindow(window);
    // The fake knows no windows, so every window counts as being on its active monitor.
    return ActiveMonitor();
}

bool MonitorBounds(MonitorHandle monitor, TRect* bounds, TRect* workArea) {
    if (!installedFake) return sys::MonitorBounds(monitor, bounds, workArea);
    const TFakeMonitor* m = FakeMonitor(monitor);
    if (!m) return false;
    // Either output may be null when the caller needs only the other; an unknown monitor leaves
    // both untouched.
    if (bounds) *bounds = m->bounds;
    if (workArea) *workArea = m->workArea;
    return true;
}

int ScreenWidth() {
    if (!installedFake) return sys::ScreenWidth();
    // The first monitor in the list serves as the primary one, whatever activeMonitor says. An
    // empty list gives 0.
    return installedFake->monitors.empty() ? 0 : installedFake->monitors[0].bounds.Width();
}

int ScreenHeight() {
    if (!installedFake) return sys::ScreenHeight();
    return installedFake->monitors.empty() ? 0 : installedFake->monitors[0].bounds.Height();
}

// Window rectangles and moves go to the system even while a fake is installed, since the fake
// holds no window data.
bool WindowBounds(WindowHandle window, TRect* bounds) { return sys::WindowBounds(window, bounds); }
bool MoveWindowTo(WindowHandle window, int left, int top) { return sys::MoveWindowTo(window, left, top); }

bool ShowHelp(WindowHandle window, const std::string& file, uint32_t command, uintptr_t data) {
    if (!installedFake) return sys::ShowHelp(window, file, command, data);
    installedFake->helpCalls.push_back({window, file, command, data});
    return true;
}

std::vector<THelpCall>& HelpLog() {
    static std::vector<THelpCall> log;
    return log;
}

TPoint CursorPos() { return installedFake ? installedFake->cursor : sys::CursorPos(); }

bool KeyDown(uint16_t virtualKey) {
    if (!installedFake) return sys::KeyDown(virtualKey);
    const auto& keys = installedFake->keysDown;
    return std::find(keys.begin(), keys.end(), virtualKey) != keys.end();
}

bool BreakKeyPressed() {
    // The observer is asked first, and also while a fake is installed. Its table may leave
    // breakPressed null, hence the check before the call. A yes returns at once, without asking
    // the system.
    if (const THostObserverTable* observer = HostObserver(); observer && observer->breakPressed && observer->breakPressed())
        return true;
    return !installedFake && sys::BreakKeyPressed();
}

void SystemVersion(uint32_t* major, uint32_t* minor) {
    // Filled through locals so that the caller may pass null for either number.
    uint32_t a = 0, b = 0;
    if (installedFake) {
        a = installedFake->versionMajor;
        b = installedFake->versionMinor;
    } else {
        sys::SystemVersion(&a, &b);
    }
    if (major) *major = a;
    if (minor) *minor = b;
}

bool MessageFont(TMessageFont* font) {
    if (!installedFake) return sys::MessageFont(font);
    // With hasMessageFont off, a test sees the system's refusal, and the caller's font stays as it
    // was.
    if (!installedFake->hasMessageFont) return false;
    if (font) *font = installedFake->messageFont;
    return true;
}

void MessageBeep(uint32_t type) {
    // The observer hears the beep in addition to the fake or the system, not in place of them.
    if (const THostObserverTable* observer = HostObserver(); observer && observer->beep) observer->beep(type);
    if (installedFake) ++installedFake->beeps;
    else sys::MessageBeep(type);
}

}  // namespace os
