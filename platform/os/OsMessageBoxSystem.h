// The system's own part of the message box, one implementation per system.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// Shows the box as the system does (Windows: MessageBoxA; without windows: written out).
int ShowNativeMessageBox(void* owner, const std::string& text, const std::string& caption, uint32_t flags);

// Writes the box to standard output and answers the button the host was told to press
// (MACROHOST_ANSWER), or the default.
int WriteOutMessageBox(const std::string& text, const std::string& caption, uint32_t flags);

}  // namespace os
