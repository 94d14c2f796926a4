// The host stand-in with the real server library: this program exports the host's
// ClientAPI_ functions, as macrohost does, so the library binds them from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/host/CommandLine.h"
#include "platform/host/DesignDatabases.h"
#include "platform/host/FileNameParts.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostClient.h"
#include "platform/host/HostExportState.h"
#include "platform/host/ProcessServers.h"
#include "platform/host/ServerModuleLibrary.h"
#include "platform/os/OsMessageQueue.h"
#include "platform/os/OsModules.h"
#include "src/host/HostFunctionBindings.h"
#include "src/host/HostServices.h"

// Another case of a name in the client table: must not be bound in its place.
extern "C" int32_t MS_STDCALL clientapi_getfilesize(const char*) { return 1; }

namespace {

// The library is looked for in MS_BIN_DIR, or in the working directory when that is not set.
std::string ModulePath() {
    const char* bin = std::getenv("MS_BIN_DIR");
#ifdef _WIN32
    return std::string(bin ? bin : ".") + "/Macro.dll";
#else
    return std::string(bin ? bin : ".") + "/Macro.so";
#endif
}

// Loads the real module for each test and connects it to the router as the host does.
class HostEndToEnd : public ::testing::Test {
protected:
    // The client is exported before the library loads, because the library fetches it through this
    // program's exports. If loading fails, the assertion leaves SetUp and the test body is
    // skipped, but TearDown still runs.
    void SetUp() override {
        router.AddServer("Client", &clientServer);
        host::SetExportedClient(&client);
        ASSERT_TRUE(library.Load(ModulePath(), &client)) << library.Error();
        module = library.Module();
        moduleServer = std::make_unique<host::TModuleProcessServer>(module, library.FileName());
        router.AddServer(module->GetModuleName(), moduleServer.get());
    }
    // The reverse of SetUp: the module's server leaves the router before the library that owns the
    // module is unloaded, and the exported client is cleared only once the library is gone.
    void TearDown() override {
        router.RemoveServer("Macro");
        library.Unload();
        host::SetExportedClient(nullptr);
    }

