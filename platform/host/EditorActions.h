// What the stand-in's editor does to a document, whether a person does it or a request of
// a server asks for it: edits, breakpoints at the cursor, the clipboard, renaming and
// closing. Each change a linked debugger must hear of is notified as it happens, one
// notification per change.
#pragma once

#include <string>
#include <vector>

#include "platform/host/DebuggerLink.h"
#include "platform/host/DocumentWorkspace.h"

namespace host {

class TEditorActions {
public:
    TEditorActions(TDocumentWorkspace& documents, TEditorNotifier& notifier)
        : documents_(documents), notifier_(notifier) {}

    // Edits; false for a line outside the document. A breakpoint whose line is deleted
    // is removed (and notified); breakpoints that only move are not notified, the dirty
    // flag tells the debugger to read them again.
    bool ReplaceLine(THostDocument& document, int line, const std::string& text);
    bool InsertLines(THostDocument& document, int at, const std::vector<std::string>& lines);
    bool DeleteLines(THostDocument& document, int at, int count);
    // Typing: the text replaces the selection, or goes in at the cursor.
    void TypeText(THostDocument& document, const std::string& text);

    // Breakpoints on the cursor's line; false when nothing changed.
    bool AddBreakpoint(THostDocument& document);
    bool RemoveBreakpoint(THostDocument& document);
    bool ToggleBreakpoint(THostDocument& document);
    bool RemoveAllBreakpoints(THostDocument& document);

    // The selection to the clipboard as text; false when the clipboard refused it.
    bool Copy(THostDocument& document);
    // The clipboard's text in place of the selection; false when it holds no text.
    bool Paste(THostDocument& document);

    // Saving under another name.
    void Rename(THostDocument& document, const std::string& fileName);
    // Tells a linked debugger, then closes the document; false for one not open.
    bool Close(THostDocument& document);

private:
    void Removed(THostDocument& document, const std::vector<int>& lines);

    TDocumentWorkspace& documents_;
    TEditorNotifier& notifier_;
};

}  // namespace host
