/*
 * Tests how a help topic's number is found in an id file and how a redirect leads on to the id
 * file of another help file. SetUp writes three help files with their id files, and the client's
 * ServerFiles names the module behind each redirect target. A lookup also changes its helpFile
 * argument to the file it ended on, so the tests check both the number and the file.
 */
#include <gtest/gtest.h>

#include "tests/ui/HelpFixture.h"

using forms::TStringList;

namespace {
// Each entry covers one form of line. A comma after the value starts a redirect target, and five
// lines have one, which is the count of targets expected later.
const std::vector<std::string> kIdLines = {
    "DLG_WNDWATCH=5",
    "Dlg_Zero=0",
    "Dlg_Junk=abc",
    "Dlg_Trailing=5 ",
    "Dlg_Big=99999999999",
    "Dlg_Neg=-7",
    "a line without an equals sign",
    "=9",
    "Dlg_A=12,Server:Topic",
    "Dlg_Empty=x,Missing:Thing",
    "Dlg_NoFile=1,NoFile:Topic",
    "Dlg_Loop=1,Loop:Start",
    "Dlg_Self=1,Loop:Self",
    "Dlg_WndWatch_Edit1=9",
    "Dlg_Eq=1=2",
};
}  // namespace

class HelpIds : public THelpFiles {
protected:
    void SetUp() override {
        THelpFiles::SetUp();
        WriteIds(HelpPath("lookups.hlp"), kIdLines);
        WriteIds(HelpPath("ServerMod.hlp"), {"Server_Topic=77"});
        // A target's colon becomes an underscore in the key, so Loop:Next is looked up as
        // Loop_Next. These lines lead round in circles, and a lookup must still end, with 0.
        WriteIds(HelpPath("LoopMod.hlp"), {"Loop_Start=1,Loop:Next", "Loop_Next=1,Loop:Start", "Loop_Self=1,Loop:Self"});
        // Only the module's base name counts: C:\Program\Sub\ServerMod.dll leads to ServerMod.hlp
        // in the host's Help folder. Missing:Thing has no entry, which the Dlg_Empty case relies
        // on.
        client.ServerFiles = {{"Server:Topic", "C:\\Program\\Sub\\ServerMod.dll"},
                              {"NoFile:Topic", "C:\\Program\\NoFile.dll"},
                              {"Loop:Start", "LoopMod.dll"},
                              {"Loop:Next", "LoopMod.dll"},
                              {"Loop:Self", "LoopMod.dll"}};
    }
};

TEST_F(HelpIds, LookupsGiveTheNumberTheRedirectOrZero) {
    struct Case {
        std::string key, prefix;
        int number;
        std::string helpFile;  // the file the lookup ends on
    } cases[] = {
        {"Dlg_WndWatch", "", 5, "lookups.hlp"},   // keys ignore case
        {"dlg_wndwatch", "", 5, "lookups.hlp"},
        {"Dlg_Zero", "", 0, "lookups.hlp"},
        {"Dlg_Junk", "", 0, "lookups.hlp"},       // not a number
        {"Dlg_Trailing", "", 0, "lookups.hlp"},
        {"Dlg_Big", "", 0, "lookups.hlp"},
        {"Dlg_Neg", "", 0, "lookups.hlp"},        // a redirect index past the targets
        {"", "", 9, "lookups.hlp"},               // the empty key is a key
        {"Dlg_Missing", "", 0, "lookups.hlp"},
        {"Dlg_A", "", 77, "ServerMod.hlp"},       // the 12 is not used; looked up as Server_Topic
        {"Dlg_Empty", "", 0, "lookups.hlp"},      // the host knows no file
        {"Dlg_NoFile", "", 0, "NoFile.hlp"},      // the redirected help file does not exist
        {"Dlg_Loop", "", 0, "LoopMod.hlp"},       // Start -> Next -> Start again
        {"Dlg_Self", "", 0, "LoopMod.hlp"},
        {"Edit1", "WndWatch", 9, "lookups.hlp"},  // the prefix makes Dlg_WndWatch_Edit1
        {"Dlg_Eq", "", 0, "lookups.hlp"},         // "1=2" is not a number
    };
    // One pair of lists serves all lookups. Still having five targets at the end shows that
    // neither repeated lookups nor followed redirects add to them.
    TStringList keys, targets;
    for (const auto& c : cases) {
        // Set anew for each case, because a redirect overwrites it.
        std::string helpFile = HelpPath("lookups.hlp");
        EXPECT_EQ(FindHelpTopic(c.key, c.prefix, helpFile, targets, keys), c.number) << c.key;
        EXPECT_EQ(helpFile, HelpPath(c.helpFile)) << c.key;
    }
    EXPECT_TRUE(keys.Sorted());
    EXPECT_EQ(targets.Count(), 5);
    EXPECT_EQ(targets[0], "Server:Topic");
}

