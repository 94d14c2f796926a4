// The macro server module "Macro": the generic module with the macro processes registered.
#pragma once

#include "src/server/RT_ServerImplementation.h"

class TMacroServerModule : public TServerModule {
public:
    explicit TMacroServerModule(IClient* client);
    ~TMacroServerModule() override;

protected:
    // The macro module has no views.
    TComPtr<IServerView> NewView(int32_t value1, int32_t value2) override { return {}; }
};

// Lets a test build of the library add processes of its own after the module's table;
// null removes them. Not used by the shipped library.
using TProcessRegistration = void (*)(TCommandLauncher& launcher);
void SetTestProcessRegistration(TProcessRegistration registration);
