#include "platform/host/StandardOutputCapture.h"

#include <cstdio>
#include <iostream>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define MS_DUP _dup
#define MS_DUP2 _dup2
#define MS_CLOSE _close
#define MS_READ _read
#define MS_WRITE _write
#else
#include <unistd.h>
#define MS_DUP ::dup
#define MS_DUP2 ::dup2
#define MS_CLOSE ::close
#define MS_READ ::read
#define MS_WRITE ::write
#endif

namespace host {
namespace {

constexpr int OutputDescriptor = 1;

bool MakePipe(int ends[2]) {
#ifdef _WIN32
    return _pipe(ends, 65536, _O_BINARY) == 0;
#else
    return ::pipe(ends) == 0;
#endif
}

void WriteAll(int descriptor, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const auto written = MS_WRITE(descriptor, text.data() + done, static_cast<unsigned>(text.size() - done));
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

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
    FlushOutput();
    int ends[2];
    if (!MakePipe(ends)) return;
    const int saved = MS_DUP(OutputDescriptor);
    if (saved < 0 || MS_DUP2(ends[1], OutputDescriptor) < 0) {
        if (saved >= 0) MS_CLOSE(saved);
        MS_CLOSE(ends[0]);
        MS_CLOSE(ends[1]);
        return;
    }
    MS_CLOSE(ends[1]);
    pipe_ = std::make_unique<TPipe>();
    pipe_->savedOutput = saved;
    const int source = ends[0];
    pipe_->reader = std::thread([this, source, saved] {
        char chunk[4096];
        for (;;) {
            const auto got = MS_READ(source, chunk, sizeof chunk);
            if (got <= 0) break;
            WriteAll(saved, filter_.Feed(std::string_view(chunk, static_cast<size_t>(got))));
        }
        MS_CLOSE(source);
    });
}

TStandardOutputCapture::~TStandardOutputCapture() { Stop(); }

bool TStandardOutputCapture::Active() const { return pipe_ != nullptr; }

void TStandardOutputCapture::Stop() {
    if (!pipe_) return;
    FlushOutput();
    // Putting the saved output back closes the pipe's last writing end: the reader ends.
    MS_DUP2(pipe_->savedOutput, OutputDescriptor);
    pipe_->reader.join();
    MS_CLOSE(pipe_->savedOutput);
    pipe_.reset();
}

}  // namespace host
