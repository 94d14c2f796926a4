#include "src/server/MacroServerModule.h"

namespace {

TProcessRegistration TestProcessRegistration = nullptr;

}  // namespace

void SetTestProcessRegistration(TProcessRegistration registration) { TestProcessRegistration = registration; }

TMacroServerModule::TMacroServerModule(IClient* client) : TServerModule(client, "Macro") {
    TCommandLauncher& launcher = Launcher();

    if (TestProcessRegistration) TestProcessRegistration(launcher);
}
