// One open document of the language server: its text and version, the edits of
// incremental sync, and the conversion between the protocol's positions (line and UTF-16
// code unit) and byte offsets. Positions past a line's end or past the last line are
// clamped to the nearest place in the text, never refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host::lsp {

struct TPosition {
    int line = 0;
    int character = 0;  // UTF-16 code units
};

class TLspDocument {
public:
    TLspDocument() { Index(); }
    explicit TLspDocument(std::string text, int version = 0);

    const std::string& Text() const { return text_; }
    int Version() const { return version_; }
    void SetVersion(int version) { version_ = version; }
    int LineCount() const { return static_cast<int>(starts_.size()); }
    // The line's bytes without its line break.
    std::string_view Line(int line) const;

    // Byte offset in the text of a protocol position (clamped).
    size_t Offset(TPosition at) const;
    // Byte column in its line of a protocol position (clamped).
    int ByteColumn(TPosition at) const;
    // The protocol column of a byte column of a line.
    int Character(int line, int byteColumn) const;

    // Replaces the text between two positions.
    void Replace(TPosition from, TPosition to, std::string_view text);
    void ReplaceAll(std::string text);

private:
    void Index();
    std::string text_;
    int version_ = 0;
    std::vector<size_t> starts_;  // byte offset of each line
    std::vector<bool> ascii_;     // per line: its bytes and its code units are one
};

}  // namespace host::lsp
