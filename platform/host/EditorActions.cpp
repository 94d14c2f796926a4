#include "platform/host/EditorActions.h"

#include "platform/os/OsClipboard.h"

namespace host {

void TEditorActions::Removed(THostDocument& document, const std::vector<int>& lines) {
    for (int line : lines) notifier_.BreakpointChanged(document, TBreakpointAction::Remove, line);
}

bool TEditorActions::ReplaceLine(THostDocument& document, int line, const std::string& text) {
    return document.Text().ReplaceLine(line, text);
}

bool TEditorActions::InsertLines(THostDocument& document, int at, const std::vector<std::string>& lines) {
    return document.Text().InsertLines(at, lines);
}

bool TEditorActions::DeleteLines(THostDocument& document, int at, int count) {
    if (at < 0 || at >= document.Text().LineCount() || count <= 0) return false;
    Removed(document, document.Text().DeleteLines(at, count));
    return true;
}

void TEditorActions::TypeText(THostDocument& document, const std::string& text) {
    Removed(document, document.Text().ReplaceSelection(text));
}

bool TEditorActions::AddBreakpoint(THostDocument& document) {
    const int line = document.Text().Cursor().line;
    if (!document.Text().AddBreakpoint(line)) return false;
    notifier_.BreakpointChanged(document, TBreakpointAction::Add, line);
    return true;
}

bool TEditorActions::RemoveBreakpoint(THostDocument& document) {
    const int line = document.Text().Cursor().line;
    if (!document.Text().RemoveBreakpoint(line)) return false;
    notifier_.BreakpointChanged(document, TBreakpointAction::Remove, line);
    return true;
}

bool TEditorActions::ToggleBreakpoint(THostDocument& document) {
    TTextDocument& text = document.Text();
    const int line = text.Cursor().line;
    if (!(text.HasBreakpoint(line) ? text.RemoveBreakpoint(line) : text.AddBreakpoint(line))) return false;
    notifier_.BreakpointChanged(document, TBreakpointAction::Toggle, line);
    return true;
}

bool TEditorActions::RemoveAllBreakpoints(THostDocument& document) {
    if (!document.Text().RemoveAllBreakpoints()) return false;
    // The receiver reads an action only together with a line: the cursor's goes along.
    notifier_.BreakpointChanged(document, TBreakpointAction::RemoveAll, document.Text().Cursor().line);
    return true;
}

bool TEditorActions::Copy(THostDocument& document) { return os::SetClipboardText(document.Text().SelectedText()); }

bool TEditorActions::Paste(THostDocument& document) {
    std::string text;
    if (!os::GetClipboardText(text)) return false;
    TypeText(document, text);
    return true;
}

void TEditorActions::Rename(THostDocument& document, const std::string& fileName) {
    document.Text().SetFileName(fileName);
    notifier_.FileNameChanged(document);
}

bool TEditorActions::Close(THostDocument& document) {
    if (!documents_.FromInterface(&document)) return false;
    notifier_.ShutDown(document);
    // The receiver may have closed it meanwhile; the document object itself lives on.
    documents_.Close(&document);
    return true;
}

}  // namespace host
