/*
 * Turns file and folder paths into module texts in memory, appended to the caller's vector in the
 * order given. A path that is no folder goes straight to ReadOne, whatever its extension; a folder
 * is listed one level deep and filtered by extension. The first failure ends the whole read with
 * its reason in error, and what was read before it stays in out.
 */
#include "platform/host/test/TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/AsciiText.h"

namespace host::test {
namespace {

namespace fs = std::filesystem;

// Bigger files are no module anyone wrote by hand.
constexpr std::uintmax_t kMaxModuleBytes = 64u * 1024 * 1024;

bool ReadOne(const fs::path& path, std::vector<TModuleSource>& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "cannot read " + path.string() + ": it is no plain file";
        return false;
    }
    // On an error file_size returns the largest uintmax_t, so a file whose size cannot be had is
    // refused here too.
    if (fs::file_size(path, ec) > kMaxModuleBytes) {
        error = "cannot read " + path.string() + ": it is larger than 64 MB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The input stream is tested, not text: inserting an empty file sets the fail bit of text
    // only, so an empty module is accepted.
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    out.push_back({path.generic_string(), text.str()});
    return true;
}

// Standard modules and class modules, as a project's folder holds them exported.
bool IsModuleFile(const fs::path& path) {
    const std::string extension = os::Lower(path.extension().string());
    return extension == ".bas" || extension == ".cls";
}

}  // namespace

bool ReadModuleFiles(const std::vector<std::string>& paths, std::vector<TModuleSource>& out, std::string& error) {
    for (const std::string& p : paths) {
        std::error_code ec;
        const fs::path path(p);
        if (!fs::is_directory(path, ec)) {
            if (!ReadOne(path, out, error)) return false;
            continue;
        }
        std::vector<fs::path> files;
        for (const fs::directory_entry& e : fs::directory_iterator(path, ec))
            if (e.is_regular_file(ec) && IsModuleFile(e.path())) files.push_back(e.path());
        if (ec) {
            error = "cannot read the folder " + p + ": " + ec.message();
            return false;
        }
        // A directory iterator promises no order; sorting makes the modules' order repeatable.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
            if (!ReadOne(f, out, error)) return false;
    }
    return true;
}

}  // namespace host::test
