/*
 * Shows a modal window that edits a dialog through the TDesignEditor it is given.
 * RunDesignerWindow builds the window and pumps messages until a button, the close box or a quit
 * ends the loop. Clicks and keys reach SurfaceProc and button presses reach Command; both turn
 * them into TDesignEdit values that pass through Edit, which applies them and then refreshes the
 * panel and the drawing. One TWindowState on RunDesignerWindow's stack is shared by all of this
 * through each window's user data. Only the editor holds the dialog, so painting, hit testing and
 * the panel read it afresh each time.
 */
#include "DesignerWindow.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace designer {
namespace {

using Kind = os::DialogControlKind;

// Build gives the button at index i the identifier IdPaletteFirst + i, and Command maps it back
// through the same index, so 103 adds an OptionGroup. The thirteen entries take 100 to 112, which
// must stay below IdApply.
const Kind PaletteKinds[] = {
    Kind::Text,        Kind::TextBox,  Kind::CheckBox,    Kind::OptionGroup, Kind::OptionButton,
    Kind::ListBox,     Kind::ComboBox, Kind::DropListBox, Kind::GroupBox,    Kind::OkButton,
    Kind::CancelButton, Kind::PushButton, Kind::Picture,
};

// Default sizes of added controls, in dialog units.
SIZE DefaultSize(Kind kind) {
    // Text and OptionButton take the default of 60 by 12. An OptionGroup gets no size because it
    // is neither drawn nor hit by the mouse.
    switch (kind) {
        case Kind::TextBox: case Kind::CheckBox: return {80, 12};
        case Kind::ListBox: case Kind::ComboBox: case Kind::DropListBox: return {80, 40};
        case Kind::GroupBox: return {100, 50};
        case Kind::OkButton: case Kind::CancelButton: case Kind::PushButton: return {50, 14};
        case Kind::Picture: return {40, 40};
        case Kind::OptionGroup: return {0, 0};
        default: return {60, 12};
    }
}

// The property fields of the panel, top to bottom.
const char* const FieldNames[] = {"Caption", "Field", "X", "Y", "Width", "Height", "Option"};
// Must equal the number of FieldNames. The index is the meaning of a field: ShowProperties writes
// and ApplyProperties reads the same positions, 0 for the caption up to 6 for the option.
constexpr int FieldCount = 7;
// Pixels, not dialog units: the dialog's offset on the surface, its drawn title bar, and the side
// of the square resize grip.
constexpr int DialogLeft = 16, DialogTop = 16, TitleHeight = 20, Grip = 6;

// Both window procedures keep a raw pointer to this, so it has to outlive the windows.
struct TWindowState {
    TDesignEditor* editor = nullptr;
    HWND window = nullptr, surface = nullptr, status = nullptr;
    HWND fields[FieldCount] = {};
    HFONT font = nullptr;
    // Edits number their target one higher, so selected + 1 gives 0 for the dialog and 1 for the
    // first control.
    int selected = -1;  // control index; -1: the dialog itself
    bool done = false, ok = false;
    // A drag in progress: its start, what it does, and the place it shows meanwhile.
    bool dragging = false, resizing = false;
    POINT dragFrom{};
    // The drag's offset in dialog units. It stays out of the editor until the button is released,
    // so one drag makes at most one edit.
    int dx = 0, dy = 0;
    int baseX = 8, baseY = 16;
};

// A dialog unit is a quarter of the base width across and an eighth of the base height down. With
// a base of 8 by 16, 80 by 12 units become 160 by 24 pixels.
int PxX(const TWindowState& s, int units) { return MulDiv(units, s.baseX, 4); }
int PxY(const TWindowState& s, int units) { return MulDiv(units, s.baseY, 8); }
// MulDiv rounds to the nearest unit: with a base width of 8, a drag of 3 pixels is 1.5 units and
// counts as 2.
int UnitsX(const TWindowState& s, int pixels) { return MulDiv(pixels, 4, s.baseX); }
int UnitsY(const TWindowState& s, int pixels) { return MulDiv(pixels, 8, s.baseY); }

// Where a control stands on the surface, with the drag in progress.
RECT ControlRect(const TWindowState& s, int index) {
    // The index must be a valid control; -1 for the dialog is not accepted here.
    const os::DialogControl& c = s.editor->Dialog().controls[static_cast<size_t>(index)].control;
    int x = c.x, y = c.y, w = c.w, h = c.h;
    // The offset is added in units before the conversion to pixels, so the preview stands exactly
    // where the finished edit will put the control.
    if (s.dragging && index == s.selected) {
        if (s.resizing) w += s.dx, h += s.dy;
        else x += s.dx, y += s.dy;
    }
    // With a base of 8 by 16, a 50 by 14 control at 8, 8 gets left 16 + 16 = 32, top 16 + 20 + 16
    // = 52, right 132 and bottom 80.
    const int left = DialogLeft + PxX(s, x), top = DialogTop + TitleHeight + PxY(s, y);
    return {left, top, left + PxX(s, w), top + PxY(s, h)};
}

// The height includes the title bar, because the dialog's own height counts only the area below
// it. The dialog's x and y are left out: it is drawn at a fixed place.
RECT DialogRect(const TWindowState& s) {
    const basic::DialogTemplate& d = s.editor->Dialog();
    return {DialogLeft, DialogTop, DialogLeft + PxX(s, d.w), DialogTop + TitleHeight + PxY(s, d.h)};
}

// The rectangle is a copy, so DrawTextA cannot change the caller's. DT_NOPREFIX draws an ampersand
// as typed instead of underlining the next letter.
void DrawLabel(HDC dc, RECT r, const std::string& text, UINT format) {
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
}

void DrawControl(HDC dc, const basic::DialogTemplate::Control& control, RECT r) {
    const os::DialogControl& c = control.control;
    RECT box = r;
    switch (c.kind) {
        case Kind::Text: DrawLabel(dc, r, c.text, DT_LEFT | DT_WORDBREAK); break;
        case Kind::TextBox:
        case Kind::ListBox:
            FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
            DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
            break;
        case Kind::ComboBox:
        case Kind::DropListBox: {
            FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
            DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
            // The arrow button sits inside the sunken edge and is at most 16 pixels high, so a
            // tall list keeps it at the top corner.
            RECT button{r.right - 18, r.top + 2, r.right - 2, std::min<LONG>(r.bottom - 2, r.top + 18)};
            DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
            break;
        }
        case Kind::CheckBox:
        case Kind::OptionButton: {
            // Centres the 13 pixel mark on the control's height: 24 pixels leave 11 over, so it
            // starts 5 below the top.
            RECT mark{r.left, r.top + (r.bottom - r.top - 13) / 2, r.left + 13, 0};
            mark.bottom = mark.top + 13;
            DrawFrameControl(dc, &mark, DFC_BUTTON, c.kind == Kind::CheckBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO);
            RECT text{r.left + 17, r.top, r.right, r.bottom};
            DrawLabel(dc, text, c.text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            break;
        }
        case Kind::GroupBox: {
            // The frame starts 6 pixels down so that its top line runs behind the caption.
            RECT frame{r.left, r.top + 6, r.right, r.bottom};
            DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
            RECT text{r.left + 8, r.top, r.right - 8, r.top + 14};
            SIZE extent{};
            GetTextExtentPoint32A(dc, c.text.c_str(), static_cast<int>(c.text.size()), &extent);
            // The background fill below erases the frame line only under the caption, so the box
            // is cut to the text's width plus 4 pixels, or to the control's width if that is less.
            text.right = std::min<LONG>(text.right, text.left + extent.cx + 4);
            FillRect(dc, &text, GetSysColorBrush(COLOR_BTNFACE));
            DrawLabel(dc, text, c.text, DT_LEFT | DT_SINGLELINE);
            break;
        }
        case Kind::OkButton:
        case Kind::CancelButton:
        case Kind::PushButton:
            DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH);
            DrawLabel(dc, r, c.kind == Kind::OkButton ? "OK" : c.kind == Kind::CancelButton ? "Cancel" : c.text,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            break;
        case Kind::Picture:
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.right, r.bottom);
            MoveToEx(dc, r.right, r.top, nullptr);
            LineTo(dc, r.left, r.bottom);
            DrawLabel(dc, r, c.text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            break;
        default: break;  // an OptionGroup has no place of its own
    }
}

void PaintSurface(TWindowState& s, HDC dc) {
    RECT all;
    // The whole client area is filled here, which is why SurfaceProc can answer WM_ERASEBKGND
    // without erasing.
    GetClientRect(s.surface, &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_APPWORKSPACE));
    const basic::DialogTemplate& d = s.editor->Dialog();
    RECT frame = DialogRect(s);
    FillRect(dc, &frame, GetSysColorBrush(COLOR_BTNFACE));
    RECT title{frame.left, frame.top, frame.right, frame.top + TitleHeight};
    FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
    HGDIOBJ oldFont = SelectObject(dc, s.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    RECT titleText{title.left + 6, title.top, title.right, title.bottom};
    DrawLabel(dc, titleText, d.title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // Keeps controls inside the dialog's frame and below its title, as a real dialog would cut
    // them off.
    HRGN clip = CreateRectRgn(frame.left + 1, title.bottom, frame.right - 1, frame.bottom - 1);
    SelectClipRgn(dc, clip);
    // Drawn in list order, so a later control covers an earlier one; HitTest relies on this.
    for (size_t i = 0; i < d.controls.size(); ++i) DrawControl(dc, d.controls[i], ControlRect(s, static_cast<int>(i)));
    SelectClipRgn(dc, nullptr);
    // SelectClipRgn works on a copy of the region, so this one is still ours to delete.
    DeleteObject(clip);
    // Drawn after the clipping is lifted, so the mark and grip remain visible when a control
    // reaches past the dialog's edge.
    if (s.selected >= 0 && d.controls[static_cast<size_t>(s.selected)].control.kind != Kind::OptionGroup) {
        RECT r = ControlRect(s, s.selected);
        InflateRect(&r, 2, 2);
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RECT grip{r.right - Grip, r.bottom - Grip, r.right, r.bottom};
        FillRect(dc, &grip, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The device context must not be left holding our font when painting ends.
    SelectObject(dc, oldFont);
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    // One extra character leaves room for the terminating zero that GetWindowTextA writes; the
    // last resize cuts it off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The property panel shows the selection (the dialog itself when none).
void ShowProperties(TWindowState& s) {
    const basic::DialogTemplate& d = s.editor->Dialog();
    // Values that do not apply stay empty, so the Option field is blank for the dialog and for
    // kinds without an option.
    std::string values[FieldCount];
    if (s.selected < 0) {
        values[0] = d.title, values[1] = d.function;
        values[2] = std::to_string(d.x), values[3] = std::to_string(d.y);
        values[4] = std::to_string(d.w), values[5] = std::to_string(d.h);
    } else {
        const auto& control = d.controls[static_cast<size_t>(s.selected)];
        const os::DialogControl& c = control.control;
        values[0] = c.text, values[1] = c.field;
        values[2] = std::to_string(c.x), values[3] = std::to_string(c.y);
        values[4] = std::to_string(c.w), values[5] = std::to_string(c.h);
        if (c.kind == Kind::TextBox) values[6] = c.multiline ? "1" : "0";
        else if (c.kind == Kind::ListBox || c.kind == Kind::ComboBox || c.kind == Kind::DropListBox) values[6] = control.items;
        else if (c.kind == Kind::Picture) values[6] = std::to_string(control.pictureKind);
    }
    for (int i = 0; i < FieldCount; ++i) SetWindowTextA(s.fields[i], values[i].c_str());
    const std::string what = s.selected < 0 ? "the dialog" : KindWord(d.controls[static_cast<size_t>(s.selected)].control.kind) +
                                                                 " " + std::to_string(s.selected + 1);
    // Replaces whatever the status line said, so a message meant to stay must be set after this
    // call.
    SetWindowTextA(s.status, ("Selected: " + what).c_str());
}

void Refresh(TWindowState& s) {
    // Deleting or undoing can shorten the list. With three controls and the last selected,
    // deleting it falls back to the dialog; deleting the middle one leaves the index on the
    // control that followed it.
    if (s.selected >= static_cast<int>(s.editor->Dialog().controls.size())) s.selected = -1;
    ShowProperties(s);
    InvalidateRect(s.surface, nullptr, TRUE);
}

// Makes an edit; its refusal goes to the status line.
bool Edit(TWindowState& s, TDesignEdit edit) {
    const std::string error = s.editor->Apply(edit);
    // A refusal skips Refresh, which would overwrite the message and the values still in the
    // panel.
    if (!error.empty()) {
        SetWindowTextA(s.status, error.c_str());
        return false;
    }
    Refresh(s);
    return true;
}

// For edits of something that exists: a and b are a position or a size, text is a caption, field
// or option. Adding a control also needs a kind and a size, so Command fills that edit itself.
TDesignEdit Change(TEditKind kind, int target, int a = 0, int b = 0, std::string text = {}) {
    TDesignEdit edit;
    edit.kind = kind, edit.target = target, edit.a = a, edit.b = b, edit.text = std::move(text);
    return edit;
}

bool Number(const std::string& text, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" passes, while "12a" and an empty field fail. A number
    // too large for long comes back as its limit and fails the range check. The value is left
    // alone on failure.
    if (text.empty() || *end != '\0' || n < -MaxUnits || n > MaxUnits) return false;
    value = static_cast<int>(n);
    return true;
}

// Applies what the panel holds: each property that differs is one edit.
void ApplyProperties(TWindowState& s) {
    const int target = s.selected + 1;
    std::string values[FieldCount];
    // Every field is read before the first edit, because a successful Edit refreshes the panel and
    // overwrites what was typed.
    for (int i = 0; i < FieldCount; ++i) values[i] = WindowText(s.fields[i]);
    int x = 0, y = 0, w = 0, h = 0;
    // Checked before anything is applied, so a mistyped number changes nothing.
    if (!Number(values[2], x) || !Number(values[3], y) || !Number(values[4], w) || !Number(values[5], h)) {
        SetWindowTextA(s.status, "Positions and sizes are whole numbers from -32767 to 32767.");
        return;
    }
    const basic::DialogTemplate& d = s.editor->Dialog();
    const bool dialog = s.selected < 0;
    const os::DialogControl* c = dialog ? nullptr : &d.controls[static_cast<size_t>(s.selected)].control;
    // Copies, because the first edit may change what d and c refer to; the comparisons below use
    // only these.
    const std::string caption = dialog ? d.title : c->text, field = dialog ? d.function : c->field;
    const int ox = dialog ? d.x : c->x, oy = dialog ? d.y : c->y, ow = dialog ? d.w : c->w, oh = dialog ? d.h : c->h;
    // Edits run one after another and stop at the first refusal; those already accepted stay.
    // Changing only X still sends a Move with both coordinates.
    if (values[0] != caption && !Edit(s, Change(TEditKind::Caption, target, 0, 0, values[0]))) return;
    if (values[1] != field && !Edit(s, Change(TEditKind::Field, target, 0, 0, values[1]))) return;
    if ((x != ox || y != oy) && !Edit(s, Change(TEditKind::Move, target, x, y))) return;
    if ((w != ow || h != oh) && !Edit(s, Change(TEditKind::Size, target, w, h))) return;
    if (!dialog && !values[6].empty()) {
        std::string current;
        // Writes the editor's current option into the panel so it can be read back in the same
        // text form and compared with what was typed. An empty Option field makes no edit.
        ShowProperties(s);
        current = WindowText(s.fields[6]);
        if (current != values[6]) Edit(s, Change(TEditKind::Option, target, 0, 0, values[6]));
    }
    ShowProperties(s);
}

int HitTest(const TWindowState& s, POINT p) {
    const auto& controls = s.editor->Dialog().controls;
    // From last to first, so where controls overlap the click takes the one painted on top.
    for (int i = static_cast<int>(controls.size()) - 1; i >= 0; --i) {
        if (controls[static_cast<size_t>(i)].control.kind == Kind::OptionGroup) continue;
        RECT r = ControlRect(s, i);
        // The same 2 pixel margin as the selection frame, so a click on the frame still finds its
        // control.
        InflateRect(&r, 2, 2);
        if (PtInRect(&r, p)) return i;
    }
    return -1;
}

LRESULT CALLBACK SurfaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<TWindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages sent while the window is being created arrive before Build has stored the pointer.
    if (!s) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            PaintSurface(*s, dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN: {
            SetFocus(window);
            const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            s->selected = HitTest(*s, p);
            if (s->selected >= 0) {
                RECT r = ControlRect(*s, s->selected);
                InflateRect(&r, 2, 2);
                // The grip zone reaches 2 pixels further in than the painted square. For a control
                // ending at x = 132 the frame ends at 134, the square starts at 128 and the zone
                // at 126.
                s->resizing = p.x >= r.right - Grip - 2 && p.y >= r.bottom - Grip - 2;
                s->dragging = true;
                s->dragFrom = p;
                s->dx = s->dy = 0;
                // Capture keeps the moves and the release coming to the surface when the mouse
                // leaves it.
                SetCapture(window);
            }
            // Also needed when nothing was hit: the selection is then the dialog, and the panel
            // has to show it.
            Refresh(*s);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->dragging) {
                // Measured from where the drag began, not from the last move, so rounding does not
                // add up. The cast to short keeps the sign of coordinates left of or above the
                // surface.
                s->dx = UnitsX(*s, static_cast<short>(LOWORD(lParam)) - s->dragFrom.x);
                s->dy = UnitsY(*s, static_cast<short>(HIWORD(lParam)) - s->dragFrom.y);
                InvalidateRect(window, nullptr, TRUE);
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->dragging) {
                ReleaseCapture();
                s->dragging = false;
                // A plain click, or a movement that rounds to zero units, only selects and makes
                // no edit.
                if (s->dx != 0 || s->dy != 0) {
                    // The editor still holds the place from before the drag, so the offset is
                    // added just once.
                    const os::DialogControl& c = s->editor->Dialog().controls[static_cast<size_t>(s->selected)].control;
                    if (s->resizing) Edit(*s, Change(TEditKind::Size, s->selected + 1, c.w + s->dx, c.h + s->dy));
                    else Edit(*s, Change(TEditKind::Move, s->selected + 1, c.x + s->dx, c.y + s->dy));
                }
                s->dx = s->dy = 0;
                InvalidateRect(window, nullptr, TRUE);
            }
            return 0;
        case WM_KEYDOWN: {
            int dx = 0, dy = 0;
            if (wParam == VK_LEFT) dx = -1;
            if (wParam == VK_RIGHT) dx = 1;
            if (wParam == VK_UP) dy = -1;
            if (wParam == VK_DOWN) dy = 1;
            if (wParam == VK_DELETE && s->selected >= 0) {
                Edit(*s, Change(TEditKind::Delete, s->selected + 1));
                return 0;
            }
            // One dialog unit per key press, each press being its own edit.
            if ((dx || dy) && s->selected >= 0) {
                const os::DialogControl& c = s->editor->Dialog().controls[static_cast<size_t>(s->selected)].control;
                if (GetKeyState(VK_SHIFT) < 0) Edit(*s, Change(TEditKind::Size, s->selected + 1, c.w + dx, c.h + dy));
                else Edit(*s, Change(TEditKind::Move, s->selected + 1, c.x + dx, c.y + dy));
            }
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Command(TWindowState& s, int id) {
    if (id >= IdPaletteFirst && id < IdPaletteFirst + static_cast<int>(std::size(PaletteKinds))) {
        TDesignEdit add;
        add.kind = TEditKind::Add;
        add.addKind = PaletteKinds[id - IdPaletteFirst];
        const SIZE size = DefaultSize(add.addKind);
        // New controls start 8 units from the dialog's top left corner.
        add.a = 8, add.b = 8, add.c = size.cx, add.d = size.cy;
        if (Edit(s, add)) {
            // The added control is taken to be the last in the list. Edit has already refreshed
            // with the old selection, so a second Refresh shows the new one.
            s.selected = static_cast<int>(s.editor->Dialog().controls.size()) - 1;
            Refresh(s);
        }
        return;
    }
    switch (id) {
        case IdApply: ApplyProperties(s); break;
        case IdDelete:
            if (s.selected >= 0) Edit(s, Change(TEditKind::Delete, s.selected + 1));
            break;
        case IdUndo:
            if (s.editor->Undo()) Refresh(s);
            else SetWindowTextA(s.status, "Nothing to undo.");
            break;
        // Only this sets ok. Cancel and the close box just end the loop, and nothing here rolls
        // back the edits already made in the editor.
        case IdOk: s.ok = true; s.done = true; break;
        case IdCancel: s.done = true; break;
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<TWindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (s && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        Command(*s, LOWORD(wParam));
        return 0;
    }
    if (s && message == WM_CLOSE) {
        // Not passed on, because the default handling would destroy the window; RunDesignerWindow
        // does that once its loop has ended.
        s->done = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Needs s.window and s.font to be set. An id of -1 marks children whose commands are not handled.
HWND Child(TWindowState& s, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
    HWND child = CreateWindowExA(std::string(cls) == "EDIT" ? WS_EX_CLIENTEDGE : 0, cls, text, WS_CHILD | WS_VISIBLE | style,
                                 x, y, w, h, s.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
    // Without this a control draws with the system font instead of the one used on the surface.
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), TRUE);
    return child;
}

void Register(HINSTANCE instance) {
    WNDCLASSA cls{};
    cls.hInstance = instance;
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cls.lpfnWndProc = WindowProc;
    cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    cls.lpszClassName = DesignerWindowClass;
    // The result is ignored: on a second run the class already exists, registration fails and the
    // first one serves.
    RegisterClassA(&cls);
    cls.lpfnWndProc = SurfaceProc;
    cls.lpszClassName = DesignSurfaceClass;
    RegisterClassA(&cls);
}

void Build(TWindowState& s) {
    // RunDesignerWindow repeats these sizes for its frame: 110 + 560 + 220 + 32 = 922, which is
    // the panel's right edge at 914 plus a margin of 8. Change both together.
    const int paletteW = 110, panelW = 220, surfaceW = 560, height = 480;
    int y = 8;
    Child(s, "STATIC", "Add:", 0, 8, y, paletteW, 16, -1);
    for (size_t i = 0; i < std::size(PaletteKinds); ++i) {
        y += 24;
        Child(s, "BUTTON", KindWord(PaletteKinds[i]).c_str(), BS_PUSHBUTTON, 8, y, paletteW, 22,
              IdPaletteFirst + static_cast<int>(i));
    }
    s.surface = CreateWindowExA(WS_EX_CLIENTEDGE, DesignSurfaceClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                paletteW + 16, 8, surfaceW, height - 16, s.window, nullptr, GetModuleHandleA(nullptr), nullptr);
    // From here on SurfaceProc handles the surface's messages itself.
    SetWindowLongPtrA(s.surface, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s));
    const int px = paletteW + surfaceW + 24;
    y = 8;
    for (int i = 0; i < FieldCount; ++i) {
        Child(s, "STATIC", FieldNames[i], 0, px, y + 3, 60, 16, -1);
        s.fields[i] = Child(s, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, px + 62, y, panelW - 62, 22, -1);
        y += 28;
    }
    Child(s, "BUTTON", "Apply", BS_PUSHBUTTON | WS_TABSTOP, px, y, 70, 24, IdApply);
    y += 40;
    Child(s, "BUTTON", "Delete", BS_PUSHBUTTON | WS_TABSTOP, px, y, 70, 24, IdDelete);
    Child(s, "BUTTON", "Undo", BS_PUSHBUTTON | WS_TABSTOP, px + 80, y, 70, 24, IdUndo);
    y += 34;
    Child(s, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, px, y, 70, 24, IdOk);
    Child(s, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, px + 80, y, 70, 24, IdCancel);
    s.status = Child(s, "STATIC", "", 0, px, y + 40, panelW, 60, -1);
}

}  // namespace

bool RunDesignerWindow(TDesignEditor& editor) {
    TWindowState s;
    s.editor = &editor;
    const LONG base = GetDialogBaseUnits();
    // At least 1, since UnitsX and UnitsY divide by the base.
    s.baseX = std::max(1, static_cast<int>(LOWORD(base)));
    s.baseY = std::max(1, static_cast<int>(HIWORD(base)));
    s.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HINSTANCE instance = GetModuleHandleA(nullptr);
    Register(instance);
    // Null when this thread has no active window; the designer then runs without an owner and
    // nothing is disabled.
    HWND owner = GetActiveWindow();
    RECT frame{0, 0, 110 + 560 + 220 + 32, 480};
    AdjustWindowRect(&frame, WS_CAPTION | WS_SYSMENU, FALSE);
    s.window = CreateWindowExA(WS_EX_DLGMODALFRAME, DesignerWindowClass, "Dialog Designer",
                               WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 40, 40, frame.right - frame.left,
                               frame.bottom - frame.top, owner, nullptr, instance, nullptr);
    // Reported like a cancel. The owner has not been disabled yet, so there is nothing to restore.
    if (!s.window) return false;
    SetWindowLongPtrA(s.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s));
    Build(s);
    Refresh(s);
    if (owner) EnableWindow(owner, FALSE);
    ShowWindow(s.window, SW_SHOW);
    SetFocus(s.surface);
    MSG msg;
    while (!s.done) {
        // No window filter, so the thread's other windows go on receiving their messages while the
        // designer is open.
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The application is ending: the designer closes as cancelled, the quit stays.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Enabled before the designer is destroyed: Windows cannot activate a disabled owner and might
    // bring another program's window forward.
    if (owner) EnableWindow(owner, TRUE);
    // Must come before the return, because both windows point at s on this stack frame.
    DestroyWindow(s.window);
    if (owner) SetActiveWindow(owner);
    return s.ok;
}

}  // namespace designer
