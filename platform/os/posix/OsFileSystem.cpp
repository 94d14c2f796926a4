#include "platform/os/OsFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os {
namespace {

bool StatPath(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

// Finds the entry of folder whose name equals name without regard to case.
std::string FindEntryNoCase(const std::string& folder, const std::string& name) {
    // An empty folder means the current one, since opendir fails on an empty string.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string NativePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    struct stat info;
    // An exact match wins, so a folder holding both "A" and "a" is searched only when neither
    // spelling fits.
    if (p.empty() || StatPath(p, info)) return p;
    // Resolve each component that does not exist as written.
    std::string resolved = p[0] == '/' ? "/" : "";
    size_t start = p[0] == '/' ? 1 : 0;
    // With only "/data/sub" on disk, "/Data/Sub" makes resolved grow from "/" to "/data/" to
    // "/data/sub". Empty parts from doubled or trailing slashes are skipped.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = resolved + part;
            if (!StatPath(candidate, info)) {
                std::string match = FindEntryNoCase(resolved.empty() ? "." : resolved, part);
                // One missing component gives back the whole path with only its slashes changed,
                // even if earlier parts had matched; a path about to be created therefore keeps
                // its spelling.
                if (match.empty()) return p;  // does not exist under any case
                candidate = resolved + match;
            }
            resolved = candidate;
            if (end < p.size()) resolved += '/';
        }
        start = end + 1;
    }
    return resolved;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && StatPath(NativePath(path), info) && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat info;
    return !path.empty() && StatPath(NativePath(path), info) && S_ISDIR(info.st_mode);
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    const std::string native = NativePath(folder);
    DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') continue;  // hidden
        // This must precede the suffix comparison: a shorter name would make the subtraction wrap
        // around.
        if (name.size() <= extension.size()) continue;
        if (::strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) != 0) continue;
        struct stat info;
        if (!StatPath(native + "/" + name, info) || !S_ISREG(info.st_mode)) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::string SharedLibraryFileName(const std::string& stem) { return stem + ".so"; }

namespace {

// Writes every byte and flushes it to the device; false with errno set.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error) {
    std::string target = NativePath(path);
    // A link is saved through: the file it names is replaced, the link stays.
    if (char* resolved = ::realpath(target.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    struct stat old;
    const bool existed = StatPath(target, old);
    if (existed && !S_ISREG(old.st_mode)) {
        error = "not a regular file";
        return false;
    }
    std::string fresh = target + ".saving-XXXXXX";
    const int fd = ::mkstemp(fresh.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The saved file keeps the old one's permissions (mkstemp makes it private).
    if (existed) ::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, bytes);
    int reason = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && ::rename(fresh.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        ::unlink(fresh.c_str());
        error = std::strerror(reason);
    }
    return ok;
}

}  // namespace os
