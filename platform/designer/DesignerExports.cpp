// EnaDialogDesigner: the block from the clipboard, the designer on it, the result back.
#include <sstream>
#include <iostream>
#include <string>

#include "DesignSession.h"
#ifdef _WIN32
#include "DesignerWindow.h"
#endif
#include "platform/designer/DlgDsn32.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsClipboard.h"
#include "platform/os/OsFolders.h"
#include "platform/os/OsMessageBox.h"

namespace {

constexpr const char* Caption = "Dialog Designer";
// Where the edits of a session without windows come from: a file of commands, or "-" for
// a person at the terminal. Unset: the designer's window on Windows; without windows
// (Linux, or MACROSERVER_FORMS=headless) the user closes the designer with OK at once.
constexpr const char* EditsVariable = "MACROHOST_DESIGN_EDITS";

void ShowDesignerError(const std::string& text) {
    os::ShowSystemMessageBox(nullptr, text, Caption, os::MbIconError | os::MbOk);
}

// The block's line, for a person to find the fault in.
std::string LineOf(const std::string& block, int line) {
    size_t start = 0;
    for (int k = 1; k < line && start != std::string::npos; ++k) {
        start = block.find_first_of("\r\n", start);
        if (start == std::string::npos) break;
        start += block.compare(start, 2, "\r\n") == 0 ? 2 : 1;
    }
    if (start == std::string::npos || start >= block.size()) return {};
    const std::string text = block.substr(start, block.find_first_of("\r\n", start) - start);
    return text.size() > 200 ? text.substr(0, 200) + "..." : text;
}

// True when the user ended with OK; the clipboard is only written then.
bool Design(designer::TDesignEditor& editor) {
    const std::string edits = os::EnvironmentVariable(EditsVariable);
#ifdef _WIN32
    if (edits.empty() && os::EnvironmentVariable("MACROSERVER_FORMS") != "headless")
        return designer::RunDesignerWindow(editor);
#endif
    if (edits.empty()) return true;
    if (edits == "-") return designer::RunDesignSession(editor, std::cin, std::cout, {true, false});
    std::string text;
    if (!os::ReadTextFile(edits, text)) {
        ShowDesignerError("The edits file " + edits + " cannot be read.");
        return false;
    }
    std::istringstream file(text);
    return designer::RunDesignSession(editor, file, std::cout, {false, true});
}

void RunDesigner() {
    std::string block;
    if (!os::GetClipboardText(block) || block.empty()) {
        ShowDesignerError("The clipboard holds no dialog block.");
        return;
    }
    designer::TDesignBlock parsed;
    std::string error;
    int line = 0;
    if (!parsed.Read(block, error, line)) {
        ShowDesignerError("The dialog block cannot be read.\r\nLine " + std::to_string(line) + ": " + error + "\r\n" +
                          LineOf(block, line));
        return;
    }
    designer::TDesignEditor editor(parsed);
    if (Design(editor)) os::SetClipboardText(editor.Text());
}

}  // namespace

extern "C" MS_EXPORT int32_t MS_STDCALL EnaDialogDesigner(int32_t) {
    try {
        RunDesigner();
    } catch (...) {
    }
    return 0;
}
