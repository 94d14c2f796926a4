// Dialog blocks on Windows: a modal dialog built in memory from the template (places in
// dialog units), or the starting values and OK when no windows are wanted.
#include "platform/os/OsDialogBox.h"

#include <windows.h>

#include "platform/os/win32/DialogTemplate.h"

#include <cstdint>
#include <vector>

#include "platform/os/OsFolders.h"

namespace os {

namespace {

using Kind = DialogControlKind;

constexpr WORD kFirstId = 100;    // control k has id kFirstId + k
constexpr INT_PTR kOk = 5000;     // EndDialog codes: OK, Cancel, push button n
constexpr INT_PTR kCancel = 5001;
constexpr INT_PTR kPush = 6000;

// A control of the script's template at its own position.
void Add(TDialogTemplate& t, DWORD style, const DialogControl& c, WORD id, WORD cls, const std::string& text) {
    t.Item(style, c.x, c.y, c.w, c.h, id, cls, text);
}

// The OptionGroup each control belongs to (its index), or -1.
std::vector<int> Groups(const DialogRequest& r) {
    std::vector<int> groups(r.controls.size(), -1);
    int current = -1;
    for (size_t k = 0; k < r.controls.size(); ++k) {
        Kind kind = r.controls[k].kind;
        if (kind == Kind::OptionGroup) current = static_cast<int>(k);
        else if (kind == Kind::OptionButton) groups[k] = current;
        else current = -1;
    }
    return groups;
}

std::string ItemText(HWND dlg, int id) {
    int n = GetWindowTextLengthA(GetDlgItem(dlg, id));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetDlgItemTextA(dlg, id, &s[0], n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

void Fill(HWND dlg, DialogRequest& r) {
    std::vector<int> groups = Groups(r);
    std::vector<int> seen(r.controls.size(), 0);
    for (size_t k = 0; k < r.controls.size(); ++k) {
        DialogControl& c = r.controls[k];
        int id = kFirstId + static_cast<int>(k);
        switch (c.kind) {
            case Kind::TextBox: SetDlgItemTextA(dlg, id, c.text.c_str()); break;
            case Kind::CheckBox: CheckDlgButton(dlg, id, c.value ? BST_CHECKED : BST_UNCHECKED); break;
            case Kind::OptionButton:
                if (groups[k] >= 0 && seen[groups[k]]++ == r.controls[groups[k]].value) CheckDlgButton(dlg, id, BST_CHECKED);
                break;
            case Kind::ListBox:
                for (const auto& item : c.items) SendDlgItemMessageA(dlg, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
                SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(c.value), 0);
                break;
            case Kind::ComboBox: case Kind::DropListBox:
                for (const auto& item : c.items) SendDlgItemMessageA(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
                if (c.kind == Kind::ComboBox) SetDlgItemTextA(dlg, id, c.text.c_str());
                else SendDlgItemMessageA(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(c.value), 0);
                break;
            case Kind::Picture: {
                HANDLE image = LoadImageA(nullptr, c.text.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
                if (image) SendDlgItemMessageA(dlg, id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
                break;
            }
            default: break;
        }
    }
}

void Collect(HWND dlg, DialogRequest& r) {
    std::vector<int> groups = Groups(r);
    std::vector<int> seen(r.controls.size(), 0);
    for (size_t k = 0; k < r.controls.size(); ++k) {
        DialogControl& c = r.controls[k];
        int id = kFirstId + static_cast<int>(k);
        switch (c.kind) {
            case Kind::TextBox: case Kind::ComboBox: c.text = ItemText(dlg, id); break;
            case Kind::CheckBox: c.value = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; break;
            case Kind::OptionButton:
                if (groups[k] >= 0) {
                    int n = seen[groups[k]]++;
                    if (IsDlgButtonChecked(dlg, id) == BST_CHECKED) r.controls[groups[k]].value = n;
                }
                break;
            case Kind::ListBox: c.value = static_cast<int>(SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0)); break;
            case Kind::DropListBox: c.value = static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0)); break;
            default: break;
        }
    }
}

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            auto* r = reinterpret_cast<DialogRequest*>(lp);
            SetWindowLongPtrA(dlg, DWLP_USER, lp);
            SetWindowTextA(dlg, r->title.c_str());
            Fill(dlg, *r);
            return TRUE;
        }
        case WM_COMMAND: {
            auto* r = reinterpret_cast<DialogRequest*>(GetWindowLongPtrA(dlg, DWLP_USER));
            if (!r || HIWORD(wp) != BN_CLICKED) break;
            int id = LOWORD(wp);
            if (id == IDCANCEL) {
                EndDialog(dlg, kCancel);
                return TRUE;
            }
            if (id == IDOK) {
                Collect(dlg, *r);
                EndDialog(dlg, kOk);
                return TRUE;
            }
            int k = id - kFirstId;
            if (k >= 0 && k < static_cast<int>(r->controls.size()) && r->controls[k].kind == Kind::PushButton) {
                int n = 0;
                for (int j = 0; j <= k; ++j)
                    if (r->controls[j].kind == Kind::PushButton) ++n;
                Collect(dlg, *r);
                EndDialog(dlg, kPush + n);
                return TRUE;
            }
            break;
        }
        default: break;
    }
    return FALSE;
}

}  // namespace

