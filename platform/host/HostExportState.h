// What the host's exported functions answer from: the client that
// ClientAPI_GetClientInterface hands out, how often it was asked for, and the design
// databases behind the VFSAPI_ functions.
#pragma once

#include "include/ClientInterfaces.h"

namespace host {

class TDesignDatabases;

void SetExportedClient(IClient* client);
IClient* ExportedClient();
int ClientInterfaceRequests();
void CountClientInterfaceRequest();

// Null: the virtual file system has no drives and maps nothing.
void SetExportedDesignDatabases(TDesignDatabases* databases);
TDesignDatabases* ExportedDesignDatabases();

}  // namespace host
