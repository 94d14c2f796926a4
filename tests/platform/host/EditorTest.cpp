// The stand-in's editor: a document's text state, the editor requests on the workspace's
// documents, and the client's documents and views around them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "include/ComPtr.h"
#include "platform/host/ClientProcesses.h"
#include "platform/host/DocumentBrowser.h"
#include "platform/host/HostClient.h"
#include "platform/host/TextEditServer.h"

namespace {

namespace fs = std::filesystem;

// Checks the editor first as a bare text document, then through requests sent by name. The
// document tests cover cursor and anchor, the selection between them, and how edits carry
// breakpoints and the highlight along. The later tests send parameter text through the router to
// the client, which opens files into the workspace, and to the text editor, which changes those
// same documents; both servers log what they receive. A document has to be opened before an editor
// request can succeed. Lines and columns count from 0, and selected text has CR LF between lines
// whatever the file used.
host::TTextDocument Lines(std::vector<std::string> lines) { return host::TTextDocument("a.bas", std::move(lines)); }

TEST(TextDocument, TheShowLineStepsSelectOneWholeLine) {
    // lineCount takes that many lines from the front of the three below, so it must lie between 0
    // and 3.
    struct { int gotoLine; int lineCount; int selected; const char* text; } cases[] = {
        {1, 3, 1, "two\r\n"},   // a middle line: to the start of the next
        {0, 3, 0, "one\r\n"},
        {2, 3, 2, "three"},     // the last line: to its end
        {7, 3, 2, "three"},     // past the end: the last line
        {-4, 3, 0, "one\r\n"},  // before the start: the first line
        {0, 0, -1, ""},         // an empty document selects nothing
    };
    const std::vector<std::string> all = {"one", "two", "three"};
    for (const auto& c : cases) {
        host::TTextDocument document = Lines({all.begin(), all.begin() + c.lineCount});
        document.GotoLine(c.gotoLine);
        EXPECT_FALSE(document.HasSelection());
        document.MoveCursorToBeginningOfLine();
        document.ExtendSelectionToSameColumnOnNextLine();
        EXPECT_EQ(document.SelectedLine(), c.selected) << c.gotoLine;
        EXPECT_EQ(document.SelectedText(), c.text) << c.gotoLine;
    }
}

TEST(TextDocument, ExtendingKeepsTheColumnAndTheAnchor) {
    host::TTextDocument document = Lines({"abcdef", "ab", "abcdef"});
    document.ExtendSelectionToSameColumnOnNextLine();
    document.ExtendSelectionToSameColumnOnNextLine();
    // The anchor stays where the first extension began while the cursor moves on, so repeated
    // calls widen one selection.
    EXPECT_EQ(document.Anchor(), (host::TTextPosition{0, 0}));
    EXPECT_EQ(document.Cursor(), (host::TTextPosition{2, 0}));
    EXPECT_EQ(document.SelectedLine(), -1) << "two lines are no single line";
    EXPECT_EQ(document.SelectedText(), "abcdef\r\nab\r\n");
    // Moving the cursor without extending brings the anchor along and drops the selection.
    document.MoveCursorToBeginningOfLine();
    EXPECT_FALSE(document.HasSelection());
}

TEST(TextDocument, EditsMoveTheMarksAsEditorsDo) {
    // Document "l0".."l5"; breakpoints on 1, 3, 5; the highlight on 3.
    struct {
        const char* what;
        // Answers the breakpoints the edit removed, by their line before the edit; edits that
        // answer nothing give an empty list to compare.
        std::function<std::vector<int>(host::TTextDocument&)> edit;
        std::vector<int> breakpoints;
        // The highlight follows the same rules as a breakpoint on its line, and is -1 once that
        // line is deleted. Inserting a line at 3 pushes the mark to 4, but typing a line break at
        // the start of 3 leaves it on 3, now the empty line.
        int highlight;
        std::vector<int> removed;
    } cases[] = {
        {"replace a line", [](auto& d) { d.ReplaceLine(3, "x"); return std::vector<int>{}; }, {1, 3, 5}, 3, {}},
        {"insert above", [](auto& d) { d.InsertLines(2, {"a", "b"}); return std::vector<int>{}; }, {1, 5, 7}, 5, {}},
        {"insert before a mark's line", [](auto& d) { d.InsertLines(3, {"a"}); return std::vector<int>{}; },
         {1, 4, 6}, 4, {}},
        {"append", [](auto& d) { d.InsertLines(6, {"a"}); return std::vector<int>{}; }, {1, 3, 5}, 3, {}},
        {"delete a mark's line", [](auto& d) { return d.DeleteLines(3, 1); }, {1, 4}, -1, {3}},
        {"delete above", [](auto& d) { return d.DeleteLines(0, 2); }, {1, 3}, 1, {1}},
        {"delete past the end", [](auto& d) { return d.DeleteLines(4, 9); }, {1, 3}, 3, {5}},
        {"type a line break at a line's start", [](auto& d) { d.SetCursor({3, 0}); return d.ReplaceSelection("\r\n"); },
         {1, 3, 6}, 3, {}},
        {"type within a line", [](auto& d) { d.SetCursor({1, 1}); return d.ReplaceSelection("a\nb\nc"); },
         {1, 5, 7}, 5, {}},
        {"replace whole lines", [](auto& d) {
             d.GotoLine(1); d.ExtendSelectionToSameColumnOnNextLine(); d.ExtendSelectionToSameColumnOnNextLine();
             d.ExtendSelectionToSameColumnOnNextLine();  // lines 1..3, to the start of 4
             return d.ReplaceSelection("n1\r\nn2\r\n");
         }, {4}, -1, {1, 3}},
        {"join two lines", [](auto& d) {
             d.SetCursor({2, 2}); d.ExtendSelectionToSameColumnOnNextLine();  // l2|..l3|
             return d.ReplaceSelection("");
         }, {1, 4}, -1, {3}},
    };
    for (const auto& c : cases) {
        host::TTextDocument document = Lines({"l0", "l1", "l2", "l3", "l4", "l5"});
        // Given out of order and with 3 twice, yet the expected lists are ascending and hold each
        // line once.
        for (int line : {5, 1, 3, 3}) document.AddBreakpoint(line);
        ASSERT_TRUE(document.SetHighlight(3));
        // Setting marks does not make the document dirty; the edit that follows must.
        EXPECT_FALSE(document.Dirty());
        // This call makes the edit, so it has to come before the checks of the marks and of the
        // dirty flag.
        EXPECT_EQ(c.edit(document), c.removed) << c.what;
        EXPECT_EQ(document.Breakpoints(), c.breakpoints) << c.what;
        EXPECT_EQ(document.Highlight(), c.highlight) << c.what;
        EXPECT_TRUE(document.Dirty()) << c.what;
    }
}

TEST(TextDocument, TypedTextGoesInAtTheCursorOrReplacesTheSelection) {
    host::TTextDocument document = Lines({"Sub Main", "End Sub"});
    // "Sub Main" has 8 characters, so column 8 is the end of the line and the typed line break
    // opens a new line after it.
    document.SetCursor({0, 8});
    document.ReplaceSelection("\r\n    x = 1");
    EXPECT_EQ(document.LineCount(), 3);
    EXPECT_EQ(document.Line(1), "    x = 1");
    // The cursor ends behind the typed text: its last part has 9 characters.
    EXPECT_EQ(document.Cursor(), (host::TTextPosition{1, 9}));
    document.GotoLine(1);
    document.ExtendSelectionToSameColumnOnNextLine();
    document.ReplaceSelection("y");
    EXPECT_EQ(document.Line(1), "yEnd Sub");
    host::TTextDocument empty = Lines({});
    empty.ReplaceSelection("a\nb");
    EXPECT_EQ(empty.LineCount(), 2);
    // Two lines are numbered 0 and 1, so 2 is already past the end.
    EXPECT_FALSE(empty.AddBreakpoint(2)) << "no breakpoint past the end";
    EXPECT_FALSE(empty.SetHighlight(-1));
}

TEST(TextDocument, TheWordAtTheCursorIsAnIdentifier) {
    // The word is taken from both sides of the cursor: in x(i_2), column 3 is the underscore and
    // the answer is still i_2. A column equal to the line's length, such as 19 here, is allowed.
    struct { const char* line; int column; const char* word; } cases[] = {
        {"  count = count + 1", 2, "count"},   // at its start
        {"  count = count + 1", 5, "count"},   // just after it
        {"  count = count + 1", 4, "count"},
        {"  count = count + 1", 1, ""},        // in blanks
        {"  count = count + 1", 19, ""},       // after a number
        {"x(i_2)", 3, "i_2"},
        {"_tmp = 1", 0, "_tmp"},
        {"a = 123", 5, ""},                    // digits are no identifier
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        host::TTextDocument document = Lines({c.line});
        document.SetCursor({0, c.column});
        EXPECT_EQ(document.WordAtCursor(), c.word) << c.line << " @" << c.column;
    }
    host::TTextDocument script = Lines({"Dim counter", "  count = counter", "Print COUNT"});
    EXPECT_EQ(script.FindWholeWord("Count"), (host::TTextPosition{1, 2})) << "a whole word, any case";
    EXPECT_EQ(script.FindWholeWord("ounter"), std::nullopt);
    EXPECT_EQ(script.FindEmptyPlace(), (host::TTextPosition{1, 0}));
    EXPECT_EQ(Lines({"abc"}).FindEmptyPlace(), std::nullopt);
}

// A host with its editor, around two text files of the test.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("macrohost-editor-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder);
        first = Write("First.bas", "Sub Main\n  x = 1\n  y = 1 / 0\nEnd Sub\n");
        second = Write("second.bas", "Sub Main\nEnd Sub\n");
        // Gives the client server its processes, among them the OpenDocument that Open sends.
        host::RegisterClientProcesses(clientServer, documents, browser);
        router.AddServer("Client", &clientServer);
        router.AddServer("TextEdit", &textEdit);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
    // The capacity is passed on as given, even 0, but the buffer has at least one byte, so the
    // pointer stays valid. Text too long is cut to leave room for the nul: a capacity of 255
    // carries 254 characters.
    bool Send(const std::string& name, std::string text, int32_t capacity = 256, IInterface* view = nullptr) {
        std::vector<char> buffer(std::max(capacity, 1), '\0');
        text.copy(buffer.data(), std::min<size_t>(text.size(), buffer.size() - 1));
        return router.Send(name.c_str(), buffer.data(), capacity, view);
    }
    bool Open(const std::string& file) { return Send("Client:OpenDocument", "FileName=" + file, 255); }

