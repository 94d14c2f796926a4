// The grammar of a dialog block, in one place: the compiler reads templates with it and the
// dialog designer reads and writes them.
//
//   Begin Dialog Name [x, y,] w, h, "Title" [, .Function]
//       Text x, y, w, h, "label" [, .Field]
//       TextBox x, y, w, h, .Field [, multiline]       (multiline: 1)
//       CheckBox x, y, w, h, "label", .Field
//       OptionGroup .Field
//           OptionButton x, y, w, h, "label" [, .Field]
//       ListBox | ComboBox | DropListBox x, y, w, h, items(), .Field   (items: a String array)
//       GroupBox x, y, w, h, "label" [, .Field]
//       OKButton | CancelButton x, y, w, h [, .Field]
//       PushButton x, y, w, h, "label" [, .Field]
//       Picture x, y, w, h, "file", kind [, .Field]
//   End Dialog
#pragma once

#include <string>
#include <vector>

#include "Diagnostic.h"
#include "Lexer.h"
#include "TokenCursor.h"
#include "platform/os/OsDialogBox.h"

namespace basic {

struct DialogTemplate {
    std::string name;      // lower case
    std::string spelling;  // as written
    std::string title;
    bool hasPosition = false;
    int x = 0, y = 0, w = 0, h = 0;
    std::string function;  // .Function after the title, kept for the designer
    struct Control {
        os::DialogControl control;  // kind, place, caption, field (as written), multiline
        std::string items;          // the array a list takes its items from (lower case)
        int pictureKind = 0;
        int line = 0;               // whole-source line
    };
    std::vector<Control> controls;
    int line = 0;
};

// Reads "Begin Dialog ..." through "End Dialog" from the cursor (on "Begin"). Errors go to
// diags with their line; the cursor ends after the End Dialog line (or at the end of the text).
bool ParseDialogBlock(TokenCursor& at, DialogTemplate& out, std::vector<Diagnostic>& diags);
// The same from source text holding one block.
bool ParseDialogText(const std::string& text, DialogTemplate& out, std::vector<Diagnostic>& diags);
// The block as source text, in the form ParseDialogText reads.
std::string WriteDialogText(const DialogTemplate& d);

}  // namespace basic
