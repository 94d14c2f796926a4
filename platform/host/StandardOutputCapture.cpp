/*
 * Puts a pipe in place of the process's output descriptor and has a thread pass whatever arrives
 * through the filter to the saved descriptor. The constructor sets this up and Stop takes it down;
 * pipe_ is set only in between. The thread feeds filter_, so the filter's state is settled only
 * after the join.
 */
#include "platform/host/StandardOutputCapture.h"

#include <cstdio>
#include <iostream>
#include <thread>

#include "platform/host/OutputDescriptors.h"

namespace host {
namespace {

void FlushOutput() {
    std::cout.flush();
    std::fflush(stdout);
}

}  // namespace

struct TStandardOutputCapture::TPipe {
    int savedOutput = -1;
    std::thread reader;
};

TStandardOutputCapture::TStandardOutputCapture() {
    // Text still buffered from before the capture goes to the old output and not into the pipe.
    FlushOutput();
    int ends[2];
    if (!MakePipe(ends)) return;
    const int saved = DuplicateDescriptor(OutputDescriptor);
    if (saved < 0 || RedirectDescriptor(ends[1], OutputDescriptor) < 0) {
        if (saved >= 0) CloseDescriptor(saved);
        CloseDescriptor(ends[0]);
        CloseDescriptor(ends[1]);
        return;
    }
    // The output descriptor is now a writing end itself. Were this second one left open, the
    // reader would never see the end of the pipe and Stop would hang in join.
    CloseDescriptor(ends[1]);
    pipe_ = std::make_unique<TPipe>();
    pipe_->savedOutput = saved;
    const int source = ends[0];
    pipe_->reader = std::thread([this, source, saved] {
        char chunk[4096];
        for (;;) {
            const auto got = ReadDescriptor(source, chunk, sizeof chunk);
            if (got <= 0) break;
            WriteAll(saved, filter_.Feed(std::string_view(chunk, static_cast<size_t>(got))));
        }
        CloseDescriptor(source);
    });
}

TStandardOutputCapture::~TStandardOutputCapture() { Stop(); }

bool TStandardOutputCapture::Active() const { return pipe_ != nullptr; }

void TStandardOutputCapture::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!pipe_) return;
    FlushOutput();
    // Putting the saved output back closes the pipe's last writing end: the reader ends.
    RedirectDescriptor(pipe_->savedOutput, OutputDescriptor);
    // The reader may still be writing the last chunks to savedOutput, so that is closed only after
    // the join.
    pipe_->reader.join();
    CloseDescriptor(pipe_->savedOutput);
    pipe_.reset();
}

}  // namespace host
