// libFuzzer target: the debug adapter's input. The bytes reach the frame reader in pieces
// whose sizes come from the input itself; every body it hands out is read as JSON, and a
// value that reads is written and read again: the second writing must equal the first. A
// body framed again comes back whole from a fresh reader. The whole input is read as JSON
// too, with small limits.
//
// Then the frames are a client's requests to a whole session through the real module,
// loaded in-process as the host loads it: every third message pump of a run takes the next
// one (as requests arrive while a script runs), and the input's end is the client closing
// its end. The scratch folder holds three programs a launch can name (squares.bas,
// endless.bas, faulty.bas); any other path is opened as it is. Everything the adapter
// writes must be frames of JSON objects; nothing may crash, hang or leak.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzScratch.h"
#include "platform/host/ModuleHost.h"
#include "platform/host/dap/Framing.h"
#include "platform/host/dap/Json.h"
#include "platform/host/dap/Session.h"

using host::dap::ParseJson;
using host::dap::TFrame;
using host::dap::TFrameReader;
using host::dap::TJson;

namespace {

constexpr size_t kMaxFrames = 40;  // requests of one session

void CheckJson(std::string_view text, const host::dap::TJsonLimits& limits) {
    TJson value;
    std::string error;
    if (!ParseJson(text, value, error, limits)) {
        if (error.empty()) std::abort();
        return;
    }
    const std::string written = value.Text();
    TJson again;
    if (!ParseJson(written, again, error, {limits.maxDepth + 1, limits.maxItems + 1})) std::abort();
    if (again.Text() != written) std::abort();
}

// The client: frames in the input's order, one at every third pump of a run.
class TFuzzClient final : public host::dap::IMessageSource {
public:
    explicit TFuzzClient(std::deque<TFrame> frames) : frames_(std::move(frames)) {}
    std::optional<TFrame> Wait() override { return Take(); }
    std::optional<TFrame> Poll() override { return ++polls_ % 3 == 0 ? Take() : std::nullopt; }
    bool Closed() const override { return frames_.empty(); }

private:
    std::optional<TFrame> Take() {
        if (frames_.empty()) return std::nullopt;
        TFrame frame = std::move(frames_.front());
        frames_.pop_front();
        return frame;
    }
    std::deque<TFrame> frames_;
    unsigned polls_ = 0;
};

host::TModuleHost* gHost = nullptr;

void Setup() {
    if (gHost) return;
    const std::string folder = MakeFuzzScratch("fuzz_dap");
    const struct {
        const char* name;
        const char* text;
    } programs[] = {
        {"squares.bas", "Function Square(x As Long) As Long\n    Square = x * x\nEnd Function\n\nSub Main\n"
                        "    Dim total As Long, count As Long, v(1 To 3) As Long\n    For count = 1 To 3\n"
                        "        v(count) = Square(count)\n        total = total + v(count)\n    Next count\n"
                        "    Print total\nEnd Sub\n"},
        {"endless.bas", "Sub Main\n    Dim i As Long\n    Do\n        i = i + 1\n    Loop\nEnd Sub\n"},
        {"faulty.bas", "Sub Main\n    Dim d As Integer\n    Print 10 / d\nEnd Sub\n"},
    };
    for (const auto& program : programs) std::ofstream(folder + "/" + program.name) << program.text;
    if (::chdir(folder.c_str()) != 0) std::abort();
    // The library's print output and boxes: not the fuzzer's output.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, 1);
    gHost = new host::TModuleHost;  // lives as long as the process: the module stays loaded
    if (!gHost->Loaded()) {
        std::fprintf(stderr, "fuzz_dap: the module does not load: %s\n", gHost->LoadError().c_str());
        std::abort();
    }
}

void Session(std::deque<TFrame> frames) {
    host::TDebugHost debugHost{gHost->router, gHost->documents, gHost->actions, gHost->textEdit, "Macro"};
    TFuzzClient client(std::move(frames));
    TFrameReader written;
    const host::dap::TWriter write = [&written](const std::string& text) {
        written.Feed(text);
        while (auto frame = written.Next()) {
            TJson message;
            std::string error;
            if (!frame->error.empty() || !ParseJson(frame->body, message, error) || !message.IsObject()) std::abort();
        }
        return true;
    };
    std::ostringstream log;
    host::dap::ServeClient(debugHost, client, write, nullptr, log);
    if (written.HasPartial()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckJson(input, {8, 64});

    TFrameReader reader;
    std::deque<TFrame> frames;
    size_t at = 0, step = 0;
    while (at < size) {
        const size_t piece = 1 + (data[(step++ * 7919) % size] % 97);
        reader.Feed(input.substr(at, piece));
        at += piece;
        while (auto frame = reader.Next()) {
            if (frames.size() < kMaxFrames) frames.push_back(*frame);
            if (!frame->error.empty()) continue;
            CheckJson(frame->body, {});
            TFrameReader fresh;
            fresh.Feed(host::dap::FrameText(frame->body));
            auto back = fresh.Next();
            if (!back || !back->error.empty() || back->body != frame->body || fresh.HasPartial()) std::abort();
        }
    }
    reader.HasPartial();
    Session(std::move(frames));
    return 0;
}
