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
void DrainWaiting() {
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
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}
}  // namespace

void DrainMessages() {
    DrainWaiting();
    if (const THostObserverTable* observer = HostObserver(); observer && observer->pumped) observer->pumped();
}

ThreadMessageDispatcher SetThreadMessageDispatcher(ThreadMessageDispatcher next) { return dispatcher.exchange(next); }

}  // namespace os
