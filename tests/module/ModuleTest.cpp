// The built module, loaded by path and driven through ServerFactory as the host drives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/ServerInterfaces.h"
#include "platform/os/OsModules.h"
#include "tests/host/FakeClient.h"

// As the host does, the test program hands out its client through an exported function,
// which the library calls once at start-up.
TFakeClient ExportedClient;
// Counts over the whole test program, so tests compare it with an earlier reading instead of an
// exact number.
int ExportedClientCalls = 0;

// Stands outside the unnamed namespace so that it can be exported and found by name in the main
// executable. The reference added here belongs to the caller.
extern "C" MS_EXPORT void MS_STDCALL ClientAPI_GetClientInterface(IClient** client) {
    ++ExportedClientCalls;
    ExportedClient.AddRef();
    *client = &ExportedClient;
}

namespace {

// Makes the library path independent of the working directory. Adding 1 keeps the trailing
// separator; if none is found, npos + 1 wraps to 0 and the folder is empty.
std::string BinFolder() {
    const std::string program = os::ModuleFileName(os::MainExecutable());
    return program.substr(0, program.find_last_of("/\\") + 1);
}

// Holds the library loaded for its own lifetime. Tests declare it before the modules they get from
// it, because the code of those objects lives in the library and must still be there when they are
// released.
class LoadedModule {
public:
    explicit LoadedModule(const std::string& name)
        : module_(os::TLoadedModule::Acquire(BinFolder() + name + MS_MODULE_SUFFIX)) {}

