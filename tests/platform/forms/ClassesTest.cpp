/*
 * These tests drive the component base classes through their public calls: ownership, string
 * lists, INI files and the registry wrapper. Ownership is observed through a counter that a small
 * test component raises in its destructor, so each expected count says how many objects have been
 * destroyed so far. The file-backed tests remove their temporary file before and after use, so
 * values left by an earlier run cannot satisfy a check.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/forms/Classes.h"
#include "platform/os/OsRegistry.h"

using namespace forms;

namespace {
// Adds one to the caller's counter when destroyed. The counter is held by pointer, so it must be
// declared before the owner and outlive it, as it does in the tests below.
struct TCounted : TComponent {
    explicit TCounted(int* freed) : freed_(freed) {}
    ~TCounted() override { ++*freed_; }
    int* freed_;
};

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("forms_test_" + name)).string();
}
}  // namespace

TEST(Components, OwnerFreesWhatItOwnsAndFindsByNameIgnoringCase) {
    int freed = 0;
    {
        TComponent owner;
        auto* a = Make<TCounted>(&owner, &freed);
        a->SetName("Alpha");
        auto* b = Make<TCounted>(&owner, &freed);
        Make<TCounted>(b, &freed);  // owned by b, freed with it
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(owner.FindComponent("ALPHA"), a);
        EXPECT_EQ(owner.FindComponent(""), nullptr);
        // Freeing b also frees the component it owns, so the counter goes from 0 to 2. It also
        // takes b off the owner's list, which leaves only a for the end of the scope to free as
        // the third.
        b->Free();
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(owner.ComponentCount(), 1);
    }
    EXPECT_EQ(freed, 3);
}

TEST(Components, ReleaseFreesLaterAndForgetsComponentsFreedMeanwhile) {
    int freed = 0;
    TComponent owner;
    auto* a = Make<TCounted>(&owner, &freed);
    auto* b = Make<TCounted>(&owner, &freed);
    a->Release();
    b->Release();
    // Here b is destroyed while its release is still pending. The pending entry has to go with it,
    // or the next call would free b a second time; the count therefore rises only from 1 to 2, for
    // a.
    b->Free();
    EXPECT_EQ(freed, 1);
    TComponent::ProcessReleases();
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(StringList, SortedListsFindWithoutRegardToCaseAndKeepObjects) {
    TStringList list;
    list.AddObject("beta", 2);
    list.AddObject("Alpha", 1);
    list.AddObject("gamma", 3);
    list.SetSorted(true);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    int index = -1;
    ASSERT_TRUE(list.Find("BETA", &index));
    EXPECT_EQ(list.Objects(index), 2);
    EXPECT_FALSE(list.Find("delta", &index));
    // A failed Find still sets the index, to the place where the text would be inserted: "delta"
    // belongs after Alpha (0) and beta (1), so gamma's place, 2, is reported and Add then uses it.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.Add("Delta"), 2);
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
}

TEST(StringList, TextSplitsAtEveryLineEndAndOnChangeFiresOncePerUpdate) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(changes, 1);
    // Text ends each line with CR LF, the last one included, so the mixed line ends of the input
    // do not survive a round trip.
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_THROW(list.Strings(4), std::out_of_range);
    list.Delete(-1);  // ignored
    EXPECT_EQ(list.Count(), 4);
}

TEST(IniFile, WritesReadsBackAndIgnoresCaseOfNames) {
    std::string path = TempPath("ini.ini");
    std::remove(path.c_str());
    {
        // This object is gone before a second one opens the same path, so the values checked
        // afterwards must have come through the file.
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Main", "Missing", "fallback"), "fallback");
        ini.WriteString("Main", "Name", "value with = sign");
        ini.WriteInteger("Main", "Count", 42);
        ini.WriteBool("Other", "On", true);
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("MAIN", "name", ""), "value with = sign");
    EXPECT_EQ(ini.ReadInteger("main", "COUNT", 0), 42);
    EXPECT_EQ(ini.ReadInteger("main", "Name", -1), -1);  // not a number
    EXPECT_TRUE(ini.ReadBool("Other", "On", false));
    EXPECT_EQ(ini.ReadSection("Main"), (std::vector<std::string>{"Name", "Count"}));
    ini.EraseSection("other");
    EXPECT_FALSE(ini.SectionExists("Other"));
    std::remove(path.c_str());
}

TEST(IniFile, AMissingFileReadsAsEmpty) {
    TIniFile ini(TempPath("no/such/folder/x.ini"));
    EXPECT_FALSE(ini.SectionExists("Main"));
    EXPECT_EQ(ini.ReadInteger("Main", "Count", 7), 7);
}

TEST(Registry, ValuesRoundTripUnderTheCurrentUser) {
    std::string file = TempPath("registry.txt");
    std::remove(file.c_str());
    os::SetRegistryFileForTesting(file);
    TRegistry registry;
    // The key may not exist yet, and then the open without creation fails and && skips the value
    // check.
    EXPECT_FALSE(registry.OpenKey("Software\\MacroServerTests\\Forms", false) && registry.ValueExists("Text"));
    ASSERT_TRUE(registry.OpenKey("Software\\MacroServerTests\\Forms", true));
    EXPECT_TRUE(registry.WriteString("Text", "hello"));
    EXPECT_TRUE(registry.WriteInteger("Number", -5));
    EXPECT_EQ(registry.ReadString("Text"), "hello");
    EXPECT_EQ(registry.ReadInteger("Number"), -5);
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_TRUE(registry.DeleteValue("Text"));
    EXPECT_FALSE(registry.ValueExists("Text"));
    registry.DeleteValue("Number");
    os::SetRegistryFileForTesting("");
    std::remove(file.c_str());
}
