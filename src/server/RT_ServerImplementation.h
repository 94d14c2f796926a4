// The generic server module: the reference-counted object behind the host's IServerModule.
// It owns the command launcher and the process-control object, lists its views, and
// publishes itself and its client as CurrentServerModule and CurrentClient.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "include/ComPtr.h"
#include "include/ServerInterfaces.h"
#include "src/server/InterfaceList.h"
#include "src/server/RT_ClientServerInterface.h"

class TServerModule : public IServerModule {
public:
    TServerModule(IClient* client, const std::string& name);
    TServerModule(const TServerModule&) = delete;
    TServerModule& operator=(const TServerModule&) = delete;
    virtual ~TServerModule();

    // The host-facing operations; each catches everything and answers its failure value
    // (an index outside a list answers null).
    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) final;
    int32_t MS_STDCALL AddRef() final;
    int32_t MS_STDCALL Release() final;
    void MS_STDCALL ApplicationIdle() final;
    void MS_STDCALL Notify(IInterface* argument) final;
    IServerView* MS_STDCALL CreateView(int32_t value1, int32_t value2) final;
    void MS_STDCALL RemoveView(IServerView* view) final;
    IClient* MS_STDCALL GetClient() final;
    ICommandLauncher* MS_STDCALL GetCommandLauncher() final;
    int32_t MS_STDCALL GetViewCount() final;
    IServerView* MS_STDCALL GetView(int32_t index) final;
    void* MS_STDCALL GetInstanceHandle() final;
    const char* MS_STDCALL GetModuleName() final;
    IProcessControl* MS_STDCALL GetProcessControl() final;
    int32_t MS_STDCALL GetDocumentCount() final;
    IInterface* MS_STDCALL GetDocument(int32_t index) final;
    int32_t MS_STDCALL GetModuleState() final;

    TCommandLauncher& Launcher() { return *CommandLauncher; }
    const std::string& Name() const { return ModuleName; }

protected:
    // The module's own operations, in slot order. The host-facing ones of the same
    // meaning call these; a Do prefix keeps them apart from the interface's names.
    // As in any C++ constructor, the calls made during construction reach this class's
    // versions, not a subclass's.
    virtual void DoApplicationIdle();
    virtual TComPtr<IServerView> DoCreateView(int32_t value1, int32_t value2);
    virtual void DoRemoveView(IServerView* view);
    virtual TComPtr<IServerView> NewView(int32_t value1, int32_t value2) = 0;
    virtual void DoNotify(IInterface* argument) {}
    virtual void Initialize() {}
    virtual void CreateCommandLauncher();
    virtual int32_t DoGetModuleState() { return 0; }

    IClient* Client = nullptr;  // not counted: the client outlives the module
    std::unique_ptr<TInterfaceList<IServerView>> Views;
    std::string ModuleName;
    std::unique_ptr<TInterfaceList<IInterface>> Documents;  // nothing ever adds to it
    std::unique_ptr<TCommandLauncher> CommandLauncher;
    std::unique_ptr<TProcessControl> ProcessControl;

private:
    std::atomic<int32_t> RefCount{0};
};
