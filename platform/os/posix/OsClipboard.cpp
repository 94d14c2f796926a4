#include <cstring>
#include <mutex>
#include <string>

#include "platform/os/OsClipboard.h"
#include "platform/os/OsModules.h"

// Every binary carries this store; a host program exports MsProcessClipboard, and the
// libraries it loads then use the host's store instead of their own copies.

namespace os {

struct TClipboardTable {
    size_t size;  // of this table, so binaries built apart never mix layouts
    bool (*set)(const char* text, size_t length);
    // Calls receive with the text while the store is held; false when it holds none.
    bool (*get)(void (*receive)(const char* text, size_t length, void* context), void* context);
};

}  // namespace os

extern "C" const os::TClipboardTable* MsProcessClipboard();

namespace os {
namespace {

std::mutex storeLock;
std::string store;
bool holdsText = false;

bool LocalSet(const char* text, size_t length) {
    try {
        std::lock_guard<std::mutex> hold(storeLock);
        store.assign(text ? text : "", text ? length : 0);
        holdsText = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool LocalGet(void (*receive)(const char*, size_t, void*), void* context) {
    std::lock_guard<std::mutex> hold(storeLock);
    if (!holdsText) return false;
    receive(store.data(), store.size(), context);
    return true;
}

const TClipboardTable LocalTable = {sizeof(TClipboardTable), LocalSet, LocalGet};

const TClipboardTable& Clipboard() {
    static const TClipboardTable* table = [] {
        using Proc = const TClipboardTable* (*)();
        auto exported = reinterpret_cast<Proc>(FindExport(MainExecutable(), "MsProcessClipboard"));
        const TClipboardTable* host = exported ? exported() : nullptr;
        return host && host->size == sizeof(TClipboardTable) ? host : &LocalTable;
    }();
    return *table;
}

// Copies the store's text out; an allocation failure leaves the text empty.
void Receive(const char* text, size_t length, void* context) {
    try {
        static_cast<std::string*>(context)->assign(text, length);
    } catch (...) {
        static_cast<std::string*>(context)->clear();
    }
}

}  // namespace

// As the system's text format on Windows, a text ends at its first zero.
bool SetClipboardText(const std::string& text) { return Clipboard().set(text.c_str(), strnlen(text.c_str(), text.size())); }

bool GetClipboardText(std::string& text) {
    text.clear();
    return Clipboard().get(Receive, &text);
}

}  // namespace os

extern "C" const os::TClipboardTable* MsProcessClipboard() { return &os::LocalTable; }
