// The virtual-file-system functions the host program exports under their bare names, over
// the design databases of the run. Every text answer is written within the capacity the
// caller gives; nothing throws past them.
#include <string>

#include "include/CallConv.h"
#include "platform/host/DesignDatabases.h"
#include "platform/host/FileNameParts.h"
#include "platform/host/HostExportState.h"

namespace {

std::string TextOf(const char* text) { return text ? text : ""; }

}  // namespace

extern "C" {

bool MS_STDCALL VFSAPI_VFS_IsVFSFileName(const char* name) {
    try {
        return host::TDesignDatabases::IsVfsName(TextOf(name));
    } catch (...) {
        return false;
    }
}

void MS_STDCALL VFSAPI_CopyVFSFileToFile(const char* vfsName, const char* fileName) {
    try {
        if (host::TDesignDatabases* databases = host::ExportedDesignDatabases())
            databases->Copy(TextOf(vfsName), TextOf(fileName));
    } catch (...) {
    }
}

// The user name is taken as given: the stand-in's databases have no accounts. A drive
// name that does not fit the caller's buffer leaves it unchanged and answers false.
bool MS_STDCALL VFSAPI_VFS_MapVirtualDrive(const char* designFile, const char* userName, char* drive,
                                           int32_t capacity) {
    (void)userName;
    try {
        host::TDesignDatabases* databases = host::ExportedDesignDatabases();
        if (!databases || !drive || capacity <= 0) return false;
        const auto mapped = databases->Map(TextOf(designFile));
        if (!mapped || mapped->size() >= static_cast<size_t>(capacity)) return false;
        host::WriteText(*mapped, drive, capacity);
        return true;
    } catch (...) {
        return false;
    }
}

// An address that does not fit the caller's buffer is answered as an empty text, never cut.
void MS_STDCALL VFSAPI_VFS_MakePath(const char* drive, const char* folder, const char* documentName, char* out,
                                    int32_t capacity) {
    try {
        host::TDesignDatabases* databases = host::ExportedDesignDatabases();
        std::string address =
            databases ? databases->MakePath(TextOf(drive), TextOf(folder), TextOf(documentName)) : std::string();
        if (capacity > 0 && address.size() >= static_cast<size_t>(capacity)) address.clear();
        host::WriteText(address, out, capacity);
    } catch (...) {
        host::WriteText({}, out, capacity);
    }
}

}  // extern "C"
