#include "platform/os/OsFolders.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/os/OsFileSystem.h"

namespace os {
namespace {

// A static inside a function is built on first use, so initializers in other sources can call this
// at any time.
std::string& WindowsFolderSetting() {
    static std::string folder;
    return folder;
}

std::string& SystemFolderSetting() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string EnvironmentVariable(const std::string& name) {
    // An unset variable and an empty one look the same to callers.
    const char* value = ::getenv(name.c_str());
    return value ? value : "";
}

void SetEnvironmentValue(const std::string& name, const std::string& value) {
    if (value.empty()) ::unsetenv(name.c_str());
    else ::setenv(name.c_str(), value.c_str(), 1);
}

std::string RoamingAppDataFolder() {
    if (std::string appData = EnvironmentVariable("APPDATA"); !appData.empty()) return appData;
    if (std::string data = EnvironmentVariable("XDG_DATA_HOME"); !data.empty()) return data;
    if (std::string home = EnvironmentVariable("HOME"); !home.empty()) return home + "/.local/share";
    return {};
}

std::string WindowsFolder() {
    if (!WindowsFolderSetting().empty()) return WindowsFolderSetting();
    return EnvironmentVariable("WINDIR");
}

std::string SystemFolder() {
    if (!SystemFolderSetting().empty()) return SystemFolderSetting();
    std::string windows = EnvironmentVariable("WINDIR");
    // Without WINDIR the answer stays empty instead of becoming a bare "/system32".
    return windows.empty() ? std::string() : windows + "/system32";
}

void SetSystemFolders(const std::string& windowsFolder, const std::string& systemFolder) {
    WindowsFolderSetting() = windowsFolder;
    SystemFolderSetting() = systemFolder;
}

bool SetCurrentFolder(const std::string& path) { return ::chdir(NativePath(path).c_str()) == 0; }

std::string CurrentFolder() {
    std::vector<char> path(4096);
    return ::getcwd(path.data(), path.size()) ? std::string(path.data()) : std::string();
}

// mkdir makes one level only, and fails if the folder already exists.
bool CreateFolder(const std::string& path) { return ::mkdir(NativePath(path).c_str(), 0777) == 0; }

std::string CreateTemporaryFile(const std::string& prefix) {
    std::string folder = EnvironmentVariable("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp overwrites the six X's in place, hence the writable, zero-terminated copy. It also
    // creates the file, which stays on disk for the caller to remove.
    int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return name.data();
}

bool RemoveFile(const std::string& path) { return ::unlink(NativePath(path).c_str()) == 0; }

}  // namespace os
