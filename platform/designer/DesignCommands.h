// The designer's commands as a person types them (and as a list of edits holds them), one
// a line; control numbers are those of the listing (0: the dialog itself):
//   move N X Y        size N W H        caption N TEXT      field N NAME
//   option N VALUE    (TextBox: multiline 0|1; lists: the items array; Picture: its kind)
//   add KIND X Y W H [TEXT]            delete N            undo
//   list              ok | done        cancel
// TEXT is the rest of the line; a TEXT in double quotes loses them. Blank lines and lines
// beginning with "#" are nothing.
#pragma once

#include <string>

#include "DesignEditor.h"

namespace designer {

enum class TCommandKind { Nothing, Edit, Undo, List, Ok, Cancel, Help, Invalid };

struct TDesignCommand {
    TCommandKind kind = TCommandKind::Nothing;
    TDesignEdit edit;   // for Edit
    std::string error;  // for Invalid
};

TDesignCommand ParseDesignCommand(const std::string& line);

// The listing of the dialog: "0: " and its header line, then "N: " and each control's line.
std::string ListDialog(const basic::DialogTemplate& dialog);

const char* DesignCommandHelp();

}  // namespace designer
