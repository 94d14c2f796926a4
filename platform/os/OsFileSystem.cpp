#include "platform/os/OsFileSystem.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace os {

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    // As many as the line ends and one: a long text's list is made once, not regrown.
    size_t ends = 0;
    for (size_t i = 0; i < text.size(); ++i) ends += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    lines.reserve(ends + 1);
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string* why) {
    text.clear();
    const auto fail = [why, &text](const char* reason) {
        if (why) *why = reason;
        text.clear();
        return false;
    };
    if (FolderExists(path)) return fail("it is a folder");
    if (!FileExists(path)) {
        std::error_code error;
        const bool something = std::filesystem::exists(std::filesystem::path(NativePath(path)), error);
        return fail(something ? "it is no plain file" : "there is no such file");
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(NativePath(path).c_str(), "rb"), &std::fclose);
    if (!in) return fail("it cannot be opened");
    // Room for the whole file at once: a long one then is not copied as it grows.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(std::filesystem::path(NativePath(path)), sizeError);
    if (!sizeError && size <= MaxTextFileBytes) text.reserve(static_cast<size_t>(size));
    char chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, in.get());
        if (text.size() + got > MaxTextFileBytes) return fail("it is larger than 64 MB");
        text.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(in.get())) return fail("it cannot be read");
    return true;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string* why) {
    lines.clear();
    std::string text;
    if (!ReadTextFile(path, text, why)) return false;
    lines = SplitTextLines(text);
    return true;
}

}  // namespace os
