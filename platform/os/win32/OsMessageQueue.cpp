#include <windows.h>

#include <atomic>

#include "platform/os/OsHostObserver.h"
#include "platform/os/OsMessageQueue.h"

namespace os {
namespace {

// Thread messages reach the dispatcher of the binary that drains; a host that must reach
// code of its own from a library's drain posts to a window of its own instead.
std::atomic<ThreadMessageDispatcher> dispatcher{nullptr};

TQueuedMessage FromMsg(const MSG& msg) {
    return TQueuedMessage{msg.hwnd, msg.message, static_cast<uintptr_t>(msg.wParam), static_cast<intptr_t>(msg.lParam)};
}
}  // namespace

bool PeekQueuedMessage(TQueuedMessage* message) {
    MSG msg;
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    if (message) *message = FromMsg(msg);
    return true;
}

bool TakeQueuedMessage(TQueuedMessage* message) {
    MSG msg;
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message) *message = FromMsg(msg);
    return true;
}

bool PostQueuedMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ::PostMessageA(static_cast<HWND>(window), message, static_cast<WPARAM>(wParam),
                          static_cast<LPARAM>(lParam)) != 0;
}

namespace {

void DrainWaiting(bool translateKeys) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!msg.hwnd) {
            if (ThreadMessageDispatcher receiver = dispatcher.load()) receiver(FromMsg(msg));
            continue;
        }
        if (translateKeys) ::TranslateMessage(&msg);
        // A paint message is dispatched at once, which repaints its window.
        ::DispatchMessageA(&msg);
    }
}

void ReportPump() {
    if (const THostObserverTable* observer = HostObserver(); observer && observer->pumped) observer->pumped();
}

// Whether a millisecond has passed since the queue was last looked at by the pump.
bool TimeToLook() {
    static LARGE_INTEGER frequency{};
    static LARGE_INTEGER last{};
    if (frequency.QuadPart == 0) ::QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    if (now.QuadPart - last.QuadPart < frequency.QuadPart / 1000) return false;
    last = now;
    return true;
}

}  // namespace

void DrainMessages() {
    DrainWaiting(true);
    ReportPump();
}

void PumpMessages() {
    if (TimeToLook()) DrainWaiting(false);
    ReportPump();
}

ThreadMessageDispatcher SetThreadMessageDispatcher(ThreadMessageDispatcher next) { return dispatcher.exchange(next); }

}  // namespace os
