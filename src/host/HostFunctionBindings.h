// The host executable's exported functions: the client family (ClientApi_/ClientAPI_) and
// the virtual file system (VFSAPI_), bound by name from the main executable when the
// library starts, and the wrappers of the eleven the library calls.
//
// A missing export is no error: its entry stays null and its wrapper answers false, an
// empty text, or leaves the caller's text as it was. Wrappers never pass a null pointer;
// an empty argument goes as an empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "include/ClientInterfaces.h"

// Contract of the functions the library calls, as the host stand-in implements them.
// Every function that answers text writes it, zero-terminated, into out and never more than
// capacity bytes with the zero: the library passes buffers of HostTextBufferSize bytes, so
// a result holds at most 4,095 characters. The capacity is our addition; a host writing
// into a buffer whose size it is not told could not be kept inside it.
extern "C" {
// Stores the host's client in *client with a reference for the caller (null when none).
typedef void(MS_STDCALL* ClientAPI_GetClientInterfaceProc)(IClient** client);
// Whether the file exists (a file, not a folder).
typedef bool(MS_STDCALL* ClientAPI_ExistSpecificProc)(const char* fileName);
// Answers a part of a path, or a file name as the host resolves it:
//   ClientAPI_ExtractFileDirFromPath       the folder part with its closing separator
//   ClientAPI_ExtractFileExtFromPath       the extension with its dot
//   ClientAPI_ExtractFileNameFromPath      the file-name part without its extension
//   ClientAPI_ExtractWholeFileNameFromPath the file-name part with its extension
//   ClientAPI_ConvertFileNameToExeFileName the name as the host resolves it to a file
typedef void(MS_STDCALL* ClientAPI_PathTextProc)(const char* path, char* out, int32_t capacity);
// Whether the name addresses a document inside the virtual file system.
typedef bool(MS_STDCALL* VFSAPI_VFS_IsVFSFileNameProc)(const char* name);
// Copies a document of the virtual file system to an ordinary file.
typedef void(MS_STDCALL* VFSAPI_CopyVFSFileToFileProc)(const char* vfsName, const char* fileName);
// Opens a design database as a virtual drive for the user; drive holds the caller's
// current drive text on entry and the mapped drive's text afterwards.
typedef bool(MS_STDCALL* VFSAPI_VFS_MapVirtualDriveProc)(const char* designFile, const char* userName, char* drive,
                                                          int32_t capacity);
// The virtual-file-system address of a document of a drive and folder.
typedef void(MS_STDCALL* VFSAPI_VFS_MakePathProc)(const char* drive, const char* folder, const char* documentName,
                                                   char* out, int32_t capacity);
}

constexpr std::size_t HostTextBufferSize = 4096;
constexpr std::size_t ClientFunctionCount = 77;
constexpr std::size_t VfsFunctionCount = 78;

// The names of both tables, in binding order, spelled as the host exports them.
std::span<const char* const> ClientFunctionNames();
std::span<const char* const> VfsFunctionNames();

// Finds an exported function by its exact name; null when the host has none.
using ExportLookup = std::function<void*(const char* name)>;

// Start-up steps, in the order the library runs them, and the shut-down step. Without a
// lookup they bind from the main executable (nothing is bound when it has no handle).
void BindClientFunctions();
void BindClientFunctions(const ExportLookup& lookup);
// Calls ClientAPI_GetClientInterface when bound: the answer becomes CurrentClient and the
// reference taken for us is released at once. When not bound, CurrentClient is left alone.
void FetchClientInterface();
void BindVfsFunctions();
void BindVfsFunctions(const ExportLookup& lookup);
// Sets every entry of both tables back to null.
void UnbindHostFunctions();

// The bound address of a table entry by name; null when unbound or not in the tables.
void* BoundHostFunction(std::string_view name);
// How many entries of each table are bound.
std::size_t BoundClientFunctionCount();
std::size_t BoundVfsFunctionCount();

// The wrappers. Texts longer than 4,095 characters never come back.
bool HostExistSpecific(const std::string& fileName);
std::string HostExtractFileDirFromPath(const std::string& path);
std::string HostExtractFileExtFromPath(const std::string& path);
std::string HostExtractFileNameFromPath(const std::string& path);
std::string HostExtractWholeFileNameFromPath(const std::string& path);
std::string HostConvertFileNameToExeFileName(const std::string& name);
bool VfsIsVfsFileName(const std::string& name);
void VfsCopyVfsFileToFile(const std::string& vfsName, const std::string& fileName);
// drive is in/out; when the function is missing it answers false and drive stays as it was.
bool VfsMapVirtualDrive(const std::string& designFile, const std::string& userName, std::string& drive);
// When the function is missing, address stays as it was.
void VfsMakePath(const std::string& drive, const std::string& folder, const std::string& documentName,
                 std::string& address);
