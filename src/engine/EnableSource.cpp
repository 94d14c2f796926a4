#include "src/engine/EnableSource.h"

#include <algorithm>
#include <cctype>
#include <list>
#include <string_view>

#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"
#include "src/engine/EnableErrors.h"
#include "src/engine/EnableSourceMap.h"

namespace enable {

std::string FormatMessage(const char* text, const std::string& argument) {
    std::string message = text;
    size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, argument);
    return message;
}

namespace {

// One line of the growing list: its text, the inclusion that brought it in (-1 for the
// text itself) and where it came from.
struct TSourceLine {
    std::string text;
    int32_t inclusion;
    TLineOrigin origin;
};

// A file may be included any number of times and to any depth, so a few small files that
// each include the next twice grow without end: the pass stops at these bounds.
constexpr size_t MaxInclusions = 10000;
constexpr size_t MaxIncludedBytes = 32u * 1024 * 1024;

// One inclusion of a file; parent is the inclusion whose directive named it (-1: the text).
struct TInclusion {
    int32_t file;
    int32_t parent;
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

// Where the words of a directive line start (after its blanks and "'$"), or 0 for a line
// that is no directive.
size_t DirectiveStart(std::string_view line) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.size() - start < 2 || line[start] != '\'' || line[start + 1] != '$') return 0;
    return start + 2;
}

// One line of the result with its CR LF and its origin; false once a NUL ended the text
// (the interpreter reads a text up to its first NUL: the map ends where the text does).
bool AppendLine(TExpandedText& result, std::string_view text, const TLineOrigin& origin) {
    const size_t nul = text.find('\0');
    result.text += text.substr(0, nul);
    result.text += "\r\n";
    result.lines.push_back(origin);
    return nul == std::string_view::npos;
}

// Gives each line of text, cut as os::SplitTextLines cuts it, to take until it answers
// false; the first line without a byte-order mark. Reads the text in place.
template <class Take>
void ForEachLine(std::string_view text, Take take) {
    bool first = true;
    auto give = [&](std::string_view line) {
        if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        first = false;
        return take(line);
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        if (!give(text.substr(start, i - start))) return;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) give(text.substr(start));
}

// A script saved with a UTF-8 byte-order mark starts after it.
void DropByteOrderMark(std::string& firstLine) {
    if (firstLine.compare(0, 3, "\xEF\xBB\xBF") == 0) firstLine.erase(0, 3);
}

// A file met again among the inclusions that brought the directive in: the files of the
// cycle in the order they include each other ("a.bas -> b.bas -> a.bas"), or the file
// alone when it includes itself directly.
std::string CycleMessage(const std::string& name, const std::vector<std::string>& files,
                         const std::vector<TInclusion>& inclusions, int32_t from, int32_t again) {
    std::string message = FormatMessage(IncludeCycleText, name);
    if (from == again) return message;
    std::vector<int32_t> chain;
    for (int32_t up = from; up != again; up = inclusions[up].parent) chain.push_back(inclusions[up].file);
    std::string cycle = files[inclusions[again].file];
    for (auto file = chain.rbegin(); file != chain.rend(); ++file) cycle += " -> " + files[*file];
    return message + ": " + cycle + " -> " + files[inclusions[again].file];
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

namespace {

// Whether a file's first line that is no blank begins a module as VBA's editor exports one
// (Attribute VB_Name = ..., or a class module's VERSION ... CLASS): such a file is a module of
// the project, not text of the including one.
bool StartsModule(const std::vector<std::string>& lines) {
    for (const std::string& raw : lines) {
        const size_t from = raw.find_first_not_of(" \t");
        if (from == std::string::npos) continue;
        const std::string line = UpperCaseAZ(raw.substr(from));
        if (line.rfind("ATTRIBUTE VB_NAME", 0) == 0) return true;
        return line.rfind("VERSION ", 0) == 0 && line.find(" CLASS") != std::string::npos;
    }
    return false;
}

}  // namespace

TExpandedText ExpandDirectives(const std::string& text, const std::string& includeFolder) {
    TExpandedText result;
    std::vector<std::string> fileKeys;  // parallel to result.files
    std::vector<TInclusion> inclusions;
    std::list<TSourceLine> lines;
    size_t includedBytes = 0;
    int32_t number = 0;
    // Most scripts hold no directive: their lines go out as they are, read where they stand
    // (a long script is not held a second time, line by line).
    bool directive = false;
    size_t count = 0;
    ForEachLine(text, [&](std::string_view line) {
        ++count;
        directive = DirectiveStart(line) != 0;
        return !directive;
    });
    if (!directive) {
        result.text.reserve(text.size() + count + 2);
        result.lines.reserve(count);
        ForEachLine(text, [&](std::string_view line) {
            ++number;
            return AppendLine(result, line, {-1, number, number});
        });
        return result;
    }
    std::vector<std::string> split = os::SplitTextLines(text);
    if (!split.empty()) DropByteOrderMark(split.front());
    for (std::string& line : split) {
        ++number;
        lines.push_back({std::move(line), -1, {-1, number, number}});
    }
    std::vector<std::string>().swap(split);

    for (auto it = lines.begin(); it != lines.end(); ++it) {
        const std::string& line = it->text;
        const size_t start = DirectiveStart(line);
        if (start == 0) continue;
        std::vector<std::string> words = SplitDirective(line.substr(start));
        if (words.size() < 2 || (UpperCaseAZ(words[0]) != "INCLUDE" && UpperCaseAZ(words[0]) != "I"))
            throw EEnableError(MalformedDirectiveText, words.empty() ? std::string() : words[0]);

        const std::string file = LocateInclude(words[1], includeFolder);
        const std::string key = FileKey(file);
        for (int32_t up = it->inclusion; up >= 0; up = inclusions[up].parent)
            if (fileKeys[inclusions[up].file] == key)
                throw EEnableError(CycleMessage(words[1], result.files, inclusions, it->inclusion, up));

        if (inclusions.size() >= MaxInclusions) throw EEnableError(IncludeTooLongText, words[1]);
        std::vector<std::string> included;
        if (!os::ReadTextLines(file, included)) throw EEnableError(IncludeNotFoundText, words[1]);
        if (!included.empty()) DropByteOrderMark(included.front());
        for (const std::string& includedText : included) includedBytes += includedText.size() + 2;
        if (includedBytes > MaxIncludedBytes) throw EEnableError(IncludeTooLongText, words[1]);
        auto known = std::find(fileKeys.begin(), fileKeys.end(), key);
        const int32_t fileIndex = static_cast<int32_t>(known - fileKeys.begin());
        if (known == fileKeys.end()) {
            result.files.push_back(file);
            fileKeys.push_back(key);
        }
        inclusions.push_back({fileIndex, it->inclusion});
        const int32_t inclusion = static_cast<int32_t>(inclusions.size() - 1);

        // A module's file goes after everything else, to start a module of its own there
        // (its lines keep their origin, so they still show at the directive's line).
        auto at = StartsModule(included) ? lines.end() : std::next(it);
        int32_t includedLine = 0;
        for (std::string& includedText : included)
            lines.insert(at, {std::move(includedText), inclusion, {fileIndex, ++includedLine, it->origin.textLine}});
    }

    for (TSourceLine& line : lines)
        if (!AppendLine(result, line.text, line.origin)) break;
    return result;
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
