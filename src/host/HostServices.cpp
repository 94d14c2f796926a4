/*
 * Passes the library's requests to the host through one global client pointer. Each function tests
 * that pointer before using it, so a call made while it is null ends quietly with an empty result.
 * Objects the client hands back are adopted into TComPtr, and texts go out as zero-terminated
 * pointers.
 */
#include "src/host/HostServices.h"

IClient* CurrentClient = nullptr;
IServerModule* CurrentServerModule = nullptr;

bool SendHostProcess(const char* processName, char* buffer, int32_t capacity, IInterface* view) {
    if (!CurrentClient) return false;
    auto launcher = QueryInterfaceAs<IHostProcessLauncher>(CurrentClient, IID_IHostProcessLauncher);
    // No client and a client without a launcher end differently: the first answers false above,
    // the second raises.
    if (!launcher) throw EInterfaceCastError();
    return launcher->SendProcess(processName ? processName : "", buffer, capacity, view) != 0;
}

void ClientShowDocumentView(IServerDocumentView* view) {
    if (CurrentClient) CurrentClient->ShowDocumentView(view);
}

void* ClientGetHelpWindowHandle() { return CurrentClient ? CurrentClient->GetHelpWindowHandle() : nullptr; }

TComPtr<IServerDocumentView> ClientGetCurrentView() {
    if (!CurrentClient) return {};
    // Adopt takes over the reference the call returned, so the caller's pointer has just that one
    // to release.
    return TComPtr<IServerDocumentView>::Adopt(CurrentClient->GetCurrentView());
}

void* ClientGetMainWindowHandle() { return CurrentClient ? CurrentClient->GetMainWindowHandle() : nullptr; }

void ClientSendStatusMessage(int32_t index, const std::string& text) {
    if (!CurrentClient) return;
    auto message = TComPtr<IStatusMessage>::Adopt(CurrentClient->CreateStatusMessage(index, text.c_str()));
    if (message) message->Send();
}

TComPtr<IServerDocument> ClientFindDocument(const std::string& kind, const std::string& fileName) {
    if (!CurrentClient) return {};
    return TComPtr<IServerDocument>::Adopt(CurrentClient->FindDocument(kind.c_str(), fileName.c_str()));
}

void ClientShowDocument(IServerDocument* document) {
    if (CurrentClient) CurrentClient->ShowDocument(document);
}

std::string ClientGetProcessServerFileName(const std::string& processName) {
    if (!CurrentClient) return {};
    const char* name = CurrentClient->GetProcessServerFileName(processName.c_str());
    // The name is copied into the result, so callers do not hold the host's pointer; null becomes
    // an empty text.
    return name ? name : "";
}
