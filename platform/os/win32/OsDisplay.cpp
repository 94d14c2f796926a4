// Monitors, help, cursor, keys and metrics from the Windows API.
#include <windows.h>

#include "platform/os/OsDisplaySystem.h"

namespace os::sys {

namespace {
TRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

HWND ActiveWindow() {
    HWND active = GetActiveWindow();
    return active ? active : GetForegroundWindow();
}
}  // namespace

MonitorHandle ActiveMonitor() {
    HWND active = ActiveWindow();
    return active ? MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST) : nullptr;
}

MonitorHandle MonitorOfWindow(WindowHandle window) {
    return MonitorFromWindow(static_cast<HWND>(window), MONITOR_DEFAULTTONEAREST);
}

bool MonitorBounds(MonitorHandle monitor, TRect* bounds, TRect* workArea) {
    if (!monitor) return false;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(static_cast<HMONITOR>(monitor), &info)) return false;
    if (bounds) *bounds = FromRect(info.rcMonitor);
    if (workArea) *workArea = FromRect(info.rcWork);
    return true;
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

bool WindowBounds(WindowHandle window, TRect* bounds) {
    RECT r;
    if (!window || !GetWindowRect(static_cast<HWND>(window), &r)) return false;
    *bounds = FromRect(r);
    return true;
}

bool MoveWindowTo(WindowHandle window, int left, int top) {
    return window && SetWindowPos(static_cast<HWND>(window), nullptr, left, top, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ShowHelp(WindowHandle window, const std::string& file, uint32_t command, uintptr_t data) {
    return WinHelpA(static_cast<HWND>(window), file.c_str(), command, data) != 0;
}

TPoint CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

bool KeyDown(uint16_t virtualKey) { return GetKeyState(virtualKey) < 0; }

// The key's state now, not as of the last message: the script runs without reading its
// queue. The low bit catches a press released since the last look.
bool BreakKeyPressed() { return (GetAsyncKeyState(VK_CANCEL) & 0x8001) != 0; }

void SystemVersion(uint32_t* major, uint32_t* minor) {
    // GetVersion answers the real numbers to a program without a manifest up to 6.2.
    DWORD version = GetVersion();
    *major = LOBYTE(LOWORD(version));
    *minor = HIBYTE(LOWORD(version));
}

bool MessageFont(TMessageFont* font) {
    // The structure size of the systems before the padded border field: 340 bytes.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 340;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0)) return false;
    if (font) {
        font->name = metrics.lfMessageFont.lfFaceName;
        font->height = metrics.lfMessageFont.lfHeight;
        font->weight = metrics.lfMessageFont.lfWeight;
        font->italic = metrics.lfMessageFont.lfItalic != 0;
    }
    return true;
}

void MessageBeep(uint32_t type) { ::MessageBeep(type); }

}  // namespace os::sys
