/*
 * Finds the host's client and virtual file system functions by name, keeps their addresses in two
 * tables, and wraps the few the library calls in functions taking std::string. A Bind call fills a
 * table through a lookup, by default the exports of the running program; each wrapper then picks
 * its slot by a position worked out at compile time. A slot left null makes its wrapper answer
 * false or empty text, or do nothing. FetchClientInterface depends on the client table, so it has
 * an effect only after BindClientFunctions.
 */
#include "src/host/HostFunctionBindings.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/os/OsModules.h"
#include "src/host/HostServices.h"

namespace {

// The position of a name here is its slot in ClientTable. Spelling counts to the letter, including
// the mix of ClientApi_ and ClientAPI_, because names are compared with case. Too many names do
// not compile, and too few leave null entries on which the static_assert below fails.
constexpr std::array<const char*, ClientFunctionCount> ClientNames = {
    "ClientApi_GetCurrentUserID", "ClientApi_QueryEntity", "ClientApi_QueryDocumentEntity",
    "ClientApi_GetDocumentEntityAbsoluteAddress", "ClientApi_GetDocumentOwnerBinder",
    "ClientApi_GetEditorKindByAddress", "ClientApi_CreateIterator", "ClientApi_DestroyIterator",
    "ClientApi_GetFirstEntity", "ClientApi_GetNextEntity", "ClientApi_OpenDocumentEntity",
    "ClientApi_SetAsCurrentDocument", "ClientApi_RunDocumentPropertiesDialog",
    "ClientApi_RepopulateDocumentEntity", "ClientApi_FindChildDocumentInBinder",
    "ClientApi_FindDocumentByNameInSameFolder", "ClientApi_FindDocumentInstanceAlreadyOpen",
    "ClientApi_FindBinderFromAnyDataHandle", "ClientApi_FindEntityByStorageName",
    "ClientApi_FindEntityByDataHandle", "ClientApi_PerformBackupSaveForDocumentEntity",
    "ClientApi_SendCommandToModule", "ClientApi_PerformSaveForDocumentEntity",
    "ClientApi_PerformLoadForDocumentEntity", "ClientAPI_CreateDocumentLoader",
    "ClientApi_DestroyDocumentLoader", "ClientApi_DestroyDocumentLoaderEx", "ClientApi_LoadDocument",
    "ClientApi_ShowDocument", "ClientAPI_AddKeyStrokeDontLaunch", "ClientAPI_LaunchCurrentHotkey",
    "ClientAPI_AddKeyStrokeAndLaunch", "ClientAPI_CheckProcessParameters", "ClientAPI_GetClientInterface",
    "ClientAPI_GetPrefAnimatedPanels", "ClientAPI_GetPrefSaveToolsLayout",
    "ClientAPI_GetPrefAutoTransparency", "ClientAPI_GetPrefDynamicAutoTransparency",
    "ClientAPI_GetPrefSuppressStartupScreen", "ClientAPI_GetPrefSuppressProductStartup",
    "ClientAPI_GetPrefTransparencyHighest", "ClientAPI_GetPrefTransparencyLowest",
    "ClientAPI_GetPrefTransparencyForce", "ClientAPI_SetPrefAnimatedPanels",
    "ClientAPI_SetPrefSaveToolsLayout", "ClientAPI_SetPrefAutoTransparency",
    "ClientAPI_SetPrefDynamicAutoTransparency", "ClientAPI_SetPrefSuppressStartupScreen",
    "ClientAPI_SetPrefSuppressProductStartup", "ClientAPI_SetPrefTransparencyHighest",
    "ClientAPI_SetPrefTransparencyLowest", "ClientAPI_SetPrefTransparencyForce",
    "ClientAPI_GetPrefPopupDelay", "ClientAPI_SetPrefPopupDelay", "ClientAPI_GetPrefHideDelay",
    "ClientAPI_SetPrefHideDelay", "ClientAPI_GetPrefAnimationSpeed", "ClientAPI_SetPrefAnimationSpeed",
    "ClientAPI_ShowProductStartup", "ClientAPI_HideProductStartup", "ClientAPI_ConvertFileNameToWildCard",
    "ClientAPI_EraseFile", "ClientAPI_ExistSpecific", "ClientAPI_ExtractFileDirFromPath",
    "ClientAPI_ExtractFileExtFromPath", "ClientAPI_ExtractFileNameFromPath",
    "ClientAPI_ExtractWholeFileNameFromPath", "ClientAPI_FilePathInShort", "ClientAPI_GetPCharFromFile",
    "ClientAPI_ForceFileNameExtension", "ClientAPI_GetFileSize", "ClientAPI_IsFileReadOnly",
    "ClientAPI_MakeNewBackUp", "ClientAPI_RemoveModuleFromMemory", "ClientAPI_SameFileName",
    "ClientAPI_SetFileFromPChar", "ClientAPI_ConvertFileNameToExeFileName",
};

// Slots of VfsTable, numbered apart from the client ones. Some names have no underscore after the
// second VFS, as in VFSAPI_VFSAssign, and must stay that way to be found.
constexpr std::array<const char*, VfsFunctionCount> VfsNames = {
    "VFSAPI_VFS_MapVirtualDrive", "VFSAPI_VFS_UnMapVirtualDrive", "VFSAPI_VFS_RenameVirtualDrive",
    "VFSAPI_VFS_GetMappedDriveCount", "VFSAPI_VFS_GetMappedDriveName", "VFSAPI_VFSAssign",
    "VFSAPI_VFSAssignFile", "VFSAPI_VFSCloseFile", "VFSAPI_VFS_Reset", "VFSAPI_VFS_Rewrite",
    "VFSAPI_VFS_Truncate", "VFSAPI_VFS_Seek", "VFSAPI_VFSBlockRead", "VFSAPI_VFSBlockWrite", "VFSAPI_VFS_EOF",
    "VFSAPI_VFS_FilePos", "VFSAPI_VFS_FileSize", "VFSAPI_VFS_IOResult", "VFSAPI_VFS_CreateDir",
    "VFSAPI_VFSCreateFile", "VFSAPI_VFS_DeleteDir", "VFSAPI_VFS_DeleteFile", "VFSAPI_VFS_RenameFile",
    "VFSAPI_CopyFileToVFSFile", "VFSAPI_CopyVFSFileToFile", "VFSAPI_VFS_ExportToFile",
    "VFSAPI_VFS_ImportFile", "VFSAPI_VFS_ChangeFileName", "VFSAPI_VFS_MakeShortCut", "VFSAPI_VFS_CopyFile",
    "VFSAPI_VFS_CopyLink", "VFSAPI_VFS_MoveFile", "VFSAPI_VFS_MakePath", "VFSAPI_VFS_DirectoryExists",
    "VFSAPI_VFS_IsValidPath", "VFSAPI_VFS_FileExists", "VFSAPI_VFS_IsVFSFileName", "VFSAPI_VFS_IsNullAddress",
    "VFSAPI_VFS_FileSizeByName", "VFSAPI_VFS_GetExternalPathForDrive", "VFSAPI_VFS_GetExternalPathForFile",
    "VFSAPI_VFS_GetFullPathForFile", "VFSAPI_VFS_GetFullPathDisplay", "VFSAPI_VFS_ExpandRelativePath",
    "VFSAPI_VFS_ExtractFileDir", "VFSAPI_VFS_ExtractFilePath", "VFSAPI_VFS_ExtractFileDrive",
    "VFSAPI_VFS_ExtractFileOffset", "VFSAPI_VFS_ExtractFileExt", "VFSAPI_VFS_ExtractFileName",
    "VFSAPI_VFS_ExtractRelativePath", "VFSAPI_VFS_PreviousFolder", "VFSAPI_VFS_ProcessPath",
    "VFSAPI_VFS_ResolveShortCut", "VFSAPI_VFS_FindClose", "VFSAPI_VFS_FindNext", "VFSAPI_VFS_FindFirst",
    "VFSAPI_VFS_StreamCreate", "VFSAPI_VFS_StreamDestroy", "VFSAPI_VFS_StreamLoadFromFile",
    "VFSAPI_VFS_StreamRead", "VFSAPI_VFS_StreamSaveToFile", "VFSAPI_VFS_StreamSeek",
    "VFSAPI_VFS_StreamSetSize", "VFSAPI_VFS_StreamWrite", "VFSAPI_VFS_GetFileAttributesByName",
    "VFSAPI_VFS_GetFileEditorName", "VFSAPI_VFS_RestoreFromRecycleBin", "VFSAPI_VFS_SetFileAttributesByName",
    "VFSAPI_VFS_SetFileEditorName", "VFSAPI_VFS_ExportToFileEx", "VFSAPI_VFS_ImportFileEx",
    "VFSAPI_VFS_CopyFileEx", "VFSAPI_VFS_CopyLinkEx", "VFSAPI_VFS_MoveFileEx", "VFSAPI_VFS_GetShortcutInfo",
    "VFSAPI_VFS_UpdateShortCut", "VFSAPI_VFS_CreateStorageDevice",
};

// Compares the characters, not the pointers, and answers N when the name is absent, so callers
// test the result against the table's size.
template <std::size_t N>
constexpr std::size_t IndexOf(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return i;
    return N;
}

// A name is unique when its first occurrence is its own position: if entry 5 repeated entry 2,
// IndexOf would answer 2 for it and the check would fail.
template <std::size_t N>
constexpr bool AllDistinct(const std::array<const char*, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (IndexOf(names, names[i]) != i) return false;
    return true;
}
// A repeated name would leave its second slot out of reach of every lookup by name.
static_assert(AllDistinct(ClientNames) && AllDistinct(VfsNames));

// Positions of the functions the library calls; a misspelt name fails to compile.
template <std::size_t N>
constexpr std::size_t Required(const std::array<const char*, N>& names, std::string_view name) {
    // A throw cannot be evaluated in a constant expression, so reaching it stops the
    // initialization of the constexpr positions below. For a name that is found, that branch is
    // never evaluated.
    return IndexOf(names, name) < N ? IndexOf(names, name) : throw "not in the table";
}
// These positions follow the tables by themselves when names are inserted or reordered.
constexpr std::size_t GetClientInterfaceAt = Required(ClientNames, "ClientAPI_GetClientInterface");
constexpr std::size_t ExistSpecificAt = Required(ClientNames, "ClientAPI_ExistSpecific");
constexpr std::size_t ExtractFileDirAt = Required(ClientNames, "ClientAPI_ExtractFileDirFromPath");
constexpr std::size_t ExtractFileExtAt = Required(ClientNames, "ClientAPI_ExtractFileExtFromPath");
constexpr std::size_t ExtractFileNameAt = Required(ClientNames, "ClientAPI_ExtractFileNameFromPath");
constexpr std::size_t ExtractWholeFileNameAt = Required(ClientNames, "ClientAPI_ExtractWholeFileNameFromPath");
constexpr std::size_t ConvertToExeFileNameAt = Required(ClientNames, "ClientAPI_ConvertFileNameToExeFileName");
constexpr std::size_t IsVfsFileNameAt = Required(VfsNames, "VFSAPI_VFS_IsVFSFileName");
constexpr std::size_t CopyVfsFileToFileAt = Required(VfsNames, "VFSAPI_CopyVFSFileToFile");
constexpr std::size_t MapVirtualDriveAt = Required(VfsNames, "VFSAPI_VFS_MapVirtualDrive");
constexpr std::size_t MakePathAt = Required(VfsNames, "VFSAPI_VFS_MakePath");

// Written only while the library starts and stops, on the host's thread.
std::array<void*, ClientFunctionCount> ClientTable{};
// Both tables start out all null, so a wrapper called before binding takes its path for a missing
// function.
std::array<void*, VfsFunctionCount> VfsTable{};

// The cast is unchecked: Proc has to match the signature and calling convention of the host
// function in that slot. A null slot stays null, which callers test before calling.
template <class Proc>
Proc ClientFunction(std::size_t at) { return reinterpret_cast<Proc>(ClientTable[at]); }
// Takes only positions found in VfsNames; a client position would pick an unrelated function.
template <class Proc>
Proc VfsFunction(std::size_t at) { return reinterpret_cast<Proc>(VfsTable[at]); }

// Every slot is written, so binding again drops addresses the new lookup does not find, and an
// empty lookup clears the whole table.
template <std::size_t N>
void Bind(std::array<void*, N>& table, const std::array<const char*, N>& names, const ExportLookup& lookup) {
    for (std::size_t i = 0; i < N; ++i) table[i] = lookup ? lookup(names[i]) : nullptr;
}

// Without a host handle the result is an empty function, which Bind turns into null slots. The
// handle is captured by value, so the lookup outlives this call.
ExportLookup MainExecutableExports() {
    os::ModuleHandle host = os::MainExecutable();
    if (!host) return {};
    return [host](const char* name) { return os::FindExport(host, name); };
}

// A result buffer of the size every text-answering host function is given.
class THostText {
public:
    THostText() = default;
    // Starts with the caller's text, cut to what the buffer holds.
    explicit THostText(const std::string& text) {
        // At most one byte less than the buffer is copied; the last byte keeps the zero from the
        // member's initializer, which ends the text.
        std::memcpy(buffer_.data(), text.data(), std::min(text.size(), buffer_.size() - 1));
    }
    char* Data() { return buffer_.data(); }
    // The full size, counting the byte for the closing zero, in the integer type the host
    // functions take.
    static constexpr int32_t Capacity() { return static_cast<int32_t>(HostTextBufferSize); }
    // What the host left, up to its zero or the buffer's last byte.
    std::string Text() {
        // Puts an end in place even if the host filled the whole buffer without one, so strlen
        // stays inside it. This write is why the method is not const.
        buffer_.back() = '\0';
        return std::string(buffer_.data(), std::strlen(buffer_.data()));
    }

private:
    // Zeroed up front, so a host function that writes nothing leaves an empty text.
    std::array<char, HostTextBufferSize> buffer_{};
};

// Shared by the wrappers that turn one path into another text. An unbound function and a host that
// left nothing both give an empty string, so callers cannot tell the two apart.
std::string PathText(std::size_t at, const std::string& path) {
    auto function = ClientFunction<ClientAPI_PathTextProc>(at);
    if (!function) return {};
    THostText out;
    function(path.c_str(), out.Data(), out.Capacity());
    return out.Text();
}

// The comparison adds 1 for a filled slot and 0 for a null one.
template <std::size_t N>
std::size_t CountBound(const std::array<void*, N>& table) {
    std::size_t count = 0;
    for (void* entry : table) count += entry != nullptr;
    return count;
}

}  // namespace

