// Message helpers: the host's captions over the message box form.
#include "src/host/MessageHelpers.h"

#include "include/ComPtr.h"
#include "platform/os/AsciiText.h"
#include "platform/os/OsDisplay.h"
#include "platform/os/OsMessageBox.h"
#include "src/host/HostServices.h"
#include "src/ui/VOZClientMessageBox.h"

namespace {
constexpr const char* kErrorCaption = "Lumivox Error";
constexpr const char* kInfoCaption = "Lumivox Information";
constexpr const char* kWarningCaption = "Lumivox Warning";
constexpr const char* kConfirmCaption = "Confirm";
constexpr const char* kQuestionCaption = "Lumivox";
constexpr const char* kSystemBoxCaption = "ZUZ/Iziziz";
constexpr size_t kSystemBoxTextLimit = 256;

// Shows a box; a failure to show it answers fallback.
int Box(const std::string& text, const char* caption, MessageBoxKind kind, MessageBoxButtons buttons, int fallback) {
    try {
        return ClientMessageBox(text, caption, kind, buttons);
    } catch (...) {
        return fallback;
    }
}
}  // namespace

void ShowError(const std::string& text) { Box(text, kErrorCaption, MessageBoxKind::Error, mbsOK, 0); }
void ShowInfo(const std::string& text) { Box(text, kInfoCaption, MessageBoxKind::Information, mbsOK, 0); }
void ShowWarning(const std::string& text) { Box(text, kWarningCaption, MessageBoxKind::Warning, mbsOK, 0); }

bool ConfirmNoYes(const std::string& text) {
    // The fallback is No, so a question that could not be shown is not taken as agreement.
    return Box(text, kConfirmCaption, MessageBoxKind::Confirmation, mbsYes | mbsNo, MbrNo) == MbrYes;
}

int ConfirmNoYesCancel(const std::string& text) {
    return Box(text, kQuestionCaption, MessageBoxKind::Confirmation, mbsYes | mbsNo | mbsCancel, MbrCancel);
}

int SystemMessageBox(const std::string& text, int flags) {
    try {
        // The cut happens here, without a mark, so a caller whose closing words matter must
        // shorten its text first, as TClientBasic::HandleError does.
        return os::ShowSystemMessageBox(ClientGetMainWindowHandle(), text.substr(0, kSystemBoxTextLimit),
                                        kSystemBoxCaption, static_cast<uint32_t>(flags));
    } catch (...) {
        // With no button pressed, the answer is derived from the same flags the box would have
        // had.
        return os::DefaultMessageBoxResult(static_cast<uint32_t>(flags));
    }
}

bool IsTextDocument(IServerDocumentView* view) {
    if (!view) return false;
    auto document = TComPtr<IServerDocument>::Adopt(view->GetOwnerDocument());
    if (!document) return false;
    auto kind = TComPtr<IDocumentKind>::Adopt(document->GetKind());
    if (!kind) return false;
    const char* name = kind->GetName();
    // The comparison runs while kind still holds its reference, because name is only a pointer
    // obtained from it.
    return SameTextPlain(name ? name : "", "Text");
}

bool SameTextPlain(std::string_view a, std::string_view b) { return os::SameTextAscii(a, b); }

bool SameTextTrimmed(std::string_view a, std::string_view b) {
    return a == b || os::SameTextAscii(os::TrimmedView(a), os::TrimmedView(b));
}

bool IsWindowsXPOrLater() {
    uint32_t major = 0, minor = 0;
    os::SystemVersion(&major, &minor);
    // 5.0 fails, 5.1 passes by its minor number, and 6.0 passes by its major number alone.
    return major > 5 || (major == 5 && minor > 0);
}
