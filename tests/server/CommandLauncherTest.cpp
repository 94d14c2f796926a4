/*
 * Drives the launcher as a table of named commands: handlers are registered under a name, found
 * again without regard to case, and the launch answers 1 when a handler ran through and 0
 * otherwise. The fixture fills the table with recording handlers that append to calls, so a test
 * launches a name and then looks at what was recorded. Tests of errors and states add handlers of
 * their own to the same table. The last tests build their objects directly and cover interface
 * queries, reference counting and the process depth counter.
 */
#include "src/server/RT_ClientServerInterface.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/OsText.h"
#include "tests/host/FakeClient.h"

namespace {

// Not in alphabetical order, RemoveWatch standing before RemoveAllWatch, so the test of the sorted
// table shows that the launcher does the ordering.
const std::vector<std::string> MacroProcesses = {
    "AddWatch", "RemoveWatch", "RemoveAllWatch", "Animate", "ViewWindow", "ExecuteSystemCommand", "RunDialogEditor",
    "RunMacro", "Reset", "Go", "Pause", "StepInto", "StepOver"};

// The parameters are copied as text, so they can be compared after the launch has returned; the
// view is a bare pointer that holds no reference.
struct Call {
    std::string process;
    IInterface* view;
    std::string parameters;
};

class CommandLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        // Each handler carries its own copy of the name it was registered under, so a recorded
        // call tells which entry ran and not which spelling was asked for.
        for (const std::string& name : MacroProcesses)
            launcher.RegisterCommand(name, [this, name](IInterface* view, const char* parameters) {
                calls.push_back({name, view, parameters});
            });
    }

    TCommandLauncher launcher;
    std::vector<Call> calls;
};

TEST_F(CommandLauncher, NamesMatchWithoutRegardToCase) {
    TFakeDocumentView view;
    for (const char* spelling : {"RunMacro", "runmacro", "RUNMACRO", "rUnMaCrO"}) {
        SCOPED_TRACE(spelling);
        calls.clear();
        EXPECT_EQ(launcher.LaunchCommand(spelling, "FileName=C:\\a.bas", 0, &view), 1);
        // An assertion, because the lines after it index the first call.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].process, "RunMacro");
        EXPECT_EQ(calls[0].view, &view);
        EXPECT_EQ(calls[0].parameters, "FileName=C:\\a.bas");
    }
    // Four launches with this view must leave no reference behind.
    EXPECT_EQ(view.References, 0);
}

TEST_F(CommandLauncher, EveryRegisteredNameIsFoundInTheSortedTable) {
    ASSERT_EQ(launcher.CommandCount(), MacroProcesses.size());
    // Strictly less also rules out two entries that differ only in case.
    for (std::size_t i = 1; i < launcher.CommandCount(); ++i)
        EXPECT_LT(os::CompareTextNoCase(launcher.CommandName(i - 1), launcher.CommandName(i)), 0);
    // Looking up every name reaches the first and last entries too, where a search that halves its
    // range most easily goes wrong.
    for (const std::string& name : MacroProcesses) {
        calls.clear();
        EXPECT_EQ(launcher.LaunchCommand(name.c_str(), "", 0, nullptr), 1) << name;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].process, name);
    }
}

TEST_F(CommandLauncher, UnknownNamesRunNothing) {
    // A "Macro:" prefix or a leading space is not stripped, and neither a shortened nor a
    // lengthened name matches. "A" sorts before the first entry and "Zzz" after the last, so the
    // search also runs off both ends.
    for (const char* name : {"", "Macro:RunMacro", "Macro:Go", "Run", "RunMacroX", " RunMacro", "Zzz", "A"}) {
        EXPECT_EQ(launcher.LaunchCommand(name, "", 0, nullptr), 0) << name;
    }
    EXPECT_EQ(launcher.LaunchCommand(nullptr, nullptr, 0, nullptr), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommandLauncher, FirstRegistrationWins) {
    bool secondRan = false;
    // Differs from the fixture's "Go" only in case, so it counts as the same name: the table does
    // not grow and the earlier handler stays.
    launcher.RegisterCommand("GO", [&](IInterface*, const char*) { secondRan = true; });
    EXPECT_EQ(launcher.CommandCount(), MacroProcesses.size());
    EXPECT_EQ(launcher.LaunchCommand("go", "", 0, nullptr), 1);
    EXPECT_FALSE(secondRan);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].process, "Go");
}