    fs::path folder;
    std::string first, second;
    host::TStatusRecorder status;
    // The servers are built on the router, workspace and actions declared before them, so this
    // order has to be kept.
    host::TProcessRouter router;
    host::TDocumentWorkspace documents;
    host::TDesignDatabases databases;
    host::TDocumentBrowser browser{databases, "", nullptr, nullptr};
    host::THostClient client{router, status, &documents};
    host::TClientProcessServer clientServer{"/host/macrohost"};
    host::TEditorNotifier notifier{router};
    host::TEditorActions actions{documents, notifier};
    host::TTextEditServer textEdit{documents, actions, "/host/macrohost"};
};

TEST_F(Editor, OpenedDocumentsAreFoundShownAndCurrent) {
    EXPECT_EQ(client.GetCurrentView(), nullptr);
    EXPECT_EQ(client.FindDocument("Text", first.c_str()), nullptr);
    ASSERT_TRUE(Open(first));
    ASSERT_TRUE(Open(second));
    // A file that cannot be opened fails and adds no document, but its request is still logged,
    // which makes four requests and two documents.
    EXPECT_FALSE(Open(first + ".missing"));
    EXPECT_FALSE(Send("Client:OpenDocument", "Other=1"));
    EXPECT_EQ(documents.Documents().size(), 2u);
    ASSERT_EQ(clientServer.Requests().size(), 4u) << "the client records what it was sent";
    EXPECT_EQ(clientServer.Requests()[0].process, "OpenDocument");
    EXPECT_EQ(clientServer.Requests()[0].parameters, "FileName=" + first);
    EXPECT_EQ(clientServer.Requests()[3].capacity, 256);

    std::string otherSpelling = first;
    // Turns the path to upper case and its slashes to backslashes, to give another spelling of the
    // same file.
    for (char& c : otherSpelling) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto found = TComPtr<IServerDocument>::Adopt(client.FindDocument("TEXT", otherSpelling.c_str()));
    ASSERT_TRUE(found) << "names match in any case and with either separator";
    EXPECT_FALSE(TComPtr<IServerDocument>::Adopt(client.FindDocument("Schematic", first.c_str())));
    EXPECT_EQ(client.FindDocument(nullptr, nullptr), nullptr);

    // The second file was opened last and is current, so the view fetched next proves that this
    // call changed it.
    client.ShowDocument(found.Get());
    auto view = TComPtr<IServerDocumentView>::Adopt(client.GetCurrentView());
    ASSERT_TRUE(view);
    auto owner = TComPtr<IServerDocument>::Adopt(view->GetOwnerDocument());
    EXPECT_STREQ(owner->GetFileName(), first.c_str());
    auto kind = TComPtr<IDocumentKind>::Adopt(owner->GetKind());
    EXPECT_STREQ(kind->GetName(), "Text");
    EXPECT_EQ(view->GetWindowHandle(), nullptr);
    // Showing no document leaves the current one in place.
    client.ShowDocument(nullptr);
    EXPECT_EQ(documents.Current()->Text().FileName(), first);
}

