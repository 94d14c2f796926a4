// Standard output of the whole process (the host's and the loaded library's writes alike)
// passed through a box-text filter while a run lasts, so the library's box text is written
// with plain line breaks and its error boxes are noticed.
#pragma once

#include <memory>
#include <string>

#include "platform/host/BoxTextFilter.h"

namespace host {

class TStandardOutputCapture {
public:
    // Starts the capture; when the system refuses, output goes through unfiltered.
    TStandardOutputCapture();
    // Stops it: everything written so far has gone out.
    ~TStandardOutputCapture();
    TStandardOutputCapture(const TStandardOutputCapture&) = delete;
    TStandardOutputCapture& operator=(const TStandardOutputCapture&) = delete;

    void Stop();
    bool Active() const;
    // Whether an error box went through; final once stopped.
    bool ErrorShown() const { return filter_.ErrorShown(); }

private:
    struct TPipe;
    TBoxTextFilter filter_;
    std::unique_ptr<TPipe> pipe_;
};

}  // namespace host
