// The documents and views of the stand-in as the server sees them: an open document with
// its kind, its one editor view and the debugger linked to it. The workspace owns them; the counts only tell who
// still holds them.
#pragma once

#include <atomic>
#include <string>

#include "include/ClientInterfaces.h"
#include "platform/host/DebuggerLink.h"
#include "platform/host/TextDocument.h"

namespace host {

class TDocumentKind final : public IDocumentKind {
public:
    explicit TDocumentKind(std::string name) : name_(std::move(name)) {}
    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) override;
    int32_t MS_STDCALL AddRef() override { return ++references_; }
    int32_t MS_STDCALL Release() override { return --references_; }
    const char* MS_STDCALL GetName() override { return name_.c_str(); }

private:
    std::string name_;
    std::atomic<int32_t> references_{0};
};

class THostDocument;

class THostDocumentView final : public IServerDocumentView {
public:
    explicit THostDocumentView(THostDocument& document) : document_(document) {}
    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) override;
    int32_t MS_STDCALL AddRef() override { return ++references_; }
    int32_t MS_STDCALL Release() override { return --references_; }
    // The stand-in's views have no window of their own.
    void* MS_STDCALL GetWindowHandle() override { return nullptr; }
    IServerDocument* MS_STDCALL GetOwnerDocument() override;

    THostDocument& Document() const { return document_; }
    int32_t References() const { return references_; }

private:
    THostDocument& document_;
    std::atomic<int32_t> references_{0};
};

class THostDocument final : public IServerDocument {
public:
    explicit THostDocument(TTextDocument text) : text_(std::move(text)), view_(*this) {}
    THostDocument(const THostDocument&) = delete;
    THostDocument& operator=(const THostDocument&) = delete;

    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) override;
    int32_t MS_STDCALL AddRef() override { return ++references_; }
    int32_t MS_STDCALL Release() override { return --references_; }
    const char* MS_STDCALL GetFileName() override { return text_.FileName().c_str(); }
    IDocumentKind* MS_STDCALL GetKind() override;

    TTextDocument& Text() { return text_; }
    const TTextDocument& Text() const { return text_; }
    THostDocumentView& View() { return view_; }
    const THostDocumentView& View() const { return view_; }
    int32_t References() const { return references_; }
    // The debugger linked to this document, if any.
    TDebuggerLink& Link() { return link_; }
    const TDebuggerLink& Link() const { return link_; }

private:
    TTextDocument text_;
    TDebuggerLink link_;
    TDocumentKind kind_{"Text"};
    THostDocumentView view_;
    std::atomic<int32_t> references_{0};
};

}  // namespace host
