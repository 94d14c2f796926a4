// The system clipboard as plain 8-bit text (CF_TEXT).
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/os/OsClipboard.h"

namespace os {
namespace {

// The clipboard, opened for this thread while the object lives.
class TOpenClipboard {
public:
    TOpenClipboard() : open_(::OpenClipboard(nullptr) != 0) {}
    ~TOpenClipboard() {
        if (open_) ::CloseClipboard();
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    bool Open() const { return open_; }

private:
    bool open_;
};

// Movable global memory, freed unless handed to the clipboard.
class TGlobalMemory {
public:
    explicit TGlobalMemory(size_t size) : handle_(::GlobalAlloc(GMEM_MOVEABLE, size)) {}
    ~TGlobalMemory() {
        if (handle_) ::GlobalFree(handle_);
    }
    TGlobalMemory(const TGlobalMemory&) = delete;
    TGlobalMemory& operator=(const TGlobalMemory&) = delete;
    HGLOBAL Get() const { return handle_; }
    // The clipboard owns the memory from now on.
    HGLOBAL Release() {
        HGLOBAL handle = handle_;
        handle_ = nullptr;
        return handle;
    }

private:
    HGLOBAL handle_;
};

// A global memory block locked for reading or writing while the object lives.
class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL handle) : handle_(handle), data_(handle ? ::GlobalLock(handle) : nullptr) {}
    ~TGlobalLock() {
        if (data_) ::GlobalUnlock(handle_);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;
    void* Data() const { return data_; }

private:
    HGLOBAL handle_;
    void* data_;
};

}  // namespace

bool SetClipboardText(const std::string& text) {
    // CF_TEXT ends at its first zero: a text holding one is put there up to it.
    const size_t length = strnlen(text.c_str(), text.size());
    TGlobalMemory memory(length + 1);
    if (!memory.Get()) return false;
    {
        TGlobalLock lock(memory.Get());
        if (!lock.Data()) return false;
        std::memcpy(lock.Data(), text.data(), length);
        static_cast<char*>(lock.Data())[length] = '\0';
    }
    TOpenClipboard clipboard;
    if (!clipboard.Open() || !::EmptyClipboard()) return false;
    if (!::SetClipboardData(CF_TEXT, memory.Get())) return false;
    memory.Release();
    return true;
}

bool GetClipboardText(std::string& text) {
    text.clear();
    TOpenClipboard clipboard;
    if (!clipboard.Open()) return false;
    HANDLE data = ::GetClipboardData(CF_TEXT);
    if (!data) return false;
    TGlobalLock lock(data);
    if (!lock.Data()) return false;
    const auto* chars = static_cast<const char*>(lock.Data());
    try {
        text.assign(chars, strnlen(chars, ::GlobalSize(data)));
    } catch (...) {
        text.clear();
        return false;
    }
    return true;
}

}  // namespace os