    os::ModuleHandle Handle() const { return module_.Handle(); }
    // Answers null when the export is missing. A module that is returned carries a reference that
    // the test has to release.
    IServerModule* Factory(IClient* client) const {
        auto factory = reinterpret_cast<ServerFactoryProc>(module_.Export("ServerFactory"));
        return factory ? factory(client) : nullptr;
    }

private:
    os::TLoadedModule module_;
};

// The host looks the function up by its plain name. The other spellings are decorated forms that a
// stdcall export can take, plus a name that must stay internal.
TEST(MacroModule, ExportsServerFactoryUnderItsBareName) {
    LoadedModule macro("Macro");
    ASSERT_NE(macro.Handle(), nullptr) << BinFolder();
    EXPECT_NE(os::FindExport(macro.Handle(), "ServerFactory"), nullptr);
    for (const char* other : {"ServerFactory@4", "_ServerFactory@4", "_ServerFactory", "StartLibrary"})
        EXPECT_EQ(os::FindExport(macro.Handle(), other), nullptr) << other;
}

TEST(MacroModule, FactoryAnswersTheMacroModule) {
    LoadedModule macro("Macro");
    TFakeClient client;
    IServerModule* module = macro.Factory(&client);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(client.References, 0);  // the factory's reference lasted for the call only

    EXPECT_STREQ(module->GetModuleName(), "Macro");
    EXPECT_EQ(module->GetViewCount(), 0);
    EXPECT_EQ(module->GetDocumentCount(), 0);
    EXPECT_EQ(module->GetModuleState(), 0);
    EXPECT_EQ(module->GetInstanceHandle(), macro.Handle());
    EXPECT_EQ(module->CreateView(0, 0), nullptr);
    EXPECT_EQ(module->GetView(0), nullptr);
    EXPECT_EQ(module->GetDocument(-1), nullptr);
    module->ApplicationIdle();

    // GetClient adds a reference for its caller, so it is given back before the final balance is
    // checked.
    IClient* answered = module->GetClient();
    EXPECT_EQ(answered, &client);
    answered->Release();

    void* object = nullptr;
    // A successful query adds a reference to the module, released below. The launcher interface is
    // not offered by query and has to be fetched with GetCommandLauncher.
    EXPECT_EQ(module->QueryInterface(IID_IServerModule, &object), S_Ok);
    EXPECT_EQ(object, module);
    module->Release();
    EXPECT_EQ(module->QueryInterface(IID_ICommandLauncher, &object), E_NoInterface);

    ICommandLauncher* launcher = module->GetCommandLauncher();
    ASSERT_NE(launcher, nullptr);
    // This module handles none of these names, so each launch answers 0, including the empty name.
    for (const char* name : {"", "Macro:RunMacro", "NoSuchProcess"})
        EXPECT_EQ(launcher->LaunchCommand(name, "A=1", 0, nullptr), 0) << name;
    // Preset to values that differ from the expected ones, so the checks prove that all five
    // outputs were written.
    int32_t s1 = 7, s2 = 7, s3 = 7;
    bool f1 = true, f2 = true;
    launcher->GetCommandState("RunMacro", "", nullptr, &s1, &s2, &s3, &f1, &f2);
    EXPECT_EQ(std::vector<int32_t>({s1, s2, s3}), std::vector<int32_t>({-1, 0, -1}));
    EXPECT_FALSE(f1 || f2);

    IProcessControl* control = module->GetProcessControl();
    control->SetProcessDepth(5);
    control->DecrementProcessDepth(nullptr, 0);
    EXPECT_EQ(control->GetProcessDepth(), 4);

    // Zero shows that the earlier calls were balanced and that fetching the launcher and process
    // control left no extra reference on the module. The client's count then shows that the module
    // let go of it.
    EXPECT_EQ(module->Release(), 0);
    EXPECT_EQ(client.References, 0);
}

TEST(MacroModule, StartUpFetchesTheHostsClientOnceAndKeepsNoReference) {
    ASSERT_NE(os::FindExport(os::MainExecutable(), "ClientAPI_GetClientInterface"), nullptr);
    LoadedModule macro("Macro");
    const int before = ExportedClientCalls;
    TFakeClient client;
    IServerModule* first = macro.Factory(&client);
    ASSERT_NE(first, nullptr);
    // Once per load of the library; a library the loader kept from an earlier test has
    // already fetched it.
    EXPECT_LE(ExportedClientCalls - before, 1);
    EXPECT_GE(ExportedClientCalls, 1);
    // A second factory call must not fetch again: the fetch belongs to the library's start-up and
    // not to each module it makes.
    const int afterFirst = ExportedClientCalls;
    IServerModule* second = macro.Factory(&client);
    EXPECT_EQ(ExportedClientCalls, afterFirst);
    // The exported function added a reference on each call, so zero means that the library
    // released it.
    EXPECT_EQ(ExportedClient.References, 0);
    IClient* answered = second->GetClient();  // the factory's client replaces the fetched one
    EXPECT_EQ(answered, &client);
    answered->Release();
    first->Release();
    second->Release();
}

// A null client is accepted and does not stop the same library from making a further module with a
// real one. Each module has its own count, so each Release reaches zero independently.
TEST(MacroModule, NullClientGivesAModuleWithoutClient) {
    LoadedModule macro("Macro");
    IServerModule* first = macro.Factory(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetClient(), nullptr);
    TFakeClient client;
    IServerModule* second = macro.Factory(&client);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(second->Release(), 0);
}

// The upper-case name still finds the handler, and the value " hello " arrives trimmed as the text
// of message 4. The prefixed name answers 0.
TEST(MacroProbeModule, LaunchReachesTheHandlerAndTheClient) {
    LoadedModule probe("MacroProbe");
    TFakeClient client;
    IServerModule* module = probe.Factory(&client);
    ASSERT_NE(module, nullptr);
    ICommandLauncher* launcher = module->GetCommandLauncher();
    TFakeDocumentView view;
    EXPECT_EQ(launcher->LaunchCommand("PROBE", "X=1 | Text= hello ", 0, &view), 1);
    EXPECT_EQ(launcher->LaunchCommand("Macro:Probe", "Text=no", 0, nullptr), 0);
    // A single entry shows that the second launch, with "Text=no", sent nothing.
    EXPECT_EQ(client.SentMessages, (std::vector<std::pair<int32_t, std::string>>{{4, "hello"}}));
    EXPECT_EQ(view.References, 0);
    module->Release();
}

}  // namespace
