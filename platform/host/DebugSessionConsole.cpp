// The terminal debugger's Immediate console: do STATEMENT and set NAME = VALUE, sent to the
// server's DebugConsole and DebugSetValue processes in the chosen frame.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "platform/host/DebugSessionInquiry.h"
#include "platform/host/DebugSessionViews.h"
#include "platform/host/dap/DapConsole.h"

namespace host {

debugwire::TConsoleReply TDebugInquiry::Console(const std::string& text, const std::string& mode, int frame,
                                                IInterface* view) const {
    const std::string reply = Ask(debugwire::ConsoleProcess, debugwire::TConsoleRequest{frame, mode, text}.Text(), view);
    if (reply.empty()) return {false, false, false, {}, "the server has no console"};
    return debugwire::TConsoleReply::Read(reply);
}

debugwire::TConsoleReply TDebugInquiry::SetValue(const std::string& place, const std::string& value, int frame,
                                                 IInterface* view) const {
    // The place is an ordinary parameter: it cannot carry a "|".
    if (place.find('|') != std::string::npos) return {true, false, false, {}, "a place cannot hold |"};
    const std::string reply = Ask(debugwire::SetValueProcess, debugwire::TSetValueRequest{frame, place, value}.Text(), view);
    if (reply.empty()) return {false, false, false, {}, "the server has no console"};
    return debugwire::TConsoleReply::Read(reply);
}

bool TPausedViews::Do(const std::string& statement, int frame) const {
    const debugwire::TConsoleReply ran = inquiry_.Console(statement, "Statement", frame, &document_.View());
    if (!ran.done) out_ << "console: " << ran.message << std::endl;
    return ran.done;
}

bool TPausedViews::Set(const std::string& place, const std::string& value, int frame) const {
    const debugwire::TConsoleReply set = inquiry_.SetValue(place, value, frame, &document_.View());
    if (set.done) out_ << place << " = " << set.value << std::endl;
    else out_ << "cannot set " << place << ": " << set.message << std::endl;
    return set.done;
}

TCompletion TPausedViews::CompleteLine(const std::string& typed, int frame) const {
    TCompletion completion;
    // The console's text: after "do ", "print ", "? " or "set ".
    const size_t verbStart = typed.find_first_not_of(" \t");
    if (verbStart == std::string::npos) return completion;
    size_t textStart = verbStart + 1;
    if (typed[verbStart] != '?') {
        const size_t verbEnd = typed.find_first_of(" \t", verbStart);
        if (verbEnd == std::string::npos) return completion;
        std::string verb = typed.substr(verbStart, verbEnd - verbStart);
        for (char& c : verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (verb != "do" && verb != "print" && verb != "set") return completion;
        textStart = verbEnd + 1;
    }
    const std::string text = typed.substr(std::min(textStart, typed.size()));
    // The frame's line, where its names are in scope (from 0 for the model).
    int line = document_.Text().Highlight();
    if (const auto calls = inquiry_.Stack(&document_.View()); calls && frame >= 0 && frame < static_cast<int>(calls->size()))
        line = (*calls)[static_cast<size_t>(frame)].line - 1;
    // The document as it is now (an edit may have changed it since the last Tab).
    std::vector<std::string> lines;
    for (int k = 0; k < document_.Text().LineCount(); ++k) lines.push_back(document_.Text().Line(k));
    dap::TConsoleCompleter completer(std::move(lines), {});
    const int column = static_cast<int>(text.size());
    std::string valueClass;  // what the object before a "." holds when its declaration does not say
    if (const std::string object = dap::TConsoleCompleter::ObjectBeforeDot(text, column); !object.empty())
        valueClass = dap::TConsoleCompleter::ClassOf(inquiry_.Evaluate(object, frame, &document_.View()));
    const std::vector<lsp::TCompletionItem> items = completer.Complete(text, column, std::max(line, 0), valueClass);
    size_t wordStart = text.size();
    while (wordStart > 0 && (std::isalnum(static_cast<unsigned char>(text[wordStart - 1])) || text[wordStart - 1] == '_'))
        --wordStart;
    const size_t typedLength = text.size() - wordStart;
    for (const lsp::TCompletionItem& item : items) completion.candidates.push_back(item.label);
    if (completion.candidates.empty()) return completion;
    // What every candidate has after the word typed, compared without regard to case.
    std::string common = completion.candidates.front();
    for (const std::string& candidate : completion.candidates) {
        size_t k = 0;
        while (k < common.size() && k < candidate.size() &&
               std::tolower(static_cast<unsigned char>(common[k])) == std::tolower(static_cast<unsigned char>(candidate[k])))
            ++k;
        common.resize(k);
    }
    completion.added = common.size() > typedLength ? common.substr(typedLength) : std::string();
    return completion;
}

}  // namespace host
