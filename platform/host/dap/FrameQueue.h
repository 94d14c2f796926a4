// The frames read from the client, waiting for the session: bounded, so a client that
// sends faster than the session answers waits in its own writes (the reading thread stops
// reading) instead of filling the host's memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/host/dap/Framing.h"

namespace host::dap {

inline constexpr size_t MaxQueuedFrames = 64;
// Two bodies of the largest size: one frame always fits.
inline constexpr size_t MaxQueuedBytes = 2 * MaxBodyBytes;

class TFrameQueue {
public:
    // Adds a frame, waiting while the queue is full.
    void Push(TFrame frame);
    // No more frames will come.
    void End();
    // The next frame, waiting for it; nothing once the input ended and all was taken.
    std::optional<TFrame> Wait();
    // A frame already there (never waits).
    std::optional<TFrame> Poll();
    // Whether the input ended and every frame has been taken.
    bool Closed() const;
    size_t QueuedBytes() const;
    size_t QueuedFrames() const;
    // Waits until the queue holds at least this many bytes or the input ended (for tests).
    void WaitForBytes(size_t bytes) const;

private:
    std::optional<TFrame> TakeLocked();
    bool FullLocked() const { return frames_.size() >= MaxQueuedFrames || bytes_ >= MaxQueuedBytes; }

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::deque<TFrame> frames_;
    size_t bytes_ = 0;
    bool ended_ = false;
};

}  // namespace host::dap