TEST_F(HelpIds, RedirectsGoThroughTheClientAndNeedOne) {
    std::string helpFile = HelpPath("x.hlp");
    EXPECT_EQ(FollowHelpRedirect("Server:Topic", helpFile), 77);
    EXPECT_EQ(helpFile, HelpPath("ServerMod.hlp"));
    IClient* saved = CurrentClient;
    // Without a client nobody can name the server file, so the answer is 0 and helpFile keeps its
    // value.
    CurrentClient = nullptr;
    helpFile = HelpPath("x.hlp");
    EXPECT_EQ(FollowHelpRedirect("Server:Topic", helpFile), 0);
    EXPECT_EQ(helpFile, HelpPath("x.hlp"));
    CurrentClient = saved;
}

TEST_F(HelpIds, AMissingOrEmptyIdFileLeavesTheListsEmptyAndIsTriedAgain) {
    // The same lists go through all three lookups. Empty lists do not count as loaded, so the id
    // file is read again and the third call finds 3.
    TStringList keys, targets;
    std::string helpFile = HelpPath("later.hlp");
    EXPECT_EQ(FindHelpTopic("Dlg_X", "", helpFile, targets, keys), 0);
    EXPECT_EQ(keys.Count(), 0);
    WriteIds(HelpPath("later.hlp"), {});
    EXPECT_EQ(FindHelpTopic("Dlg_X", "", helpFile, targets, keys), 0);
    WriteIds(HelpPath("later.hlp"), {"Dlg_X=3"});
    EXPECT_EQ(FindHelpTopic("Dlg_X", "", helpFile, targets, keys), 3);
    std::string nowhere = "/no/such/folder/none.hlp";
    EXPECT_EQ(LookUpHelpTopic("Dlg_X", nowhere), 0);
}

TEST_F(HelpIds, AHugeIdFileIsReadWhole) {
    std::vector<std::string> lines;
    // Key i holds i + 1, so the last of them, Dlg_Key19999, gives 20000.
    for (int i = 0; i < 20000; ++i) lines.push_back("Dlg_Key" + std::to_string(i) + "=" + std::to_string(i + 1));
    // A single line of over 100000 characters, so a fixed line buffer would not do.
    lines.push_back(std::string(100000, 'k') + "=1");
    WriteIds(HelpPath("huge.hlp"), lines);
    std::string helpFile = HelpPath("huge.hlp");
    EXPECT_EQ(LookUpHelpTopic("DLG_KEY19999", helpFile), 20000);
}

TEST(HelpFileNames, FollowTheHostFolderAndThisModule) {
    std::string dialog = DialogHelpFile();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(dialog.rfind(HostFolder() + "Help\\", 0), 0u);
    EXPECT_EQ(dialog.substr(dialog.size() - 4), ".hlp");
    // The control help file adds "wth" before the extension: X.hlp becomes Xwth.hlp.
    EXPECT_EQ(ControlHelpFile(), dialog.substr(0, dialog.size() - 4) + "wth.hlp");
    EXPECT_EQ(MasterHelpFile(), HostFolder() + "Help\\qmxmaster.hlp");
}
