/*
 * Exercises the lookup of host functions by name and the wrappers that call them, using fake
 * exports in place of a host. A lookup made from a map feeds the two bind calls, after which the
 * wrappers reach the fakes; these log their calls in one shared script object and take their
 * answers from it. The script, the bound pointers and the current client all outlive a test, so
 * the fixture resets the script beforehand and unbinds and restores the client afterwards. A test
 * that expects a fake to be reached has to bind first; without that the wrappers give their
 * fallback answers.
 */
#include "src/host/HostFunctionBindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "src/host/HostServices.h"
#include "tests/host/FakeClient.h"

namespace {

// What the fake host functions saw and what they answer.
struct THostScript {
    // Kept in call order. Some fakes log a bare name and others add the texts they received, so
    // tests can check arguments by index.
    std::vector<std::string> calls;
    // Sticky: one null argument in any noted call keeps it true until the script is replaced.
    bool nullArgument = false;
    // Stays -1 until a fake writes a text, so a real capacity also shows that the writer was
    // reached.
    int32_t capacity = -1;
    std::string answer;          // the text a text function writes
    bool writeUnterminated = false;  // fill the whole buffer without a zero
    bool exists = true;
    bool mapped = true;
    // Borrowed from the test. Null makes the fake hand out no client and skip the AddRef.
    TFakeClient* client = nullptr;
};
// Global because the fakes are plain C functions with no argument through which a test could pass
// its state.
THostScript host;

// The name is copied into the log, so callers may pass the c_str() of a temporary string.
void Note(const char* name, std::initializer_list<const void*> args) {
    host.calls.push_back(name);
    for (const void* arg : args) host.nullArgument |= arg == nullptr;
}

// Needs a capacity of at least 1, as the last byte is addressed as capacity - 1. The terminator is
// set separately because strncpy adds none when the source fills its limit: a 5000-character
// answer with capacity 4096 leaves 4095 characters and the zero.
void WriteAnswer(char* out, int32_t capacity) {
    host.capacity = capacity;
    if (host.writeUnterminated) {
        std::memset(out, 'x', static_cast<size_t>(capacity));
        return;
    }
    std::strncpy(out, host.answer.c_str(), static_cast<size_t>(capacity) - 1);
    out[capacity - 1] = '\0';
}

extern "C" {
// The client goes out with one reference added, which the receiver has to release. Tests read the
// balance from the client's own counter.
void MS_STDCALL FakeGetClientInterface(IClient** client) {
    Note("GetClientInterface", {client});
    *client = host.client;
    if (host.client) host.client->AddRef();
}
bool MS_STDCALL FakeExistSpecific(const char* name) {
    Note("ExistSpecific", {name});
    return host.exists;
}
// One fake serves five text exports of the same signature, so the log can't tell which of them was
// called.
void MS_STDCALL FakePathText(const char* path, char* out, int32_t capacity) {
    Note("PathText", {path, out});
    WriteAnswer(out, capacity);
}
bool MS_STDCALL FakeIsVfsFileName(const char* name) {
    Note("IsVFSFileName", {name});
    return true;
}
void MS_STDCALL FakeCopyVfsFileToFile(const char* from, const char* to) {
    Note((std::string("Copy ") + from + " " + to).c_str(), {from, to});
}
// The drive buffer carries text both ways, so the incoming text is logged before the answer
// overwrites it. When mapping fails the buffer is left alone and the caller gets its own text
// back.
bool MS_STDCALL FakeMapVirtualDrive(const char* design, const char* user, char* drive, int32_t capacity) {
    Note((std::string("Map ") + design + " " + user + " " + drive).c_str(), {design, user, drive});
    if (host.mapped) WriteAnswer(drive, capacity);
    return host.mapped;
}
// The bars make the order of the parts and an empty part visible in the result. The joined text
// replaces the scripted answer, so a later text call returns it too unless the test sets a new
// one.
void MS_STDCALL FakeMakePath(const char* drive, const char* folder, const char* document, char* out,
                             int32_t capacity) {
    Note("MakePath", {drive, folder, document, out});
    host.answer = std::string(drive) + "|" + folder + "|" + document;
    WriteAnswer(out, capacity);
}
}

using TExports = std::map<std::string, void*>;

// Seven client names and four file system names; the counts expected after binding are derived
// from these.
TExports AllUsedExports() {
    return {{"ClientAPI_GetClientInterface", reinterpret_cast<void*>(FakeGetClientInterface)},
            {"ClientAPI_ExistSpecific", reinterpret_cast<void*>(FakeExistSpecific)},
            {"ClientAPI_ExtractFileDirFromPath", reinterpret_cast<void*>(FakePathText)},
            {"ClientAPI_ExtractFileExtFromPath", reinterpret_cast<void*>(FakePathText)},
            {"ClientAPI_ExtractFileNameFromPath", reinterpret_cast<void*>(FakePathText)},
            {"ClientAPI_ExtractWholeFileNameFromPath", reinterpret_cast<void*>(FakePathText)},
            {"ClientAPI_ConvertFileNameToExeFileName", reinterpret_cast<void*>(FakePathText)},
            {"VFSAPI_VFS_IsVFSFileName", reinterpret_cast<void*>(FakeIsVfsFileName)},
            {"VFSAPI_CopyVFSFileToFile", reinterpret_cast<void*>(FakeCopyVfsFileToFile)},
            {"VFSAPI_VFS_MapVirtualDrive", reinterpret_cast<void*>(FakeMapVirtualDrive)},
            {"VFSAPI_VFS_MakePath", reinterpret_cast<void*>(FakeMakePath)}};
}

// The map is captured by value, so the lookup stays valid when the argument was a temporary. The
// map compares keys exactly, so a difference in case is a miss.
ExportLookup LookupIn(const TExports& exports) {
    return [exports](const char* name) -> void* {
        auto found = exports.find(name);
        return found == exports.end() ? nullptr : found->second;
    };
}

class HostFunctionBindings : public ::testing::Test {
protected:
    void SetUp() override {
        host = THostScript{};
        // Fetching a client overwrites this global, so the value found here is put back at the
        // end.
        savedClient_ = CurrentClient;
    }
    void TearDown() override {
        // Bound pointers would otherwise stay in the tables, and the test of missing functions
        // relies on starting with nothing bound.
        UnbindHostFunctions();
        // Tests store the address of a local client in this global. That object is gone by the
        // time this runs, so the pointer has to be replaced.
        CurrentClient = savedClient_;
    }
    // Both tables get the same full map; each picks out its own names and the rest have no effect
    // on its count.
    static void BindBoth(const TExports& exports) {
        BindClientFunctions(LookupIn(exports));
        BindVfsFunctions(LookupIn(exports));
    }

private:
    IClient* savedClient_ = nullptr;
};

// The sizes are asserted first because the cases index up to 76 and 77, the last positions of the
// two tables. Several positions sit where the prefix spelling changes, such as 23 with
// "ClientApi_" and 24 with "ClientAPI_", so a shifted entry or a unified spelling shows up.
TEST_F(HostFunctionBindings, TablesHoldEveryNameOnceInBindingOrder) {
    ASSERT_EQ(ClientFunctionNames().size(), 77u);
    ASSERT_EQ(VfsFunctionNames().size(), 78u);
    struct { std::span<const char* const> names; size_t at; const char* name; } cases[] = {
        {ClientFunctionNames(), 0, "ClientApi_GetCurrentUserID"},
        {ClientFunctionNames(), 23, "ClientApi_PerformLoadForDocumentEntity"},
        {ClientFunctionNames(), 24, "ClientAPI_CreateDocumentLoader"},
        {ClientFunctionNames(), 25, "ClientApi_DestroyDocumentLoader"},
        {ClientFunctionNames(), 28, "ClientApi_ShowDocument"},
        {ClientFunctionNames(), 29, "ClientAPI_AddKeyStrokeDontLaunch"},
        {ClientFunctionNames(), 33, "ClientAPI_GetClientInterface"},
        {ClientFunctionNames(), 62, "ClientAPI_ExistSpecific"},
        {ClientFunctionNames(), 63, "ClientAPI_ExtractFileDirFromPath"},
        {ClientFunctionNames(), 66, "ClientAPI_ExtractWholeFileNameFromPath"},
        {ClientFunctionNames(), 76, "ClientAPI_ConvertFileNameToExeFileName"},
        {VfsFunctionNames(), 0, "VFSAPI_VFS_MapVirtualDrive"},
        {VfsFunctionNames(), 24, "VFSAPI_CopyVFSFileToFile"},
        {VfsFunctionNames(), 32, "VFSAPI_VFS_MakePath"},
        {VfsFunctionNames(), 36, "VFSAPI_VFS_IsVFSFileName"},
        {VfsFunctionNames(), 77, "VFSAPI_VFS_CreateStorageDevice"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.names[c.at], c.name) << "position " << c.at;
    // Both spellings occur in the client table and count as different names, so neither may be
    // normalised.
    for (const char* name : ClientFunctionNames())
        EXPECT_TRUE(std::strncmp(name, "ClientApi_", 10) == 0 || std::strncmp(name, "ClientAPI_", 10) == 0) << name;
    for (const char* name : VfsFunctionNames()) EXPECT_EQ(std::strncmp(name, "VFSAPI_", 7), 0) << name;
}

// The recorder answers null, so nothing becomes bound. Comparing the whole list catches a skipped,
// repeated or reordered request at once, including one that crosses from the client table to the
// other.
TEST_F(HostFunctionBindings, AsksForEachNameOnceInTableOrder) {
    std::vector<std::string> asked;
    auto record = [&asked](const char* name) -> void* { asked.emplace_back(name); return nullptr; };
    BindClientFunctions(record);
    BindVfsFunctions(record);
    std::vector<std::string> expected(ClientFunctionNames().begin(), ClientFunctionNames().end());
    expected.insert(expected.end(), VfsFunctionNames().begin(), VfsFunctionNames().end());
    EXPECT_EQ(asked, expected);
}

// Erasing one of the seven client exports leaves six. The lower-case name and the one with the
// other prefix are extra keys in the map, but neither may fill a slot.
TEST_F(HostFunctionBindings, BindsExactNamesOnlyAndUnbindsEverything) {
    TExports exports = AllUsedExports();
    exports["clientapi_extractfileextfrompath"] = reinterpret_cast<void*>(FakePathText);
    exports.erase("ClientAPI_ExtractFileExtFromPath");
    exports["ClientApi_ExistSpecific"] = reinterpret_cast<void*>(FakePathText);  // the other prefix is another name
    BindBoth(exports);
    EXPECT_EQ(BoundClientFunctionCount(), 6u);
    EXPECT_EQ(BoundVfsFunctionCount(), 4u);
    // The other spelling points to a different fake, so this also shows that it did not take over
    // the slot.
    EXPECT_EQ(BoundHostFunction("ClientAPI_ExistSpecific"), reinterpret_cast<void*>(FakeExistSpecific));
    EXPECT_EQ(BoundHostFunction("ClientAPI_ExtractFileExtFromPath"), nullptr);
    EXPECT_EQ(BoundHostFunction("NotInAnyTable"), nullptr);

    BindBoth(exports);  // a second pass gives the same result
    EXPECT_EQ(BoundClientFunctionCount(), 6u);

    UnbindHostFunctions();
    // Both counts are unsigned, so a sum of zero means that each is zero.
    EXPECT_EQ(BoundClientFunctionCount() + BoundVfsFunctionCount(), 0u);
    BindClientFunctions(ExportLookup{});  // no host module: nothing bound
    EXPECT_EQ(BoundClientFunctionCount(), 0u);
}

// Nothing is bound here. The wrappers answer false or an empty text, and texts passed for both
// input and output keep their content, so callers can't tell a missing function from a failing one
// by the result alone.
TEST_F(HostFunctionBindings, MissingFunctionsGiveTheTableAnswers) {
    TFakeClient before;
    CurrentClient = &before;
    FetchClientInterface();
    EXPECT_EQ(CurrentClient, &before) << "not called; the client stays as it was";

    EXPECT_FALSE(HostExistSpecific("a.bas"));
    EXPECT_EQ(HostExtractFileDirFromPath("C:\\a\\b.bas"), "");
    EXPECT_EQ(HostExtractFileExtFromPath("C:\\a\\b.bas"), "");
    EXPECT_EQ(HostExtractFileNameFromPath("C:\\a\\b.bas"), "");
    EXPECT_EQ(HostExtractWholeFileNameFromPath("C:\\a\\b.bas"), "");
    EXPECT_EQ(HostConvertFileNameToExeFileName("b.bas"), "");
    EXPECT_FALSE(VfsIsVfsFileName("\\\\Drive\\doc.bas"));
    VfsCopyVfsFileToFile("a", "b");
    std::string drive = "D1:";
    EXPECT_FALSE(VfsMapVirtualDrive("x.ddb", "Admin", drive));
    EXPECT_EQ(drive, "D1:");
    std::string address = "kept";
    VfsMakePath("D1:", "", "m.bas", address);
    EXPECT_EQ(address, "kept");
    // An empty log confirms that the answers came from the wrappers and not from a fake.
    EXPECT_TRUE(host.calls.empty());
}

// Each wrapper depends on its own slot: one bound function does not make its neighbours callable,
// and they still fall back to empty texts.
TEST_F(HostFunctionBindings, HostExportingOnlyExistSpecificAnswersFileTestsOnly) {
    BindBoth({{"ClientAPI_ExistSpecific", reinterpret_cast<void*>(FakeExistSpecific)}});
    host.exists = true;
    EXPECT_TRUE(HostExistSpecific("a.bas"));
    host.exists = false;
    EXPECT_FALSE(HostExistSpecific("a.bas"));
    EXPECT_EQ(HostExtractFileDirFromPath("C:\\a\\b.bas"), "");
    EXPECT_EQ(HostExtractFileExtFromPath("C:\\a\\b.bas"), "");
}

// The fake adds a reference before handing the client out, so a count of zero means the fetch gave
// it back. The global is a borrowed pointer and does not keep the client alive.
TEST_F(HostFunctionBindings, FetchedClientBecomesCurrentWithoutAReference) {
    BindBoth(AllUsedExports());
    TFakeClient client;
    host.client = &client;
    CurrentClient = nullptr;
    FetchClientInterface();
    EXPECT_EQ(CurrentClient, &client);
    EXPECT_EQ(client.References, 0);

    // A bound function that answers null clears the current client, whereas a missing function
    // leaves it untouched.
    host.client = nullptr;  // a host that answers no client
    FetchClientInterface();
    EXPECT_EQ(CurrentClient, nullptr);
}

// The wrapper offers 4096 bytes, which hold 4095 characters and a zero. In the unterminated case
// the fake fills all 4096 bytes with 'x', yet the result has 4095 characters, so the wrapper
// itself must bound the text and can't rely on the host's terminator.
TEST_F(HostFunctionBindings, TextResultsStayInsideTheBuffer) {
    BindBoth(AllUsedExports());
    struct { std::string answer; bool unterminated; size_t length; } cases[] = {
        {"C:\\a\\", false, 5},
        {"", false, 0},
        {std::string(4095, 'd'), false, 4095},
        {std::string(5000, 'd'), false, 4095},  // the fake itself stops at the capacity
        {"", true, 4095},                        // a host that leaves no zero
    };
    for (const auto& c : cases) {
        host.answer = c.answer;
        host.writeUnterminated = c.unterminated;
        EXPECT_EQ(HostExtractFileDirFromPath("C:\\a\\b.bas").size(), c.length);
        EXPECT_EQ(host.capacity, 4096);
    }
    host.writeUnterminated = false;
    host.answer = ".bas";
    // The four wrappers share one signature, so they can run through the same loop with an empty
    // argument.
    for (auto wrapper : {HostExtractFileExtFromPath, HostExtractFileNameFromPath, HostExtractWholeFileNameFromPath,
                         HostConvertFileNameToExeFileName})
        EXPECT_EQ(wrapper(""), ".bas");
    EXPECT_FALSE(host.nullArgument) << "empty arguments go as empty texts";
}

// The order of calls matters here, because the log is checked by index at the end.
TEST_F(HostFunctionBindings, VirtualFileSystemWrappersPassTheirTexts) {
    BindBoth(AllUsedExports());
    EXPECT_TRUE(VfsIsVfsFileName(""));
    VfsCopyVfsFileToFile("\\\\D1\\m.bas", "/tmp/m.bas");

    std::string drive = "Old:";
    host.answer = "D1:";
    EXPECT_TRUE(VfsMapVirtualDrive("x.ddb", "Admin", drive));
    EXPECT_EQ(drive, "D1:");
    // The 5000 characters are cut to 4095 when copied into the buffer. The fake leaves the buffer
    // alone on failure, so the shortened text comes back: a false result does not guarantee an
    // unchanged drive.
    host.mapped = false;
    drive = std::string(5000, 'q');  // cut to what the buffer holds on the way in
    EXPECT_FALSE(VfsMapVirtualDrive("x.ddb", "Admin", drive));
    EXPECT_EQ(drive, std::string(4095, 'q'));

    std::string address = "kept";
    // The empty folder appears as two adjacent bars, which shows it was passed as its own argument
    // and not dropped.
    VfsMakePath("D1:", "", "m.bas", address);
    EXPECT_EQ(address, "D1:||m.bas");

    // Guards the indexing below. Entry 0 is the file name test, entry 1 the copy and entry 2 the
    // first mapping, logged with the drive text as it was before the answer.
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[1], "Copy \\\\D1\\m.bas /tmp/m.bas");
    EXPECT_EQ(host.calls[2], "Map x.ddb Admin Old:");
    EXPECT_FALSE(host.nullArgument);
}

}  // namespace
