// The watch list evaluated through the debug controller's engine: a real engine over the
// real interpreter library, stepped to a point where the script's variables hold values.
#include <gtest/gtest.h>

#include <functional>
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

// An engine that counts the watch evaluations asked of it.
class TCountingEngine : public TClientBasic {
public:
    using TClientBasic::TClientBasic;
    void GetVarValueString(const std::string& name, std::string& value) override {
        ++reads;
        TClientBasic::GetVarValueString(name, value);
    }
    int reads = 0;
};

// A watch added while no step ran is the only one evaluated, so adding n watches costs n
// evaluations, not n * n; once the engine moved or the list changed behind the window,
// an add evaluates every item again.
TEST_F(WatchRefresh, AnAddEvaluatesTheOthersOnlyWhenTheEngineMoved) {
    TDebugObject debugger;
    TWndWatch window(nullptr, &debugger);
    auto counting = TEnable::Create<TCountingEngine>(nullptr, "ZUZ/Iziziz", nullptr);
    TCountingEngine& engine = *counting;
    debugger.Engine = std::move(counting);
    engine.OnError = [](TEnable&, const TEnOutputInfo&) {};
    engine.AppendText(kScript);
    engine.Compile();
    engine.DebugStepInto();
    engine.DebugStepInto();  // n = 41 has run
    window.RefreshValues();

    struct Step {
        const char* name;
        std::function<void()> before;  // what happens before the adds
        const char* word;
        int adds;
        int reads;  // evaluations the adds ask of the counting engine (-1: it is gone)
        std::vector<std::string> items;  // the list afterwards, when given
    } steps[] = {
        {"300 adds with no step between", [] {}, "n", 300, 300, {}},
        {"an add after a step", [&] { engine.DebugStepInto(); }, "s", 1, 301, {}},
        {"an add after items came into the list behind the window",
         [&] { window.lbWatch->Items().Clear(); window.lbWatch->Items().Add("s:stale"); }, "e", 1, 2,
         {"e:(Undefined)", "s:Ada"}},
        {"an add after the engine was replaced",
         [&] { Run(debugger, kScript, 1); }, "n", 1, -1, {"e:(Undefined)", "n:0", "s:(Undefined)"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        const int before = step.reads >= 0 ? engine.reads : 0;
        client.Answer = std::string("WordAtCursor=") + step.word;
        for (int i = 0; i < step.adds; ++i) window.Add1Click();
        if (step.reads >= 0) {
            EXPECT_EQ(engine.reads - before, step.reads);
        }
        if (!step.items.empty()) {
            EXPECT_EQ(Items(window), step.items);
        }
    }
}

}  // namespace
