// The text state of one document in the stand-in's editor: its lines, the cursor, the
// anchor of the selection and whether the editor holds the keyboard focus on it. Lines and
// columns count from 0, as the editor's requests do. The debugger's marks (breakpoints,
// the execution highlight, the dirty flag) belong here too when they come.
#pragma once

#include <string>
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
    int LineCount() const { return static_cast<int>(lines_.size()); }
    // The text of a line; empty past the end.
    std::string Line(int line) const;

    TTextPosition Cursor() const { return cursor_; }
    TTextPosition Anchor() const { return anchor_; }
    bool HasSelection() const { return !(cursor_ == anchor_); }
    bool Focused() const { return focused_; }
    void SetFocused(bool focused) { focused_ = focused; }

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
    std::string SelectedText() const;

private:
    int LineLength(int line) const { return static_cast<int>(Line(line).size()); }
    int ClampLine(int line) const;

    std::string fileName_;
    std::vector<std::string> lines_;
    TTextPosition cursor_;
    TTextPosition anchor_;
    bool focused_ = false;
};

}  // namespace host
