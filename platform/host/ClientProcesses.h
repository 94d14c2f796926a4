// The host's own processes that the server sends ("Client:..."): opening a document in the
// editor and the common dialogs, of which the stand-in has the document browser.
#pragma once

#include "platform/host/DocumentBrowser.h"
#include "platform/host/DocumentWorkspace.h"
#include "platform/host/ProcessServers.h"

namespace host {

// OpenDocument (FileName): opens the file in the editor and brings it to the front.
// RunCommonDialog (Dialog=DDBBrowser, DocumentKind1): answers "Result=True |
// VFSDocumentAddress=..." for the chosen document, "Result=False" when cancelled. Both
// objects must outlive the server.
void RegisterClientProcesses(TClientProcessServer& server, TDocumentWorkspace& documents,
                             const TDocumentBrowser& browser);

}  // namespace host
