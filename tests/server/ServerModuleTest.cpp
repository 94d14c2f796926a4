/*
 * Checks the server module through its interfaces: reference counts, the view list, the launcher
 * and process control it hands out, idle handling, and library start and stop. MakeModule builds a
 * module with one reference, so the test that gives up the last one destroys it. TViewModule
 * supplies a view for the list and, together with TWatchedView, writes into a shared Events list
 * that makes the destruction order visible. Building a module also sets the globals CurrentClient
 * and CurrentServerModule; destroying the current module clears only the second.
 */
#include "src/server/MacroServerModule.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/OsMessageQueue.h"
#include "platform/os/OsModules.h"
#include "src/host/HostServices.h"
#include "src/server/LibraryStartup.h"
#include "tests/host/FakeClient.h"

namespace {

// Built the way ServerFactory builds the module: one reference, the host's.
template <class Module>
IServerModule* MakeModule(IClient* client) {
    // A new module has a count of zero. Ownership leaves the unique_ptr here, so after AddRef the
    // count alone decides when the module dies.
    IServerModule* module = std::make_unique<Module>(client).release();
    module->AddRef();
    return module;
}

// A module with views, so the view list can be seen at work.
class TViewModule : public TServerModule {
public:
    explicit TViewModule(IClient* client) : TServerModule(client, "Viewer") {}
    // A derived destructor body runs before the base class members are destroyed, so "module"
    // comes ahead of what the launcher and the views report.
    ~TViewModule() override { Events.push_back("module"); }

    // Static, because the module's destructor writes to it and the test reads it once the module
    // is gone.
    static std::vector<std::string> Events;
    // Not owned; the test sets it before calling CreateView and keeps the view alive longer than
    // the module.
    TFakeDocumentView* NextView = nullptr;

protected:
    TComPtr<IServerView> NewView(int32_t value1, int32_t value2) override {
        // The view belongs to the test and starts at a count of zero, so sharing has to add a
        // reference; after CreateView two remain.
        return TComPtr<IServerView>::Share(NextView);
    }
};
std::vector<std::string> TViewModule::Events;

// Tells when its last reference goes.
struct TWatchedView : TFakeDocumentView {
    // Reports the drop to zero without deleting, since the view lives on the test's stack and its
    // count is read afterwards.
    int32_t MS_STDCALL Release() override {
        if (--References == 0) TViewModule::Events.push_back("view");
        return References;
    }
};

class ServerModule : public ::testing::Test {
protected:
    void SetUp() override { module = MakeModule<TMacroServerModule>(&client); }
    void TearDown() override {
        // Null when the test has already given up the last reference itself.
        if (module) module->Release();
        // The module leaves this pointer set when it dies, and the client it points to goes with
        // the fixture.
        CurrentClient = nullptr;
    }

