/*
 * Connects the script engine to the host: it appends the function declarations to a context,
 * resolves called names to host functions, and turns an interpreter error into a jump to the
 * faulty line. Constructed installs the two callbacks, and LoadScript records the names the error
 * path falls back on. On an error HandleError asks the user, and only OK leads to
 * ShowErrorInEditor, which gets its target from ErrorPlace.
 */
#include "src/runtime/ClientBasic.h"

#include "platform/os/OsMessageBox.h"
#include "src/debugger/EditorLink.h"
#include "src/host/HostServices.h"
#include "src/host/MessageHelpers.h"
#include "src/runtime/ClientBasicHeader.h"

std::unique_ptr<TClientBasic> TClientBasic::CreateForHost(TEnableOwner* owner) {
    return TEnable::Create<TClientBasic>(owner, clientbasic::ContextName, ClientGetMainWindowHandle());
}

void TClientBasic::DeclareFunctions() { AppendText(clientbasic::DeclarationHeader()); }

void TClientBasic::Constructed() {
    ScriptFileName.clear();
    OnFunctionCall = &TClientBasic::FunctionCall;
    // The handler captures this, so it must not be called once the wrapper is gone.
    OnError = [this](TEnable& sender, const TEnOutputInfo& info) { HandleError(sender, info); };
}

void TClientBasic::FunctionCall(TEnable&, const std::string& functionName, void*& functionPointer) {
    void* entry = clientbasic::FindHostFunction(functionName);
    // An unknown name leaves functionPointer as the engine passed it in.
    if (entry) functionPointer = entry;
}

void TClientBasic::LoadScript(const std::string& scriptFileName, const std::string& documentFileName) {
    // Both names are stored before AddFile, so they are set even when it raises for a missing
    // file.
    ScriptFileName = scriptFileName;
    DocumentFileName = documentFileName;
    AddFile(scriptFileName);
}

void TClientBasic::HandleError(TEnable&, const TEnOutputInfo& info) {
    // The box shows 256 characters: a long error text is cut so the question stays.
    const std::string question = std::string("\n\r") + clientbasic::EditAndDebugText;
    std::string text = info.ErrorText ? info.ErrorText : "";
    // The question takes 17 characters (two control characters and 15 of text), so at most 239 of
    // the error text remain. Without the cut, SystemMessageBox would drop the question instead.
    if (text.size() + question.size() > clientbasic::SystemBoxTextLength)
        text.resize(clientbasic::SystemBoxTextLength - question.size());
    text += question;
    if (SystemMessageBox(text, os::MbIconError | os::MbOkCancel) == os::IdOk) ShowErrorInEditor();
}

TClientBasic::TErrorPlace TClientBasic::ErrorPlace() const {
    // The fallback when the line has no known source: the document's own name and the engine's
    // line number.
    TErrorPlace place{DocumentFileName, ScriptFileName, CurrentLine()};
    const auto at = SourceLineOf(CurrentLine());
    if (!at) return place;
    // A line of another file (an included one, an auto-include file) opens that file; a line
    // of the script's own text is its line there. Generated text keeps the engine's line.
    if (!at->file.empty() && (at->included || at->text != SourceMap().LastText()))
        return {at->file, at->file, at->line};
    if (at->text == SourceMap().LastText()) place.line = at->line;
    return place;
}

void TClientBasic::ShowErrorInEditor() {
    const TErrorPlace place = ErrorPlace();
    editorlink::OpenDocument(place.fileName);
    auto document = ClientFindDocument("Text", place.fileName);
    if (!document) return;
    ClientShowDocument(document.Get());
    // Asked for after ClientShowDocument, so that the current view is the one just brought up.
    auto view = ClientGetCurrentView();
    editorlink::ShowLine(view.Get(), place.documentName, place.line - 1, clientbasic::EditorRequestCapacity);
}
