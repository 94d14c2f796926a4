/*
 * Reads a whole file and splits it into lines. The file is opened in binary mode so that its line
 * ends reach SplitTextLines unchanged.
 */
#include "platform/os/OsFileSystem.h"

#include <fstream>
#include <iterator>

namespace os {

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // The LF of a CR LF pair is skipped, so "a\r\nb" gives two lines, while "a\n\nb" gives
            // three, the middle one empty.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    // Cleared first, so a failed read leaves no old lines behind.
    lines.clear();
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    lines = SplitTextLines(text);
    return true;
}

}  // namespace os
