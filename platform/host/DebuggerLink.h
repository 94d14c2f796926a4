// The editor's side of a debugger's link to a document: whom it notifies, and the
// notifications themselves. After a link the editor reports each change of the
// document's breakpoints, a new file name and the document's closing to the process
// "<ServerName>:<CallBackProcess>", each in a 256-byte buffer of its own.
#pragma once

#include <string>

#include "platform/host/ProcessRouter.h"

namespace host {

class THostDocument;

struct TDebuggerLink {
    bool linked = false;
    std::string serverName;
    std::string callBackProcess;
    std::string windowHandle;  // the debugger's window, in decimal as it was sent
};

// The buffer a notification is sent in.
constexpr int32_t NotificationCapacity = 256;

enum class TBreakpointAction { Add, Remove, Toggle, RemoveAll };
const char* BreakpointActionName(TBreakpointAction action);

// Sends the notifications of linked documents. The receiver may send editor requests back
// (and change or unlink the document) before a send returns: nothing of the document is
// kept across a send.
class TEditorNotifier {
public:
    explicit TEditorNotifier(TProcessRouter& router) : router_(router) {}

    // "Command=BreakPoint | Action=... | LineNumber=N"; RemoveAll carries the cursor's line.
    void BreakpointChanged(THostDocument& document, TBreakpointAction action, int line);
    // "Command=FileNameChanged | FileName=..."
    void FileNameChanged(THostDocument& document);
    // "Command=ShutDown"
    void ShutDown(THostDocument& document);

private:
    void Send(THostDocument& document, const std::string& text);
    TProcessRouter& router_;
};

}  // namespace host
