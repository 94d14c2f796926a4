/*
 * Keeps byte text in BSTR storage behind a char pointer; the length stored with the allocation
 * marks the end, so zero bytes inside the text survive.
 */
#include "platform/os/OsOleString.h"

#include <windows.h>
#include <oleauto.h>

namespace os {

void AssignOleString(char** slot, const std::string& text) {
    if (!slot) return;
    SysFreeString(reinterpret_cast<BSTR>(*slot));
    *slot = reinterpret_cast<char*>(SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size())));
}

std::string OleStringText(const char* value) {
    if (!value) return {};
    return std::string(value, SysStringByteLen(reinterpret_cast<BSTR>(const_cast<char*>(value))));
}

}  // namespace os
