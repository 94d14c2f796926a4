// A designer session without windows: commands read one a line from a stream (a list of
// edits, or a person at a terminal who sees the dialog listed) and carried out on the
// editing model until OK or Cancel.
#pragma once

#include <istream>
#include <ostream>

#include "DesignEditor.h"

namespace designer {

struct TSessionStyle {
    bool terminal = false;  // list the dialog, prompt "(design) ", and list again after edits
    bool endIsOk = true;    // what the end of the input means: OK (a list of edits) or Cancel
};

// True when the session ended with OK. Errors of a command are written to out, with the
// line of the input when it is no terminal, and the session goes on.
bool RunDesignSession(TDesignEditor& editor, std::istream& in, std::ostream& out, const TSessionStyle& style);

}  // namespace designer
