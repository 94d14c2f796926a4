// The designer as a window (Windows): the dialog drawn as it will show, from its dialog
// units; a click selects a control, the mouse and the arrow keys move it (Shift+arrow and
// its lower right corner resize it); a palette adds every kind of control, a property panel
// edits the selected one; Delete, Undo, OK and Cancel. Modal: it returns when the user is
// done, true for OK.
#pragma once

#include "DesignEditor.h"

namespace designer {

bool RunDesignerWindow(TDesignEditor& editor);

// The designer window's class name, for tests that look at it on the screen.
inline constexpr const char* DesignerWindowClass = "MsDialogDesigner";
inline constexpr const char* DesignSurfaceClass = "MsDialogDesignSurface";

// Command identifiers of the window's buttons.
enum TDesignerCommand : int {
    IdPaletteFirst = 100,  // one per kind, in the grammar's order
    IdApply = 200,
    IdDelete,
    IdUndo,
    IdOk,
    IdCancel,
};

}  // namespace designer
