// The system's own dialog: nobody is asked yet, so the dialog closes at once with its
// starting values, as if OK had been pressed.
#include "platform/os/OsDialogBox.h"

namespace os {

int ShowDialogBoxNative(DialogRequest&) { return -1; }

}  // namespace os
