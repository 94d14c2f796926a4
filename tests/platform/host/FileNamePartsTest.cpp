/*
 * Checks how the host takes paths apart, completes relative names and writes text into a caller's
 * buffer. The functions are plain and share no state, so each table row stands alone.
 */
#include "platform/host/FileNameParts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// In every row dir and whole joined give path again, and name and ext joined give whole; dir keeps
// its final separator or drive colon.
struct PathCase {
    const char* path;
    const char* dir;
    const char* whole;
    const char* name;
    const char* ext;
};

class FileNameParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileNameParts, SplitsAtEitherSeparatorAndTheDrive) {
    const PathCase& c = GetParam();
    EXPECT_EQ(host::FileDirOf(c.path), c.dir);
    EXPECT_EQ(host::WholeFileNameOf(c.path), c.whole);
    EXPECT_EQ(host::FileNameOf(c.path), c.name);
    EXPECT_EQ(host::FileExtOf(c.path), c.ext);
}

// A dot in a folder name starts no extension, only the last dot of the file name does, and ".bas"
// is all extension with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileNameParts,
    ::testing::Values(PathCase{"C:\\Scripts\\a.bas", "C:\\Scripts\\", "a.bas", "a", ".bas"},
                      PathCase{"/tmp/scripts/Report.BAS", "/tmp/scripts/", "Report.BAS", "Report", ".BAS"},
                      PathCase{"C:\\mixed/dir\\x.y.z", "C:\\mixed/dir\\", "x.y.z", "x.y", ".z"},
                      PathCase{"a.bas", "", "a.bas", "a", ".bas"}, PathCase{"C:a.bas", "C:", "a.bas", "a", ".bas"},
                      PathCase{"C:\\", "C:\\", "", "", ""}, PathCase{"dir.ext\\noext", "dir.ext\\", "noext", "noext", ""},
                      PathCase{".bas", "", ".bas", "", ".bas"}, PathCase{"", "", "", "", ""},
                      PathCase{"\\\\server\\share\\m.trp", "\\\\server\\share\\", "m.trp", "m", ".trp"}));

// A leading separator of either kind or a drive makes a name absolute and leaves it alone. An
// empty name stays empty instead of becoming the folder.
TEST(FileNameParts, RelativeNamesAreTakenFromTheHostFolder) {
    struct { const char* name; const char* expected; } cases[] = {
        {"a.bas", "/host/bin/a.bas"},          {"System\\a.bas", "/host/bin/System\\a.bas"},
        {"/abs/a.bas", "/abs/a.bas"},          {"\\root\\a.bas", "\\root\\a.bas"},
        {"C:\\Scripts\\a.bas", "C:\\Scripts\\a.bas"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(host::ExeFileNameOf(c.name, "/host/bin/"), c.expected) << c.name;
}

// Capacity includes the final NUL, so "abcd" with 4 becomes "abc".
TEST(FileNameParts, WriteTextStaysWithinTheCapacity) {
    struct { const char* text; int32_t capacity; const char* expected; } cases[] = {
        {"abc", 4, "abc"}, {"abcd", 4, "abc"}, {"abc", 1, ""}, {"", 8, ""},
    };
    for (const auto& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        host::WriteText(c.text, buffer, c.capacity);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.capacity], '#') << "nothing past the capacity";
    }
    // A capacity of zero or less, or a null buffer, must write nothing, not even the NUL.
    char untouched[2] = {'#', '#'};
    host::WriteText("abc", untouched, 0);
    host::WriteText("abc", untouched, -5);
    host::WriteText("abc", nullptr, 10);
    EXPECT_EQ(untouched[0], '#');
}

}  // namespace
