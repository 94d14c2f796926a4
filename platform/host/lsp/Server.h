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
#include "platform/host/lsp/ModuleModel.h"
#include "platform/host/lsp/TextDocument.h"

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
        std::string folder;  // of its file, for its '$INCLUDE lines
        std::unique_ptr<TModuleModel> model;
        const TModuleModel& Model();
    };

    TJson Request(const std::string& method, const TJson& params, std::vector<TJson>& out);
    void Notification(const std::string& method, const TJson& params, std::vector<TJson>& out);
    TJson Diagnostics(const std::string& uri, TOpenDocument& doc);
    TOpenDocument* Find(const TJson& params);
    TJson Range(const TLspDocument& doc, const TSpan& span) const;
    TJson CodeActions(const std::string& uri, TOpenDocument& doc, const TJson& params);
    // The procedures, Types, fields and module-level names of every open document.
    TJson WorkspaceSymbols(const std::string& query);

    std::map<std::string, TOpenDocument> documents_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
};

// Serves one client until it sends exit or closes its end; write gets each framed
// message. Answers the exit status.
int ServeLspClient(dap::IMessageSource& source, const std::function<void(const std::string&)>& write);

// The front on standard input and output, for macrohost lsp.
int RunLspFront();

}  // namespace host::lsp
