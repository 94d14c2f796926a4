// The input responder shared by every system.
#include "platform/os/OsInput.h"

#include <mutex>

namespace os {

namespace {
std::mutex& InputLock() {
    static std::mutex m;
    return m;
}
InputResponder& Responder() {
    static InputResponder r;
    return r;
}
}  // namespace

InputResponder SetInputResponder(InputResponder responder) {
    std::lock_guard<std::mutex> guard(InputLock());
    InputResponder old = std::move(Responder());
    Responder() = std::move(responder);
    return old;
}

bool AskForText(const InputRequest& request, std::string& text) {
    InputResponder responder;
    {
        std::lock_guard<std::mutex> guard(InputLock());
        responder = Responder();
    }
    if (responder) return responder(request, text);
    return AskForTextNative(request, text);
}

}  // namespace os
