// The dialog designer library (DLGDSN32), bound from this module's folder when the dialog
// editor first needs it, so that a machine without it still loads the server.
#pragma once

#include <string>

inline constexpr const char* DesignerMissingText = "The dialog designer (DLGDSN32.DLL) could not be loaded.";

// The path the library is loaded from: this module's folder and "DLGDSN32.DLL".
std::string DesignerLibraryPath();

// Runs the designer with the argument; false when the library or its entry point is
// missing (then nothing ran). A missing library is looked for again on the next call.
bool RunDialogDesigner(int argument);
