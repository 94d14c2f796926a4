#include "platform/host/DebugSessionViews.h"

#include <fstream>
#include <ostream>

#include "platform/host/FileNameParts.h"
#include "platform/host/ParameterText.h"

namespace host {

std::string DocumentLineText(const THostDocument& document, int line) {
    const TTextDocument& text = document.Text();
    return line >= 1 && line <= text.LineCount() ? TrimText(text.Line(line - 1)) : std::string();
}

std::string FileLineText(const std::string& file, int line) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    for (int at = 1; at <= line && std::getline(in, text); ++at)
        if (at == line) return TrimText(text);
    return {};
}

// In an included file its own line: "Bump at counting.inc:3: Bump = x + 1".
std::string TPausedViews::Located(const TCallFrame& frame) const {
    std::string text = frame.procedure;
    if (!frame.file.empty() && frame.fileLine > 0)
        text += " at " + WholeFileNameOf(frame.file) + ":" + std::to_string(frame.fileLine) + ": " +
                FileLineText(frame.file, frame.fileLine);
    else if (frame.line > 0)
        text += " at " + std::to_string(frame.line) + ": " + DocumentLineText(document_, frame.line);
    return text;
}

void TPausedViews::IncludedLine() const {
    const auto frames = inquiry_.Stack(&document_.View());
    if (!frames || frames->empty() || frames->front().file.empty() || frames->front().fileLine < 1) return;
    const TCallFrame& frame = frames->front();
    out_ << "  in " << WholeFileNameOf(frame.file) << " at " << frame.fileLine << ": "
         << FileLineText(frame.file, frame.fileLine) << "\n";
}

void TPausedViews::Stack(int chosen) const {
    const auto frames = inquiry_.Stack(&document_.View());
    if (!frames || frames->empty()) {
        out_ << "no calls in progress" << std::endl;
        return;
    }
    for (size_t k = 0; k < frames->size(); ++k)
        out_ << (static_cast<int>(k) == chosen ? "> #" : "  #") << k << " " << Located((*frames)[k]) << "\n";
    out_ << std::flush;
}

bool TPausedViews::Frame(int frame, const std::vector<std::string>& watches) const {
    const auto frames = inquiry_.Stack(&document_.View());
    const int total = frames ? static_cast<int>(frames->size()) : 0;
    if (frame >= total) {
        out_ << "no frame " << frame << ": " << total << (total == 1 ? " call" : " calls") << " in progress" << std::endl;
        return false;
    }
    out_ << "#" << frame << " " << Located((*frames)[static_cast<size_t>(frame)]) << "\n";
    std::string values;
    for (const std::string& name : watches) {
        const auto value = inquiry_.Evaluate(name, frame, &document_.View());
        values += (values.empty() ? "" : " | ") + name + ":" + value.value_or("(Undefined)");
    }
    if (!values.empty()) out_ << "watch: " << values << "\n";
    out_ << std::flush;
    return true;
}

void TPausedViews::Locals(int frame) const {
    const auto items = inquiry_.Variables(frame, &document_.View());
    if (!items || !inquiry_.State(&document_.View()).paused) {
        out_ << "no script is paused" << std::endl;
        return;
    }
    if (items->empty()) out_ << "no variables\n";
    for (const TVariableItem& item : *items) {
        out_ << item.name << (item.type.empty() ? "" : " As " + item.type) << " = " << item.value << "\n";
        if (item.children > 0) Items(frame, item.name);
    }
    out_ << std::flush;
}

// The items of an array, a record or a collection, one level down, the first of them.
void TPausedViews::Items(int frame, const std::string& parent) const {
    int total = 0;
    const auto items = inquiry_.Variables(frame, &document_.View(), parent, MaxItemsShown, &total);
    if (!items) return;
    for (const TVariableItem& item : *items) out_ << "  " << item.name << " = " << item.value << "\n";
    if (total > static_cast<int>(items->size())) out_ << "  ... " << total - static_cast<int>(items->size()) << " more\n";
}

void TPausedViews::Print(const std::string& expression, int frame) const {
    const auto value = inquiry_.Evaluate(expression, frame, &document_.View());
    if (value) {
        out_ << *value << std::endl;
        return;
    }
    // What a watch may not read (a call of the script's Function, say), the console runs.
    const debugwire::TConsoleReply ran = inquiry_.Console(expression, "Expression", frame, &document_.View());
    if (ran.done && ran.hasValue) out_ << ran.value << std::endl;
    else out_ << expression << " cannot be evaluated here" << std::endl;
}

}  // namespace host
