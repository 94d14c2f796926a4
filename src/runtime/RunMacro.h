// The "RunMacro" process: resolves which script a request means (a file, a document of a
// design database, the document being edited, or one the user picks) and runs it.
#pragma once

#include <string>

#include "include/HostInterface.h"

struct TResolvedScript {
    std::string fileName;  // empty: nothing to run
    std::string language;
};

// Request parameters: DesignName, DocumentName, FileName, Language, CurrentDocument.
TResolvedScript ResolveScript(const char* parameters);

// A path beginning with "\" or "..\" taken relative to the host program's folder. False
// (full untouched) when it climbs past the root.
bool ResolveHostRelativePath(const std::string& relative, std::string& full);

// The handler registered as "RunMacro". Errors that would escape it are shown with the
// error helper instead of reaching the host.
void RunMacroHandler(IInterface* view, const char* parameters);

// The user name under which design databases are opened: the value "DesignUserName" of
// the server's registry section, "Admin" when absent. Read once, at library start.
void LoadRunMacroSettings();
const std::string& DesignUserName();

namespace runmacro {
inline constexpr const char* SettingsKey = "Software\\Zentar\\Lumivox\\Macro";
inline constexpr const char* DesignUserNameValue = "DesignUserName";
inline constexpr const char* DefaultDesignUserName = "Admin";
inline constexpr const char* HostModuleName = "CLIENTORLO.EXE";
inline constexpr const char* RunningScriptText = "Running Script : ";
inline constexpr size_t BrowserCapacity = 65535;
inline constexpr const char* TemporaryPrefix = "MSR";
}  // namespace runmacro
