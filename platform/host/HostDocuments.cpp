/*
 * Answers interface queries on kinds, views and documents, and lets the server walk from a view to
 * its document and on to the document's kind. Each object handed out has one more reference
 * counted, which the caller releases; reaching zero frees nothing.
 */
#include "platform/host/HostDocuments.h"

namespace host {
namespace {

int32_t Answer(IInterface* self, bool matches, void** object) {
    if (!object) return E_NoInterface;
    *object = matches ? self : nullptr;
    if (!matches) return E_NoInterface;
    // Counted only on a match: a refused query leaves null in object and the count unchanged.
    self->AddRef();
    return S_Ok;
}

}  // namespace

int32_t MS_STDCALL TDocumentKind::QueryInterface(const TGuid& iid, void** object) {
    return Answer(this, iid == IID_IInterface || iid == IID_IDocumentKind, object);
}

int32_t MS_STDCALL THostDocumentView::QueryInterface(const TGuid& iid, void** object) {
    return Answer(this,
                  iid == IID_IInterface || iid == IID_IExternalForm || iid == IID_IServerView ||
                      iid == IID_IServerDocumentView,
                  object);
}

IServerDocument* MS_STDCALL THostDocumentView::GetOwnerDocument() {
    document_.AddRef();
    return &document_;
}

int32_t MS_STDCALL THostDocument::QueryInterface(const TGuid& iid, void** object) {
    return Answer(this, iid == IID_IInterface || iid == IID_IServerDocument, object);
}

IDocumentKind* MS_STDCALL THostDocument::GetKind() {
    kind_.AddRef();
    return &kind_;
}

}  // namespace host
