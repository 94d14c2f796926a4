// Message boxes without a window system are written out.
#include "platform/os/OsMessageBoxSystem.h"

namespace os {

int ShowNativeMessageBox(void*, const std::string& text, const std::string& caption, uint32_t flags) {
    return WriteOutMessageBox(text, caption, flags);
}

}  // namespace os
