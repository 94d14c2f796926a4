// The editor's side of the debugger link: every request answered as the debugger relies on,
// replies within the capacity they were given, and the notifications a linked document
// sends back, also when their receiver calls the editor again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/host/EditorActions.h"
#include "platform/host/ParameterText.h"
#include "platform/host/TextEditServer.h"
#include "platform/os/OsClipboard.h"

namespace {

namespace fs = std::filesystem;

// The module's side as the editor sees it: records each notification and may act on it.
class TNotificationReceiver final : public host::IProcessServer {
public:
    // Stores the notification before calling the hook. If the hook changes the editor and causes
    // another notification, that one is recorded after the one that led to it.
    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface*) override {
        received.push_back(process + " " + parameters);
        capacities.push_back(capacity);
        if (onReceive) onReceive(parameters);
        return true;
    }
    std::string FileName() const override { return "module"; }

    std::vector<std::string> received;
    std::vector<int32_t> capacities;
    // Empty unless a test sets it; the call above depends on that check, since calling an empty
    // function throws.
    std::function<void(const std::string&)> onReceive;
};

// ServerName must be the name the receiver is registered under, and CallBackProcess is the process
// name each notification arrives with.
constexpr const char* LinkText =
    "Command=LinkWithDebugger | Action=Link | WindowHandle=77 | ServerName=Macro | CallBackProcess=ExecuteSystemCommand";

// Connects the real editor to a recording receiver through one router. Tests send requests the way
// the debugger does, or change the text through actions, and then look at the reply, the document
// and what the receiver was sent. Lines are counted from 0 throughout.
class EditorProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("macrohost-protocol-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder);
        std::ofstream(folder / "a.bas", std::ios::binary) << "Sub Main\n  count = 1\n  Print count\nEnd Sub\n";
        std::ofstream(folder / "b.bas", std::ios::binary) << "' other\n";
        router.AddServer("TextEdit", &textEdit);
        router.AddServer("Macro", &module);
        a = documents.Open((folder / "a.bas").string());
        b = documents.Open((folder / "b.bas").string());
        // Makes the first document the current one although the second was opened last. A later
        // test closes it and expects the other to take over.
        documents.Show(a);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Sends a request in a buffer of the capacity and 16 guard bytes past it; answers the
    // buffer's text and checks that nothing past the capacity was touched.
    std::string Request(const std::string& process, const std::string& text, int32_t capacity,
                        IInterface* view = nullptr, bool* delivered = nullptr) {
        // The guard bytes and the unused part share one fill character, so a stray write past the
        // end shows up in the loop below.
        std::vector<char> buffer(static_cast<size_t>(capacity) + 16, '#');
        if (capacity > 0) {
            // Leaves room for the terminator. A request longer than that arrives cut: at capacity
            // 9 only "Command=" gets through.
            const size_t length = std::min(text.size(), static_cast<size_t>(capacity) - 1);
            text.copy(buffer.data(), length);
            buffer[length] = '\0';
        }
        const bool done = router.Send(process.c_str(), buffer.data(), capacity, view);
        if (delivered) *delivered = done;
        for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], '#') << process << " " << text << " wrote past its capacity " << capacity;
        // With no capacity there is no terminator either, so the buffer must not be read as a
        // string.
        return capacity > 0 ? std::string(buffer.data()) : std::string();
    }
    // Names the first document by its view, so the request concerns that one whichever is current.
    // Whether it was delivered is not reported; tests that need to know call Request.
    std::string Command(const std::string& text, int32_t capacity = 256) {
        return Request("TextEdit:ExecuteSystemCommand", text, capacity, &a->View());
    }

    fs::path folder;
    host::TProcessRouter router;
    host::TDocumentWorkspace documents;
    host::TEditorNotifier notifier{router};
    host::TEditorActions actions{documents, notifier};
    host::TTextEditServer textEdit{documents, actions, "/host/macrohost"};
    TNotificationReceiver module;
    host::THostDocument* a = nullptr;
    host::THostDocument* b = nullptr;
};

