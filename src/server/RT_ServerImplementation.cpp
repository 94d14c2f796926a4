/*
 * Puts an exception barrier between the host and the module's overridable operations: calls into
 * the Do methods and the lists go through CatchAll, which turns a failure into null, 0 or no
 * action. The module's life is its reference count, which starts at zero, so whoever builds it
 * must take the first reference. Objects returned from the lists, and the client, carry a
 * reference for the caller, whereas the launcher and the process control are lent uncounted.
 */
#include "src/server/RT_ServerImplementation.h"

#include "platform/os/OsMessageQueue.h"
#include "platform/os/OsModules.h"
#include "src/host/HostServices.h"
#include "src/host/CatchAll.h"

TServerModule::TServerModule(IClient* client, const std::string& name) {
    // Published before the rest is built, so code reached during construction can already find the
    // client and the module.
    CurrentClient = client;
    CurrentServerModule = this;
    try {
        Client = client;
        CreateCommandLauncher();
        ProcessControl = std::make_unique<TProcessControl>();
        Views = std::make_unique<TInterfaceList<IServerView>>();
        Documents = std::make_unique<TInterfaceList<IInterface>>();
        ModuleName = name;
        Initialize();
    } catch (...) {
        CurrentServerModule = nullptr;  // the destructor does not run for a half-built module
        throw;
    }
}

TServerModule::~TServerModule() {
    // The members go in this fixed order while CurrentServerModule still points here; it is
    // cleared once they are gone.
    Documents.reset();
    CommandLauncher.reset();
    Views.reset();
    ProcessControl.reset();
    CurrentServerModule = nullptr;
}

void TServerModule::CreateCommandLauncher() { CommandLauncher = std::make_unique<TCommandLauncher>(); }

void TServerModule::DoApplicationIdle() {
    // The idle step ends by waiting for a message when nothing is pending; when one is
    // already waiting, posting WM_USER to our own queue makes that wait return at once.
    os::TQueuedMessage peeked;
    if (os::PeekQueuedMessage(&peeked)) os::PostQueuedMessage(nullptr, os::WmUser, 0, 0);
    os::RunIdleStep(&peeked);
}

TComPtr<IServerView> TServerModule::DoCreateView(int32_t value1, int32_t value2) {
    TComPtr<IServerView> view = NewView(value1, value2);
    // The list takes a reference of its own beside the returned one, so a listed view stays alive
    // when the caller lets go. A null view is not listed.
    if (view) Views->Add(view.Get());
    return view;
}

void TServerModule::DoRemoveView(IServerView* view) { Views->Remove(view); }

int32_t MS_STDCALL TServerModule::QueryInterface(const TGuid& iid, void** object) {
    if (!object) return E_NoInterface;
    if (iid == IID_IServerModule || iid == IID_IInterface) {
        *object = static_cast<IServerModule*>(this);
        AddRef();
        return S_Ok;
    }
    *object = nullptr;
    return E_NoInterface;
}

int32_t MS_STDCALL TServerModule::AddRef() { return ++RefCount; }

int32_t MS_STDCALL TServerModule::Release() {
    // The count is kept in a local because the member is gone after the delete.
    const int32_t count = --RefCount;
    if (count == 0) CatchAll([this] { delete this; });
    return count;
}

void MS_STDCALL TServerModule::ApplicationIdle() {
    CatchAll([this] { DoApplicationIdle(); });
}

void MS_STDCALL TServerModule::Notify(IInterface* argument) {
    CatchAll([&] { DoNotify(argument); });
}

IServerView* MS_STDCALL TServerModule::CreateView(int32_t value1, int32_t value2) {
    // Detach gives up the smart pointer's reference without releasing it, so it passes to the
    // caller.
    return CatchAll<IServerView*>(nullptr, [&] { return DoCreateView(value1, value2).Detach(); });
}

void MS_STDCALL TServerModule::RemoveView(IServerView* view) {
    CatchAll([&] { DoRemoveView(view); });
}

IClient* MS_STDCALL TServerModule::GetClient() {
    return CatchAll<IClient*>(nullptr, [this] { return TComPtr<IClient>::Share(Client).Detach(); });
}

ICommandLauncher* MS_STDCALL TServerModule::GetCommandLauncher() { return CommandLauncher.get(); }

int32_t MS_STDCALL TServerModule::GetViewCount() {
    return CatchAll(0, [this] { return Views->Count(); });
}

IServerView* MS_STDCALL TServerModule::GetView(int32_t index) {
    return CatchAll<IServerView*>(nullptr, [&] { return Views->Item(index).Detach(); });
}

void* MS_STDCALL TServerModule::GetInstanceHandle() {
    return CatchAll<void*>(nullptr, [] { return os::ThisModule(); });
}

// Points into the module's own string, so it is valid only while the module lives.
const char* MS_STDCALL TServerModule::GetModuleName() { return ModuleName.c_str(); }

IProcessControl* MS_STDCALL TServerModule::GetProcessControl() { return ProcessControl.get(); }

int32_t MS_STDCALL TServerModule::GetDocumentCount() {
    return CatchAll(0, [this] { return Documents->Count(); });
}

IInterface* MS_STDCALL TServerModule::GetDocument(int32_t index) {
    return CatchAll<IInterface*>(nullptr, [&] { return Documents->Item(index).Detach(); });
}

int32_t MS_STDCALL TServerModule::GetModuleState() {
    return CatchAll(0, [this] { return DoGetModuleState(); });
}
