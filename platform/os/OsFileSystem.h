// Files and folders as the system sees them. Paths are built with "\" throughout the
// server; on POSIX both separators are accepted and a name that does not exist as written
// is matched without regard to case, component by component, as Windows would.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace os {

bool FileExists(const std::string& path);    // an existing file, not a folder
bool FolderExists(const std::string& path);

// Names (without folder) of the files in folder whose extension equals extension (".bau"),
// without regard to case: folders, hidden and system files left out, in the order the file
// system yields them.
std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& extension);

// Splits text into lines; a line ends at CR LF, LF or CR. A last line without an end
// counts; an empty text has no lines.
std::vector<std::string> SplitTextLines(const std::string& text);

// The most a text file read whole (a script, an included file) may hold.
constexpr size_t MaxTextFileBytes = 64 * 1024 * 1024;

// Reads a whole file's bytes. False when it is no file (a folder, a device), cannot be read
// or holds more than MaxTextFileBytes; why (may be null) then gets the reason, as the end
// of a sentence ("it is a folder").
bool ReadTextFile(const std::string& path, std::string& text, std::string* why = nullptr);

// Reads a text file into lines as SplitTextLines does; fails as ReadTextFile does.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string* why = nullptr);

// Saves bytes as the file at path by writing a new file beside it and renaming that over
// it, so that a failure (a full disk) leaves the old file as it was. False with the
// system's reason in error; the new file is then gone.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error);

// The file name of a shared library of ours: "ENABLE32" -> "ENABLE32.DLL" or "ENABLE32.so".
std::string SharedLibraryFileName(const std::string& stem);

// The path as the system's own calls take it (separators converted, letter case resolved
// against existing entries on POSIX); unchanged on Windows.
std::string NativePath(const std::string& path);

}  // namespace os
