/*
 * Passes frames from the reading thread to the session under one mutex, in the order they came.
 * Pushing waits for room and taking waits for a frame or the end of input; both sleep on the same
 * condition variable, so each change wakes all waiters to test their own condition.
 */
#include "platform/host/dap/FrameQueue.h"

#include <utility>

namespace host::dap {
namespace {

// Error text counts too, since a refused header yields a frame without a body.
size_t Size(const TFrame& frame) { return frame.body.size() + frame.error.size(); }

}  // namespace

void TFrameQueue::Push(TFrame frame) {
    std::unique_lock<std::mutex> hold(lock_);
    // A frame bigger than what is left waits until the queue is empty: one always fits.
    changed_.wait(hold, [&] { return frames_.empty() || (!FullLocked() && bytes_ + Size(frame) <= MaxQueuedBytes); });
    // Measured before the move, which may empty the frame.
    bytes_ += Size(frame);
    frames_.push_back(std::move(frame));
    changed_.notify_all();
}

void TFrameQueue::End() {
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
    changed_.notify_all();
}

std::optional<TFrame> TFrameQueue::Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return !frames_.empty() || ended_; });
    return TakeLocked();
}

std::optional<TFrame> TFrameQueue::Poll() {
    std::lock_guard<std::mutex> hold(lock_);
    return TakeLocked();
}

bool TFrameQueue::Closed() const {
    std::lock_guard<std::mutex> hold(lock_);
    return ended_ && frames_.empty();
}

size_t TFrameQueue::QueuedBytes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return bytes_;
}

size_t TFrameQueue::QueuedFrames() const {
    std::lock_guard<std::mutex> hold(lock_);
    return frames_.size();
}

void TFrameQueue::WaitForBytes(size_t bytes) const {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return bytes_ >= bytes || ended_; });
}

// The caller must hold the lock. The size subtracted is the one Push added, so an emptied queue is
// back at 0 bytes.
std::optional<TFrame> TFrameQueue::TakeLocked() {
    if (frames_.empty()) return std::nullopt;
    TFrame frame = std::move(frames_.front());
    frames_.pop_front();
    bytes_ -= Size(frame);
    changed_.notify_all();
    return frame;
}

}  // namespace host::dap
