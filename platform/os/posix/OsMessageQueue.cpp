#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/OsMessageQueue.h"

namespace os {

void DispatchThreadMessage(const TQueuedMessage& message);

namespace {
// Each thread has its own queue, as on Windows; only the owning thread posts and takes.
// Kept in one list rather than in thread-local storage: a library whose thread-local
// objects have destructors cannot be unloaded while the thread lives (and one that uses
// std::map's operator[] carries a unique symbol that keeps it loaded for good).
using TQueue = std::deque<TQueuedMessage>;
std::mutex queuesLock;
std::vector<std::pair<std::thread::id, std::unique_ptr<TQueue>>> queues;

// Null only when memory runs out; a thread's queue stays put while others add theirs.
TQueue* ThreadQueue() noexcept {
    try {
        const std::thread::id self = std::this_thread::get_id();
        std::lock_guard<std::mutex> hold(queuesLock);
        for (auto& [thread, queue] : queues)
            if (thread == self) return queue.get();
        queues.emplace_back(self, std::make_unique<TQueue>());
        return queues.back().second.get();
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

bool PeekQueuedMessage(TQueuedMessage* message) {
    auto* queue = ThreadQueue();
    if (!queue || queue->empty()) return false;
    if (message) *message = queue->front();
    return true;
}

bool TakeQueuedMessage(TQueuedMessage* message) {
    auto* queue = ThreadQueue();
    if (!queue || queue->empty()) return false;
    if (message) *message = queue->front();
    queue->pop_front();
    return true;
}

bool PostQueuedMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* queue = ThreadQueue();
    if (!queue || queue->size() >= MaxQueuedMessages) return false;
    try {
        queue->push_back(TQueuedMessage{window, message, wParam, lParam});
    } catch (...) {
        return false;
    }
    return true;
}

void DrainMessages() {
    TQueuedMessage message;
    // Only what was waiting when the drain began, so a dispatcher that posts cannot keep it going.
    auto* queue = ThreadQueue();
    for (size_t pending = queue ? queue->size() : 0; pending > 0 && PeekQueuedMessage(&message); --pending) {
        if (message.message == WmQuit) return;
        TakeQueuedMessage(&message);
        DispatchThreadMessage(message);
    }
}

}  // namespace os
