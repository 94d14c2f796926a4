// The line map of a context's source: for every line the interpreter counts, the file it
// came from and its line there. The directive pass records each line's origin as it expands
// a text (TExpandedText); the wrapper adds every text the interpreter took (TSourceMap).
//
// The interpreter counts lines from 1 at the start of the last text appended; lines of
// earlier texts are 0, -1 and so on backwards. Engine lines here are counted that way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace enable {

// Where one line of an expanded text came from.
struct TLineOrigin {
    int32_t file = -1;     // index into TExpandedText::files; -1 for the expanded text itself
    int32_t line = 0;      // 1-based line in that file (or in the text itself)
    int32_t textLine = 0;  // line of the text itself: this line, or the directive that brought it in
};

// A text after the directive pass: what reaches the interpreter and where each line came from.
struct TExpandedText {
    std::string text;                 // every line ended by CR LF
    std::vector<std::string> files;   // the included files, each once, as they were opened
    std::vector<TLineOrigin> lines;   // one per line of text
};

// Where one line of the engine's source came from.
struct TSourceLocation {
    std::string file;       // the file that holds the line; empty for text appended without a file
    int32_t line = 0;       // 1-based line in that file (or in the appended text)
    int32_t text = 0;       // the appended text it belongs to, counted from 0 in the context
    int32_t textLine = 0;   // line of that text: line itself, or the directive that brought it in
    bool included = false;  // the line came in through an INCLUDE directive
};

class TSourceMap {
public:
    // Records a text the interpreter took, named after the file it was read from (empty for
    // text appended as it is); answers its number.
    int32_t Add(const std::string& file, const TExpandedText& expanded);
    void Clear();

    int32_t TextCount() const { return static_cast<int32_t>(texts_.size()); }
    // The last text appended, from whose start the interpreter counts; -1 before the first.
    int32_t LastText() const { return TextCount() - 1; }

    // The origin of an engine line; none past either end of the source.
    std::optional<TSourceLocation> SourceLineOf(int32_t engineLine) const;
    // The engine line of line textLine (1-based) of appended text number text.
    std::optional<int32_t> EngineLineOf(int32_t text, int32_t textLine) const;
    // The engine line of line (1-based) of a file, the first time it reached the interpreter.
    // The name compares as Windows names do.
    std::optional<int32_t> EngineLineOf(const std::string& file, int32_t line) const;
    // The files included into appended text number text, as they were opened, each once,
    // in the order their first lines reached the interpreter.
    std::vector<std::string> IncludedFiles(int32_t text) const;

private:
    struct TText {
        int32_t file;   // index into files_, -1 when appended without a file
        size_t first;   // index of its first line among all lines
    };
    // Lines one after another of one text and one file, whose lines there follow each other
    // too; their lines of the text follow each other as well, or (included lines) are all
    // the one directive's. A long script is a few runs, not a record per line.
    struct TRun {
        int32_t text;
        int32_t file;  // index into files_, -1 for a text's own lines without a file
        int32_t line;      // of the first line
        int32_t textLine;  // of the first line
        bool included;
        size_t first;      // index of the first line among all lines
        int32_t count;
        int32_t TextLineAt(int32_t k) const { return included ? textLine : textLine + k; }
    };

    int32_t FileIndex(const std::string& file);
    int32_t EngineLine(size_t index) const;

    std::vector<std::string> files_;
    std::vector<std::string> fileKeys_;
    std::vector<TText> texts_;
    std::vector<TRun> runs_;
    size_t lineCount_ = 0;
};

// The key two names of one file share: separators alike, letters a to z without regard to case.
std::string FileKey(const std::string& path);

}  // namespace enable
