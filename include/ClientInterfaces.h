// Interfaces of the host application (the client) that the server uses, with the slot
// positions the host gives them. Returned interfaces carry a reference for the caller.
#pragma once

#include "HostInterface.h"

struct IServerDocument;
struct IServerDocumentView;

// {4C11EF71-6297-4E2B-90D1-7F5F1A9E2ADE}
constexpr TGuid IID_IClient = {0x4C11EF71, 0x6297, 0x4E2B, {0x90, 0xD1, 0x7F, 0x5F, 0x1A, 0x9E, 0x2A, 0xDE}};
// {85961389-4EF1-4825-837C-ACB084EAD26D}
constexpr TGuid IID_IExternalForm = {0x85961389, 0x4EF1, 0x4825, {0x83, 0x7C, 0xAC, 0xB0, 0x84, 0xEA, 0xD2, 0x6D}};
// {E41CD335-2DA9-45DA-84BB-7A2065F0E107}
constexpr TGuid IID_IServerView = {0xE41CD335, 0x2DA9, 0x45DA, {0x84, 0xBB, 0x7A, 0x20, 0x65, 0xF0, 0xE1, 0x07}};
// {CBB0773D-D227-45E6-8479-0C6BB13DC8D3}
constexpr TGuid IID_IServerDocumentView = {0xCBB0773D, 0xD227, 0x45E6, {0x84, 0x79, 0x0C, 0x6B, 0xB1, 0x3D, 0xC8, 0xD3}};
// {8452C443-703F-4881-B7AC-C33550794AA6}
constexpr TGuid IID_IHostProcessLauncher = {0x8452C443, 0x703F, 0x4881, {0xB7, 0xAC, 0xC3, 0x35, 0x50, 0x79, 0x4A, 0xA6}};
// Identifiers of our own for the document, kind and status-message objects, which the
// system reaches only through the operations below, never by query.
// {6E1D0F52-7A43-4C1B-9B0E-3D5A2C8F4101}
constexpr TGuid IID_IServerDocument = {0x6E1D0F52, 0x7A43, 0x4C1B, {0x9B, 0x0E, 0x3D, 0x5A, 0x2C, 0x8F, 0x41, 0x01}};
// {6E1D0F52-7A43-4C1B-9B0E-3D5A2C8F4102}
constexpr TGuid IID_IDocumentKind = {0x6E1D0F52, 0x7A43, 0x4C1B, {0x9B, 0x0E, 0x3D, 0x5A, 0x2C, 0x8F, 0x41, 0x02}};
// {6E1D0F52-7A43-4C1B-9B0E-3D5A2C8F4103}
constexpr TGuid IID_IStatusMessage = {0x6E1D0F52, 0x7A43, 0x4C1B, {0x9B, 0x0E, 0x3D, 0x5A, 0x2C, 0x8F, 0x41, 0x03}};

// A window of the host; 10 operations, the sixth gives its window handle.
struct IExternalForm : IInterface {
    MS_RESERVED_SLOT(1)
    MS_RESERVED_SLOT(2)
    MS_RESERVED_SLOT(3)
    MS_RESERVED_SLOT(4)
    MS_RESERVED_SLOT(5)
    virtual void* MS_STDCALL GetWindowHandle() = 0;
    MS_RESERVED_SLOT(7)
    MS_RESERVED_SLOT(8)
    MS_RESERVED_SLOT(9)
    MS_RESERVED_SLOT(10)
};

// A view of a server; four more operations, none used here.
struct IServerView : IExternalForm {
    MS_RESERVED_SLOT(11)
    MS_RESERVED_SLOT(12)
    MS_RESERVED_SLOT(13)
    MS_RESERVED_SLOT(14)
};

// A view showing a document; the first of its two operations gives the document.
struct IServerDocumentView : IServerView {
    virtual IServerDocument* MS_STDCALL GetOwnerDocument() = 0;
    MS_RESERVED_SLOT(16)
};

// The kind of a document; its tenth operation gives the kind's name, such as "Text".
struct IDocumentKind : IInterface {
    MS_RESERVED_SLOT(1)
    MS_RESERVED_SLOT(2)
    MS_RESERVED_SLOT(3)
    MS_RESERVED_SLOT(4)
    MS_RESERVED_SLOT(5)
    MS_RESERVED_SLOT(6)
    MS_RESERVED_SLOT(7)
    MS_RESERVED_SLOT(8)
    MS_RESERVED_SLOT(9)
    virtual const char* MS_STDCALL GetName() = 0;
};

// A document of the host: the tenth operation gives its file name, the sixteenth its kind.
struct IServerDocument : IInterface {
    MS_RESERVED_SLOT(1)
    MS_RESERVED_SLOT(2)
    MS_RESERVED_SLOT(3)
    MS_RESERVED_SLOT(4)
    MS_RESERVED_SLOT(5)
    MS_RESERVED_SLOT(6)
    MS_RESERVED_SLOT(7)
    MS_RESERVED_SLOT(8)
    MS_RESERVED_SLOT(9)
    virtual const char* MS_STDCALL GetFileName() = 0;
    MS_RESERVED_SLOT(11)
    MS_RESERVED_SLOT(12)
    MS_RESERVED_SLOT(13)
    MS_RESERVED_SLOT(14)
    MS_RESERVED_SLOT(15)
    virtual IDocumentKind* MS_STDCALL GetKind() = 0;
};

// A status message made by the client; the caller sends it at once (tenth operation).
struct IStatusMessage : IInterface {
    MS_RESERVED_SLOT(1)
    MS_RESERVED_SLOT(2)
    MS_RESERVED_SLOT(3)
    MS_RESERVED_SLOT(4)
    MS_RESERVED_SLOT(5)
    MS_RESERVED_SLOT(6)
    MS_RESERVED_SLOT(7)
    MS_RESERVED_SLOT(8)
    MS_RESERVED_SLOT(9)
    virtual void MS_STDCALL Send() = 0;
};

// The client: the eight operations the server uses, in the host's declaration order.
struct IClient : IInterface {
    virtual void MS_STDCALL ShowDocumentView(IServerDocumentView* view) = 0;
    virtual void* MS_STDCALL GetHelpWindowHandle() = 0;
    virtual IServerDocumentView* MS_STDCALL GetCurrentView() = 0;
    virtual void* MS_STDCALL GetMainWindowHandle() = 0;
    virtual IStatusMessage* MS_STDCALL CreateStatusMessage(int32_t index, const char* text) = 0;
    virtual IServerDocument* MS_STDCALL FindDocument(const char* kind, const char* fileName) = 0;
    virtual void MS_STDCALL ShowDocument(IServerDocument* document) = 0;
    // The text stays valid until the next call on the client.
    virtual const char* MS_STDCALL GetProcessServerFileName(const char* processName) = 0;
};

// The host's process launcher, obtained from the client by query. SendProcess runs a
// process of any server ("Server:Process"); the host may rewrite the buffer, within
// capacity, with answer entries. Non-zero on success.
struct IHostProcessLauncher : IInterface {
    MS_RESERVED_SLOT(1)
    virtual int32_t MS_STDCALL SendProcess(const char* processName, char* parameters, int32_t capacity,
                                           IInterface* view) = 0;
};
