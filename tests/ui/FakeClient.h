// A host client for the ui tests: answers window handles and process server file names,
// records status messages; installed as CurrentClient while it lives.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "src/host/HostServices.h"

// Begins with one reference, which belongs to the caller of CreateStatusMessage, and deletes
// itself when that count reaches zero. Nothing is recorded until Send, and each Send adds an
// entry. It points into the client's list, so the client has to outlive it.
class TFakeStatusMessage : public IStatusMessage {
public:
    TFakeStatusMessage(std::vector<std::pair<int, std::string>>* sent, int index, std::string text)
        : sent_(sent), index_(index), text_(std::move(text)) {}
    int32_t MS_STDCALL QueryInterface(const TGuid&, void** out) override {
        *out = nullptr;
        return E_NoInterface;
    }
    int32_t MS_STDCALL AddRef() override { return ++refs_; }
    int32_t MS_STDCALL Release() override {
        // Copied first, because the member is gone after the delete.
        int32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    void MS_STDCALL Send() override { sent_->emplace_back(index_, text_); }

private:
    // Private, so that only Release can destroy a message.
    virtual ~TFakeStatusMessage() = default;
    std::vector<std::pair<int, std::string>>* sent_;
    int index_;
    std::string text_;
    int32_t refs_ = 1;
};

// Clients can be nested if they are destroyed in reverse order, since each puts back the one it
// found. A copy would restore it a second time, hence no copying.
class TFakeClient : public IClient {
public:
    TFakeClient() : previous_(CurrentClient) { CurrentClient = this; }
    TFakeClient(const TFakeClient&) = delete;
    TFakeClient& operator=(const TFakeClient&) = delete;
    ~TFakeClient() { CurrentClient = previous_; }

    int32_t MS_STDCALL QueryInterface(const TGuid&, void** out) override {
        *out = nullptr;
        return E_NoInterface;
    }
    // Fixed answers: the test owns the client, and no number of releases deletes it.
    int32_t MS_STDCALL AddRef() override { return 2; }
    int32_t MS_STDCALL Release() override { return 1; }
    void MS_STDCALL ShowDocumentView(IServerDocumentView*) override {}
    void* MS_STDCALL GetHelpWindowHandle() override { return helpWindow; }
    IServerDocumentView* MS_STDCALL GetCurrentView() override { return nullptr; }
    void* MS_STDCALL GetMainWindowHandle() override { return mainWindow; }
    IStatusMessage* MS_STDCALL CreateStatusMessage(int32_t index, const char* text) override {
        // A std::string cannot be built from null, so null becomes an empty text.
        return new TFakeStatusMessage(&statusMessages, index, text ? text : "");
    }
    IServerDocument* MS_STDCALL FindDocument(const char*, const char*) override { return nullptr; }
    void MS_STDCALL ShowDocument(IServerDocument*) override {}
    const char* MS_STDCALL GetProcessServerFileName(const char* processName) override {
        auto it = serverFiles.find(processName ? processName : "");
        // Kept in a member so the returned pointer stays valid until the next call or the client's
        // end. Unknown names answer an empty string.
        answer_ = it == serverFiles.end() ? "" : it->second;
        return answer_.c_str();
    }

    // Two different values show which handle was used; they are only compared, as no window stands
    // behind them.
    void* helpWindow = reinterpret_cast<void*>(0x4321);
    void* mainWindow = reinterpret_cast<void*>(0x1234);
    std::map<std::string, std::string> serverFiles;  // process name -> server file
    std::vector<std::pair<int, std::string>> statusMessages;

private:
    IClient* previous_;
    std::string answer_;
};