    TFakeClient client;
    IServerModule* module = nullptr;
};

TEST_F(ServerModule, StartsAsTheMacroModule) {
    EXPECT_STREQ(module->GetModuleName(), "Macro");
    EXPECT_EQ(module->GetViewCount(), 0);
    EXPECT_EQ(module->GetDocumentCount(), 0);
    EXPECT_EQ(module->GetModuleState(), 0);
    EXPECT_EQ(module->GetProcessControl()->GetProcessDepth(), 0);
    EXPECT_EQ(module->GetInstanceHandle(), os::ThisModule());
    EXPECT_EQ(CurrentClient, &client);
    EXPECT_EQ(CurrentServerModule, module);
    EXPECT_EQ(client.References, 0);  // the module keeps no count on its client
}

TEST_F(ServerModule, AnswersOnlyItsOwnIdentifiers) {
    // The launcher and process control are reached through getters, not by querying the module, so
    // their identifiers are refused.
    const std::vector<std::pair<TGuid, bool>> cases = {{IID_IServerModule, true},
                                                       {IID_IInterface, true},
                                                       {IID_ICommandLauncher, false},
                                                       {IID_IProcessControl, false},
                                                       {IID_IClient, false}};
    for (const auto& [iid, answers] : cases) {
        // Starts as a non-null pointer, so a refused query passes only if it really writes null.
        void* object = &client;
        EXPECT_EQ(module->QueryInterface(iid, &object), answers ? S_Ok : E_NoInterface);
        EXPECT_EQ(object, answers ? module : nullptr);
        if (object) {
            EXPECT_EQ(module->Release(), 1);  // the query took a reference
        }
    }
    EXPECT_EQ(module->QueryInterface(IID_IServerModule, nullptr), E_NoInterface);
}

TEST_F(ServerModule, ViewsAndDocumentsOutsideTheListAnswerNull) {
    EXPECT_EQ(module->CreateView(1, 2), nullptr);
    EXPECT_EQ(module->GetViewCount(), 0);
    // Starts at zero references and is not in the list; RemoveView and Notify must leave that
    // count as it is.
    TFakeDocumentView stranger;
    module->RemoveView(&stranger);
    module->RemoveView(nullptr);
    EXPECT_EQ(module->GetViewCount(), 0);
    for (int32_t index : {-1, 0, 1, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(module->GetView(index), nullptr) << index;
        EXPECT_EQ(module->GetDocument(index), nullptr) << index;
    }
    module->Notify(&stranger);
    EXPECT_EQ(stranger.References, 0);
}

TEST_F(ServerModule, LauncherAndProcessControlAreUncountedAndStable) {
    ICommandLauncher* launcher = module->GetCommandLauncher();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(module->GetCommandLauncher(), launcher);
    // Three releases without one AddRef would finish off a counted object; the LaunchCommand call
    // further down shows the launcher still works.
    for (int i = 0; i < 3; ++i) launcher->Release();
    IProcessControl* control = module->GetProcessControl();
    EXPECT_EQ(module->GetProcessControl(), control);
    for (int i = 0; i < 3; ++i) control->Release();
    control->SetProcessDepth(4);
    EXPECT_EQ(module->GetProcessControl()->GetProcessDepth(), 4);
    // An unknown command answers 0, while the registered Probe in a later test answers 1.
    EXPECT_EQ(launcher->LaunchCommand("NoSuchProcess", "", 0, nullptr), 0);
}

TEST_F(ServerModule, GetClientTakesAReferenceForTheCaller) {
    IClient* answered = module->GetClient();
    EXPECT_EQ(answered, &client);
    EXPECT_EQ(client.References, 1);
    answered->Release();
}

TEST_F(ServerModule, ReleasingTheHostReferenceDestroysTheModule) {
    EXPECT_EQ(module->AddRef(), 2);
    EXPECT_EQ(module->Release(), 1);
    EXPECT_EQ(CurrentServerModule, module);
    EXPECT_EQ(module->Release(), 0);
    // Keeps TearDown from releasing a destroyed module.
    module = nullptr;
    EXPECT_EQ(CurrentServerModule, nullptr);
    EXPECT_EQ(CurrentClient, &client);
}

TEST(ServerModuleClients, ANullClientIsStoredAndTheLatestModuleIsCurrent) {
    TFakeClient first;
    IServerModule* a = MakeModule<TMacroServerModule>(&first);
    IServerModule* b = MakeModule<TMacroServerModule>(nullptr);
    EXPECT_EQ(CurrentServerModule, b);
    // The second module's null client replaces the first one, although the first module is still
    // alive.
    EXPECT_EQ(CurrentClient, nullptr);
    EXPECT_EQ(b->GetClient(), nullptr);
    b->Release();
    a->Release();
}

TEST(ServerModuleViews, ListedViewsAreCountedAndFreedAfterTheLauncher) {
    TViewModule::Events.clear();
    TFakeClient client;
    // Declared before the module is made and released, so it is still there when the list drops
    // its reference.
    TWatchedView view;
    auto* module = static_cast<TViewModule*>(MakeModule<TViewModule>(&client));
    module->NextView = &view;

    IServerView* created = module->CreateView(1, 2);
    EXPECT_EQ(created, &view);
    EXPECT_EQ(module->GetViewCount(), 1);
    EXPECT_EQ(view.References, 2);  // the list's and the caller's
    created->Release();
    IServerView* listed = module->GetView(0);
    EXPECT_EQ(listed, &view);
    // GetView counts for its caller. The count runs 2, 1, 2, 1 up to this line, and RemoveView
    // then takes it to 0.
    listed->Release();
    EXPECT_EQ(module->GetView(1), nullptr);

    module->RemoveView(&view);
    EXPECT_EQ(module->GetViewCount(), 0);
    EXPECT_EQ(view.References, 0);
    // RemoveView has just pushed a "view" event; without this it would stand in front of the
    // destruction events.
    TViewModule::Events.clear();

    // Destruction order: the launcher goes before the views.
    module->CreateView(0, 0)->Release();
    // A shared_ptr calls its deleter even for a null pointer, once the last copy goes. The command
    // keeps a copy, so after the reset below "launcher" is pushed when the launcher's commands are
    // destroyed.
    auto marker = std::shared_ptr<void>(nullptr, [](void*) { TViewModule::Events.push_back("launcher"); });
    module->Launcher().RegisterCommand("Marker", [marker](IInterface*, const char*) {});
    marker.reset();
    module->Release();
    EXPECT_EQ(view.References, 0);
    EXPECT_EQ(TViewModule::Events, (std::vector<std::string>{"module", "launcher", "view"}));
    EXPECT_EQ(CurrentServerModule, nullptr);
}

TEST(ServerModuleIdle, PostsWakeUpOnlyWhenAMessageWaitsAndRunsTheIdleStep) {
    // Static, so the idle step can use it without a capture and stay a plain function.
    static std::vector<uint32_t> seen;
    seen.clear();
    os::SetIdleStep([](const os::TQueuedMessage* peeked) { seen.push_back(peeked ? peeked->message : 0u); });
    TFakeClient client;
    IServerModule* module = MakeModule<TMacroServerModule>(&client);
    os::TQueuedMessage message;
    // Empties the queue of messages from earlier work, which would upset the checks below.
    while (os::TakeQueuedMessage(&message)) {
    }

    module->ApplicationIdle();  // empty queue: nothing posted, never waits
    EXPECT_FALSE(os::PeekQueuedMessage(&message));

    ASSERT_TRUE(os::PostQueuedMessage(nullptr, os::WmUser + 7, 1, 2));
    // The waiting message is only peeked at, so it is still first in the queue and the posted
    // WmUser comes behind it.
    module->ApplicationIdle();
    ASSERT_TRUE(os::TakeQueuedMessage(&message));
    EXPECT_EQ(message.message, os::WmUser + 7);
    ASSERT_TRUE(os::TakeQueuedMessage(&message));
    EXPECT_EQ(message.message, os::WmUser);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
    EXPECT_FALSE(os::TakeQueuedMessage(&message));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], os::WmUser + 7);

