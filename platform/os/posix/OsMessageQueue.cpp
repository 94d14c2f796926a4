#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/OsHostObserver.h"
#include "platform/os/OsMessageQueue.h"
#include "platform/os/OsModules.h"

// One queue per thread for the whole process, as the system's queue is on Windows. Every
// binary carries this code; a host program exports MsProcessMessageQueue, and the libraries
// it loads then use the host's queue and dispatcher instead of their own copies.

namespace os {

struct TMessageQueueTable {
    size_t size;  // of this table, so binaries built apart never mix layouts
    bool (*peek)(TQueuedMessage* message);
    bool (*take)(TQueuedMessage* message);
    bool (*post)(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void (*drain)();
    ThreadMessageDispatcher (*setDispatcher)(ThreadMessageDispatcher dispatcher);
};

}  // namespace os

extern "C" const os::TMessageQueueTable* MsProcessMessageQueue();

namespace os {
namespace {

// Kept in one list rather than in thread-local storage: a library whose thread-local
// objects have destructors cannot be unloaded while the thread lives (and one that uses
// std::map's operator[] carries a unique symbol that keeps it loaded for good).
using TQueue = std::deque<TQueuedMessage>;
std::mutex queuesLock;
std::vector<std::pair<std::thread::id, std::unique_ptr<TQueue>>> queues;
ThreadMessageDispatcher dispatcher = nullptr;
// Messages waiting in all queues together: a drain of empty queues (a Go run drains after
// every step) returns without the lock.
std::atomic<size_t> waiting{0};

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

bool LocalPeek(TQueuedMessage* message) {
    TQueue* queue = ThreadQueue();
    if (!queue || queue->empty()) return false;
    if (message) *message = queue->front();
    return true;
}

bool LocalTake(TQueuedMessage* message) {
    TQueue* queue = ThreadQueue();
    if (!queue || queue->empty()) return false;
    if (message) *message = queue->front();
    queue->pop_front();
    waiting.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

bool LocalPost(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    TQueue* queue = ThreadQueue();
    if (!queue || queue->size() >= MaxQueuedMessages) return false;
    try {
        queue->push_back(TQueuedMessage{window, message, wParam, lParam});
    } catch (...) {
        return false;
    }
    waiting.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void LocalDrain() {
    if (waiting.load(std::memory_order_relaxed) == 0) return;
    TQueue* queue = ThreadQueue();
    TQueuedMessage message;
    // Only what was waiting when the drain began, so a dispatcher that posts cannot keep it going.
    for (size_t pending = queue ? queue->size() : 0; pending > 0 && LocalPeek(&message); --pending) {
        if (message.message == WmQuit) return;
        LocalTake(&message);
        if (dispatcher) dispatcher(message);
    }
}

ThreadMessageDispatcher LocalSetDispatcher(ThreadMessageDispatcher next) { return std::exchange(dispatcher, next); }

const TMessageQueueTable LocalTable = {sizeof(TMessageQueueTable), LocalPeek, LocalTake, LocalPost, LocalDrain,
                                       LocalSetDispatcher};

const TMessageQueueTable& Queue() {
    static const TMessageQueueTable* table = [] {
        using Proc = const TMessageQueueTable* (*)();
        auto exported = reinterpret_cast<Proc>(FindExport(MainExecutable(), "MsProcessMessageQueue"));
        const TMessageQueueTable* host = exported ? exported() : nullptr;
        return host && host->size == sizeof(TMessageQueueTable) ? host : &LocalTable;
    }();
    return *table;
}

}  // namespace

bool PeekQueuedMessage(TQueuedMessage* message) { return Queue().peek(message); }
bool TakeQueuedMessage(TQueuedMessage* message) { return Queue().take(message); }
bool PostQueuedMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return Queue().post(window, message, wParam, lParam);
}
void DrainMessages() {
    Queue().drain();
    if (const THostObserverTable* observer = HostObserver(); observer && observer->pumped) observer->pumped();
}
// There are no keystrokes to translate here, and an empty queue costs one look.
void PumpMessages() { DrainMessages(); }
ThreadMessageDispatcher SetThreadMessageDispatcher(ThreadMessageDispatcher next) { return Queue().setDispatcher(next); }

}  // namespace os

extern "C" const os::TMessageQueueTable* MsProcessMessageQueue() { return &os::LocalTable; }
