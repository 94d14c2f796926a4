// A stand-in for the host's client in tests: records what the server asks of it and
// answers from fields the test sets. Reference counts are tracked, never acted on.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "src/host/HostServices.h"

// A counted object of the fakes: the test owns it, the count only tells who still holds it.
template <class Interface>
class TFakeCounted : public Interface {
public:
    // Answers only to the base interface and the one iid given at construction. Any other iid sets
    // *object to null and leaves the count alone; a match takes a reference that the caller has to
    // release. object is written without a check, so it must not be null.
    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) override {
        *object = (iid == IID_IInterface || iid == iid_) ? static_cast<Interface*>(this) : nullptr;
        if (!*object) return E_NoInterface;
        AddRef();
        return S_Ok;
    }
    int32_t MS_STDCALL AddRef() override { return ++References; }
    // Nothing is destroyed when the count reaches zero, so a test can still read the object after
    // the last release.
    int32_t MS_STDCALL Release() override { return --References; }

    // Starts at 0, not 1, because the test's own hold is not counted. After balanced use it is 0
    // again; above 0 a reference is still held, below 0 one was released too often.
    int32_t References = 0;

protected:
    explicit TFakeCounted(const TGuid& iid) : iid_(iid) {}

private:
    TGuid iid_;
};

class TFakeDocumentKind : public TFakeCounted<IDocumentKind> {
public:
    explicit TFakeDocumentKind(std::string name) : TFakeCounted(IID_IDocumentKind), Name(std::move(name)) {}
    // The pointer goes into Name and holds only while Name is unchanged and the object lives.
    const char* MS_STDCALL GetName() override { return Name.c_str(); }
    std::string Name;
};

class TFakeDocument : public TFakeCounted<IServerDocument> {
public:
    TFakeDocument(std::string fileName, std::string kind)
        : TFakeCounted(IID_IServerDocument), FileName(std::move(fileName)), Kind(std::move(kind)) {}
    const char* MS_STDCALL GetFileName() override { return FileName.c_str(); }
    // Kind is a member of the document, so the pointer handed out is good only as long as the
    // document, whatever its count says.
    IDocumentKind* MS_STDCALL GetKind() override { Kind.AddRef(); return &Kind; }
    std::string FileName;
    TFakeDocumentKind Kind;
};

class TFakeDocumentView : public TFakeCounted<IServerDocumentView> {
public:
    explicit TFakeDocumentView(TFakeDocument* document = nullptr)
        : TFakeCounted(IID_IServerDocumentView), Document(document) {}
    // The view's own address serves as a handle that is non-null and differs between live views;
    // it is no real window.
    void* MS_STDCALL GetWindowHandle() override { return this; }
    IServerDocument* MS_STDCALL GetOwnerDocument() override {
        if (Document) Document->AddRef();
        return Document;
    }
    // Not owned: the document must outlive the view. Null makes GetOwnerDocument answer null.
    TFakeDocument* Document;
};

// Declared ahead because a status message refers to its client, while the client stores messages
// by value.
class TFakeClient;

class TFakeStatusMessage : public TFakeCounted<IStatusMessage> {
public:
    TFakeStatusMessage(TFakeClient& client, int32_t index, std::string text)
        : TFakeCounted(IID_IStatusMessage), Client(client), Index(index), Text(std::move(text)) {}
    void MS_STDCALL Send() override;
    TFakeClient& Client;
    int32_t Index;
    std::string Text;
};

struct TSentProcess {
    std::string Name;
    std::string Parameters;
    int32_t Capacity;
    IInterface* View;
};