    // The step is global and would otherwise run for later tests too.
    os::SetIdleStep(nullptr);
    module->Release();
}

void RegisterProbe(TCommandLauncher& launcher) {
    launcher.RegisterCommand("Probe", [](IInterface*, const char* parameters) { ClientSendStatusMessage(4, parameters); });
}

TEST(MacroServerModule, TestBuildsCanAddProcesses) {
    SetTestProcessRegistration(&RegisterProbe);
    TFakeClient client;
    IServerModule* module = MakeModule<TMacroServerModule>(&client);
    // The hook is used while a module is being built. Clearing it here leaves Probe known to this
    // module but not to the one made below.
    SetTestProcessRegistration(nullptr);
    // "probe" finds "Probe", so command names ignore case.
    EXPECT_EQ(module->GetCommandLauncher()->LaunchCommand("probe", "Text=hi", 0, nullptr), 1);
    EXPECT_EQ(client.SentMessages, (std::vector<std::pair<int32_t, std::string>>{{4, "Text=hi"}}));
    module->Release();

    IServerModule* plain = MakeModule<TMacroServerModule>(&client);
    EXPECT_EQ(plain->GetCommandLauncher()->LaunchCommand("Probe", "", 0, nullptr), 0);
    plain->Release();
    CurrentClient = nullptr;
}

// Starts are not counted: after two of them a single StopLibrary is enough. A second stop does
// nothing, and the library can be started again, which is how the test leaves it.
TEST(LibraryStartup, RunsOnceAndStopsInReverse) {
    StartLibrary();
    EXPECT_TRUE(LibraryStarted());
    StartLibrary();
    EXPECT_TRUE(LibraryStarted());
    StopLibrary();
    EXPECT_FALSE(LibraryStarted());
    StopLibrary();
    StartLibrary();
    EXPECT_TRUE(LibraryStarted());
}

}  // namespace
