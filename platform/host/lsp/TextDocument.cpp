/*
 * Keeps a document's bytes beside an index of where each line starts and whether it is pure ASCII,
 * and converts between UTF-16 positions and byte offsets through it. Each edit changes the text
 * and then rebuilds the whole index, since every lookup trusts it to match the text.
 */
#include "platform/host/lsp/TextDocument.h"

#include <algorithm>

namespace host::lsp {
namespace {

// UTF-16 code units of the UTF-8 sequence a lead byte starts: 0 for a continuation byte,
// so that invalid text still counts every byte once at most.
int Units(unsigned char byte) {
    if (byte < 0x80) return 1;
    if (byte < 0xC0) return 0;
    if (byte < 0xF0) return 1;
    return 2;
}

}  // namespace

TLspDocument::TLspDocument(std::string text, int version) : text_(std::move(text)), version_(version) { Index(); }

void TLspDocument::Index() {
    // Even empty text has one line, so LineCount() - 1 is a valid index for the clamps below.
    starts_.assign(1, 0);
    for (size_t k = 0; k < text_.size(); ++k) {
        // Steps onto the '\n' so that a CRLF pair ends one line: "a\r\nb" gives starts 0 and 3.
        if (text_[k] == '\r' && k + 1 < text_.size() && text_[k + 1] == '\n') ++k;
        if (text_[k] == '\n' || text_[k] == '\r') starts_.push_back(k + 1);
    }
    ascii_.assign(starts_.size(), true);
    size_t line = 0;
    for (size_t k = 0; k < text_.size(); ++k) {
        while (line + 1 < starts_.size() && k >= starts_[line + 1]) ++line;
        if (static_cast<unsigned char>(text_[k]) >= 0x80) ascii_[line] = false;
    }
}

std::string_view TLspDocument::Line(int line) const {
    if (line < 0 || line >= LineCount()) return {};
    size_t begin = starts_[static_cast<size_t>(line)];
    size_t end = line + 1 < LineCount() ? starts_[static_cast<size_t>(line) + 1] : text_.size();
    while (end > begin && (text_[end - 1] == '\n' || text_[end - 1] == '\r')) --end;
    return std::string_view(text_).substr(begin, end - begin);
}

int TLspDocument::ByteColumn(TPosition at) const {
    if (at.line < 0 || at.character <= 0) return 0;
    const std::string_view line = Line(std::min(at.line, LineCount() - 1));
    if (at.line >= LineCount()) return static_cast<int>(line.size());
    if (ascii_[static_cast<size_t>(at.line)]) return std::min(at.character, static_cast<int>(line.size()));
    int units = 0;
    size_t k = 0;
    while (k < line.size() && units < at.character) {
        const int u = Units(static_cast<unsigned char>(line[k]));
        // A position inside a surrogate pair falls back to the start of its character: in "é😀x",
        // character 2 gives byte 2, because 1 + 2 units would pass it.
        if (u > 0 && units + u > at.character) break;
        units += u;
        ++k;
        while (k < line.size() && Units(static_cast<unsigned char>(line[k])) == 0) ++k;
    }
    return static_cast<int>(k);
}

size_t TLspDocument::Offset(TPosition at) const {
    if (at.line < 0) return 0;
    if (at.line >= LineCount()) return text_.size();
    return starts_[static_cast<size_t>(at.line)] + static_cast<size_t>(ByteColumn(at));
}

int TLspDocument::Character(int line, int byteColumn) const {
    const std::string_view text = Line(line);
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max(byteColumn, 0)));
    // A line out of range has empty text, so end is 0; the clamp only keeps this lookup within
    // ascii_.
    if (ascii_[static_cast<size_t>(std::clamp(line, 0, LineCount() - 1))]) return static_cast<int>(end);
    int units = 0;
    for (size_t k = 0; k < end; ++k) units += Units(static_cast<unsigned char>(text[k]));
    return units;
}

void TLspDocument::Replace(TPosition from, TPosition to, std::string_view text) {
    // Both offsets are taken before the text changes, while the index still describes it; reversed
    // positions are swapped.
    size_t begin = Offset(from), end = Offset(to);
    if (end < begin) std::swap(begin, end);
    text_.replace(begin, end - begin, text);
    Index();
}

void TLspDocument::ReplaceAll(std::string text) {
    text_ = std::move(text);
    Index();
}

}  // namespace host::lsp
