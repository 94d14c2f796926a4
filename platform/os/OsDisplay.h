// The screen as the windows of the system see it: monitors and work areas, the active
// monitor, window rectangles, the help viewer, the mouse cursor, key states, the system's
// version, its message font and the message beep.
//
// Tests install a TDisplayFake: every call then goes to it, on every system, so placement
// and help lookups can be checked without a screen. On POSIX without a fake a single
// 1024 x 768 monitor is answered and help calls are only recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint {
    int X = 0, Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

using MonitorHandle = void*;
using WindowHandle = void*;

// Help commands as the Windows help viewer has them.
enum : uint32_t { HelpContext = 0x0001, HelpQuit = 0x0002, HelpContextPopup = 0x0008, HelpSetPopupPos = 0x000D };

struct THelpCall {
    WindowHandle window = nullptr;
    std::string file;
    uint32_t command = 0;
    uintptr_t data = 0;
    friend bool operator==(const THelpCall&, const THelpCall&) = default;
};

// Virtual keys used by the windows.
enum : uint16_t {
    VkBack = 0x08, VkTab = 0x09, VkReturn = 0x0D, VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12,
    VkEscape = 0x1B, VkSpace = 0x20, VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28,
    VkInsert = 0x2D, VkDelete = 0x2E, VkF1 = 0x70,
};

struct TMessageFont {
    std::string name;
    int height = 0;  // character height in pixels, negative as the system gives it
    int weight = 400;
    bool italic = false;
};

// A monitor of the fake: its rectangle and work area.
struct TFakeMonitor {
    TRect bounds;
    TRect workArea;
};

// Answers of the display services while installed; everything is plain data a test sets.
struct TDisplayFake {
    std::vector<TFakeMonitor> monitors{{{0, 0, 1024, 768}, {0, 0, 1024, 738}}};
    int activeMonitor = 0;      // index into monitors; -1: no active window or no monitor
    TPoint cursor{100, 100};
    std::vector<uint16_t> keysDown;
    uint32_t versionMajor = 6, versionMinor = 1;
    bool hasMessageFont = true;
    TMessageFont messageFont{"Tahoma", -11, 400, false};
    std::vector<THelpCall> helpCalls;  // every help call, in order
    int beeps = 0;
};

// Installs a fake (not owned) or, with null, goes back to the system. Answers the previous one.
TDisplayFake* SetDisplayFake(TDisplayFake* fake);
TDisplayFake* DisplayFake();

// The monitor nearest to the active window; null when there is no active window or monitor.
MonitorHandle ActiveMonitor();
// The monitor nearest to a window; null when there is none.
MonitorHandle MonitorOfWindow(WindowHandle window);
// Whole rectangle and work area of a monitor; false for an unknown one.
bool MonitorBounds(MonitorHandle monitor, TRect* bounds, TRect* workArea = nullptr);
// Size of the primary screen.
int ScreenWidth();
int ScreenHeight();

// Outer rectangle of a top-level or child window in screen coordinates.
bool WindowBounds(WindowHandle window, TRect* bounds);
// Moves a window without resizing it, without changing the z-order or activating it.
bool MoveWindowTo(WindowHandle window, int left, int top);

// The help viewer (WinHelp). Recorded by the fake; on POSIX only recorded in HelpLog().
bool ShowHelp(WindowHandle window, const std::string& file, uint32_t command, uintptr_t data);
// Help calls made on POSIX without a fake.
std::vector<THelpCall>& HelpLog();

// Mouse cursor position in screen coordinates.
TPoint CursorPos();
// Whether a key is down as of the last input message.
bool KeyDown(uint16_t virtualKey);
// Whether the user asked to stop the running script since the last question: Ctrl+Break
// (on Windows the key is down or was pressed since the last look), or the host program's
// observer answers yes (a console's Ctrl+C, a test). Asked by the interpreter while a
// script runs, so it must be cheap; the fake never answers yes.
bool BreakKeyPressed();

// The system's version.
void SystemVersion(uint32_t* major, uint32_t* minor);

// The message font of the non-client metrics; false when the system does not answer.
bool MessageFont(TMessageFont* font);

void MessageBeep(uint32_t type);

}  // namespace os
