#include "src/server/MacroServerModule.h"

#include "src/runtime/RunMacro.h"

namespace {

TProcessRegistration TestProcessRegistration = nullptr;

}  // namespace

void SetTestProcessRegistration(TProcessRegistration registration) { TestProcessRegistration = registration; }

TMacroServerModule::TMacroServerModule(IClient* client) : TServerModule(client, "Macro") {
    TCommandLauncher& launcher = Launcher();
    launcher.RegisterCommand("RunMacro", &RunMacroHandler);

    if (TestProcessRegistration) TestProcessRegistration(launcher);
}
