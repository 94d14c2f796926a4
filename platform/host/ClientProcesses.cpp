/*
 * Connects two named requests arriving at the process server to the editor workspace and the
 * document browser; each handler reads its request from the parameter buffer, and the dialog
 * handler writes its answer back over that same buffer.
 */
#include "platform/host/ClientProcesses.h"

#include "platform/host/FileNameParts.h"
#include "platform/host/ParameterText.h"

namespace host {
namespace {

// An answer that does not fit the buffer is not cut: the request is answered cancelled.
void Answer(const std::string& text, char* parameters, int32_t capacity) {
    const std::string cancelled = "Result=False";
    // The strict comparison keeps one byte spare: "Result=False" has 12 characters, so it needs a
    // capacity of at least 13, and with less the buffer keeps the request text.
    if (text.size() < static_cast<size_t>(capacity)) WriteText(text, parameters, capacity);
    else if (cancelled.size() < static_cast<size_t>(capacity)) WriteText(cancelled, parameters, capacity);
}

}  // namespace

void RegisterClientProcesses(TClientProcessServer& server, TDocumentWorkspace& documents,
                             const TDocumentBrowser& browser) {
    server.Register("OpenDocument", [&documents](char* parameters, int32_t capacity, IInterface*) {
        return documents.Open(ParameterOr(BufferText(parameters, capacity), "FileName")) != nullptr;
    });
    server.Register("RunCommonDialog", [&browser](char* parameters, int32_t capacity, IInterface*) {
        const std::string request = BufferText(parameters, capacity);
        if (!SameText(ParameterOr(request, "Dialog"), "DDBBrowser")) return false;
        const auto chosen = browser.Choose(ParameterOr(request, "DocumentKind1"));
        Answer(chosen ? "Result=True|VFSDocumentAddress=" + chosen->address : "Result=False", parameters, capacity);
        return true;
    });
}

}  // namespace host
