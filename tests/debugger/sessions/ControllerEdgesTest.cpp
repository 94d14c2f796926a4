// The debugger's processes through the real library where a terminal session cannot reach:
// the editor's notifications, the dialog editor's refusal during Go, documents other than
// the linked one, a host with no document, and an editor whose replies are malformed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "include/Enable32.h"
#include "platform/host/ModuleHost.h"
#include "tests/runtime/ScratchFolder.h"

namespace {

const char* const LongLoop =
    "Sub Main\n"
    "    Dim i As Long\n"
    "    For i = 1 To 100000\n"
    "        i = i + 0\n"
    "    Next i\n"
    "End Sub\n";

class ControllerEdges : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }
    void TearDown() override {
        // Closing takes a document out of the list: close from a copy of it.
        std::vector<host::THostDocument*> open;
        for (const auto& document : host.documents.Documents()) open.push_back(document.get());
        for (host::THostDocument* document : open)
            if (!host.documents.IsClosed(document)) host.actions.Close(*document);
    }

    host::THostDocument& Open(const std::string& name, const std::string& text) {
        host::THostDocument* document = host.documents.Open(scratch.Write(name, text));
        EXPECT_NE(document, nullptr);
        return *document;
    }
    // Requests the editor received for "TextEdit:ExecuteSystemCommand" that hold text.
    int EditorRequestsHolding(const std::string& text) const {
        int n = 0;
        for (const auto& request : host.textEdit.Requests())
            if (request.parameters.find(text) != std::string::npos) ++n;
        return n;
    }

    ScratchFolder scratch;
    host::TModuleHost host;
};

TEST_F(ControllerEdges, ShutDownFreesTheControllerOnceAndBreakPointAloneCreatesNone) {
    host::THostDocument& document = Open("shutdown.bas", LongLoop);
    // No controller yet: a breakpoint notification is not a first command.
    EXPECT_TRUE(host.Send("Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=3"));
    EXPECT_EQ(EditorRequestsHolding("LinkWithDebugger"), 0);

    EXPECT_TRUE(host.Send("Macro:StepInto"));
    EXPECT_EQ(EditorRequestsHolding("Action=Link "), 1);
    EXPECT_EQ(document.Text().Highlight(), 2);
    host.Send("Macro:ExecuteSystemCommand", "Command= shutdown ");
    EXPECT_EQ(EditorRequestsHolding("Action=UnLink"), 1);
    host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
    EXPECT_EQ(EditorRequestsHolding("Action=UnLink"), 1);
    // The next command starts a new session, which links again.
    host.Send("Macro:StepInto");
    EXPECT_EQ(EditorRequestsHolding("Action=Link "), 2);
}

TEST_F(ControllerEdges, CommandsForAnotherDocumentOrWithoutOneDoNothing) {
    EXPECT_TRUE(host.Send("Macro:StepInto"));  // no document at all: no controller stays
    EXPECT_EQ(EditorRequestsHolding("LinkWithDebugger"), 0);

    host::THostDocument& linked = Open("linked.bas", LongLoop);
    host.Send("Macro:StepInto");
    EXPECT_EQ(linked.Text().Highlight(), 2);
    host::THostDocument& other = Open("other.bas", LongLoop);
    const size_t before = host.textEdit.Requests().size();
    host.Send("Macro:StepInto");
    host.Send("Macro:Go");
    EXPECT_EQ(host.textEdit.Requests().size(), before);
    EXPECT_EQ(other.Text().Highlight(), -1);
    host.documents.Show(&linked);
    host.Send("Macro:StepInto");
    EXPECT_EQ(linked.Text().Highlight(), 3);
}

TEST_F(ControllerEdges, DialogEditorIsRefusedDuringGoOnly) {
    Open("designer.bas", LongLoop);
    host.Send("Macro:StepInto");
    std::vector<std::string> shown;
    int pumps = 0;
    host.screen.onPumped = [&] {
        if (++pumps != 3) return;
        testing::internal::CaptureStdout();
        host.Send("Macro:RunDialogEditor");
        shown.push_back(testing::internal::GetCapturedStdout());
        host.Send("Macro:Pause");
    };
    host.Send("Macro:Go");
    host.screen.onPumped = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Cannot run Dialog Editor on a macro which is running in 'Go' debug mode."),
              std::string::npos);
    // Paused, the designer may open: no refusal.
    testing::internal::CaptureStdout();
    host.Send("Macro:RunDialogEditor");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Cannot run"), std::string::npos);
}

