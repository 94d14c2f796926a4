/*
 * Reads a script's text line by line and works out where a debugger step can stop, which procedure
 * each line lies in and which names are declared. The constructor does all the parsing in one
 * forward pass, keeping the procedure that is open, whether the line before was continued and
 * whether a block is being skipped. Small text helpers strip comments and scope words, then
 * recognise headers, declarations and non-steps, working on a lowered copy while names are cut
 * from the text as written. The look-ups afterwards just read the tables that this pass filled.
 */
#include "platform/host/dap/ScriptOutline.h"

#include <algorithm>
#include <cctype>

namespace host::dap {
namespace {

// The cast to unsigned char matters: tolower is undefined for the negative values that 8-bit
// characters can have. The length stays the same, so offsets found in the lowered copy also hold
// in the original.
std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A trailing carriage return goes too, so lines of CRLF text compare like others: "  x = 1\r" has
// start 2 and end 6, which gives the five characters "x = 1".
std::string Trim(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// The code of a line: its comment ("'" outside a string, or Rem) taken off, trimmed.
std::string Code(const std::string& line) {
    // A doubled quote inside a string flips this twice and so leaves it unchanged; an apostrophe
    // within quotes is kept as text.
    bool quoted = false;
    std::string code;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == '\'' && !quoted) break;
        code += c;
    }
    code = Trim(code);
    // The blank after "rem" is required, so a name such as "remark" is not taken for a comment.
    const std::string lower = Lower(code);
    if (lower == "rem" || lower.rfind("rem ", 0) == 0) return {};
    return code;
}

// Matches a whole word at the start of an already lowered line: "dim" fits "dim x" but not
// "dimension", since a letter, digit or underscore after it continues the word.
bool StartsWord(const std::string& lower, const char* word) {
    const std::string w = word;
    if (lower.rfind(w, 0) != 0) return false;
    return lower.size() == w.size() || !(std::isalnum(static_cast<unsigned char>(lower[w.size()])) || lower[w.size()] == '_');
}

// The line without a leading Public, Private or Static.
std::string WithoutScope(const std::string& lower) {
    for (const char* scope : {"public ", "private ", "static "})
        if (lower.rfind(scope, 0) == 0) return Trim(lower.substr(std::string(scope).size()));
    return lower;
}

// The type suffix characters ($ % & ! # @) are accepted along with letters and digits, so that
// "name$" counts as a name; the first character must be a letter or underscore.
bool IsIdentifier(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '%' || c == '&' || c == '!' ||
              c == '#' || c == '@'))
            return false;
    return true;
}

// Splits "a As Long, b(3) As String" at the commas outside parentheses.
std::vector<TDeclaredName> Declarations(const std::string& list) {
    std::vector<TDeclaredName> names;
    std::vector<std::string> parts;
    std::string part;
    // Commas count as separators at depth 0 alone: "b(3, 4) As Long, c" gives two parts, not
    // three.
    int depth = 0;
    for (char c : list) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    // The last part has no comma after it. An empty list ends up here as one empty part, which
    // IsIdentifier drops below, so "()" declares nothing.
    parts.push_back(part);
    for (const std::string& raw : parts) {
        std::string text = Trim(raw);
        for (const char* passing : {"byval ", "byref ", "optional "})
            if (Lower(text).rfind(passing, 0) == 0) text = Trim(text.substr(std::string(passing).size()));
        TDeclaredName name;
        const std::string lower = Lower(text);
        // Searched in the lowered text but cut from the original: in "Count As Long" the match is
        // at 5 and the type starts at 9.
        const size_t as = lower.find(" as ");
        std::string head = Trim(as == std::string::npos ? text : text.substr(0, as));
        name.type = as == std::string::npos ? "Variant" : Trim(text.substr(as + 4));
        const size_t paren = head.find('(');
        if (paren != std::string::npos) head = Trim(head.substr(0, paren));
        name.name = head;
        if (IsIdentifier(name.name)) names.push_back(name);
    }
    return names;
}

// A Sub or Function header: its name and its parameter list.
bool ProcedureHeader(const std::string& code, std::string& name, std::string& parameters) {
    const std::string lower = WithoutScope(Lower(code));
    // The length of the scope word and the blanks after it. For "Public Sub Foo(a)" it is 17 - 10
    // = 7, so cutting 7 + 4 characters off the original leaves "Foo(a)" in its own case.
    const size_t skipped = Lower(code).size() - lower.size();
    for (const char* kind : {"sub ", "function "}) {
        if (lower.rfind(kind, 0) != 0) continue;
        const std::string rest = Trim(code.substr(skipped + std::string(kind).size()));
        const size_t open = rest.find('(');
        name = Trim(rest.substr(0, open));
        // Without parentheses the name still carries what follows it: "Total As Long" is cut to
        // "Total".
        const size_t blank = name.find(' ');
        if (blank != std::string::npos) name = name.substr(0, blank);
        // The last closing parenthesis is taken, so that an array parameter such as "a()" does not
        // end the list early.
        const size_t close = rest.rfind(')');
        parameters = open != std::string::npos && close != std::string::npos && close > open
                         ? rest.substr(open + 1, close - open - 1)
                         : std::string();
        return true;
    }
    return false;
}

