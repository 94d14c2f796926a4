#include "src/engine/EnableSource.h"

#include <algorithm>
#include <cctype>
#include <list>

#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"
#include "src/engine/EnableErrors.h"

namespace enable {

std::string FormatMessage(const char* text, const std::string& argument) {
    std::string message = text;
    size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, argument);
    return message;
}

namespace {

// One line of the growing list; chain names the files whose inclusion brought it in.
struct TSourceLine {
    std::string text;
    std::vector<std::string> chain;
};

std::string LastComponent(const std::string& name) {
    size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The file a directive names: as written, else its last component in the include folder.
std::string LocateInclude(const std::string& name, const std::string& includeFolder) {
    if (os::FileExists(name)) return name;
    std::string inFolder = includeFolder + LastComponent(name);
    if (os::FileExists(inFolder)) return inFolder;
    throw EEnableError(IncludeNotFoundText, name);
}

// Files compare as Windows names do: separators alike, letters without regard to case.
std::string FileKey(const std::string& path) {
    std::string key = UpperCaseAZ(os::NativePath(path));
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

}  // namespace

std::string UpperCaseAZ(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::vector<std::string> SplitDirective(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '"' || c == '\'') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string ExpandDirectives(const std::string& text, const std::string& includeFolder) {
    std::list<TSourceLine> lines;
    for (std::string& line : os::SplitTextLines(text)) lines.push_back({std::move(line), {}});

    for (auto it = lines.begin(); it != lines.end(); ++it) {
        const std::string& line = it->text;
        size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.size() - start < 2 || line[start] != '\'' || line[start + 1] != '$')
            continue;
        std::vector<std::string> words = SplitDirective(line.substr(start + 2));
        if (words.size() < 2 || (UpperCaseAZ(words[0]) != "INCLUDE" && UpperCaseAZ(words[0]) != "I"))
            throw EEnableError(MalformedDirectiveText, words.empty() ? std::string() : words[0]);

        std::string file = LocateInclude(words[1], includeFolder);
        std::vector<std::string> chain = it->chain;
        std::string key = FileKey(file);
        if (std::find(chain.begin(), chain.end(), key) != chain.end()) throw EEnableError(IncludeCycleText, words[1]);
        chain.push_back(key);

        std::vector<std::string> included;
        if (!os::ReadTextLines(file, included)) throw EEnableError(IncludeNotFoundText, words[1]);
        auto at = std::next(it);
        for (std::string& includedLine : included) lines.insert(at, {std::move(includedLine), chain});
    }

    std::string expanded;
    for (const TSourceLine& line : lines) {
        expanded += line.text;
        expanded += "\r\n";
    }
    return expanded;
}

std::string HostIncludeFolder() {
    return os::ModuleFolder(os::MainExecutable()) + "include\\";
}

std::vector<std::string> AutoIncludeFiles(const std::string& autoIncludeDir) {
    std::string folder = autoIncludeDir;
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    std::vector<std::string> files;
    for (const std::string& name : os::ListFilesWithExtension(folder, ".bau")) {
        std::string full = folder + "\\" + name;
        if (os::FileExists(full)) files.push_back(full);
    }
    return files;
}

}  // namespace enable
