// The standard controls: buttons, labels, static icons, edits, memos, panels, list boxes,
// frames, tab sheets and pop-up menus with shortcuts.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/ListWindowReports.h"

namespace forms {

class TButton : public TWinControl {
public:
    TButton();
    std::string ClassName() const override { return "TButton"; }
    TWindowKind WindowKind() const override { return TWindowKind::Button; }
    void CreateParams(TCreateParams& params) override;

    bool Default() const { return default_; }
    void SetDefault(bool on) { default_ = on; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on) { cancel_ = on; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    // Sets the form's modal result (when it has one), then runs OnClick.
    void Click() override;

private:
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = mrNone;
};

class TLabel : public TControl {
public:
    TLabel();
    std::string ClassName() const override { return "TLabel"; }
    TWindowKind WindowKind() const override { return TWindowKind::Label; }
    void CreateParams(TCreateParams& params) override;
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on) { wordWrap_ = on; }
    // "&" marks the accelerator; "&&" shows one ampersand.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on) { showAccelChar_ = on; }
    // The text as the label shows it, with the accelerator marks taken out.
    std::string DisplayText() const;

private:
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
};

enum class TSystemIcon { None, Exclamation, Hand, Asterisk, Question };

// A static picture holding a system icon.
class TImage : public TControl {
public:
    std::string ClassName() const override { return "TImage"; }
    TWindowKind WindowKind() const override { return TWindowKind::Image; }
    void CreateParams(TCreateParams& params) override;
    TSystemIcon Icon() const { return icon_; }
    void SetIcon(TSystemIcon icon) { icon_ = icon; }

private:
    TSystemIcon icon_ = TSystemIcon::None;
};

class TEdit : public TWinControl {
public:
    TEdit();
    std::string ClassName() const override { return "TEdit"; }
    TWindowKind WindowKind() const override { return TWindowKind::Edit; }
    void CreateParams(TCreateParams& params) override;
    // The text is the caption; the backend reports what the user typed.
    const std::string& Text() const { return Caption(); }
    void SetText(std::string text) { SetCaption(std::move(text)); }
    void SelectAll();
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelection(int start, int length);
    bool BorderSingle() const { return border_; }
    void SetBorderSingle(bool on) { border_ = on; }

private:
    int selStart_ = 0;
    int selLength_ = 0;
    bool border_ = true;
};

enum class TScrollStyle { None, Horizontal, Vertical, Both };

class TMemo : public TEdit {
public:
    TMemo();
    std::string ClassName() const override { return "TMemo"; }
    TWindowKind WindowKind() const override { return TWindowKind::Memo; }
    void CreateParams(TCreateParams& params) override;
    TStringList& Lines() { return lines_; }
    const TStringList& Lines() const { return lines_; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s) { scrollBars_ = s; }
    bool WantsReturns() const override { return true; }
    // Lines and the window text kept in step (the backend reports typing through this).
    void TextFromBackend(const std::string& text);

private:
    TStringList lines_;
    TScrollStyle scrollBars_ = TScrollStyle::None;
    bool syncing_ = false;
};

enum class TBevelCut { None, Lowered, Raised };

class TPanel : public TWinControl {
public:
    TPanel();
    std::string ClassName() const override { return "TPanel"; }
    void CreateParams(TCreateParams& params) override;
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut cut) { bevelOuter_ = cut; }

private:
    TBevelCut bevelOuter_ = TBevelCut::Raised;
};

// A frame: a container with a colour of its own, a help container for F1.
class TFrame : public TWinControl {
public:
    std::string ClassName() const override { return "TFrame"; }
};

// A page of a tab control, a help container for F1.
class TTabSheet : public TWinControl {
public:
    std::string ClassName() const override { return "TTabSheet"; }
};

// The system list box. Items changes reach the window at once.
class TListBox : public TWinControl, public TListContent {
public:
    TListBox();
    std::string ClassName() const override { return "TListBox"; }
    TWindowKind WindowKind() const override { return TWindowKind::ListBox; }
    void CreateParams(TCreateParams& params) override;
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool sorted) { items_.SetSorted(sorted); }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height) { itemHeight_ = height; }
    bool BorderSingle() const { return border_; }
    void SetBorderSingle(bool on) { border_ = on; }
    // The backend reports a selection the user made.
    void ItemIndexFromBackend(int index);

    std::vector<std::string> ListTexts() const override { return items_.Lines(); }
    int ListSelection() const override { return itemIndex_; }

private:
    TStringList items_;
    int itemIndex_ = -1;
    int itemHeight_ = 13;
    bool border_ = true;
};

class TMenuItem : public TComponent {
public:
    std::string ClassName() const override { return "TMenuItem"; }
    std::string Caption;
    TShortCut ShortCut = 0;
    bool Enabled = true;
    std::function<void(TMenuItem& sender)> OnClick;
    void Click() {
        if (Enabled && OnClick) OnClick(*this);
    }
};

// A pop-up menu; its items are components it owns, in order.
class TPopupMenu : public TComponent {
public:
    std::string ClassName() const override { return "TPopupMenu"; }
    TMenuItem* Add(std::string name, std::string caption, TShortCut shortCut, std::function<void(TMenuItem&)> onClick);
    int Count() const { return ComponentCount(); }
    TMenuItem* Item(int index) const { return dynamic_cast<TMenuItem*>(Component(index)); }
    // The enabled item with this shortcut, or null.
    TMenuItem* FindShortCut(TShortCut shortCut) const;
    // Shows the menu at a screen point and runs the chosen item; headless: the responder
    // of pop-up menus chooses (none: nothing).
    void Popup(int x, int y);
};

// The text of a shortcut as menus show it ("Ctrl+Del").
std::string ShortCutText(TShortCut shortCut);

}  // namespace forms
