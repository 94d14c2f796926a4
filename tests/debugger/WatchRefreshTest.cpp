// The watch list evaluated through the debug controller's engine: a real engine over the
// real interpreter library, stepped to a point where the script's variables hold values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/OsMessageBox.h"
#include "src/debugger/DebugObject.h"
#include "src/debugger/WinWatch.h"
#include "src/engine/EnableLibrary.h"
#include "tests/host/FakeClient.h"
#include "tests/platform/forms/FormsFixture.h"

using namespace forms;

namespace {

class WatchRefresh : public THeadlessForms {
protected:
    void SetUp() override {
        THeadlessForms::SetUp();
        enable::LoadEngineLibrary();
        previousBoxes_ = os::SetMessageBoxResponder([](const os::MessageBoxRequest&) { return os::IdCancel; });
    }
    void TearDown() override {
        os::SetMessageBoxResponder(previousBoxes_);
        THeadlessForms::TearDown();
    }
    // A fresh engine on the controller, stepped steps lines into the script.
    void Run(TDebugObject& debugger, const std::string& script, int steps) {
        debugger.Engine = TClientBasic::CreateForHost();
        debugger.Engine->OnError = [](TEnable&, const TEnOutputInfo&) {};
        debugger.Engine->AppendText(script);
        debugger.Engine->Compile();
        ASSERT_EQ(debugger.Engine->Status(), 0);
        for (int i = 0; i < steps; ++i) debugger.Engine->DebugStepInto();
    }
    static std::vector<std::string> Items(TWndWatch& window) { return window.lbWatch->Items().Lines(); }

    TCurrentFakeClient client;
    os::MessageBoxResponder previousBoxes_;
};

const char* const kScript =
    "Sub Main\n"
    "    Dim n As Long, s As String, e As String\n"
    "    n = 41\n"
    "    s = \"Ada\"\n"
    "    e = \"\"\n"
    "    n = n / 0\n"
    "End Sub\n";

TEST_F(WatchRefresh, ValuesComeFromTheEngineAndAnythingUnreadableIsUndefined) {
    TDebugObject debugger;
    TWndWatch window(nullptr, &debugger);
    window.RefreshValues();  // no items: nothing to do
    Run(debugger, kScript, 4);
    for (const char* item : {"s:x:(Undefined)", "n:(Undefined)", "e:(Undefined)", "nosuch:(Undefined)"})
        window.lbWatch->Items().Add(item);
    window.lbWatch->SetItemIndex(1);
    window.RefreshValues();
    // The name ends at its first colon; a variable holding an empty string is undefined.
    EXPECT_EQ(Items(window), (std::vector<std::string>{"e:(Undefined)", "n:41", "nosuch:(Undefined)", "s:Ada"}));
    EXPECT_EQ(window.lbWatch->ItemIndex(), 1);

    client.Answer = "WordAtCursor=N";
    window.Add1Click();  // a new watch is evaluated at once
    // "N:(Undefined)" sorted before "n:41"; the refresh does not move it.
    EXPECT_EQ(Items(window), (std::vector<std::string>{"e:(Undefined)", "N:41", "n:41", "nosuch:(Undefined)", "s:Ada"}));

    debugger.Engine->DebugStepInto();  // the division by zero: no step goes on, the state stays readable
    ASSERT_NE(debugger.Engine->Status(), 0);
    window.RefreshValues();
    EXPECT_EQ(Items(window), (std::vector<std::string>{"e:(Undefined)", "N:41", "n:41", "nosuch:(Undefined)", "s:Ada"}));
    debugger.Engine->DebugStepInto();
    window.RefreshValues();
    EXPECT_EQ(Items(window)[2], "n:41");

    Run(debugger, kScript, 4);
    window.RefreshValues();
    debugger.Engine.reset();
    window.RefreshValues();  // no engine: every watch undefined
    for (const auto& item : Items(window)) EXPECT_EQ(item.substr(item.find(':')), ":(Undefined)") << item;
}

}  // namespace
