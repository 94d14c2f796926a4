// The dialog designer integration: the dialog block around the editor's cursor is copied
// out of the script document, edited in the dialog designer and pasted back.
#pragma once

#include "include/ClientInterfaces.h"

// Edits the dialog block of the script document shown in view.
void EditDialogBlock(IServerDocumentView* view);
