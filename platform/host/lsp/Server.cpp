/*
 * Answers a language client's JSON-RPC messages about open BASIC texts. ServeLspClient reads
 * frames and hands each parsed one to Handle, which passes it to Notification or Request and
 * returns the messages to write back, the response first. Notifications change the open documents
 * and drop what was computed from the old text; Model and ProjectOf build it again when next
 * asked. Module files of one folder form a project that is compiled together, so a module's edit
 * publishes its neighbours' problems again. The client must send initialize before other requests,
 * and only exit ends the loop from its side in good order.
 */
#include "platform/host/lsp/Server.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <set>

#include "platform/host/OutputDescriptors.h"
#include "platform/host/dap/Framing.h"
#include "platform/host/lsp/Uri.h"

namespace host::lsp {
namespace {

// The protocol's error codes.
constexpr int ParseErrorCode = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
constexpr int ServerNotInitialized = -32002;
// For a request that is well formed but cannot be carried out, such as a rename the model refuses;
// InvalidParams is for parameters that lack what the method needs.
constexpr int RequestFailed = -32803;

// Thrown from inside a request to give up with a chosen error code. Handle catches it and makes
// the error response, so the code that throws needs no access to the request's id.
struct TFailure {
    int code;
    std::string message;
};

TJson Message() {
    TJson m = TJson::Object();
    m.Set("jsonrpc", "2.0");
    return m;
}

// The id is the request's own, or a default TJson where none could be read, as after a parse
// error.
TJson ErrorResponse(const TJson& id, int code, const std::string& text) {
    TJson m = Message();
    m.Set("id", id);
    TJson error = TJson::Object();
    error.Set("code", code);
    error.Set("message", text);
    m.Set("error", std::move(error));
    return m;
}

// Throws when there is no position object, but a position without a line or character counts that
// part as 0.
TPosition PositionOf(const TJson& params) {
    const TJson* at = params.Find("position");
    if (!at || !at->IsObject()) throw TFailure{InvalidParams, "a position is needed"};
    return {at->IntOr("line", 0), at->IntOr("character", 0)};
}

TJson Strings(const std::vector<std::string>& items) {
    TJson out = TJson::Array();
    for (const std::string& s : items) out.Push(s);
    return out;
}

// Whether a module's text marks it a test module ('@TestModule, in any case).
bool MarksTestModule(std::string_view text) {
    static constexpr std::string_view word = "testmodule";
    // Each '@' is tried in turn: the letters after it are lowered and compared with the word until
    // one differs or the text ends. In "@Test @TestModule" the first '@' stops matching after
    // "test", at the space, and the second one matches all ten letters.
    for (size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        size_t k = 0;
        while (k < word.size() && at + 1 + k < text.size() && std::tolower(static_cast<unsigned char>(text[at + 1 + k])) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

// What is announced here has to agree with the methods Request accepts: a client sends only what
// it finds announced, and a method that is announced but not accepted there is answered with
// MethodNotFound.
TJson Capabilities() {
    TJson caps = TJson::Object();
    TJson sync = TJson::Object();
    sync.Set("openClose", true);
    sync.Set("change", 2);  // incremental
    caps.Set("textDocumentSync", std::move(sync));
    caps.Set("hoverProvider", true);
    caps.Set("definitionProvider", true);
    caps.Set("referencesProvider", true);
    TJson rename = TJson::Object();
    rename.Set("prepareProvider", true);
    caps.Set("renameProvider", std::move(rename));
    caps.Set("documentSymbolProvider", true);
    caps.Set("workspaceSymbolProvider", true);
    caps.Set("documentFormattingProvider", true);
    caps.Set("inlayHintProvider", true);
    caps.Set("foldingRangeProvider", true);
    TJson completion = TJson::Object();
    completion.Set("triggerCharacters", Strings({"."}));
    caps.Set("completionProvider", std::move(completion));
    TJson signature = TJson::Object();
    signature.Set("triggerCharacters", Strings({"(", ","}));
    caps.Set("signatureHelpProvider", std::move(signature));
    TJson legend = TJson::Object();
    // Semantic tokens are sent as numbers that index this list, and the number sent is the
    // TTokenKind value itself. The names must therefore stay in the enum's order, or the client
    // colours tokens as the wrong kind.
    legend.Set("tokenTypes", Strings(TokenKindNames()));
    // No modifiers exist, which is why the fifth number of each semantic token is 0.
    legend.Set("tokenModifiers", TJson::Array());
    TJson semantic = TJson::Object();
    semantic.Set("legend", std::move(legend));
    semantic.Set("full", true);
    caps.Set("semanticTokensProvider", std::move(semantic));
    TJson actions = TJson::Object();
    // The two kinds CodeActions gives: quickfix for a problem's edits, refactor.rewrite for
    // opening a dialog block.
    actions.Set("codeActionKinds", Strings({"quickfix", "refactor.rewrite"}));
    caps.Set("codeActionProvider", std::move(actions));
    TJson lenses = TJson::Object();
    // Lenses are sent complete in the first answer; Request has no method for resolving one later.
    lenses.Set("resolveProvider", false);
    caps.Set("codeLensProvider", std::move(lenses));
    return caps;
}

}  // namespace

// The model of one module, built when first asked for and then kept as long as the project. The
// focus is set just before building because the model reads from it which module it is the view
// of. Passing compiled lets the modules after the first reuse the one compile.
const TModuleModel& TLspServer::TProject::Model(size_t module) {
    if (!models[module]) {
        text.focus = module;
        // The folder is the path up to and including its last separator: "/a/b/M.bas" gives
        // "/a/b/". With no separator find_last_of returns npos, npos + 1 wraps to 0 and the folder
        // is empty, which the model takes as unknown.
        const std::string& path = text.modules[module].path;
        models[module] = std::make_unique<TModuleModel>(text, path.substr(0, path.find_last_of("/\\") + 1), &compiled);
    }
    return *models[module];
}

// The project a document belongs to and its index there, or an empty place when it has no folder
// or no module header. A project is built once per folder and kept in projects_. It holds copies
// of the texts, so whoever changes a module's text must erase the folder's entry, or later answers
// come from the old text.
TLspServer::TPlace TLspServer::ProjectOf(const std::string& uri, const TOpenDocument& doc) {
    if (doc.folder.empty() || ModuleHeaderName(doc.text.Text()).empty()) return {};
    auto it = projects_.find(doc.folder);
    if (it == projects_.end()) {
        // The open modules of the folder, then its module files that are not open.
        std::map<std::string, std::pair<std::string, const std::string*>> modules;  // by path: the URI and the text
        for (const auto& [u, d] : documents_)
            if (d.folder == doc.folder && !ModuleHeaderName(d.text.Text()).empty()) modules[PathOfUri(u)] = {u, &d.text.Text()};
        // The map above holds pointers to these texts, so files has to live until the project has
        // copied them.
        const std::vector<TModuleText> files = moduleFiles_.Read(doc.folder);
        std::set<std::string> open;  // an open document's text wins over its file, header or not
        for (const auto& entry : documents_) open.insert(PathOfUri(entry.first));
        for (const TModuleText& file : files)
            if (!open.count(file.path)) modules[file.path] = {UriOfPath(file.path), &file.text};
        TProject project;
        // The map runs in order of path, and that order becomes the project's module order. The
        // lists uris, text.modules, documents and models run in parallel: one index means the same
        // module in all of them, and targets count modules by it too.
        for (const auto& [path, module] : modules) {
            // Past the limit further modules are left out, except the one asked about, so that
            // building the project for a document does not leave that very document without a
            // place.
            if (project.uris.size() >= TModuleFiles::MaxModules && module.first != uri) continue;
            project.uris.push_back(module.first);
            project.text.modules.push_back({path, *module.second});
            // A document of the project's own, so that spans in a module that is not open can be
            // turned into positions too.
            project.documents.emplace_back(*module.second);
            // With a test module, Assert and Fakes are every module's, as a test run makes them.
            if (project.text.prelude.empty() && MarksTestModule(*module.second)) project.text.prelude = test::TestObjectDeclarations();
        }
        // One empty slot per module; Model fills a slot when it is first needed.
        project.models.resize(project.uris.size());
        it = projects_.emplace(doc.folder, std::move(project)).first;
    }
    const std::vector<std::string>& uris = it->second.uris;
    const auto at = std::find(uris.begin(), uris.end(), uri);
    // A kept project may lack this document, for instance when the limit left it out while the
    // project was built for another one. The empty place makes Model treat the text as standing
    // alone.
    if (at == uris.end()) return {};
    return {&it->second, static_cast<size_t>(at - uris.begin())};
}

// The model to answer from: the project's view of the module when there is a project, otherwise
// one kept with the document itself. The reference is good only until the project is erased or
// doc.model is reset, so it must not be held across a change of text.
const TModuleModel& TLspServer::Model(const std::string& uri, TOpenDocument& doc) {
    if (const TPlace place = ProjectOf(uri, doc); place.project) return place.project->Model(place.module);
    if (!doc.model) {
        // A project of one module with the focus on it, so a lone script goes through the same
        // constructor as a linked one and can get the test objects' declarations as its prelude.
        TProjectText alone{{{PathOfUri(uri), doc.text.Text()}}, 0, {}};
        if (MarksTestModule(doc.text.Text())) alone.prelude = test::TestObjectDeclarations();
        doc.model = std::make_unique<TModuleModel>(alone, doc.folder);
    }
    return *doc.model;
}

// Publishes the problems of the folder's other open modules, since a declaration changed in one
// can make or cure errors in another. The caller erases the project first; the first Diagnostics
// call then builds it anew and the rest share it. The changed document is skipped because the
// caller deals with it itself.
void TLspServer::FolderChanged(const std::string& folder, const std::string& changed, std::vector<TJson>& out) {
    if (folder.empty()) return;
    for (auto& [uri, doc] : documents_)
        if (uri != changed && doc.folder == folder && !ModuleHeaderName(doc.text.Text()).empty()) out.push_back(Diagnostics(uri, doc));
}

TJson TLspServer::ParseError(const std::string& why) const { return ErrorResponse(TJson(), ParseErrorCode, why); }

// Takes one message and returns what to send for it. An id marks a request, which gets exactly one
// response; a message with a method but no id is a notification, and its failures are dropped
// because the protocol has no answer to one.
std::vector<TJson> TLspServer::Handle(const TJson& message) {
    std::vector<TJson> out;
    const TJson* id = message.IsObject() ? message.Find("id") : nullptr;
    const TJson* method = message.IsObject() ? message.Find("method") : nullptr;
    if (!method || !method->IsString()) {
        // A response to a request of ours (the watch of module files) is dropped; anything
        // else is no request.
        if (!id || (!message.Find("result") && !message.Find("error")))
            out.push_back(ErrorResponse(id ? *id : TJson(), InvalidRequest, "no method"));
        return out;
    }
    const TJson* given = message.Find("params");
    // Parameters may be left out in JSON-RPC; an empty object lets the code below look things up
    // in them without a null test.
    const TJson params = given ? *given : TJson::Object();
    try {
        if (!id) {
            Notification(method->String(), params, out);
            return out;
        }
        if (!initialized_ && method->String() != "initialize")
            throw TFailure{ServerNotInitialized, "initialize comes first"};
        // After shutdown requests are refused, while exit still gets through because it is a
        // notification and has left this path above.
        if (shutdown_) throw TFailure{InvalidRequest, "the server is shut down"};
        TJson response = Message();
        response.Set("id", *id);
        response.Set("result", Request(method->String(), params, out));
        // The response goes in front of whatever the request put into out, so the client has its
        // answer before any message that follows from it.
        out.insert(out.begin(), std::move(response));
    } catch (const TFailure& failure) {
        if (id) out.insert(out.begin(), ErrorResponse(*id, failure.code, failure.message));
    } catch (const std::exception& e) {
        if (id) out.insert(out.begin(), ErrorResponse(*id, InternalError, e.what()));
    }
    return out;
}

// Tells two cases apart: parameters without a textDocument throw InvalidParams, while a document
// that is not open gives null, which callers answer with an empty result or ignore.
TLspServer::TOpenDocument* TLspServer::Find(const TJson& params) {
    const TJson* doc = params.Find("textDocument");
    if (!doc || !doc->IsObject()) throw TFailure{InvalidParams, "a textDocument is needed"};
    auto it = documents_.find(doc->StringOr("uri"));
    return it == documents_.end() ? nullptr : &it->second;
}

// A model's span lies on one line and counts bytes, while the protocol counts characters. Both
// ends are converted separately, since the characters before the span and those inside it may each
// take several bytes.
TJson TLspServer::Range(const TLspDocument& doc, const TSpan& span) const {
    auto position = [&](int column) {
        TJson p = TJson::Object();
        p.Set("line", span.line);
        p.Set("character", doc.Character(span.line, column));
        return p;
    };
    TJson range = TJson::Object();
    range.Set("start", position(span.column));
    range.Set("end", position(span.column + span.length));
    return range;
}

// The notification that replaces the client's whole list of problems for this document. It is sent
// even when the list is empty, as that is what clears problems shown earlier.
TJson TLspServer::Diagnostics(const std::string& uri, TOpenDocument& doc) {
    TJson list = TJson::Array();
    for (const TProblem& p : Model(uri, doc).Problems()) {
        TJson d = TJson::Object();
        d.Set("range", Range(doc.text, p.span));
        d.Set("severity", p.severity);
        if (!p.code.empty()) d.Set("code", p.code);
        // Tag 1 is the protocol's Unnecessary, which editors show faded.
        if (p.unnecessary) d.Set("tags", TJson::Array().Push(1));
        d.Set("source", "macrohost");
        d.Set("message", p.message);
        list.Push(std::move(d));
    }
    TestProblems(uri, doc, list);
    TJson params = TJson::Object();
    params.Set("uri", uri);
    // The version tells the client which state of the text the problems belong to, so it can
    // discard a list that its user has already typed past.
    params.Set("version", doc.text.Version());
    params.Set("diagnostics", std::move(list));
    TJson note = Message();
    note.Set("method", "textDocument/publishDiagnostics");
    note.Set("params", std::move(params));
    return note;
}

void TLspServer::Notification(const std::string& method, const TJson& params, std::vector<TJson>& out) {
    // Handled before the state is tested, so a client can end the server before initialize and
    // after shutdown alike.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    // Outside the span from initialize to shutdown other notifications do nothing; without an id
    // there is no way to refuse them.
    if (!initialized_ || shutdown_) return;
    if (method == "textDocument/didOpen") {
        const TJson* doc = params.Find("textDocument");
        if (!doc || !doc->IsObject()) return;
        const std::string uri = doc->StringOr("uri");
        // Makes the entry, or takes over an existing one if the client opens the same URI again;
        // text, folder and model are all renewed below.
        TOpenDocument& open = documents_[uri];
        open.text = TLspDocument(doc->StringOr("text"), doc->IntOr("version", 0));
        open.folder = FolderOfUri(uri);
        open.model.reset();
        // Erased whether or not the text has a header: an open text takes the place of its file,
        // so even one without a header can take a module out of the project.
        projects_.erase(open.folder);
        out.push_back(Diagnostics(uri, open));
        FolderChanged(open.folder, uri, out);
    } else if (method == "textDocument/didChange") {
        TOpenDocument* doc = Find(params);
        const TJson* changes = params.Find("contentChanges");
        if (!doc || !changes || !changes->IsArray()) return;
        // Has to be read before the edits. If they delete the header line, the text is no module
        // afterwards, yet the project still contains it and the other modules still need new
        // problems.
        bool module = !ModuleHeaderName(doc->text.Text()).empty();  // before or after the change
        // The changes are applied in the order given, because each range refers to the text as the
        // change before it left it.
        for (const TJson& change : changes->Items()) {
            const TJson* range = change.Find("range");
            if (range && range->IsObject()) {
                const TJson* start = range->Find("start");
                const TJson* end = range->Find("end");
                // A range lacking one of its ends is skipped; treating it as a change without a
                // range would replace the whole text with a fragment.
                if (!start || !end) continue;
                doc->text.Replace({start->IntOr("line", 0), start->IntOr("character", 0)},
                                  {end->IntOr("line", 0), end->IntOr("character", 0)}, change.StringOr("text"));
            } else {
                doc->text.ReplaceAll(change.StringOr("text"));
            }
        }
        const TJson* version = params.Find("textDocument");
        doc->text.SetVersion(version ? version->IntOr("version", doc->text.Version()) : doc->text.Version());
        // The model describes the text before the edits, so it must go before Diagnostics asks for
        // one.
        doc->model.reset();
        // Find above has already thrown if there were no textDocument object, so this lookup
        // cannot give null.
        const std::string uri = params.Find("textDocument")->StringOr("uri");
        module = module || !ModuleHeaderName(doc->text.Text()).empty();
        // A script's change is its own; a module's reaches its project.
        if (module) projects_.erase(doc->folder);
        out.push_back(Diagnostics(uri, *doc));
        if (module) FolderChanged(doc->folder, uri, out);
    } else if (method == "textDocument/didClose") {
        const TJson* doc = params.Find("textDocument");
        if (!doc) return;
        const std::string uri = doc->StringOr("uri");
        const auto closed = documents_.find(uri);
        // Copied, not referred to: the next line destroys the entry that holds it, and the folder
        // is still needed twice after that.
        const std::string folder = closed == documents_.end() ? std::string() : closed->second.folder;
        documents_.erase(uri);
        // The project took this module's text from the open document; the next build reads it from
        // the folder's files instead, if it is there.
        projects_.erase(folder);
        TJson note = Message();
        TJson p = TJson::Object();
        p.Set("uri", uri);
        // An empty list takes the closed document's problems out of the client's view.
        p.Set("diagnostics", TJson::Array());
        note.Set("method", "textDocument/publishDiagnostics");
        note.Set("params", std::move(p));
        out.push_back(std::move(note));
        FolderChanged(folder, uri, out);
    } else if (method == "initialized") {
        // Module files that are not open change on the disk: the client tells when it can.
        if (!watchFiles_) return;
        TJson watcher = TJson::Object();
        watcher.Set("globPattern", "**/*.{bas,BAS}");
        TJson options = TJson::Object();
        options.Set("watchers", TJson::Array().Push(std::move(watcher)));
        TJson registration = TJson::Object();
        registration.Set("id", "module-files");
        registration.Set("method", "workspace/didChangeWatchedFiles");
        registration.Set("registerOptions", std::move(options));
        TJson p = TJson::Object();
        p.Set("registrations", TJson::Array().Push(std::move(registration)));
        TJson request = Message();
        // An id of the server's own. The client's reply comes back through Handle with this id and
        // no method, and is dropped there.
        request.Set("id", "watch-module-files");
        request.Set("method", "client/registerCapability");
        request.Set("params", std::move(p));
        out.push_back(std::move(request));
    } else if (method == "workspace/didChangeWatchedFiles") {
        // A module file came, changed or went: every project is read again, and its open
        // modules' diagnostics published.
        projects_.clear();
        for (auto& [uri, doc] : documents_)
            if (!doc.folder.empty() && !ModuleHeaderName(doc.text.Text()).empty()) out.push_back(Diagnostics(uri, doc));
    }
}

// Offers the edits of the problems that start in the asked range, then the designer for dialog
// blocks that touch it. Lines are compared with both ends included; without a range the whole
// document counts.
TJson TLspServer::CodeActions(const std::string& uri, TOpenDocument& doc, const TJson& params) {
    int first = 0, last = doc.text.LineCount();
    if (const TJson* range = params.Find("range")) {
        if (const TJson* start = range->Find("start")) first = start->IntOr("line", 0);
        if (const TJson* end = range->Find("end")) last = end->IntOr("line", last);
    }
    TJson actions = TJson::Array();
    for (const TProblem& p : Model(uri, doc).Problems()) {
        if (p.fix.empty() || p.span.line < first || p.span.line > last) continue;
        TJson edits = TJson::Array();
        for (const TTextEdit& e : p.fix) {
            TJson edit = TJson::Object();
            TJson range = Range(doc.text, e.span);
            if (e.toLine >= 0) {
                TJson end = TJson::Object();
                end.Set("line", e.toLine);
                end.Set("character", 0);
                range.Set("end", std::move(end));
            }
            edit.Set("range", std::move(range));
            edit.Set("newText", e.text);
            edits.Push(std::move(edit));
        }
        TJson changes = TJson::Object();
        changes.Set(uri, std::move(edits));
        TJson workspaceEdit = TJson::Object();
        workspaceEdit.Set("changes", std::move(changes));
        // The problem is repeated in the action so that the client can tie the action to the
        // problem it is showing.
        TJson diagnostic = TJson::Object();
        diagnostic.Set("range", Range(doc.text, p.span));
        diagnostic.Set("code", p.code);
        diagnostic.Set("message", p.message);
        TJson action = TJson::Object();
        action.Set("title", p.fixTitle);
        action.Set("kind", "quickfix");
        action.Set("diagnostics", TJson::Array().Push(std::move(diagnostic)));
        action.Set("edit", std::move(workspaceEdit));
        actions.Push(std::move(action));
    }
    // On a dialog block: the designer edits it (macrohost design FILE --line N, through the
    // editor package's command).
    const std::string path = PathOfUri(uri);
    for (const auto& [begin, end] : Model(uri, doc).DialogBlocks()) {
        if (path.empty() || first > end || last < begin) continue;
        TJson command = TJson::Object();
        command.Set("title", "Edit dialog");
        command.Set("command", "macrobasic.editDialog");
        // The model counts lines from 0 and the command gets them counted from 1: a block
        // beginning at 9 is passed as 10.
        command.Set("arguments", TJson::Array().Push(path).Push(begin + 1));
        TJson action = TJson::Object();
        action.Set("title", "Edit dialog");
        action.Set("kind", "refactor.rewrite");
        action.Set("command", std::move(command));
        actions.Push(std::move(action));
    }
    return actions;
}

// Gives the result of one request, or throws TFailure. The cases that need no document come first,
// then those about a whole document, and last those about a position in it.
TJson TLspServer::Request(const std::string& method, const TJson& params, std::vector<TJson>&) {
    if (method == "initialize") {
        initialized_ = true;
        const TJson* capabilities = params.Find("capabilities");
        const TJson* workspace = capabilities && capabilities->IsObject() ? capabilities->Find("workspace") : nullptr;
        const TJson* watched = workspace && workspace->IsObject() ? workspace->Find("didChangeWatchedFiles") : nullptr;
        // Asking the client to watch files is allowed only if it said it takes such registrations.
        // The answer is kept until the initialized notification, when the request may be sent.
        watchFiles_ = watched && watched->IsObject() && watched->BoolOr("dynamicRegistration", false);
        TJson result = TJson::Object();
        result.Set("capabilities", Capabilities());
        TJson info = TJson::Object();
        info.Set("name", "macrohost-lsp");
        result.Set("serverInfo", std::move(info));
        return result;
    }
    if (method == "shutdown") {
        shutdown_ = true;
        return TJson();
    }
    if (method == "workspace/symbol") return WorkspaceSymbols(params.StringOr("query"));
    // Tested before the document is looked up, so an unknown method is reported as such and not as
    // bad parameters. Signature help has no test of its own at the end of this function, so a name
    // added here without a branch below would be answered as signature help.
    const bool known = method == "textDocument/hover" || method == "textDocument/definition" ||
                       method == "textDocument/references" || method == "textDocument/rename" ||
                       method == "textDocument/prepareRename" || method == "textDocument/documentSymbol" ||
                       method == "textDocument/foldingRange" || method == "textDocument/completion" ||
                       method == "textDocument/signatureHelp" || method == "textDocument/semanticTokens/full" ||
                       method == "textDocument/codeAction" || method == "textDocument/formatting" ||
                       method == "textDocument/inlayHint" || method == "textDocument/codeLens";
    if (!known) throw TFailure{MethodNotFound, "no method " + method};
    TOpenDocument* doc = Find(params);
    // The document is not open: the answer is an empty result and not an error.
    if (!doc) return TJson();
    const std::string uri = params.Find("textDocument")->StringOr("uri");
    const TModuleModel& model = Model(uri, *doc);
    // Model has just built or found the project, so this finds the same one, and place.module is
    // the module that model is the view of.
    const TPlace place = ProjectOf(uri, *doc);

    if (method == "textDocument/documentSymbol") {
        // A std::function because the lambda calls itself for the children, which it can do only
        // through a named variable it captures.
        std::function<TJson(const TOutlineItem&)> symbol = [&](const TOutlineItem& item) {
            TJson s = TJson::Object();
            s.Set("name", item.name);
            s.Set("detail", item.detail);
            s.Set("kind", item.kind);
            const int lastLength = static_cast<int>(doc->text.Line(item.last).size());
            // An empty span that only gives the range its start; the end is then set to the end of
            // the item's last line, as an item may cover many lines.
            TSpan whole{item.first, 0, 0};
            TJson range = Range(doc->text, whole);
            TJson end = TJson::Object();
            end.Set("line", item.last);
            end.Set("character", doc->text.Character(item.last, lastLength));
            range.Set("end", std::move(end));
            s.Set("range", std::move(range));
            s.Set("selectionRange", Range(doc->text, item.selection));
            TJson children = TJson::Array();
            for (const TOutlineItem& c : item.children) children.Push(symbol(c));
            s.Set("children", std::move(children));
            return s;
        };
        TJson list = TJson::Array();
        for (const TOutlineItem& item : model.Outline()) list.Push(symbol(item));
        return list;
    }
    if (method == "textDocument/foldingRange") {
        TJson list = TJson::Array();
        for (const auto& [first, last] : model.Folds()) {
            TJson f = TJson::Object();
            f.Set("startLine", first);
            f.Set("endLine", last);
            list.Push(std::move(f));
        }
        return list;
    }
    if (method == "textDocument/semanticTokens/full") {
        TJson data = TJson::Array();
        int line = 0, start = 0;
        for (const TKindedSpan& k : model.Kinds()) {
            const int character = doc->text.Character(k.span.line, k.span.column);
            const int length = doc->text.Character(k.span.line, k.span.column + k.span.length) - character;
            // A skipped token must not reach the lines that update line and start, since the next
            // one is measured from the last token actually sent.
            if (length <= 0) continue;
            data.Push(k.span.line - line);
            data.Push(k.span.line == line ? character - start : character);
            data.Push(length);
            data.Push(static_cast<int>(k.kind));
            data.Push(0);
            line = k.span.line;
            start = character;
        }
        TJson result = TJson::Object();
        result.Set("data", std::move(data));
        return result;
    }
    if (method == "textDocument/codeAction") return CodeActions(uri, *doc, params);
    if (method == "textDocument/codeLens") return CodeLenses(uri, *doc);
    if (method == "textDocument/inlayHint") {
        const TJson* range = params.Find("range");
        const TJson* start = range ? range->Find("start") : nullptr;
        const TJson* end = range ? range->Find("end") : nullptr;
        TJson hints = TJson::Array();
        // Without a range, or with only one of its ends, the document's own start or line count
        // stands in.
        for (const auto& [span, label] :
             model.InlayHints(start ? start->IntOr("line", 0) : 0, end ? end->IntOr("line", doc->text.LineCount()) : doc->text.LineCount())) {
            TJson hint = TJson::Object();
            TJson position = TJson::Object();
            position.Set("line", span.line);
            position.Set("character", doc->text.Character(span.line, span.column));
            hint.Set("position", std::move(position));
            hint.Set("label", label);
            hint.Set("kind", 2);  // a parameter
            hint.Set("paddingRight", true);
            hints.Push(std::move(hint));
        }
        return hints;
    }
    if (method == "textDocument/formatting") {
        const TJson* options = params.Find("options");
        TJson edits = TJson::Array();
        // The client's indenting settings, or four spaces where it sends none.
        for (const TTextEdit& e : model.Format(options ? options->IntOr("tabSize", 4) : 4, options ? options->BoolOr("insertSpaces", true) : true)) {
            TJson edit = TJson::Object();
            edit.Set("range", Range(doc->text, e.span));
            edit.Set("newText", e.text);
            edits.Push(std::move(edit));
        }
        return edits;
    }

    // The requests that are left all ask about a place, so this throws for them when no position
    // is given. The character is turned into a byte column, which is how the model counts.
    const TPosition at = PositionOf(params);
    const int line = at.line;
    const int column = doc->text.ByteColumn(at);
    auto location = [&](const TSpan& span) {
        TJson l = TJson::Object();
        l.Set("uri", uri);
        l.Set("range", Range(doc->text, span));
        return l;
    };
    if (method == "textDocument/hover") {
        const std::string text = model.Hover(line, column);
        if (text.empty()) return TJson();
        TJson contents = TJson::Object();
        contents.Set("kind", "markdown");
        contents.Set("value", text);
        TJson hover = TJson::Object();
        hover.Set("contents", std::move(contents));
        return hover;
    }
    // A module's place in the project, for the answers in other modules.
    auto locationIn = [&](size_t module, const TSpan& span) {
        // Uses the project's copy of the document, because the module may not be open; the copy is
        // also the very text the span was computed from.
        TJson l = TJson::Object();
        l.Set("uri", place.project->uris[module]);
        l.Set("range", Range(place.project->documents[module], span));
        return l;
    };
    // Looks in three places in turn: this module, the other modules of its project, then the
    // INCLUDEd files. If none has the declaration the result is empty.
    if (method == "textDocument/definition") {
        const std::optional<TSpan> span = model.Definition(line, column);
        if (span) return location(*span);
        if (place.project) {
            // The target found here can be given to the other modules' models because they share
            // one compile, so its index means the same thing in each.
            const TTarget target = model.Resolve(line, column);
            for (size_t k = 0; k < place.project->uris.size() && target.kind != TTarget::TKind::None; ++k)
                if (k != place.module)
                    if (const std::optional<TSpan> there = place.project->Model(k).DeclarationSpan(target)) return locationIn(k, *there);
        }
        const auto included = model.IncludedDefinition(line, column);
        if (!included) return TJson();
        TJson l = TJson::Object();
        l.Set("uri", UriOfPath(included->first));
        // Only the line in the included file is known, so the range is empty and stands at that
        // line's start.
        TJson at = TJson::Object();
        at.Set("line", included->second);
        at.Set("character", 0);
        TJson range = TJson::Object();
        range.Set("start", at);
        range.Set("end", at);
        l.Set("range", std::move(range));
        return l;
    }
    if (method == "textDocument/references") {
        const TJson* context = params.Find("context");
        const bool declaration = context && context->BoolOr("includeDeclaration", false);
        TJson list = TJson::Array();
        // A text standing alone has only its own uses; in a project each module is asked about the
        // same target, in the project's order.
        if (!place.project) {
            for (const TSpan& s : model.References(line, column, declaration)) list.Push(location(s));
            return list;
        }
        const TTarget target = model.Resolve(line, column);
        for (size_t k = 0; k < place.project->uris.size(); ++k)
            for (const TSpan& s : place.project->Model(k).ReferencesTo(target, declaration)) list.Push(locationIn(k, s));
        return list;
    }
    if (method == "textDocument/prepareRename") {
        std::vector<TSpan> spans;
        std::string error;
        const TWord* name = model.NameAt(line, column);
        // Renaming the name to its present spelling is a trial run: it goes through the model's
        // tests without introducing a new name. If it is refused, the empty result tells the
        // client not to offer renaming here.
        const std::string spelling(doc->text.Line(line).substr(name ? static_cast<size_t>(name->column) : 0, name ? static_cast<size_t>(name->length) : 0));
        if (!name || !model.Rename(line, column, spelling, spans, error)) return TJson();
        return Range(doc->text, {line, name->column, name->length});
    }
    if (method == "textDocument/rename") {
        std::vector<TSpan> spans;
        std::string error;
        // The focus module decides first, also in a project, so a refused name ends the request
        // before other modules are asked.
        if (!model.Rename(line, column, params.StringOr("newName"), spans, error)) throw TFailure{RequestFailed, error};
        auto edits = [&](const TLspDocument& text, const std::vector<TSpan>& list) {
            TJson out = TJson::Array();
            for (const TSpan& s : list) {
                TJson edit = TJson::Object();
                edit.Set("range", Range(text, s));
                edit.Set("newText", params.StringOr("newName"));
                out.Push(std::move(edit));
            }
            return out;
        };
        TJson changes = TJson::Object();
        if (!place.project) {
            changes.Set(uri, edits(doc->text, spans));
        } else {
            // Every module's uses, or none when the name collides in one of them.
            const TTarget target = model.Resolve(line, column);
            // The edits gather in a local value, so when a later module refuses, the throw
            // discards those already collected and the client gets only the error.
            for (size_t k = 0; k < place.project->uris.size(); ++k) {
                if (!place.project->Model(k).RenameTarget(target, params.StringOr("newName"), spans, error))
                    throw TFailure{RequestFailed, error};
                if (!spans.empty()) changes.Set(place.project->uris[k], edits(place.project->documents[k], spans));
            }
        }
        TJson result = TJson::Object();
        result.Set("changes", std::move(changes));
        return result;
    }
    if (method == "textDocument/completion") {
        TJson items = TJson::Array();
        for (const TCompletionItem& c : model.Complete(line, column, std::string(doc->text.Line(line)))) {
            TJson item = TJson::Object();
            item.Set("label", c.label);
            item.Set("kind", c.kind);
            if (!c.detail.empty()) item.Set("detail", c.detail);
            items.Push(std::move(item));
        }
        TJson result = TJson::Object();
        // The list is complete for this place, so the client narrows it by itself as the user
        // types on.
        result.Set("isIncomplete", false);
        result.Set("items", std::move(items));
        return result;
    }
    // textDocument/signatureHelp
    const std::optional<TSignature> sig = model.SignatureAt(line, column);
    if (!sig) return TJson();
    TJson parameters = TJson::Array();
    for (const std::string& p : sig->params) {
        TJson item = TJson::Object();
        item.Set("label", p);
        parameters.Push(std::move(item));
    }
    TJson signature = TJson::Object();
    signature.Set("label", sig->label);
    signature.Set("parameters", std::move(parameters));
    TJson help = TJson::Object();
    help.Set("signatures", TJson::Array().Push(std::move(signature)));
    help.Set("activeSignature", 0);
    help.Set("activeParameter", sig->active);
    return help;
}

// Searches the open documents first, then the unopened module files of their projects. An empty
// query matches every name.
TJson TLspServer::WorkspaceSymbols(const std::string& query) {
    // The query's characters in order, a to z without regard to case (as editors filter).
    auto matches = [&](const std::string& name) {
        // Counts how far into the query the name has come. For "gtl" and "GetTotal", G, the first
        // t and the final l each move it one on, so it reaches 3 and the name matches; the letters
        // between are passed over.
        size_t at = 0;
        for (char c : name)
            if (at < query.size() && std::tolower(static_cast<unsigned char>(c)) == std::tolower(static_cast<unsigned char>(query[at]))) ++at;
        return at == query.size();
    };
    TJson list = TJson::Array();
    auto symbols = [&](const std::string& uri, const TLspDocument& text, const TModuleModel& model) {
        std::function<void(const TOutlineItem&, const std::string&)> add = [&](const TOutlineItem& item, const std::string& container) {
            // Items inside another are listed only when they are of kind 8, the protocol's Field.
            // The walk still goes down through the others, with the parent's name as container.
            if (container.empty() || item.kind == 8) {  // module-level names, procedures, Types, their fields
                // Stops adding at 1000 symbols, which bounds the answer for short queries over
                // large folders.
                if (matches(item.name) && list.Items().size() < 1000) {
                    TJson symbol = TJson::Object();
                    symbol.Set("name", item.name);
                    symbol.Set("kind", item.kind);
                    if (!container.empty()) symbol.Set("containerName", container);
                    TJson location = TJson::Object();
                    location.Set("uri", uri);
                    location.Set("range", Range(text, item.selection));
                    symbol.Set("location", std::move(location));
                    list.Push(std::move(symbol));
                }
            }
            for (const TOutlineItem& child : item.children) add(child, item.name);
        };
        for (const TOutlineItem& item : model.Outline()) add(item, "");
    };
    // This loop has to come first: asking for each document's model is what builds the projects
    // the second loop walks. That one uses the projects' own models, which adds nothing to
    // projects_ while it is being walked.
    for (auto& [uri, doc] : documents_) symbols(uri, doc.text, Model(uri, doc));
    // The module files of the open documents' projects that are not open themselves.
    for (auto& [folder, project] : projects_)
        for (size_t k = 0; k < project.uris.size(); ++k)
            if (!documents_.count(project.uris[k])) symbols(project.uris[k], project.documents[k], project.Model(k));
    return list;
}

// Serves one client until it sends exit or the source ends. Messages are handled one at a time and
// their answers written before the next is read, so each request sees the effect of the
// notifications sent before it.
int ServeLspClient(dap::IMessageSource& source, const std::function<void(const std::string&)>& write) {
    TLspServer server;
    while (std::optional<dap::TFrame> frame = source.Wait()) {
        std::vector<TJson> out;
        // A frame that could not be read, like a body that is not JSON, is answered with a parse
        // error, and the loop goes on with the next frame.
        if (!frame->error.empty()) {
            out.push_back(server.ParseError(frame->error));
        } else {
            TJson message;
            std::string error;
            if (dap::ParseJson(frame->body, message, error)) out = server.Handle(message);
            else out.push_back(server.ParseError(error));
        }
        for (const TJson& m : out) write(dap::FrameText(m.Text()));
        // Tested after writing, so anything the last message produced still goes out.
        if (server.Exited()) return server.ExitStatus();
    }
    return 1;  // the client went away without exit
}

int RunLspFront() {
    // The frames give their length in bytes, so line ends must go out as they are; a translation
    // of LF to CR LF would make a frame longer than it says.
    SetBinaryMode(OutputDescriptor);
    // Descriptor 0 is the standard input.
    std::unique_ptr<dap::IMessageSource> source = dap::DescriptorSource(0);
    return ServeLspClient(*source, [](const std::string& text) { WriteAll(OutputDescriptor, text); });
}

}  // namespace host::lsp
