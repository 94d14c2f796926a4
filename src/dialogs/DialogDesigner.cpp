#include "src/dialogs/DialogDesigner.h"

// The designer library and the block exchange come with the dialog designer; until then
// the entry point is in place for the command table and does nothing.
void EditDialogBlock(IServerDocumentView*) {}
