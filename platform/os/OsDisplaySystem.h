// The system's own display services behind OsDisplay.h (one implementation per system).
#pragma once

#include "platform/os/OsDisplay.h"

namespace os::sys {

// These share their names with the functions in os, so the dispatch must write sys:: or it would
// call itself without end.
MonitorHandle ActiveMonitor();
MonitorHandle MonitorOfWindow(WindowHandle window);
// workArea may arrive null, as the public default is passed straight on.
bool MonitorBounds(MonitorHandle monitor, TRect* bounds, TRect* workArea);
int ScreenWidth();
int ScreenHeight();
bool WindowBounds(WindowHandle window, TRect* bounds);
bool MoveWindowTo(WindowHandle window, int left, int top);
bool ShowHelp(WindowHandle window, const std::string& file, uint32_t command, uintptr_t data);
TPoint CursorPos();
bool KeyDown(uint16_t virtualKey);
bool BreakKeyPressed();
// The dispatch passes two valid pointers here, whatever its own caller gave.
void SystemVersion(uint32_t* major, uint32_t* minor);
bool MessageFont(TMessageFont* font);
void MessageBeep(uint32_t type);

}  // namespace os::sys
