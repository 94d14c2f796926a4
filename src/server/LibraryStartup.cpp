#include "src/server/LibraryStartup.h"

#include "platform/os/OsModules.h"
#include "src/debugger/DebugObject.h"
#include "src/engine/EnableLibrary.h"
#include "src/host/HostFunctionBindings.h"
#include "src/host/MessageHelpers.h"
#include "src/host/ParameterStrings.h"
#include "src/runtime/ClientBasicParameters.h"
#include "src/runtime/RunMacro.h"
#include "src/server/RT_ClientServerInterface.h"

namespace {

bool Started = false;

}  // namespace

void StartLibrary() {
    if (Started) return;
    Started = true;
    CreateParameterCache();
    BindClientFunctions();
    FetchClientInterface();
    // The binding unit's own start-up binds the client table again (same result).
    BindClientFunctions();
    BindVfsFunctions();
    enable::LoadEngineLibrary();
    clientbasic::CreateParameterBuffer();
    LoadRunMacroSettings();
    // An error that would escape a process handler is shown, never thrown into the host.
    SetEscapedErrorReporter([](const char* text) { ShowError(text ? text : ""); });
    // The unload stops the library before any of its statics goes: a debug session still
    // open then frees windows and wrappers whose lists were made at their first use.
    os::SetLibraryStop(&StopLibrary);
}

void StopLibrary() {
    if (!Started) return;
    Started = false;
    FreeDebugObject();
    SetEscapedErrorReporter(nullptr);
    clientbasic::FreeParameterBuffer();
    // Releasing a library from inside the loader's unload notification is unsafe on
    // Windows; the system unloads it with the process there.
    enable::UnloadEngineLibrary(os::ModulesCanBeReleasedAtUnload());
    UnbindHostFunctions();
    FreeParameterCache();
}

bool LibraryStarted() { return Started; }
