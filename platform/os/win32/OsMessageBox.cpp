// Message boxes on Windows: MessageBoxA, unless a responder is installed.
#include "platform/os/OsMessageBox.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace os {

namespace {
std::mutex& ResponderLock() {
    static std::mutex m;
    return m;
}
MessageBoxResponder& Responder() {
    static MessageBoxResponder r;
    return r;
}
bool HeadlessRequested() {
    char value[16] = {};
    DWORD length = GetEnvironmentVariableA("MACROSERVER_FORMS", value, sizeof value);
    return length > 0 && length < sizeof value && lstrcmpiA(value, "headless") == 0;
}
}  // namespace

int DefaultMessageBoxResult(uint32_t flags) {
    static const int kButtons[][3] = {
        {IdOk, IdOk, IdOk},
        {IdOk, IdCancel, IdCancel},
        {IdAbort, IdRetry, IdIgnore},
        {IdYes, IdNo, IdCancel},
        {IdYes, IdNo, IdNo},
        {IdRetry, IdCancel, IdCancel},
    };
    uint32_t set = flags & MbButtonMask;
    if (set > 5) set = 0;
    uint32_t def = (flags & MbDefButtonMask) >> 8;
    if (def > 2) def = 0;
    return kButtons[set][def];
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    std::lock_guard<std::mutex> guard(ResponderLock());
    MessageBoxResponder old = std::move(Responder());
    Responder() = std::move(responder);
    return old;
}

int ShowSystemMessageBox(void* owner, const std::string& text, const std::string& caption, uint32_t flags) {
    MessageBoxResponder responder;
    {
        std::lock_guard<std::mutex> guard(ResponderLock());
        responder = Responder();
    }
    if (responder) return responder(MessageBoxRequest{owner, text, caption, flags});
    // Tests and command-line hosts ask for no windows: the box is written out instead.
    if (HeadlessRequested()) {
        std::printf("[%s] %s\n", caption.c_str(), text.c_str());
        std::fflush(stdout);
        return DefaultMessageBoxResult(flags);
    }
    return MessageBoxA(static_cast<HWND>(owner), text.c_str(), caption.c_str(), flags);
}

}  // namespace os
