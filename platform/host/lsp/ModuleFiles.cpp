/*
 * Lists a folder's .bas files, sorts them and returns those that carry a module header, reading
 * from disk only what the cache cannot answer. Each call rebuilds the folder's cache entries from
 * the files found, so deleted files drop out.
 */
#include "platform/host/lsp/ModuleFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/os/OsFileSystem.h"

namespace host::lsp {

std::vector<TModuleText> TModuleFiles::Read(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::error_code kind;
        if (extension == ".bas" && it->is_regular_file(kind)) paths.push_back(folder + name);
        // Bounds the scan at 1024 candidates, since files without a header also count here.
        if (paths.size() >= 4 * MaxModules) break;
    }
    std::sort(paths.begin(), paths.end());
    std::map<std::string, TCached> kept;
    std::vector<TModuleText> modules;
    for (const std::string& path : paths) {
        std::error_code stat;
        const uintmax_t size = fs::file_size(fs::path(path), stat);
        const int64_t time = stat ? 0 : static_cast<int64_t>(fs::last_write_time(fs::path(path), stat).time_since_epoch().count());
        if (stat) continue;
        auto cached = cache_.find(path);
        TCached file;
        if (cached != cache_.end() && cached->second.time == time && cached->second.size == size) {
            // The moved-from entry is left hollow in cache_; the erase below removes it before the
            // merge.
            file = std::move(cached->second);
        } else {
            file.time = time;
            file.size = size;
            if (!os::ReadTextFile(path, file.text)) continue;
            file.module = !ModuleHeaderName(file.text).empty();
            // The entry itself stays cached, so an unchanged script is not read again just to find
            // no header.
            if (!file.module) file.text.clear();  // not kept: only a header makes it a module
        }
        // Must copy the text before the next line moves file away.
        if (file.module && modules.size() < MaxModules) modules.push_back({path, file.text});
        kept.emplace(path, std::move(file));
    }
    // This folder's files as they are now; other folders' stay as they were.
    for (auto it = cache_.lower_bound(folder); it != cache_.end() && it->first.compare(0, folder.size(), folder) == 0;)
        it = cache_.erase(it);
    // merge skips keys already present, so the old entries have to be gone by now.
    cache_.merge(kept);
    return modules;
}

}  // namespace host::lsp
