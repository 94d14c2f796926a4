#include "src/dialogs/DialogDesigner.h"

#include <string>

#include "platform/os/OsClipboard.h"
#include "platform/os/OsMessageBox.h"
#include "src/debugger/EditorLink.h"
#include "src/dialogs/DesignerLibrary.h"
#include "src/host/MessageHelpers.h"

namespace {

// The argument the designer is entered with.
constexpr int DesignerArgument = -1;

bool EndsWithLineBreak(const std::string& text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace

void EditDialogBlock(IServerDocumentView* view) {
    try {
        const bool found = SelectDialogBlock(view);
        if (!found) {
            // A new block goes in as whole lines before the cursor's line: pasted over a
            // selection it would drop the user's text, and pasted inside a line its "End
            // Dialog" would run into the line's own text.
            editorlink::MoveCursorToBeginningOfLine(view);
            os::SetClipboardText(DefaultDialogBlock);
        }
        if (!RunDialogDesigner(DesignerArgument)) {
            ShowError(DesignerMissingText);
            return;
        }
        if (SystemMessageBox(UpdateDialogCodeQuestion, os::MbIconQuestion | os::MbOkCancel) != os::IdOk) return;
        // A clipboard the designer left without text would paste nothing over the block.
        std::string block;
        if (!os::GetClipboardText(block) || block.empty()) return;
        if (!found && !EndsWithLineBreak(block)) os::SetClipboardText(block + "\r\n");
        editorlink::Paste(view);
    } catch (...) {
    }
}
