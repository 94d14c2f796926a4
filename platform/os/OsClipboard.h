// The clipboard's text. Windows: the system clipboard (plain 8-bit text). POSIX: one store
// for the whole process; a host program that exports MsProcessClipboard (see
// ms_host_exports) shares its store with every library it loads, as the system's
// clipboard is shared on Windows.
#pragma once

#include <string>

namespace os {

// Replaces the clipboard's content with the text; false when the clipboard is refused.
bool SetClipboardText(const std::string& text);
// The clipboard's text; false (and text empty) when it holds none or cannot be opened.
bool GetClipboardText(std::string& text);

}  // namespace os