// Names come in table order, and the spans view constants that last as long as the module.
std::span<const char* const> ClientFunctionNames() { return ClientNames; }
std::span<const char* const> VfsFunctionNames() { return VfsNames; }

void BindClientFunctions() { BindClientFunctions(MainExecutableExports()); }
// The lookup is asked once for each name, in table order, and is not kept afterwards.
void BindClientFunctions(const ExportLookup& lookup) { Bind(ClientTable, ClientNames, lookup); }
void BindVfsFunctions() { BindVfsFunctions(MainExecutableExports()); }
void BindVfsFunctions(const ExportLookup& lookup) { Bind(VfsTable, VfsNames, lookup); }

// With the function unbound, CurrentClient keeps its old value; if the host supplies no interface,
// it becomes null.
void FetchClientInterface() {
    auto fetch = ClientFunction<ClientAPI_GetClientInterfaceProc>(GetClientInterfaceAt);
    if (!fetch) return;
    IClient* client = nullptr;
    fetch(&client);
    // Stored as a plain pointer, usable only while something else holds the object, since the
    // reference received is given back next.
    CurrentClient = client;
    if (client) client->Release();  // CurrentClient keeps no reference
}

// Afterwards the wrappers behave as if the host had none of these functions. Addresses already
// handed out by BoundHostFunction are unaffected, and CurrentClient is not reset here.
void UnbindHostFunctions() {
    ClientTable.fill(nullptr);
    VfsTable.fill(nullptr);
}

