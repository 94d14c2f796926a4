/*
 * Turns a dialog block into stored lines plus a parsed template, and later writes an edited
 * template back over those lines. Read fills the line list, the template and the line numbers that
 * tie each control to its statement, so it has to succeed before Initial or Write is called.
 * Initial gives the state that editing starts from. Write then walks the stored lines and copies,
 * rewrites or drops each statement according to the state's origins. New lines are cut out of what
 * basic::WriteDialogText produces, so their form is the grammar's own.
 */
#include "DesignBlock.h"

#include <map>

#include "Lexer.h"

namespace designer {
namespace {

// The line's leading blanks and tabs.
std::string Indentation(const std::string& line) { return line.substr(0, line.find_first_not_of(" \t")); }

// A trailing comment of a line (from the blanks before its "'"), outside quoted text.
std::string TrailingComment(const std::string& line) {
    // A doubled quote inside a text flips this twice and so leaves it set. In Text 1, 2, "it's" '
    // note the first apostrophe is passed over and the result is " ' note", with its leading
    // blank.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '\'' && !quoted) {
            size_t start = i;
            while (start > 0 && (line[start - 1] == ' ' || line[start - 1] == '\t')) --start;
            return line.substr(start);
        }
    }
    return {};
}

// The line that WriteDialogText gives after its first line break.
std::string SecondLine(const std::string& text) {
    const size_t first = text.find('\n');
    // If no second line break follows, this is npos; the length below is then huge and substr
    // stops at the end of the text.
    const size_t second = text.find('\n', first + 1);
    std::string line = text.substr(first + 1, second - first - 1);
    return line.substr(line.find_first_not_of(' '));
}

}  // namespace

std::string HeaderLine(const basic::DialogTemplate& dialog) {
    basic::DialogTemplate header = dialog;
    header.controls.clear();
    const std::string text = basic::WriteDialogText(header);
    return text.substr(0, text.find('\n'));
}

std::string ControlLine(const basic::DialogTemplate::Control& control) {
    // The writer works on whole templates, so the control is wrapped in one. The header this
    // produces is thrown away by SecondLine.
    basic::DialogTemplate one;
    one.spelling = "D";
    one.controls.push_back(control);
    return SecondLine(basic::WriteDialogText(one));
}

std::string CheckedText(const std::string& text) {
    basic::DialogTemplate dialog;
    std::vector<basic::Diagnostic> diags;
    if (basic::ParseDialogText(text, dialog, diags)) return {};
    // Callers take an empty answer as success, so a refusal without a diagnostic still needs a
    // text.
    return diags.empty() ? "The block cannot be read." : diags.front().text;
}

// Write copies the old line when this is true, so a control property that an edit can change has
// to be compared here or the change would be lost. The line number is left out because it says
// where a control stood, not what it is.
bool SameControl(const basic::DialogTemplate::Control& a, const basic::DialogTemplate::Control& b) {
    const os::DialogControl& x = a.control;
    const os::DialogControl& y = b.control;
    return x.kind == y.kind && x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h && x.text == y.text &&
           x.field == y.field && x.multiline == y.multiline && a.items == b.items && a.pictureKind == b.pictureKind;
}

bool SameHeader(const basic::DialogTemplate& a, const basic::DialogTemplate& b) {
    // hasPosition counts by itself: moving a dialog that had no position to the x and y it already
    // holds still changes the header.
    return a.spelling == b.spelling && a.title == b.title && a.hasPosition == b.hasPosition && a.x == b.x &&
           a.y == b.y && a.w == b.w && a.h == b.h && a.function == b.function;
}

