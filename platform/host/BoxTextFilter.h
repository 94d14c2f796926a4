// What the host writes of the boxes a run shows: line breaks made plain (CR LF, LF CR and
// a lone CR each become one line break) and the error boxes noticed on the way: the error
// prompt ending in "Edit and debug?", a box whose caption ends in "Error", and the
// engine's own "Error: " display.
#pragma once

#include <string>
#include <string_view>

namespace host {

class TBoxTextFilter {
public:
    // The text to write for the next piece of output; pieces may split anywhere.
    std::string Feed(std::string_view piece);
    // Whether an error box went through so far.
    bool ErrorShown() const { return errorShown_; }

private:
    void EndLine();

    char pendingBreak_ = 0;  // the CR or LF just written, which its partner would join
    std::string line_;       // the current line, for noticing error boxes
    bool errorShown_ = false;
};

// Whether one line of box output belongs to an error box.
bool IsErrorBoxLine(const std::string& line);

}  // namespace host
