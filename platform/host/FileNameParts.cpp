#include "platform/host/FileNameParts.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

constexpr const char* Delimiters = "\\/:";

size_t NameStart(const std::string& path) {
    size_t last = path.find_last_of(Delimiters);
    return last == std::string::npos ? 0 : last + 1;
}

bool IsAbsolute(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '\\' || name[0] == '/') return true;
    return name.size() >= 2 && name[1] == ':';
}

}  // namespace

std::string FileDirOf(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string WholeFileNameOf(const std::string& path) { return path.substr(NameStart(path)); }

std::string FileExtOf(const std::string& path) {
    std::string name = WholeFileNameOf(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FileNameOf(const std::string& path) {
    std::string name = WholeFileNameOf(path);
    return name.substr(0, name.size() - FileExtOf(name).size());
}

std::string ExeFileNameOf(const std::string& name, const std::string& hostFolder) {
    if (name.empty() || IsAbsolute(name)) return name;
    return hostFolder + name;
}

void WriteText(const std::string& text, char* out, int32_t capacity) {
    if (!out || capacity <= 0) return;
    const size_t length = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace host
