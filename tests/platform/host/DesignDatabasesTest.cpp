// The virtual file system over design databases, the document browser and its answer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/ClientProcesses.h"
#include "platform/host/DesignDatabases.h"
#include "platform/host/DocumentBrowser.h"

namespace {

namespace fs = std::filesystem;

// Builds a small folder tree for each test: two folders that count as databases, and two entries
// that look close but do not. A test maps the databases it needs to drives first; addresses and
// listings then work on those drives alone.
class DesignDatabases : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("macrohost-ddb-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        Write("Demo.ddb/Greet.bas", "' $SUMMARY: Greets\n");
        Write("Demo.ddb/board.pcb", "binary");
        Write("Demo.ddb/lib/Util.bau", "Sub U\nEnd Sub\n");
        // Differs from the first database's document only in case, so lookups that ignore case
        // find both.
        Write("Other.ddb/greet.bas", "other\n");
        // Has the right extension but is a file, while the next entry is a folder without the
        // extension. Both must be refused as databases.
        Write("plain.ddb", "a file, no database");
        Write("NoExtension/a.bas", "");
    }
    void TearDown() override { fs::remove_all(root); }
    // Creates missing folders on the way. The stream is a temporary, so the file is written and
    // closed when the statement ends.
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
    std::string Path(const std::string& name) const { return (root / name).string(); }

    fs::path root;
    host::TDesignDatabases databases;
};

// Drives are numbered in the order of first mapping, and mapping a database again returns the
// number it already has.
TEST_F(DesignDatabases, EachDatabaseKeepsOneDrive) {
    EXPECT_EQ(databases.Map(Path("Demo.ddb")), "DB1");
    EXPECT_EQ(databases.Map(Path("Other.ddb")), "DB2");
    EXPECT_EQ(databases.Map(Path("Demo.ddb")), "DB1");
    EXPECT_EQ(databases.Map(Path("Other.ddb/../Demo.ddb")), "DB1") << "the same folder by another path";
    // The empty name here still gives the root folder's path, a folder that is no database. The
    // check after the loop passes a truly empty string.
    for (const char* name : {"plain.ddb", "NoExtension", "missing.ddb", ""})
        EXPECT_EQ(databases.Map(Path(name)), std::nullopt) << name;
    EXPECT_EQ(databases.Map(""), std::nullopt);
}

