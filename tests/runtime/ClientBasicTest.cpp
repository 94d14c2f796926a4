/*
 * Runs Basic scripts through the whole path from source text to host call and checks what reaches
 * the host, the boxes and the print output. A script is appended or loaded, compiled and executed
 * in that order, on a runtime created afresh for each run. The parameter buffer is shared by all
 * runtimes, so what one script adds the next one sees until a reset. The error tests follow a
 * runtime fault through the prompt to the editor commands that select the faulty line.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/forms/Backend.h"
#include "platform/os/OsDisplay.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsMessageBox.h"
#include "platform/os/OsProcess.h"
#include "src/engine/EnableLibrary.h"
#include "src/engine/EnableSource.h"
#include "src/host/HostServices.h"
#include "src/runtime/ClientBasic.h"
#include "src/runtime/ClientBasicHeader.h"
#include "src/runtime/ClientBasicParameters.h"
#include "tests/engine/IncludeMapCases.h"
#include "tests/host/FakeClient.h"

namespace {

// Runs scripts on a real TClientBasic over the real interpreter library, against a fake
// host: boxes are answered from a queue and recorded, print output is collected.
class ClientBasicTest : public ::testing::Test {
protected:
    // Points process-wide hooks at this fixture. The setters for the two responders return the
    // earlier ones, which are kept so that TearDown can put them back.
    void SetUp() override {
        enable::LoadEngineLibrary();
        forms::SelectBackend(forms::TBackendKind::Headless);
        forms::SetTranscript(nullptr);
        CurrentClient = &client_;
        os::SetDisplayFake(&display_);
        clientbasic::ResetParameterBuffer();
        previousModal_ = forms::SetModalResponder([this](forms::TForm& form) {
            // The box is recorded as "caption: text", so tests can cut the caption off at the
            // first colon. Once the queue is empty, further boxes are answered with OK.
            boxes_.push_back(form.Caption() + ": " + forms::FormText(form));
            form.SetModalResult(answers_.empty() ? forms::mrOk : answers_.front());
            if (!answers_.empty()) answers_.pop_front();
        });
        // Message boxes of the system take this second route. They don't use the queue: each gets
        // systemAnswer_, whatever its text.
        previousSystem_ = os::SetMessageBoxResponder([this](const os::MessageBoxRequest& request) {
            systemBoxes_.push_back(request.text);
            return systemAnswer_;
        });
    }
    // The hooks hold pointers to members of this fixture, so they must be undone before it is
    // destroyed.
    void TearDown() override {
        forms::SetModalResponder(previousModal_);
        os::SetMessageBoxResponder(previousSystem_);
        os::SetDisplayFake(nullptr);
        CurrentClient = nullptr;
    }

    // Runs Sub Main with body; answers its print lines.
    std::vector<std::string> Run(const std::string& body) {
        auto runtime = TClientBasic::CreateForHost();
        std::vector<std::string> printed;
        // Must be set before Execute, as the lines are collected while the script runs.
        runtime->OnPrint = [&](TEnable&, const char* text) { printed.push_back(text); };
        // The body is placed inside Sub Main, so it can hold statements but no procedures of its
        // own.
        runtime->AppendText("Sub Main\n" + body + "\nEnd Sub\n");
        runtime->Compile();
        runtime->Execute();
        // Scripts run here must end without error; tests that expect a fault build their own
        // runtime. On failure the message shows the script and the latest system box, which
        // usually holds the error text.
        EXPECT_EQ(runtime->Status(), 0) << body << (systemBoxes_.empty() ? "" : "\n" + systemBoxes_.back());
        return printed;
    }

    std::string Buffer() const { return clientbasic::ParameterBuffer(); }

    TFakeClient client_;
    os::TDisplayFake display_;
    std::deque<int> answers_;
    std::vector<std::string> boxes_;
    std::vector<std::string> systemBoxes_;
    // Cancel by default, so a script error does not go on to open the editor unless a test asks
    // for it.
    int systemAnswer_ = os::IdCancel;
    forms::TModalResponder previousModal_;
    os::MessageBoxResponder previousSystem_;
};

TEST_F(ClientBasicTest, TheHeaderDeclaresTheHostFunctionsInOrder) {
    const std::string header = enable::ExpandDirectives(clientbasic::DeclarationHeader(), "").text;
    const std::vector<std::string> lines = os::SplitTextLines(header);
    // One comment line and 27 further lines. The assertion stops the test here if lines are
    // lacking, since index 27 is read below.
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines[0].substr(0, 1), "'");
    EXPECT_EQ(lines[1], "Declare Sub RunProcess App (ByVal Command$)");
    EXPECT_EQ(lines[8], "Declare Sub AddColorParameter App (ByVal Name$, ByVal R%, ByVal G%, ByVal B%)");
    EXPECT_EQ(lines[27], "Declare Function InputTextBox App (Value$) As Integer");
    // The last line is ended like the others, and no empty line may occur between declarations.
    EXPECT_EQ(header.substr(header.size() - 2), "\r\n");
    EXPECT_EQ(header.find("\r\n\r\n"), std::string::npos);
    // Both spellings must give the same entry, because Basic names ignore case; an unknown name
    // gives null.
    EXPECT_EQ(clientbasic::FindHostFunction("getstringparameter"), clientbasic::FindHostFunction("GetStringParameter"));
    EXPECT_EQ(clientbasic::FindHostFunction("GetStringParametr"), nullptr);
}

TEST_F(ClientBasicTest, AddFunctionsFillTheSharedBuffer) {
    struct Case { std::string script; std::string buffer; };
    const Case cases[] = {
        {"AddIntegerParameter \"A\", 5\nAddStringParameter \"B\", \"x\"", "A=5 | B=x"},
        {"AddWordParameter \"W\", -1", "W=65535"},
        {"AddLongIntParameter \"L\", 100000", "L=100000"},
        {"AddColorParameter \"C\", 255, 0, 0\nAddColorParameter \"D\", 0, 0, 255", "C=255 | D=16711680"},
        {"Dim v As Single\nv = 1.1\nAddSingleParameter \"S\", v", "S=1.10000002384186"},
        {"addstringparameter \"lower\", \"case\"", "lower=case"},
    };
    for (const Case& c : cases) {
        // Needed for each case, since a new runtime does not empty the buffer.
        clientbasic::ResetParameterBuffer();
        Run(c.script);
        EXPECT_EQ(Buffer(), c.buffer) << c.script;
    }
}

TEST_F(ClientBasicTest, GetFunctionsReadWhatTheHostAnswered) {
    // The text the fake host hands back for RunProcess; the getters in the script then read from
    // it instead of from the "Ask" item that was sent.
    client_.Answer = "Flag=true | Color=16711680 | Real=2.5 | Name= hello | Word=70000";
    const auto printed = Run(
        "AddStringParameter \"Ask\", \"1\"\n"
        "RunProcess \"Client:Answer\"\n"
        "Dim i As Integer, l As Long, s As Single, t As String, r As Integer, g As Integer, b As Integer\n"
        "GetIntegerParameter \"Flag\", i : Print CStr(i)\n"
        "GetLongIntParameter \"Flag\", l : Print CStr(l)\n"
        "GetSingleParameter \"Real\", s : Print CStr(s)\n"
        "GetStringParameter \"Name\", t : Print t\n"
        "GetWordParameter \"Word\", i : Print CStr(i)\n"
        "GetColorParameter \"Color\", r, g, b : Print CStr(r) & \",\" & CStr(g) & \",\" & CStr(b)\n"
        "GetStringParameter \"Absent\", t : Print \"[\" & t & \"]\"\n"
        "GetLongIntParameter \"Absent\", l : Print CStr(l)");
    // "true" is 1 as Integer but 0 as Long, and the space before hello is trimmed. 70000 keeps its
    // low 16 bits, 4464. Color 16711680 is 255 * 65536, so only blue is set. Absent names give an
    // empty string and 0, replacing the hello and the 0 already in t and l.
    EXPECT_EQ(printed, (std::vector<std::string>{"1", "0", "2.5", "hello", "4464", "0,0,255", "[]", "0"}));
    ASSERT_EQ(client_.Sent.size(), 1u);
    EXPECT_EQ(client_.Sent[0].Name, "Client:Answer");
    EXPECT_EQ(client_.Sent[0].Parameters, "Ask=1");
    // The host is given the size of the whole buffer, as it writes its answer there.
    EXPECT_EQ(client_.Sent[0].Capacity, 8192);
}

// Each Run creates and destroys its own runtime, yet the second item is joined to the first. The
// script's own ResetParameters empties the buffer.
TEST_F(ClientBasicTest, TheBufferOutlivesTheRun) {
    Run("AddIntegerParameter \"Kept\", 1");
    Run("AddIntegerParameter \"Next\", 2");
    EXPECT_EQ(Buffer(), "Kept=1 | Next=2");
    Run("ResetParameters");
    EXPECT_EQ(Buffer(), "");
}

TEST_F(ClientBasicTest, MessagesQuestionsKeysAndCursor) {
    // One answer for each box, in script order: ShowInfo, ShowError, ConfirmNoYes,
    // ConfirmNoYesCancel.
    answers_ = {forms::mrOk, forms::mrOk, forms::mrYes, forms::mrCancel};
    display_.keysDown = {os::VkControl};
    const auto printed = Run(
        "ShowInfo \"for your information\"\n"
        "ShowError \"shown as a warning\"\n"
        "Dim v As Integer\n"
        "ConfirmNoYes \"Sure?\", v : Print CStr(v)\n"
        "ConfirmNoYesCancel \"Really?\", v : Print CStr(v)\n"
        "Print CStr(ControlKeyDown()) & CStr(ShiftKeyDown()) & CStr(AltKeyDown())\n"
        "SetCursorBusy");
    // Yes is reported as 1 and Cancel as 2. In "100" the digits stand for Control, Shift and Alt,
    // of which only Control is held.
    EXPECT_EQ(printed, (std::vector<std::string>{"1", "2", "100"}));
    ASSERT_EQ(boxes_.size(), 4u);
    EXPECT_EQ(boxes_[0].substr(0, boxes_[0].find(':')), "Lumivox Information");
    EXPECT_EQ(boxes_[1].substr(0, boxes_[1].find(':')), "Lumivox Warning");
    EXPECT_EQ(boxes_[2].substr(0, boxes_[2].find(':')), "Confirm");
    // The busy cursor stays after the script has ended; it takes ResetCursor, here from a second
    // script, to bring back the arrow.
    EXPECT_EQ(os::CurrentCursorShape(), os::TCursorShape::Wait);
    Run("ResetCursor");
    EXPECT_EQ(os::CurrentCursorShape(), os::TCursorShape::Arrow);
}

TEST_F(ClientBasicTest, InputTextBoxAnswersTheMemoLinesEachEndedByCr) {
    answers_ = {forms::mrOk, forms::mrCancel};
    const auto printed = Run(
        "Dim t As String, n As Integer\n"
        "n = InputTextBox(t) : Print CStr(n) & \"[\" & t & \"]\"\n"
        "t = \"before\"\n"
        "n = InputTextBox(t) : Print CStr(n) & \"[\" & t & \"]\"");
    // OK returns 1 and the memo's initial text, its line ended by a carriage return. Cancel
    // returns 0 and also clears the variable, so "before" is lost.
    EXPECT_EQ(printed, (std::vector<std::string>{"1[Enter your comment here...\r]", "0[]"}));
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_[0].substr(0, boxes_[0].find(':')), "Text Editor");
}

TEST_F(ClientBasicTest, CurrentWindowHandleComesFromTheCurrentView) {
    struct TSmallHandleView : TFakeDocumentView {
        // The handle is kept small because the script stores it in a 16-bit Integer: 0x1234 is
        // 4660, below the limit of 32767.
        void* MS_STDCALL GetWindowHandle() override { return reinterpret_cast<void*>(0x1234); }
    } view;
    client_.CurrentView = &view;
    EXPECT_EQ(Run("Dim h As Integer\nGetCurrentWindowHandle h\nPrint CStr(h)"), std::vector<std::string>{"4660"});
    client_.CurrentView = nullptr;
    // Without a current view the variable is set to 0 and does not keep its 7.
    EXPECT_EQ(Run("Dim h As Integer\nh = 7\nGetCurrentWindowHandle h\nPrint CStr(h)"), std::vector<std::string>{"0"});
}

TEST_F(ClientBasicTest, AnErrorOffersToSelectItsLineInTheEditor) {
    TFakeDocument document("C:\\Scripts\\bad.bas", "Text");
    TFakeDocumentView view(&document);
    client_.Document = &document;
    client_.CurrentView = &view;
    systemAnswer_ = os::IdOk;

    // Built by hand because Run expects a status of 0, and because the file names must be set
    // before the script executes.
    auto runtime = TClientBasic::CreateForHost();
    runtime->ScriptFileName = "C:\\Scripts\\bad.bas";
    runtime->DocumentFileName = "C:\\Scripts\\bad.bas";
    runtime->AppendText("Sub Main\n  Dim a As Integer\n  a = 1 / 0\nEnd Sub\n");
    runtime->Compile();
    runtime->Execute();
    EXPECT_NE(runtime->Status(), 0);
    // The engine counts lines from 1, and the division is on the third. The editor command below
    // counts from 0, hence NewLineNumber=2.
    EXPECT_EQ(runtime->CurrentLine(), 3);

    ASSERT_EQ(systemBoxes_.size(), 1u);
    EXPECT_NE(systemBoxes_[0].find("\n\rEdit and debug?"), std::string::npos);
    // Accepting the prompt sends four commands in a fixed order: open the file, go to the line,
    // move to its beginning, extend the selection to the next line. The first is sent without a
    // view.
    ASSERT_EQ(client_.Sent.size(), 4u);
    EXPECT_EQ(client_.Sent[0].Name, "Client:OpenDocument");
    EXPECT_EQ(client_.Sent[0].Parameters, "FileName=C:\\Scripts\\bad.bas");
    EXPECT_EQ(client_.Sent[0].View, nullptr);
    EXPECT_EQ(client_.Sent[1].Name, "TextEdit:GotoLineNumber");
    EXPECT_EQ(client_.Sent[1].Parameters, "SetFocus=True | DocumentName=C:\\Scripts\\bad.bas | NewLineNumber=2");
    EXPECT_EQ(client_.Sent[2].Name, "TextEdit:MoveCursorToBeginningOfLine");
    EXPECT_EQ(client_.Sent[3].Name, "TextEdit:ExtendSelectionToSameColumnOnNextLine");
    // The three editor commands carry a buffer of 255, unlike the 8192 that RunProcess passes from
    // a script.
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(client_.Sent[i].Capacity, 255);
    ASSERT_EQ(client_.ShownDocuments.size(), 1u);
}

// The error display opens the file that holds the faulty line, wherever the INCLUDE
// directives put it in the engine's text, and selects that line of that file.
TEST_F(ClientBasicTest, AnErrorInAnIncludedFileSelectsItsLineInThatFile) {
    TFakeDocument document("any.bas", "Text");
    TFakeDocumentView view(&document);
    client_.Document = &document;
    client_.CurrentView = &view;
    systemAnswer_ = os::IdOk;
    for (const includemap::TCase& c : includemap::Cases()) {
        for (int fault = 0; fault < includemap::FaultCount(c); ++fault) {
            includemap::TWrittenCase written(c, fault);
            const includemap::TPlace& place = written.Faults()[fault];
            const std::string title = std::string(c.title) + ", fault in " + place.file;
            // Emptied for each fault so that the indexes below start at this run's first command.
            // systemBoxes_ is left to grow and is checked once after the loops.
            client_.Sent.clear();
            client_.FoundQueries.clear();

            auto runtime = TClientBasic::CreateForHost();
            // The automatic include folder is set first, then the context is reopened, and the
            // script is loaded last.
            if (!written.AutoFolder().empty()) {
                runtime->SetAutoIncludeDir(written.AutoFolder());
                runtime->ReopenContext();
            }
            runtime->LoadScript(written.Script(), written.Script());
            runtime->Compile();
            runtime->Execute();

            ASSERT_EQ(client_.Sent.size(), 4u) << title;
            EXPECT_EQ(client_.Sent[0].Name, "Client:OpenDocument") << title;
            EXPECT_EQ(client_.Sent[0].Parameters, "FileName=" + place.file) << title;
            ASSERT_EQ(client_.FoundQueries.size(), 1u) << title;
            EXPECT_EQ(client_.FoundQueries[0].second, place.file) << title;
            EXPECT_EQ(client_.Sent[1].Parameters, "SetFocus=True | DocumentName=" + place.file +
                                                      " | NewLineNumber=" + std::to_string(place.line - 1))
                << title;
            EXPECT_EQ(client_.Sent[2].Parameters, "DocumentName=" + place.file) << title;
        }
    }
    // The error text stays as the engine gave it.
    ASSERT_FALSE(systemBoxes_.empty());
    EXPECT_EQ(systemBoxes_.back(), "Division by zero\n\rEdit and debug?");
}

TEST_F(ClientBasicTest, ALongErrorTextKeepsTheQuestionInTheBox) {
    auto runtime = TClientBasic::CreateForHost();
    runtime->AppendText("Sub Main\nErr.Raise 1000, , String(400, \"x\")\nEnd Sub\n");
    runtime->Compile();
    runtime->Execute();
    ASSERT_EQ(systemBoxes_.size(), 1u);
    // The box text is limited to 256 characters. The question with its two line-break characters
    // takes 17, which leaves 239 for the text before it, so the 400 x cannot all appear.
    EXPECT_EQ(systemBoxes_[0].size(), 256u);  // cut, not merely short
    EXPECT_EQ(systemBoxes_[0].substr(systemBoxes_[0].size() - 17), "\n\rEdit and debug?");
}

// The prompt still appears once, but no command reaches the host, not even the one that opens the
// document.
TEST_F(ClientBasicTest, CancellingTheErrorPromptOpensNothing) {
    systemAnswer_ = os::IdCancel;
    auto runtime = TClientBasic::CreateForHost();
    runtime->AppendText("Sub Main\nError 5\nEnd Sub\n");
    runtime->Compile();
    runtime->Execute();
    EXPECT_EQ(systemBoxes_.size(), 1u);
    EXPECT_TRUE(client_.Sent.empty());
}

TEST_F(ClientBasicTest, LoadingAMissingScriptRaisesFileNotFound) {
    auto runtime = TClientBasic::CreateForHost();
    EXPECT_THROW(runtime->LoadScript("missing.bas", "missing.bas"), EEnableError);
    // The name is stored even though loading fails, so it can still be read after the exception.
    EXPECT_EQ(runtime->ScriptFileName, "missing.bas");
}

}  // namespace