TEST_F(CommandLauncher, HandlerGetsTheViewHeldAndEmptyTextForNull) {
    TFakeDocumentView view;
    // Both start values differ from the expected ones, so a handler that did not run would be
    // noticed.
    int32_t referencesDuringCall = -1;
    std::string parameters = "stale";
    launcher.RegisterCommand("Probe", [&](IInterface*, const char* text) {
        referencesDuringCall = view.References;
        // Building a string from a null pointer is undefined, so the launcher has to turn null
        // parameters into empty text before the call.
        parameters = text;
    });
    EXPECT_EQ(launcher.LaunchCommand("Probe", nullptr, 0, &view), 1);
    // One reference during the call and none after it: the launcher holds the view just as long as
    // the handler runs.
    EXPECT_EQ(referencesDuringCall, 1);
    EXPECT_EQ(view.References, 0);
    EXPECT_EQ(parameters, "");
}

// At namespace scope, so the reporter lambda can reach it without a capture.
std::vector<std::string> Reported;

TEST_F(CommandLauncher, RecordWithoutHandlerAndThrowingHandlerAnswerZero) {
    // A null handler still makes an entry, but launching it answers 0 like an unknown name.
    launcher.RegisterCommand("Empty", nullptr);
    launcher.RegisterCommand("Throws", [](IInterface*, const char*) { throw std::runtime_error("inside"); });
    // An int carries no message, so the reporter is given "Unknown error" for it.
    launcher.RegisterCommand("ThrowsInt", [](IInterface*, const char*) { throw 42; });
    EXPECT_EQ(launcher.LaunchCommand("Empty", "", 0, nullptr), 0);
    EXPECT_EQ(launcher.LaunchCommand("Throws", "", 0, nullptr), 0);  // no reporter: silent

    Reported.clear();
    SetEscapedErrorReporter([](const char* message) { Reported.push_back(message); });
    EXPECT_EQ(launcher.LaunchCommand("Throws", "", 0, nullptr), 0);
    EXPECT_EQ(launcher.LaunchCommand("ThrowsInt", "", 0, nullptr), 0);
    // An exception from the reporter must not leave the launch either; the answer is still 0 and
    // the list gains nothing.
    SetEscapedErrorReporter([](const char*) { throw std::runtime_error("the reporter too"); });
    EXPECT_EQ(launcher.LaunchCommand("Throws", "", 0, nullptr), 0);
    // The reporter is set through a free function and not on the launcher, so it is taken out
    // again for the tests that follow.
    SetEscapedErrorReporter(nullptr);
    EXPECT_EQ(Reported, (std::vector<std::string>{"inside", "Unknown error"}));
}

