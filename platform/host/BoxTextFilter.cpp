#include "platform/host/BoxTextFilter.h"

namespace host {
namespace {

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool IsErrorBoxLine(const std::string& line) {
    if (line.find("Edit and debug?") != std::string::npos) return true;
    // The forms layer's box heading: "--- <caption> ---".
    if (line.rfind("--- ", 0) == 0 && EndsWith(line, " Error ---")) return true;
    // The system box as written without a window system: "[<caption>] <text>".
    const size_t close = !line.empty() && line[0] == '[' ? line.find("] ") : std::string::npos;
    return close != std::string::npos && line.compare(close + 2, 7, "Error: ") == 0;
}

void TBoxTextFilter::EndLine() {
    if (!line_.empty() && IsErrorBoxLine(line_)) errorShown_ = true;
    line_.clear();
}

std::string TBoxTextFilter::Feed(std::string_view piece) {
    std::string out;
    out.reserve(piece.size());
    for (char c : piece) {
        if (c == '\r' || c == '\n') {
            if (pendingBreak_ && pendingBreak_ != c) {
                pendingBreak_ = 0;  // the second half of a pair: already written
                continue;
            }
            pendingBreak_ = c;
            EndLine();
            out += '\n';
            continue;
        }
        pendingBreak_ = 0;
        if (line_.size() < 4096) line_ += c;
        out += c;
    }
    // A line still open may already show the error (a prompt awaiting its answer).
    if (!line_.empty() && IsErrorBoxLine(line_)) errorShown_ = true;
    return out;
}

}  // namespace host
