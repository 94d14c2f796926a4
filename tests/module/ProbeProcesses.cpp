// The probe's own process: "Probe" sends the request's "Text" parameter back to the
// client as status message 4, so a test sees the launch arrive.
#include "src/host/HostServices.h"
#include "src/host/ParameterStrings.h"
#include "src/server/MacroServerModule.h"

namespace {

void RegisterProbe(TCommandLauncher& launcher) {
    launcher.RegisterCommand("Probe", [](IInterface*, const char* parameters) {
        std::string text;
        ReadParameter(parameters, "Text", text);
        ClientSendStatusMessage(4, text);
    });
}

// Only stores a function pointer, which is safe inside the loader's notification.
const bool Registered = (SetTestProcessRegistration(&RegisterProbe), true);

}  // namespace
