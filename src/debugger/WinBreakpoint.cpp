// The Breakpoint List window.
#include "src/debugger/WinBreakpoint.h"

#include <charconv>
#include <climits>

#include "include/ClientInterfaces.h"
#include "src/debugger/EditorLink.h"
#include "src/debugger/ListWindowParts.h"
#include "src/host/HostServices.h"
#include "src/host/MessageHelpers.h"
#include "src/host/ParameterStrings.h"

using namespace forms;

namespace {

// A whole decimal number, blanks around it allowed.
bool ParseNumber(const std::string& text, long long& value) {
    const std::string trimmed = TrimParameterText(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here: " +12 " gives
    // 12, while "12a" and an empty text are refused.
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

// The number an item stands for; 0 for an item that holds none.
long long ItemNumber(const std::string& text) {
    long long value = 0;
    return ParseNumber(text, value) ? value : 0;
}

void Resource(TForm& form) {
    listwindow::SetUpForm(form, "WndBreakPoint", "Breakpoint List");
    listwindow::MakeMenu(form);
    auto* list = Make<TListBox>(&form);
    list->SetName("lbBreakpoints");
    list->SetAlign(TAlign::Client);
    list->SetBorderSingle(false);
    list->SetItemHeight(listwindow::ItemHeight);
    list->SetHint(listwindow::ListHint);
    list->SetShowHint(true);
    list->SetParent(&form);
}

}  // namespace

// Resource has already built the controls when the body runs, so the lookups by name find them.
// The handlers capture this and are valid only while the window exists.
TWndBreakPoint::TWndBreakPoint(TComponent*) : TServerDialog(Resource) {
    lbBreakpoints = Find<TListBox>("lbBreakpoints");
    PopupMenu1 = Find<TPopupMenu>("PopupMenu1");
    Add1 = PopupMenu1->Find<TMenuItem>("Add1");
    Remove1 = PopupMenu1->Find<TMenuItem>("Remove1");
    RemoveAll1 = PopupMenu1->Find<TMenuItem>("RemoveAll1");
    listwindow::BindMenu(*this, {[this] { Add1Click(); }, [this] { Remove1Click(); }, [this] { RemoveAll1Click(); }});
    lbBreakpoints->OnDblClick = [this](TControl&) { GotoTextLine(); };
    // The list's own sorting would go by text and put "10" before "9"; InsertSorted keeps the
    // numeric order instead.
    lbBreakpoints->SetSorted(false);
    OnKeyDown = [this](TControl& sender, uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
    OnShow = [this](TForm& sender) { FormShow(sender); };
    OnClose = [this](TForm& sender, TCloseAction& action) { FormClose(sender, action); };
    SetHeight(listwindow::WindowHeight);
}

// Brings the list in line with one change in the editor and then picks the item to select. With
// items 3, 5 and 9, Toggle for line "4" looks for "5", finds it at index 1, deletes it and selects
// index 0, the 3. The same Toggle again inserts 5 at index 1 and selects it.
void TWndBreakPoint::ApplyAction(const std::string& action, const std::string& lineNumber) {
    long long editorLine = 0;
    // INT_MAX itself is refused because the list shows the line plus one, which must still fit an
    // int when GotoTextLine converts it back.
    if (!ParseNumber(lineNumber, editorLine) || editorLine >= INT_MAX || editorLine < INT_MIN) return;
    TStringList& items = lbBreakpoints->Items();
    // The last item is the choice when nothing below changes it, as when Add names a line that is
    // already listed.
    int selection = items.Count() - 1;
    const std::string text = std::to_string(editorLine + 1);
    const int at = items.IndexOf(text);
    if (SameTextTrimmed(action, "Toggle")) {
        if (at < 0) {
            InsertSorted(text);
            selection = items.IndexOf(text);
        } else {
            items.Delete(at);
            selection = at - 1;
        }
    } else if (SameTextTrimmed(action, "Add")) {
        if (at < 0) {
            InsertSorted(text);
            selection = items.IndexOf(text);
        }
    } else if (SameTextTrimmed(action, "Remove")) {
        // A line that is not listed gives -1 here, which ends up as the first item.
        selection = at;
        if (at >= 0) {
            items.Delete(at);
            selection = at - 1;
        }
    } else if (SameTextTrimmed(action, "RemoveAll")) {
        if (items.Count() > 0) items.Clear();
        selection = -1;
    }
    // Removing the first item also leaves -1, so the new first item is selected; an empty list
    // gets no selection.
    if (items.Count() > 0) lbBreakpoints->SetItemIndex(selection < 0 ? 0 : selection);
}

// Compares numbers, not texts: 5 put into 3, 9, 12 stops at the 9 and goes in at index 1. A number
// larger than all the others is appended.
void TWndBreakPoint::InsertSorted(const std::string& text) {
    TStringList& items = lbBreakpoints->Items();
    const long long value = ItemNumber(text);
    for (int i = 0; i < items.Count(); ++i)
        if (ItemNumber(items[i]) >= value) {
            items.Insert(i, text);
            return;
        }
    items.Add(text);
}

void TWndBreakPoint::GotoTextLine() {
    const int selected = lbBreakpoints->ItemIndex();
    if (selected >= 0 && selected < lbBreakpoints->Items().Count() && EditorView)
        editorlink::GotoLineNumber(EditorView.Get(), static_cast<int>(ItemNumber(lbBreakpoints->Items()[selected]) - 1));
    FocusEditor();
}

// EditorView is held as a plain IInterface, while showing needs the document view interface; a
// view that does not offer it is left alone.
void TWndBreakPoint::FocusEditor() {
    auto view = QueryInterfaceAs<IServerDocumentView>(EditorView.Get(), IID_IServerDocumentView);
    if (view) ClientShowDocumentView(view.Get());
}

// Acts on the line of the editor's cursor, not on the list's selection. The list is not touched
// here; it changes when the editor's report reaches ApplyAction.
void TWndBreakPoint::Add1Click() {
    if (EditorView) editorlink::BreakPointAction(EditorView.Get(), "Add");
}

void TWndBreakPoint::Remove1Click() {
    if (!EditorView) return;
    // The editor removes the breakpoint at its cursor, so the cursor must first be moved to the
    // selected line.
    GotoTextLine();
    editorlink::BreakPointAction(EditorView.Get(), "Remove");
    // GotoTextLine has handed the focus to the editor; this makes the list the window's active
    // control again.
    if (Showing()) SetActiveControl(lbBreakpoints);
}

void TWndBreakPoint::RemoveAll1Click() {
    if (EditorView) editorlink::BreakPointAction(EditorView.Get(), "RemoveAll");
}

void TWndBreakPoint::FormKeyDown(TControl&, uint16_t& key, TShiftState shift) {
    listwindow::HandleKey(key, shift, {[this] { Add1Click(); }, [this] { Remove1Click(); }, [this] { RemoveAll1Click(); }});
}

void TWndBreakPoint::FormShow(TForm&) { listwindow::PlaceOnBottomStrip(*this, false); }

// An ordinary close only hides the window, so its items survive until it is shown again. Closing
// must be set beforehand for the close to free it.
void TWndBreakPoint::FormClose(TForm&, TCloseAction& action) {
    action = Closing ? TCloseAction::Free : TCloseAction::Hide;
}
