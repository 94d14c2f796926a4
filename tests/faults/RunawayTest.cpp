// A runaway macro under Run Macro: the endless loop of examples/runaway.bas ends with the
// run-time error "Execution interrupted", shown as every run-time error is, once the user
// presses Ctrl+Break; the module is whole afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/host/ModuleHost.h"
#include "tests/runtime/ScratchFolder.h"

namespace {

std::string Runaway() {
    const char* source = std::getenv("MS_SOURCE_DIR");
    return std::string(source ? source : "../..") + "/examples/runaway.bas";
}

class RunawayMacro : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }

    // Runs the script and answers what the module showed.
    std::string RunMacro(const std::string& script) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(host.Send("Macro:RunMacro", "FileName=" + script));
        return testing::internal::GetCapturedStdout();
    }
    // The module runs a plain script as ever afterwards.
    void ExpectAPlainRunAfterwards() {
        host.screen.onBreakQuestion = nullptr;
        const std::string shown = RunMacro(scratch.Write("plain.bas", "Sub Main\nPrint \"plain \" & 6 * 7\nEnd Sub\n"));
        EXPECT_NE(shown.find("plain 42"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("interrupted"), std::string::npos) << shown;
    }

    ScratchFolder scratch;
    host::TModuleHost host;
};

TEST_F(RunawayMacro, CtrlBreakStopsTheLoopWithTheRunTimeErrorPath) {
    // The user presses the key once the loop has been asked about it a few times.
    int questions = 0;
    host.screen.onBreakQuestion = [&] { return ++questions == 5; };
    const std::string shown = RunMacro(Runaway());
    EXPECT_EQ(questions, 5) << "asked again after the press, or never asked";
    EXPECT_NE(shown.find("Counting for ever"), std::string::npos) << shown;
    // The run-time error's box, with the offer to open the script at the line.
    EXPECT_NE(shown.find("Execution interrupted"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Edit and debug?"), std::string::npos) << shown;
    ExpectAPlainRunAfterwards();
}

TEST_F(RunawayMacro, OnErrorCannotTrapCtrlBreak) {
    const std::string script = scratch.Write("trapping.bas",
                                             "Sub Main\n"
                                             "    On Error Resume Next\n"
                                             "    Do\n"
                                             "    Loop\n"
                                             "End Sub\n");
    host.screen.onBreakQuestion = [] { return true; };
    const std::string shown = RunMacro(script);
    EXPECT_NE(shown.find("Execution interrupted"), std::string::npos) << shown;
    ExpectAPlainRunAfterwards();
}

#ifdef _WIN32
// The real key: held down through the run, as a user holds it, and seen by the
// interpreter through the system's key state.
TEST_F(RunawayMacro, TheBreakKeyOfTheKeyboardStopsTheLoop) {
    keybd_event(VK_CANCEL, 0x46, 0, 0);
    const std::string shown = RunMacro(Runaway());
    keybd_event(VK_CANCEL, 0x46, KEYEVENTF_KEYUP, 0);
    GetAsyncKeyState(VK_CANCEL);  // forget the press for the run below
    EXPECT_NE(shown.find("Execution interrupted"), std::string::npos) << shown;
    ExpectAPlainRunAfterwards();
}
#endif

}  // namespace
