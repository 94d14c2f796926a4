// The dialog responder shared by every system.
#include "platform/os/OsDialogBox.h"

#include <mutex>

namespace os {

namespace {
std::mutex& DialogLock() {
    static std::mutex m;
    return m;
}
DialogResponder& Responder() {
    static DialogResponder r;
    return r;
}
}  // namespace

DialogResponder SetDialogResponder(DialogResponder responder) {
    std::lock_guard<std::mutex> guard(DialogLock());
    DialogResponder old = std::move(Responder());
    Responder() = std::move(responder);
    return old;
}

int ShowDialogBox(DialogRequest& request) {
    DialogResponder responder;
    {
        std::lock_guard<std::mutex> guard(DialogLock());
        responder = Responder();
    }
    if (responder) return responder(request);
    return ShowDialogBoxNative(request);
}

}  // namespace os
