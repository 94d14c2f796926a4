#include "platform/host/TextDocument.h"

#include <algorithm>

namespace host {
namespace {
bool Before(const TTextPosition& a, const TTextPosition& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}
}  // namespace

TTextDocument::TTextDocument(std::string fileName, std::vector<std::string> lines)
    : fileName_(std::move(fileName)), lines_(std::move(lines)) {}

std::string TTextDocument::Line(int line) const {
    return line >= 0 && line < LineCount() ? lines_[static_cast<size_t>(line)] : std::string();
}

int TTextDocument::ClampLine(int line) const { return std::clamp(line, 0, std::max(0, LineCount() - 1)); }

void TTextDocument::GotoLine(int line) {
    cursor_ = {ClampLine(line), 0};
    anchor_ = cursor_;
}

void TTextDocument::MoveCursorToBeginningOfLine() {
    cursor_.column = 0;
    anchor_ = cursor_;
}

void TTextDocument::ExtendSelectionToSameColumnOnNextLine() {
    if (cursor_.line + 1 < LineCount()) {
        ++cursor_.line;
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
    if (to.line == from.line && from.line == LineCount() - 1 && to.column == LineLength(from.line)) return from.line;
    return -1;
}

std::string TTextDocument::SelectedText() const {
    const TTextPosition from = Before(cursor_, anchor_) ? cursor_ : anchor_;
    const TTextPosition to = Before(cursor_, anchor_) ? anchor_ : cursor_;
    std::string text;
    for (int line = from.line; line <= to.line; ++line) {
        const std::string whole = Line(line);
        const size_t start = line == from.line ? std::min<size_t>(from.column, whole.size()) : 0;
        const size_t end = line == to.line ? std::min<size_t>(to.column, whole.size()) : whole.size();
        if (end > start) text += whole.substr(start, end - start);
        if (line != to.line) text += "\r\n";
    }
    return text;
}

}  // namespace host
