// A dialog template built in memory (DLGTEMPLATE and its items, in dialog units), for the
// modal dialogs the system shows without a resource.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace os {

class TDialogTemplate {
public:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const std::string& s) {
        for (unsigned char c : s) Word(c);
        Word(0);
    }
    void Align() {
        if (words_.size() % 2) Word(0);
    }
    // One control of a predefined class (0x0080 button, 0x0081 edit, 0x0082 static ...).
    void Item(DWORD style, int x, int y, int cx, int cy, WORD id, WORD cls, const std::string& text) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(id);
        Word(0xFFFF);
        Word(cls);
        Text(text);
        Word(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    std::vector<WORD> words_;
};

}  // namespace os
