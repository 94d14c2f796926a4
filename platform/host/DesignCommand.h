// macrohost design: a script's dialog block through the server's dialog editor, as a
// person does it in the host: the cursor on a line, Run Dialog Editor, the designer, the
// "Update Dialog Code?" answer, and the document saved.
#pragma once

#include <ostream>
#include <string>

#include "platform/host/ProcessRouter.h"

namespace host {

class TDocumentWorkspace;

struct TDesignRequest {
    std::string file;
    int line = 0;           // from 1
    std::string editsFile;  // empty: a person at the terminal, else OK without edits
};

// The variable through which the designer library learns where its edits come from: a
// file of edit commands, or "-" for the terminal.
inline constexpr const char* DesignEditsVariable = "MACROHOST_DESIGN_EDITS";

// Runs the dialog editor on the open document of request.file and saves it when it
// changed; prints the block around the line as it then stands and "block changed" or
// "block unchanged". Answers the exit code (boxes are answered by the caller's set-up).
int RunDesign(TProcessRouter& router, TDocumentWorkspace& documents, const std::string& moduleName,
              const TDesignRequest& request, std::ostream& out, std::ostream& err);

}  // namespace host
