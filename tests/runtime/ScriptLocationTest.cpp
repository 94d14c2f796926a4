/*
 * Checks the search for a script by name, the summary line read from it, the check of file names
 * and the resolving of paths relative to the host. The fixture puts a fake host behind these
 * functions for each test: fakehost::asked records the candidates in the order they were tried,
 * and fakehost::existing decides which of them is there. Tests that need real files write them to
 * a scratch folder. PATH and the current folder belong to the whole process, so the tests that
 * move them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/os/OsFolders.h"
#include "platform/os/OsModules.h"
#include "src/engine/EnableSource.h"
#include "src/runtime/RunMacro.h"
#include "src/runtime/ScriptLocation.h"
#include "tests/runtime/FakeHostFiles.h"
#include "tests/runtime/ScratchFolder.h"

namespace {

// Keeps the text up to and including the last separator of either kind, so a name can be appended
// directly: "C:\App\t.exe" gives "C:\App\". Without a separator, npos + 1 wraps to 0 and the
// result is empty.
std::string FolderOf(os::ModuleHandle module) {
    std::string path = os::ModuleFileName(module);
    return path.substr(0, path.find_last_of("\\/") + 1);
}

class ScriptLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakehost::Bind();
        // Fixed folders make the Windows and system candidates the same on every machine.
        os::SetSystemFolders("C:\\Win", "C:\\Win\\Sys");
    }
    void TearDown() override { UnbindHostFunctions(); }
};

TEST_F(ScriptLocationTest, TriesTheCandidatesInOrder) {
    std::string name = "Report.bas";
    // Nothing exists: every host candidate is asked about, in order, and the name stays.
    EXPECT_FALSE(FindScriptFile(name));
    EXPECT_EQ(name, "Report.bas");
    // Comparing whole vectors checks order and number together. The two candidates beside the
    // executable and the module are expected wholly in upper case, while the others keep the
    // letter case of the name.
    const std::vector<std::string> expected = {
        "Report.bas",
        "C:\\Conv\\Report.bas",
        enable::UpperCaseAZ(FolderOf(os::MainExecutable()) + "System\\Report.bas"),
        enable::UpperCaseAZ(FolderOf(os::ThisModule()) + "Report.bas"),
        UserDataFolder() + "\\Report.bas",
        os::WindowsFolder() + "\\Report.bas",
        os::SystemFolder() + "\\Report.bas",
        os::WindowsFolder() + "\\Command\\Report.bas",
    };
    EXPECT_EQ(fakehost::asked, expected);
}

TEST_F(ScriptLocationTest, AFoundCandidateReplacesTheName) {
    const std::string inSystem = enable::UpperCaseAZ(FolderOf(os::MainExecutable()) + "System\\Report.bas");
    struct Case { std::string exists; std::string found; };
    const Case cases[] = {
        {"Report.bas", "Report.bas"},  // its own letter case
        {inSystem, inSystem},          // upper case, with SYSTEM\REPORT.BAS at the end
        {os::WindowsFolder() + "\\Command\\Report.bas", os::WindowsFolder() + "\\Command\\Report.bas"},
    };
    for (const Case& c : cases) {
        fakehost::existing = {c.exists};
        // A hit overwrites the name, so each case starts from a fresh one.
        std::string name = "Report.bas";
        EXPECT_TRUE(FindScriptFile(name));
        EXPECT_EQ(name, c.found);
    }
}

TEST_F(ScriptLocationTest, FolderPartIsDroppedForTheFolderCandidatesButKeptOnThePath) {
    std::string name = "sub\\x.bas";
    FindScriptFile(name);
    // Stops here on a wrong count, because the next line indexes the list. Index 5 is the Windows
    // folder in the order of the first test, where "sub\x.bas" must have become "x.bas".
    ASSERT_EQ(fakehost::asked.size(), 8u);
    EXPECT_EQ(fakehost::asked[5], os::WindowsFolder() + "\\x.bas");
}

TEST_F(ScriptLocationTest, TheSearchPathUsesTheSystemsOwnTest) {
    ScratchFolder scratch;
    scratch.Write("onpath.bas", "Sub Main\nEnd Sub\n");
    const std::string oldPath = os::EnvironmentVariable("PATH");
#if defined(_WIN32)
    os::SetEnvironmentValue("PATH", scratch.Path());
#else
    // The first entry does not exist, so the search has to go on to the second.
    os::SetEnvironmentValue("PATH", "/nonexistent:" + scratch.Path());
#endif
    std::string name = "onpath.bas";
    const bool found = FindScriptFile(name);
    // Put back before the checks, so the changed PATH lasts for one call.
    os::SetEnvironmentValue("PATH", oldPath);
    EXPECT_TRUE(found);
    EXPECT_EQ(os::NativePath(name), os::NativePath(scratch.Path() + "\\onpath.bas"));
}

TEST_F(ScriptLocationTest, SummaryLines) {
    ScratchFolder scratch;
    fakehost::useFileSystem = true;
    struct Case { std::string content; std::string summary; };
    // The cut-off case counts the whole line: "' $SUMMARY " takes 11 of the 255 characters, which
    // leaves 244 of the 10000. The binary case gives its length, since its leading zero byte would
    // otherwise end the string at once.
    const Case cases[] = {
        {"' $summary: Lists the nets\r\nSub Main\r\nEnd Sub\r\n", "Lists the nets"},
        {"{$SUMMARY Prints all sheets}\n", "Prints all sheets"},
        {"Sub Main\n' $Description Draws a frame\n", "Draws a frame"},
        {"' $SUMMARY first\n' $SUMMARY second\n", "first"},
        {"' $Description   \n' $SUMMARY later\n", ""},  // the first keyword line counts, even empty
        {"Sub Main\nEnd Sub\n", ""},
        {"", ""},
        {"' $SUMMARY " + std::string(10000, 'x') + "\n", std::string(255 - 11, 'x')},
        {std::string("\0\1\2\xff binary", 12), ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string file = scratch.Write("s" + std::to_string(n++) + ".bas", c.content);
        EXPECT_EQ(ReadScriptSummary(file), c.summary) << c.content.substr(0, 40);
    }
    EXPECT_EQ(ReadScriptSummary(scratch.Path() + "\\missing.bas"), "");
}

TEST_F(ScriptLocationTest, ValidFileNames) {
    ScratchFolder scratch;
    scratch.Write("Designs/keep.txt", "");
    // Accepting a name also moves the current folder to that of the name, so the old one is kept
    // and restored before the rejected names are tried.
    const std::string before = os::CurrentFolder();
    // Names are written as the host writes them, with "\\" ("/" is no valid name character).
    std::string designs = scratch.Path() + "\\Designs";
    std::replace(designs.begin(), designs.end(), '/', '\\');
    EXPECT_TRUE(IsValidFileName(designs + "\\new.ddb"));
    EXPECT_EQ(os::NativePath(os::CurrentFolder()), os::NativePath(designs));
    os::SetCurrentFolder(before);

    for (const char* bad : {"My Designs\\new.ddb", "a.b.ddb", "*.ddb", "a?.ddb", "a;b.ddb", "", "   "})
        EXPECT_FALSE(IsValidFileName(bad)) << bad;
    EXPECT_FALSE(IsValidFileName(scratch.Path() + "\\NoSuchFolder\\new.ddb"));
    // Holds for all the rejected names above: a refusal leaves the current folder where it was.
    EXPECT_EQ(os::CurrentFolder(), before);
}

TEST_F(ScriptLocationTest, HostRelativePaths) {
    struct Case { std::string host; std::string relative; bool ok; std::string full; };
    // Each "..\" takes one folder off the host folder, and a leading backslash does not double the
    // separator. "C:\A\B\" has two folders to give up, so three steps up would pass the root and
    // the call fails.
    const Case cases[] = {
        {"C:\\Host\\Bin\\", "..\\Designs\\x.ddb", true, "C:\\Host\\Designs\\x.ddb"},
        {"C:\\Host\\Bin\\", "\\x.ddb", true, "C:\\Host\\Bin\\x.ddb"},
        {"C:\\Host\\Bin\\", "..\\..\\x.ddb", true, "C:\\x.ddb"},
        {"C:\\A\\B\\", "..\\..\\..\\x.ddb", false, "unchanged"},
    };
    for (const Case& c : cases) {
        fakehost::hostFolderOverride = c.host;
        // The marker text shows that a failed call leaves the output untouched.
        std::string full = "unchanged";
        EXPECT_EQ(ResolveHostRelativePath(c.relative, full), c.ok) << c.relative;
        EXPECT_EQ(full, c.full);
    }
}

}  // namespace
