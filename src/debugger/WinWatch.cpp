// The Watch List window.
#include "src/debugger/WinWatch.h"

#include "src/debugger/DebugObject.h"
#include "src/debugger/EditorLink.h"
#include "src/debugger/ListWindowParts.h"
#include "src/debugger/Watch.h"
#include "src/host/MessageHelpers.h"
#include "src/host/ParameterStrings.h"

using namespace forms;

namespace {

// The names set here and by MakeMenu are the ones the constructor looks up with Find, so a rename
// has to be made in both places.
void Resource(TForm& form) {
    listwindow::SetUpForm(form, "WndWatch", "Watch List");
    listwindow::MakeMenu(form);
    auto* list = Make<TNorvikListBox>(&form);
    list->SetName("lbWatch");
    list->SetAlign(TAlign::Client);
    list->SetBorderStyle(TListBorderStyle::None);
    list->SetItemHeight(listwindow::ItemHeight);
    list->SetHint(listwindow::ListHint);
    list->SetShowHint(true);
    // The list box picks each item's place, which is why AddWatch works with the index Add
    // returns.
    list->SetSorted(true);
    list->SetParent(&form);
}

// Frees a dialog however its showing ends.
struct TFreeOnExit {
    TComponent* component;
    ~TFreeOnExit() { component->Free(); }
};

}  // namespace

// Resource runs inside the base constructor, so the controls exist before the Find calls. The
// owner argument is not used.
TWndWatch::TWndWatch(TComponent*, TDebugObject* debugger) : TServerDialog(Resource), Debugger(debugger) {
    lbWatch = Find<TNorvikListBox>("lbWatch");
    PopupMenu1 = Find<TPopupMenu>("PopupMenu1");
    Add1 = PopupMenu1->Find<TMenuItem>("Add1");
    Remove1 = PopupMenu1->Find<TMenuItem>("Remove1");
    RemoveAll1 = PopupMenu1->Find<TMenuItem>("RemoveAll1");
    // The order is Add, Remove, RemoveAll, the same as in FormKeyDown, so the menu and the
    // keyboard run the same methods.
    listwindow::BindMenu(*this, {[this] { Add1Click(); }, [this] { Remove1Click(); }, [this] { RemoveAll1Click(); }});
    OnKeyDown = [this](TControl& sender, uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
    OnShow = [this](TForm& sender) { FormShow(sender); };
    OnClose = [this](TForm& sender, TCloseAction& action) { FormClose(sender, action); };
    SetHeight(listwindow::WindowHeight);
}

void TWndWatch::ExecuteAction(const std::string& name) {
    if (SameTextTrimmed(name, "Add")) Add1Click();
    else if (SameTextTrimmed(name, "Remove")) Remove1Click();
    else if (SameTextTrimmed(name, "RemoveAll")) RemoveAll1Click();
}

// With three items, a refreshed count of 3 and an unchanged stamp, only the fourth item is
// evaluated. The count starts at -1, so the first watch takes the full refresh.
void TWndWatch::AddWatch(const std::string& name) {
    TStrings& items = lbWatch->Items();
    // No step since the last refresh: the other items hold their values already, and
    // evaluating them again would make adding n watches cost n * n evaluations.
    const bool current = Debugger && refreshedCount_ == items.Count() && refreshedStamp_ == EngineStamp();
    // The item goes in as "x:(Undefined)" because Evaluated needs the name in front of a colon.
    const int added = items.Add(name + ":" + watches::Undefined);
    lbWatch->SetItemIndex(items.Count() - 1);
    if (!current) {
        RefreshValues();
        return;
    }
    const std::string item = Evaluated(items[added]);
    if (item != items[added]) items.Put(added, item);
    // Evaluating takes no new stamp, so moving the count along is enough to keep the next add on
    // the short path.
    refreshedCount_ = items.Count();
}

// A word at the editor's cursor is added without asking; the dialog opens only when there is none.
void TWndWatch::Add1Click() {
    const std::string word = editorlink::GetWordAtCursor(EditorView.Get());
    if (!word.empty()) {
        AddWatch(word);
        return;
    }
    std::string name;
    {
        auto* dialog = Make<TAddWatchDlg>(this, this, "");
        TFreeOnExit freeDialog{dialog};
        // The text is copied out while the dialog still lives, since freeDialog frees it at the
        // end of this block. Cancel or blank input leaves the name empty and adds nothing.
        if (dialog->ShowModal() == mrOk) name = TrimParameterText(dialog->ebVariable->Text());
    }
    if (!name.empty()) AddWatch(name);
}

// Removing item 2 selects item 1; removing item 0 selects the new item 0. The refreshed count
// stays as it was, so the next AddWatch sees a mismatch and refreshes the whole list.
void TWndWatch::Remove1Click() {
    const int selected = lbWatch->ItemIndex();
    if (selected < 0) return;
    lbWatch->Items().Delete(selected);
    if (lbWatch->Items().Count() > 0) lbWatch->SetItemIndex(selected > 0 ? selected - 1 : 0);
}

void TWndWatch::RemoveAll1Click() {
    if (lbWatch->Items().Count() > 0) lbWatch->Items().Clear();
}

// Stamps count up from 1 over all wrappers, so 0 stands for no engine, and changing to another
// opened engine also shows as a change.
uint64_t TWndWatch::EngineStamp() const {
    const TClientBasic* engine = Debugger ? Debugger->Engine.get() : nullptr;
    return engine ? engine->StateStamp() : 0;
}

// Cuts at the first colon: "t:12:30" gives the name "t", and text without a colon is taken whole.
// Debugger must not be null here; both callers check it first.
std::string TWndWatch::Evaluated(const std::string& item) const {
    const std::string name = item.substr(0, item.find(':'));
    std::string value;
    TClientBasic* engine = Debugger->Engine.get();
    // At a run-time error the watches read the state at the error.
    const bool readable = engine && (engine->Status() == 0 || engine->BrokenAtError());
    if (readable) engine->GetVarValueString(name, value);
    if (!readable) value.clear();
    return name + ":" + (value.empty() ? std::string(watches::Undefined) : value);
}

// With no debugger or no items it returns early and leaves the recorded stamp and count alone.
void TWndWatch::RefreshValues() {
    TStrings& items = lbWatch->Items();
    if (!Debugger || items.Count() == 0) return;
    items.BeginUpdate();
    try {
        // An item whose text stays is not put again: the list box re-inserts what it is given.
        for (int i = 0; i < items.Count(); ++i) {
            const std::string item = items[i];
            const std::string evaluated = Evaluated(item);
            if (evaluated != item) items.Put(i, evaluated);
        }
    } catch (...) {
        // EndUpdate has to match BeginUpdate on this path too, or the list would stay in its
        // updating state. The stamp and count are not recorded, so a half-finished refresh does
        // not pass for a complete one.
        items.EndUpdate();
        throw;
    }
    items.EndUpdate();
    refreshedStamp_ = EngineStamp();
    refreshedCount_ = items.Count();
}

void TWndWatch::FormKeyDown(TControl&, uint16_t& key, TShiftState shift) {
    listwindow::HandleKey(key, shift, {[this] { Add1Click(); }, [this] { Remove1Click(); }, [this] { RemoveAll1Click(); }});
}

void TWndWatch::FormShow(TForm&) { listwindow::PlaceOnBottomStrip(*this, true); }

// An ordinary close only hides the window, so its watches are still there at the next show.
// Closing has to be set beforehand for the close to free it.
void TWndWatch::FormClose(TForm&, TCloseAction& action) {
    action = Closing ? TCloseAction::Free : TCloseAction::Hide;
}
