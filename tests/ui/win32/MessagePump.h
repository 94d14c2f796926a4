// Real-window tests: lets the windows of the test's own thread run for a while, so that
// posted messages, painting and timers happen before the test looks.
#pragma once

#include <windows.h>

inline void Pump(int milliseconds) {
    DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    while (GetTickCount() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}
