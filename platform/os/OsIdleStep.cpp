#include <atomic>

#include "platform/os/OsMessageQueue.h"

namespace os {
namespace {
std::atomic<IdleStep> installedIdleStep{nullptr};
std::atomic<ThreadMessageDispatcher> installedDispatcher{nullptr};
}  // namespace

void SetIdleStep(IdleStep step) { installedIdleStep.store(step); }

void RunIdleStep(const TQueuedMessage* peeked) {
    if (IdleStep step = installedIdleStep.load()) step(peeked);
}

ThreadMessageDispatcher SetThreadMessageDispatcher(ThreadMessageDispatcher dispatcher) {
    return installedDispatcher.exchange(dispatcher);
}

// Shared by both systems' DrainMessages.
void DispatchThreadMessage(const TQueuedMessage& message) {
    if (ThreadMessageDispatcher dispatcher = installedDispatcher.load()) dispatcher(message);
}

}  // namespace os
