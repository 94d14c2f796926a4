/*
 * Runs console lines, sets values in a frame and completes a line being typed. The two free
 * functions each make one round trip to the module and turn its reply text into a reply object.
 * The completer asks its own language model first and falls back on the members of a known object
 * class when the model has nothing to offer. A caller can get that class by taking the name before
 * the dot and passing the watch value of that name through the class check.
 */
#include "platform/host/dap/DapConsole.h"

#include <algorithm>
#include <cctype>

#include "platform/basic/src/ObjectMembers.h"

namespace host::dap {

debugwire::TConsoleReply RunInConsole(TModuleDebugger& module, const std::string& text, int frame) {
    std::string reply;
    // An empty reply counts as a failure just like an undelivered call, so the reader below gets
    // text to parse.
    if (!module.Send(debugwire::ConsoleProcess, debugwire::TConsoleRequest{frame, "Auto", text}.Text(), &reply) ||
        reply.empty())
        return {false, false, false, {}, "the module has no console"};
    return debugwire::TConsoleReply::Read(reply);
}

debugwire::TConsoleReply SetInFrame(TModuleDebugger& module, const std::string& place, const std::string& value,
                                    int frame) {
    // The place travels as an ordinary parameter: it cannot carry a "|".
    if (place.find('|') != std::string::npos) return {true, false, false, {}, "a place cannot hold |"};
    std::string reply;
    if (!module.Send(debugwire::SetValueProcess, debugwire::TSetValueRequest{frame, place, value}.Text(), &reply) ||
        reply.empty())
        return {false, false, false, {}, "the module has no console"};
    return debugwire::TConsoleReply::Read(reply);
}

namespace {

// Bytes from 0x80 up count as name characters, so a name with accented letters is not cut in the
// middle, whatever its 8-bit or UTF-8 encoding.
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string TConsoleCompleter::ObjectBeforeDot(const std::string& text, int column) {
    // A column outside the text is pulled back to its nearest end before the walk to the left.
    size_t start = std::min(static_cast<size_t>(std::max(column, 0)), text.size());
    while (start > 0 && NameChar(text[start - 1])) --start;
    if (start == 0 || text[start - 1] != '.') return {};
    // The second walk takes dots too and so gathers a whole path: "x = a.b.Co" at column 10 gives
    // "a.b". After a bracket, as in "f(1).Co", it stops at once and the result is empty.
    size_t from = start - 1;
    while (from > 0 && (NameChar(text[from - 1]) || text[from - 1] == '.')) --from;
    return text.substr(from, start - 1 - from);
}

std::string TConsoleCompleter::ClassOf(const std::optional<std::string>& watchValue) {
    // The comparison is exact, so a string value shown in quotes does not pass for a class name.
    if (!watchValue || !(*watchValue == "Collection" || *watchValue == "Dictionary")) return {};
    return *watchValue;
}

std::vector<lsp::TCompletionItem> TConsoleCompleter::Complete(const std::string& text, int column, int line,
                                                              const std::string& valueClass) {
    if (!model_) {
        std::string program;
        for (const std::string& l : lines_) program += l + "\n";
        model_ = std::make_unique<lsp::TModuleModel>(program, folder_);
    }
    // The model's own items win; the value's class matters only when there are none.
    std::vector<lsp::TCompletionItem> items = model_->Complete(line, column, text);
    if (!items.empty() || valueClass.empty()) return items;
    // A member of what the value is when its declaration does not say (Variant, Object).
    size_t start = std::min(static_cast<size_t>(std::max(column, 0)), text.size());
    while (start > 0 && NameChar(text[start - 1])) --start;
    const std::string prefix = Lower(text.substr(start, static_cast<size_t>(std::max(column, 0)) - start));
    // Both sides are lower-cased, so "co" finds "Count", and an empty prefix, right after the dot,
    // matches every member. The kinds 2 and 10 are those CompletionType turns into "method" and
    // "property".
    for (const basic::ObjectMember& m : basic::ObjectMembers(Lower(valueClass)))
        if (Lower(std::string(m.name)).compare(0, prefix.size(), prefix) == 0)
            items.push_back({std::string(m.name), m.method ? 2 : 10, valueClass, {}});
    return items;
}

// A kind without a case here is shown as a variable, so the result is never null.
const char* CompletionType(int kind) {
    switch (kind) {
    case 2: return "method";
    case 3: return "function";
    case 5: return "field";
    case 9: return "module";
    case 10: return "property";
    case 14: return "keyword";
    case 20: return "enum";
    case 21: return "value";
    case 22: return "class";
    default: return "variable";
    }
}

}  // namespace host::dap