// Only one database is mapped, so DB2 is unknown although a second database lies on disk.
TEST_F(DesignDatabases, AddressesNameDocumentsOfMappedDrivesOnly) {
    ASSERT_TRUE(databases.Map(Path("Demo.ddb")));
    // An empty address means refusal. The drive is written in capitals and slashes become
    // backslashes, but the document need not exist. Parent steps are refused in the folder as well
    // as in the document, and so is a path with a drive letter.
    struct { const char* drive; const char* folder; const char* document; const char* address; } cases[] = {
        {"DB1", "", "Greet.bas", "\\\\VFS\\DB1\\Greet.bas"},
        {"db1", "", "missing.bas", "\\\\VFS\\DB1\\missing.bas"},  // made, though nothing is there
        {"DB1", "lib", "Util.bau", "\\\\VFS\\DB1\\lib\\Util.bau"},
        {"DB1", "", "lib/Util.bau", "\\\\VFS\\DB1\\lib\\Util.bau"},
        {"DB2", "", "Greet.bas", ""},
        {"", "", "Greet.bas", ""},
        {"DB1", "", "", ""},
        {"DB1", "", "..\\..\\secret.txt", ""},
        {"DB1", "..", "Greet.bas", ""},
        {"DB1", "", "C:\\Windows\\win.ini", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(databases.MakePath(c.drive, c.folder, c.document), c.address) << c.drive << " " << c.document;
}

TEST_F(DesignDatabases, AddressesOfExistingDocumentsStandForTheirFiles) {
    ASSERT_TRUE(databases.Map(Path("Demo.ddb")));
    // Unlike MakePath, FileOf wants an existing file. Case is ignored, while folders, wildcards,
    // quotes, forward slashes and unmapped drives find nothing. The file plain.ddb does exist
    // beside the database, so its refusal comes from the parent step.
    struct { const char* address; bool exists; } cases[] = {
        {"\\\\VFS\\DB1\\Greet.bas", true},  {"\\\\vfs\\db1\\GREET.BAS", true},
        {"\\\\VFS\\DB1\\lib\\util.bau", true}, {"\\\\VFS\\DB1\\lib", false},
        {"\\\\VFS\\DB1\\*.bas", false},     {"\\\\VFS\\DB1\\\"Greet.bas\"", false},
        {"\\\\VFS\\DB1\\..\\plain.ddb", false}, {"\\\\VFS\\DB9\\Greet.bas", false},
        {"\\\\VFS\\DB1", false},            {"\\\\VFS\\", false},
        {"//VFS/DB1/Greet.bas", false},     {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(databases.FileOf(c.address).has_value(), c.exists) << c.address;
    // Looks at the form of the name only: drive DB9 is not mapped and still counts.
    EXPECT_TRUE(host::TDesignDatabases::IsVfsName("\\\\VFS\\DB9\\x"));
    EXPECT_FALSE(host::TDesignDatabases::IsVfsName(Path("Demo.ddb/Greet.bas")));

    const std::string copy = Path("copy.bas");
    EXPECT_TRUE(databases.Copy("\\\\VFS\\DB1\\greet.bas", copy));
    std::ifstream in(copy, std::ios::binary);
    // The copy has the bytes of Greet.bas although it was asked for in lower case.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "' $SUMMARY: Greets\n");
    EXPECT_FALSE(databases.Copy("\\\\VFS\\DB1\\missing.bas", Path("copy2.bas")));
    // A copy that fails must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(Path("copy2.bas")));
    EXPECT_FALSE(databases.Copy("\\\\VFS\\DB1\\greet.bas", ""));
}

TEST_F(DesignDatabases, TheBrowserListsTextDocumentsAndAnswersTheChoice) {
    ASSERT_TRUE(databases.Map(Path("Demo.ddb")));
    ASSERT_TRUE(databases.Map(Path("Other.ddb")));
    std::vector<std::string> listed;
    // Documents come drive by drive in mapping order, subfolders included, each with its kind; the
    // browser offers only those of kind Text.
    for (const auto& document : databases.Documents()) listed.push_back(document.address + " " + document.kind);
    EXPECT_EQ(listed, (std::vector<std::string>{"\\\\VFS\\DB1\\Greet.bas Text", "\\\\VFS\\DB1\\board.pcb Binary",
                                                "\\\\VFS\\DB1\\lib\\Util.bau Text", "\\\\VFS\\DB2\\greet.bas Text"}));

    // A null input stands for having no terminal. A bare name takes the first match in listing
    // order, so greet.bas gives Greet.bas on DB1 even though DB2 has the exact spelling; a
    // database name in front settles it. The numbered menu leaves out board.pcb, so three
    // documents remain: 3 is the one on DB2, and 4 is out of range.
    struct { const char* chosen; const char* input; const char* answer; } cases[] = {
        {"greet.bas", nullptr, "Result=True|VFSDocumentAddress=\\\\VFS\\DB1\\Greet.bas"},
        {"Other.ddb\\greet.bas", nullptr, "Result=True|VFSDocumentAddress=\\\\VFS\\DB2\\greet.bas"},
        {"\\\\VFS\\DB1\\lib\\Util.bau", nullptr, "Result=True|VFSDocumentAddress=\\\\VFS\\DB1\\lib\\Util.bau"},
        {"board.pcb", nullptr, "Result=False"},  // not a text document
        {"*.bas", nullptr, "Result=False"},
        {"", nullptr, "Result=False"},           // nobody at the terminal
        {"", "3\n", "Result=True|VFSDocumentAddress=\\\\VFS\\DB2\\greet.bas"},
        {"", "4\n", "Result=False"},
        {"", "x\n", "Result=False"},
        {"", "", "Result=False"},                // end of input
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input ? c.input : "");
        std::ostringstream shown;
        host::TDocumentBrowser browser(databases, c.chosen, c.input ? &in : nullptr, c.input ? &shown : nullptr);
        host::TDocumentWorkspace documents;
        host::TClientProcessServer server("/host/macrohost");
        host::RegisterClientProcesses(server, documents, browser);
        char buffer[512] = "Dialog=DDBBrowser|DocumentKind1=Text";
        // The buffer carries the request in and the answer out. Declining is an answer too, so Run
        // returns true in every case here.
        EXPECT_TRUE(server.Run("RunCommonDialog", buffer, sizeof buffer, nullptr));
        EXPECT_STREQ(buffer, c.answer) << c.chosen << " / " << (c.input ? c.input : "");
        if (c.input) {
            // The menu is shown even when the input then ends or holds no usable number.
            EXPECT_NE(shown.str().find("3) Other.ddb\\greet.bas"), std::string::npos) << shown.str();
        }
    }
}

TEST_F(DesignDatabases, AnAnswerThatDoesNotFitIsNeverCut) {
    ASSERT_TRUE(databases.Map(Path("Demo.ddb")));
    host::TDocumentBrowser browser(databases, "Greet.bas", nullptr, nullptr);
    host::TDocumentWorkspace documents;
    host::TClientProcessServer server("/host/macrohost");
    host::RegisterClientProcesses(server, documents, browser);
    // The full answer has 50 characters and needs 51 bytes with its terminator. At 50 the short
    // refusal takes its place, as half an address would name a different document. 18 is the least
    // that holds the request itself, 17 characters and the terminator.
    struct { int32_t capacity; const char* answer; } cases[] = {
        {51, "Result=True|VFSDocumentAddress=\\\\VFS\\DB1\\Greet.bas"},
        {50, "Result=False"},
        {18, "Result=False"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        // Filled before the request is copied in, so the byte just past the given capacity shows
        // whether the server wrote too far.
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, "Dialog=DDBBrowser");
        EXPECT_TRUE(server.Run("RunCommonDialog", buffer, c.capacity, nullptr));
        EXPECT_STREQ(buffer, c.answer) << c.capacity;
        EXPECT_EQ(buffer[c.capacity], '#') << c.capacity;
    }
    char other[64] = "Dialog=FileOpen";
    // A dialog it does not know makes Run itself fail, which differs from a delivered
    // Result=False.
    EXPECT_FALSE(server.Run("RunCommonDialog", other, sizeof other, nullptr));
}

}  // namespace
