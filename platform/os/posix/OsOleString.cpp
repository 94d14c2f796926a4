/*
 * Replaces and reads OLE strings through the interpreter library's functions, passing lengths
 * explicitly instead of searching for a closing zero.
 */
#include "platform/os/OsOleString.h"

#include "include/Enable32.h"

namespace os {

void AssignOleString(char** slot, const std::string& text) {
    if (!slot) return;
    enaOleStrFree(*slot);
    *slot = enaOleStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

std::string OleStringText(const char* value) {
    if (!value) return {};
    return std::string(value, enaOleStrLen(const_cast<char*>(value)));
}

}  // namespace os
