/*
 * Drives the host's client, router and process servers against a fake module, without loading a
 * library. A request enters through the client's launcher interface, the router picks a server by
 * the part before the first colon, and that server passes the rest on, either to the module's
 * launcher or to a registered handler. Answers return in the request's own buffer. The fake
 * records what reached it, so the tests can tell a refused request from one that was delivered and
 * failed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "include/ComPtr.h"
#include "platform/host/HostClient.h"
#include "platform/host/ProcessRouter.h"
#include "platform/host/ProcessServers.h"
#include "platform/host/StatusRecorder.h"
#include "tests/platform/host/FakeServerModule.h"

namespace {

// The host as macrohost assembles it, around a fake module.
class HostStandIn : public ::testing::Test {
protected:
    HostStandIn() {
        router.AddServer("Client", &clientServer);
        router.AddServer(module.GetModuleName(), &moduleServer);
    }
    // Asks the client for its launcher interface as a module would, so each request also covers
    // that lookup. A nonzero answer from SendProcess means delivered.
    bool Send(const char* name, char* buffer, int32_t capacity) {
        auto launcher = QueryInterfaceAs<IHostProcessLauncher>(static_cast<IClient*>(&client), IID_IHostProcessLauncher);
        return launcher && launcher->SendProcess(name, buffer, capacity, nullptr) != 0;
    }

    // Declared before status, which is handed its address; likewise router and status come before
    // client, and module before moduleServer.
    std::ostringstream echo;
    host::TStatusRecorder status{&echo};
    host::TProcessRouter router;
    host::THostClient client{router, status};
    host::TClientProcessServer clientServer{"/host/bin/macrohost"};
    TFakeServerModule module;
    host::TModuleProcessServer moduleServer{&module, "/host/bin/Macro.so"};
};

// A refused interface must set the result to null, which is why object starts as a non-null dummy.
// Each granted one adds a reference, and the Release in the loop gives it back, so the count ends
// at 0.
TEST_F(HostStandIn, ClientAnswersItsInterfacesOnly) {
    struct { const TGuid* iid; bool answers; } cases[] = {
        {&IID_IInterface, true},      {&IID_IClient, true},      {&IID_IHostProcessLauncher, true},
        {&IID_IServerModule, false},  {&IID_IStatusMessage, false}, {&IID_IServerDocumentView, false},
    };
    for (const auto& c : cases) {
        void* object = reinterpret_cast<void*>(1);
        int32_t result = client.QueryInterface(*c.iid, &object);
        EXPECT_EQ(result == S_Ok, c.answers);
        EXPECT_EQ(object != nullptr, c.answers);
        if (object) static_cast<IInterface*>(object)->Release();
    }
    EXPECT_EQ(client.QueryInterface(IID_IClient, nullptr), E_NoInterface);
    EXPECT_EQ(client.References(), 0);
}

// A null process marks a request that must not reach the module at all. The name is split at the
// first colon only, so "Macro:Macro:Go" arrives as "Macro:Go", and the process keeps the case it
// was sent in.
TEST_F(HostStandIn, RoutesEveryRequestToTheServerThatOwnsIt) {
    struct { const char* name; bool delivered; const char* process; } cases[] = {
        {"Macro:RunMacro", true, "RunMacro"},
        {"MACRO:stepinto", true, "stepinto"},  // server names in any case
        {"Macro:", true, ""},                  // the module answers the empty name itself
        {"Macro:Macro:Go", true, "Macro:Go"},  // only the first colon separates
        {"Client:NoSuchProcess", false, nullptr},
        {"TextEdit:GotoLineNumber", false, nullptr},
        {"RunMacro", false, nullptr},
        {"", false, nullptr},
        {nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        // The launcher is shared by all rows, so its record is emptied before each one.
        module.launcher.launched.clear();
        char buffer[64] = "A=1";
        EXPECT_EQ(Send(c.name, buffer, sizeof buffer), c.delivered) << (c.name ? c.name : "<null>");
        ASSERT_EQ(module.launcher.launched.size(), c.process ? 1u : 0u) << (c.name ? c.name : "<null>");
        if (c.process) {
            EXPECT_EQ(module.launcher.launched[0].process, c.process);
            EXPECT_EQ(module.launcher.launched[0].parameters, "A=1");
            EXPECT_EQ(module.launcher.launched[0].capacity, 64);
        }
    }
}

// Three separate causes of failure: the launcher answers 0, the module has no launcher, and the
// router has no such server.
TEST_F(HostStandIn, ModuleFailureAndMissingLauncherAnswerFailure) {
    char buffer[16] = "";
    module.launcher.result = 0;
    EXPECT_FALSE(Send("Macro:Unregistered", buffer, sizeof buffer));
    module.hasLauncher = false;
    EXPECT_FALSE(Send("Macro:RunMacro", buffer, sizeof buffer));
    // Removal ignores case as well. Launcher and result are then restored, so the last failure can
    // only come from the missing server.
    router.RemoveServer("macro");
    module.hasLauncher = true;
    module.launcher.result = 1;
    EXPECT_FALSE(Send("Macro:RunMacro", buffer, sizeof buffer));
}

// The buffer has 12 bytes but is announced as 8: "Result=" and its NUL fill exactly those, and
// byte 8 must keep its filler.
TEST_F(HostStandIn, AnswersComeBackInTheBufferWithinItsCapacity) {
    module.launcher.answer = "Result=True|VFSDocumentAddress=\\\\D1\\m.bas";
    char buffer[12];
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, "Q=1", 4);
    EXPECT_TRUE(Send("Macro:X", buffer, 8));
    EXPECT_STREQ(buffer, "Result=");
    EXPECT_EQ(buffer[8], '#');

    module.launcher.launched.clear();
    EXPECT_TRUE(Send("Macro:X", nullptr, 0));  // no buffer: the server sees an empty text
    ASSERT_EQ(module.launcher.launched.size(), 1u);
    EXPECT_EQ(module.launcher.launched[0].parameters, "");
    EXPECT_EQ(module.launcher.launched[0].capacity, 0);
}

// The handler gets the caller's buffer itself, so what it writes is the answer. It is found in any
// case of its name, while a name without a handler fails even though the Client server exists.
TEST_F(HostStandIn, ClientProcessesRunWhenRegistered) {
    std::vector<std::string> seen;
    clientServer.Register("RunCommonDialog", [&seen](char* parameters, int32_t capacity, IInterface*) {
        seen.emplace_back(parameters);
        std::strncpy(parameters, "Result=False", static_cast<size_t>(capacity) - 1);
        return true;
    });
    char buffer[64] = "Dialog=DDBBrowser";
    EXPECT_TRUE(Send("Client:runcommondialog", buffer, sizeof buffer));
    EXPECT_EQ(seen, std::vector<std::string>{"Dialog=DDBBrowser"});
    EXPECT_STREQ(buffer, "Result=False");
    EXPECT_FALSE(Send("Client:OpenDocument", buffer, sizeof buffer));
}

// The server name counts with or without a process behind it. An unknown or null name gives an
// empty text, not a null pointer.
TEST_F(HostStandIn, ProcessServerFileNameNamesTheOwner) {
    struct { const char* name; const char* file; } cases[] = {
        {"Macro:RunMacro", "/host/bin/Macro.so"}, {"Macro", "/host/bin/Macro.so"},
        {"client:OpenDocument", "/host/bin/macrohost"}, {"Other:X", ""}, {nullptr, ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(client.GetProcessServerFileName(c.name), c.file);
}

// Creating a message records nothing; only Send does, so three live messages leave two records. A
// null text is accepted, and each Release answers 0 because the creator holds the only reference.
TEST_F(HostStandIn, StatusMessagesAreRecordedAndEchoedWhenSent) {
    IStatusMessage* before = client.CreateStatusMessage(-3, "");
    IStatusMessage* running = client.CreateStatusMessage(4, "Running Script : Builds the report");
    IStatusMessage* unsent = client.CreateStatusMessage(-1, nullptr);
    ASSERT_TRUE(before && running && unsent);
    EXPECT_EQ(status.LiveMessages(), 3);
    before->Send();
    running->Send();
    for (IStatusMessage* message : {before, running, unsent}) EXPECT_EQ(message->Release(), 0);
    EXPECT_EQ(status.LiveMessages(), 0);
    ASSERT_EQ(status.Sent().size(), 2u);
    EXPECT_EQ(status.Sent()[1].index, 4);
    EXPECT_EQ(status.Sent()[1].text, "Running Script : Builds the report");
    // One line per message, in the order sent; the empty text still leaves the blank after the
    // colon.
    EXPECT_EQ(echo.str(), "status -3: \nstatus 4: Running Script : Builds the report\n");
}

}  // namespace
