// The designer's commands as typed, and a session driven by a list of them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "DesignCommands.h"
#include "DesignSession.h"

namespace {

using designer::TCommandKind;
using designer::TEditKind;

TEST(DesignCommands, LinesBecomeCommands) {
    // The columns from edit to text count only for commands of kind Edit; in other rows they are
    // fillers.
    const struct {
        const char* line;
        TCommandKind kind;
        TEditKind edit;
        int target, a, b;
        const char* text;
    } cases[] = {
        {"move 2 10 -20", TCommandKind::Edit, TEditKind::Move, 2, 10, -20, ""},
        {"  SIZE 0 200 100  ", TCommandKind::Edit, TEditKind::Size, 0, 200, 100, ""},
        {"caption 1 \"Hello, world\"", TCommandKind::Edit, TEditKind::Caption, 1, 0, 0, "Hello, world"},
        {"caption 1 two words", TCommandKind::Edit, TEditKind::Caption, 1, 0, 0, "two words"},
        {"field 3 Name", TCommandKind::Edit, TEditKind::Field, 3, 0, 0, "Name"},
        {"option 3 1", TCommandKind::Edit, TEditKind::Option, 3, 0, 0, "1"},
        {"delete 4", TCommandKind::Edit, TEditKind::Delete, 4, 0, 0, ""},
        {"add pushbutton 1 2 3 4 Go", TCommandKind::Edit, TEditKind::Add, 0, 1, 2, "Go"},
        {"undo", TCommandKind::Undo, TEditKind::Move, 0, 0, 0, ""},
        {"done", TCommandKind::Ok, TEditKind::Move, 0, 0, 0, ""},
        {"OK", TCommandKind::Ok, TEditKind::Move, 0, 0, 0, ""},
        {"cancel", TCommandKind::Cancel, TEditKind::Move, 0, 0, 0, ""},
        {"# a comment", TCommandKind::Nothing, TEditKind::Move, 0, 0, 0, ""},
        {"", TCommandKind::Nothing, TEditKind::Move, 0, 0, 0, ""},
        {"move 1 10", TCommandKind::Invalid, TEditKind::Move, 0, 0, 0, ""},
        {"move x 1 2", TCommandKind::Invalid, TEditKind::Move, 0, 0, 0, ""},
        {"move 1 2 3 4", TCommandKind::Invalid, TEditKind::Move, 0, 0, 0, ""},
        {"move 1 99999999999999999999 0", TCommandKind::Invalid, TEditKind::Move, 0, 0, 0, ""},
        {"add Spinner 1 2 3 4", TCommandKind::Invalid, TEditKind::Move, 0, 0, 0, ""},
        {"ok now", TCommandKind::Invalid, TEditKind::Move, 0, 0, 0, ""},
        {"explode 1", TCommandKind::Invalid, TEditKind::Move, 0, 0, 0, ""},
    };
    // Command words are matched without regard to case and outer blanks are ignored. A caption
    // takes the rest of the line, with or without quotes. Too few or too many numbers, one too
    // large for an int, or a word after ok make the whole line invalid instead of being partly
    // used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const designer::TDesignCommand command = designer::ParseDesignCommand(c.line);
        EXPECT_EQ(command.kind, c.kind);
        // An invalid line has to explain itself, since a session shows this message to the user.
        if (c.kind == TCommandKind::Invalid) {
            EXPECT_FALSE(command.error.empty());
        }
        if (c.kind != TCommandKind::Edit) continue;
        EXPECT_EQ(command.edit.kind, c.edit);
        EXPECT_EQ(command.edit.target, c.target);
        EXPECT_EQ(command.edit.a, c.a);
        EXPECT_EQ(command.edit.b, c.b);
        EXPECT_EQ(command.edit.text, c.text);
    }
}

// Each Run reads the same small block into a new editor, so no run sees the edits of an earlier
// one. The commands come from a string and the output is collected in another, which lets a test
// compare both exactly.
class DesignSessions : public ::testing::Test {
protected:
    const std::string text =
        "Begin Dialog D 100, 50, \"T\"\r\n"
        "    Text 1, 2, 30, 10, \"a\"  ' keep\r\n"
        "End Dialog\r\n";

    // Runs the commands; answers whether it ended with OK, the text and what was written.
    bool Run(const std::string& commands, designer::TSessionStyle style, std::string& result, std::string& shown) {
        designer::TDesignBlock block;
        std::string error;
        int line = 0;
        EXPECT_TRUE(block.Read(text, error, line));
        designer::TDesignEditor editor(block);
        std::istringstream in(commands);
        std::ostringstream out;
        const bool ok = designer::RunDesignSession(editor, in, out, style);
        result = editor.Text();
        shown = out.str();
        return ok;
    }
};

TEST_F(DesignSessions, AListOfEditsEndsWithOkAndReportsItsBadLines) {
    std::string result, shown;
    // With the default style, input that simply ends counts as OK, so an empty list succeeds and
    // leaves the text alone.
    EXPECT_TRUE(Run("", {}, result, shown));
    EXPECT_EQ(result, text);
    // The refused move of control 7 is reported with its line number and the session carries on.
    // It leaves no undo step, so undo takes back the size and the first move remains.
    EXPECT_TRUE(Run("move 1 5 6\nmove 7 1 1\nsize 1 40 12\nundo\n", {}, result, shown));
    EXPECT_EQ(result, "Begin Dialog D 100, 50, \"T\"\r\n    Text 5, 6, 30, 10, \"a\"  ' keep\r\nEnd Dialog\r\n");
    EXPECT_EQ(shown, "designer: line 2: There is no control 7.\n");
    // Cancel makes the answer false.
    EXPECT_FALSE(Run("move 1 5 6\ncancel\nmove 1 7 7\n", {}, result, shown));
}

TEST_F(DesignSessions, TheTerminalFormListsTheDialogAfterEachEdit) {
    std::string result, shown;
    // The first flag of the style turns on the listing and the prompt. The dialog is listed once
    // at the start and again after the caption edit; the unknown command gets only its message,
    // without a line number, and a new prompt. Then ok ends the session with no further output.
    EXPECT_TRUE(Run("caption 1 b\nbogus\nok\n", {true, false}, result, shown));
    EXPECT_EQ(shown,
              "0: Begin Dialog D 100, 50, \"T\"\n1: Text 1, 2, 30, 10, \"a\"\n(design) "
              "0: Begin Dialog D 100, 50, \"T\"\n1: Text 1, 2, 30, 10, \"b\"\n(design) "
              "designer: unknown command bogus (help lists them)\n(design) ");
    // The end of a terminal's input is Cancel.
    EXPECT_FALSE(Run("caption 1 b\n", {true, false}, result, shown));
}

}  // namespace