TEST_F(EditorProtocol, EveryRequestIsAnsweredInItsBuffer) {
    // Column 4 of "  count = 1" lies inside the word, which covers columns 2 to 6.
    a->Text().SetCursor({1, 4});
    struct { const char* text; const char* reply; } cases[] = {
        {"Command=GetDocumentLength", "Length=4"},
        {"Command=QueryDirtyFlag", "DirtyFlag=FALSE"},
        {"Command=GetWordAtCursor", "WordAtCursor=count"},
        {"Command=GetCurrentCursorPosition", "LineNumber=1"},
        {"Command=BreakPoint | Action=GetAllBreakPoints", "TotalBreakPoints=0"},
        {"Command=ClearDirtyFlag", "Command=ClearDirtyFlag"},  // no reply: the request stays
        {"command = getdocumentlength ", "Length=4"},           // names and keywords in any case
    };
    for (const auto& c : cases) EXPECT_EQ(Command(c.text), c.reply) << c.text;

    // Column 0 is indentation, so there is no word to report; the reply is still sent, with an
    // empty value.
    a->Text().SetCursor({1, 0});
    EXPECT_EQ(Command("Command=GetWordAtCursor"), "WordAtCursor=") << "no identifier: empty";
    EXPECT_EQ(Request("TextEdit:GetTextAt", "LineNumber=1", 256, &a->View()), "  count = 1");
    // The document has four lines, 0 to 3, so inserting at 4 appends. Once the line is deleted
    // again, the same request runs past the end and gets the end mark instead.
    actions.InsertLines(*a, 4, {std::string(300, 'w')});
    EXPECT_EQ(Request("TextEdit:GetTextAt", "LineNumber=4", 256, &a->View()), std::string(255, 'w'))
        << "cut to capacity - 1";
    actions.DeleteLines(*a, 4, 1);
    EXPECT_EQ(Request("TextEdit:GetTextAt", "LineNumber=4", 256, &a->View()), "EOF=True");
    EXPECT_EQ(Request("TextEdit:GetTextAt", "LineNumber=-1", 256, &a->View()), "EOF=True");
    // The first document is still the current one, so this text can only have been chosen by the
    // view.
    EXPECT_EQ(Request("TextEdit:GetTextAt", "LineNumber=0", 256, &b->View()), "' other") << "the view's document";
}

TEST_F(EditorProtocol, RepliesNeverGoPastTheCapacityGiven) {
    // Four breakpoints make the list of them the longest reply asked for here.
    for (int line = 0; line < 4; ++line) a->Text().AddBreakpoint(line);
    // Capacity 0 gets nothing written; a reply that does not fit leaves the request.
    for (int32_t capacity : {0, 1, 5, 9, 10, 20, 256}) {
        // The results are dropped on purpose: Request itself checks the guard bytes after each
        // call. The smallest capacities also cut the requests, and whatever the editor makes of
        // those, it has to stay within bounds.
        for (const char* text : {"Command=GetDocumentLength", "Command=QueryDirtyFlag", "Command=GetWordAtCursor",
                                 "Command=GetCurrentCursorPosition", "Command=BreakPoint | Action=GetAllBreakPoints"})
            Command(text, capacity);
        Request("TextEdit:GetTextAt", "LineNumber=2", capacity, &a->View());
        Request("TextEdit:GetTextAt", "LineNumber=9", capacity, &a->View());
    }
    // A word too long for its reply is left out: the sender finds none and asks the user.
    actions.ReplaceLine(*a, 0, std::string(300, 'w'));
    a->Text().GotoLine(0);
    // A line of text may be cut to fit, as GetTextAt does, but a cut word would be a different
    // name. The request left in the buffer has no WordAtCursor, which the sender can tell from a
    // reply.
    EXPECT_EQ(Command("Command=GetWordAtCursor"), "Command=GetWordAtCursor");
}

