// Data written to a file that cannot take it: every way a file is closed reports it, at the
// statement that closed it. The device that is always full stands for a full disk here
// (the full-disk runs of the runner are in full-disk.sh).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Harness.h"

namespace {

// The device is there and refuses writes. Windows has none (under Wine the name opens,
// and what reaches it is not reported back to the C library's streams the same way).
bool HaveFullDevice() {
#ifdef _WIN32
    return false;
#endif
    std::FILE* f = std::fopen("/dev/full", "wb");
    if (!f) return false;
    const bool refuses = std::fputc('x', f) == EOF || std::fflush(f) == EOF;
    std::fclose(f);
    return refuses;
}

// Main opens the full device and prints a short line (kept in the stream's buffer until the
// file is closed), then runs the case's lines from line 5.
std::string Script(const std::string& closing) {
    return "Sub Main\n"
           "  Open \"/dev/full\" For Output As #1\n"
           "  Print #1, \"short\"\n"
           "  Dim n As Long\n" +
           closing + "End Sub\n";
}

TEST(FileClose, AFailedWriteIsReportedByEveryWayOfClosing) {
    if (!HaveFullDevice()) GTEST_SKIP() << "no /dev/full that refuses writes on this machine";
    struct Case {
        const char* name;
        std::string closing;  // from line 5
        int line;             // of the "Device I/O error", 0: none
        const char* printed;  // what the script printed, if anything
    } cases[] = {
        {"Close #1", "  Close #1\n  Print \"after\"\n", 5, ""},
        {"Close without a number", "  Close\n  Print \"after\"\n", 5, ""},
        {"Reset", "  Reset\n  Print \"after\"\n", 5, ""},
        {"End", "  End\n  Print \"after\"\n", 5, ""},
        {"Stop in a plain run", "  Stop\n  Print \"after\"\n", 5, ""},
        {"the end of the run", "  n = 1\n", 6, ""},
        {"a trapped Close", "  On Error Resume Next\n  Close\n  Print Err.Number; Err.Description\n", 0,
         " 57 Device I/O error"},
        {"a closed number closed again", "  Close #1\n  On Error Resume Next\n  Close #1\n  Close\n  Print Err.Number\n",
         5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        basictest::Session s;
        const int32_t result = s.Run(Script(c.closing));
        std::string printed;
        for (const std::string& line : s.prints) printed += line;
        EXPECT_EQ(printed, c.printed);
        if (c.line == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(s.errors.empty());
            continue;
        }
        EXPECT_NE(result, 0);
        EXPECT_EQ(s.errors.size(), 1u);
        if (s.errors.empty()) continue;
        EXPECT_EQ(s.errors[0].kind, 2);
        EXPECT_EQ(s.errors[0].line, c.line);
        EXPECT_EQ(s.errors[0].text, "Device I/O error");
    }
}

TEST(FileClose, AStepRunEndsWithTheErrorOnTheLineThatEndedIt) {
    if (!HaveFullDevice()) GTEST_SKIP() << "no /dev/full that refuses writes on this machine";
    basictest::Session s;
    const std::vector<int> lines = basictest::StepTrace(Script("  n = 1\n"), true, &s);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), -1000 - 6);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].text, "Device I/O error");
}

}  // namespace
