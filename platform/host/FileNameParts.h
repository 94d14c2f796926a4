// The host's file-name utilities behind its exported ClientAPI_ functions. A path's parts
// are split at "\", "/" and the drive colon, so Windows paths and POSIX paths both work.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The folder part with its closing separator ("C:\Scripts\a.bas" -> "C:\Scripts\"); empty
// for a bare name.
std::string FileDirOf(const std::string& path);
// The file-name part with its extension ("a.bas").
std::string WholeFileNameOf(const std::string& path);
// The extension with its dot (".bas"); empty when the name has none.
std::string FileExtOf(const std::string& path);
// The file-name part without its extension ("a").
std::string FileNameOf(const std::string& path);
// A relative name taken from the host program's folder; an absolute one unchanged.
std::string ExeFileNameOf(const std::string& name, const std::string& hostFolder);

// Copies text into out, zero-terminated, cut to capacity - 1 characters; nothing when
// out is null or capacity is not positive.
void WriteText(const std::string& text, char* out, int32_t capacity);

}  // namespace host
