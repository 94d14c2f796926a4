#include "DesignCommands.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/os/AsciiText.h"

namespace designer {
namespace {

// Reads the next word of the line; false at its end.
bool NextWord(const std::string& line, size_t& at, std::string& word) {
    const size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string::npos) return false;
    const size_t end = line.find_first_of(" \t", start);
    word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Left just behind the word, so the next call starts at the separating blank. When no word is
    // found, neither at nor word is changed.
    at = end == std::string::npos ? line.size() : end;
    return true;
}

// A whole number; anything beyond a 32-bit number is refused as it stands.
bool NextNumber(const std::string& line, size_t& at, int& value) {
    std::string word;
    if (!NextWord(line, at, word)) return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not clear it, so an older error would
    // otherwise look like one.
    errno = 0;
    const long long n = std::strtoll(word.c_str(), &end, 10);
    // The check of *end refuses words such as "12x". The range is symmetric, so -2147483648 is
    // refused as well.
    if (errno != 0 || *end != '\0' || n < -2147483647LL || n > 2147483647LL) return false;
    value = static_cast<int>(n);
    return true;
}

// The rest of the line as a text, without the quotes around it.
std::string RestText(const std::string& line, size_t at) {
    std::string text = os::Trimmed(line.substr(std::min(at, line.size())));
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

TDesignCommand Invalid(std::string error) {
    TDesignCommand command;
    command.kind = TCommandKind::Invalid;
    command.error = std::move(error);
    return command;
}

TDesignCommand Edit(const TDesignEdit& edit) {
    TDesignCommand command;
    command.kind = TCommandKind::Edit;
    command.edit = edit;
    return command;
}

}  // namespace

TDesignCommand ParseDesignCommand(const std::string& text) {
    const std::string line = os::Trimmed(text);
    TDesignCommand command;
    if (line.empty() || line[0] == '#') return command;
    size_t at = 0;
    std::string word;
    NextWord(line, at, word);
    word = os::Lower(word);
    if (word == "undo") command.kind = TCommandKind::Undo;
    else if (word == "list") command.kind = TCommandKind::List;
    else if (word == "ok" || word == "done") command.kind = TCommandKind::Ok;
    else if (word == "cancel") command.kind = TCommandKind::Cancel;
    else if (word == "help") command.kind = TCommandKind::Help;
    if (command.kind != TCommandKind::Nothing) {
        std::string more;
        return NextWord(line, at, more) ? Invalid(word + " takes nothing more") : command;
    }

    TDesignEdit edit;
    if (word == "add") {
        std::string kind;
        if (!NextWord(line, at, kind) || !KindOfWord(kind, edit.addKind))
            return Invalid("add needs a control kind: Text, TextBox, CheckBox, OptionGroup, OptionButton, ListBox, "
                           "ComboBox, DropListBox, GroupBox, OKButton, CancelButton, PushButton, Picture");
        edit.kind = TEditKind::Add;
        if (!NextNumber(line, at, edit.a) || !NextNumber(line, at, edit.b) || !NextNumber(line, at, edit.c) ||
            !NextNumber(line, at, edit.d))
            return Invalid("add needs KIND X Y W H [TEXT]");
        edit.text = RestText(line, at);
        return Edit(edit);
    }
    const struct {
        const char* word;
        TEditKind kind;
        bool numbers;
    } edits[] = {
        {"move", TEditKind::Move, true},       {"size", TEditKind::Size, true},
        {"caption", TEditKind::Caption, false}, {"field", TEditKind::Field, false},
        {"option", TEditKind::Option, false},   {"delete", TEditKind::Delete, false},
    };
    for (const auto& e : edits) {
        if (word != e.word) continue;
        edit.kind = e.kind;
        if (!NextNumber(line, at, edit.target)) return Invalid(word + " needs a control number (0: the dialog)");
        if (e.numbers) {
            if (!NextNumber(line, at, edit.a) || !NextNumber(line, at, edit.b))
                return Invalid(word + (e.kind == TEditKind::Move ? " needs N X Y" : " needs N W H"));
        } else {
            edit.text = RestText(line, at);
        }
        std::string more;
        if ((e.numbers || e.kind == TEditKind::Delete) && NextWord(line, at, more))
            return Invalid(word + " takes nothing more");
        return Edit(edit);
    }
    return Invalid("unknown command " + word + " (help lists them)");
}

std::string ListDialog(const basic::DialogTemplate& dialog) {
    std::ostringstream out;
    out << "0: " << HeaderLine(dialog) << "\n";
    // Prints i + 1 because that is the target an edit expects. Numbers shift after a deletion:
    // once 2 is gone, the former 3 is listed as 2.
    for (size_t i = 0; i < dialog.controls.size(); ++i) out << i + 1 << ": " << ControlLine(dialog.controls[i]) << "\n";
    return out.str();
}

const char* DesignCommandHelp() {
    return "move N X Y, size N W H, caption N TEXT, field N NAME, option N VALUE,\n"
           "add KIND X Y W H [TEXT], delete N, undo, list, ok (or done), cancel\n"
           "(N from the list; 0 is the dialog itself)\n";
}

}  // namespace designer
