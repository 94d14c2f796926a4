#include <deque>

#include "platform/os/OsMessageQueue.h"

namespace os {

void DispatchThreadMessage(const TQueuedMessage& message);

namespace {
// Each thread has its own queue, as on Windows; only the owning thread posts and takes.
std::deque<TQueuedMessage>& ThreadQueue() {
    thread_local std::deque<TQueuedMessage> queue;
    return queue;
}
}  // namespace

bool PeekQueuedMessage(TQueuedMessage* message) {
    auto& queue = ThreadQueue();
    if (queue.empty()) return false;
    if (message) *message = queue.front();
    return true;
}

bool TakeQueuedMessage(TQueuedMessage* message) {
    auto& queue = ThreadQueue();
    if (queue.empty()) return false;
    if (message) *message = queue.front();
    queue.pop_front();
    return true;
}

bool PostQueuedMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto& queue = ThreadQueue();
    if (queue.size() >= MaxQueuedMessages) return false;
    try {
        queue.push_back(TQueuedMessage{window, message, wParam, lParam});
    } catch (...) {
        return false;
    }
    return true;
}

void DrainMessages() {
    TQueuedMessage message;
    // Only what was waiting when the drain began, so a dispatcher that posts cannot keep it going.
    for (size_t pending = ThreadQueue().size(); pending > 0 && PeekQueuedMessage(&message); --pending) {
        if (message.message == WmQuit) return;
        TakeQueuedMessage(&message);
        DispatchThreadMessage(message);
    }
}

}  // namespace os