TEST_F(CommandLauncher, CommandStateGivesInitialOutputsWithoutStateHandler) {
    for (const char* name : {"RunMacro", "StepOver", "Unknown", ""}) {
        // The start values differ from every expected output, which proves that all five are
        // written, for unknown names too.
        int32_t s1 = 7, s2 = 7, s3 = 7;
        bool f1 = true, f2 = true;
        launcher.GetCommandState(name, "", nullptr, &s1, &s2, &s3, &f1, &f2);
        EXPECT_EQ(std::vector<int32_t>({s1, s2, s3}), std::vector<int32_t>({-1, 0, -1})) << name;
        EXPECT_FALSE(f1);
        EXPECT_FALSE(f2);
    }
    launcher.GetCommandState(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(CommandLauncher, StateHandlerFillsTheOutputs) {
    // The state handler receives outputs that already hold the initial values, hence s1 is -1 on
    // entry. The second flag depends on the parameters, which shows that they arrive.
    launcher.RegisterCommand(
        "Stateful", [](IInterface*, const char*) {},
        [](IInterface*, const char* parameters, int32_t& s1, int32_t& s2, int32_t& s3, bool& f1, bool& f2) {
            EXPECT_EQ(s1, -1);
            s1 = 1, s2 = 2, s3 = 3, f1 = true, f2 = std::string(parameters) == "X=1";
        });
    int32_t s1 = 0, s2 = 0, s3 = 0;
    bool f1 = false, f2 = false;
    launcher.GetCommandState("STATEFUL", "X=1", nullptr, &s1, &s2, &s3, &f1, &f2);
    EXPECT_EQ(std::vector<int32_t>({s1, s2, s3}), std::vector<int32_t>({1, 2, 3}));
    EXPECT_TRUE(f1);
    EXPECT_TRUE(f2);
    // The handler writes through references, so with null outputs the launcher has to lend it
    // variables of its own.
    launcher.GetCommandState("Stateful", "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

struct QueryCase {
    const char* what;
    TGuid iid;
    bool answers;
};

TEST(InterfacedObjectNoRef, AnswersItsIdentifiersAndIgnoresCounting) {
    TCommandLauncher launcher;
    TProcessControl control;
    const std::vector<QueryCase> launcherCases = {{"ICommandLauncher", IID_ICommandLauncher, true},
                                                  {"IInterface", IID_IInterface, true},
                                                  {"IProcessControl", IID_IProcessControl, false},
                                                  {"IServerModule", IID_IServerModule, false}};
    for (const QueryCase& c : launcherCases) {
        // Starts non-null, so a refused query must set it to null itself.
        void* object = &launcher;
        EXPECT_EQ(launcher.QueryInterface(c.iid, &object), c.answers ? S_Ok : E_NoInterface) << c.what;
        EXPECT_EQ(object, c.answers ? static_cast<ICommandLauncher*>(&launcher) : nullptr) << c.what;
    }
    void* object = nullptr;
    EXPECT_EQ(control.QueryInterface(IID_IProcessControl, &object), S_Ok);
    EXPECT_EQ(object, static_cast<IProcessControl*>(&control));
    EXPECT_EQ(control.QueryInterface(IID_ICommandLauncher, &object), E_NoInterface);
    // A null output pointer is refused even for an identifier the object does support.
    EXPECT_EQ(control.QueryInterface(IID_IProcessControl, nullptr), E_NoInterface);

    // More releases than references: both objects live on the stack, so a count that deleted them
    // at zero would be fatal. The launch at the end shows that the launcher still works.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(launcher.Release(), 0);
        EXPECT_EQ(control.Release(), 0);
    }
    EXPECT_EQ(launcher.AddRef(), 0);
    launcher.RegisterCommand("Go", [](IInterface*, const char*) {});
    EXPECT_EQ(launcher.LaunchCommand("Go", "", 0, nullptr), 1);
}

TEST(ProcessControl, CountsWithoutBounds) {
    TProcessControl control;
    EXPECT_EQ(control.GetProcessDepth(), 0);
    control.SetProcessDepth(5);
    // The second argument does not set the step: 0 and 99 each take off one, from 5 to 3.
    control.DecrementProcessDepth(nullptr, 0);
    control.DecrementProcessDepth(nullptr, 99);
    EXPECT_EQ(control.GetProcessDepth(), 3);
    control.SetProcessDepth(0);
    control.DecrementProcessDepth(nullptr, 0);
    EXPECT_EQ(control.GetProcessDepth(), -1);
    control.IncrementProcessDepth(nullptr, 0);
    control.IncrementProcessDepth(nullptr, 0);
    EXPECT_EQ(control.GetProcessDepth(), 1);
    // The counter wraps around from the largest value to the smallest. Signed overflow is
    // undefined in C++, so a plain increment of an int32_t could not promise this.
    control.SetProcessDepth(INT32_MAX);
    control.IncrementProcessDepth(nullptr, 0);
    EXPECT_EQ(control.GetProcessDepth(), INT32_MIN);
}

}  // namespace
