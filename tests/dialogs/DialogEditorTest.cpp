// Run Dialog Editor through the real library: the block around the editor's cursor is
// found, selected and copied, goes through the designer, and comes back on OK only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/HostEnvironment.h"
#include "platform/host/ModuleHost.h"
#include "platform/designer/DlgDsn32.h"
#include "platform/os/OsClipboard.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"
#include "tests/runtime/ScratchFolder.h"

namespace {

// Runs the dialog editor command without a user and compares the clipboard and the script
// afterwards. The block travels from the document to the clipboard, through the designer, and back
// into the document if the answer is ok. The designer's edits come from a file named by one
// environment variable, the answer from another, so both must be set before the command is sent.
// The last test leaves the document out and calls the designer library directly on a prepared
// clipboard. The numbers beside the script lines count from 0, as GotoLine does.
const std::vector<std::string> Script = {
    "Sub Main",                                         // 0
    "    Begin Dialog Ask 100, 100, 170, 60, \"Ask\"",  // 1
    "        Text 8, 8, 100, 12, \"Name:\"",            // 2
    "        OKButton 8, 30, 50, 14",                   // 3
    "    End Dialog",                                   // 4
    "    Dim d As Ask",                                 // 5
    "    begin dialog Two 10, 10, \"Two\"",             // 6
    "        ' End Dialog is what closes it",           // 7
    "        Text 1, 1, 10, 10, \"t\"",                 // 8
    "    END DIALOG",                                   // 9
    "",                                                 // 10
    "    Begin Dialog Three 10, 10, \"x\"",             // 11
    "        Text 1, 1, 10, 10, \"t\"",                 // 12
    "    End  Dialog",                                  // 13
    "End Sub",                                          // 14
};

std::string Joined(const std::vector<std::string>& lines, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i <= to; ++i) text += lines[i] + "\r\n";
    return text;
}

class DialogEditor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }
    void TearDown() override {
        // Environment variables belong to the process, so values left here would reach the tests
        // that follow.
        host::SetEnvironmentValue("MACROHOST_DESIGN_EDITS", "");
        host::SetEnvironmentValue(host::AnswerVariable, "");
        // Closing takes a document out of the list: close from a copy of it.
        std::vector<host::THostDocument*> open;
        for (const auto& document : host.documents.Documents()) open.push_back(document.get());
        for (host::THostDocument* document : open)
            if (!host.documents.IsClosed(document)) host.actions.Close(*document);
    }

    host::TTextDocument& Open(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        host::THostDocument* document = host.documents.Open(scratch.Write(name, text));
        EXPECT_NE(document, nullptr);
        // The text belongs to the document, so the reference is good only while that document is
        // open.
        return document->Text();
    }

    // Runs the dialog editor with the cursor on line, the designer given these edits and
    // "Update Dialog Code?" answered; answers what the boxes wrote.
    std::string Run(host::TTextDocument& text, int line, const std::string& edits, const char* answer) {
        text.GotoLine(line);
        host::SetEnvironmentValue("MACROHOST_DESIGN_EDITS", scratch.Write("edits.txt", edits));
        host::SetEnvironmentValue(host::AnswerVariable, answer);
        // A known text, so that a block left over from an earlier run cannot satisfy a clipboard
        // check.
        os::SetClipboardText("before");
        // Started right before the command, so the result holds only what this run wrote.
        testing::internal::CaptureStdout();
        host.Send("Macro:RunDialogEditor");
        return testing::internal::GetCapturedStdout();
    }

    std::vector<std::string> Lines(const host::TTextDocument& text) const {
        std::vector<std::string> lines;
        for (int i = 0; i < text.LineCount(); ++i) lines.push_back(text.Line(i));
        return lines;
    }

    std::string Clipboard() const {
        std::string text;
        os::GetClipboardText(text);
        return text;
    }

    ScratchFolder scratch;
    host::TModuleHost host;
};

