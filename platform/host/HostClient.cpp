#include "platform/host/HostClient.h"

namespace host {

int32_t MS_STDCALL THostClient::QueryInterface(const TGuid& iid, void** object) {
    if (!object) return E_NoInterface;
    *object = nullptr;
    if (iid == IID_IInterface || iid == IID_IClient) *object = static_cast<IClient*>(this);
    if (iid == IID_IHostProcessLauncher) *object = static_cast<IHostProcessLauncher*>(this);
    if (!*object) return E_NoInterface;
    AddRef();
    return S_Ok;
}

IStatusMessage* MS_STDCALL THostClient::CreateStatusMessage(int32_t index, const char* text) {
    try {
        return status_.CreateMessage(index, text);
    } catch (...) {
        return nullptr;
    }
}

const char* MS_STDCALL THostClient::GetProcessServerFileName(const char* processName) {
    try {
        serverFileName_ = router_.ServerFileName(processName);
    } catch (...) {
        serverFileName_.clear();
    }
    return serverFileName_.c_str();
}

int32_t MS_STDCALL THostClient::SendProcess(const char* processName, char* parameters, int32_t capacity,
                                            IInterface* view) {
    try {
        return router_.Send(processName, parameters, capacity, view) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace host
