// A dialog template built in memory (DLGTEMPLATE and its items, in dialog units), for the
// modal dialogs the system shows without a resource.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace os {

struct DialogRequest;

class TDialogTemplate {
public:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    // A place or size: the template holds 16-bit numbers, larger ones are cut to fit.
    void Coordinate(int v) { Word(static_cast<WORD>(static_cast<short>(std::clamp(v, -32768, 32767)))); }
    void Size(int v) { Coordinate(std::max(v, 0)); }
    // Text of the system's code page, as the UTF-16 the template holds, up to its first NUL
    // (a NUL inside would end the text early and the rest be read as the next fields).
    void Text(const std::string& s) {
        const int length = static_cast<int>(std::min<size_t>(s.find('\0'), s.size()));
        if (length > 0) {
            std::vector<wchar_t> wide(static_cast<size_t>(length));
            int n = MultiByteToWideChar(CP_ACP, 0, s.data(), length, wide.data(), length);
            for (int i = 0; i < n; ++i) Word(static_cast<WORD>(wide[static_cast<size_t>(i)]));
        }
        Word(0);
    }
    // Every item starts on a DWORD. The words' buffer comes from operator new, which aligns it
    // for any fundamental type, so an even offset in words is a DWORD boundary in memory.
    void Align() {
        if (words_.size() % 2) Word(0);
    }
    // The dialog's header, no menu, the standard class; the items added after it are counted
    // in it, so the count always matches what follows.
    void Dialog(DWORD style, int x, int y, int cx, int cy, const std::string& title, WORD pointSize,
                const std::string& font) {
        Dword(style);
        Dword(0);
        countAt_ = words_.size();
        Word(0);
        Coordinate(x);
        Coordinate(y);
        Size(cx);
        Size(cy);
        Word(0);  // no menu
        Word(0);  // standard class
        Text(title);
        if (style & DS_SETFONT) {
            Word(pointSize);
            Text(font);
        }
    }
    // One control of a predefined class (0x0080 button, 0x0081 edit, 0x0082 static ...).
    void Item(DWORD style, int x, int y, int cx, int cy, WORD id, WORD cls, const std::string& text) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Coordinate(x);
        Coordinate(y);
        Size(cx);
        Size(cy);
        Word(id);
        Word(0xFFFF);
        Word(cls);
        Text(text);
        Word(0);  // no creation data
        if (countAt_ < words_.size()) ++words_[countAt_];
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }
    const std::vector<WORD>& Words() const { return words_; }

private:
    std::vector<WORD> words_;
    size_t countAt_ = static_cast<size_t>(-1);  // where Dialog put the item count
};

// The template of a dialog block: control k has id kDialogFirstId + k (OK and Cancel have
// IDOK and IDCANCEL), an OptionGroup has no window of its own. A template with more controls
// than ids is cut.
constexpr WORD kDialogFirstId = 100;
constexpr size_t kDialogMostControls = 0xFFFF - kDialogFirstId;
TDialogTemplate DialogBoxTemplate(const DialogRequest& request);

}  // namespace os