TEST_F(EditorProtocol, AllBreakpointsAreListedAsFarAsTheBufferHolds) {
    std::vector<std::string> many(400, "x = 1");
    a->Text().InsertLines(0, many);
    for (int line = 0; line < 400; line += 2) a->Text().AddBreakpoint(line);
    // None of these holds all 200 entries, which would take 3457 characters. At 50 the 45
    // characters of the request still fit, but the reply has room for two entries at most: 18 + 14
    // + 14 = 46, and a third would make 60.
    for (int32_t capacity : {3072, 256, 50}) {
        const std::string reply = Command("Command=BreakPoint | Action=GetAllBreakPoints", capacity);
        ASSERT_LT(reply.size(), static_cast<size_t>(capacity));
        // The total counts the entries in this reply, not the breakpoints in the document, so a
        // reader looping up to it finds each one present.
        const int total = std::stoi(host::ParameterOr(reply, "TotalBreakPoints"));
        EXPECT_GT(total, 0) << capacity;
        for (int i = 1; i <= total; ++i)
            EXPECT_EQ(host::ParameterOr(reply, "LineNumber" + std::to_string(i)), std::to_string(2 * (i - 1)))
                << capacity << " entry " << i;
        // Nothing may follow the counted entries, not even a partly written one.
        EXPECT_FALSE(host::ParameterValue(reply, "LineNumber" + std::to_string(total + 1))) << capacity;
    }
}

TEST_F(EditorProtocol, MarksFollowTheRequests) {
    // Marking a line has no reply, so the request comes back unchanged.
    EXPECT_EQ(Command("Command=HiLightLine | Action=HiLight | LineNumber=2"), "Command=HiLightLine | Action=HiLight | LineNumber=2");
    EXPECT_EQ(a->Text().Highlight(), 2);
    Command("Command=HiLightLine | Action=HiLight | LineNumber=0");
    EXPECT_EQ(a->Text().Highlight(), 0) << "one highlight, moved";
    bool delivered = true;
    Request("TextEdit:ExecuteSystemCommand", "Command=HiLightLine | Action=HiLight | LineNumber=9", 256, &a->View(),
            &delivered);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(a->Text().Highlight(), 0);
    Command("Command=HiLightLine | Action=UnHiLight");
    EXPECT_EQ(a->Text().Highlight(), -1);

    // The edit goes through the actions and sets the flag; ClearDirtyFlag resets it without
    // touching the text.
    actions.ReplaceLine(*a, 1, "  count = 2");
    EXPECT_EQ(Command("Command=QueryDirtyFlag"), "DirtyFlag=TRUE");
    Command("Command=ClearDirtyFlag");
    EXPECT_EQ(Command("Command=QueryDirtyFlag"), "DirtyFlag=FALSE");

    // An unknown command, no command at all, an unknown action and a link that names no server or
    // process: each is reported as not delivered.
    for (const char* text : {"Command=Whatever", "Other=1", "Command=BreakPoint | Action=Sideways",
                             "Command=LinkWithDebugger | Action=Link"}) {
        Request("TextEdit:ExecuteSystemCommand", text, 256, &a->View(), &delivered);
        EXPECT_FALSE(delivered) << text;
    }
}

TEST_F(EditorProtocol, ALinkedDocumentNotifiesEachChangeOfItsBreakpoints) {
    // The breakpoint requests below give no line, so they act on the line the cursor is on.
    a->Text().GotoLine(2);
    Command("Command=BreakPoint | Action=Add");
    EXPECT_TRUE(module.received.empty()) << "nothing before a link";
    Command(LinkText);
    EXPECT_EQ(a->Link().windowHandle, "77");

    Command("Command=BreakPoint | Action=Add");     // already there: no change
    Command("Command=BreakPoint | Action=Remove");  // line 2
    a->Text().GotoLine(1);
    // Changes made in the editor itself are notified just like those the debugger asks for.
    actions.ToggleBreakpoint(*a);
    Command("Command=BreakPoint | Action=Add");      // line 1 has one now
    a->Text().GotoLine(3);
    actions.AddBreakpoint(*a);
    actions.DeleteLines(*a, 3, 1);                  // its line goes, and the breakpoint with it
    actions.RemoveAllBreakpoints(*a);               // line 1
    actions.RemoveAllBreakpoints(*a);               // none left: no change
    actions.Rename(*a, "renamed.bas");
    const std::string to = "ExecuteSystemCommand ";
    EXPECT_EQ(module.received, (std::vector<std::string>{
                                   to + "Command=BreakPoint | Action=Remove | LineNumber=2",
                                   to + "Command=BreakPoint | Action=Toggle | LineNumber=1",
                                   to + "Command=BreakPoint | Action=Add | LineNumber=3",
                                   to + "Command=BreakPoint | Action=Remove | LineNumber=3",
                                   to + "Command=BreakPoint | Action=RemoveAll | LineNumber=2",
                                   to + "Command=FileNameChanged|FileName=renamed.bas",
                               }));
    for (int32_t capacity : module.capacities) EXPECT_EQ(capacity, host::NotificationCapacity);

    // After this even closing the document sends no ShutDown, so the count below stays at six.
    Command("Command=LinkWithDebugger | Action=UnLink");
    actions.ToggleBreakpoint(*a);
    actions.Close(*a);
    EXPECT_EQ(module.received.size(), 6u) << "nothing after UnLink";
}