// Whether a statement line inside a procedure is a step.
bool IsStatementStep(const std::string& lower) {
    if (lower.empty()) return false;
    static const char* const notSteps[] = {"dim", "const", "declare", "static", "else", "end if", "end select",
                                           "case else", "end with", "option"};
    for (const char* word : notSteps)
        if (StartsWord(lower, word) && !(std::string(word) == "else" && StartsWord(lower, "elseif"))) return false;
    // A bare Do evaluates nothing; "do while x" has a condition and remains a step.
    if (lower == "do") return false;
    // With on a plain name is no step, while With on anything longer, such as "a.b", is one.
    if (StartsWord(lower, "with")) {
        const std::string object = Trim(lower.substr(4));
        if (IsIdentifier(object)) return false;
    }
    // A label alone.
    if (lower.back() == ':' && IsIdentifier(lower.substr(0, lower.size() - 1))) return false;
    return true;
}

}  // namespace

TScriptOutline::TScriptOutline(const std::vector<std::string>& lines) : steps_(lines.size(), false) {
    // Points into procedures_. That is sound because a procedure is appended only while this is
    // null, so the vector cannot reallocate under it.
    TProcedure* open = nullptr;
    bool continued = false;
    bool inBlock = false;  // a Type or dialog block
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        const std::string code = Code(lines[static_cast<size_t>(line)]);
        const std::string lower = Lower(code);
        const bool continuation = continued;
        // Updated before the skip below, so a chain of continued lines is followed to its end. A
        // continued statement can be a step on its first line alone.
        continued = lower.size() >= 2 && lower.compare(lower.size() - 2, 2, " _") == 0;
        if (continuation || code.empty()) continue;
        if (inBlock) {
            if (StartsWord(lower, "end type") || StartsWord(lower, "end dialog")) inBlock = false;
            continue;
        }
        if (StartsWord(WithoutScope(lower), "type") || StartsWord(lower, "begin dialog")) {
            inBlock = true;
            continue;
        }
        std::string name, parameters;
        if (!open && ProcedureHeader(code, name, parameters)) {
            // The last line is provisionally the end of the text, which stands if no End line
            // follows. The header itself stays a non-step.
            procedures_.push_back({name, line, static_cast<int>(lines.size()) - 1, Declarations(parameters)});
            open = &procedures_.back();
            continue;
        }
        if (!open) {
            for (const char* keyword : {"dim ", "global ", "public ", "private "})
                if (lower.rfind(keyword, 0) == 0 && !StartsWord(WithoutScope(lower), "declare") &&
                    !StartsWord(WithoutScope(lower), "const")) {
                    for (const TDeclaredName& declared : Declarations(code.substr(std::string(keyword).size())))
                        moduleNames_.push_back(declared);
                }
            continue;
        }
        // The End line is a step, so a run can stop there before the procedure returns.
        if (StartsWord(lower, "end sub") || StartsWord(lower, "end function")) {
            steps_[static_cast<size_t>(line)] = true;
            open->last = line;
            open = nullptr;
            continue;
        }
        for (const char* keyword : {"dim ", "static "})
            if (lower.rfind(keyword, 0) == 0)
                for (const TDeclaredName& declared : Declarations(code.substr(std::string(keyword).size())))
                    open->names.push_back(declared);
        steps_[static_cast<size_t>(line)] = IsStatementStep(lower);
    }
}

bool TScriptOutline::IsStepLine(int line) const {
    return line >= 0 && line < static_cast<int>(steps_.size()) && steps_[static_cast<size_t>(line)];
}

std::optional<int> TScriptOutline::StepLineFrom(int line) const {
    // Within the line's procedure; from module level, on into the next procedure.
    const TProcedure* procedure = ProcedureAt(line);
    const int last = procedure ? procedure->last : static_cast<int>(steps_.size()) - 1;
    for (int at = std::max(line, 0); at <= last; ++at)
        if (IsStepLine(at)) return at;
    return std::nullopt;
}

// The ranges cannot overlap, since a header is recognised only while no procedure is open; the
// first match is the one match.
const TProcedure* TScriptOutline::ProcedureAt(int line) const {
    for (const TProcedure& procedure : procedures_)
        if (line >= procedure.first && line <= procedure.last) return &procedure;
    return nullptr;
}

}  // namespace host::dap
