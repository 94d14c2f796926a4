// Message boxes on Windows: MessageBoxA, or written out when no windows are wanted.
#include "platform/os/OsMessageBoxSystem.h"

#include <windows.h>

#include "platform/os/OsFolders.h"

namespace os {

int ShowNativeMessageBox(void* owner, const std::string& text, const std::string& caption, uint32_t flags) {
    // Tests and command-line hosts ask for no windows (MACROSERVER_FORMS=headless).
    if (EnvironmentVariable("MACROSERVER_FORMS") == "headless") return WriteOutMessageBox(text, caption, flags);
    return MessageBoxA(static_cast<HWND>(owner), text.c_str(), caption.c_str(), flags);
}

}  // namespace os
