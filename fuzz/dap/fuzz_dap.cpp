// libFuzzer target: the debug adapter's input. The bytes reach the frame reader in pieces
// whose sizes come from the input itself; every body it hands out is read as JSON, and a
// value that reads is written and read again: the second writing must equal the first. A
// body framed again comes back whole from a fresh reader. The whole input is read as JSON
// too, with small limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/dap/Framing.h"
#include "platform/host/dap/Json.h"

using host::dap::ParseJson;
using host::dap::TFrameReader;
using host::dap::TJson;

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckJson(input, {8, 64});

    TFrameReader reader;
    size_t at = 0, step = 0;
    while (at < size) {
        const size_t piece = 1 + (data[(step++ * 7919) % size] % 97);
        reader.Feed(input.substr(at, piece));
        at += piece;
        while (auto frame = reader.Next()) {
            if (!frame->error.empty()) continue;
            CheckJson(frame->body, {});
            TFrameReader fresh;
            fresh.Feed(host::dap::FrameText(frame->body));
            auto back = fresh.Next();
            if (!back || !back->error.empty() || back->body != frame->body || fresh.HasPartial()) std::abort();
        }
    }
    reader.HasPartial();
    return 0;
}
