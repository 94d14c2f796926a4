// The library's entry point for the host.
#include <memory>

#include "include/ServerInterfaces.h"
#include "src/host/CatchAll.h"
#include "src/server/LibraryStartup.h"
#include "src/server/MacroServerModule.h"

extern "C" MS_EXPORT IServerModule* MS_STDCALL ServerFactory(IClient* client) {
    return CatchAll<IServerModule*>(nullptr, [client] {
        StartLibrary();
        const auto heldClient = TComPtr<IClient>::Share(client);  // for the duration of the call only
        IServerModule* module = std::make_unique<TMacroServerModule>(client).release();
        module->AddRef();
        return module;
    });
}
