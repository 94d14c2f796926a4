/*
 * Runs small scripts through the wrapper and the real interpreter, and checks what comes back as
 * output, status, current line, handler calls and message boxes. A test appends text, compiles and
 * executes, in that order; output and errors go to a handler if one is set and to a recorded box
 * otherwise. A failure stays in the wrapper's status and blocks later calls until the context is
 * reopened. The last tests cover two wrappers side by side, and a derived wrapper that adds its
 * own declarations while the context opens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/OsMessageBox.h"
#include "src/engine/Enable.h"
#include "src/engine/EnableLibrary.h"
#include "tests/engine/EngineFixture.h"

namespace {

const char* const ContextName = "ZUZ/Iziziz";

class EnableTest : public TEngineTest {
protected:
    // The wrapper starts without handlers, so prints and errors show as boxes until a test sets
    // one.
    std::unique_ptr<TEnable> Make() { return TEnable::Create(nullptr, ContextName, nullptr); }
};

TEST_F(EnableTest, RunsAScriptAndReportsItsPrintOutput) {
    ASSERT_TRUE(enable::EngineLibraryLoaded()) << enable::EngineLibraryPath();
    auto wrapper = Make();
    std::vector<std::string> printed;
    wrapper->OnPrint = [&](TEnable&, const char* text) { printed.push_back(text); };
    wrapper->AppendText("Sub Main\nPrint \"hello\"\nEnd Sub\n");
    wrapper->Compile();
    wrapper->Execute();
    EXPECT_EQ(wrapper->Status(), 0);
    EXPECT_EQ(printed, std::vector<std::string>{"hello"});
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(EnableTest, PrintWithoutHandlerShowsThePrintExBox) {
    auto wrapper = Make();
    wrapper->AppendText("Sub Main\nPrint \"hi\"\nEnd Sub\n");
    wrapper->Compile();
    wrapper->Execute();
    EXPECT_EQ(boxes_, std::vector<std::string>{"PrintEx \r\nhi"});
}

TEST_F(EnableTest, WithoutTheLibraryEverythingIsANoOpWithoutAMessage) {
    // The library goes before the wrapper is made, so the wrapper has no interpreter from the
    // start. The fixture's TearDown loads it again for the next test.
    enable::UnloadEngineLibrary();
    auto wrapper = Make();
    EXPECT_EQ(wrapper->Status(), 1);
    wrapper->AppendText("Sub Main\nPrint 1\nEnd Sub\n");
    wrapper->Compile();
    wrapper->Execute();
    // A preset value shows that the call leaves its output argument alone, which an empty string
    // could not tell from a cleared one.
    std::string value = "kept";
    wrapper->GetVarValueString("x", value);
    EXPECT_EQ(wrapper->Status(), 1);
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(EnableTest, CompileErrorSetsTheLineBeforeOnErrorAndBlocksEverythingAfter) {
    auto wrapper = Make();
    int32_t lineSeen = 0;
    std::string errorText;
    wrapper->OnError = [&](TEnable& sender, const TEnOutputInfo& info) {
        // The line is read inside the handler because the order matters: an error display asks for
        // it there, so it must be set before the call.
        lineSeen = sender.CurrentLine();
        errorText = info.ErrorText;
    };
    std::vector<std::string> printed;
    wrapper->OnPrint = [&](TEnable&, const char* text) { printed.push_back(text); };
    wrapper->AppendText("Sub Main\nx = (1 +\nEnd Sub\n");
    wrapper->Compile();
    EXPECT_NE(wrapper->Status(), 0);
    EXPECT_EQ(lineSeen, 2);
    EXPECT_FALSE(errorText.empty());

    // The later text is valid, so an unchanged status and no output show that the three calls did
    // nothing, rather than failing again.
    const int32_t failed = wrapper->Status();
    wrapper->AppendText("Sub Other\nPrint 1\nEnd Sub\n");
    wrapper->Compile();
    wrapper->Execute();
    EXPECT_EQ(wrapper->Status(), failed);
    EXPECT_TRUE(printed.empty());

    wrapper->ReopenContext();  // freeing the context is the only way back
    EXPECT_EQ(wrapper->Status(), 0);
    EXPECT_EQ(wrapper->CurrentLine(), 1);
}

// However many errors follow from the first, the user answers one: the first compile
// error, its line the current one; each compile reports its own first.
TEST_F(EnableTest, ACompileReportsItsFirstErrorOnly) {
    std::string nested = "Sub Main\n";
    for (int i = 0; i < 1000; ++i) nested += "If 1 Then\n";
    for (int i = 0; i < 1000; ++i) nested += "End If\n";
    nested += "End Sub\n";
    struct Case {
        const char* name;
        std::string script;
        int line;
    } cases[] = {
        {"1,000 nested If blocks past the nesting limit", nested, 102},
        {"three unrelated errors", "Option Explicit\nSub Main\n  a = 1\n  Print (\n  b = 2\nEnd Sub\n", 3},
        {"a block never closed", "Sub Main\n  For i = 1 To 2\n  If i Then\nEnd Sub\nSub Other\n  Next\nEnd Sub\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool handler : {true, false}) {
            // The fixture's list lasts for the whole test, so boxes of the previous round must go
            // before the new ones are counted.
            boxes_.clear();
            auto wrapper = Make();
            std::vector<int32_t> lines;
            if (handler)
                wrapper->OnError = [&](TEnable& sender, const TEnOutputInfo&) { lines.push_back(sender.CurrentLine()); };
            for (int compile = 0; compile < 2; ++compile) {
                // The first compile has failed the context, so without a reopen the second would
                // do nothing and its error would be missing from the count.
                if (compile == 1) wrapper->ReopenContext();
                wrapper->AppendText(c.script);
                wrapper->Compile();
            }
            EXPECT_EQ(wrapper->CurrentLine(), c.line);
            if (handler) {
                // Two entries for two compiles: one call each, although the scripts hold several
                // errors.
                EXPECT_EQ(lines, (std::vector<int32_t>{c.line, c.line}));
                EXPECT_TRUE(boxes_.empty());
            } else {
                EXPECT_EQ(boxes_.size(), 2u);
            }
        }
    }
}

// A missing file is thrown as an exception, unlike a bad directive, which shows a box. The context
// is failed as well, with status -1.
TEST_F(EnableTest, MissingFileIsRaisedToTheCaller) {
    auto wrapper = Make();
    try {
        wrapper->AddFile("no such script.bas");
        FAIL() << "no error raised";
    } catch (const EEnableError& e) {
        EXPECT_STREQ(e.what(), "File Not found: \"no such script.bas\"");
    }
    EXPECT_EQ(wrapper->Status(), -1);
}

TEST_F(EnableTest, DirectiveErrorFailsTheContextAndShowsTheErrorBox) {
    auto wrapper = Make();
    // Directives are expanded as the text is appended, so the error appears without a compile.
    wrapper->AppendText("'$Revision 4\n");
    EXPECT_EQ(wrapper->Status(), -1);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Error: \r\nMalformed directive \"Revision\""});
}

TEST_F(EnableTest, FunctionNamesReachTheHandlerInUpperCase) {
    auto wrapper = Make();
    std::vector<std::string> asked;
    wrapper->OnFunctionCall = [&](TEnable&, const std::string& name, void*& pointer) {
        asked.push_back(name);
        pointer = nullptr;
    };
    wrapper->AppendText("Declare Sub addcolorparameter App (ByVal Name$)\nSub Main\nEnd Sub\n");
    wrapper->Compile();
    // The compile asks for the declared name although Main does not call it. Only the first
    // request is checked, so further ones do no harm.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "ADDCOLORPARAMETER");
}

TEST_F(EnableTest, TwoWrappersEachReceiveOnlyTheirOwnCallbacks) {
    auto first = Make();
    auto second = Make();
    ASSERT_NE(first->ContextHandle(), second->ContextHandle());
    std::vector<std::string> firstPrinted, secondPrinted;
    first->OnPrint = [&](TEnable&, const char* text) { firstPrinted.push_back(text); };
    second->OnPrint = [&](TEnable&, const char* text) { secondPrinted.push_back(text); };
    first->AppendText("Sub Main\nPrint \"one\"\nEnd Sub\n");
    second->AppendText("Sub Main\nPrint \"two\"\nEnd Sub\n");
    first->Compile();
    second->Compile();
    // The wrappers run in the reverse order of their creation and compilation, so output sent to
    // whichever wrapper was used last would land in the wrong list.
    second->Execute();
    first->Execute();
    EXPECT_EQ(firstPrinted, std::vector<std::string>{"one"});
    EXPECT_EQ(secondPrinted, std::vector<std::string>{"two"});
}

// A derived wrapper whose declarations must be in the context before its own
// construction steps run.
class TDeclaringWrapper : public TEnable {
public:
    // The event list belongs to the caller and must outlive the wrapper.
    TDeclaringWrapper(TConstructKey key, TEnableOwner* owner, std::vector<std::string>* events)
        : TEnable(key, owner), events_(events) {}

protected:
    // Runs while the context is being opened, when the constructor has already set events_. The
    // flag is still false then, which is how the log tells the two orders apart.
    void DeclareFunctions() override {
        events_->push_back(constructed_ ? "declare after construction" : "declare inside open");
        AppendText("Sub Declared\nPrint \"declared\"\nEnd Sub\n");
    }
    void Constructed() override {
        constructed_ = true;
        events_->push_back("own construction steps");
    }

private:
    std::vector<std::string>* events_;
    bool constructed_ = false;
};

TEST_F(EnableTest, DerivedDeclarationsRunInsideTheOpenBeforeItsOwnConstruction) {
    // Declared before the wrapper, so the list is destroyed after it.
    std::vector<std::string> events;
    auto wrapper = TEnable::Create<TDeclaringWrapper>(nullptr, ContextName, nullptr, &events);
    EXPECT_EQ(events, (std::vector<std::string>{"declare inside open", "own construction steps"}));
    std::vector<std::string> printed;
    wrapper->OnPrint = [&](TEnable&, const char* text) { printed.push_back(text); };
    // Main calls a Sub that only DeclareFunctions appended, so the output shows that this text
    // stayed in the context.
    wrapper->AppendText("Sub Main\nDeclared\nEnd Sub\n");
    wrapper->Compile();
    wrapper->Execute();
    EXPECT_EQ(printed, std::vector<std::string>{"declared"});
}

TEST_F(EnableTest, ContextNameIsCutTo27Characters) {
    auto wrapper = TEnable::Create(nullptr, std::string(40, 'n'), nullptr);
    EXPECT_EQ(wrapper->ContextName(), std::string(27, 'n'));
}

}  // namespace
