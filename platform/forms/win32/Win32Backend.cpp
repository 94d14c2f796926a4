// The Win32 backend: every control is a real window. Forms and containers use a window
// class of ours; the standard controls are the system's classes, subclassed so that the
// keys typed into them reach the form's key dispatch (key preview, shortcuts, F1, Enter
// and Escape) in any message loop, the host's included.
#include <windows.h>
#include <commdlg.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/Themes.h"

namespace forms {

namespace {

// Puts the form library's controls on real windows. CreateHandle picks a window class by the
// control's kind; windows of the library's own class run FormsWindowProc, and system windows get
// SubclassProc in front of their own procedure, so key presses from both reach DispatchKey and the
// form. A change made in a child comes back to its parent as WM_COMMAND, and OnCommand copies the
// new state into the control before it raises the event. ControlIds and OriginalProcs are shared
// by the procedures and the backend, so their entries must come and go with the windows.
constexpr const char* kWindowClass = "MsFormsWindow";

// The module of the process's executable, even when the code runs in a DLL. The class is
// registered and the windows are made with the same handle, which the class lookup needs.
HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// Child windows of a system class made by name get an id, by which their parent's owner-draw
// requests find them (the first measure request comes while the window is being made).
std::unordered_map<UINT, TControl*>& ControlIds() {
    static std::unordered_map<UINT, TControl*> ids;
    return ids;
}
UINT NextControlId() {
    static UINT next = 0x1000;
    // Steps past ids still in use and past 0 after a wrap, because 0 means no id in ControlIdOf
    // and CreateHandle. The first id given is 0x1001.
    while (ControlIds().count(++next) || next == 0) {
    }
    return next;
}
UINT ControlIdOf(TControl& control) {
    // A search by control, as the map is keyed by id. Controls whose kind is not Window have no
    // entry and get 0.
    for (const auto& [id, c] : ControlIds())
        if (c == &control) return id;
    return 0;
}

TDrawItem DrawItemOf(const DRAWITEMSTRUCT& d) {
    TDrawItem item;
    // An empty list reports its item as an unsigned -1, which the cast turns into a plain -1.
    item.itemId = static_cast<int>(d.itemID);
    item.action = d.itemAction;
    item.state = d.itemState;
    item.deviceContext = d.hDC;
    item.rect = {d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom};
    item.itemData = static_cast<intptr_t>(d.itemData);
    return item;
}

TShiftState CurrentShift() {
    TShiftState shift = 0;
    // GetKeyState sets the high bit while a key is down, which makes the value negative. It gives
    // the state as of the message being handled, not the keyboard's state right now.
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// The nearest control of ours for a window (a window inside a control counts as it).
TControl* ControlOf(HWND hwnd) {
    // For a top-level window GetParent gives the owner, so the climb can also lead from an owned
    // window to the form that owns it.
    for (HWND h = hwnd; h; h = GetParent(h))
        if (TControl* c = TControl::FromHandle(h)) return c;
    return nullptr;
}

// The system's own procedure for a subclassed window. CreateHandle adds the entry and SubclassProc
// removes it at WM_NCDESTROY.
std::unordered_map<HWND, WNDPROC>& OriginalProcs() {
    static std::unordered_map<HWND, WNDPROC> procs;
    return procs;
}

void DispatchKeyUp(HWND hwnd, WPARAM key) {
    TControl* control = ControlOf(hwnd);
    if (TForm* form = control ? control->ParentForm() : nullptr) form->DispatchKeyUp(control, static_cast<uint16_t>(key));
}

// Offers a key press to the form and tells the caller whether the form used it up, in which case
// the caller must not pass the message on. A message loop calls TranslateMessage before it
// dispatches the key press, so the matching character is already queued by then and has to be
// taken out of the queue here.
bool DispatchKey(HWND hwnd, WPARAM key) {
    TControl* control = ControlOf(hwnd);
    TForm* form = control ? control->ParentForm() : nullptr;
    if (!form) return false;
    if (!form->DispatchKeyDown(control, static_cast<uint16_t>(key), CurrentShift())) return false;
    // The character message that the key press produced must not reach the control.
    MSG pending;
    while (PeekMessageA(&pending, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE) ||
           PeekMessageA(&pending, hwnd, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE)) {
    }
    return true;
}

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = OriginalProcs().find(hwnd);
    WNDPROC original = it == OriginalProcs().end() ? DefWindowProcA : it->second;
    try {
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (DispatchKey(hwnd, wParam)) return 0;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            DispatchKeyUp(hwnd, wParam);
            break;
        case WM_GETDLGCODE:
            return CallWindowProcA(original, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
        case WM_PAINT:
            if (TControl* control = wParam ? TControl::FromHandle(hwnd) : nullptr)
                if (control->PaintWindow(reinterpret_cast<void*>(wParam))) return 0;
            break;
        case WM_SETFOCUS:
            if (TControl* control = TControl::FromHandle(hwnd))
                if (TForm* form = control->ParentForm()) form->ActiveControlFromBackend(control);
            break;
        case WM_NCDESTROY: {
            LRESULT r = CallWindowProcA(original, hwnd, message, wParam, lParam);
            OriginalProcs().erase(hwnd);
            return r;
        }
        default:
            break;
        }
    } catch (...) {
        Application().HandleCurrentException();
        return 0;
    }
    return CallWindowProcA(original, hwnd, message, wParam, lParam);
}

std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    // One byte more than the text for the terminator that GetWindowTextA writes; the resize below
    // drops it again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Handles a notification that a child window sent to its parent. The control's own
// WindowNotification comes first and can use the code up; otherwise the kind of control decides
// which codes count.
void OnCommand(HWND child, WORD code) {
    TControl* control = TControl::FromHandle(child);
    if (!control) return;
    if (control->WindowNotification(code)) return;
    if (auto* check = dynamic_cast<TThemedCheckBox*>(control)) {
        if (code == BN_CLICKED) {
            // The window toggles its own mark because it is made with BS_AUTOCHECKBOX, so the new
            // state is read from it, and before Click, so that handlers see the new value.
            check->Checked = SendMessageA(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
            check->Click();
        }
    } else if (dynamic_cast<TButton*>(control)) {
        if (code == BN_CLICKED) control->Click();
    } else if (auto* memo = dynamic_cast<TMemo*>(control)) {
        if (code == EN_CHANGE) memo->TextFromBackend(WindowText(child));
    } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
        if (code == EN_CHANGE) edit->CaptionFromBackend(WindowText(child));
    } else if (auto* list = dynamic_cast<TListBox*>(control)) {
        if (code == LBN_SELCHANGE) {
            // LB_GETCURSEL gives -1 when nothing is selected. The index is stored before Click for
            // the same reason as the check mark.
            list->ItemIndexFromBackend(static_cast<int>(SendMessageA(child, LB_GETCURSEL, 0, 0)));
            list->Click();
        } else if (code == LBN_DBLCLK) {
            list->DblClick();
        }
    }
}

COLORREF ColorRef(TColor color) {
    // A set high bit marks a system colour with its index in the low byte: 0x8000000F asks for
    // system colour 15. Other values are used as the colour itself.
    return (color & 0x80000000u) ? GetSysColor(static_cast<int>(color & 0xFFu)) : static_cast<COLORREF>(color);
}

// Callers must not delete the brush: one for a system colour belongs to the system, and the others
// are shared through the cache.
HBRUSH BrushFor(TColor color) {
    if (color & 0x80000000u) return GetSysColorBrush(static_cast<int>(color & 0xFFu));
    static std::map<TColor, HBRUSH> brushes;  // few colours, kept for the life of the process
    // The lookup adds an empty entry for a new colour. If the brush cannot be made the entry stays
    // null, and the next call tries again.
    HBRUSH& brush = brushes[color];
    if (!brush) brush = CreateSolidBrush(static_cast<COLORREF>(color));
    return brush;
}

// Text and background of a static or edit child in its control's colours; statics sit on
// their parent's colour.
LRESULT ControlColors(HDC dc, HWND child, bool edit) {
    TControl* control = TControl::FromHandle(child);
    TColor back = edit ? clWindow : clBtnFace;
    if (control) {
        back = edit ? control->Color() : (control->Parent() ? control->Parent()->Color() : clBtnFace);
        SetTextColor(dc, ColorRef(control->Font().Color));
    }
    // The background colour fills the cells behind the text and the returned brush fills the rest
    // of the child, so both must come from the same colour.
    SetBkColor(dc, ColorRef(back));
    return reinterpret_cast<LRESULT>(BrushFor(back));
}

void ReportBounds(HWND hwnd, TControl& control) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // Children are placed in their parent's client area, so the screen rectangle is converted for
    // them. The style test is needed because GetParent also gives the owner of a top-level form,
    // whose bounds stay in screen coordinates.
    if (HWND parent = GetParent(hwnd); parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    control.BoundsFromBackend({r.left, r.top, r.right, r.bottom});
}

LRESULT CALLBACK FormsWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        TControl* control = TControl::FromHandle(hwnd);
        auto* form = dynamic_cast<TForm*>(control);
        switch (message) {
        case WM_COMMAND:
            if (lParam) OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
            return 0;
        case WM_DRAWITEM: {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            TControl* item = d ? TControl::FromHandle(d->hwndItem) : nullptr;
            if (item && item->DrawItem(DrawItemOf(*d))) return TRUE;
            break;
        }
        case WM_MEASUREITEM: {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            auto it = m ? ControlIds().find(m->CtlID) : ControlIds().end();
            if (it == ControlIds().end()) break;
            TMeasureItem item{static_cast<int>(m->itemID), static_cast<int>(m->itemWidth),
                              static_cast<int>(m->itemHeight), static_cast<intptr_t>(m->itemData)};
            if (!it->second->MeasureItem(item)) break;
            m->itemHeight = static_cast<UINT>(item.height);
            return TRUE;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (DispatchKey(hwnd, wParam)) return 0;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            DispatchKeyUp(hwnd, wParam);
            break;
        case WM_CLOSE:
            if (form) {
                form->CloseFromCaption();
                return 0;
            }
            break;
        case WM_HELP:
            if (form) {
                auto* help = reinterpret_cast<HELPINFO*>(lParam);
                THelpInfo info;
                info.contextType = help->iContextType == HELPINFO_WINDOW ? THelpInfo::Window : THelpInfo::Menu;
                info.itemWindow = help->hItemHandle;
                info.mousePos = {help->MousePos.x, help->MousePos.y};
                if (form->HelpMessage(info)) return TRUE;
            }
            break;
        case WM_CONTEXTMENU: {
            TControl* target = ControlOf(reinterpret_cast<HWND>(wParam));
            TPopupMenu* menu = target ? target->PopupMenu() : nullptr;
            if (!menu && control) menu = control->PopupMenu();
            if (!menu) break;
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            if (x == -1 && y == -1) {
                POINT p;
                GetCursorPos(&p);
                x = p.x;
                y = p.y;
            }
            menu->Popup(x, y);
            return 0;
        }
        case WM_ERASEBKGND:
            if (control) {
                RECT r;
                GetClientRect(hwnd, &r);
                FillRect(reinterpret_cast<HDC>(wParam), &r, BrushFor(control->Color()));
                return 1;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return ControlColors(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), false);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return ControlColors(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), true);
        case WM_SIZE:
        case WM_MOVE:
            if (control) ReportBounds(hwnd, *control);
            break;
        case WM_SETFOCUS:
            if (form && form->ActiveControl() && form->ActiveControl()->HandleAllocated()) {
                ::SetFocus(static_cast<HWND>(form->ActiveControl()->HandleIfAllocated()));
                return 0;
            }
            break;
        default:
            break;
        }
    } catch (...) {
        Application().HandleCurrentException();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterFormsClass() {
    // Set once the class exists, whether registered here or found already registered. After
    // another failure it stays false, and the next call tries again.
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc{};
    // Without this style the class's windows get no double-click messages.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FormsWindowProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The system takes a colour index plus one here in place of a brush, so that index 0 differs
    // from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = nullptr;
    wc.lpszClassName = kWindowClass;
    registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Gives null for an icon without a system resource, and CreateHandle then sets no icon.
LPCSTR IconResource(TSystemIcon icon) {
    switch (icon) {
    case TSystemIcon::Exclamation: return reinterpret_cast<LPCSTR>(IDI_EXCLAMATION);
    case TSystemIcon::Hand: return reinterpret_cast<LPCSTR>(IDI_HAND);
    case TSystemIcon::Asterisk: return reinterpret_cast<LPCSTR>(IDI_ASTERISK);
    case TSystemIcon::Question: return reinterpret_cast<LPCSTR>(IDI_QUESTION);
    default: return nullptr;
    }
}

struct TOpenDialogRun {
    TOpenDialog* dialog;
};
// The open dialogs now running, innermost last. The hook finds its dialog at the back, so
// ExecuteOpenDialog must add the entry before the system call and remove it right after.
std::vector<TOpenDialogRun> openDialogs;

UINT_PTR CALLBACK OpenDialogHook(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (openDialogs.empty()) return 0;
    TOpenDialog& dialog = *openDialogs.back().dialog;
    // An exception must not cross the system's dialog code, so it ends here and the default
    // handling goes on.
    try {
        if (message == WM_NOTIFY && reinterpret_cast<OFNOTIFYA*>(lParam)->hdr.code == CDN_INITDONE) {
            // With the Explorer style the hook gets a child of the dialog, so the window to move
            // is its parent. At CDN_INITDONE the system has finished arranging the controls, so
            // the size is final.
            PlaceOnMonitorThird(GetParent(hdlg), dialog.DialogMonitor());
            return 0;
        }
        if (dialog.OnHook) return static_cast<UINT_PTR>(dialog.OnHook(hdlg, message, wParam, lParam));
    } catch (...) {
    }
    return 0;
}

class TWin32Backend : public TBackend {
public:
    TWin32Backend() { RegisterFormsClass(); }
    ~TWin32Backend() override {
        // A window does not copy the font set on it, so the fonts have to last as long as the
        // windows that use them.
        for (auto& entry : fonts_) DeleteObject(entry.second);
    }
    const char* Name() const override { return "win32"; }

    // Makes the window in steps that depend on each other: style and class by kind, then the
    // parent, the id, the window itself, and last the subclassing, font and content. Gives null
    // when a child's parent has no window yet or the system refuses, so parents must get their
    // windows first.
    WindowHandle CreateHandle(TControl& control) override {
        TCreateParams p;
        control.CreateParams(p);
        const char* windowClass = kWindowClass;
        // Nothing shows while the window is being set up: a form waits for ShowWindow, and a
        // visible child gets the style back below.
        DWORD style = p.style & ~WS_VISIBLE, exStyle = p.exStyle;
        HWND parent = nullptr;
        bool standard = true;
        switch (control.WindowKind()) {
        case TWindowKind::Form:
            standard = false;
            parent = static_cast<HWND>(p.parentWindow);
            // The given parent may be gone by now; the form then opens without an owner instead of
            // failing.
            if (parent && !IsWindow(parent)) parent = nullptr;
            break;
        case TWindowKind::Container:
        case TWindowKind::GroupBox:
        case TWindowKind::TabControl:
            // These kinds use the library's own class, whose procedure already handles keys, so
            // they are not subclassed. The clip styles keep a parent from painting over its
            // children, and WS_EX_CONTROLPARENT lets Tab move into the container.
            standard = false;
            style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
            exStyle |= WS_EX_CONTROLPARENT;
            break;
        case TWindowKind::Button:
            windowClass = "BUTTON";
            // The cast relies on WindowKind and the class agreeing: a control that reports Button
            // must be a TButton. The label case below relies on the same.
            style |= static_cast<TButton&>(control).Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            break;
        case TWindowKind::CheckBox:
            windowClass = "BUTTON";
            style |= BS_AUTOCHECKBOX;
            break;
        case TWindowKind::Label: {
            windowClass = "STATIC";
            auto& label = static_cast<TLabel&>(control);
            style |= label.WordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP;
            if (!label.ShowAccelChar()) style |= SS_NOPREFIX;
            break;
        }
        case TWindowKind::Image:
            windowClass = "STATIC";
            style |= SS_ICON;
            break;
        case TWindowKind::Edit:
            windowClass = "EDIT";
            // Without it typing would stop at the right edge of the box.
            style |= ES_AUTOHSCROLL;
            break;
        case TWindowKind::Memo:
            windowClass = "EDIT";
            style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL;
            break;
        case TWindowKind::ListBox:
            windowClass = "LISTBOX";
            // LBS_NOTIFY is what makes the list send the selection and double-click codes that
            // OnCommand waits for. LBS_NOINTEGRALHEIGHT keeps the height as given, where the
            // system would otherwise shrink it to whole items.
            style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
            break;
        case TWindowKind::Window:
            windowClass = p.windowClass.c_str();
            break;
        }
        if (control.WindowKind() != TWindowKind::Form) {
            style |= WS_CHILD | WS_CLIPSIBLINGS;
            if (control.Visible()) style |= WS_VISIBLE;
            parent = control.Parent() ? static_cast<HWND>(control.Parent()->HandleIfAllocated()) : nullptr;
            if (!parent) return nullptr;
        }
        std::string caption = p.caption;
        if (control.WindowKind() == TWindowKind::Memo) caption = control.Caption();
        UINT id = 0;
        if (control.WindowKind() == TWindowKind::Window) {
            // Registered before the window is made, because the first measure request arrives
            // during CreateWindowExA and is looked up by this id.
            id = NextControlId();
            ControlIds()[id] = &control;
        }
        HWND hwnd = CreateWindowExA(exStyle, windowClass, caption.c_str(), style, p.x, p.y, p.width, p.height, parent,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), Instance(), nullptr);
        if (!hwnd) {
            // For the other kinds the id is 0, which is never in the map, so the erase does
            // nothing.
            ControlIds().erase(id);
            return nullptr;
        }
        // Done after creation, so the messages sent while the window was being made went straight
        // to the system's procedure.
        if (standard)
            OriginalProcs()[hwnd] =
                reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control.Font())), FALSE);
        if (auto* image = dynamic_cast<TImage*>(&control); image && IconResource(image->Icon()))
            SendMessageA(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IconResource(image->Icon()))), 0);
        // The window is passed in because the control does not have its handle yet.
        if (auto* list = dynamic_cast<TListBox*>(&control)) FillList(hwnd, *list);
        if (!control.Enabled()) EnableWindow(hwnd, FALSE);
        return hwnd;
    }

    void DestroyHandle(TControl& control) override {
        // The window may already be gone, since destroying a parent destroys its children. The id
        // is looked up by control, so it is removed in that case too.
        if (HWND hwnd = Hwnd(control); hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        if (UINT id = ControlIdOf(control)) ControlIds().erase(id);
    }

    void BoundsChanged(TControl& control) override {
        TRect b = control.BoundsRect();
        SetWindowPos(Hwnd(control), nullptr, b.Left, b.Top, b.Width(), b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void TextChanged(TControl& control) override {
        // List boxes and windows made by class name keep the window text they were created with.
        if (control.WindowKind() != TWindowKind::ListBox && control.WindowKind() != TWindowKind::Window)
            SetWindowTextA(Hwnd(control), control.Caption().c_str());
    }

    void VisibleChanged(TControl& control) override { ::ShowWindow(Hwnd(control), control.Visible() ? SW_SHOW : SW_HIDE); }
    void EnabledChanged(TControl& control) override { EnableWindow(Hwnd(control), control.Enabled()); }

    void FontChanged(TControl& control) override {
        SendMessageA(Hwnd(control), WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control.Font())), TRUE);
    }

    void ItemsChanged(TListBox& list) override { FillList(Hwnd(list), list); }
    // An index of -1 clears the selection. The system sends no LBN_SELCHANGE for this message, so
    // the change does not come back through OnCommand.
    void ItemIndexChanged(TListBox& list) override { SendMessageA(Hwnd(list), LB_SETCURSEL, static_cast<WPARAM>(list.ItemIndex()), 0); }

    void SelectionChanged(TEdit& edit) override {
        // The message wants a start and an end, not a length: start 3 with length 4 selects from 3
        // to 7.
        SendMessageA(Hwnd(edit), EM_SETSEL, static_cast<WPARAM>(edit.SelStart()),
                     static_cast<LPARAM>(edit.SelStart() + edit.SelLength()));
    }

    intptr_t SendToWindow(TControl& control, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        HWND hwnd = Hwnd(control);
        return hwnd ? static_cast<intptr_t>(SendMessageA(hwnd, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)))
                    : 0;
    }

    void FillRectangle(void* deviceContext, const TRect& rect, TColor color) override {
        RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
        ::FillRect(static_cast<HDC>(deviceContext), &r, BrushFor(color));
    }

    void DrawTextAt(void* deviceContext, int x, int y, const std::string& text, const TFont& font, TColor back) override {
        HDC dc = static_cast<HDC>(deviceContext);
        HGDIOBJ old = SelectObject(dc, FontFor(font));
        SetTextColor(dc, ColorRef(font.Color));
        SetBkColor(dc, ColorRef(back));
        // Fills the text's cells with the back colour, so no separate erase is needed beneath
        // them.
        SetBkMode(dc, OPAQUE);
        TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
        // The earlier font goes back so that the cached one does not stay selected in a context
        // that belongs to the caller.
        SelectObject(dc, old);
    }

    void DrawFocusRectangle(void* deviceContext, const TRect& rect) override {
        RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
        ::DrawFocusRect(static_cast<HDC>(deviceContext), &r);
    }

    void Repaint(TControl& control) override {
        if (HWND hwnd = Hwnd(control)) {
            InvalidateRect(hwnd, nullptr, TRUE);
            // Paints at once instead of when the message queue runs empty.
            UpdateWindow(hwnd);
        }
    }

    void Focus(TControl& control) override { ::SetFocus(Hwnd(control)); }
    bool HasFocus(TControl& control) override { return GetFocus() == Hwnd(control); }

    void ShowWindow(TForm& form, int showCommand) override {
        HWND hwnd = Hwnd(form);
        if (!hwnd) return;
        ::ShowWindow(hwnd, showCommand);
        // A hidden form must not go on to take the focus below.
        if (showCommand == SwHide) return;
        UpdateWindow(hwnd);
        TControl* focus = form.ActiveControl();
        if (focus && focus->HandleAllocated()) ::SetFocus(Hwnd(*focus));
        else SetFocus(hwnd);
    }

    // Runs a message loop until the form has a result, with the owner disabled so that the user
    // cannot work in it meanwhile. The owner is enabled again only if it was enabled before, which
    // keeps it blocked when an outer modal form had already disabled it.
    void RunModal(TForm& form) override {
        HWND hwnd = Hwnd(form);
        HWND owner = hwnd ? GetWindow(hwnd, GW_OWNER) : nullptr;
        bool ownerWasEnabled = owner && IsWindowEnabled(owner);
        if (ownerWasEnabled) EnableWindow(owner, FALSE);
        // Starts as true without a responder, which leaves a plain message loop. With one, the
        // loop first works through the waiting messages and then calls it a single time, when the
        // form has settled.
        bool responded = !HasModalResponder();
        while (form.ModalResult() == mrNone) {
            MSG msg;
            if (!responded && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                responded = true;
                RespondToModal(form);
                continue;
            }
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got <= 0) {
                // The quit message is posted again so that the outer loop sees it too. Quit and a
                // failed call both end the form as cancelled.
                if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
                form.SetModalResult(mrCancel);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            // Waits until the dispatch has returned, so that nothing is released while the window
            // procedure that asked for it is still running this message.
            ProcessPendingReleases();
        }
        // The owner has to be enabled before it is activated, and while the form is still there;
        // otherwise the system may bring another program's window to the front.
        if (ownerWasEnabled) EnableWindow(owner, TRUE);
        if (owner) SetActiveWindow(owner);
    }

    void ProcessMessages() override {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted again for the main loop. The break is needed, as the next peek would
                // otherwise find the same quit message forever.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        ProcessPendingReleases();
    }

    TRect FrameExtents(const TForm& form) override {
        HWND hwnd = static_cast<HWND>(form.HandleIfAllocated());
        if (hwnd) {
            RECT window, client;
            POINT origin{0, 0};
            GetWindowRect(hwnd, &window);
            GetClientRect(hwnd, &client);
            ClientToScreen(hwnd, &origin);
            // The gaps between the window and its client area, with the client's origin converted
            // to screen coordinates first.
            return {origin.x - window.left, origin.y - window.top, window.right - (origin.x + client.right),
                    window.bottom - (origin.y + client.bottom)};
        }
        TCreateParams p;
        const_cast<TForm&>(form).CreateParams(p);
        // Before there is a window the frame is worked out around a 100 by 100 client area: a
        // result of -3, -22, 103, 103 means 3 left, 22 top, 3 right and 3 bottom.
        RECT r{0, 0, 100, 100};
        AdjustWindowRectEx(&r, p.style & ~WS_VISIBLE, FALSE, p.exStyle);
        return {-r.left, -r.top, r.right - 100, r.bottom - 100};
    }

    TSize TextExtent(const TFont& font, const std::string& text) override {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontFor(font));
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return {size.cx, size.cy};
    }

    TRect MeasureText(const TFont& font, const std::string& text, const TRect& bounds, uint32_t flags) override {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontFor(font));
        RECT r{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
        // DT_CALCRECT adjusts the rectangle and draws nothing. The flags go through unchanged, so
        // the library's Dt constants must have the system's values.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return {r.left, r.top, r.right, r.bottom};
    }

    bool WindowBounds(WindowHandle window, TRect* bounds) override { return os::WindowBounds(window, bounds); }
    bool MoveWindowTo(WindowHandle window, int left, int top) override { return os::MoveWindowTo(window, left, top); }

    bool ExecuteOpenDialog(TOpenDialog& dialog) override {
        // The system wants the parts separated by zero bytes and the list closed by two:
        // "Text|*.txt" becomes Text, 0, *.txt, 0, 0.
        std::string filter = dialog.Filter;
        for (char& c : filter)
            if (c == '|') c = '\0';
        filter.append(2, '\0');
        char file[MAX_PATH] = {};
        // The array starts as zeros and its last byte is never written here, so the name stays
        // terminated; a longer name is cut.
        dialog.FileName.copy(file, MAX_PATH - 1);
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = GetActiveWindow();
        ofn.lpstrFilter = dialog.Filter.empty() ? nullptr : filter.c_str();
        ofn.nFilterIndex = static_cast<DWORD>(dialog.FilterIndex);
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        // Null makes the system use its default, so an empty setting is not passed on as an empty
        // string. The title and extension work the same way.
        ofn.lpstrInitialDir = dialog.InitialDir.empty() ? nullptr : dialog.InitialDir.c_str();
        ofn.lpstrTitle = dialog.Title.empty() ? nullptr : dialog.Title.c_str();
        ofn.lpstrDefExt = dialog.DefaultExt.empty() ? nullptr : dialog.DefaultExt.c_str();
        // The hook is called only with OFN_ENABLEHOOK, and a hooked dialog is resizable only if
        // OFN_ENABLESIZING asks for it.
        ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                    (dialog.FileMustExist ? OFN_FILEMUSTEXIST : 0);
        ofn.lpfnHook = OpenDialogHook;
        openDialogs.push_back({&dialog});
        BOOL chosen = GetOpenFileNameA(&ofn);
        openDialogs.pop_back();
        // After a cancel the dialog object keeps the file name and filter it had.
        if (chosen) {
            dialog.FileName = file;
            dialog.FilterIndex = static_cast<int>(ofn.nFilterIndex);
        }
        return chosen != FALSE;
    }

    TMenuItem* TrackPopupMenu(TPopupMenu& menu, int x, int y) override {
        HMENU popup = CreatePopupMenu();
        for (int i = 0; i < menu.Count(); ++i) {
            TMenuItem* item = menu.Item(i);
            if (!item) continue;
            std::string text = item->Caption;
            if (item->ShortCut) text += "\t" + ShortCutText(item->ShortCut);
            // Commands are the index plus one, since 0 means that nothing was chosen: the item at
            // index 2 returns 3, which the last line turns back into 2. Skipped entries keep their
            // number, so the indexes still match.
            AppendMenuA(popup, MF_STRING | (item->Enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(i + 1), text.c_str());
        }
        HWND owner = GetActiveWindow();
        if (auto* form = dynamic_cast<TForm*>(menu.Owner()); form && form->HandleAllocated())
            owner = static_cast<HWND>(form->HandleIfAllocated());
        // TPM_RETURNCMD hands back the choice directly, so no WM_COMMAND is sent to the owner.
        int chosen = ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
        DestroyMenu(popup);
        return chosen > 0 ? menu.Item(chosen - 1) : nullptr;
    }

private:
    static HWND Hwnd(const TControl& control) { return static_cast<HWND>(control.HandleIfAllocated()); }

    // Returns a shared font, made on first use and owned by the cache until the backend is
    // destroyed, so callers must not delete it. The colour is not in the key because it is set on
    // the device context when drawing.
    HFONT FontFor(const TFont& font) {
        auto key = std::make_tuple(font.Name, font.Height, font.Bold, font.Italic);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        HFONT made = CreateFontA(font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, font.Italic, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
        if (!made) made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        fonts_[key] = made;
        return made;
    }

    static void FillList(HWND hwnd, TListBox& list) {
        if (!hwnd) return;
        // Drawing is off while the list is refilled, to avoid flicker. Turning it on again
        // repaints nothing by itself, hence the InvalidateRect at the end.
        SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
        SendMessageA(hwnd, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < list.Items().Count(); ++i)
            SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.Items()[i].c_str()));
        // LB_RESETCONTENT also dropped the selection, so it is set again once the items are there.
        SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list.ItemIndex()), 0);
        SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
    }

    std::map<std::tuple<std::string, int, bool, bool>, HFONT> fonts_;
};

}  // namespace

std::unique_ptr<TBackend> MakeWin32Backend() { return std::make_unique<TWin32Backend>(); }

}  // namespace forms
