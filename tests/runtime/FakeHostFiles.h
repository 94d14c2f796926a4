// Host file-name functions for tests, bound in place of the host's exports: the existence
// test records every name it is asked about and answers from a set (or the real file
// system), the path functions split at either separator.
#pragma once

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/os/OsFileSystem.h"
#include "src/host/HostFunctionBindings.h"

namespace fakehost {

inline std::vector<std::string> asked;
inline std::set<std::string> existing;
inline bool useFileSystem = false;
inline std::string hostFolderOverride;  // answered for any folder request when set

inline void Write(const std::string& text, char* out, int32_t capacity) {
    if (capacity <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

inline size_t FileStart(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

inline bool MS_STDCALL Exist(const char* name) {
    asked.push_back(name);
    return useFileSystem ? os::FileExists(name) : existing.count(name) > 0;
}
inline void MS_STDCALL Dir(const char* path, char* out, int32_t capacity) {
    std::string p = path;
    Write(hostFolderOverride.empty() ? p.substr(0, FileStart(p)) : hostFolderOverride, out, capacity);
}
inline void MS_STDCALL WholeName(const char* path, char* out, int32_t capacity) {
    std::string p = path;
    Write(p.substr(FileStart(p)), out, capacity);
}
inline void MS_STDCALL Name(const char* path, char* out, int32_t capacity) {
    std::string whole = std::string(path).substr(FileStart(path));
    Write(whole.substr(0, whole.find_last_of('.')), out, capacity);
}
inline void MS_STDCALL Ext(const char* path, char* out, int32_t capacity) {
    std::string whole = std::string(path).substr(FileStart(path));
    size_t dot = whole.find_last_of('.');
    Write(dot == std::string::npos ? "" : whole.substr(dot), out, capacity);
}
inline void MS_STDCALL Convert(const char* name, char* out, int32_t capacity) {
    Write(std::string("C:\\Conv\\") + name, out, capacity);
}

inline void Bind() {
    asked.clear();
    existing.clear();
    useFileSystem = false;
    hostFolderOverride.clear();
    BindClientFunctions([](const char* name) -> void* {
        const std::string n = name;
        if (n == "ClientAPI_ExistSpecific") return reinterpret_cast<void*>(&Exist);
        if (n == "ClientAPI_ExtractFileDirFromPath") return reinterpret_cast<void*>(&Dir);
        if (n == "ClientAPI_ExtractWholeFileNameFromPath") return reinterpret_cast<void*>(&WholeName);
        if (n == "ClientAPI_ExtractFileNameFromPath") return reinterpret_cast<void*>(&Name);
        if (n == "ClientAPI_ExtractFileExtFromPath") return reinterpret_cast<void*>(&Ext);
        if (n == "ClientAPI_ConvertFileNameToExeFileName") return reinterpret_cast<void*>(&Convert);
        return nullptr;
    });
}

}  // namespace fakehost
