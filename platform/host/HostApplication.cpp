#include "platform/host/HostApplication.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/BoxAnswerer.h"
#include "platform/host/ClientProcesses.h"
#include "platform/host/DebugSession.h"
#include "platform/host/DesignCommand.h"
#include "platform/host/DesignDatabases.h"
#include "platform/host/DocumentBrowser.h"
#include "platform/host/DocumentWorkspace.h"
#include "platform/host/HostClient.h"
#include "platform/host/HostEnvironment.h"
#include "platform/host/HostExportState.h"
#include "platform/host/HostScreen.h"
#include "platform/host/ParameterText.h"
#include "platform/host/ProcessServers.h"
#include "platform/host/ServerModuleLibrary.h"
#include "platform/host/StandardOutputCapture.h"
#include "platform/host/TerminalInput.h"
#include "platform/host/TextEditServer.h"
#include "platform/host/dap/Session.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"

namespace host {
namespace {

// Sets what the exported functions answer from, and clears it again however the run ends.
struct TExportScope {
    TExportScope(IClient* client, TDesignDatabases* databases) {
        SetExportedClient(client);
        SetExportedDesignDatabases(databases);
    }
    ~TExportScope() {
        SetExportedClient(nullptr);
        SetExportedDesignDatabases(nullptr);
    }
};

// While a script runs, Ctrl+C at the terminal is the Ctrl+Break that stops it: the
// library's interpreter asks the screen, and the screen takes the catcher's press.
struct TBreakKeyScope {
    TBreakKeyScope() {
        screen.onBreakQuestion = [] { return TInterruptCatcher::Take(); };
        SetObservedScreen(&screen);
    }
    ~TBreakKeyScope() { SetObservedScreen(nullptr); }
    TBreakKeyScope(const TBreakKeyScope&) = delete;
    TBreakKeyScope& operator=(const TBreakKeyScope&) = delete;

    TInterruptCatcher catcher;
    THostScreen screen;
};

// Everything of the host but the library: made first, torn down last.
struct THostParts {
    THostParts(const TCommandLine& line, std::ostream& err)
        : status(&err),
          client(router, status, &documents),
          clientServer(os::ModuleFileName(os::MainExecutable())),
          notifier(router),
          actions(documents, notifier),
          textEdit(documents, actions, os::ModuleFileName(os::MainExecutable())),
          browser(databases, line.chooseName, StandardInputIsTerminal() ? &std::cin : nullptr,
                  StandardInputIsTerminal() ? &err : nullptr) {
        RegisterClientProcesses(clientServer, documents, browser);
        router.AddServer("Client", &clientServer);
        router.AddServer("TextEdit", &textEdit);
    }