TEST_F(Editor, TheShowLineSequenceSelectsTheLineOfTheNamedDocument) {
    ASSERT_TRUE(Open(first));
    ASSERT_TRUE(Open(second));  // the current view shows the other document
    auto view = TComPtr<IServerDocumentView>::Adopt(client.GetCurrentView());
    // The name in the parameters wins over the view, which belongs to the second document.
    EXPECT_TRUE(Send("TextEdit:GotoLineNumber", "SetFocus=True | DocumentName=" + first + " | NewLineNumber=2", 255,
                     view.Get()));
    EXPECT_TRUE(Send("TextEdit:MoveCursorToBeginningOfLine", "DocumentName=" + first, 255, view.Get()));
    EXPECT_TRUE(Send("TextEdit:ExtendSelectionToSameColumnOnNextLine", "DocumentName=" + first, 255, view.Get()));

    const host::TTextDocument& text = documents.Find(first)->Text();
    EXPECT_EQ(text.SelectedLine(), 2);
    EXPECT_EQ(text.SelectedText(), "  y = 1 / 0\r\n");
    EXPECT_TRUE(text.Focused());
    EXPECT_FALSE(documents.Find(second)->Text().HasSelection());
    // The two opens went to the client server and are not in this log.
    ASSERT_EQ(textEdit.Requests().size(), 3u);
    EXPECT_EQ(textEdit.Requests()[0].process, "GotoLineNumber");
    EXPECT_EQ(textEdit.Requests()[1].parameters, "DocumentName=" + first);
    EXPECT_EQ(textEdit.Requests()[2].capacity, 255);
    // Records that a view came with the request, although the name decided which document was
    // meant.
    EXPECT_TRUE(textEdit.Requests()[2].toView);
}

