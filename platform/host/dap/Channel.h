// Where the debug adapter's messages come from and where print output goes while it
// runs. Requests are read on a thread of their own, so a long run can take a pause
// between its steps; the session itself runs on the host's one thread.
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

// While it lives, the process's standard output (the library's print output and box
// texts) is gathered instead of written; the protocol goes to the output it replaced.
class TOutputCapture {
public:
    TOutputCapture();
    ~TOutputCapture();
    TOutputCapture(const TOutputCapture&) = delete;
    TOutputCapture& operator=(const TOutputCapture&) = delete;

    // Everything written so far, with line breaks made plain, taken from the capture.
    // With sync, it waits until all that was written before the call has been read.
    std::string Take(bool sync);
    // Whether an error box went through since the capture started.
    bool ErrorShown() const;
    // Writes text to the output that was replaced (the protocol's stream); false when
    // its reader is gone.
    bool WriteOriginal(const std::string& text) const;
    bool Active() const;

private:
    struct TState;
    std::shared_ptr<TState> state_;
};

}  // namespace host::dap
