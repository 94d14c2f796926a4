// The text state of one document in the stand-in's editor: its lines, the cursor, the
// anchor of the selection, whether the editor holds the keyboard focus on it, and the
// debugger's marks: breakpoints, the execution highlight and the dirty flag. Lines and
// columns count from 0, as the editor's requests do.
//
// Edits move the marks as editors do: lines inserted or deleted above a mark move it, a
// mark on a deleted line goes with the line. Every edit sets the dirty flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct TTextPosition {
    int line = 0;
    int column = 0;
    friend bool operator==(const TTextPosition&, const TTextPosition&) = default;
};

class TTextDocument {
public:
    TTextDocument(std::string fileName, std::vector<std::string> lines);

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
    int LineCount() const { return static_cast<int>(starts_.size()) - 1; }
    // The text of a line; empty past the end.
    std::string Line(int line) const;

    TTextPosition Cursor() const { return cursor_; }
    TTextPosition Anchor() const { return anchor_; }
    bool HasSelection() const { return !(cursor_ == anchor_); }
    bool Focused() const { return focused_; }
    void SetFocused(bool focused) { focused_ = focused; }

    // The cursor to a place (kept within the document); the selection goes.
    void SetCursor(TTextPosition position);
    // The cursor to the start of a line (kept within the document); the selection goes.
    void GotoLine(int line);
    // The cursor to the start of its line; the selection goes.
    void MoveCursorToBeginningOfLine();
    // The cursor to the same column of the next line, the anchor staying: the selection
    // grows by a line. On the last line it reaches the line's end.
    void ExtendSelectionToSameColumnOnNextLine();

    // The single whole line the selection covers (from its start to the start of the
    // next line, or to the end of the last), or -1 when it covers anything else.
    int SelectedLine() const;
    // The selected text, lines joined by a carriage return and a line feed.
    std::string SelectedText() const;

    // The identifier (a letter or "_", then letters, digits and "_") the cursor stands in
    // or just after; empty when there is none.
    std::string WordAtCursor() const;
    // The first place of a whole-word occurrence of word (letters compared without regard
    // to case), or nothing.
    std::optional<TTextPosition> FindWholeWord(const std::string& word) const;
    // The first place where the cursor stands at no identifier, or nothing.
    std::optional<TTextPosition> FindEmptyPlace() const;

    // Breakpoints: the lines that carry one, ascending, each once. Add and Remove answer
    // whether anything changed; a line outside the document takes none.
    const std::vector<int>& Breakpoints() const { return breakpoints_; }
    bool HasBreakpoint(int line) const;
    bool AddBreakpoint(int line);
    bool RemoveBreakpoint(int line);
    bool RemoveAllBreakpoints();

    // The execution highlight: at most one line; -1 for none. A line outside the
    // document is refused.
    int Highlight() const { return highlight_; }
    bool SetHighlight(int line);
    void ClearHighlight() { highlight_ = -1; }

    // Whether the text changed since the dirty flag was last cleared.
    bool Dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }

    // Edits. Each answers the breakpoint lines it removed with their lines, as they were
    // before the edit; false / nothing for a line outside the document.
    bool ReplaceLine(int line, std::string text);
    // Inserts before line at (LineCount() appends).
    bool InsertLines(int at, const std::vector<std::string>& lines);
    std::vector<int> DeleteLines(int at, int count);
    // Replaces the selection (or inserts at the cursor) with text, whose lines may be
    // separated by CR LF or LF; the cursor ends after it, with no selection.
    std::vector<int> ReplaceSelection(const std::string& text);

private:
    int LineLength(int line) const { return static_cast<int>(LineView(line).size()); }
    // The lines are kept end to end in one text, each found by where it starts (one entry
    // more than there are lines): a large document costs its size and four bytes a line,
    // not a string per line. Edits move the text after them.
    std::string_view LineView(int line) const;
    void SpliceLines(int at, int count, const std::vector<std::string>& lines);
    int ClampLine(int line) const;
    TTextPosition Clamp(TTextPosition position) const;
    // Renumbers the marks and the cursor; map answers -1 for a line that is gone.
    std::vector<int> MoveMarks(const auto& map);

    std::string fileName_;
    std::string text_;
    std::vector<uint32_t> starts_{0};
    TTextPosition cursor_;
    TTextPosition anchor_;
    bool focused_ = false;
    std::vector<int> breakpoints_;
    int highlight_ = -1;
    bool dirty_ = false;
};

}  // namespace host
