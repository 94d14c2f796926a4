#include "src/server/LibraryStartup.h"

#include "src/host/HostFunctionBindings.h"
#include "src/host/ParameterStrings.h"

namespace {

bool Started = false;

struct TLibraryShutdown {
    ~TLibraryShutdown() { StopLibrary(); }
};

}  // namespace

void StartLibrary() {
    if (Started) return;
    Started = true;
    // Made after every state it undoes, so the unload destroys it first.
    static TLibraryShutdown shutdown;
    CreateParameterCache();
    BindClientFunctions();
    FetchClientInterface();
    // The binding unit's own start-up binds the client table again (same result).
    BindClientFunctions();
    BindVfsFunctions();
}

void StopLibrary() {
    if (!Started) return;
    Started = false;
    UnbindHostFunctions();
    FreeParameterCache();
}

bool LibraryStarted() { return Started; }
