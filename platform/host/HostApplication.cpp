#include "platform/host/HostApplication.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/HostClient.h"
#include "platform/host/HostExportState.h"
#include "platform/host/ProcessServers.h"
#include "platform/host/ServerModuleLibrary.h"
#include "platform/os/OsModules.h"

namespace host {
namespace {

// Clears the exported client again however the run ends.
struct TExportedClientScope {
    explicit TExportedClientScope(IClient* client) { SetExportedClient(client); }
    ~TExportedClientScope() { SetExportedClient(nullptr); }
};

int SendOneProcess(TProcessRouter& router, const TCommandLine& line, std::ostream& out) {
    std::vector<char> buffer(ProcessBufferSize, '\0');
    std::memcpy(buffer.data(), line.parameters.data(), std::min(line.parameters.size(), buffer.size() - 1));
    const bool delivered =
        router.Send(line.processName.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), nullptr);
    buffer.back() = '\0';
    out << buffer.data() << std::endl;
    return delivered ? ExitDelivered : ExitNotDelivered;
}

void PrintInfo(IServerModule* module, const TServerModuleLibrary& library, const THostClient& client,
               std::ostream& out) {
    const char* name = module->GetModuleName();
    out << "module: " << (name ? name : "") << "\n"
        << "file: " << library.FileName() << "\n"
        << "client interface requests: " << ClientInterfaceRequests() << "\n"
        << "client references: " << client.References() << "\n"
        << "views: " << module->GetViewCount() << "\n"
        << "documents: " << module->GetDocumentCount() << "\n"
        << "module state: " << module->GetModuleState() << std::endl;
}

}  // namespace

int RunHost(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.command == THostCommand::Usage) {
        err << "macrohost: " << line.error << "\n" << UsageText();
        return ExitUsage;
    }
    TStatusRecorder status(&err);
    TProcessRouter router;
    THostClient client(router, status);
    TClientProcessServer clientServer(os::ModuleFileName(os::MainExecutable()));
    router.AddServer("Client", &clientServer);
    // The library fetches the client through the exports while it starts.
    TExportedClientScope exported(&client);

    TServerModuleLibrary library;
    const std::string path = line.modulePath.empty() ? DefaultModulePath() : line.modulePath;
    if (!library.Load(path, &client)) {
        err << "macrohost: " << library.Error() << std::endl;
        return ExitHostFailure;
    }
    IServerModule* module = library.Module();
    const char* name = module->GetModuleName();
    const std::string moduleName = name ? name : "";
    TModuleProcessServer moduleServer(module, library.FileName());
    router.AddServer(moduleName, &moduleServer);

    int result = ExitDelivered;
    if (line.command == THostCommand::Process) result = SendOneProcess(router, line, out);
    if (line.command == THostCommand::Info) PrintInfo(module, library, client, out);

    router.RemoveServer(moduleName);
    library.Unload();
    return result;
}

}  // namespace host
