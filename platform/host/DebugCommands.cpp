/*
 * Turns one typed or scripted line into a TDebugCommand that names a verb and carries its
 * arguments, without running anything. ParseDebugCommand takes the first word, writes out its
 * short form, tries two tables of verbs that stand alone, then the verbs with arguments. The line
 * shrinks in place as words are taken from its front, so the order of those steps matters. A
 * refused line comes back as the Invalid verb with a message, which the session prints with the
 * line number. ParseDeferredLine strips the "&" prefix of a commands file first; what is left goes
 * through the same parser when its pump comes.
 */
#include "platform/host/DebugCommands.h"

#include "platform/host/ParameterText.h"

namespace host {
namespace {

// Starts from a fresh command, so a line, file or condition read before the failure doesn't travel
// with the error.
TDebugCommand Invalid(std::string error) {
    TDebugCommand command;
    command.verb = TDebugVerb::Invalid;
    command.error = std::move(error);
    return command;
}

// These commands are passed to the server by name. The session compares the spellings "Go" and
// "Animate" exactly, so a changed name here must be changed there as well.
TDebugCommand Process(const char* process, std::string parameters = {}) {
    TDebugCommand command;
    command.verb = TDebugVerb::Process;
    command.process = process;
    command.parameters = std::move(parameters);
    return command;
}

// The word after the verb and what follows it.
std::string NextWord(std::string& rest) {
    rest = TrimText(rest);
    // With no blank left, find_first_of gives npos and substr takes everything: "12" yields "12"
    // and an empty rest. An empty rest yields an empty word, which callers read as the end of the
    // line.
    const size_t end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : TrimText(rest.substr(end));
    return word;
}

// A 1-based line number; false (with the reason) otherwise.
bool LineNumber(const std::string& word, const std::string& verb, int& line, std::string& error) {
    const auto number = ParseInteger(word);
    // Only the lower bound is tested here; the session compares an edit's or an editor
    // breakpoint's line with the document's line count. On failure the line keeps its earlier
    // value.
    if (!number || *number < 1) {
        error = verb + " needs a line number from 1";
        return false;
    }
    line = *number;
    return true;
}

// After a breakpoint's line: "hits COUNT", "if CONDITION" or both, in that order (the
// count's words run to the word "if", in any case).
bool BreakpointTerms(std::string rest, TDebugCommand& command) {
    std::string word = NextWord(rest);
    if (SameText(word, "hits")) {
        // Words are joined again with single blanks. From "hits >= 5 if x = 2" the loop gathers
        // ">=" and then "5" into ">= 5" and stops at "if", leaving "x = 2" as the condition. It
        // ends with word either empty or "if", which the tests below rely on.
        while (!(word = NextWord(rest)).empty() && !SameText(word, "if"))
            command.hits += (command.hits.empty() ? "" : " ") + word;
        // Catches both "hits" at the end of the line and "hits if x = 2". The count itself isn't
        // examined here, merely that there is one.
        if (command.hits.empty()) {
            command.error = "hits needs a count (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)";
            return false;
        }
    }
    if (SameText(word, "if")) {
        // Everything after "if" belongs to the condition, so a later "hits" is part of the
        // expression and not a count.
        command.condition = rest;
        if (!rest.empty()) return true;
        command.error = "if needs a condition";
        return false;
    }
    if (word.empty()) return true;
    command.error = "break LINE takes hits COUNT and if CONDITION after it";
    return false;
}

// A procedure's name as a script writes it: a letter, then letters, digits and "_".
bool IsProcedureName(const std::string& word) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Since a digit can't come first, "12" is never taken for a name; that is what lets break and
    // clear accept either form in the same place.
    if (word.empty() || !letter(word[0])) return false;
    for (char c : word)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

// The verb in lower case, its short forms written out.
std::string VerbName(const std::string& word) {
    std::string verb;
    // Folds ASCII letters alone, without the locale; other characters pass through as they are.
    for (char c : word) verb += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    static const struct {
        const char* shortForm;
        const char* verb;
    } shortForms[] = {{"s", "step"}, {"n", "next"},  {"c", "go"},    {"g", "go"},
                      {"continue", "go"}, {"b", "break"}, {"q", "quit"}, {"?", "print"}, {"h", "help"}};
    // Matches whole words, not prefixes: "s" becomes "step", but "st" stays "st" and ends as an
    // unknown command.
    for (const auto& entry : shortForms)
        if (verb == entry.shortForm) return entry.verb;
    return verb;
}

TDebugCommand Verb(TDebugVerb verb, std::string text = {}) {
    TDebugCommand command;
    command.verb = verb;
    command.text = std::move(text);
    return command;
}

}  // namespace

// Keeps no state between calls. A blank line or a "#" comment gives the default command, whose
// verb None the session ignores.
TDebugCommand ParseDebugCommand(const std::string& text) {
    std::string rest = TrimText(text);
    if (rest.empty() || rest[0] == '#') return {};
    // "?x" as Basic's own Print shorthand is written.
    const std::string verb = rest[0] == '?' ? (rest.erase(0, 1), std::string("print")) : VerbName(NextWord(rest));
    rest = TrimText(rest);
    struct TSimple {
        const char* verb;
        const char* process;
    };
    // Verbs sent straight to the server as processes. Those in the next table have no such
    // one-to-one process and are carried out by the session.
    static const TSimple simple[] = {{"step", "StepInto"}, {"next", "StepOver"}, {"go", "Go"},
                                     {"pause", "Pause"},   {"reset", "Reset"},   {"animate", "Animate"}};
    for (const TSimple& entry : simple) {
        if (verb != entry.verb) continue;
        if (!rest.empty()) return Invalid(verb + " takes nothing after it");
        return Process(entry.process);
    }
    static const struct {
        const char* name;
        TDebugVerb verb;
    } bare[] = {{"list", TDebugVerb::List},     {"quit", TDebugVerb::Quit}, {"stack", TDebugVerb::Stack},
                {"locals", TDebugVerb::Locals}, {"out", TDebugVerb::Out},   {"help", TDebugVerb::Help},
                {"globals", TDebugVerb::Globals}};
    for (const auto& entry : bare) {
        if (verb != entry.name) continue;
        if (!rest.empty()) return Invalid(verb + " takes nothing after it");
        return Verb(entry.verb);
    }
    TDebugCommand command;
    if (verb == "break" || verb == "clear") {
        std::string word = NextWord(rest);
        // Tested ahead of the name check, because "all" is itself a well-formed procedure name.
        // "break all" therefore means a procedure called all, and "clear all x" is refused below.
        if (verb == "clear" && SameText(word, "all") && rest.empty()) return Verb(TDebugVerb::ClearAll);
        // A name, not a number: the breakpoint on entry to that procedure.
        if (IsProcedureName(word)) {
            command = Verb(verb == "break" ? TDebugVerb::BreakFunction : TDebugVerb::ClearFunction, word);
            if (rest.empty()) return command;
            if (verb == "clear") return Invalid("clear takes one procedure name");
            // The terms are parsed from a copy of rest and written into command; a failure leaves
            // its reason in command.error, which is all that Invalid takes over.
            if (!BreakpointTerms(rest, command)) return Invalid(command.error);
            return command;
        }
        command.verb = verb == "break" ? TDebugVerb::Break : TDebugVerb::Clear;
        // "file.inc:3": a line of an included file.
        const size_t colon = word.rfind(':');
        // The last colon divides file from line, so a path with a drive letter survives:
        // "C:\a.inc:3" gives "C:\a.inc" and "3". A colon in first place names no file and is left
        // in the word.
        if (colon != std::string::npos && colon > 0) {
            command.file = word.substr(0, colon);
            word = word.substr(colon + 1);
        }
        if (!LineNumber(word, verb, command.line, command.error)) return Invalid(command.error);
        // If rest isn't empty inside this return, the verb must be clear, since break goes on to
        // its terms. "break 12" is finished here, while "clear 12 13" is refused.
        if (verb == "clear" || rest.empty()) return rest.empty() ? command : Invalid(verb + " takes one line number");
        if (!BreakpointTerms(rest, command)) return Invalid(command.error);
        return command;
    }
    // Takes the same "FILE:N" form as break, but no hits or condition, so anything after the
    // number is an error.
    if (verb == "jump" || verb == "until") {
        std::string word = NextWord(rest);
        command.verb = verb == "jump" ? TDebugVerb::Jump : TDebugVerb::Until;
        const size_t colon = word.rfind(':');
        if (colon != std::string::npos && colon > 0) {
            command.file = word.substr(0, colon);
            word = word.substr(colon + 1);
        }
        if (!LineNumber(word, verb, command.line, command.error)) return Invalid(command.error);
        return rest.empty() ? command : Invalid(verb + " takes one line number");
    }
    if (verb == "restart") {
        command.verb = TDebugVerb::Restart;
        // -1 stands for the frame chosen in the session. It can't be typed, as negative numbers
        // are refused below, so the two cases stay distinct.
        command.line = -1;
        if (rest.empty()) return command;
        const auto number = ParseInteger(rest);
        if (!number || *number < 0) return Invalid("restart takes a frame number from 0");
        command.line = *number;
        return command;
    }
    if (verb == "frame") {
        const auto number = ParseInteger(rest);
        if (!number || *number < 0) return Invalid("frame needs a frame number from 0");
        command.verb = TDebugVerb::Frame;
        // The line field carries a frame number here, counted from 0, unlike the line numbers
        // elsewhere.
        command.line = *number;
        return command;
    }
    if (verb == "print") {
        if (rest.empty()) return Invalid("print needs an expression");
        return Verb(TDebugVerb::Print, rest);
    }
    if (verb == "do") {
        if (rest.empty()) return Invalid("do needs a statement");
        return Verb(TDebugVerb::Do, rest);
    }
    if (verb == "set") {
        // "set PLACE = VALUE": the first "=" outside brackets and quotes ends the place.
        size_t at = std::string::npos;
        int depth = 0;
        bool quoted = false;
        // In set d("a=b") = 3 the "=" within the quotes is passed over and the one after the
        // bracket ends the place, giving d("a=b") and 3. A later "=" stays in the value: "set x =
        // a = b" gives x the text "a = b". A doubled quote inside a string flips the flag twice
        // and so changes nothing.
        for (size_t k = 0; k < rest.size() && at == std::string::npos; ++k) {
            if (rest[k] == '"') quoted = !quoted;
            else if (!quoted && rest[k] == '(') ++depth;
            else if (!quoted && rest[k] == ')') --depth;
            else if (!quoted && depth == 0 && rest[k] == '=') at = k;
        }
        command = Verb(TDebugVerb::Set, at == std::string::npos ? std::string() : TrimText(rest.substr(0, at)));
        // Covers a missing "=" and an empty place alike, and has to come before the next line,
        // where npos + 1 would wrap to 0 and take the whole text as the value. An empty value is
        // let through.
        if (command.text.empty()) return Invalid("set needs NAME = VALUE");
        command.value = TrimText(rest.substr(at + 1));
        return command;
    }
    if (verb == "watch") {
        // An empty text is allowed: "watch" alone asks for the Add Watch dialog.
        command = Verb(TDebugVerb::Watch, rest);
        command.process = "AddWatch";
        return command;
    }
    if (verb == "unwatch") {
        // Alone, it removes the watch selected in the Watch List; with an expression, the session
        // finds that watch by its text.
        if (rest.empty()) return Process("RemoveWatch");
        if (SameText(rest, "all")) return Process("RemoveAllWatch");
        return Verb(TDebugVerb::Unwatch, rest);
    }
    if (verb == "window") {
        if (SameText(rest, "watch")) return Process("ViewWindow", "WindowToView=Watch");
        if (SameText(rest, "breakpoint")) return Process("ViewWindow", "WindowToView=Breakpoint");
        return Invalid("window takes watch or breakpoint");
    }
    if (verb == "edit") {
        // The text keeps its blanks: only the one separating it from the number goes.
        std::string after = TrimText(text);
        // Skips the four letters of "edit", which has no short form; adding one would break this
        // fixed count. It works from the original text because rest has been trimmed already.
        after = after.substr(4);
        const size_t start = after.find_first_not_of(" \t");
        const size_t end = start == std::string::npos ? std::string::npos : after.find_first_of(" \t", start);
        const std::string word = start == std::string::npos ? std::string() : after.substr(start, end - start);
        command.verb = TDebugVerb::Edit;
        if (!LineNumber(word, verb, command.line, command.error)) return Invalid(command.error);
        // One blank after the number is dropped and further ones are kept as indentation: "edit 3
        // x = 1", with three blanks, gives the text "  x = 1" with two. "edit 3" alone empties the
        // line.
        command.text = end == std::string::npos ? std::string() : after.substr(end + 1);
        return command;
    }
    return Invalid("unknown command " + verb + " (help lists the commands)");
}

// Serves completion at the prompt; the parser doesn't consult it, so a new verb has to be added
// here, in ParseDebugCommand and in the help text.
const std::vector<std::string>& DebugVerbs() {
    static const std::vector<std::string> verbs = {
        "animate", "break",  "clear",   "continue", "do",    "edit",  "frame",   "globals", "go",
        "help",    "jump",   "list",    "locals",   "next",  "out",   "pause",   "print",   "quit",
        "reset",   "restart", "set",    "stack",    "step",  "until", "unwatch", "watch",   "window"};
    return verbs;
}

const char* DebugCommandsHelp() {
    return "step (s)             one statement, into a call\n"
           "next (n)             one statement, over a call\n"
           "out                  on until the current procedure has returned\n"
           "go (g, c, continue)  run to a breakpoint, a pause or the end\n"
           "pause                pause the run (Ctrl+C does the same)\n"
           "reset                end the run\n"
           "animate              Animate on or off (off: Go shows no line until it stops)\n"
           "break N (b N)        a breakpoint on line N (FILE:N: of an included file)\n"
           "break N hits C if E  one that stops at the pass count C (5, >= 5, % 5 ...) while E holds\n"
           "break NAME           a breakpoint on entry to procedure NAME (hits C, if E after it too)\n"
           "clear N, clear all   the breakpoint of line N (FILE:N, NAME), every breakpoint removed\n"
           "until N              run to line N (FILE:N): go, stopping there or at an earlier stop\n"
           "jump N               go on at line N (FILE:N) of the paused procedure (set next statement)\n"
           "restart [N]          run frame N (the chosen one) again from its start with its arguments\n"
           "watch EXPR           watch EXPR (watch alone: the Add Watch dialog)\n"
           "unwatch EXPR         the watch of EXPR removed (unwatch all: every watch)\n"
           "window watch         show or hide the Watch List (window breakpoint: the Breakpoint List)\n"
           "print EXPR (? EXPR)  the value of EXPR\n"
           "do STATEMENT         run STATEMENT in that call (x = 5, Call Fill(a), For ...: Next, ? x)\n"
           "set NAME = VALUE     give a variable, element, field or item a new value there\n"
           "stack                the calls in progress, the innermost first\n"
           "frame N              the call that locals, print and the watches read (0 the innermost)\n"
           "locals               the variables of that call\n"
           "globals              the variables of the module\n"
           "list                 the script, > at the current line, * at breakpoints\n"
           "edit N TEXT          line N replaced by TEXT\n"
           "help (h)             this list\n"
           "quit (q)             close the script and leave\n";
}

// True means the line is a deferred one, even if it is malformed, so callers must look at error
// too. Success doesn't clear error: it has to be empty before the call.
bool ParseDeferredLine(const std::string& line, TDeferredLine& deferred, std::string& error) {
    const std::string text = TrimText(line);
    if (text.empty() || text[0] != '&') return false;
    std::string rest = text.substr(1);
    deferred = TDeferredLine();
    // Digits count as a pump number only directly after "&". "&3 pause" gives pump 3 and "pause";
    // "&pause" has none and keeps the default of 1; "& 3 pause" makes "3 pause" the command.
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits != 0) {
        const auto pump = ParseInteger(rest.substr(0, digits));
        if (!pump || *pump < 1) {
            error = "& needs a pump number from 1";
            return true;
        }
        deferred.pump = *pump;
        rest = digits == std::string::npos ? std::string() : rest.substr(digits);
    }
    // The command is stored unparsed; a wrong verb in it is reported when the line is delivered,
    // not when it is read.
    deferred.command = TrimText(rest);
    if (deferred.command.empty()) error = "& needs a command";
    return true;
}

}  // namespace host
