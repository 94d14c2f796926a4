// Finding the dialog block around the editor's cursor and selecting it.
#include <string>

#include "src/debugger/EditorLink.h"
#include "src/dialogs/DialogDesigner.h"

namespace {

constexpr const char* BeginMarker = "BEGIN DIALOG";
constexpr const char* EndMarker = "END DIALOG";

// The first line at or above the cursor that holds the begin marker; -1 when there is
// none, or when an end marker above the cursor shows the cursor to be outside a block.
int FindBegin(IServerDocumentView* view, int cursor) {
    editorlink::TLineReader reader;
    for (int i = cursor; i >= 0; --i) {
        std::string text;
        if (!reader.GetTextAt(view, i, text)) continue;
        if (ContainsDialogMarker(text, BeginMarker)) return i;
        if (i != cursor && ContainsDialogMarker(text, EndMarker)) return -1;
    }
    return -1;
}

// The first line at or below the cursor that holds the end marker; -1 when there is none
// before the end of the document, or when a begin marker below the cursor comes first.
// The first line past the end stops the search: no line beyond it exists, whatever
// length the editor answered.
int FindEnd(IServerDocumentView* view, int cursor, int length) {
    editorlink::TLineReader reader;
    for (int i = cursor; i <= length; ++i) {
        std::string text;
        if (!reader.GetTextAt(view, i, text)) return -1;
        if (ContainsDialogMarker(text, EndMarker)) return i;
        if (i != cursor && ContainsDialogMarker(text, BeginMarker)) return -1;
    }
    return -1;
}

}  // namespace

bool ContainsDialogMarker(const std::string& line, const char* marker) {
    std::string upper = line;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.find(marker) != std::string::npos;
}

bool SelectDialogBlock(IServerDocumentView* view) {
    int cursor = -1;
    const bool cursorKnown = editorlink::GetCurrentCursorPosition(view, cursor);
    const int length = editorlink::GetDocumentLength(view);
    // Without a cursor line there is nothing to stand in.
    if (length <= 1 || !cursorKnown || cursor < 0 || cursor >= length) return false;
    const int begin = FindBegin(view, cursor);
    if (begin < 0) return false;
    const int end = FindEnd(view, cursor, length);
    if (end < 0) return false;

    editorlink::GotoLineNumber(view, begin);
    editorlink::MoveCursorToBeginningOfLine(view);
    for (int i = begin; i <= end; ++i) editorlink::ExtendSelectionToSameColumnOnNextLine(view);
    editorlink::Copy(view);
    return true;
}
