#include "src/server/LibraryStartup.h"

#include "src/host/ParameterStrings.h"

// TODO(host bindings): the binding unit is written alongside; its steps join in as soon as
// its header is in the tree.
#if __has_include("src/host/HostFunctionBindings.h")
#include "src/host/HostFunctionBindings.h"
#define MS_HAVE_HOST_FUNCTION_BINDINGS 1
#endif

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
#ifdef MS_HAVE_HOST_FUNCTION_BINDINGS
    BindClientFunctions();
    FetchClientInterface();
    BindVfsFunctions();
#endif
}

void StopLibrary() {
    if (!Started) return;
    Started = false;
#ifdef MS_HAVE_HOST_FUNCTION_BINDINGS
    UnbindHostFunctions();
#endif
    FreeParameterCache();
}

bool LibraryStarted() { return Started; }
