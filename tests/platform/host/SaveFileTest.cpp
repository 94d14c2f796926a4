// Saving a document: a new file beside the old one, renamed over it, so that a save that
// cannot be made leaves the old file as it was (the full disk is in full-disk.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/os/OsFileSystem.h"
#include "tests/runtime/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Entries(const fs::path& folder) {
    size_t n = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

TEST(SaveFile, ReplacesTheFileOrLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        // Makes the target in the folder and answers the path to save to.
        std::function<fs::path(const fs::path& folder)> make;
        bool saved;
    } cases[] = {
        {"a plain file", [](const fs::path& f) { std::ofstream(f / "doc.bas") << "old\n"; return f / "doc.bas"; }, true},
        {"a file that is not there yet", [](const fs::path& f) { return f / "new.bas"; }, true},
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "doc.bas"); return f / "doc.bas"; }, false},
        {"a file in a folder that is not there", [](const fs::path& f) { return f / "gone" / "doc.bas"; }, false},
#ifndef _WIN32
        {"a link to a file",
         [](const fs::path& f) {
             std::ofstream(f / "real.bas") << "old\n";
             fs::create_symlink(f / "real.bas", f / "doc.bas");
             return f / "doc.bas";
         },
         true},
        {"a pipe", [](const fs::path& f) { ::mkfifo((f / "doc.bas").c_str(), 0644); return f / "doc.bas"; }, false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const fs::path folder = scratch.Path();
        const fs::path target = c.make(folder);
        const size_t before = Entries(folder);
        const fs::file_status status = fs::symlink_status(target);
        std::string error;
        EXPECT_EQ(os::ReplaceFileContents(target.string(), "new\r\n", error), c.saved) << error;
        if (c.saved) {
            EXPECT_EQ(Contents(target), "new\r\n");
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_FALSE(error.empty());
        }
        // Nothing left beside it, and a link or anything not saved keeps its kind.
        EXPECT_EQ(Entries(folder), before + (fs::exists(status) ? 0 : c.saved ? 1 : 0));
        if (fs::exists(status)) {
            EXPECT_EQ(fs::symlink_status(target).type(), status.type());
        }
    }
}

#ifndef _WIN32
TEST(SaveFile, KeepsTheOldFilesPermissions) {
    ScratchFolder scratch;
    const std::string file = scratch.Write("doc.bas", "old\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(os::ReplaceFileContents(file, "new\n", error)) << error;
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

}  // namespace
