// The file-name functions the host program exports under their bare names (a .def file on
// Windows, a dynamic symbol list elsewhere), for the server library to bind. Every text
// answer is written within the capacity the caller gives.
#include <string>

#include "include/CallConv.h"
#include "include/ClientInterfaces.h"
#include "platform/host/DesignDatabases.h"
#include "platform/host/FileNameParts.h"
#include "platform/host/HostExportState.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"

namespace {

std::string TextOf(const char* text) { return text ? text : ""; }

template <class Part>
void AnswerText(const char* path, char* out, int32_t capacity, Part part) noexcept {
    try {
        host::WriteText(part(TextOf(path)), out, capacity);
    } catch (...) {
        host::WriteText({}, out, capacity);
    }
}

std::string HostFolder() { return host::FileDirOf(os::ModuleFileName(os::MainExecutable())); }

}  // namespace

extern "C" {

void MS_STDCALL ClientAPI_GetClientInterface(IClient** client) {
    host::CountClientInterfaceRequest();
    if (!client) return;
    *client = host::ExportedClient();
    if (*client) (*client)->AddRef();
}

// A document of a mapped design database exists as its address names it, and a design
// database is a file to the host, though the stand-in keeps it as a folder.
bool MS_STDCALL ClientAPI_ExistSpecific(const char* fileName) {
    try {
        if (!fileName || !*fileName) return false;
        if (host::TDesignDatabases::IsVfsName(fileName)) {
            host::TDesignDatabases* databases = host::ExportedDesignDatabases();
            return databases && databases->FileOf(fileName).has_value();
        }
        return os::FileExists(fileName) || host::TDesignDatabases::IsDesignDatabase(fileName);
    } catch (...) {
        return false;
    }
}

void MS_STDCALL ClientAPI_ExtractFileDirFromPath(const char* path, char* out, int32_t capacity) {
    AnswerText(path, out, capacity, host::FileDirOf);
}

void MS_STDCALL ClientAPI_ExtractFileExtFromPath(const char* path, char* out, int32_t capacity) {
    AnswerText(path, out, capacity, host::FileExtOf);
}

void MS_STDCALL ClientAPI_ExtractFileNameFromPath(const char* path, char* out, int32_t capacity) {
    AnswerText(path, out, capacity, host::FileNameOf);
}

void MS_STDCALL ClientAPI_ExtractWholeFileNameFromPath(const char* path, char* out, int32_t capacity) {
    AnswerText(path, out, capacity, host::WholeFileNameOf);
}

void MS_STDCALL ClientAPI_ConvertFileNameToExeFileName(const char* name, char* out, int32_t capacity) {
    AnswerText(name, out, capacity, [](const std::string& text) { return host::ExeFileNameOf(text, HostFolder()); });
}

}  // extern "C"
