/*
 * Formats a document's changes as parameter text and sends them through the router to the process
 * named in that document's link. The public methods build the text and share one private send,
 * which drops the notification when no debugger is linked.
 */
#include "platform/host/DebuggerLink.h"

#include <vector>

#include "platform/host/FileNameParts.h"
#include "platform/host/HostDocuments.h"
#include "src/host/ParameterStrings.h"

namespace host {

const char* BreakpointActionName(TBreakpointAction action) {
    switch (action) {
    case TBreakpointAction::Add: return "Add";
    case TBreakpointAction::Remove: return "Remove";
    case TBreakpointAction::Toggle: return "Toggle";
    case TBreakpointAction::RemoveAll: return "RemoveAll";
    }
    // Reached only with a value outside the enumeration.
    return "";
}

void TEditorNotifier::Send(THostDocument& document, const std::string& text) {
    const TDebuggerLink& link = document.Link();
    if (!link.linked) return;
    // Copied out of the link before sending, since the receiver may unlink the document during the
    // call.
    const std::string process = link.serverName + ":" + link.callBackProcess;
    std::vector<char> buffer(NotificationCapacity, '\0');
    WriteText(text, buffer.data(), NotificationCapacity);
    router_.Send(process.c_str(), buffer.data(), NotificationCapacity, &document.View());
}

void TEditorNotifier::BreakpointChanged(THostDocument& document, TBreakpointAction action, int line) {
    Send(document, "Command=BreakPoint | Action=" + std::string(BreakpointActionName(action)) +
                       " | LineNumber=" + std::to_string(line));
}

void TEditorNotifier::FileNameChanged(THostDocument& document) {
    std::string text = "Command=FileNameChanged";
    // The name goes through WriteParameter rather than plain joining.
    WriteParameter(text, "FileName", document.Text().FileName());
    Send(document, text);
}

void TEditorNotifier::ShutDown(THostDocument& document) { Send(document, "Command=ShutDown"); }

}  // namespace host
