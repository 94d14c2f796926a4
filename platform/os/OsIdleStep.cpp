/*
 * Keeps one idle step for the whole process in an atomic pointer.
 */
#include <atomic>

#include "platform/os/OsMessageQueue.h"

namespace os {
namespace {
std::atomic<IdleStep> installedIdleStep{nullptr};
}  // namespace

void SetIdleStep(IdleStep step) { installedIdleStep.store(step); }

void RunIdleStep(const TQueuedMessage* peeked) {
    // Loaded once, so a concurrent reset to null cannot slip between test and call.
    if (IdleStep step = installedIdleStep.load()) step(peeked);
}

}  // namespace os
