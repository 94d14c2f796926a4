// The current user's registry through the Windows API.
#include <windows.h>

#include "platform/os/OsRegistry.h"

namespace os {

namespace {
// Owns one open key under HKEY_CURRENT_USER for the length of a call. Callers must test Get() for
// null, since a failed open is not reported otherwise.
class TKey {
public:
    // With create set, a missing key is made, which the write functions rely on; reading and
    // deleting pass false so that they leave no empty keys behind.
    TKey(const std::string& path, bool create) {
        LONG r = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                          nullptr, &key_, nullptr)
                        : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &key_);
        if (r != ERROR_SUCCESS) key_ = nullptr;
    }
    // A copy would close the same handle twice.
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    ~TKey() {
        if (key_) RegCloseKey(key_);
    }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};
}  // namespace

void SetRegistryFileForTesting(const std::string&) {}

// Reads in two steps: the first query gives the type and the byte count, the second fills a buffer
// of that size. Variables in a REG_EXPAND_SZ value are returned unexpanded.
std::optional<std::string> RegistryReadString(const std::string& key, const std::string& name) {
    TKey k(key, false);
    DWORD type = 0, size = 0;
    if (!k.Get() || RegQueryValueExA(k.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    std::string value(size, '\0');
    if (RegQueryValueExA(k.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The stored size usually counts the terminator: "ab" written below takes three bytes, and the
    // loop brings it back to two.
    value.resize(size);
    while (!value.empty() && value.back() == '\0') value.pop_back();
    return value;
}

bool RegistryWriteString(const std::string& key, const std::string& name, const std::string& value) {
    TKey k(key, true);
    // The size includes the terminating zero, as REG_SZ data should.
    return k.Get() && RegSetValueExA(k.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

std::optional<int32_t> RegistryReadInteger(const std::string& key, const std::string& name) {
    TKey k(key, false);
    // size tells the call how much room data has; a value longer than four bytes makes it fail,
    // which gives nullopt.
    DWORD type = 0, data = 0, size = sizeof data;
    if (!k.Get() || RegQueryValueExA(k.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
                        ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    // Undoes the cast made on writing: -1 is stored as 0xFFFFFFFF and comes back as -1.
    return static_cast<int32_t>(data);
}

bool RegistryWriteInteger(const std::string& key, const std::string& name, int32_t value) {
    TKey k(key, true);
    DWORD data = static_cast<DWORD>(value);
    return k.Get() && RegSetValueExA(k.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                     sizeof data) == ERROR_SUCCESS;
}

bool RegistryDeleteValue(const std::string& key, const std::string& name) {
    TKey k(key, false);
    return k.Get() && RegDeleteValueA(k.Get(), name.c_str()) == ERROR_SUCCESS;
}

bool RegistryKeyExists(const std::string& key) { return TKey(key, false).Get() != nullptr; }

std::vector<std::string> RegistryValueNames(const std::string& key) {
    std::vector<std::string> names;
    TKey k(key, false);
    if (!k.Get()) return names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        // The call replaces size with the length of the name it found, so the full room must be
        // given again for each value.
        DWORD size = sizeof name;
        if (RegEnumValueA(k.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, size);
    }
    return names;
}

}  // namespace os
