/*
 * Feeds input lines to the command parser one at a time, has the editor carry out the edits and
 * undos, and writes listings and errors to the output stream. The loop ends at ok, cancel or the
 * end of the input, and the result only says which it was. Edits already made stay in the editor
 * even after cancel, so the caller must use the result to decide whether to take its text.
 */
#include "DesignSession.h"

#include <string>

#include "DesignCommands.h"

namespace designer {

bool RunDesignSession(TDesignEditor& editor, std::istream& in, std::ostream& out, const TSessionStyle& style) {
    if (style.terminal) out << ListDialog(editor.Dialog()) << "(design) " << std::flush;
    std::string line;
    // Blank and "#" lines count too, so the number in an error matches the line of the input.
    for (int number = 1; std::getline(in, line); ++number) {
        const TDesignCommand command = ParseDesignCommand(line);
        // Already filled for an invalid command, which passes through the default case below and
        // is reported in the same way as a refused edit.
        std::string error = command.error;
        bool changed = false;
        switch (command.kind) {
            case TCommandKind::Ok: return true;
            case TCommandKind::Cancel: return false;
            case TCommandKind::Edit:
                error = editor.Apply(command.edit);
                changed = error.empty();
                break;
            case TCommandKind::Undo:
                changed = editor.Undo();
                if (!changed) error = "nothing to undo";
                break;
            case TCommandKind::List: out << ListDialog(editor.Dialog()); break;
            case TCommandKind::Help: out << DesignCommandHelp(); break;
            default: break;
        }
        if (!error.empty()) {
            out << "designer: ";
            if (!style.terminal) out << "line " << number << ": ";
            out << error << "\n";
        }
        if (style.terminal) {
            if (changed) out << ListDialog(editor.Dialog());
            out << "(design) ";
        }
        out << std::flush;
    }
    // Input ended behind a prompt, so this finishes that line.
    if (style.terminal) out << "\n" << std::flush;
    return style.endIsOk;
}

}  // namespace designer
