// The input responder shared by every system.
#include "platform/os/OsInput.h"

#include "platform/os/OsResponder.h"

namespace os {

namespace {
// A local static exists from the first call on, whatever order files are initialised in.
TResponderSlot<InputResponder>& Slot() {
    static TResponderSlot<InputResponder> slot;
    return slot;
}
}  // namespace

InputResponder SetInputResponder(InputResponder responder) { return Slot().Exchange(std::move(responder)); }

bool AskForText(const InputRequest& request, std::string& text) {
    // The local keeps the running function alive if it replaces itself; an empty one means the
    // system asks.
    const InputResponder responder = Slot().Current();
    if (responder) return responder(request, text);
    return AskForTextNative(request, text);
}

}  // namespace os
