// The system's own message box (not the host-styled form of the ui layer).
// Win32: MessageBoxA. POSIX: the caption and text are written to standard output and the
// default button is taken, unless a responder is installed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace os {

// Flag bits and results as the Windows message box has them, so callers pass the same
// values on every system.
enum : uint32_t {
    MbOk = 0x0, MbOkCancel = 0x1, MbAbortRetryIgnore = 0x2, MbYesNoCancel = 0x3,
    MbYesNo = 0x4, MbRetryCancel = 0x5, MbButtonMask = 0xF,
    MbIconError = 0x10, MbIconQuestion = 0x20, MbIconWarning = 0x30, MbIconInformation = 0x40,
    MbIconMask = 0xF0,
    MbDefButton2 = 0x100, MbDefButton3 = 0x200, MbDefButtonMask = 0xF00,
};
enum : int {
    IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7,
};

struct MessageBoxRequest {
    void* owner;          // owner window, may be null
    std::string text;
    std::string caption;
    uint32_t flags;
};

// Shows the box modally and answers the identifier of the button that closed it.
int ShowSystemMessageBox(void* owner, const std::string& text, const std::string& caption, uint32_t flags);

// The button a box of these flags takes when nobody answers it (Enter on the default).
int DefaultMessageBoxResult(uint32_t flags);

// A responder answers every box instead of the system (tests, headless hosts).
// An empty function restores the system's own box. Answers the previous responder.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

}  // namespace os
