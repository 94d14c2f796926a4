/*
 * Splits the PATH variable into its folders, in order.
 */
#include "platform/os/OsFolders.h"

namespace os {

std::vector<std::string> SearchPathFolders() {
#if defined(_WIN32)
    const char separator = ';';
#else
    const char separator = ':';
#endif
    std::vector<std::string> folders;
    const std::string path = EnvironmentVariable("PATH");
    size_t start = 0;
    // For "a;;b" on Windows, start goes 0, 2, 3 and then 5, past the size of 4; the empty element
    // at 2 is dropped.
    while (start <= path.size()) {
        size_t end = path.find(separator, start);
        if (end == std::string::npos) end = path.size();
        if (end > start) folders.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

}  // namespace os
