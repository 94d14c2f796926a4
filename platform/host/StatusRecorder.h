// The host's status line: records every status message the server sends and echoes it as
// "status N: text" (to standard error in macrohost).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "include/ClientInterfaces.h"

namespace host {

struct TStatusEntry {
    int32_t index;
    std::string text;
};

class TStatusRecorder {
public:
    explicit TStatusRecorder(std::ostream* echo = nullptr) : echo_(echo) {}

    // A new status message with one reference for the caller; sending it records it.
    IStatusMessage* CreateMessage(int32_t index, const char* text);
    void Record(int32_t index, const std::string& text);
    const std::vector<TStatusEntry>& Sent() const { return sent_; }
    // Messages created and not yet released.
    int LiveMessages() const { return live_; }

private:
    friend class TStatusMessage;
    std::ostream* echo_;
    std::vector<TStatusEntry> sent_;
    int live_ = 0;
};

}  // namespace host
