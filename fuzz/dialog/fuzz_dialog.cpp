// libFuzzer target: the dialog-block grammar and the designer. The input is a block, then
// (after a line "----") designer commands, one a line. A block that reads is written in the
// grammar's form, which reads back to the same block and writes the same text again; the
// designer's model of it writes the block unedited byte for byte. Each command is made on
// the model, and the text after every edit or undo reads with the grammar.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dialog.h"
#include "DesignBlock.h"
#include "DesignCommands.h"
#include "DesignEditor.h"

using namespace designer;

namespace {

bool SameTemplate(const basic::DialogTemplate& a, const basic::DialogTemplate& b) {
    if (!SameHeader(a, b) || a.controls.size() != b.controls.size()) return false;
    for (size_t i = 0; i < a.controls.size(); ++i)
        if (!SameControl(a.controls[i], b.controls[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n----");
    const std::string block = input.substr(0, split == std::string::npos ? input.size() : split + 1);
    const std::string commands = split == std::string::npos ? std::string() : input.substr(split + 5);

    basic::DialogTemplate parsed;
    std::vector<basic::Diagnostic> diags;
    if (basic::ParseDialogText(block, parsed, diags)) {
        const std::string written = basic::WriteDialogText(parsed);
        basic::DialogTemplate again;
        diags.clear();
        if (!basic::ParseDialogText(written, again, diags)) std::abort();
        if (!SameTemplate(parsed, again)) std::abort();
        if (basic::WriteDialogText(again) != written) std::abort();
    }

    TDesignBlock design;
    std::string error;
    int errorLine = 0;
    if (!design.Read(block, error, errorLine)) return 0;
    if (design.Write(design.Initial()) != block) std::abort();

    TDesignEditor editor(design);
    size_t at = 0;
    while (at < commands.size()) {
        size_t end = commands.find('\n', at);
        if (end == std::string::npos) end = commands.size();
        const TDesignCommand command = ParseDesignCommand(commands.substr(at, end - at));
        at = end + 1;
        if (command.kind == TCommandKind::Edit) editor.Apply(command.edit);
        else if (command.kind == TCommandKind::Undo) editor.Undo();
        else if (command.kind == TCommandKind::List) ListDialog(editor.Dialog());
        else continue;
        const std::string text = editor.Text();
        if (!CheckedText(text).empty()) std::abort();
        TDesignBlock reread;
        if (!reread.Read(text, error, errorLine)) std::abort();
    }
    return 0;
}