    TStatusRecorder status;
    TProcessRouter router;
    TDocumentWorkspace documents;
    TDesignDatabases databases;
    THostClient client;
    TClientProcessServer clientServer;
    TEditorNotifier notifier;
    TEditorActions actions;
    TTextEditServer textEdit;
    TDocumentBrowser browser;
};

std::vector<char> RequestBuffer(const std::string& text) {
    std::vector<char> buffer(ProcessBufferSize, '\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
    return buffer;
}

int SendOneProcess(TProcessRouter& router, const TCommandLine& line, std::ostream& out) {
    std::vector<char> buffer = RequestBuffer(line.parameters);
    const bool delivered =
        router.Send(line.processName.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), nullptr);
    buffer.back() = '\0';
    out << buffer.data() << std::endl;
    return delivered ? ExitDelivered : ExitNotDelivered;
}

// Where the editor was left: the line an error display selected, for a person to read.
void ReportEditor(const TDocumentWorkspace& documents, std::ostream& err) {
    for (const auto& document : documents.Documents()) {
        const int line = document->Text().SelectedLine();
        if (line >= 0) err << "editor: " << document->Text().FileName() << ": line " << line + 1 << " selected\n";
    }
    err << std::flush;
}

// The error display opens the script in the editor when its box is answered OK: a sign of
// an error even when the box's text was cut before its "Edit and debug?".
bool ErrorOpenedInEditor(const TClientProcessServer& client) {
    return std::any_of(client.Requests().begin(), client.Requests().end(),
                       [](const TClientProcessServer::TRequest& request) { return request.process == "OpenDocument"; });
}

// The module ends a request with nothing to run silently. The host sees it: the named
// file does not exist, and the first document browser asked (in its place) chose nothing.
bool NothingChosen(const TClientProcessServer& client, const std::string& scriptFile) {
    if (scriptFile.empty() || os::FileExists(scriptFile)) return false;
    const auto& requests = client.Requests();
    const auto asked = std::find_if(requests.begin(), requests.end(),
                                    [](const auto& request) { return request.process == "RunCommonDialog"; });
    return asked != requests.end() && !SameText(ParameterOr(asked->answer, "Result"), "True");
}

int RunScript(THostParts& host, const std::string& moduleName, const TCommandLine& line, std::ostream& err) {
    std::vector<char> buffer = RequestBuffer(RunParameterText(line));
    const std::string process = moduleName + ":RunMacro";
    bool delivered = false;
    bool errorShown = false;
    {
        TStandardOutputCapture capture;
        TBoxAnswerer answerer(line.answer);
        TBreakKeyScope breakKey;
        delivered = host.router.Send(process.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), nullptr);
        capture.Stop();
        errorShown = capture.ErrorShown() || ErrorOpenedInEditor(host.clientServer);
    }
    ReportEditor(host.documents, err);
    if (!delivered) {
        err << "macrohost: " << process << " was not carried out" << std::endl;
        return ExitRunError;
    }
    if (NothingChosen(host.clientServer, line.scriptFile)) {
        err << "macrohost: nothing to run: " << line.scriptFile << " was not found and no document was chosen"
            << std::endl;
        return ExitRunError;
    }
    return errorShown ? ExitRunError : ExitDelivered;
}

int DebugScript(THostParts& host, const std::string& moduleName, const TCommandLine& line, std::ostream& out,
                std::ostream& err) {
    THostDocument* document = host.documents.Open(line.scriptFile);
    if (!document) {
        err << "macrohost: cannot open " << line.scriptFile << std::endl;
        return ExitHostFailure;
    }
    // Read whole and bounded: a folder or a device is refused, never read without end.
    std::istringstream commandsFile;
    if (!line.commandsFile.empty()) {
        std::string text, why;
        if (!os::ReadTextFile(line.commandsFile, text, &why)) {
            err << "macrohost: cannot read " << line.commandsFile << ": " << why << std::endl;
            return ExitUsage;
        }
        commandsFile.str(std::move(text));
    }
    const bool terminal = line.commandsFile.empty() && StandardInputIsTerminal();
    std::unique_ptr<IDebugCommandSource> source =
        terminal ? TerminalCommands() : LineCommands(line.commandsFile.empty() ? std::cin : commandsFile);
    TDebugHost debugHost{host.router, host.documents, host.actions, host.textEdit, moduleName};
    int result = ExitDelivered;
    bool errorBox = false;
    {
        // The line editor at a terminal writes to the terminal itself, which takes the
        // boxes' line breaks as they are.
        std::optional<TStandardOutputCapture> capture;
        if (!terminal) capture.emplace();
        TBoxAnswerer answerer(line.answer);
        result = RunDebugSession(debugHost, *document, *source, out, err);
        if (capture) {
            capture->Stop();
            errorBox = capture->ErrorShown();
        }
    }
    return result == ExitDelivered && errorBox ? ExitRunError : result;
}

int DesignBlock(THostParts& host, const std::string& moduleName, const TCommandLine& line, std::ostream& out,
                std::ostream& err) {
    const TDesignRequest request{line.scriptFile, line.designLine, line.editsFile};
    TBoxAnswerer answerer(line.answer);
    // A person at the terminal types into the designer and reads its prompt as it comes.
    if (line.editsFile.empty() && StandardInputIsTerminal())
        return RunDesign(host.router, host.documents, moduleName, request, out, err);
    int result = ExitDelivered;
    bool errorBox = false;
    {
        TStandardOutputCapture capture;
        result = RunDesign(host.router, host.documents, moduleName, request, out, err);
        capture.Stop();
        errorBox = capture.ErrorShown();
    }
    return result == ExitDelivered && errorBox ? ExitRunError : result;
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

// Opens the design databases and the current document the line names.
bool OpenStartingDocuments(THostParts& host, const TCommandLine& line, std::ostream& err) {
    for (const std::string& design : line.designs) {
        if (!host.databases.Map(design)) {
            err << "macrohost: " << design << " is no design database (a folder named *.ddb)" << std::endl;
            return false;
        }
    }
    if (!line.currentFile.empty() && !host.documents.Open(line.currentFile)) {
        err << "macrohost: cannot open " << line.currentFile << std::endl;
        return false;
    }
    return true;
}

}  // namespace

int RunHost(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.command == THostCommand::Usage) {
        err << "macrohost: " << line.error << "\n" << UsageText();
        return ExitUsage;
    }
    if (line.command == THostCommand::Help) {
        out << UsageText() << std::flush;
        return ExitDelivered;
    }
    // The library reads how boxes are answered as it starts.
    SetEnvironmentValue(AnswerVariable, line.answer);
    THostParts host(line, err);
    if (!OpenStartingDocuments(host, line, err)) return ExitHostFailure;
    // The library fetches the client through the exports while it starts.
    TExportScope exported(&host.client, &host.databases);

    TServerModuleLibrary library;
    const std::string path = line.modulePath.empty() ? DefaultModulePath() : line.modulePath;
    if (!library.Load(path, &host.client)) {
        err << "macrohost: " << library.Error() << std::endl;
        return ExitHostFailure;
    }
    IServerModule* module = library.Module();
    const char* name = module->GetModuleName();
    const std::string moduleName = name ? name : "";
    TModuleProcessServer moduleServer(module, library.FileName());
    host.router.AddServer(moduleName, &moduleServer);

    int result = ExitDelivered;
    if (line.command == THostCommand::Process) result = SendOneProcess(host.router, line, out);
    if (line.command == THostCommand::Info) PrintInfo(module, library, host.client, out);
    if (line.command == THostCommand::Run) result = RunScript(host, moduleName, line, err);
    if (line.command == THostCommand::Debug) result = DebugScript(host, moduleName, line, out, err);
    if (line.command == THostCommand::Dap) {
        TDebugHost debugHost{host.router, host.documents, host.actions, host.textEdit, moduleName};
        result = dap::RunDapFront(debugHost, err);
    }
    if (line.command == THostCommand::Design) result = DesignBlock(host, moduleName, line, out, err);

    host.router.RemoveServer(moduleName);
    library.Unload();
    return result;
}

}  // namespace host
