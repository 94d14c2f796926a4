/*
 * Turns one typed or scripted text line into a TDebugCommand, without touching the document or the
 * server. The verb is split off first, then looked up in a table of plain process verbs, then
 * matched by the branches for verbs with arguments. Failures come back as a command with the
 * Invalid verb and a reason, so the caller has one result to examine. A separate parser handles
 * the "&" lines that wait for a pump, and leaves their command text unparsed until delivery.
 */
#include "platform/host/DebugCommands.h"

#include "platform/host/ParameterText.h"

namespace host {
namespace {

TDebugCommand Invalid(std::string error) {
    TDebugCommand command;
    command.verb = TDebugVerb::Invalid;
    command.error = std::move(error);
    return command;
}

TDebugCommand Process(const char* process, std::string parameters = {}) {
    TDebugCommand command;
    command.verb = TDebugVerb::Process;
    command.process = process;
    command.parameters = std::move(parameters);
    return command;
}

// The word after the verb and what follows it.
std::string NextWord(std::string& rest) {
    // Consumes the word from rest in place: "break 12" returns "break" and leaves "12". With no
    // blank left, rest becomes empty, which callers use to detect surplus arguments.
    rest = TrimText(rest);
    const size_t end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : TrimText(rest.substr(end));
    return word;
}

// A 1-based line number; false (with the reason) otherwise.
bool LineNumber(const std::string& word, const std::string& verb, int& line, std::string& error) {
    const auto number = ParseInteger(word);
    // On failure line is left untouched; only the reason is written.
    if (!number || *number < 1) {
        error = verb + " needs a line number from 1";
        return false;
    }
    line = *number;
    return true;
}

}  // namespace

TDebugCommand ParseDebugCommand(const std::string& text) {
    std::string rest = TrimText(text);
    // The default command has the verb None, so blank lines and comments do nothing and are no
    // error.
    if (rest.empty() || rest[0] == '#') return {};
    const std::string verb = NextWord(rest);
    struct TSimple {
        const char* verb;
        const char* process;
    };
    static const TSimple simple[] = {{"step", "StepInto"}, {"next", "StepOver"}, {"go", "Go"},
                                     {"pause", "Pause"},   {"reset", "Reset"},   {"animate", "Animate"}};
    // Verbs here map straight to a process and take no argument, so "step 3" is refused rather
    // than run as "step".
    for (const TSimple& entry : simple) {
        if (verb != entry.verb) continue;
        if (!rest.empty()) return Invalid(verb + " takes nothing after it");
        return Process(entry.process);
    }
    TDebugCommand command;
    if (verb == "break" || verb == "clear") {
        const std::string word = NextWord(rest);
        if (!rest.empty()) return Invalid(verb + " takes one line number");
        // This test comes before the number is parsed, since "all" is accepted for clear but not
        // for break.
        if (verb == "clear" && word == "all") {
            command.verb = TDebugVerb::ClearAll;
            return command;
        }
        command.verb = verb == "break" ? TDebugVerb::Break : TDebugVerb::Clear;
        return LineNumber(word, verb, command.line, command.error) ? command : Invalid(command.error);
    }
    if (verb == "watch") {
        command.verb = TDebugVerb::Watch;
        command.process = "AddWatch";
        // The whole remainder is kept, blanks included; an empty text is valid and means no word.
        command.text = rest;
        return command;
    }
    if (verb == "unwatch") {
        if (rest.empty()) return Process("RemoveWatch");
        if (rest == "all") return Process("RemoveAllWatch");
        return Invalid("unwatch takes nothing or all");
    }
    if (verb == "window") {
        if (rest == "watch") return Process("ViewWindow", "WindowToView=Watch");
        if (rest == "breakpoint") return Process("ViewWindow", "WindowToView=Breakpoint");
        return Invalid("window takes watch or breakpoint");
    }
    if (verb == "edit") {
        // The text keeps its blanks: only the one separating it from the number goes.
        std::string after = TrimText(text);
        // Drops the four letters of "edit". For "edit 3   x" this leaves " 3   x": the number
        // spans start 1 to end 2, and the text from position 3 is "  x", with its indentation
        // kept. "edit 3" has no end, so the line is replaced by an empty one.
        after = after.substr(4);
        const size_t start = after.find_first_not_of(" \t");
        const size_t end = start == std::string::npos ? std::string::npos : after.find_first_of(" \t", start);
        const std::string word = start == std::string::npos ? std::string() : after.substr(start, end - start);
        command.verb = TDebugVerb::Edit;
        if (!LineNumber(word, verb, command.line, command.error)) return Invalid(command.error);
        command.text = end == std::string::npos ? std::string() : after.substr(end + 1);
        return command;
    }
    if (verb == "list" || verb == "quit") {
        if (!rest.empty()) return Invalid(verb + " takes nothing after it");
        command.verb = verb == "list" ? TDebugVerb::List : TDebugVerb::Quit;
        return command;
    }
    return Invalid("unknown command " + verb);
}

// The result says whether the line is a deferred one, not whether it is good: a malformed one
// returns true with error set. error is not cleared on success, so callers empty it first.
bool ParseDeferredLine(const std::string& line, TDeferredLine& deferred, std::string& error) {
    const std::string text = TrimText(line);
    if (text.empty() || text[0] != '&') return false;
    std::string rest = text.substr(1);
    deferred = TDeferredLine();
    // Position after the leading digits: 1 for "3 go", so the pump is 3 and " go" remains; 0 for "
    // go", where the pump stays at its default 1.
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
    deferred.command = TrimText(rest);
    if (deferred.command.empty()) error = "& needs a command";
    return true;
}

}  // namespace host
