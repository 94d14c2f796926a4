// What the terminal debugger prints of a paused script: the calls in progress, one call
// with the watches read in it, the variables of a call and the value of an expression.
// Frames count from 0 for the innermost call.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/host/DebugSessionInquiry.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/TerminalInput.h"

namespace host {

class TPausedViews {
public:
    TPausedViews(const TDebugInquiry& inquiry, THostDocument& document, std::ostream& out)
        : inquiry_(inquiry), document_(document), out_(out) {}

    // "> #0 Square at 4: twice = x + x", the chosen frame marked.
    void Stack(int chosen) const;
    // The frame and the watches' values in it; false (having said why) when there is none.
    bool Frame(int frame, const std::vector<std::string>& watches) const;
    // "total As Long = 0"; frame ModuleFrame: the module's variables.
    void Locals(int frame) const;
    void Print(const std::string& expression, int frame) const;
    // The Immediate console (DebugSessionConsole.cpp): a statement run in the frame, and a
    // place given a value there ("total = 12"); false (having said why) when it did not run.
    bool Do(const std::string& statement, int frame) const;
    bool Set(const std::string& place, const std::string& value, int frame) const;
    // Tab in the line typed so far: after do, print (?) or set, the names the language
    // server's completion offers at the frame's line; nothing elsewhere.
    TCompletion CompleteLine(const std::string& typed, int frame) const;
    // "  in counting.inc at 3: Bump = x + 1" when the innermost call stands in an included
    // file (whose include line the editor highlights).
    void IncludedLine() const;

private:
    static constexpr int MaxItemsShown = 20;
    void Items(int frame, const std::string& parent) const;
    // "Square at 4: twice = x + x"
    std::string Located(const TCallFrame& frame) const;

    const TDebugInquiry& inquiry_;
    THostDocument& document_;
    std::ostream& out_;
};

// The text of a document line from 1, trimmed; empty beyond the document.
std::string DocumentLineText(const THostDocument& document, int line);
// The text of a line from 1 of a file, trimmed; empty when it cannot be read.
std::string FileLineText(const std::string& file, int line);

}  // namespace host
