#include "platform/host/HostExportState.h"

#include <atomic>

namespace host {
namespace {
std::atomic<IClient*> exportedClient{nullptr};
std::atomic<int> clientInterfaceRequests{0};
}  // namespace

void SetExportedClient(IClient* client) { exportedClient.store(client); }
IClient* ExportedClient() { return exportedClient.load(); }
int ClientInterfaceRequests() { return clientInterfaceRequests.load(); }
void CountClientInterfaceRequest() { ++clientInterfaceRequests; }

}  // namespace host