TEST_F(EditorProtocol, AReceiverMayCallTheEditorBackAndEvenCloseTheDocument) {
    Command(LinkText);
    std::vector<std::string> seen;
    module.onReceive = [&](const std::string& text) {
        // What the debugger does on a notification: read the list, ask about the text.
        seen.push_back(Command("Command=BreakPoint | Action=GetAllBreakPoints"));
        seen.push_back(Command("Command=QueryDirtyFlag"));
        if (text.find("Action=Add") != std::string::npos) {
            a->Text().GotoLine(0);
            Command("Command=BreakPoint | Action=Add");  // a change inside a notification
        }
    };
    a->Text().GotoLine(2);
    actions.AddBreakpoint(*a);
    // The outer notification and the nested one; the attempt that changed nothing sent none.
    ASSERT_EQ(module.received.size(), 2u);
    EXPECT_EQ(module.received[1], "ExecuteSystemCommand Command=BreakPoint | Action=Add | LineNumber=0");
    EXPECT_EQ(a->Text().Breakpoints(), (std::vector<int>{0, 2}));
    EXPECT_EQ(seen[0], "TotalBreakPoints=1|LineNumber1=2");

    // The receiver unlinks while the document closes (as the debugger's shutdown does).
    module.onReceive = [&](const std::string&) {
        EXPECT_EQ(Command("Command=GetDocumentLength"), "Length=4") << "still there while it is told";
        Command("Command=LinkWithDebugger | Action=UnLink");
    };
    ASSERT_TRUE(actions.Close(*a));
    // The link is still used for this last message, although the receiver removes it while
    // handling the message.
    EXPECT_EQ(module.received.back(), "ExecuteSystemCommand Command=ShutDown");
    EXPECT_EQ(documents.Current(), b) << "the current document moves on";
    EXPECT_EQ(documents.Documents().size(), 1u);
    bool delivered = true;
    Request("TextEdit:ExecuteSystemCommand", "Command=GetDocumentLength", 256, &a->View(), &delivered);
    EXPECT_FALSE(delivered) << "a closed document's view is answered by none";
    // Closing twice is refused and not treated as a second success.
    EXPECT_FALSE(actions.Close(*a));
    ASSERT_TRUE(actions.Close(*b));
    // With the last document gone there is no current one, and callers get null.
    EXPECT_EQ(documents.Current(), nullptr);
}

TEST_F(EditorProtocol, CopyAndPasteGoThroughTheClipboard) {
    a->Text().GotoLine(1);
    a->Text().MoveCursorToBeginningOfLine();
    a->Text().ExtendSelectionToSameColumnOnNextLine();
    a->Text().ExtendSelectionToSameColumnOnNextLine();
    // Copy hands its result to the clipboard and not to the buffer, so a capacity of 0 is enough.
    EXPECT_EQ(Request("TextEdit:Copy", "", 0, &a->View()), "");
    std::string clipboard;
    ASSERT_TRUE(os::GetClipboardText(clipboard));
    // The file has plain line feeds, while clipboard text ends its lines with a carriage return
    // and a line feed.
    EXPECT_EQ(clipboard, "  count = 1\r\n  Print count\r\n");

    ASSERT_TRUE(os::SetClipboardText("  n = 5\r\n"));
    // The two lines are still selected after the copy, so pasting replaces them: 4 - 2 + 1 = 3
    // lines. The line end in the pasted text belongs to its one line and adds no empty line before
    // End Sub.
    Request("TextEdit:Paste", "", 0, &a->View());
    EXPECT_EQ(a->Text().LineCount(), 3);
    EXPECT_EQ(a->Text().Line(1), "  n = 5");
    EXPECT_EQ(a->Text().Line(2), "End Sub");
    EXPECT_TRUE(a->Text().Dirty());
}

}  // namespace
