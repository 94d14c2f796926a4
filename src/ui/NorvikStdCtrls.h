// A list box over the system's "LISTBOX" window that can draw its items itself, and whose
// sorted variant inserts in natural order: runs of digits compare as numbers, letters
// without regard to case (w1, w9, w10). The watch list shows its watches in one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/forms/ListWindowReports.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Strings.h"

// The list's errors; they stay inside the system (the window handlers catch them).
class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace norvik {
inline constexpr const char* ListIndexError = "List index out of bounds (%d)";
inline constexpr const char* InsertLineError = "Unable to insert a line";
// Item texts go through a buffer of this size, so they hold at most one character less.
inline constexpr int TextBufferSize = 4096;
}  // namespace norvik

[[noreturn]] void RaiseListIndexError(int index);

// The folded value of one character for the natural order.
unsigned char SortFoldChar(unsigned char c);
// How many digits run in text from position at (0-based).
int DigitRunLength(std::string_view text, size_t at);
// -1, 0 or 1: digit runs compare as numbers, letters without regard to case.
int CompareNatural(std::string_view a, std::string_view b);

enum class TListBorderStyle { None, Single };
enum class TListBoxStyle { Standard, OwnerDrawFixed, OwnerDrawVariable, VirtualFixed, VirtualOwnerDraw };

class TNorvikCustomListBox;

using TDrawItemEvent =
    std::function<void(TNorvikCustomListBox& control, int index, const forms::TRect& rect, uint32_t state)>;
using TMeasureItemEvent = std::function<void(TNorvikCustomListBox& control, int index, int& height)>;

class TNorvikCustomListBox : public forms::TWinControl, public forms::TListContent {
public:
    TNorvikCustomListBox();
    ~TNorvikCustomListBox() override;
    std::string ClassName() const override { return "TNorvikCustomListBox"; }
    forms::TWindowKind WindowKind() const override { return forms::TWindowKind::Window; }
    void CreateParams(forms::TCreateParams& params) override;

    forms::TStrings& Items() { return *items_; }
    const forms::TStrings& Items() const { return *items_; }
    void SetItems(const forms::TStringList& items) { items_->Assign(items); }

    int ItemIndex();
    void SetItemIndex(int index);
    int TopIndex();
    void SetTopIndex(int index);
    bool Selected(int index);
    // The item under a client point: -1 outside the client area; past the last item -1
    // when existing is set, else the item count.
    int ItemIndexAtPoint(const forms::TPoint& point, bool existing);

    TListBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TListBorderStyle style);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool on);
    bool IntegralHeight() const { return integralHeight_; }
    void SetIntegralHeight(bool on);
    int ItemHeight();
    void SetItemHeight(int height);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle style);
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int width);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on) { parentColor_ = on; }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // Draws one item: OnDrawItem, or the item's text on the canvas brush.
    virtual void DrawListItem(int index, const forms::TRect& rect, uint32_t state);
    // Lets OnMeasureItem change a variable item's height.
    virtual void MeasureListItem(int index, int& height);

    // Item data, and the content operations the adapters use.
    virtual intptr_t GetItemData(int index);
    virtual void SetItemData(int index, intptr_t data);
    virtual void ResetContent();
    virtual void DeleteString(int index);

    forms::TCanvas& Canvas() { return canvas_; }

    // The window tells of a selection change or a double click.
    bool WindowNotification(uint16_t code) override;
    bool DrawItem(const forms::TDrawItem& item) override;
    bool MeasureItem(forms::TMeasureItem& item) override;
    // Draws the items from the top index down into a given device context.
    bool PaintWindow(void* deviceContext) override;

    // The list as a watching host sees it.
    std::vector<std::string> ListTexts() const override;
    int ListSelection() const override;
    // The items or the selection changed: the host hears of it unless an update is open.
    void ContentChanged();

protected:
    // A new window: placed, tab stop and column width set, carried items put back.
    void HandleCreated() override;
    // Before the window goes: its items, top index and selection are carried over.
    void DestroyingHandle() override;
    void BoundsChanged() override;
    // A new window with the current properties, keeping items and selection.
    void RecreateWnd();
    void SetItemsAdapter(std::unique_ptr<forms::TStrings> items) { items_ = std::move(items); }

private:
    void SetColumnWidth();

    TListBorderStyle borderStyle_ = TListBorderStyle::Single;
    forms::TCanvas canvas_;
    int columns_ = 0;
    int itemHeight_ = 16;
    TListBoxStyle style_ = TListBoxStyle::Standard;
    bool integralHeight_ = false;
    bool multiSelect_ = false;
    bool sorted_ = false;
    bool extendedSelect_ = true;
    int tabWidth_ = 0;
    std::unique_ptr<forms::TStringList> saveItems_;
    int saveTopIndex_ = 0;
    int saveItemIndex_ = -1;
    bool ctl3D_ = true;
    bool parentColor_ = false;
    std::unique_ptr<forms::TStrings> items_;
};

// The control with the published properties; its items keep a shadow list beside the
// window and insert in natural order when sorted.
class TNorvikListBox : public TNorvikCustomListBox {
public:
    TNorvikListBox();
    std::string ClassName() const override { return "TNorvikListBox"; }
    // Where text goes in the sorted list: before the first item not smaller than it.
    int NaturalInsertPosition(const std::string& text) const;
};

// The default items adapter: every operation goes to the window.
class TListBoxStrings : public forms::TStrings {
public:
    explicit TListBoxStrings(TNorvikCustomListBox& listBox) : listBox_(listBox) {}
    int Count() const override;
    std::string Get(int index) const override;
    void Put(int index, const std::string& text) override;
    intptr_t GetObject(int index) const override;
    void PutObject(int index, intptr_t object) override;
    int Add(const std::string& text) override;
    void Insert(int index, const std::string& text) override;
    void Delete(int index) override;
    void Clear() override;

protected:
    void SetUpdateState(bool updating) override;

private:
    TNorvikCustomListBox& listBox_;
};

// The adapter of TNorvikListBox: the window plus a shadow list of the texts in window order.
class TNorvikListBoxStrings : public forms::TStrings {
public:
    explicit TNorvikListBoxStrings(TNorvikListBox& listBox);
    ~TNorvikListBoxStrings() override;
    int Count() const override;
    std::string Get(int index) const override;
    void Put(int index, const std::string& text) override;
    intptr_t GetObject(int index) const override;
    void PutObject(int index, intptr_t object) override;
    int Add(const std::string& text) override;
    void Insert(int index, const std::string& text) override;
    void Delete(int index) override;
    void Clear() override;
    const forms::TStringList& Shadow() const { return *shadow_; }

protected:
    void SetUpdateState(bool updating) override;

private:
    bool InShadow(int index) const { return index >= 0 && index < shadow_->Count(); }
    TNorvikListBox& listBox_;
    std::unique_ptr<forms::TStringList> shadow_;
};