    std::ostringstream echo;
    host::TStatusRecorder status{&echo};
    host::TProcessRouter router;
    host::THostClient client{router, status};
    host::TClientProcessServer clientServer{os::ModuleFileName(os::MainExecutable())};
    host::TServerModuleLibrary library;
    std::unique_ptr<host::TModuleProcessServer> moduleServer;
    // Belongs to library and is valid only until Unload.
    IServerModule* module = nullptr;
};

// The library has asked for the client at least once, yet the count is back at 0, so whatever it
// was given it has released.
TEST_F(HostEndToEnd, LibraryFetchedTheClientAndHoldsNoReferenceOnIt) {
    EXPECT_GE(host::ClientInterfaceRequests(), 1);
    EXPECT_EQ(client.References(), 0);
    EXPECT_STREQ(module->GetModuleName(), "Macro");
    EXPECT_EQ(module->GetViewCount(), 0);
    EXPECT_EQ(module->GetDocumentCount(), 0);
}

// Covers an unknown process, an empty one, a doubled prefix, an unknown server and a name without
// a colon. A failed request must leave the caller's text as it was.
TEST_F(HostEndToEnd, UnregisteredAndPrefixedProcessesAnswerFailure) {
    for (const char* name : {"Macro:Whatever", "MACRO:whatever", "Macro:", "Macro:Macro:Whatever", "Nobody:RunMacro",
                             "Client:Whatever", "Whatever"}) {
        char buffer[256] = "A=1|B=2";
        EXPECT_FALSE(router.Send(name, buffer, sizeof buffer, nullptr)) << name;
        EXPECT_STREQ(buffer, "A=1|B=2") << name;
    }
    EXPECT_EQ(client.References(), 0);
}

// After the unload, moduleServer still refers to the first module, so nothing may be sent through
// the router for the rest of this test.
TEST_F(HostEndToEnd, ReleasingTheModuleLeavesTheHostClean) {
    library.Unload();
    EXPECT_EQ(client.References(), 0);
    EXPECT_EQ(status.LiveMessages(), 0);
    ASSERT_TRUE(library.Load(ModulePath(), &client)) << "the library loads again after an unload";
    EXPECT_STREQ(library.Module()->GetModuleName(), "Macro");
}

// The module looks at the queue during idle without taking from it: the host's own message is
// still first, and the module's WmUser message stands behind it. With an empty queue it posts
// nothing and returns at once.
TEST_F(HostEndToEnd, ModuleIdleSeesTheHostsQueueAndNeverWaits) {
    // Empties what earlier tests may have left, since the queue outlives a single test.
    while (os::TakeQueuedMessage(nullptr)) {}
    module->ApplicationIdle();
    EXPECT_FALSE(os::PeekQueuedMessage(nullptr)) << "nothing was waiting, so nothing is posted";

    ASSERT_TRUE(os::PostQueuedMessage(nullptr, os::WmUser + 7, 1, 2));
    module->ApplicationIdle();
    os::TQueuedMessage message;
    ASSERT_TRUE(os::TakeQueuedMessage(&message));
    EXPECT_EQ(message.message, os::WmUser + 7);
    ASSERT_TRUE(os::TakeQueuedMessage(&message)) << "the module posts to the queue the host posted to";
    EXPECT_EQ(message.message, os::WmUser);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_FALSE(os::TakeQueuedMessage(nullptr));
}

// The cut text is ProcessBufferSize - 1 characters long, the last byte being the NUL: "A=" takes
// two of them, which leaves ProcessBufferSize - 3 for the x's. The buffer is printed even though
// the process was not delivered.
TEST(HostRun, ParametersPastTheBufferAreCutToIt) {
    host::TCommandLine line;
    line.command = host::THostCommand::Process;
    line.modulePath = ModulePath();
    line.processName = "Macro:Whatever";
    line.parameters = "A=" + std::string(70000, 'x');
    std::ostringstream out, err;
    EXPECT_EQ(host::RunHost(line, out, err), host::ExitNotDelivered) << err.str();
    EXPECT_EQ(out.str(), "A=" + std::string(host::ProcessBufferSize - 3, 'x') + "\n");
}

// Without MS_SOURCE_DIR the path assumes a working directory three levels below the source root.
std::string Fixture(const std::string& name) {
    const char* source = std::getenv("MS_SOURCE_DIR");
    return std::string(source ? source : "../../..") + "/tests/platform/host/fixtures/" + name;
}

// With "Padding=" in front, the parameter is 65544 characters long, 8 more than 64 KB, and the
// script must still be delivered.
TEST(HostRun, AParameterTextOf64KilobytesRunsTheScriptAllTheSame) {
    host::TCommandLine line;
    line.command = host::THostCommand::Run;
    line.modulePath = ModulePath();
    line.scriptFile = Fixture("nosummary.bas");
    line.runParameters = {"Padding=" + std::string(65536, 'p')};
    std::ostringstream out, err;
    EXPECT_EQ(host::RunHost(line, out, err), host::ExitDelivered) << err.str();
    EXPECT_EQ(err.str(), "") << "no summary, no status messages";
}

// plain.bas exists but is a script, so the host stops with its own failure code, distinct from the
// one for a process that was not delivered.
TEST(HostRun, ADesignDatabaseOptionThatIsNoDatabaseStopsTheHost) {
    host::TCommandLine line;
    line.command = host::THostCommand::Run;
    line.modulePath = ModulePath();
    line.designs = {Fixture("plain.bas")};
    std::ostringstream out, err;
    EXPECT_EQ(host::RunHost(line, out, err), host::ExitHostFailure);
    EXPECT_NE(err.str().find("is no design database"), std::string::npos) << err.str();
}

// The virtual-file-system functions this program exports, called as the library calls them.
extern "C" {
// These declarations must match the exported definitions by hand: with C linkage the linker does
// not compare parameter types.
bool MS_STDCALL VFSAPI_VFS_MapVirtualDrive(const char*, const char*, char*, int32_t);
void MS_STDCALL VFSAPI_VFS_MakePath(const char*, const char*, const char*, char*, int32_t);
bool MS_STDCALL VFSAPI_VFS_IsVFSFileName(const char*);
void MS_STDCALL VFSAPI_CopyVFSFileToFile(const char*, const char*);
bool MS_STDCALL ClientAPI_ExistSpecific(const char*);
}

// The exports work on one database set for the whole program, so the steps build on each other:
// mapping the file yields the drive name DB1, which the later addresses use. Only EXPECT checks
// appear, so the reset near the end is always reached.
TEST(VfsExports, AnswerWithinTheCapacityAndNeverCutAName) {
    EXPECT_FALSE(VFSAPI_VFS_MapVirtualDrive(Fixture("Demo.ddb").c_str(), "Admin", nullptr, 0)) << "no databases yet";
    host::TDesignDatabases databases;
    host::SetExportedDesignDatabases(&databases);
    char drive[8] = "keep";
    // "DB1" needs 4 bytes with its NUL. With 3 the call fails and leaves the buffer alone; with 4
    // it succeeds, and the null second argument does no harm.
    EXPECT_FALSE(VFSAPI_VFS_MapVirtualDrive(Fixture("Demo.ddb").c_str(), "Admin", drive, 3));
    EXPECT_STREQ(drive, "keep") << "DB1 does not fit 3 bytes";
    EXPECT_TRUE(VFSAPI_VFS_MapVirtualDrive(Fixture("Demo.ddb").c_str(), nullptr, drive, 4));
    EXPECT_STREQ(drive, "DB1");
    EXPECT_FALSE(VFSAPI_VFS_MapVirtualDrive(Fixture("plain.bas").c_str(), "Admin", drive, sizeof drive));
    EXPECT_FALSE(VFSAPI_VFS_MapVirtualDrive(nullptr, nullptr, drive, sizeof drive));

    // The address of Greet.bas has 19 characters, so 20 bytes are just enough and 19 give an empty
    // text. A document name that climbs out of the database with ".." gets no address either.
    struct { const char* document; int32_t capacity; const char* address; } cases[] = {
        {"Greet.bas", 64, "\\\\VFS\\DB1\\Greet.bas"},
        {"Greet.bas", 20, "\\\\VFS\\DB1\\Greet.bas"},
        {"Greet.bas", 19, ""},  // one byte short: no address rather than a wrong one
        {"..\\plain.bas", 64, ""},
        {nullptr, 64, ""},
    };
    for (const auto& c : cases) {
        char out[80];
        // The filler shows a write past the capacity; out is larger than the greatest capacity
        // used, so the byte checked below exists.
        std::memset(out, '#', sizeof out);
        VFSAPI_VFS_MakePath("DB1", "", c.document, out, c.capacity);
        EXPECT_STREQ(out, c.address) << c.capacity;
        EXPECT_EQ(out[c.capacity], '#');
    }
    // A null buffer with capacity 0 must simply return, as must the copy calls with null or empty
    // names further down.
    VFSAPI_VFS_MakePath("DB1", nullptr, "Greet.bas", nullptr, 0);

    EXPECT_TRUE(VFSAPI_VFS_IsVFSFileName("\\\\VFS\\DB1\\Greet.bas"));
    EXPECT_FALSE(VFSAPI_VFS_IsVFSFileName(nullptr));
    // Addresses match in any case, and the answer depends on the document being in the database:
    // board.bas has a well-formed address but is not found.
    EXPECT_TRUE(ClientAPI_ExistSpecific("\\\\vfs\\db1\\greet.BAS"));
    EXPECT_FALSE(ClientAPI_ExistSpecific("\\\\VFS\\DB1\\board.bas"));
    EXPECT_TRUE(ClientAPI_ExistSpecific(Fixture("Demo.ddb").c_str())) << "a design database is a file to the host";
    EXPECT_FALSE(ClientAPI_ExistSpecific(Fixture("").c_str())) << "other folders are not";
    VFSAPI_CopyVFSFileToFile(nullptr, nullptr);
    VFSAPI_CopyVFSFileToFile("\\\\VFS\\DB1\\Greet.bas", "");
    // databases is local to this test, so the exported pointer must be cleared before it goes out
    // of scope. After that the same address no longer exists.
    host::SetExportedDesignDatabases(nullptr);
    EXPECT_FALSE(ClientAPI_ExistSpecific("\\\\VFS\\DB1\\Greet.bas"));
}

// The binding unit, run in this program, finds the functions this program exports.
class BindingFromThisProgram : public ::testing::Test {
protected:
    // CurrentClient is a global of the binding unit that fetching overwrites, so its value is kept
    // here and put back in TearDown.
    void SetUp() override {
        savedClient_ = CurrentClient;
        host::SetExportedClient(&client);
        BindClientFunctions();
        BindVfsFunctions();
    }
    void TearDown() override {
        // The bound functions are dropped first, before the client they lead to is withdrawn.
        UnbindHostFunctions();
        host::SetExportedClient(nullptr);
        CurrentClient = savedClient_;
    }
    host::TStatusRecorder status;
    host::TProcessRouter router;
    host::THostClient client{router, status};

private:
    IClient* savedClient_ = nullptr;
};

// Binding compares names exactly. ClientAPI_GetFileSize stays unbound although this program
// exports the same name in lower case.
TEST_F(BindingFromThisProgram, BindsTheExportedNamesExactly) {
    EXPECT_EQ(BoundClientFunctionCount(), 7u);
    EXPECT_EQ(BoundVfsFunctionCount(), 4u);
    EXPECT_NE(BoundHostFunction("ClientAPI_ExistSpecific"), nullptr);
    EXPECT_EQ(BoundHostFunction("ClientAPI_GetFileSize"), nullptr);
    // Shows that the lower-case export can really be found, so the null above comes from the
    // difference in case and not from a missing function.
    EXPECT_NE(os::FindExport(os::MainExecutable(), "clientapi_getfilesize"), nullptr);
}

TEST_F(BindingFromThisProgram, FetchesTheClientWithoutKeepingAReference) {
    // Cleared first, so that only the fetch can have set it.
    CurrentClient = nullptr;
    FetchClientInterface();
    EXPECT_EQ(CurrentClient, static_cast<IClient*>(&client));
    EXPECT_EQ(client.References(), 0);
}

// Each wrapper takes and returns a std::string while the host function behind it fills a buffer;
// the rows check that the text survives the trip, the empty one included.
TEST_F(BindingFromThisProgram, WrappersAnswerWhatTheHostComputes) {
    struct { std::string (*wrapper)(const std::string&); const char* path; const char* expected; } cases[] = {
        {HostExtractFileDirFromPath, "C:\\Scripts\\a.bas", "C:\\Scripts\\"},
        {HostExtractFileDirFromPath, "/tmp/s/a.bas", "/tmp/s/"},
        {HostExtractFileDirFromPath, "a.bas", ""},
        {HostExtractFileExtFromPath, "C:\\Scripts\\a.bas", ".bas"},
        {HostExtractFileExtFromPath, "C:\\Scripts.d\\a", ""},
        {HostExtractFileNameFromPath, "C:\\Scripts\\a.b.bas", "a.b"},
        {HostExtractWholeFileNameFromPath, "C:\\Scripts\\a.bas", "a.bas"},
        {HostConvertFileNameToExeFileName, "C:\\Scripts\\a.bas", "C:\\Scripts\\a.bas"},
        {HostConvertFileNameToExeFileName, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.wrapper(c.path), c.expected) << c.path;

    // A relative name is completed with the folder of the running program, which is therefore
    // worked out here and not written into the table.
    const std::string self = os::ModuleFileName(os::MainExecutable());
    EXPECT_EQ(HostConvertFileNameToExeFileName("a.bas"), host::FileDirOf(self) + "a.bas");
    EXPECT_TRUE(HostExistSpecific(self));
    EXPECT_FALSE(HostExistSpecific(self + ".missing"));
    EXPECT_FALSE(HostExistSpecific(host::FileDirOf(self))) << "a folder is no file";
    EXPECT_FALSE(HostExistSpecific(""));

    // A result too long for the wrapper's buffer is cut, not refused: of 5000 characters 4095 come
    // back, which with the NUL makes 4096 bytes.
    const std::string longPath(5000, 'p');
    EXPECT_EQ(HostExtractWholeFileNameFromPath(longPath), std::string(4095, 'p'));
}

}  // namespace
