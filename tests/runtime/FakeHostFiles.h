// Host file-name functions for tests, bound in place of the host's exports: the existence
// test records every name it is asked about and answers from a set (or the real file
// system), the path functions split at either separator.
#pragma once

#include <cstdio>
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

// Virtual-file-system addresses exist for the host as documents do.
inline bool IsVfsAddress(const std::string& name) { return name.rfind("\\\\VFS\\", 0) == 0; }

inline bool MS_STDCALL Exist(const char* name) {
    asked.push_back(name);
    if (useFileSystem) return os::FileExists(name) || IsVfsAddress(name);
    return existing.count(name) > 0;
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

namespace fakevfs {

// A virtual file system of one design database: mapping answers drive "D1", addresses
// are "\\VFS\\<drive>\\<document>", copies write fixed text.
inline std::vector<std::string> mapped;
inline std::vector<std::pair<std::string, std::string>> copies;
inline bool mapSucceeds = true;
inline std::string copiedText = "Sub Main\r\nPrint \"from the design\"\r\nEnd Sub\r\n";

inline bool MS_STDCALL Map(const char* design, const char* user, char* drive, int32_t capacity) {
    mapped.push_back(std::string(design) + "|" + user);
    if (!mapSucceeds) return false;
    fakehost::Write("D1", drive, capacity);
    return true;
}
inline void MS_STDCALL MakePath(const char* drive, const char* folder, const char* document, char* out,
                                int32_t capacity) {
    fakehost::Write(std::string("\\\\VFS\\") + drive + "\\" + folder + document, out, capacity);
}
inline bool MS_STDCALL IsVfs(const char* name) { return fakehost::IsVfsAddress(name); }
inline void MS_STDCALL Copy(const char* vfsName, const char* fileName) {
    copies.emplace_back(vfsName, fileName);
    std::FILE* file = std::fopen(os::NativePath(fileName).c_str(), "wb");
    if (!file) return;
    std::fwrite(copiedText.data(), 1, copiedText.size(), file);
    std::fclose(file);
}

inline void Bind() {
    mapped.clear();
    copies.clear();
    mapSucceeds = true;
    BindVfsFunctions([](const char* name) -> void* {
        const std::string n = name;
        if (n == "VFSAPI_VFS_MapVirtualDrive") return reinterpret_cast<void*>(&Map);
        if (n == "VFSAPI_VFS_MakePath") return reinterpret_cast<void*>(&MakePath);
        if (n == "VFSAPI_VFS_IsVFSFileName") return reinterpret_cast<void*>(&IsVfs);
        if (n == "VFSAPI_CopyVFSFileToFile") return reinterpret_cast<void*>(&Copy);
        return nullptr;
    });
}

}  // namespace fakevfs
