/*
 * Converts between file URIs and paths byte by byte, so UTF-8 names pass through as one escape per
 * byte.
 */
#include "platform/host/lsp/Uri.h"

#include <cctype>
#include <cstring>

namespace host::lsp {

std::string PathOfUri(const std::string& uri) {
    if (uri.compare(0, 7, "file://") != 0) return {};
    std::string path;
    for (size_t k = 7; k < uri.size(); ++k) {
        if (uri[k] == '%' && k + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[k + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[k + 2]))) {
            path += static_cast<char>(std::stoi(uri.substr(k + 1, 2), nullptr, 16));
            k += 2;
        } else {
            path += uri[k];
        }
    }
    if (path.size() > 2 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
    return path;
}

std::string UriOfPath(const std::string& path) {
    std::string uri = "file://";
    if (path.size() > 1 && path[1] == ':') uri += '/';
    static const char* const hex = "0123456789ABCDEF";
    // Unsigned, so that bytes from 0x80 up give valid indexes into hex: 0xC3 becomes "%C3".
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~:", c)) uri += static_cast<char>(c);
        else if (c == '\\') uri += '/';
        else uri += {'%', hex[c >> 4], hex[c & 15]};
    }
    return uri;
}

std::string FolderOfUri(const std::string& uri) {
    const std::string path = PathOfUri(uri);
    const size_t slash = path.find_last_of("/\\");
    // The separator is kept, so "/a/b.bas" gives "/a/"; a path without one gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace host::lsp
