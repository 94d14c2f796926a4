// What the server relies on of the host: the library-wide client and module references,
// host process requests, and the wrappers of the client operations. With no client every
// service does nothing and answers false, null or 0.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "include/ComPtr.h"
#include "include/ServerInterfaces.h"

// Non-owning references; the client outlives the module, the module clears its own.
extern IClient* CurrentClient;
extern IServerModule* CurrentServerModule;

// Raised when a host object lacks an interface the server must cast it to.
class EInterfaceCastError : public std::runtime_error {
public:
    EInterfaceCastError() : std::runtime_error("Interface not supported") {}
};

// Runs a process of any host server ("Server:Process"); the host may write its answers back
// into buffer within capacity. Raises EInterfaceCastError for a client without a launcher.
bool SendHostProcess(const char* processName, char* buffer, int32_t capacity, IInterface* view);

void ClientShowDocumentView(IServerDocumentView* view);
void* ClientGetHelpWindowHandle();
TComPtr<IServerDocumentView> ClientGetCurrentView();
void* ClientGetMainWindowHandle();
// Creates the status message and sends it at once.
void ClientSendStatusMessage(int32_t index, const std::string& text);
TComPtr<IServerDocument> ClientFindDocument(const std::string& kind, const std::string& fileName);
void ClientShowDocument(IServerDocument* document);
std::string ClientGetProcessServerFileName(const std::string& processName);