TEST_F(Editor, WithoutADocumentNameTheViewsDocumentIsMeant) {
    ASSERT_TRUE(Open(first));
    ASSERT_TRUE(Open(second));
    {
        IInterface* firstView = &documents.Find(first)->View();
        // An empty DocumentName counts as none given, so the view decides.
        EXPECT_TRUE(Send("TextEdit:GotoLineNumber", "DocumentName= | NewLineNumber=1", 256, firstView));
        EXPECT_EQ(documents.Find(first)->Text().Cursor().line, 1);
        EXPECT_FALSE(documents.Find(first)->Text().Focused()) << "no SetFocus, no focus";
    }
    // The second document is current because it was opened last.
    EXPECT_TRUE(Send("TextEdit:GotoLineNumber", "NewLineNumber=1", 256, nullptr));
    EXPECT_EQ(documents.Find(second)->Text().Cursor().line, 1) << "no view: the current document";
}

TEST_F(Editor, RequestsItCannotCarryOutAnswerFailureAndAreRecorded) {
    EXPECT_FALSE(Send("TextEdit:GotoLineNumber", "NewLineNumber=1")) << "nothing is open yet";
    ASSERT_TRUE(Open(first));
    // A number that is no number, one too large for 32 bits, a missing number, a document not open
    // and an unknown process each fail with a document open.
    struct { const char* process; const char* text; } failing[] = {
        {"TextEdit:GotoLineNumber", "NewLineNumber=two"},
        {"TextEdit:GotoLineNumber", "NewLineNumber=99999999999"},
        {"TextEdit:GotoLineNumber", ""},
        {"TextEdit:GotoLineNumber", "DocumentName=elsewhere.bas | NewLineNumber=1"},
        {"TextEdit:Unknown", ""},
    };
    for (const auto& c : failing) EXPECT_FALSE(Send(c.process, c.text)) << c.process << " " << c.text;
    EXPECT_TRUE(Send("TextEdit:MoveCursorToBeginningOfLine", "", 0)) << "no buffer: the current document";
    // The request before the open, the five failing ones and the one without a buffer.
    EXPECT_EQ(textEdit.Requests().size(), 7u);
    EXPECT_EQ(textEdit.Requests().back().capacity, 0);
}