bool TDesignBlock::Read(const std::string& text, std::string& error, int& errorLine) {
    lines_.clear();
    size_t start = 0;
    // Runs one step past the text so that a last line without a line end is stored too: "a\r\nb"
    // gives "a" with "\r\n", then "b" with "".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        TLine line{text.substr(start, i - start), {}};
        if (i < text.size()) {
            const size_t width = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            line.ending = text.substr(i, width);
            // Skips the "\n" of a "\r\n" pair, which would otherwise be stored as an empty line of
            // its own.
            i += width - 1;
        }
        start = i + 1;
        lines_.push_back(std::move(line));
    }
    // Text that ends in a line break leaves an empty entry behind it. It holds no characters, so
    // dropping it loses nothing.
    if (!lines_.empty() && lines_.back().text.empty() && lines_.back().ending.empty()) lines_.pop_back();
    // The first line end found is used for lines that Write adds, so they match the block.
    for (const TLine& line : lines_)
        if (!line.ending.empty()) {
            newLineEnd_ = line.ending;
            break;
        }

    original_ = basic::DialogTemplate{};
    std::vector<basic::Diagnostic> diags;
    if (!basic::ParseDialogText(text, original_, diags)) {
        error = diags.empty() ? "The block cannot be read." : diags.front().text;
        errorLine = diags.empty() ? 1 : diags.front().line;
        return false;
    }

    // Each statement's last line (a line ending in " _" continues it), and the line of
    // the "End Dialog" that closes the block.
    const std::vector<basic::Token> tokens = basic::Scan(text);
    std::map<int, int> lastLineOf;
    int statementLine = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const basic::Token& token = tokens[k];
        if (token.kind == basic::Tok::Newline || token.kind == basic::Tok::End) {
            statementLine = 0;
            continue;
        }
        if (statementLine == 0) statementLine = token.line;
        lastLineOf[statementLine] = token.line;
        // Only the first such pair below the header's line is taken.
        if (endLine_ < 0 && token.kind == basic::Tok::Name && token.text == "end" && k + 1 < tokens.size() &&
            tokens[k + 1].kind == basic::Tok::Name && tokens[k + 1].text == "dialog" && token.line > original_.line)
            endLine_ = token.line - 1;
    }
    lastLines_.clear();
    // Same order as original_.controls, so one index serves both.
    for (const auto& control : original_.controls) lastLines_.push_back(lastLineOf[control.line] - 1);
    return true;
}

TDesignState TDesignBlock::Initial() const {
    TDesignState state{original_, {}};
    // Control i starts out as coming from control i. Edits must keep origins as long as the
    // control list, since Write pairs the two by index.
    for (size_t i = 0; i < original_.controls.size(); ++i) state.origins.push_back(static_cast<int>(i));
    return state;
}

std::string TDesignBlock::Write(const TDesignState& state) const {
    // What became of each control of the block: its index in the state, or -1 (deleted).
    std::vector<int> now(original_.controls.size(), -1);
    std::vector<size_t> added;
    // With three controls in the block and origins {0, 2, -1}, now becomes {0, -1, 1} and added
    // {2}: the second control was deleted and the last one is new.
    for (size_t i = 0; i < state.origins.size(); ++i) {
        if (state.origins[i] >= 0) now[state.origins[i]] = static_cast<int>(i);
        else added.push_back(i);
    }
    std::map<int, size_t> controlAt;  // first line (0-based) -> control of the block
    for (size_t c = 0; c < original_.controls.size(); ++c) controlAt[original_.controls[c].line - 1] = c;

    // Used for added controls when no control line comes before them; otherwise they take the
    // indentation of the last control line passed, even a deleted one.
    std::string indent = "    ";
    std::string out;
    auto addedLines = [&] {
        for (size_t i : added) out += indent + ControlLine(state.dialog.controls[i]) + newLineEnd_;
    };
    for (int k = 0; k < static_cast<int>(lines_.size()); ++k) {
        const TLine& line = lines_[k];
        if (k == original_.line - 1 && !SameHeader(original_, state.dialog)) {
            out += Indentation(line.text) + HeaderLine(state.dialog) + TrailingComment(line.text) + line.ending;
            continue;
        }
        const auto control = controlAt.find(k);
        if (control != controlAt.end()) {
            const size_t c = control->second;
            indent = Indentation(line.text);
            const int last = lastLines_[c];
            // Both tests are needed in this order, because now[c] is -1 for a deleted control and
            // must not be used as an index.
            const bool kept = now[c] >= 0 && SameControl(original_.controls[c], state.dialog.controls[now[c]]);
            if (kept) {
                for (int j = k; j <= last; ++j) out += lines_[j].text + lines_[j].ending;
            } else if (now[c] >= 0) {
                // A changed statement becomes a single line, however many it had, and takes the
                // comment and line end of its last one. If that line had no line end, one is
                // supplied so that whatever is written next does not join it.
                const std::string ending = lines_[last].ending.empty() ? newLineEnd_ : lines_[last].ending;
                out += indent + ControlLine(state.dialog.controls[now[c]]) + TrailingComment(lines_[last].text) + ending;
            }
            // Jumps over continuation lines already dealt with. A deleted control also comes
            // through here with nothing written, which is how its lines disappear.
            k = last;
            continue;
        }
        if (k == endLine_) addedLines();
        out += line.text + line.ending;
    }
    // Without an "End Dialog" line the loop never placed the added controls, so they go at the
    // end.
    if (endLine_ < 0) addedLines();
    return out;
}

}  // namespace designer
