/*
 * Looks up files and folders through the ANSI Win32 calls; a failed lookup comes back as false or
 * an empty list, so a missing folder looks like one without matches.
 */
#include "platform/os/OsFileSystem.h"

#include <windows.h>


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

}  // namespace os
