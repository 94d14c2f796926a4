// Folders and files the script search and Run Macro use: special folders, the current
// folder, environment variables and temporary files.
#pragma once

#include <string>
#include <vector>

namespace os {

// The user's roaming application-data folder, without a trailing separator; empty when the
// system gives none. POSIX: $APPDATA when set, else $XDG_DATA_HOME, else ~/.local/share.
std::string RoamingAppDataFolder();
// The Windows folder and the system folder. POSIX has neither: they are the folders a host
// sets with SetSystemFolders (or $WINDIR and $WINDIR/system32), empty otherwise.
std::string WindowsFolder();
std::string SystemFolder();
void SetSystemFolders(const std::string& windowsFolder, const std::string& systemFolder);

// The whole value of an environment variable; empty when not set.
std::string EnvironmentVariable(const std::string& name);
// Sets an environment variable of this process, which the programs and libraries it starts
// inherit; an empty value removes it.
void SetEnvironmentValue(const std::string& name, const std::string& value);
// The folders of the program search path ("PATH", split at the system's separator, ";"
// on Windows and ":" elsewhere), empty elements left out, in order; read whole.
std::vector<std::string> SearchPathFolders();

bool SetCurrentFolder(const std::string& path);
std::string CurrentFolder();
bool CreateFolder(const std::string& path);

// A new, uniquely named empty file in the user's temporary folder, its name beginning with
// prefix; empty when none could be made.
std::string CreateTemporaryFile(const std::string& prefix);
bool RemoveFile(const std::string& path);

}  // namespace os
