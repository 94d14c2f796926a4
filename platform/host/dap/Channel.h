// Where the debug adapter's messages come from. Requests are read on a thread of their
// own, so a long run can take a pause between its steps; the session itself runs on the
// host's one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/host/dap/Framing.h"

namespace host::dap {

class IMessageSource {
public:
    virtual ~IMessageSource() = default;
    // The next frame, waiting for it; nothing once the client has closed its end.
    virtual std::optional<TFrame> Wait() = 0;
    // A frame already there (never waits).
    virtual std::optional<TFrame> Poll() = 0;
    // Whether the client has closed its end and every frame has been taken.
    virtual bool Closed() const = 0;
};

// The frames read from a file descriptor (standard input). The reading thread may
// outlive the source: it ends with the input or with the program.
std::unique_ptr<IMessageSource> DescriptorSource(int descriptor);

}  // namespace host::dap
