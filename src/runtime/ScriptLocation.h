// Finding script files named without a full path, the test whether a name can stand for a
// design database file, the user data folder, and a script's one-line summary.
#pragma once

#include <string>

// True when an existing file was found; name is then the candidate found. Candidates:
// the name, the host's conversion, the host's System folder and this library's folder (in
// upper case), the user data, Windows, system and Windows\Command folders, then PATH.
bool FindScriptFile(std::string& name);

// Whether a name can stand for a design database file. Makes the name's folder the
// process's current folder on the way.
bool IsValidFileName(const std::string& name);

// The text after "$SUMMARY" or "$Description" on the first line that has either; empty
// when there is none or the file cannot be read. At most 255 characters.
std::string ReadScriptSummary(const std::string& fileName);

// The user's roaming application-data folder and "\Zentar", created when missing.
std::string UserDataFolder();

namespace scriptlocation {
inline constexpr size_t NameLength = 255;
}
