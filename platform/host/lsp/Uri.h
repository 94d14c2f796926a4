// The protocol's file: URIs and the paths they name.
#pragma once

#include <string>

namespace host::lsp {

// The path of a file: URI (percent escapes decoded; a drive letter's path keeps no leading
// slash); empty for another scheme.
std::string PathOfUri(const std::string& uri);
// The file: URI of a path (escapes made, backslashes as slashes).
std::string UriOfPath(const std::string& path);
// The folder of a document, ending in its separator; empty when the URI names no file.
std::string FolderOfUri(const std::string& uri);

}  // namespace host::lsp