TEST_F(DialogEditor, TheBlockAroundTheCursorGoesToTheDesignerWholeOrTheDefaultBlock) {
    host::TTextDocument& text = Open("find.bas", Script);
    const std::string first = Joined(Script, 1, 4);
    const std::string defaultBlock = "Begin Dialog TypeDialog1 100, 100, 170, 100, \"Dialog 1\"\r\nEnd Dialog";
    const struct {
        const char* name;
        int cursor;
        std::string block;
    } cases[] = {
        {"on the Begin Dialog line", 1, first},
        {"between the markers", 2, first},
        {"on the End Dialog line", 4, first},
        {"after an End Dialog, before the next Begin Dialog", 5, defaultBlock},
        {"markers in lower and upper case", 6, Joined(Script, 6, 7)},
        {"a comment saying end dialog between the cursor and the begin marker", 8, defaultBlock},
        {"an end marker with two blanks: no end before the document's end", 12, defaultBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The question is expected even though the edits say cancel.
        const std::string shown = Run(text, c.cursor, "cancel\n", "cancel");
        EXPECT_EQ(Clipboard(), c.block);
        EXPECT_NE(shown.find("Update Dialog Code?"), std::string::npos);
        // The cases share one document, so each has to leave it untouched for the next.
        EXPECT_EQ(Lines(text), Script);
    }
}

TEST_F(DialogEditor, ASingleLineDocumentNeverYieldsABlock) {
    // Both markers stand on the one line, yet the default block is used.
    host::TTextDocument& text = Open("one.bas", {"Begin Dialog One 10, 10, \"x\" : End Dialog"});
    Run(text, 0, "cancel\n", "cancel");
    EXPECT_EQ(Clipboard(), "Begin Dialog TypeDialog1 100, 100, 170, 100, \"Dialog 1\"\r\nEnd Dialog");
}

TEST_F(DialogEditor, OkPastesTheEditedBlockAndCancelKeepsTheScript) {
    host::TTextDocument& text = Open("edit.bas", Script);
    // The designer changes its copy, but cancel keeps the change out of the script, so the next
    // run starts from the same lines.
    Run(text, 2, "move 1 10 12\ncaption 2 Go on\n", "cancel");
    EXPECT_EQ(Lines(text), Script);
    EXPECT_NE(Clipboard().find("Text 10, 12"), std::string::npos);  // the designer's result stays

    Run(text, 2, "move 1 10 12\nadd CancelButton 70 30 50 14\n", "ok");
    std::vector<std::string> expected = Script;
    expected[2] = "        Text 10, 12, 100, 12, \"Name:\"";
    expected.insert(expected.begin() + 4, "        CancelButton 70, 30, 50, 14");
    EXPECT_EQ(Lines(text), expected);

    // OK with no edits: the script stays as it was, line for line.
    Run(text, 3, "", "ok");
    // The block was read from the script and pasted over itself, so a line end lost or gained on
    // the way would show here.
    EXPECT_EQ(Lines(text), expected);
}

TEST_F(DialogEditor, TheDefaultBlockGoesInAsWholeLinesBeforeTheCursorsLine) {
    host::TTextDocument& text = Open("default.bas", {"Sub Main", "    Print 1", "End Sub"});
    // The cursor inside the line, with a selection of the user's that must not be lost.
    text.GotoLine(1);
    text.SetCursor({1, 4});
    text.ExtendSelectionToSameColumnOnNextLine();
    // These steps are written out because Run begins with GotoLine, which would move the cursor
    // set up above.
    host::SetEnvironmentValue("MACROHOST_DESIGN_EDITS", "");
    host::SetEnvironmentValue(host::AnswerVariable, "ok");
    testing::internal::CaptureStdout();
    host.Send("Macro:RunDialogEditor");
    // The text is not needed, but the capture has to be ended, as googletest allows only one at a
    // time.
    testing::internal::GetCapturedStdout();
    // The cursor stands on the selection's far end, line 2.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"Sub Main", "    Print 1",
                                                     "Begin Dialog TypeDialog1 100, 100, 170, 100, \"Dialog 1\"",
                                                     "End Dialog", "End Sub"}));
}

TEST_F(DialogEditor, AnUnreadableBlockIsShownWithItsLineAndComesBackAsItWas) {
    std::vector<std::string> broken = Script;
    // The fourth number, the height, is left out, which makes the line unreadable.
    broken[3] = "        OKButton 8, 30, 50";
    host::TTextDocument& text = Open("broken.bas", broken);
    const std::string shown = Run(text, 2, "move 1 0 0\n", "ok");
    EXPECT_NE(shown.find("The dialog block cannot be read."), std::string::npos) << shown;
    // Counted from 1 within the block, the only text the designer gets: Begin Dialog is 1, Text is
    // 2 and the OKButton is 3.
    EXPECT_NE(shown.find("Line 3: "), std::string::npos) << shown;
    EXPECT_NE(shown.find(broken[3]), std::string::npos) << shown;
    // The move in the edits file was not applied: the block is still what was copied, down to its
    // last line end.
    EXPECT_EQ(Clipboard(), Joined(broken, 1, 4));
    EXPECT_EQ(Lines(text), broken);
}

// The designer library called as the server calls it, on clipboards no editor would give it.
TEST(DesignerLibrary, AClipboardWithoutABlockIsShownAndLeftAsItWas) {
    ScratchFolder scratch;
    host::TModuleHost host;  // the clipboard shared with the libraries
    // The entry point below is valid only while the library stays loaded, so this object must
    // outlive the calls.
    os::TLoadedModule library = os::TLoadedModule::Acquire(host::TModuleHost::ProgramFolder() +
                                                           os::SharedLibraryFileName("DLGDSN32"));
    const auto entry = reinterpret_cast<TEnaDialogDesigner>(library.Export("EnaDialogDesigner"));
    ASSERT_NE(entry, nullptr);
    host::SetEnvironmentValue("MACROHOST_DESIGN_EDITS", scratch.Write("edits.txt", "move 1 0 0\n"));
    const struct {
        const char* name;
        std::string clipboard;
        // Null marks the clipboard that can be read. Its edit is carried out, so neither a message
        // nor an unchanged clipboard is expected there.
        const char* shown;
    } cases[] = {
        {"nothing", "", "The clipboard holds no dialog block."},
        {"binary data", std::string("\x01\x02\xff\xfe binary \x7f", 13), "The dialog block cannot be read."},
        {"an End Dialog alone", "End Dialog\r\n", "The dialog block cannot be read."},
        {"two blocks", "Begin Dialog A 1, 1, \"a\"\r\nEnd Dialog\r\nBegin Dialog B 1, 1, \"b\"\r\nEnd Dialog\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os::SetClipboardText(c.clipboard);
        testing::internal::CaptureStdout();
        // The result is 0 for unreadable clipboards as well, so only the output and the clipboard
        // tell the cases apart.
        EXPECT_EQ(entry(-1), 0);
        const std::string shown = testing::internal::GetCapturedStdout();
        std::string left;
        os::GetClipboardText(left);
        if (c.shown) {
            EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
            // Compared whole, so even the binary data has to survive unchanged.
            EXPECT_EQ(left, c.clipboard);
        } else {
            // The second block is no control of the first: it stays as it was written.
            EXPECT_NE(left.find("Begin Dialog B"), std::string::npos) << left;
        }
    }
    // This test has no fixture whose TearDown would clear the variable.
    host::SetEnvironmentValue("MACROHOST_DESIGN_EDITS", "");
}

}  // namespace
