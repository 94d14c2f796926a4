// The dialog responder shared by every system.
#include "platform/os/OsDialogBox.h"

#include "platform/os/OsResponder.h"

namespace os {

namespace {
// Built on first use, so a responder can be installed even while other files' statics are being
// initialised.
TResponderSlot<DialogResponder>& Slot() {
    static TResponderSlot<DialogResponder> slot;
    return slot;
}
}  // namespace

DialogResponder SetDialogResponder(DialogResponder responder) { return Slot().Exchange(std::move(responder)); }

int ShowDialogBox(DialogRequest& request) {
    // Held in a local, so the function being run stays alive if it installs another responder
    // during the call.
    const DialogResponder responder = Slot().Current();
    if (responder) return responder(request);
    return ShowDialogBoxNative(request);
}

}  // namespace os