// Searches the client names first, then the others. Null means either an unknown name or a known
// one the host does not have.
void* BoundHostFunction(std::string_view name) {
    if (std::size_t at = IndexOf(ClientNames, name); at < ClientFunctionCount) return ClientTable[at];
    if (std::size_t at = IndexOf(VfsNames, name); at < VfsFunctionCount) return VfsTable[at];
    return nullptr;
}

std::size_t BoundClientFunctionCount() { return CountBound(ClientTable); }
std::size_t BoundVfsFunctionCount() { return CountBound(VfsTable); }

// False covers both a missing function and a negative answer from the host.
bool HostExistSpecific(const std::string& fileName) {
    auto function = ClientFunction<ClientAPI_ExistSpecificProc>(ExistSpecificAt);
    return function && function(fileName.c_str());
}

std::string HostExtractFileDirFromPath(const std::string& path) { return PathText(ExtractFileDirAt, path); }
std::string HostExtractFileExtFromPath(const std::string& path) { return PathText(ExtractFileExtAt, path); }
std::string HostExtractFileNameFromPath(const std::string& path) { return PathText(ExtractFileNameAt, path); }
std::string HostExtractWholeFileNameFromPath(const std::string& path) {
    return PathText(ExtractWholeFileNameAt, path);
}
std::string HostConvertFileNameToExeFileName(const std::string& name) {
    return PathText(ConvertToExeFileNameAt, name);
}

