// A server module for the host's tests: its launcher records what reaches it and answers
// a result the test sets.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "include/ServerInterfaces.h"

// The texts are copies and stay valid after the caller reuses its buffer. The view is the bare
// pointer passed in, with no reference taken.
struct TLaunched {
    std::string process;
    std::string parameters;
    int32_t capacity;
    IInterface* view;
};

// References are not counted, because the launcher is a member of the module below and lives as
// long as it does.
class TFakeLauncher final : public ICommandLauncher {
public:
    int32_t MS_STDCALL QueryInterface(const TGuid&, void** object) override { *object = nullptr; return E_NoInterface; }
    int32_t MS_STDCALL AddRef() override { return 0; }
    int32_t MS_STDCALL Release() override { return 0; }
    int32_t MS_STDCALL LaunchCommand(const char* process, const char* parameters, int32_t capacity,
                                     IInterface* view) override {
        // Recorded before the answer is written, since the answer overwrites the request in the
        // same buffer. Both texts must be non-null to become strings.
        launched.push_back({process, parameters, capacity, view});
        // Capacity counts the final NUL: with 8, seven characters and the NUL are written.
        // Capacity 0 must be skipped, as subtracting 1 from it would wrap to a huge length.
        if (!answer.empty() && capacity > 0) {
            std::string text = answer.substr(0, static_cast<size_t>(capacity) - 1);
            std::memcpy(const_cast<char*>(parameters), text.c_str(), text.size() + 1);
        }
        return result;
    }
    void MS_STDCALL GetCommandState(const char*, const char*, IInterface*, int32_t*, int32_t*, int32_t*, bool*,
                                    bool*) override {}

    std::vector<TLaunched> launched;
    // Nonzero means delivered; a test sets 0 to have the module refuse.
    int32_t result = 1;
    std::string answer;  // written back into the request buffer, as the host's servers may
};

// Only the module's name and its launcher matter to the tests; the other methods answer nothing,
// zero or a fixed count.
class TFakeServerModule final : public IServerModule {
public:
    int32_t MS_STDCALL QueryInterface(const TGuid&, void** object) override { *object = nullptr; return E_NoInterface; }
    int32_t MS_STDCALL AddRef() override { return 1; }
    int32_t MS_STDCALL Release() override { return 1; }
    void MS_STDCALL ApplicationIdle() override {}
    void MS_STDCALL Notify(IInterface*) override {}
    IServerView* MS_STDCALL CreateView(int32_t, int32_t) override { return nullptr; }
    void MS_STDCALL RemoveView(IServerView*) override {}
    IClient* MS_STDCALL GetClient() override { return nullptr; }
    ICommandLauncher* MS_STDCALL GetCommandLauncher() override { return hasLauncher ? &launcher : nullptr; }
    int32_t MS_STDCALL GetViewCount() override { return 0; }
    IServerView* MS_STDCALL GetView(int32_t) override { return nullptr; }
    void* MS_STDCALL GetInstanceHandle() override { return nullptr; }
    const char* MS_STDCALL GetModuleName() override { return "Macro"; }
    IProcessControl* MS_STDCALL GetProcessControl() override { return nullptr; }
    int32_t MS_STDCALL GetDocumentCount() override { return 0; }
    IInterface* MS_STDCALL GetDocument(int32_t) override { return nullptr; }
    int32_t MS_STDCALL GetModuleState() override { return 0; }

    TFakeLauncher launcher;
    // When false, GetCommandLauncher answers null, which stands for a module that cannot run
    // processes.
    bool hasLauncher = true;
};
