// The stock message dialog and the open-file dialog.
#pragma once

#include <functional>
#include <string>

#include "platform/forms/StdCtrls.h"

namespace forms {

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };
enum TMsgDlgBtn : uint16_t {
    mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64,
    mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024,
};
using TMsgDlgButtons = uint16_t;

// The stock message dialog form: when it shows it centres itself on the monitor where
// the user works, and is shown in its window state, nothing else.
class TMessageForm : public TForm {
public:
    std::string ClassName() const override { return "TMessageForm"; }
    void ShowingChanged() override;
};

// Builds the stock message dialog (not shown; the caller frees it).
std::unique_ptr<TMessageForm> CreateMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
// Shows it modally and answers the modal result.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// The system's open-file dialog. While it runs, the monitor active at Execute is
// remembered, and when the dialog has made its window it is placed a third down that
// monitor. OnHook sees every other message of the dialog's hook procedure.
class TOpenDialog : public TComponent {
public:
    std::string ClassName() const override { return "TOpenDialog"; }
    std::string FileName;
    std::string Filter;  // "Text files (*.txt)|*.txt|All files|*.*"
    int FilterIndex = 1;
    std::string InitialDir;
    std::string Title;
    std::string DefaultExt;
    bool FileMustExist = true;
    // Answers true when the user chose a file (FileName holds it).
    virtual bool Execute();
    std::function<intptr_t(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)> OnHook;
    // The monitor remembered by the last Execute.
    os::MonitorHandle DialogMonitor() const { return dialogMonitor_; }

private:
    os::MonitorHandle dialogMonitor_ = nullptr;
};

}  // namespace forms
