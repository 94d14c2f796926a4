/*
 * Handles two launched processes by consulting the shared debug controller: one reads a parameter
 * to end the session or set a break, the other opens the designer on the client's current view.
 */
#include "src/server/MacroCommands.h"

#include <string>

#include "platform/os/OsMessageBox.h"
#include "src/debugger/DebugObject.h"
#include "src/dialogs/DialogDesigner.h"
#include "src/host/HostServices.h"
#include "src/host/MessageHelpers.h"
#include "src/host/ParameterStrings.h"

void ExecuteSystemCommandHandler(IInterface*, const char* parameters) {
    if (!DebugObject) return;
    std::string command;
    ReadParameter(parameters, "Command", command);
    if (SameTextTrimmed(command, "ShutDown"))
        FreeDebugObject();
    else if (SameTextTrimmed(command, "BreakPoint"))
        ExecuteDebugCommand(DebugCommand::BreakPoint, parameters);
}

void RunDialogEditorHandler(IInterface*, const char*) {
    TComPtr<IServerDocumentView> view = ClientGetCurrentView();
    if (!IsTextDocument(view.Get())) return;
    // A run in some other view does not block the designer; only the running document itself does.
    if (DebugObject && DebugObject->EditorView.Get() == view.Get() && DebugObject->Running) {
        SystemMessageBox(DialogEditorRefusal, os::MbIconError | os::MbOk);
        return;
    }
    EditDialogBlock(view.Get());
}
