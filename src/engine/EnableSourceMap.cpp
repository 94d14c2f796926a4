#include "src/engine/EnableSourceMap.h"

#include <algorithm>

#include "platform/os/OsFileSystem.h"
#include "src/engine/EnableSource.h"

namespace enable {

std::string FileKey(const std::string& path) {
    std::string key = UpperCaseAZ(os::NativePath(path));
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

// A name whose key is already known gets the old index, so the first spelling seen is the one
// reported later. Both lists grow together to stay parallel.
int32_t TSourceMap::FileIndex(const std::string& file) {
    if (file.empty()) return -1;
    const std::string key = FileKey(file);
    auto it = std::find(fileKeys_.begin(), fileKeys_.end(), key);
    if (it != fileKeys_.end()) return static_cast<int32_t>(it - fileKeys_.begin());
    files_.push_back(file);
    fileKeys_.push_back(key);
    return static_cast<int32_t>(files_.size() - 1);
}

int32_t TSourceMap::Add(const std::string& file, const TExpandedText& expanded) {
    const int32_t text = TextCount();
    const int32_t own = FileIndex(file);
    std::vector<int32_t> included;
    for (const std::string& name : expanded.files) included.push_back(FileIndex(name));
    texts_.push_back({own, lineCount_});
    for (const TLineOrigin& origin : expanded.lines) {
        const bool isIncluded = origin.file >= 0 && origin.file < static_cast<int32_t>(included.size());
        const int32_t file = isIncluded ? included[origin.file] : own;
        ++lineCount_;
        if (!runs_.empty()) {
            TRun& last = runs_.back();
            if (last.text == text && last.file == file && last.included == isIncluded && origin.line == last.line + last.count &&
                origin.textLine == last.TextLineAt(last.count)) {
                ++last.count;
                continue;
            }
        }
        runs_.push_back({text, file, origin.line, origin.textLine, isIncluded, lineCount_ - 1, 1});
    }
    return text;
}

void TSourceMap::Clear() {
    files_.clear();
    fileKeys_.clear();
    texts_.clear();
    runs_.clear();
    lineCount_ = 0;
}

// The interpreter counts from 1 at the first line of the last text.
int32_t TSourceMap::EngineLine(size_t index) const {
    return static_cast<int32_t>(index) - texts_.back().first + 1;
}

std::optional<TSourceLocation> TSourceMap::SourceLineOf(int32_t engineLine) const {
    if (texts_.empty()) return std::nullopt;
    const int64_t index = static_cast<int64_t>(texts_.back().first) + engineLine - 1;
    if (index < 0 || index >= static_cast<int64_t>(lineCount_)) return std::nullopt;
    // The last run that starts at or before the line.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), static_cast<size_t>(index),
                                [](size_t at, const TRun& r) { return at < r.first; });
    const TRun& at = *(run - 1);
    const int32_t k = static_cast<int32_t>(static_cast<size_t>(index) - at.first);
    return TSourceLocation{at.file >= 0 ? files_[at.file] : std::string(), at.line + k, at.text, at.TextLineAt(k),
                           at.included};
}

std::optional<int32_t> TSourceMap::EngineLineOf(int32_t text, int32_t textLine) const {
    if (text < 0 || text >= TextCount() || textLine < 1) return std::nullopt;
    for (const TRun& r : runs_)
        if (r.text == text && !r.included && textLine >= r.textLine && textLine < r.textLine + r.count)
            return EngineLine(r.first + static_cast<size_t>(textLine - r.textLine));
    return std::nullopt;
}

std::optional<int32_t> TSourceMap::EngineLineOf(const std::string& file, int32_t line) const {
    if (file.empty() || line < 1) return std::nullopt;
    auto it = std::find(fileKeys_.begin(), fileKeys_.end(), FileKey(file));
    if (it == fileKeys_.end()) return std::nullopt;
    const int32_t index = static_cast<int32_t>(it - fileKeys_.begin());
    for (const TRun& r : runs_)
        if (r.file == index && line >= r.line && line < r.line + r.count) return EngineLine(r.first + static_cast<size_t>(line - r.line));
    return std::nullopt;
}

std::vector<std::string> TSourceMap::IncludedFiles(int32_t text) const {
    std::vector<std::string> files;
    std::vector<bool> listed(files_.size(), false);
    for (const TRun& at : runs_) {
        if (at.text != text || !at.included || at.file < 0 || listed[static_cast<size_t>(at.file)]) continue;
        listed[static_cast<size_t>(at.file)] = true;
        files.push_back(files_[static_cast<size_t>(at.file)]);
    }
    return files;
}

}  // namespace enable
