// What the host's exported functions answer from: the client that
// ClientAPI_GetClientInterface hands out, and how often it was asked for.
#pragma once

#include "include/ClientInterfaces.h"

namespace host {

void SetExportedClient(IClient* client);
IClient* ExportedClient();
int ClientInterfaceRequests();
void CountClientInterfaceRequest();

}  // namespace host