// With the function unbound, every name counts as not belonging to the virtual file system.
bool VfsIsVfsFileName(const std::string& name) {
    auto function = VfsFunction<VFSAPI_VFS_IsVFSFileNameProc>(IsVfsFileNameAt);
    return function && function(name.c_str());
}

// Nothing reports whether a copy was made: an unbound function is passed over silently.
void VfsCopyVfsFileToFile(const std::string& vfsName, const std::string& fileName) {
    if (auto function = VfsFunction<VFSAPI_CopyVFSFileToFileProc>(CopyVfsFileToFileAt))
        function(vfsName.c_str(), fileName.c_str());
}

// The drive goes both ways: the host gets the caller's text in the buffer and may replace it
// there. An unbound function answers false and leaves drive as it was.
bool VfsMapVirtualDrive(const std::string& designFile, const std::string& userName, std::string& drive) {
    auto function = VfsFunction<VFSAPI_VFS_MapVirtualDriveProc>(MapVirtualDriveAt);
    if (!function) return false;
    THostText inOut(drive);
    const bool mapped = function(designFile.c_str(), userName.c_str(), inOut.Data(), inOut.Capacity());
    // Taken over whatever the host answered, so drive may change even when the result is false,
    // and a starting text too long for the buffer comes back cut.
    drive = inOut.Text();
    return mapped;
}

// Leaves address untouched when the function is unbound; otherwise replaces it with what the host
// wrote, even an empty text.
void VfsMakePath(const std::string& drive, const std::string& folder, const std::string& documentName,
                 std::string& address) {
    auto function = VfsFunction<VFSAPI_VFS_MakePathProc>(MakePathAt);
    if (!function) return;
    THostText out;
    function(drive.c_str(), folder.c_str(), documentName.c_str(), out.Data(), out.Capacity());
    address = out.Text();
}