int ShowDialogBoxNative(DialogRequest& request) {
    if (EnvironmentVariable("MACROSERVER_FORMS") == "headless") return -1;
    std::vector<int> groups = Groups(request);
    int items = 0;
    for (const auto& c : request.controls)
        if (c.kind != Kind::OptionGroup) ++items;
    TDialogTemplate t;
    DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (!request.hasPosition) style |= DS_CENTER;
    t.Dword(style);
    t.Dword(0);
    t.Word(static_cast<WORD>(items));
    t.Word(static_cast<WORD>(request.x));
    t.Word(static_cast<WORD>(request.y));
    t.Word(static_cast<WORD>(request.w));
    t.Word(static_cast<WORD>(request.h));
    t.Word(0);  // no menu
    t.Word(0);  // standard class
    t.Text(request.title);
    t.Word(8);
    t.Text("MS Shell Dlg");
    for (size_t k = 0; k < request.controls.size(); ++k) {
        const DialogControl& c = request.controls[k];
        WORD id = static_cast<WORD>(kFirstId + k);
        bool firstOption = c.kind == Kind::OptionButton && (k == 0 || request.controls[k - 1].kind == Kind::OptionGroup);
        switch (c.kind) {
            case Kind::OptionGroup: break;
            case Kind::Text: Add(t, SS_LEFT, c, id, 0x0082, c.text); break;
            case Kind::TextBox:
                Add(t, WS_BORDER | WS_TABSTOP | (c.multiline ? ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL : ES_AUTOHSCROLL),
                       c, id, 0x0081, "");
                break;
            case Kind::CheckBox: Add(t, BS_AUTOCHECKBOX | WS_TABSTOP, c, id, 0x0080, c.text); break;
            case Kind::OptionButton: Add(t, BS_AUTORADIOBUTTON | (firstOption ? WS_GROUP | WS_TABSTOP : 0), c, id, 0x0080, c.text); break;
            case Kind::ListBox: Add(t, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP, c, id, 0x0083, ""); break;
            case Kind::ComboBox: Add(t, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP, c, id, 0x0085, ""); break;
            case Kind::DropListBox: Add(t, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, c, id, 0x0085, ""); break;
            case Kind::GroupBox: Add(t, BS_GROUPBOX, c, id, 0x0080, c.text); break;
            case Kind::OkButton: Add(t, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, c, IDOK, 0x0080, "OK"); break;
            case Kind::CancelButton: Add(t, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, c, IDCANCEL, 0x0080, "Cancel"); break;
            case Kind::PushButton: Add(t, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, c, id, 0x0080, c.text); break;
            case Kind::Picture: Add(t, SS_BITMAP | SS_CENTERIMAGE, c, id, 0x0082, ""); break;
        }
    }
    INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), static_cast<HWND>(request.owner), DialogProc,
                                        reinterpret_cast<LPARAM>(&request));
    if (r == kOk) return -1;
    if (r >= kPush) return static_cast<int>(r - kPush);
    return 0;
}

}  // namespace os
