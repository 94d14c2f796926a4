// A dialog block as the user wrote it: its lines with their own line ends, and the
// template the interpreter's dialog-block grammar reads from them. Writing an edited
// template back keeps every line whose control (or header) did not change exactly as it
// was (comments, spacing, letter case); only changed lines are written anew, added
// controls go before the "End Dialog" line and deleted ones take their lines with them.
#pragma once

#include <string>
#include <vector>

#include "Dialog.h"

namespace designer {

// The template being edited, and for each of its controls the index of the control of
// the block it came from (-1 for a control added in the designer).
struct TDesignState {
    basic::DialogTemplate dialog;
    std::vector<int> origins;
};

class TDesignBlock {
public:
    // Reads the block; false with the grammar's first error and its line (1 = the block's
    // first line) when it cannot be read.
    bool Read(const std::string& text, std::string& error, int& errorLine);

    // The state the block was read as.
    TDesignState Initial() const;
    // The block's text for an edited state; the block itself when nothing changed.
    std::string Write(const TDesignState& state) const;

private:
    struct TLine {
        std::string text;    // without its line end
        std::string ending;  // "\r\n", "\n", "\r" or "" (the last line)
    };
    std::vector<TLine> lines_;
    basic::DialogTemplate original_;
    std::vector<int> lastLines_;  // per control: the last line of its statement (0-based)
    int endLine_ = -1;            // the "End Dialog" line, 0-based; -1 when it is missing
    std::string newLineEnd_ = "\r\n";
};

// The text of one line of a block in the grammar's own form, without indentation.
std::string HeaderLine(const basic::DialogTemplate& dialog);
std::string ControlLine(const basic::DialogTemplate::Control& control);

// The whole block a state stands for, parsed again: empty when it reads, else the error.
std::string CheckedText(const std::string& text);

bool SameControl(const basic::DialogTemplate::Control& a, const basic::DialogTemplate::Control& b);
bool SameHeader(const basic::DialogTemplate& a, const basic::DialogTemplate& b);

}  // namespace designer
