/*
 * Turns a loosely given script name into an existing file and reads the script's summary line.
 * FindScriptFile does the searching, first with the host's existence test and then along PATH;
 * IsValidFileName and ReadScriptSummary both begin with it. Names are cut to 255 characters before
 * they are tested, so the name returned is the one that was found. Results depend on the process's
 * current folder, which IsValidFileName may change.
 */
#include "src/runtime/ScriptLocation.h"

#include <fstream>
#include <vector>

#include "platform/os/OsFileSystem.h"
#include "platform/os/OsFolders.h"
#include "platform/os/OsModules.h"
#include "src/engine/EnableSource.h"
#include "src/host/HostFunctionBindings.h"
#include "src/host/ParameterStrings.h"

namespace {

using scriptlocation::NameLength;

std::string Cut(std::string text) {
    if (text.size() > NameLength) text.resize(NameLength);
    return text;
}

// Candidates 1 to 8, each tested with the host's existence test.
std::vector<std::string> HostCandidates(const std::string& name) {
    // The user data and Windows candidates use the file name alone, the others the name as given:
    // "Sub\a.bas" is looked for as "System\Sub\a.bas" but directly as "a.bas" in the Windows
    // folder.
    const std::string filePart = HostExtractWholeFileNameFromPath(name);
    const std::string library = os::ModuleFolder(os::ThisModule());
    // The whole list is built before the first test, so UserDataFolder may create its folder even
    // when the name itself exists.
    return {
        name,
        HostConvertFileNameToExeFileName(name),
        enable::UpperCaseAZ(os::ModuleFolder(os::MainExecutable()) + "System\\" + name),
        library.empty() ? name : enable::UpperCaseAZ(library + name),
        UserDataFolder() + "\\" + filePart,
        os::WindowsFolder() + "\\" + filePart,
        os::SystemFolder() + "\\" + filePart,
        os::WindowsFolder() + "\\Command\\" + filePart,
    };
}

bool FoundOnSearchPath(std::string& name) {
    if (os::FileExists(name)) return true;
    for (const std::string& folder : os::SearchPathFolders()) {
        const char last = folder.back();
        // "C:\Tools" needs a separator added; "C:" and "C:\" are joined as they are.
        std::string candidate = Cut(folder + (last == ':' || last == '\\' ? "" : "\\") + name);
        if (os::FileExists(candidate)) {
            name = candidate;
            return true;
        }
    }
    return false;
}

// The summary that follows a keyword found in line, or nothing when it is not there.
bool SummaryAfter(const std::string& line, const std::string& upperLine, const std::string& keyword,
                  std::string& summary) {
    // Folding a-z keeps the length, so a position in the upper-case line also fits the original,
    // from which the summary is taken with its case intact.
    const size_t at = upperLine.find(keyword);
    if (at == std::string::npos) return false;
    // Skips the one character after the keyword. In "{$Summary Print all}" the keyword is at 1 and
    // the text starts at 10; the closing brace is removed below, leaving "Print all".
    const size_t start = at + keyword.size() + 1;
    summary = TrimParameterText(start < line.size() ? line.substr(start) : std::string());
    if (!summary.empty() && summary.back() == '}') {
        summary.pop_back();
        summary = TrimParameterText(summary);
    }
    // A keyword with no text still counts as found, so the search ends with an empty summary.
    return true;
}

}  // namespace

bool FindScriptFile(std::string& name) {
    for (const std::string& candidate : HostCandidates(name)) {
        std::string cut = Cut(candidate);
        if (HostExistSpecific(cut)) {
            name = cut;
            return true;
        }
    }
    return FoundOnSearchPath(name);
}

bool IsValidFileName(const std::string& given) {
    std::string name = TrimParameterText(given);
    std::string found = name;
    // A file that can be found is valid whatever its name looks like; the tests below apply only
    // to names not found.
    if (FindScriptFile(found)) return true;
    if (name.empty() || name.find_first_of("*? \"/;|,=") != std::string::npos) return false;
    // Allows one dot in the whole path, so a dot in a folder name plus an extension is refused.
    if (name.find('.') != name.rfind('.')) return false;
    std::string folder = HostExtractFileDirFromPath(name);
    if (!folder.empty()) {
        // "\" and "C:\" keep their separator: "C:" alone would mean the current folder on that
        // drive, not its root.
        const bool keepSeparator = folder.size() == 1 || (folder.size() >= 2 && folder[folder.size() - 2] == ':');
        if (!keepSeparator && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
        if (!os::SetCurrentFolder(folder)) return false;
    }
    return !HostExtractFileNameFromPath(name).empty();
}

std::string ReadScriptSummary(const std::string& fileName) {
    std::string name = fileName;
    if (!FindScriptFile(name)) return {};
    std::ifstream in(os::NativePath(name), std::ios::binary);
    std::string raw;
    // Lines end at CR LF or LF; a CR left at the end is a blank, which trimming removes.
    while (in && std::getline(in, raw)) {
        // Cut before the search, so a keyword beyond the first 255 characters of a line is not
        // seen.
        const std::string line = Cut(raw);
        const std::string upper = enable::UpperCaseAZ(line);
        std::string summary;
        if (SummaryAfter(line, upper, "$SUMMARY", summary) || SummaryAfter(line, upper, "$DESCRIPTION", summary))
            return Cut(summary);
    }
    return {};
}

std::string UserDataFolder() {
    const std::string folder = os::RoamingAppDataFolder() + "\\Zentar";
    if (!os::FolderExists(folder)) os::CreateFolder(folder);
    // Returned without a trailing separator; HostCandidates adds its own.
    return folder;
}
