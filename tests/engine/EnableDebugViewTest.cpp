// The debugger's view and break mode through the wrapper: bound from the real library,
// and absent (an empty stack, nothing known, the rest working as before) with a library
// of the twenty entry points only.
#include <gtest/gtest.h>

#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"
#include "src/engine/Enable.h"
#include "src/engine/EnableLibrary.h"

namespace {

const char* const Script =
    "Type Pt\n"
    "    X As Long\n"
    "End Type\n"
    "Sub Twice(ByVal v As Long)\n"
    "    Dim p As Pt\n"
    "    p.X = v * 2\n"
    "    Print p.X\n"
    "End Sub\n"
    "Sub Main\n"
    "    Dim v As Long\n"
    "    v = 3\n"
    "    Twice v + 1\n"
    "End Sub\n";

// Steps the script into Twice, paused on its Print line.
std::unique_ptr<TEnable> PausedInTwice() {
    auto wrapper = TEnable::Create(nullptr, "ZUZ/Iziziz", nullptr);
    wrapper->OnPrint = [](TEnable&, const char*) {};
    wrapper->AppendText(Script);
    wrapper->Compile();
    for (int k = 0; k < 20 && wrapper->CurrentLine() != 7; ++k) wrapper->DebugStepInto();
    return wrapper;
}

class EnableDebugView : public ::testing::Test {
protected:
    // The loaded library is shared by the whole process, so the default one is put back for
    // whichever test comes next. Wrappers are locals of the test bodies and are already gone by
    // then.
    void TearDown() override {
        enable::UnloadEngineLibrary();
        enable::LoadEngineLibrary();
    }
};

TEST_F(EnableDebugView, TheRealLibraryShowsTheStackAndTheVariables) {
    enable::UnloadEngineLibrary();
    enable::LoadEngineLibrary();
    ASSERT_TRUE(enable::HasDebugView());
    auto wrapper = PausedInTwice();
    ASSERT_EQ(wrapper->CurrentLine(), 7);
    ASSERT_EQ(wrapper->CallDepth(), 2);
    std::string name;
    int32_t line = 0;
    ASSERT_TRUE(wrapper->CallFrame(1, name, line));
    EXPECT_EQ(name + ":" + std::to_string(line), "Main:12");
    int32_t count = 0;
    // An empty path asks for the frame's own variables: the parameter v and the local p, which has
    // index 1. The path "p" below goes down to its members.
    ASSERT_TRUE(wrapper->VarCount(0, "", count));
    EXPECT_EQ(count, 2);
    enable::TVarItem item;
    ASSERT_TRUE(wrapper->Var(0, "", 1, item));
    EXPECT_EQ(item.name + " " + item.type + " " + item.value + " " + std::to_string(item.children), "p Pt {X: 8} 1");
    ASSERT_TRUE(wrapper->Var(0, "p", 0, item));
    EXPECT_EQ(item.name + "=" + item.value, "X=8");
    std::string value;
    // Both subs have a v. The result 30 comes from Main's v = 3; Twice's v = 4 would give 40.
    EXPECT_TRUE(wrapper->FrameValueString(1, "v * 10", value));
    EXPECT_EQ(value, "30");
    // With a depth of 2 the valid frames are 0 and 1. A failed read also clears the 30 left in
    // value.
    EXPECT_FALSE(wrapper->FrameValueString(2, "v", value));
    EXPECT_EQ(value, "");
}

TEST_F(EnableDebugView, ALibraryWithoutItStillRunsAndSteps) {
    enable::UnloadEngineLibrary();
    enable::LoadEngineLibrary(os::ModuleFolder(os::ThisModule()) + "twenty/" + os::SharedLibraryFileName("ENABLE32"));
    ASSERT_TRUE(enable::EngineLibraryLoaded());
    EXPECT_FALSE(enable::HasDebugView());
    auto wrapper = PausedInTwice();
    EXPECT_EQ(wrapper->Status(), 0);
    EXPECT_EQ(wrapper->CurrentLine(), 7);
    std::string value;
    wrapper->GetVarValueString("p.X", value);
    EXPECT_EQ(value, "8");
    EXPECT_EQ(wrapper->CallDepth(), 0);
    // The outputs start with values other than the expected ones, so the checks show that a failed
    // call resets them.
    std::string name = "kept";
    int32_t line = 5, count = 5;
    EXPECT_FALSE(wrapper->CallFrame(0, name, line));
    EXPECT_EQ(name, "");
    EXPECT_FALSE(wrapper->VarCount(0, "", count));
    EXPECT_EQ(count, 0);
    enable::TVarItem item;
    EXPECT_FALSE(wrapper->Var(0, "", 0, item));
    EXPECT_FALSE(wrapper->FrameValueString(0, "v", value));
    EXPECT_EQ(wrapper->Status(), 0) << "asking for what is not there changes nothing";
    wrapper->DebugStep();
    EXPECT_EQ(wrapper->CurrentLine(), 8);
}

const char* const Failing =
    "Sub Main\n"                 // 1
    "    Dim v As Long\n"        // 2
    "    v = 3\n"                // 3
    "    v = v \\ (v - 3)\n"   // 4
    "End Sub\n";                // 5

TEST_F(EnableDebugView, BreakModeKeepsTheCallsAtARunTimeErrorReadable) {
    enable::UnloadEngineLibrary();
    enable::LoadEngineLibrary();
    ASSERT_TRUE(enable::HasBreakMode());
    auto wrapper = TEnable::Create(nullptr, "ZUZ/Iziziz", nullptr);
    int errors = 0;
    wrapper->OnError = [&](TEnable&, const TEnOutputInfo&) { ++errors; };
    wrapper->AppendText(Failing);
    wrapper->Compile();
    std::string message;
    bool canStop = true;
    int32_t next = 0;
    ASSERT_TRUE(wrapper->LineInfo(2, canStop, next));
    EXPECT_FALSE(canStop);
    EXPECT_EQ(next, 3);
    ASSERT_TRUE(wrapper->SetBreakpoint(3, "", "", message)) << message;
    wrapper->DebugRun(1000000);
    EXPECT_EQ(wrapper->CurrentLine(), 3);
    EXPECT_EQ(wrapper->StopInfo().reason, enable::TStopReason::Breakpoint);
    wrapper->DebugRun(1000000);
    EXPECT_EQ(errors, 1);
    EXPECT_NE(wrapper->Status(), 0);
    EXPECT_TRUE(wrapper->BrokenAtError());
    const enable::TStopInfo stop = wrapper->StopInfo();
    EXPECT_EQ(stop.reason, enable::TStopReason::Error);
    EXPECT_EQ(stop.line, 4);
    EXPECT_EQ(stop.errorNumber, 11);
    EXPECT_EQ(stop.errorSource, "Main");
    EXPECT_EQ(stop.description, "Division by zero");
    EXPECT_EQ(wrapper->CallDepth(), 1);
    std::string value;
    wrapper->GetVarValueString("v", value);
    EXPECT_EQ(value, "3");
    wrapper->DebugStepInto();  // no step goes on from the error
    EXPECT_EQ(wrapper->CurrentLine(), 4);
    EXPECT_EQ(errors, 1);
    // Reopening the context ends the error state and drops the calls kept for reading.
    wrapper->ReopenContext();
    EXPECT_FALSE(wrapper->BrokenAtError());
    EXPECT_EQ(wrapper->CallDepth(), 0);
}

TEST_F(EnableDebugView, WithoutBreakModeAnErrorLeavesNothingToRead) {
    enable::UnloadEngineLibrary();
    enable::LoadEngineLibrary(os::ModuleFolder(os::ThisModule()) + "twenty/" + os::SharedLibraryFileName("ENABLE32"));
    ASSERT_FALSE(enable::HasBreakMode());
    auto wrapper = TEnable::Create(nullptr, "ZUZ/Iziziz", nullptr);
    wrapper->OnError = [](TEnable&, const TEnOutputInfo&) {};
    wrapper->AppendText(Failing);
    wrapper->Compile();
    std::string message = "kept";
    bool canStop = true;
    int32_t next = 7;
    EXPECT_FALSE(wrapper->SetBreakpoint(3, "", "", message));
    EXPECT_EQ(message, "");
    EXPECT_FALSE(wrapper->LineInfo(3, canStop, next));
    EXPECT_FALSE(canStop);
    EXPECT_EQ(next, -1);
    wrapper->DebugRun(1000000);  // nothing: Go steps instead
    EXPECT_EQ(wrapper->CurrentLine(), 1);
    EXPECT_EQ(wrapper->StopInfo().reason, enable::TStopReason::None);
    for (int k = 0; k < 4; ++k) wrapper->DebugStepInto();
    EXPECT_NE(wrapper->Status(), 0);
    EXPECT_FALSE(wrapper->BrokenAtError());
    std::string value = "kept";
    // With no call left to read, GetVarValueString leaves the caller's string untouched, whereas
    // FrameValueString empties it on failure.
    wrapper->GetVarValueString("v", value);
    EXPECT_EQ(value, "kept");
}

}  // namespace