class TFakeClient : public IClient, public IHostProcessLauncher {
public:
    // IInterface, shared by both interfaces.
    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) override {
        *object = nullptr;
        // The base interface is answered through the IClient side, so both iids give the same
        // pointer.
        if (iid == IID_IInterface || iid == IID_IClient) *object = static_cast<IClient*>(this);
        // With OffersLauncher false the client acts as a host that has no launcher: the query ends
        // in E_NoInterface.
        if (iid == IID_IHostProcessLauncher && OffersLauncher) *object = static_cast<IHostProcessLauncher*>(this);
        if (!*object) return E_NoInterface;
        AddRef();
        return S_Ok;
    }
    int32_t MS_STDCALL AddRef() override { return ++References; }
    int32_t MS_STDCALL Release() override { return --References; }

    // IClient
    void MS_STDCALL ShowDocumentView(IServerDocumentView* view) override { ShownViews.push_back(view); }
    void* MS_STDCALL GetHelpWindowHandle() override { return HelpWindow; }
    IServerDocumentView* MS_STDCALL GetCurrentView() override {
        if (CurrentView) CurrentView->AddRef();
        return CurrentView;
    }
    void* MS_STDCALL GetMainWindowHandle() override { return MainWindow; }
    // Creating a message does not count as showing it: it lands in Messages here, and in
    // SentMessages only once Send is called.
    IStatusMessage* MS_STDCALL CreateStatusMessage(int32_t index, const char* text) override {
        Messages.emplace_back(*this, index, text ? text : "");
        Messages.back().AddRef();
        return &Messages.back();
    }
    // Answers Document whatever kind and name are asked for; the test checks the arguments through
    // FoundQueries.
    IServerDocument* MS_STDCALL FindDocument(const char* kind, const char* fileName) override {
        FoundQueries.emplace_back(kind ? kind : "<null>", fileName ? fileName : "<null>");
        if (Document) Document->AddRef();
        return Document;
    }
    void MS_STDCALL ShowDocument(IServerDocument* document) override { ShownDocuments.push_back(document); }
    const char* MS_STDCALL GetProcessServerFileName(const char* processName) override {
        ServerFileQueries.push_back(processName ? processName : "<null>");
        // With no map set, every process gets ServerFileName. Once ServerFiles has an entry, a
        // process it lacks gets an empty string, not the default.
        if (ServerFiles.empty()) return ServerFileName;
        auto it = ServerFiles.find(processName ? processName : "");
        serverFileAnswer_ = it == ServerFiles.end() ? "" : it->second;
        return serverFileAnswer_.c_str();
    }

    // IHostProcessLauncher: records the request and writes Answer back within capacity.
    int32_t MS_STDCALL SendProcess(const char* processName, char* parameters, int32_t capacity,
                                   IInterface* view) override {
        // Recorded before the answer is written, since Answer overwrites the same buffer.
        Sent.push_back({processName ? processName : "<null>", parameters ? parameters : "<null>", capacity, view});
        // An empty Answer leaves the caller's parameters as they were sent.
        if (!Answer.empty() && parameters && capacity > 0) {
            // One byte is kept for the terminator: with capacity 8 and the 11 characters of
            // "Result=fine", length is 7 and the buffer ends up as "Result=". Capacity 1 gives
            // just the terminator.
            const std::size_t length = std::min(Answer.size(), static_cast<std::size_t>(capacity) - 1);
            std::memcpy(parameters, Answer.data(), length);
            parameters[length] = '\0';
        }
        return SendResult;
    }

    int32_t References = 0;
    bool OffersLauncher = true;
    int32_t SendResult = 1;
    std::string Answer;
    void* HelpWindow = reinterpret_cast<void*>(0x11);
    void* MainWindow = reinterpret_cast<void*>(0x22);
    const char* ServerFileName = "C:\\Host\\Macro.dll";
    std::map<std::string, std::string> ServerFiles;  // process name -> server file, when set
    IServerDocumentView* CurrentView = nullptr;
    IServerDocument* Document = nullptr;

    std::vector<TSentProcess> Sent;
    std::deque<TFakeStatusMessage> Messages;  // a deque: handed-out ones stay put
    std::vector<std::pair<int32_t, std::string>> SentMessages;
    std::vector<std::pair<std::string, std::string>> FoundQueries;
    std::vector<std::string> ServerFileQueries;
    std::vector<IServerDocumentView*> ShownViews;
    std::vector<IServerDocument*> ShownDocuments;

private:
    // Keeps the looked-up name alive after the call returns; the next lookup in the map overwrites
    // it.
    std::string serverFileAnswer_;
};

// A fake client that is the library's CurrentClient while it lives.
class TCurrentFakeClient : public TFakeClient {
public:
    // Remembers the client that was current, so these can be nested as long as they are destroyed
    // in reverse order.
    TCurrentFakeClient() : previous_(CurrentClient) { CurrentClient = this; }
    // A copy's destructor would put the previous client back while the original still lives.
    TCurrentFakeClient(const TCurrentFakeClient&) = delete;
    TCurrentFakeClient& operator=(const TCurrentFakeClient&) = delete;
    ~TCurrentFakeClient() { CurrentClient = previous_; }

private:
    IClient* previous_;
};

// Defined down here because it needs the complete client type. Index and Text are copied as they
// stand at the call, and sending twice records two entries.
inline void MS_STDCALL TFakeStatusMessage::Send() { Client.SentMessages.emplace_back(Index, Text); }
