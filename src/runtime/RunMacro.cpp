/*
 * Takes a run request from parameter text to an executed script. RunMacroHandler passes the text
 * to ResolveScript, which settles on a file name and language, and RunResolvedScript then fetches,
 * announces and runs that file. Errors thrown on the way end in the handler as a message to the
 * user. The state shared between calls is the design user name, which LoadRunMacroSettings should
 * set before the first request; until then the default applies.
 */
#include "src/runtime/RunMacro.h"

#include <vector>

#include "platform/os/OsFolders.h"
#include "platform/os/OsModules.h"
#include "platform/os/OsRegistry.h"
#include "src/host/HostFunctionBindings.h"
#include "src/host/HostServices.h"
#include "src/host/MessageHelpers.h"
#include "src/host/ParameterStrings.h"
#include "src/runtime/ClientBasic.h"
#include "src/runtime/ScriptLocation.h"

namespace {

std::string& DesignUserNameSetting() {
    static std::string name = runmacro::DefaultDesignUserName;
    return name;
}

std::string Cut255(std::string text) {
    if (text.size() > scriptlocation::NameLength) text.resize(scriptlocation::NameLength);
    return text;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The host program's file: the module "CLIENTORLO.EXE", else the running executable.
std::string HostProgramFile() {
    os::ModuleHandle host = os::FindLoadedModule(runmacro::HostModuleName);
    std::string path = os::ModuleFileName(host ? host : os::MainExecutable());
    // A path of 1024 characters or more is treated as unknown.
    return path.size() < 1024 ? path : std::string();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// One folder up: false at a drive root or when no separator is left. The host's own
// folder may come with "/" on POSIX; both count as separators.
bool FolderUp(std::string& folder) {
    // Drops the trailing separator first, or the loop below would stop at once. "C:\App\Bin\"
    // becomes "C:\App\", then "C:\"; the next call sees "C:" and returns false.
    if (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    if (folder.empty() || folder.back() == ':') return false;
    while (!folder.empty() && !IsSeparator(folder.back())) folder.pop_back();
    return !folder.empty();
}

// The file name of the document in the user's current view, or empty.
std::string CurrentDocumentFileName() {
    auto view = ClientGetCurrentView();
    if (!view) return {};
    auto document = TComPtr<IServerDocument>::Adopt(view->GetOwnerDocument());
    // The name belongs to the document, so it is copied into the returned string while the
    // document is still held.
    const char* name = document ? document->GetFileName() : nullptr;
    return name ? name : "";
}

// Asks the user with the host's document browser; empty when nothing was chosen.
std::string AskForDocument(const std::string& current) {
    // The same buffer carries the request out and the answer back. Zero-filled, it starts as an
    // empty parameter text.
    std::vector<char> buffer(runmacro::BrowserCapacity, '\0');
    WriteParameter(buffer.data(), buffer.size(), "Dialog", "DDBBrowser");
    WriteParameter(buffer.data(), buffer.size(), "DocumentKind1", "Text");
    SendHostProcess("Client:RunCommonDialog", buffer.data(), static_cast<int32_t>(buffer.size()), nullptr);
    // Ensures the answer ends within the buffer before it is read as text.
    buffer.back() = '\0';
    std::string result, address;
    if (!ReadParameter(buffer.data(), std::string("Result"), result) || !SameTextTrimmed(result, "True")) return {};
    if (ReadParameter(buffer.data(), std::string("VFSDocumentAddress"), address)) return address;
    // The user confirmed but no address came back, so the name passed in stands.
    return current;
}

// Sends a status message when the script has a summary.
void Status(const std::string& summary, int32_t index, const std::string& text) {
    if (!summary.empty()) ClientSendStatusMessage(index, text);
}

// Runs a Basic script on a new runtime object, freed on every path.
void RunBasicScript(const std::string& fileName) {
    auto runtime = TClientBasic::CreateForHost();
    runtime->LoadScript(fileName, fileName);
    runtime->Compile();
    runtime->Execute();
}

// A copy of a virtual-file-system document in the temporary folder, removed when done.
class TTemporaryCopy {
public:
    // If no temporary file could be created, the path stays empty: nothing is copied or removed,
    // and RunResolvedScript stops at the empty name.
    explicit TTemporaryCopy(const std::string& vfsName) : path_(os::CreateTemporaryFile(runmacro::TemporaryPrefix)) {
        if (!path_.empty()) VfsCopyVfsFileToFile(vfsName, path_);
    }
    ~TTemporaryCopy() {
        if (!path_.empty()) os::RemoveFile(path_);
    }
    // A copied object would remove the same file a second time, perhaps while the other still
    // needs it.
    TTemporaryCopy(const TTemporaryCopy&) = delete;
    TTemporaryCopy& operator=(const TTemporaryCopy&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void RunResolvedScript(const TResolvedScript& script) {
    std::string fileName = script.fileName;
    // Declared outside the block so that the temporary file lasts until the script has ended, and
    // is removed even when the script throws.
    std::unique_ptr<TTemporaryCopy> copy;
    if (VfsIsVfsFileName(fileName)) {
        copy = std::make_unique<TTemporaryCopy>(fileName);
        fileName = copy->Path();
    }
    // Covers both a request that resolved to nothing and a temporary file that could not be
    // created.
    if (fileName.empty()) return;

    const std::string summary = ReadScriptSummary(fileName);
    Status(summary, -3, "");
    Status(summary, 4, runmacro::RunningScriptText + summary);
    // Other languages are not run here; such a script only has its status messages sent.
    if (SameTextTrimmed(script.language, "ClientBasic")) RunBasicScript(fileName);
    Status(summary, -4, "");
}

}  // namespace

void LoadRunMacroSettings() {
    auto name = os::RegistryReadString(runmacro::SettingsKey, runmacro::DesignUserNameValue);
    // An empty registry value counts as absent.
    DesignUserNameSetting() = name && !name->empty() ? *name : runmacro::DefaultDesignUserName;
}

const std::string& DesignUserName() { return DesignUserNameSetting(); }

// With the host in "C:\App\Bin\", "..\Data\a.ddb" gives "C:\App\Data\a.ddb" and "\Data\a.ddb"
// gives "C:\App\Bin\Data\a.ddb". Only "..\" at the start is resolved; later ones stay in the path.
bool ResolveHostRelativePath(const std::string& relative, std::string& full) {
    std::string folder = HostExtractFileDirFromPath(HostProgramFile());
    std::string rest = relative;
    int ups = 0;
    while (StartsWith(rest, "..\\")) {
        rest.erase(0, 3);
        ++ups;
    }
    if (StartsWith(rest, "\\")) rest.erase(0, 1);
    for (int i = 0; i < ups; ++i)
        if (!FolderUp(folder)) return false;
    // Relies on the folder ending in a separator, which FolderUp preserves. The assignment comes
    // last so that a failed climb leaves full unchanged.
    full = folder + rest;
    return true;
}

// Sources are tried in a fixed order: the design database document, then FileName, which overrides
// it. If that file doesn't exist, the current document (when requested), the script search and
// finally the user's choice follow.
TResolvedScript ResolveScript(const char* parameters) {
    TResolvedScript script{std::string(), "ClientBasic"};
    std::string designName, documentName, language, currentDocument, fileName;
    ReadParameter(parameters, std::string("DesignName"), designName);
    ReadParameter(parameters, std::string("DocumentName"), documentName);
    if (ReadParameter(parameters, std::string("Language"), language)) script.language = language;
    ReadParameter(parameters, std::string("CurrentDocument"), currentDocument);
    const bool useCurrentDocument = SameTextTrimmed(currentDocument, "True");

    // If the path climbs past the root, the name stays relative and is tested as it is.
    if (StartsWith(designName, "\\") || StartsWith(designName, "..\\")) {
        std::string full;
        if (ResolveHostRelativePath(designName, full)) designName = full;
    }
    // This test can change the process's current folder, which later lookups of relative names
    // depend on.
    if (IsValidFileName(designName)) {
        std::string drive;
        VfsMapVirtualDrive(designName, DesignUserName(), drive);
        VfsMakePath(drive, "", documentName, script.fileName);
    }
    if (ReadParameter(parameters, std::string("FileName"), fileName)) script.fileName = fileName;
    script.fileName = Cut255(script.fileName);

    // An existing file skips all the fallbacks, so CurrentDocument has no effect then.
    if (!HostExistSpecific(script.fileName)) {
        if (useCurrentDocument && CurrentClient) {
            std::string current = CurrentDocumentFileName();
            if (!current.empty()) script.fileName = Cut255(current);
        }
        std::string found = script.fileName;
        if (FindScriptFile(found))
            script.fileName = found;
        else
            script.fileName = Cut255(AskForDocument(script.fileName));
    }

    // The language starts as "ClientBasic", so it is empty only when the request gave an empty
    // Language. The extension then decides; with any other extension it stays empty and the script
    // is not run.
    if (!script.fileName.empty() && script.language.empty()) {
        const std::string extension = HostExtractFileExtFromPath(script.fileName);
        if (SameTextTrimmed(extension, ".BAS")) script.language = "ClientBasic";
        if (SameTextTrimmed(extension, ".TRP")) script.language = "ClientPascal";
    }
    return script;
}

void RunMacroHandler(IInterface*, const char* parameters) {
    // Resolving is inside the try as well, so errors from the database lookup or the document
    // browser are also shown.
    try {
        RunResolvedScript(ResolveScript(parameters));
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("Unknown error");
    }
}
