// The slot of a responder: a function that answers a box or dialog instead of the system
// (tests, headless hosts). Set from any thread; each answer takes a copy, so a responder
// may replace itself while it runs.
#pragma once

#include <mutex>
#include <utility>

namespace os {

template <typename Responder>
class TResponderSlot {
public:
    // Puts a responder in (an empty one gives the system back); answers the one before.
    Responder Exchange(Responder responder) {
        std::lock_guard<std::mutex> guard(lock_);
        std::swap(current_, responder);
        return responder;
    }
    Responder Current() const {
        std::lock_guard<std::mutex> guard(lock_);
        return current_;
    }

private:
    mutable std::mutex lock_;
    Responder current_;
};

}  // namespace os
