// Dialog blocks on Windows: a modal dialog built in memory from the template (places in
// dialog units), or the starting values and OK when no windows are wanted.
#include "platform/os/OsDialogBox.h"

#include <windows.h>

#include "platform/os/win32/DialogTemplate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/os/OsFolders.h"

namespace os {

namespace {

using Kind = DialogControlKind;

constexpr INT_PTR kOk = 5000;  // EndDialog codes: OK, Cancel, push button n
constexpr INT_PTR kCancel = 5001;
constexpr INT_PTR kPush = 6000;

size_t Shown(const DialogRequest& r) { return std::min(r.controls.size(), kDialogMostControls); }

int IdOf(const DialogRequest& r, size_t k) {
    switch (r.controls[k].kind) {
        case Kind::OkButton: return IDOK;
        case Kind::CancelButton: return IDCANCEL;
        default: return kDialogFirstId + static_cast<int>(k);
    }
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

// What a shown dialog keeps beside its request.
struct TShown {
    DialogRequest* request = nullptr;
    std::vector<int> groups;
    std::vector<HBITMAP> images;  // the pictures' bitmaps, deleted with the dialog
    bool hasOk = false;
};

std::string ItemText(HWND dlg, int id) {
    int n = GetWindowTextLengthA(GetDlgItem(dlg, id));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetDlgItemTextA(dlg, id, &s[0], n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

// An edit field of several lines breaks lines at CR LF only.
std::string WithCrLf(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
        out += s[i];
    }
    return out;
}

// Tab reaches an option group at its chosen button, or at its first when none is chosen.
void KeepTabStops(HWND dlg, const TShown& shown) {
    const DialogRequest& r = *shown.request;
    for (size_t k = 0; k < Shown(r);) {
        if (r.controls[k].kind != Kind::OptionButton) {
            ++k;
            continue;
        }
        size_t end = k + 1;
        while (end < Shown(r) && r.controls[end].kind == Kind::OptionButton && shown.groups[end] == shown.groups[k]) ++end;
        size_t stop = k;
        for (size_t j = k; j < end; ++j)
            if (IsDlgButtonChecked(dlg, IdOf(r, j)) == BST_CHECKED) stop = j;
        for (size_t j = k; j < end; ++j) {
            HWND button = GetDlgItem(dlg, IdOf(r, j));
            LONG style = GetWindowLongA(button, GWL_STYLE);
            LONG wanted = j == stop ? style | WS_TABSTOP : style & ~WS_TABSTOP;
            if (wanted != style) SetWindowLongA(button, GWL_STYLE, wanted);
        }
        k = end;
    }
}

void Fill(HWND dlg, TShown& shown) {
    DialogRequest& r = *shown.request;
    std::vector<int> seen(r.controls.size(), 0);
    for (size_t k = 0; k < Shown(r); ++k) {
        const DialogControl& c = r.controls[k];
        const int id = IdOf(r, k);
        switch (c.kind) {
            case Kind::TextBox:
                SetDlgItemTextA(dlg, id, (c.multiline ? WithCrLf(c.text) : c.text).c_str());
                break;
            case Kind::CheckBox: CheckDlgButton(dlg, id, c.value ? BST_CHECKED : BST_UNCHECKED); break;
            case Kind::OptionButton: {
                const int group = shown.groups[k];
                bool chosen = group >= 0 && seen[static_cast<size_t>(group)]++ == r.controls[static_cast<size_t>(group)].value;
                CheckDlgButton(dlg, id, chosen ? BST_CHECKED : BST_UNCHECKED);
                break;
            }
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
                auto* image = static_cast<HBITMAP>(LoadImageA(nullptr, c.text.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
                if (!image) break;
                shown.images.push_back(image);
                SendDlgItemMessageA(dlg, id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
                break;
            }
            default: break;
        }
    }
    KeepTabStops(dlg, shown);
}

void Collect(HWND dlg, DialogRequest& r, const std::vector<int>& groups) {
    std::vector<int> seen(r.controls.size(), 0);
    for (size_t k = 0; k < Shown(r); ++k) {
        DialogControl& c = r.controls[k];
        const int id = IdOf(r, k);
        switch (c.kind) {
            case Kind::TextBox: case Kind::ComboBox: c.text = ItemText(dlg, id); break;
            case Kind::CheckBox: c.value = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; break;
            case Kind::OptionButton:
                if (groups[k] >= 0) {
                    int n = seen[static_cast<size_t>(groups[k])]++;
                    if (IsDlgButtonChecked(dlg, id) == BST_CHECKED) r.controls[static_cast<size_t>(groups[k])].value = n;
                }
                break;
            case Kind::ListBox: c.value = static_cast<int>(SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0)); break;
            case Kind::DropListBox: c.value = static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0)); break;
            default: break;
        }
    }
}

// x, y place the dialog's window, frame and caption included, in dialog units from the
// corner of the owner's client area (of the screen without an owner); the dialog is kept
// on the work area of the monitor it lands on.
void Place(HWND dlg, const DialogRequest& r) {
    RECT units{r.x, r.y, 0, 0};
    MapDialogRect(dlg, &units);
    POINT at{units.left, units.top};
    HWND owner = static_cast<HWND>(r.owner);
    if (owner && IsWindow(owner)) ClientToScreen(owner, &at);
    RECT window;
    GetWindowRect(dlg, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    at.x = std::max(work.left, std::min(at.x, work.right - (window.right - window.left)));
    at.y = std::max(work.top, std::min(at.y, work.bottom - (window.bottom - window.top)));
    SetWindowPos(dlg, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* shown = reinterpret_cast<TShown*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            shown = reinterpret_cast<TShown*>(lp);
            SetWindowLongPtrA(dlg, DWLP_USER, lp);
            Fill(dlg, *shown);
            if (shown->request->hasPosition) Place(dlg, *shown->request);
            // The focus goes to the first field the way Tab moves it, so that a push button
            // that gets it is the one Enter presses.
            if (HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE))
                SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
            return FALSE;
        }
        case WM_COMMAND: {
            if (!shown || HIWORD(wp) != BN_CLICKED) break;
            DialogRequest& r = *shown->request;
            int id = LOWORD(wp);
            if (id == IDCANCEL) {  // Cancel, Escape and the caption's close
                EndDialog(dlg, kCancel);
                return TRUE;
            }
            if (id == IDOK) {  // OK, or Enter outside a push button: nothing without an OK button
                if (!shown->hasOk) return TRUE;
                Collect(dlg, r, shown->groups);
                EndDialog(dlg, kOk);
                return TRUE;
            }
            size_t k = static_cast<size_t>(id - kDialogFirstId);
            if (id < kDialogFirstId || k >= Shown(r)) break;
            if (r.controls[k].kind == Kind::OptionButton) {
                KeepTabStops(dlg, *shown);
            } else if (r.controls[k].kind == Kind::PushButton) {
                int n = 0;
                for (size_t j = 0; j <= k; ++j)
                    if (r.controls[j].kind == Kind::PushButton) ++n;
                Collect(dlg, r, shown->groups);
                EndDialog(dlg, kPush + n);
                return TRUE;
            }
            break;
        }
        case WM_DESTROY:
            if (shown) {
                for (HBITMAP image : shown->images) DeleteObject(image);
                shown->images.clear();
            }
            break;
        default: break;
    }
    return FALSE;
}

}  // namespace

TDialogTemplate DialogBoxTemplate(const DialogRequest& request) {
    const std::vector<int> groups = Groups(request);
    TDialogTemplate t;
    DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (!request.hasPosition) style |= DS_CENTER;
    t.Dialog(style, request.x, request.y, request.w, request.h, request.title, 8, "MS Shell Dlg");
    for (size_t k = 0; k < Shown(request); ++k) {
        const DialogControl& c = request.controls[k];
        const WORD id = static_cast<WORD>(IdOf(request, k));
        // Every control starts a group of the dialog manager's but the option buttons after
        // the first of their OptionGroup, so the arrows move the choice within one group and
        // an auto radio button clears only its own group.
        const bool continues = c.kind == Kind::OptionButton && k > 0 &&
                               request.controls[k - 1].kind == Kind::OptionButton && groups[k] == groups[k - 1];
        const DWORD group = continues ? 0 : WS_GROUP;
        auto add = [&](DWORD controlStyle, WORD cls, const std::string& text) {
            t.Item(controlStyle | group, c.x, c.y, c.w, c.h, id, cls, text);
        };
        switch (c.kind) {
            case Kind::OptionGroup: break;  // no window: its buttons follow
            case Kind::Text: add(SS_LEFT, 0x0082, c.text); break;
            case Kind::TextBox:
                add(WS_BORDER | WS_TABSTOP |
                        (c.multiline ? ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL : ES_AUTOHSCROLL),
                    0x0081, "");
                break;
            case Kind::CheckBox: add(BS_AUTOCHECKBOX | WS_TABSTOP, 0x0080, c.text); break;
            case Kind::OptionButton: add(BS_AUTORADIOBUTTON | (continues ? 0 : WS_TABSTOP), 0x0080, c.text); break;
            // The lists keep the template's height rather than a whole number of lines.
            case Kind::ListBox: add(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0x0083, ""); break;
            // A ComboBox is a field above a list that is always shown, filling its place.
            case Kind::ComboBox:
                add(CBS_SIMPLE | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, 0x0085, "");
                break;
            // Its height is that of the list dropped down.
            case Kind::DropListBox: add(CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, 0x0085, ""); break;
            case Kind::GroupBox: add(BS_GROUPBOX, 0x0080, c.text); break;
            case Kind::OkButton: add(BS_DEFPUSHBUTTON | WS_TABSTOP, 0x0080, "OK"); break;
            case Kind::CancelButton: add(BS_PUSHBUTTON | WS_TABSTOP, 0x0080, "Cancel"); break;
            case Kind::PushButton: add(BS_PUSHBUTTON | WS_TABSTOP, 0x0080, c.text); break;
            case Kind::Picture: add(SS_BITMAP | SS_CENTERIMAGE, 0x0082, ""); break;
            default: break;  // a kind this system does not know gets no window
        }
    }
    return t;
}

int ShowDialogBoxNative(DialogRequest& request) {
    if (EnvironmentVariable("MACROSERVER_FORMS") == "headless") return -1;
    TDialogTemplate t = DialogBoxTemplate(request);
    TShown shown;
    shown.request = &request;
    shown.groups = Groups(request);
    for (size_t k = 0; k < Shown(request); ++k)
        if (request.controls[k].kind == Kind::OkButton) shown.hasOk = true;
    INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), static_cast<HWND>(request.owner), DialogProc,
                                        reinterpret_cast<LPARAM>(&shown));
    if (r == kOk) return -1;
    if (r >= kPush) return static_cast<int>(r - kPush);
    return 0;  // Cancel, or no dialog could be made
}

}  // namespace os
