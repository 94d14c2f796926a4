// The host's client object as the server sees it: the eight operations the server uses
// and the host's process launcher, answered through QueryInterface. The application owns
// it; the count only tells who still holds it.
#pragma once

#include <atomic>
#include <string>

#include "include/ClientInterfaces.h"
#include "platform/host/DocumentWorkspace.h"
#include "platform/host/ProcessRouter.h"
#include "platform/host/StatusRecorder.h"

namespace host {

class THostClient final : public IClient, public IHostProcessLauncher {
public:
    // Without a workspace no documents or views are open.
    THostClient(TProcessRouter& router, TStatusRecorder& status, TDocumentWorkspace* documents = nullptr)
        : router_(router), status_(status), documents_(documents) {}
    THostClient(const THostClient&) = delete;
    THostClient& operator=(const THostClient&) = delete;

    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) override;
    int32_t MS_STDCALL AddRef() override { return ++references_; }
    int32_t MS_STDCALL Release() override { return --references_; }
    int32_t References() const { return references_; }

    // IClient. Views and documents come from the workspace, with a reference for the caller.
    void MS_STDCALL ShowDocumentView(IServerDocumentView* view) override;
    void* MS_STDCALL GetHelpWindowHandle() override { return nullptr; }
    IServerDocumentView* MS_STDCALL GetCurrentView() override;
    void* MS_STDCALL GetMainWindowHandle() override { return nullptr; }
    IStatusMessage* MS_STDCALL CreateStatusMessage(int32_t index, const char* text) override;
    IServerDocument* MS_STDCALL FindDocument(const char* kind, const char* fileName) override;
    void MS_STDCALL ShowDocument(IServerDocument* document) override;
    const char* MS_STDCALL GetProcessServerFileName(const char* processName) override;

    // IHostProcessLauncher
    int32_t MS_STDCALL SendProcess(const char* processName, char* parameters, int32_t capacity,
                                   IInterface* view) override;

private:
    TProcessRouter& router_;
    TStatusRecorder& status_;
    TDocumentWorkspace* documents_;
    std::atomic<int32_t> references_{0};
    std::string serverFileName_;  // the last answer of GetProcessServerFileName
};

}  // namespace host
