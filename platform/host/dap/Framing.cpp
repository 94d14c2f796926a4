/*
 * Cuts a byte stream into messages by switching between two states, looking for the end of a
 * header block and waiting for the body it announced. Bytes pile up in one buffer and are erased
 * as they are used, so a message may arrive in any number of pieces. A bad header yields an error
 * frame and leaves the reader in the header state.
 */
#include "platform/host/dap/Framing.h"

#include <cctype>

namespace host::dap {
namespace {

constexpr std::string_view LengthHeader = "content-length:";
constexpr std::string_view BlockEnd = "\r\n\r\n";

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The body length a header block names; its last Content-Length line counts, so bytes
// left over from a frame whose length was wrong do not hide the next header. error says
// why there is none.
std::optional<size_t> BodyLength(std::string_view block, std::string& error) {
    const std::string lower = Lower(block);
    const size_t at = lower.rfind(LengthHeader);
    if (at == std::string::npos) {
        error = "a header without Content-Length";
        return std::nullopt;
    }
    size_t i = at + LengthHeader.size();
    while (i < lower.size() && lower[i] == ' ') ++i;
    size_t length = 0;
    const size_t digits = i;
    while (i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i]))) {
        length = length * 10 + static_cast<size_t>(lower[i] - '0');
        // Checked after each digit, so the product stays far below overflow however many digits
        // are sent.
        if (length > MaxBodyBytes) {
            error = "a Content-Length over " + std::to_string(MaxBodyBytes) + " bytes";
            return std::nullopt;
        }
        ++i;
    }
    while (i < lower.size() && lower[i] == ' ') ++i;
    if (i == digits || (i < lower.size() && lower[i] != '\r')) {
        error = "a Content-Length that is no number";
        return std::nullopt;
    }
    if (length == 0) {
        error = "a Content-Length of 0";
        return std::nullopt;
    }
    return length;
}

}  // namespace

// A good header loops straight on to its body, so one call can use up both. Callers repeat it
// until nothing is returned, as one feed may complete several frames.
std::optional<TFrame> TFrameReader::Next() {
    for (;;) {
        if (inBody_) {
            if (pending_.size() < bodyLength_) return std::nullopt;
            TFrame frame;
            frame.body = pending_.substr(0, bodyLength_);
            pending_.erase(0, bodyLength_);
            inBody_ = false;
            return frame;
        }
        const size_t end = pending_.find(BlockEnd);
        if (end == std::string::npos) {
            // Without this limit, input that never ends its header would grow the buffer forever.
            if (pending_.size() <= MaxHeaderBytes) return std::nullopt;
            pending_.clear();
            return TFrame{{}, "a header over " + std::to_string(MaxHeaderBytes) + " bytes"};
        }
        const std::string block = pending_.substr(0, end);
        pending_.erase(0, end + BlockEnd.size());
        TFrame frame;
        const auto length = BodyLength(block, frame.error);
        if (!length) return frame;
        bodyLength_ = *length;
        inBody_ = true;
    }
}

// Stray line ends after the last message do not count as a cut one.
bool TFrameReader::HasPartial() const { return inBody_ || pending_.find_first_not_of("\r\n") != std::string::npos; }

std::string FrameText(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace host::dap
