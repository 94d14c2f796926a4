/*
 * Answers the server's calls by passing them to the router, the status recorder and the workspace
 * given at construction. Methods that create a message, look up a document or file name, or send a
 * process turn any exception into null, an empty text or 0, so that none crosses the interface.
 * Without a workspace, showing does nothing and lookups give null.
 */
#include "platform/host/HostClient.h"

#include "platform/os/OsText.h"

namespace host {

int32_t MS_STDCALL THostClient::QueryInterface(const TGuid& iid, void** object) {
    if (!object) return E_NoInterface;
    *object = nullptr;
    // Each cast selects the base the caller will use the untyped pointer as; the two bases lie at
    // different addresses in this object.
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

void MS_STDCALL THostClient::ShowDocumentView(IServerDocumentView* view) {
    if (!documents_) return;
    if (THostDocument* document = documents_->FromInterface(view)) documents_->Show(document);
}

IServerDocumentView* MS_STDCALL THostClient::GetCurrentView() {
    THostDocument* document = documents_ ? documents_->Current() : nullptr;
    if (!document) return nullptr;
    // The reference is the caller's to release, but it does not keep the view alive, since the
    // view is a member of its document.
    document->View().AddRef();
    return &document->View();
}

IServerDocument* MS_STDCALL THostClient::FindDocument(const char* kind, const char* fileName) {
    try {
        if (!documents_ || !kind || !fileName || os::CompareTextNoCase(kind, "Text") != 0) return nullptr;
        THostDocument* document = documents_->Find(fileName);
        if (document) document->AddRef();
        return document;
    } catch (...) {
        return nullptr;
    }
}

void MS_STDCALL THostClient::ShowDocument(IServerDocument* document) {
    if (!documents_) return;
    if (THostDocument* found = documents_->FromInterface(document)) documents_->Show(found);
}

const char* MS_STDCALL THostClient::GetProcessServerFileName(const char* processName) {
    try {
        serverFileName_ = router_.ServerFileName(processName);
    } catch (...) {
        serverFileName_.clear();
    }
    // The pointer leads into a member, so it holds only until the next call of this method.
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