// The controller compiles the document's own lines: each whole, or none when the editor
// could not pass one whole, with the line named and selected.
TEST_F(ControllerEdges, LongLinesAreReadWholeOrTheCompileIsRefused) {
    const size_t limit = ENA_MAX_LINE_LENGTH;
    std::string sum = "    t = 1";
    for (int i = 1; i < 150; ++i) sum += " + 1";
    struct Case {
        const char* name;
        std::string line;  // the document's third line
        const char* box;   // the error shown, or none
        int highlight;     // after the second step
    } cases[] = {
        {"a sum of 150 terms", sum, nullptr, 2},
        {"a comment at the limit", "    '" + std::string(limit - 5, 'c'), nullptr, 3},
        {"a comment one past it", "    '" + std::string(limit - 4, 'c'),
         "Line 3 is longer than the editor can pass to the debugger", -1},
        {"a string far past it", "    s = \"" + std::string(3 * limit, 's') + "\"",
         "Line 3 is longer than the editor can pass to the debugger", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::THostDocument& document = Open("long.bas", "Sub Main\n    x = 1\n" + c.line + "\nEnd Sub\n");
        testing::internal::CaptureStdout();
        host.Send("Macro:StepInto");
        host.Send("Macro:StepInto");
        const std::string shown = testing::internal::GetCapturedStdout();
        if (c.box) {
            EXPECT_NE(shown.find(c.box), std::string::npos) << shown.substr(0, 200);
            EXPECT_EQ(document.Text().SelectedLine(), 2);
            EXPECT_EQ(document.Text().Highlight(), -1);
        } else {
            EXPECT_EQ(shown.find("longer than"), std::string::npos);
            EXPECT_EQ(document.Text().Highlight(), c.highlight);
        }
        host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
        host.actions.Close(document);
    }
}

// An editor that answers every request with what the case gives.
class TOddEditor final : public host::IProcessServer {
public:
    std::function<std::string(const std::string& process, const std::string& parameters)> answer;
    int textRequests = 0;

    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface*) override {
        if (process == "GetTextAt") ++textRequests;
        const std::string reply = answer(process, parameters);
        if (capacity > 0) {
            // Fills the whole buffer when the reply is longer, with no terminator.
            const size_t n = std::min(reply.size(), static_cast<size_t>(capacity));
            std::memcpy(parameters, reply.data(), n);
            if (n < static_cast<size_t>(capacity)) parameters[n] = '\0';
        }
        return true;
    }
    std::string FileName() const override { return "odd"; }
};

TEST_F(ControllerEdges, MalformedEditorRepliesEndAsTheNeutralValue) {
    Open("odd.bas", LongLoop);
    TOddEditor odd;
    host.router.AddServer("TextEdit", &odd);
    struct Case {
        const char* name;
        std::function<std::string(const std::string&, const std::string&)> answer;
        int maxTextRequests;
    } cases[] = {
        {"no Length", [](const std::string&, const std::string&) { return std::string("Nothing=1"); }, 0},
        {"a Length of 2,000,000,000 and EOF lines",
         [](const std::string& process, const std::string&) {
             return process == "GetTextAt" ? std::string("EOF=True") : std::string("Length=2000000000");
         },
         64},
        {"a Length that is no number", [](const std::string&, const std::string&) { return std::string("Length=many"); },
         0},
        {"lines of 255 characters with no terminator",
         [](const std::string& process, const std::string&) {
             return process == "GetTextAt" ? std::string(300, 'x') : std::string("Length=3");
         },
         3},
        // A cut line refuses the compile: the reading stops there rather than take 300
        // more megabytes.
        {"300 lines that each fill the whole buffer",
         [](const std::string& process, const std::string&) {
             return process == "GetTextAt" ? std::string(ENA_MAX_LINE_LENGTH + 10, 'x') : std::string("Length=300");
         },
         1},
        {"1,000,000 breakpoints with few entries",
         [](const std::string& process, const std::string& parameters) {
             if (parameters.find("GetAllBreakPoints") != std::string::npos)
                 return std::string("TotalBreakPoints=1000000 | LineNumber1=2 | LineNumber7=x");
             return process == "GetTextAt" ? std::string("Sub Main") : std::string("Length=1");
         },
         1},
        {"a blank word at the cursor and no dirty flag",
         [](const std::string&, const std::string& parameters) {
             return parameters.find("GetWordAtCursor") != std::string::npos ? std::string("WordAtCursor=   ")
                                                                             : std::string("DirtyFlag=");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        odd.answer = c.answer;
        odd.textRequests = 0;
        for (const char* process : {"Macro:Reset", "Macro:StepInto", "Macro:AddWatch", "Macro:Go", "Macro:StepOver"})
            host.Send(process);
        host.Send("Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=twelve");
        host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
        EXPECT_LE(odd.textRequests, c.maxTextRequests);
    }
    host.router.AddServer("TextEdit", &host.textEdit);
}

}  // namespace
