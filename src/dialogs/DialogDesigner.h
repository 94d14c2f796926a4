// The dialog designer integration: the dialog block around the editor's cursor is copied
// out of the script document, edited in the dialog designer and pasted back.
#pragma once

#include <string>

#include "include/ClientInterfaces.h"

// The block the designer starts on when the cursor stands in none.
inline constexpr const char* DefaultDialogBlock =
    "Begin Dialog TypeDialog1 100, 100, 170, 100, \"Dialog 1\"\r\nEnd Dialog";
inline constexpr const char* UpdateDialogCodeQuestion = "Update Dialog Code?";

// Edits the dialog block of the script document shown in view: the block around the
// cursor (or the default block) goes to the designer through the clipboard and, when the
// user confirms, the designer's result replaces the editor's selection.
void EditDialogBlock(IServerDocumentView* view);

// Finds the block around the editor's cursor, selects it from the start of its first line
// to the start of the line after its last, and copies it; false when there is none.
bool SelectDialogBlock(IServerDocumentView* view);

// Whether a line holds the marker ("BEGIN DIALOG", "END DIALOG"), the letters a-z of the
// line taken in upper case.
bool ContainsDialogMarker(const std::string& line, const char* marker);
