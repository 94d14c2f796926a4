#include "platform/os/OsFileSystem.h"

#include <windows.h>

#include <algorithm>
#include <string>


namespace os {

std::string NativePath(const std::string& path) { return path; }

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the test for it
    // a missing path would count as a folder.
    return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*" + extension).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        // With ".txt", "A.TXT" stays, "a.txt2" goes because its last four characters are "txt2",
        // and a bare ".txt" goes because something must precede the extension.
        std::string name = data.cFileName;
        // The pattern also matches longer extensions (8.3 names); keep the exact one only.
        bool exact = name.size() > extension.size() &&
                     lstrcmpiA(name.c_str() + name.size() - extension.size(), extension.c_str()) == 0;
        if (exact && !(data.dwFileAttributes & skipped)) names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

std::string SharedLibraryFileName(const std::string& stem) { return stem + ".DLL"; }

namespace {

std::string SystemReason(DWORD code) {
    char text[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                   sizeof text, nullptr);
    std::string reason(text, n);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
    return reason.empty() ? "system error " + std::to_string(code) : reason;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "not a regular file";
        return false;
    }
    const std::string fresh = path + ".saving";
    HANDLE file = CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = SystemReason(GetLastError());
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file);
    DWORD reason = ok ? 0 : GetLastError();
    if (!CloseHandle(file) && ok) {
        ok = false;
        reason = GetLastError();
    }
    if (ok && !MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        reason = GetLastError();
    }
    if (!ok) {
        DeleteFileA(fresh.c_str());
        error = SystemReason(reason);
    }
    return ok;
}

}  // namespace os
