/*
 * Holds two process-wide pointers and a request counter in atomics, so that threads setting and
 * reading them see whole values. The pointers are borrowed: whoever sets one must replace it
 * before the object behind it is destroyed.
 */
#include "platform/host/HostExportState.h"

#include <atomic>

namespace host {
namespace {
std::atomic<IClient*> exportedClient{nullptr};
std::atomic<int> clientInterfaceRequests{0};
std::atomic<TDesignDatabases*> exportedDatabases{nullptr};
}  // namespace

void SetExportedClient(IClient* client) { exportedClient.store(client); }
IClient* ExportedClient() { return exportedClient.load(); }
int ClientInterfaceRequests() { return clientInterfaceRequests.load(); }
void CountClientInterfaceRequest() { ++clientInterfaceRequests; }

void SetExportedDesignDatabases(TDesignDatabases* databases) { exportedDatabases.store(databases); }
TDesignDatabases* ExportedDesignDatabases() { return exportedDatabases.load(); }

}  // namespace host
