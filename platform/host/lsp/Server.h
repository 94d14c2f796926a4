// macrohost's Language Server Protocol front: the open documents, each with the model the
// interpreter's compiler gives of it, and the answers to the editor's requests. Messages
// are the debug adapter's JSON values and frames; Handle takes one message and answers
// every message it sends back (responses and notifications), so tests drive it without a
// process.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/dap/Channel.h"
#include "platform/host/dap/Json.h"
#include "platform/host/lsp/ModuleFiles.h"
#include "platform/host/lsp/ModuleModel.h"
#include "platform/host/lsp/TextDocument.h"
#include "platform/host/test/TestDiscovery.h"

namespace host::lsp {

using dap::TJson;

class TLspServer {
public:
    // The messages to send for one received message.
    std::vector<TJson> Handle(const TJson& message);
    // For a frame that is no JSON: the error response.
    TJson ParseError(const std::string& why) const;

    // Whether the client sent exit, and the process's status then (0 after shutdown).
    bool Exited() const { return exited_; }
    int ExitStatus() const { return shutdown_ ? 0 : 1; }

private:
    struct TOpenDocument {
        TLspDocument text;
        std::string folder;  // of its file, for its '$INCLUDE lines and its project
        std::unique_ptr<TModuleModel> model;  // when it is a module alone
    };
    // A folder's project: the open documents that start with a module's header and the
    // module files of the folder (ModuleFiles.h), in the order linked; each module's model
    // made when first asked. Made again after any change to a document of the folder.
    struct TProject {
        std::vector<std::string> uris;
        TProjectText text;
        std::vector<TLspDocument> documents;  // each module's text, for its positions
        std::vector<std::unique_ptr<TModuleModel>> models;
        std::shared_ptr<TCompiledText> compiled;  // the one compile of its text
        const TModuleModel& Model(size_t module);
    };
    struct TPlace {  // a module of the project a request is about
        TProject* project = nullptr;
        size_t module = 0;
    };

    TJson Request(const std::string& method, const TJson& params, std::vector<TJson>& out);
    void Notification(const std::string& method, const TJson& params, std::vector<TJson>& out);
    const TModuleModel& Model(const std::string& uri, TOpenDocument& doc);
    // The project and module of an open document that is a module of its folder's project.
    TPlace ProjectOf(const std::string& uri, const TOpenDocument& doc);
    // After a change to a document of the folder (its project gone): the other modules'
    // diagnostics are published again (a Public name may have come or gone).
    void FolderChanged(const std::string& folder, const std::string& changed, std::vector<TJson>& out);
    TJson Diagnostics(const std::string& uri, TOpenDocument& doc);
    TOpenDocument* Find(const TJson& params);
    TJson Range(const TLspDocument& doc, const TSpan& span) const;
    TJson CodeActions(const std::string& uri, TOpenDocument& doc, const TJson& params);
    // ServerLenses.cpp: "Run" and "Debug" on what the host runs, "Run test" and "Debug test"
    // on the tests, as commands of the editor package; the tests' annotations that cannot be
    // used, added to the document's diagnostics; the modules the tests run with.
    TJson CodeLenses(const std::string& uri, TOpenDocument& doc);
    void TestProblems(const std::string& uri, TOpenDocument& doc, TJson& list);
    std::vector<test::TModuleSource> TestSources(const std::string& uri, TOpenDocument& doc);
    // The procedures, Types, fields and module-level names of every open document.
    TJson WorkspaceSymbols(const std::string& query);

    std::map<std::string, TOpenDocument> documents_;
    std::map<std::string, TProject> projects_;  // by folder
    TModuleFiles moduleFiles_;
    bool initialized_ = false;
    bool watchFiles_ = false;  // the client watches files for the server when asked
    bool shutdown_ = false;
    bool exited_ = false;
};

// Serves one client until it sends exit or closes its end; write gets each framed
// message. Answers the exit status.
int ServeLspClient(dap::IMessageSource& source, const std::function<void(const std::string&)>& write);

// The front on standard input and output, for macrohost lsp.
int RunLspFront();

}  // namespace host::lsp
