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
    texts_.push_back({own, static_cast<int32_t>(lines_.size())});
    for (const TLineOrigin& origin : expanded.lines) {
        const bool isIncluded = origin.file >= 0 && origin.file < static_cast<int32_t>(included.size());
        lines_.push_back({text, isIncluded ? included[origin.file] : own, origin.line, origin.textLine, isIncluded});
    }
    return text;
}

void TSourceMap::Clear() {
    files_.clear();
    fileKeys_.clear();
    texts_.clear();
    lines_.clear();
}

// The interpreter counts from 1 at the first line of the last text.
int32_t TSourceMap::EngineLine(size_t index) const {
    return static_cast<int32_t>(index) - texts_.back().first + 1;
}

std::optional<TSourceLocation> TSourceMap::SourceLineOf(int32_t engineLine) const {
    if (texts_.empty()) return std::nullopt;
    const int64_t index = static_cast<int64_t>(texts_.back().first) + engineLine - 1;
    if (index < 0 || index >= static_cast<int64_t>(lines_.size())) return std::nullopt;
    const TLine& at = lines_[static_cast<size_t>(index)];
    return TSourceLocation{at.file >= 0 ? files_[at.file] : std::string(), at.line, at.text, at.textLine,
                           at.included};
}

std::optional<int32_t> TSourceMap::EngineLineOf(int32_t text, int32_t textLine) const {
    if (text < 0 || text >= TextCount() || textLine < 1) return std::nullopt;
    const size_t end = text + 1 < TextCount() ? texts_[text + 1].first : lines_.size();
    for (size_t k = texts_[text].first; k < end; ++k)
        if (!lines_[k].included && lines_[k].textLine == textLine) return EngineLine(k);
    return std::nullopt;
}

std::optional<int32_t> TSourceMap::EngineLineOf(const std::string& file, int32_t line) const {
    if (file.empty() || line < 1) return std::nullopt;
    auto it = std::find(fileKeys_.begin(), fileKeys_.end(), FileKey(file));
    if (it == fileKeys_.end()) return std::nullopt;
    const int32_t index = static_cast<int32_t>(it - fileKeys_.begin());
    for (size_t k = 0; k < lines_.size(); ++k)
        if (lines_[k].file == index && lines_[k].line == line) return EngineLine(k);
    return std::nullopt;
}

std::vector<std::string> TSourceMap::IncludedFiles(int32_t text) const {
    std::vector<std::string> files;
    std::vector<bool> listed(files_.size(), false);
    for (const TLine& at : lines_) {
        if (at.text != text || !at.included || at.file < 0 || listed[static_cast<size_t>(at.file)]) continue;
        listed[static_cast<size_t>(at.file)] = true;
        files.push_back(files_[static_cast<size_t>(at.file)]);
    }
    return files;
}

}  // namespace enable
