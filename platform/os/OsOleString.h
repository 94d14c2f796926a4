// OLE strings as the interpreter library passes by-reference string arguments: 8-bit text
// with a byte-count prefix. On Windows real OLE strings (oleaut32); elsewhere the layout
// the interpreter's header defines.
#pragma once

#include <string>

namespace os {

// Frees the string in *slot and stores a new one holding text.
void AssignOleString(char** slot, const std::string& text);
// The text of an OLE string; empty for null.
std::string OleStringText(const char* value);

}  // namespace os