// A debugger reads a long document one request a line: the log holds the last requests,
// and a request's number (a mark taken before) names the same request however many follow.
TEST_F(Editor, TheLogHoldsTheLastRequestsUnderTheirNumbers) {
    ASSERT_TRUE(Open(first));
    // Opening went to the client, so the goto below is the request numbered mark.
    const size_t mark = textEdit.Requests().size();
    ASSERT_TRUE(Send("TextEdit:GotoLineNumber", "NewLineNumber=1"));
    // One request more than the log holds, counting the goto, pushes out exactly that goto.
    for (size_t k = 0; k < host::TRequestLog::Kept; ++k) Send("TextEdit:GetTextAt", "LineNumber=" + std::to_string(k % 3));
    const host::TRequestLog& log = textEdit.Requests();
    // size() counts all requests ever logged, while begin() to end() spans those still held.
    EXPECT_EQ(log.size(), mark + 1 + host::TRequestLog::Kept);
    EXPECT_EQ(static_cast<size_t>(std::distance(log.begin(), log.end())), host::TRequestLog::Kept);
    EXPECT_EQ(log[mark].process, "") << "past the held ones: an empty record";
    EXPECT_EQ(log[mark + 1].process, "GetTextAt");
    EXPECT_EQ(log[mark + 1].parameters, "LineNumber=0");
    // The last request was sent with k at Kept - 1, and its number is one below size().
    EXPECT_EQ(log[log.size() - 1].parameters, "LineNumber=" + std::to_string((host::TRequestLog::Kept - 1) % 3));
    EXPECT_EQ(log[log.size()].process, "") << "none yet";
}

}  // namespace
