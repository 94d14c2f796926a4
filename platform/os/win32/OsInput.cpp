// Input on Windows: a modal dialog built in memory (prompt, edit field, OK and Cancel), or
// the default when no windows are wanted.
#include "platform/os/OsInput.h"

#include <windows.h>

#include "platform/os/win32/DialogTemplate.h"

#include <cstdint>
#include <vector>

#include "platform/os/OsFolders.h"

namespace os {

namespace {

constexpr WORD kEditId = 100;
constexpr WORD kPromptId = 101;

// Both pointers are borrowed. The struct sits on AskForTextNative's stack, which outlives the
// modal dialog.
struct DialogData {
    const InputRequest* request;
    std::string* text;
};


INT_PTR CALLBACK InputProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            auto* data = reinterpret_cast<DialogData*>(lp);
            // The DialogData pointer arrives with this message, so it is kept in the window for
            // the OK branch to fetch later.
            SetWindowLongPtrA(dlg, DWLP_USER, lp);
            SetWindowTextA(dlg, data->request->title.c_str());
            SetDlgItemTextA(dlg, kPromptId, data->request->prompt.c_str());
            SetDlgItemTextA(dlg, kEditId, data->request->defaultText.c_str());
            // Selects the whole default text, so that the first key typed replaces it.
            SendDlgItemMessageA(dlg, kEditId, EM_SETSEL, 0, -1);
            // A position of x = 1500 becomes 100 here; without one, the template's DS_CENTER
            // decides the place.
            if (data->request->hasPosition)
                SetWindowPos(dlg, nullptr, data->request->x / 15, data->request->y / 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            SetFocus(GetDlgItem(dlg, kEditId));
            // FALSE keeps the focus set above; TRUE would let the dialog manager move it to the
            // first tab stop, the OK button.
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK) {
                auto* data = reinterpret_cast<DialogData*>(GetWindowLongPtrA(dlg, DWLP_USER));
                int n = GetWindowTextLengthA(GetDlgItem(dlg, kEditId));
                // One byte more than the text, for the terminator: five characters need a buffer
                // of six, cut back to five afterwards.
                std::string s(static_cast<size_t>(n) + 1, '\0');
                GetDlgItemTextA(dlg, kEditId, &s[0], n + 1);
                s.resize(static_cast<size_t>(n));
                *data->text = s;
                EndDialog(dlg, 1);
                return TRUE;
            }
            if (LOWORD(wp) == IDCANCEL) {
                // Cancel leaves the caller's text untouched.
                EndDialog(dlg, 0);
                return TRUE;
            }
            break;
        default: break;
    }
    return FALSE;
}

}  // namespace

bool AskForTextNative(const InputRequest& request, std::string& text) {
    if (EnvironmentVariable("MACROSERVER_FORMS") == "headless") {
        text = request.defaultText;
        return true;
    }
    TDialogTemplate t;
    // The template is read by position, so these writes must keep their order; DS_SETFONT is what
    // makes the font size and face name after the title expected.
    t.Dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(0);
    // Must equal the number of Item calls below.
    t.Word(4);  // items
    t.Word(0);
    t.Word(0);
    t.Word(252);
    t.Word(82);
    t.Word(0);  // no menu
    t.Word(0);  // standard class
    t.Text("");
    t.Word(8);
    t.Text("MS Shell Dlg");
    t.Item(SS_LEFT, 7, 7, 180, 48, kPromptId, 0x0082, "");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 195, 7, 50, 14, IDOK, 0x0080, "OK");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 195, 25, 50, 14, IDCANCEL, 0x0080, "Cancel");
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 62, 238, 13, kEditId, 0x0081, "");
    DialogData data{&request, &text};
    INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), static_cast<HWND>(request.owner), InputProc,
                                        reinterpret_cast<LPARAM>(&data));
    // A dialog that could not be created returns 0 or -1, so it counts as cancelled.
    return r == 1;
}

}  // namespace os
