/*
 * Answers the text requests sent to the host's editor, reading named parameters from the buffer
 * and writing replies into the same buffer. Run copies and records the request, has Target choose
 * the document, and then picks the work by process name. ExecuteSystemCommand goes on to
 * SystemCommand, which picks by "Command" and passes breakpoint requests to BreakPoint. Changes to
 * breakpoints, Copy and Paste go through actions_, while the other requests work on the document
 * directly. A false result means that no document was found, the request was unknown or its
 * parameters were refused.
 */
#include "platform/host/TextEditServer.h"

#include "platform/host/FileNameParts.h"
#include "platform/host/ParameterText.h"
#include "src/host/ParameterStrings.h"

namespace host {
namespace {

// Writes the reply when it fits whole; otherwise the buffer keeps the request.
void Reply(const std::string& text, char* buffer, int32_t capacity) {
    // The strict comparison leaves at least one byte over: a buffer of 10 takes a text of up to 9.
    // A reply that does not fit is dropped silently, and the request still counts as carried out.
    if (capacity > 0 && text.size() < static_cast<size_t>(capacity)) WriteText(text, buffer, capacity);
}

std::string OneParameter(const std::string& name, const std::string& value) {
    std::string text;
    WriteParameter(text, name, value);
    return text;
}

// "TotalBreakPoints" and "LineNumber1".., as many entries as fit; the total counts those.
std::string BreakpointList(const std::vector<int>& lines, int32_t capacity) {
    std::string text;
    size_t listed = 0;
    // Starts at 0 so that a list without entries is tried first, then adds one breakpoint a round.
    for (size_t i = 0; i <= lines.size(); ++i) {
        std::string attempt = text;
        WriteParameter(attempt, "TotalBreakPoints", std::to_string(i));
        if (i > 0) WriteParameter(attempt, "LineNumber" + std::to_string(i), std::to_string(lines[i - 1]));
        // Each round works on a copy, so the one that no longer fits is thrown away and text keeps
        // the last that did. With three breakpoints and room for two, listed ends at 2.
        if (attempt.size() >= static_cast<size_t>(capacity)) break;
        text = std::move(attempt);
        listed = i;
    }
    WriteParameter(text, "TotalBreakPoints", std::to_string(listed));
    return text;
}

}  // namespace

THostDocument* TTextEditServer::Target(const std::string& parameters, IInterface* view) const {
    const std::string name = ParameterOr(parameters, "DocumentName");
    // A name that matches no document is not replaced by the view's or the current one.
    if (!name.empty()) return documents_.Find(name);
    // Asked before the fallbacks, so that a request from a closed view fails instead of landing on
    // whichever document is current.
    if (documents_.IsClosed(view)) return nullptr;
    if (THostDocument* document = documents_.FromInterface(view)) return document;
    return documents_.Current();
}

bool TTextEditServer::BreakPoint(THostDocument& document, const std::string& text, char* reply, int32_t capacity) {
    const std::string action = ParameterOr(text, "Action");
    if (SameText(action, "GetAllBreakPoints")) {
        // BreakpointList casts capacity to an unsigned type, where a negative value would turn
        // into a huge one, so it is called only for a positive capacity.
        if (capacity > 0) Reply(BreakpointList(document.Text().Breakpoints(), capacity), reply, capacity);
        return true;
    }
    using TChange = bool (TEditorActions::*)(THostDocument&);
    const struct {
        const char* name;
        TChange change;
    } changes[] = {{"Add", &TEditorActions::AddBreakpoint},
                   {"Remove", &TEditorActions::RemoveBreakpoint},
                   {"Toggle", &TEditorActions::ToggleBreakpoint},
                   {"RemoveAll", &TEditorActions::RemoveAllBreakpoints}};
    // True tells that the action was known, not that a breakpoint changed.
    for (const auto& entry : changes) {
        if (!SameText(action, entry.name)) continue;
        (actions_.*entry.change)(document);  // one that changes nothing is carried out all the same
        return true;
    }
    return false;
}

bool TTextEditServer::SystemCommand(THostDocument& document, const std::string& text, char* reply, int32_t capacity) {
    const std::string command = ParameterOr(text, "Command");
    TTextDocument& editor = document.Text();
    if (SameText(command, "LinkWithDebugger")) {
        const std::string action = ParameterOr(text, "Action");
        if (SameText(action, "UnLink")) {
            // A default link takes the place of the old one, which drops its server, process and
            // window together.
            document.Link() = TDebuggerLink();
            return true;
        }
        TDebuggerLink link{true, ParameterOr(text, "ServerName"), ParameterOr(text, "CallBackProcess"),
                           ParameterOr(text, "WindowHandle")};
        // Checked before anything is stored, so a refused request leaves an existing link as it
        // was. The window handle may be missing; the server name and the process may not.
        if (!SameText(action, "Link") || link.serverName.empty() || link.callBackProcess.empty()) return false;
        document.Link() = std::move(link);
        return true;
    }
    if (SameText(command, "GetDocumentLength")) {
        Reply(OneParameter("Length", std::to_string(editor.LineCount())), reply, capacity);
        return true;
    }
    if (SameText(command, "QueryDirtyFlag")) {
        Reply(OneParameter("DirtyFlag", editor.Dirty() ? "TRUE" : "FALSE"), reply, capacity);
        return true;
    }
    if (SameText(command, "ClearDirtyFlag")) {
        editor.ClearDirty();
        return true;
    }
    if (SameText(command, "HiLightLine")) {
        const std::string action = ParameterOr(text, "Action");
        if (SameText(action, "UnHiLight")) {
            editor.ClearHighlight();
            return true;
        }
        const auto line = ParseInteger(ParameterOr(text, "LineNumber"));
        // Evaluated left to right: the line is read only once it has parsed, and SetHighlight
        // refuses one outside the document, leaving the earlier highlight in place.
        return SameText(action, "HiLight") && line && editor.SetHighlight(*line);
    }
    if (SameText(command, "BreakPoint")) return BreakPoint(document, text, reply, capacity);
    if (SameText(command, "GetWordAtCursor")) {
        Reply(OneParameter("WordAtCursor", editor.WordAtCursor()), reply, capacity);
        return true;
    }
    if (SameText(command, "GetCurrentCursorPosition")) {
        Reply(OneParameter("LineNumber", std::to_string(editor.Cursor().line)), reply, capacity);
        return true;
    }
    return false;
}

bool TTextEditServer::Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) {
    // The request as it came: replies overwrite the buffer, and a notification sent on the
    // way may bring further requests (and records) before this one is done.
    const std::string text = BufferText(parameters, capacity);
    // Recorded before the document is looked up, so requests that find none are listed too.
    requests_.push_back({process, text, capacity, view != nullptr});
    THostDocument* document = Target(text, view);
    if (!document) return false;
    TTextDocument& editor = document->Text();

    if (SameText(process, "ExecuteSystemCommand")) return SystemCommand(*document, text, parameters, capacity);
    if (SameText(process, "GetTextAt")) {
        const auto line = ParseInteger(ParameterOr(text, "LineNumber"));
        if (!line) return false;
        // The line is written without Reply's check that it fits whole. A line number outside the
        // document, negative ones included, is answered with the end mark and still counts as
        // success.
        if (*line >= 0 && *line < editor.LineCount()) WriteText(editor.Line(*line), parameters, capacity);
        else Reply("EOF=True", parameters, capacity);
        return true;
    }
    if (SameText(process, "GotoLineNumber")) {
        const auto line = ParseInteger(ParameterOr(text, "NewLineNumber"));
        if (!line) return false;
        // A number outside the document is not refused: GotoLine pulls it to the nearest line.
        editor.GotoLine(*line);
        if (SameText(ParameterOr(text, "SetFocus"), "True")) {
            // Focus is taken from every document first, so that only this one holds it afterwards.
            // Without "SetFocus" the focus stays where it was.
            for (const auto& other : documents_.Documents()) other->Text().SetFocused(false);
            editor.SetFocused(true);
        }
        return true;
    }
    if (SameText(process, "MoveCursorToBeginningOfLine")) {
        editor.MoveCursorToBeginningOfLine();
        return true;
    }
    if (SameText(process, "ExtendSelectionToSameColumnOnNextLine")) {
        editor.ExtendSelectionToSameColumnOnNextLine();
        return true;
    }
    // Unlike the breakpoint actions, Copy and Paste pass their own result on to the sender.
    if (SameText(process, "Copy")) return actions_.Copy(*document);
    if (SameText(process, "Paste")) return actions_.Paste(*document);
    return false;
}

}  // namespace host
