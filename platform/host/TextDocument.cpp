/*
 * Holds a document's text as one string with a table of line starts, and moves the cursor,
 * selection and debugger marks along with each edit. Text changes go through SpliceLines, which
 * rewrites both the string and the table. Edits that can change the number of lines then pass
 * MoveMarks a function from old line numbers to new ones, and place the cursor last. That order
 * matters, because MoveMarks and Clamp measure against the line count after the edit. Positions
 * are clamped when set, and columns count bytes.
 */
#include "platform/host/TextDocument.h"

#include <algorithm>

namespace host {
namespace {

bool Before(const TTextPosition& a, const TTextPosition& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// ASCII only: a byte of a multi-byte character ends a word.
bool IsWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsWordStart(char c) { return IsWordCharacter(c) && !(c >= '0' && c <= '9'); }

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The identifier at a column of a line: the word around it or ending just before it.
std::string WordAt(std::string_view line, int column) {
    // A column past the end counts as the end, so the indexing below stays within the line.
    size_t at = static_cast<size_t>(std::clamp(column, 0, static_cast<int>(line.size())));
    // Either neighbour is enough: in "ab cd", column 2 stands on the space but still gives "ab".
    if (!(at < line.size() && IsWordCharacter(line[at])) && !(at > 0 && IsWordCharacter(line[at - 1]))) return {};
    size_t start = at, end = at;
    while (start > 0 && IsWordCharacter(line[start - 1])) --start;
    while (end < line.size() && IsWordCharacter(line[end])) ++end;
    // A run that begins with a digit is refused whole: "9ab" gives nothing, even with the column
    // at the "a".
    return IsWordStart(line[start]) ? std::string(line.substr(start, end - start)) : std::string();
}

// The text split at its line breaks (CR LF or LF); one piece more than there are breaks.
std::vector<std::string> SplitLines(const std::string& text) {
    // Starting with one piece makes an empty text one empty line, and "a\nb\n" three pieces: "a",
    // "b" and "".
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before LF is dropped; a lone CR stays in the line as text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') pieces.emplace_back();
        else pieces.back() += text[i];
    }
    return pieces;
}

}  // namespace

TTextDocument::TTextDocument(std::string fileName, std::vector<std::string> lines) : fileName_(std::move(fileName)) {
    SpliceLines(0, 0, lines);
}

std::string_view TTextDocument::LineView(int line) const {
    if (line < 0 || line >= LineCount()) return {};
    const size_t start = starts_[static_cast<size_t>(line)];
    // The view points into text_, so it must not be used after the next splice.
    return std::string_view(text_).substr(start, starts_[static_cast<size_t>(line) + 1] - start);
}

std::string TTextDocument::Line(int line) const { return std::string(LineView(line)); }

// Lines at..at+count replaced by lines (the caller keeps at and count within the document).
void TTextDocument::SpliceLines(int at, int count, const std::vector<std::string>& lines) {
    // at may equal LineCount(): the extra last entry of starts_ is the end of the text, so
    // appending needs no special case.
    const size_t from = starts_[static_cast<size_t>(at)];
    const size_t to = starts_[static_cast<size_t>(at + count)];
    std::string inserted;
    std::vector<uint32_t> starts;
    size_t size = 0;
    for (const std::string& line : lines) size += line.size();
    inserted.reserve(size);
    starts.reserve(lines.size());
    for (const std::string& line : lines) {
        starts.push_back(static_cast<uint32_t>(from + inserted.size()));
        inserted += line;
    }
    text_.replace(from, to - from, inserted);
    const int64_t shift = static_cast<int64_t>(inserted.size()) - static_cast<int64_t>(to - from);
    // Runs before the erase and insert below, while at + count still indexes the old table. The
    // end entry is shifted too.
    for (size_t k = static_cast<size_t>(at + count); k < starts_.size(); ++k)
        starts_[k] = static_cast<uint32_t>(static_cast<int64_t>(starts_[k]) + shift);
    starts_.erase(starts_.begin() + at, starts_.begin() + at + count);
    starts_.insert(starts_.begin() + at, starts.begin(), starts.end());
}

// The inner max keeps the upper bound at 0 in an empty document, as std::clamp needs bounds in
// order.
int TTextDocument::ClampLine(int line) const { return std::clamp(line, 0, std::max(0, LineCount() - 1)); }

TTextPosition TTextDocument::Clamp(TTextPosition position) const {
    const int line = ClampLine(position.line);
    return {line, std::clamp(position.column, 0, LineLength(line))};
}

void TTextDocument::SetCursor(TTextPosition position) {
    cursor_ = Clamp(position);
    anchor_ = cursor_;
}

void TTextDocument::GotoLine(int line) { SetCursor({line, 0}); }

void TTextDocument::MoveCursorToBeginningOfLine() {
    cursor_.column = 0;
    anchor_ = cursor_;
}

void TTextDocument::ExtendSelectionToSameColumnOnNextLine() {
    if (cursor_.line + 1 < LineCount()) {
        ++cursor_.line;
        // The shortened column is not remembered: going from column 8 through a line of 3
        // characters leaves the cursor at column 3 on longer lines after it.
        cursor_.column = std::min(cursor_.column, LineLength(cursor_.line));
    } else {
        cursor_.column = LineLength(cursor_.line);
    }
}

int TTextDocument::SelectedLine() const {
    const TTextPosition from = Before(cursor_, anchor_) ? cursor_ : anchor_;
    const TTextPosition to = Before(cursor_, anchor_) ? anchor_ : cursor_;
    if (!HasSelection() || from.column != 0) return -1;
    if (to.line == from.line + 1 && to.column == 0) return from.line;
    // The last line has no next line to end at, so its own end counts. An empty last line cannot
    // be selected this way, as both ends would coincide.
    if (to.line == from.line && from.line == LineCount() - 1 && to.column == LineLength(from.line)) return from.line;
    return -1;
}

std::string TTextDocument::SelectedText() const {
    const TTextPosition from = Before(cursor_, anchor_) ? cursor_ : anchor_;
    const TTextPosition to = Before(cursor_, anchor_) ? anchor_ : cursor_;
    std::string text;
    for (int line = from.line; line <= to.line; ++line) {
        const std::string_view whole = LineView(line);
        const size_t start = line == from.line ? std::min<size_t>(from.column, whole.size()) : 0;
        const size_t end = line == to.line ? std::min<size_t>(to.column, whole.size()) : whole.size();
        if (end > start) text += whole.substr(start, end - start);
        // A break is added between lines only, so a selection ending at column 0 of the next line
        // ends with CR LF.
        if (line != to.line) text += "\r\n";
    }
    return text;
}

std::string TTextDocument::WordAtCursor() const { return WordAt(LineView(cursor_.line), cursor_.column); }

std::optional<TTextPosition> TTextDocument::FindWholeWord(const std::string& word) const {
    if (word.empty()) return std::nullopt;
    for (int line = 0; line < LineCount(); ++line) {
        const std::string_view text = LineView(line);
        // Written as a sum because text.size() - word.size() would wrap around for a word longer
        // than the line.
        for (size_t at = 0; at + word.size() <= text.size(); ++at) {
            // Both neighbours must be outside a word: "ab" is not found in "_ab" or "abc".
            if (at > 0 && IsWordCharacter(text[at - 1])) continue;
            if (at + word.size() < text.size() && IsWordCharacter(text[at + word.size()])) continue;
            if (std::equal(word.begin(), word.end(), text.begin() + static_cast<long>(at),
                           [](char a, char b) { return Fold(a) == Fold(b); }))
                return TTextPosition{line, static_cast<int>(at)};
        }
    }
    return std::nullopt;
}

std::optional<TTextPosition> TTextDocument::FindEmptyPlace() const {
    for (int line = 0; line < std::max(1, LineCount()); ++line)
        for (int column = 0; column <= LineLength(line); ++column)
            if (WordAt(LineView(line), column).empty()) return TTextPosition{line, column};
    return std::nullopt;
}

bool TTextDocument::HasBreakpoint(int line) const {
    return std::binary_search(breakpoints_.begin(), breakpoints_.end(), line);
}

bool TTextDocument::AddBreakpoint(int line) {
    if (line < 0 || line >= LineCount() || HasBreakpoint(line)) return false;
    // Inserting at the lower bound keeps the list sorted, which the binary searches rely on.
    breakpoints_.insert(std::lower_bound(breakpoints_.begin(), breakpoints_.end(), line), line);
    return true;
}

bool TTextDocument::RemoveBreakpoint(int line) {
    auto found = std::lower_bound(breakpoints_.begin(), breakpoints_.end(), line);
    // The lower bound may be a later breakpoint, so the line itself must be compared.
    if (found == breakpoints_.end() || *found != line) return false;
    breakpoints_.erase(found);
    return true;
}

bool TTextDocument::RemoveAllBreakpoints() {
    const bool any = !breakpoints_.empty();
    breakpoints_.clear();
    return any;
}

bool TTextDocument::SetHighlight(int line) {
    if (line < 0 || line >= LineCount()) return false;
    highlight_ = line;
    return true;
}

// Call it after the splice. The answer holds the removed breakpoints by their old numbers; the
// cursor is left to the caller.
std::vector<int> TTextDocument::MoveMarks(const auto& map) {
    std::vector<int> removed, kept;
    for (int line : breakpoints_) {
        const int moved = map(line);
        if (moved < 0) removed.push_back(line);
        else kept.push_back(moved);
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    breakpoints_ = std::move(kept);
    if (highlight_ >= 0) highlight_ = map(highlight_);
    if (highlight_ >= LineCount()) highlight_ = -1;
    dirty_ = true;
    return removed;
}

bool TTextDocument::ReplaceLine(int line, std::string text) {
    if (line < 0 || line >= LineCount()) return false;
    // The text becomes one line as given, without being split, so no mark has to move.
    SpliceLines(line, 1, {std::move(text)});
    dirty_ = true;
    cursor_ = Clamp(cursor_);
    anchor_ = Clamp(anchor_);
    return true;
}

bool TTextDocument::InsertLines(int at, const std::vector<std::string>& lines) {
    if (at < 0 || at > LineCount()) return false;
    SpliceLines(at, 0, lines);
    const int count = static_cast<int>(lines.size());
    // A mark on line at moves with its text: two lines inserted at 3 send 3 to 5 and leave 2.
    MoveMarks([at, count](int line) { return line >= at ? line + count : line; });
    if (cursor_.line >= at && count > 0) SetCursor({cursor_.line + count, cursor_.column});
    return true;
}

std::vector<int> TTextDocument::DeleteLines(int at, int count) {
    if (at < 0 || at >= LineCount() || count <= 0) return {};
    count = std::min(count, LineCount() - at);
    SpliceLines(at, count, {});
    std::vector<int> removed = MoveMarks([at, count](int line) {
        if (line < at) return line;
        return line < at + count ? -1 : line - count;
    });
    SetCursor({cursor_.line >= at + count ? cursor_.line - count : std::min(cursor_.line, at), 0});
    return removed;
}

std::vector<int> TTextDocument::ReplaceSelection(const std::string& text) {
    // An empty document first gets an empty line, so that there is one to replace below.
    if (LineCount() == 0) SpliceLines(0, 0, {std::string()});
    const TTextPosition from = Clamp(Before(cursor_, anchor_) ? cursor_ : anchor_);
    const TTextPosition to = Clamp(Before(cursor_, anchor_) ? anchor_ : cursor_);
    std::vector<std::string> pieces = SplitLines(text);
    const int added = static_cast<int>(pieces.size()) - 1;
    const std::string_view first = LineView(from.line);
    const std::string_view last = LineView(to.line);
    // Computed before the kept text is joined on, which would lengthen the last piece. Inserting
    // "x\r\nyz" at 4, 3 ends at 5, 2; inserting "x" ends at 4, 4.
    const TTextPosition end{from.line + added,
                            static_cast<int>(pieces.back().size()) + (added == 0 ? from.column : 0)};
    // The text before and after the selection is copied into the pieces before the splice
    // invalidates first and last. A single piece receives both.
    pieces.front().insert(0, first.substr(0, static_cast<size_t>(from.column)));
    pieces.back() += last.substr(static_cast<size_t>(to.column));
    SpliceLines(from.line, to.line - from.line + 1, pieces);

    // Whole lines replaced (from the start of one to the start of another) lose their
    // marks; the line the selection ends at the start of keeps its text, and its mark.
    const bool wholeLines = from.column == 0 && to.column == 0 && to.line > from.line;
    const std::vector<int> removed = MoveMarks([&](int line) {
        if (line < from.line) return line;
        if (line == from.line) return wholeLines ? -1 : line;
        if (line < to.line || (line == to.line && to.column > 0)) return -1;
        return line - (to.line - from.line) + added;
    });
    SetCursor(end);
    return removed;
}

}  // namespace host
