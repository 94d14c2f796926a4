// Standard output of the whole process (the host's and the loaded library's writes alike)
// passed through a box-text filter while the capture lives, so the library's box text is
// written with plain line breaks and its error boxes are noticed. The filtered text goes
// on to the output it replaced (a run's boxes on the terminal), or is gathered for the
// taking (the debug adapter turns it into output events and writes the protocol to the
// replaced output itself).
#pragma once

#include <memory>
#include <string>

namespace host {

class TStandardOutputCapture {
public:
    enum class TMode { PassThrough, Gather };

    // Starts the capture; when the system refuses, output goes through unfiltered.
    explicit TStandardOutputCapture(TMode mode = TMode::PassThrough);
    // Stops it: everything written so far has gone out (or been gathered).
    ~TStandardOutputCapture();
    TStandardOutputCapture(const TStandardOutputCapture&) = delete;
    TStandardOutputCapture& operator=(const TStandardOutputCapture&) = delete;

    void Stop();
    bool Active() const;
    // Whether an error box went through; final once stopped.
    bool ErrorShown() const;

    // Gather: everything written so far, with line breaks made plain, taken from the
    // capture. With sync, it waits until all that was written before the call has been read.
    std::string Take(bool sync);
    // Writes text to the output that was replaced; false when its reader is gone.
    bool WriteOriginal(const std::string& text) const;

private:
    struct TState;
    std::shared_ptr<TState> state_;
};

}  // namespace host
