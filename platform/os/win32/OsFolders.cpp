#include "platform/os/OsFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <vector>

namespace os {

std::string RoamingAppDataFolder() {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
    return path;
}

std::string WindowsFolder() {
    char path[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, not zero, so a length of
    // MAX_PATH or more also means failure.
    return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

std::string SystemFolder() {
    char path[MAX_PATH] = {};
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

// Windows knows its own folders.
void SetSystemFolders(const std::string&, const std::string&) {}

std::string EnvironmentVariable(const std::string& name) {
    DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::vector<char> value(size);
    DWORD length = GetEnvironmentVariableA(name.c_str(), value.data(), size);
    // The first size counts the ending zero, this length does not: "headless" gives 9, then 8. A
    // value that grew in between returns at least size and yields an empty string.
    return length < size ? std::string(value.data(), length) : std::string();
}

// The C library's call: it sets the process's environment too, and removes the variable
// for an empty value.
void SetEnvironmentValue(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }

bool SetCurrentFolder(const std::string& path) { return SetCurrentDirectoryA(path.c_str()) != 0; }

std::string CurrentFolder() {
    char path[MAX_PATH] = {};
    DWORD length = GetCurrentDirectoryA(MAX_PATH, path);
    return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

bool CreateFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

std::string CreateTemporaryFile(const std::string& prefix) {
    char folder[MAX_PATH] = {};
    char file[MAX_PATH] = {};
    DWORD length = GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return {};
    // The 0 makes the system pick an unused name and create the file, which stays on disk until
    // the caller removes it.
    if (GetTempFileNameA(folder, prefix.c_str(), 0, file) == 0) return {};
    return file;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

}  // namespace os
