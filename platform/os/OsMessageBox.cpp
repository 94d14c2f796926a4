// What every system's message box shares: the responder, the default button, and the
// written-out box of windowless runs, which an answer given to the host can press.
#include "platform/os/OsMessageBox.h"

#include <cstdio>

#include "platform/os/OsFolders.h"
#include "platform/os/OsHostObserver.h"
#include "platform/os/OsMessageBoxSystem.h"
#include "platform/os/OsResponder.h"

namespace os {

namespace {
TResponderSlot<MessageBoxResponder>& Slot() {
    static TResponderSlot<MessageBoxResponder> slot;
    return slot;
}

// The buttons of each button set, the default first.
const int Buttons[][3] = {
    {IdOk, IdOk, IdOk},             // OK
    {IdOk, IdCancel, IdCancel},     // OK Cancel
    {IdAbort, IdRetry, IdIgnore},   // Abort Retry Ignore
    {IdYes, IdNo, IdCancel},        // Yes No Cancel
    {IdYes, IdNo, IdNo},            // Yes No
    {IdRetry, IdCancel, IdCancel},  // Retry Cancel
};

uint32_t ButtonSet(uint32_t flags) {
    uint32_t set = flags & MbButtonMask;
    return set > 5 ? 0 : set;
}

// The button the host was told to press (MACROHOST_ANSWER=ok|cancel|yes|no), when this box has it.
int AnsweredButton(uint32_t flags) {
    const std::string answer = EnvironmentVariable("MACROHOST_ANSWER");
    int wanted = 0;
    if (answer == "ok") wanted = IdOk;
    if (answer == "cancel") wanted = IdCancel;
    if (answer == "yes") wanted = IdYes;
    if (answer == "no") wanted = IdNo;
    for (int button : Buttons[ButtonSet(flags)])
        if (wanted != 0 && button == wanted) return wanted;
    return 0;
}

// CR LF, LF CR and a lone CR are each one line break in the written box.
std::string LineBreaks(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out += '\n';
            if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

int DefaultMessageBoxResult(uint32_t flags) {
    uint32_t def = (flags & MbDefButtonMask) >> 8;
    if (def > 2) def = 0;
    return Buttons[ButtonSet(flags)][def];
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) { return Slot().Exchange(std::move(responder)); }

int WriteOutMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    std::printf("[%s] %s\n", caption.c_str(), LineBreaks(text).c_str());
    std::fflush(stdout);
    const int answered = AnsweredButton(flags);
    return answered != 0 ? answered : DefaultMessageBoxResult(flags);
}

int ShowSystemMessageBox(void* owner, const std::string& text, const std::string& caption, uint32_t flags) {
    if (const THostObserverTable* observer = HostObserver(); observer && observer->messageBox)
        observer->messageBox(caption.c_str(), text.c_str(), flags);
    const MessageBoxResponder responder = Slot().Current();
    if (responder) return responder(MessageBoxRequest{owner, text, caption, flags});
    return ShowNativeMessageBox(owner, text, caption, flags);
}

}  // namespace os
