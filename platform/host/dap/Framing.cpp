#include "platform/host/dap/Framing.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace host::dap {
namespace {

constexpr std::string_view LengthHeader = "content-length:";
constexpr std::string_view BlockEnd = "\r\n\r\n";

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Where the Content-Length lines of a header block start: each line that begins with it.
// Bytes left over from a frame whose length was wrong can stand before the first header
// line; then the last one anywhere counts, so they do not hide the next header.
std::vector<size_t> LengthLines(const std::string& lower) {
    std::vector<size_t> found;
    for (size_t line = 0; line < lower.size();) {
        if (lower.compare(line, LengthHeader.size(), LengthHeader) == 0) found.push_back(line);
        const size_t end = lower.find("\r\n", line);
        if (end == std::string::npos) break;
        line = end + 2;
    }
    if (found.empty()) {
        const size_t at = lower.rfind(LengthHeader);
        if (at != std::string::npos) found.push_back(at);
    }
    return found;
}

// The number after a Content-Length at at; error says why there is none.
std::optional<size_t> LengthAt(const std::string& lower, size_t at, std::string& error) {
    size_t i = at + LengthHeader.size();
    while (i < lower.size() && lower[i] == ' ') ++i;
    size_t length = 0;
    const size_t digits = i;
    while (i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i]))) {
        length = length * 10 + static_cast<size_t>(lower[i] - '0');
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

// The body length a header block names, or why there is none. A header that names the
// length twice is refused (which one would the client mean?); when both say the same,
// its body is known and skipped with it.
std::optional<size_t> TFrameReader::BodyLength(std::string_view block, std::string& error) {
    const std::string lower = Lower(block);
    const std::vector<size_t> lines = LengthLines(lower);
    if (lines.empty()) {
        error = "a header without Content-Length";
        return std::nullopt;
    }
    const auto length = LengthAt(lower, lines.back(), error);
    if (lines.size() == 1 || !length) return length;
    error = "a header with Content-Length twice";
    bool same = true;
    for (size_t at : lines) {
        std::string ignored;
        same = same && LengthAt(lower, at, ignored) == length;
    }
    if (same) skip_ = *length;
    return std::nullopt;
}

std::optional<TFrame> TFrameReader::Next() {
    for (;;) {
        if (skip_ > 0) {
            const size_t dropped = std::min(skip_, pending_.size());
            pending_.erase(0, dropped);
            skip_ -= dropped;
            if (skip_ > 0) return std::nullopt;
        }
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

bool TFrameReader::HasPartial() const { return inBody_ || skip_ > 0 || pending_.find_first_not_of("\r\n") != std::string::npos; }

std::string FrameText(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace host::dap
