// The stand-in host as a program embeds it to drive the real server library in-process
// (tests and benchmarks): the editor with its documents, the client, the host's own
// processes, the screen the library reports to, and the library loaded from the folder
// of this program. The program must export the host's functions (ms_host_exports).
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/DebuggerLink.h"
#include "platform/host/DocumentWorkspace.h"
#include "platform/host/EditorActions.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostClient.h"
#include "platform/host/HostExportState.h"
#include "platform/host/HostScreen.h"
#include "platform/host/ProcessServers.h"
#include "platform/host/ServerModuleLibrary.h"
#include "platform/host/StatusRecorder.h"
#include "platform/host/TextEditServer.h"
#include "platform/os/OsModules.h"

namespace host {

class TModuleHost {
public:
    // folder (ending in a separator): where the server library is loaded from (a test's
    // copy beside another interpreter library, or without one); empty: this program's own.
    explicit TModuleHost(const std::string& folder = std::string()) {
        router.AddServer("Client", &clientServer);
        router.AddServer("TextEdit", &textEdit);
        SetExportedClient(&client);
        SetObservedScreen(&screen);
        if (library.Load((folder.empty() ? ProgramFolder() : folder) + LibraryName(), &client)) {
            moduleServer = std::make_unique<TModuleProcessServer>(library.Module(), library.FileName());
            router.AddServer("Macro", moduleServer.get());
        }
    }
    ~TModuleHost() {
        router.RemoveServer("Macro");
        library.Unload();
        SetObservedScreen(nullptr);
        SetExportedClient(nullptr);
    }
    TModuleHost(const TModuleHost&) = delete;
    TModuleHost& operator=(const TModuleHost&) = delete;

    bool Loaded() const { return moduleServer != nullptr; }
    std::string LoadError() const { return library.Error(); }

    // Sends a process as the host's menu does, in a buffer of the host's size.
    bool Send(const std::string& process, const std::string& parameters = "") {
        std::vector<char> buffer(ProcessBufferSize, '\0');
        std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
        return router.Send(process.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), nullptr);
    }

    static std::string ProgramFolder() {
        const std::string self = os::ModuleFileName(os::MainExecutable());
        return self.substr(0, self.find_last_of("/\\") + 1);
    }
    static const char* LibraryName() {
#ifdef _WIN32
        return "Macro.dll";
#else
        return "Macro.so";
#endif
    }

    std::ostringstream statusText;
    TStatusRecorder status{&statusText};
    TProcessRouter router;
    TDocumentWorkspace documents;
    TEditorNotifier notifier{router};
    TEditorActions actions{documents, notifier};
    TTextEditServer textEdit{documents, actions, "macrohost"};
    THostClient client{router, status, &documents};
    TClientProcessServer clientServer{"macrohost"};
    THostScreen screen;
    TServerModuleLibrary library;
    std::unique_ptr<TModuleProcessServer> moduleServer;
};

}  // namespace host
