// The handlers of the macro server's processes that do more than hand a debug command on:
// the editor's notifications and the dialog editor.
#pragma once

#include "include/HostInterface.h"

// "ExecuteSystemCommand": ShutDown frees the debug controller, BreakPoint reaches it;
// nothing happens while no script is being debugged.
void ExecuteSystemCommandHandler(IInterface* view, const char* parameters);
// "RunDialogEditor": the designer on the current text document, refused while that
// document runs in Go mode.
void RunDialogEditorHandler(IInterface* view, const char* parameters);

inline constexpr const char* DialogEditorRefusal =
    "Cannot run Dialog Editor on a macro which is running in 'Go' debug mode.";
