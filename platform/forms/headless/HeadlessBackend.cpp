// The headless backend: controls get tokens for windows, text is measured with a fixed
// font model, and every modal form is written to the transcript and answered by the
// responder.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>

#include "platform/forms/Backend.h"
#include "platform/forms/HeadlessMetrics.h"
#include "platform/forms/ListBoxMessages.h"
#include "platform/forms/headless/HeadlessListBox.h"

namespace forms {

namespace headless {

// Runs forms without a window system. A control's handle is a number counted up from a start
// value, and a control made by class name as a LISTBOX also gets a list model, kept under that
// handle, which answers the messages sent to it. Text sizes follow from the font's height and
// boldness alone, so layouts do not depend on the machine. A modal form or open dialog is written
// to the transcript and handed to the responder, and its result is written after it.
int CharWidth(const TFont& font) { return std::max(1, (std::abs(font.Height) + 1) / 2) + (font.Bold ? 1 : 0); }
int LineHeight(const TFont& font) { return std::abs(font.Height) + 2; }

// Widths of the left, top, right and bottom edges. The style None wins over the skin, so a skinned
// form without a border still has no frame; otherwise the skin hides the differences between the
// styles.
TRect FrameOf(TBorderStyle style, bool skinned) {
    if (style == TBorderStyle::None) return {0, 0, 0, 0};
    if (skinned) return {4, 26, 4, 4};
    switch (style) {
    case TBorderStyle::Sizeable: return {4, 23, 4, 4};
    case TBorderStyle::ToolWindow: return {3, 19, 3, 3};
    case TBorderStyle::SizeToolWin: return {4, 20, 4, 4};
    default: return {3, 22, 3, 3};
    }
}

namespace {
// Removes the accelerator marks as the system's text drawing does without DtNoPrefix.
std::string StripPrefixes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping the mark before the copy keeps the character after it: && leaves one &, and
        // &File leaves File. A mark at the very end is dropped.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out += text[i];
    }
    return out;
}

// Splits at CR, LF and CR LF alike, taking the pair as one break. There is at least one line in
// the result, and text that ends in a break gets an empty last line.
std::vector<std::string> HardLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}
}  // namespace

// Keeps the left and top of the bounds and computes the right and bottom from the widest line and
// the number of lines. The width of the bounds matters just for word wrap, and their height not at
// all.
TRect MeasureText(const TFont& font, const std::string& raw, const TRect& bounds, uint32_t flags) {
    const int cw = CharWidth(font), lh = LineHeight(font);
    std::string text = (flags & DtNoPrefix) ? raw : StripPrefixes(raw);
    TRect out = bounds;
    // Tested after the marks are stripped, so a lone & counts as empty too. Empty text has no
    // width, and a height only as a single line.
    if (text.empty()) {
        out.Right = out.Left;
        out.Bottom = out.Top + ((flags & DtSingleLine) ? lh : 0);
        return out;
    }
    std::vector<std::string> lines = (flags & DtSingleLine) ? std::vector<std::string>{text} : HardLines(text);
    // Widths in character cells; a tab goes to the next multiple of 8 cells.
    const bool tabs = (flags & DtExpandTabs) != 0;
    // With 3 cells used a tab leads to (3 / 8 + 1) * 8 = 8, and with 8 used to 16; without
    // DtExpandTabs it takes one cell.
    auto advance = [tabs](int n, char c) { return (c == '\t' && tabs) ? (n / 8 + 1) * 8 : n + 1; };
    // At least one cell, so that bounds narrower than a character still take one character on each
    // line.
    const int limit = std::max(1, bounds.Width() / cw);
    int widest = 0, count = 0;
    for (const auto& line : lines) {
        if (!(flags & DtWordBreak) || (flags & DtSingleLine)) {
            int n = 0;
            for (char c : line) n = advance(n, c);
            widest = std::max(widest, n);
            ++count;
            continue;
        }
        // Greedy word wrap; a word longer than a line is cut where it overflows.
        int used = 0;          // cells on the current line
        bool lineOpen = false; // the current line holds a word
        size_t i = 0;
        // The end of the line also ends a word, hence the <=: an empty line runs the loop once,
        // opens with no cells and still adds to the count.
        while (i <= line.size()) {
            size_t end = std::min(line.find(' ', i), line.size());
            int start = lineOpen ? advance(used, ' ') : 0;
            int n = start;
            for (size_t k = i; k < end; ++k) n = advance(n, line[k]);
            // With a limit of 5, "aaa bbbb" puts aaa on the first line; the space and bbbb would
            // reach 8, so that line is closed at 3 cells and bbbb starts the next, giving a width
            // of 4 cells and two lines.
            if (n <= limit) {
                used = n;
                lineOpen = true;
            } else {
                if (lineOpen) {
                    widest = std::max(widest, used);
                    ++count;
                }
                used = 0;
                for (size_t k = i; k < end; ++k) {
                    int next = advance(used, line[k]);
                    // The test of used lets a character wider than the limit, such as an expanded
                    // tab, stay on an empty line instead of adding another empty one.
                    if (next > limit && used > 0) {
                        widest = std::max(widest, used);
                        ++count;
                        next = advance(0, line[k]);
                    }
                    used = next;
                }
                lineOpen = true;
            }
            i = end + 1;
        }
        widest = std::max(widest, used);
        ++count;
    }
    out.Right = out.Left + widest * cw;
    out.Bottom = out.Top + count * lh;
    return out;
}

}  // namespace headless

namespace {

class THeadlessBackend : public TBackend {
public:
    const char* Name() const override { return "headless"; }

    WindowHandle CreateHandle(TControl& control) override {
        // Handles are keys, not addresses to follow; counting before use keeps the first one apart
        // from the start value.
        next_ += 4;
        auto handle = reinterpret_cast<WindowHandle>(next_);
        if (control.WindowKind() == TWindowKind::Window) {
            TCreateParams p;
            control.CreateParams(p);
            if (SameText(p.windowClass, "LISTBOX")) lists_[handle] = MakeList(control, p);
        }
        return handle;
    }
    void DestroyHandle(TControl& control) override { lists_.erase(control.HandleIfAllocated()); }
    void BoundsChanged(TControl& control) override {
        if (auto it = lists_.find(control.HandleIfAllocated()); it != lists_.end())
            it->second->SetClientWidth(control.Width());
    }
    void TextChanged(TControl&) override {}
    void VisibleChanged(TControl&) override {}
    void EnabledChanged(TControl&) override {}
    void FontChanged(TControl&) override {}
    void ItemsChanged(TListBox&) override {}
    void ItemIndexChanged(TListBox&) override {}
    void SelectionChanged(TEdit&) override {}
    intptr_t SendToWindow(TControl& control, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        auto it = lists_.find(control.HandleIfAllocated());
        return it == lists_.end() ? 0 : it->second->Answer(message, wParam, lParam);
    }
    // Nothing is drawn without a screen.
    void FillRectangle(void*, const TRect&, TColor) override {}
    void DrawTextAt(void*, int, int, const std::string&, const TFont&, TColor) override {}
    void DrawFocusRectangle(void*, const TRect&) override {}
    void Repaint(TControl&) override {}
    void Focus(TControl& control) override { focused_ = &control; }
    bool HasFocus(TControl& control) override { return focused_ == &control; }
    void ShowWindow(TForm&, int) override {}

    void RunModal(TForm& form) override {
        std::ostream* out = Transcript();
        // Written before the responder can change the form, so the transcript shows it as it
        // opened.
        if (out) *out << FormText(form) << std::flush;
        // A responder may need several rounds to set a result, and pending releases are carried
        // out after each. After 64 rounds without a result the form counts as cancelled, so a
        // responder that never sets one cannot loop forever.
        for (int round = 0; round < 64 && form.ModalResult() == mrNone; ++round) {
            RespondToModal(form);
            ProcessPendingReleases();
        }
        if (form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
        if (out) *out << "> " << ResultName(form) << "\n" << std::flush;
    }

    void ProcessMessages() override { ProcessPendingReleases(); }

    TRect FrameExtents(const TForm& form) override { return headless::FrameOf(form.BorderStyle(), form.FrameSkinned()); }

    TSize TextExtent(const TFont& font, const std::string& text) override {
        // Measures one plain line: an & and a line break each count as a character here, unlike in
        // MeasureText.
        return {static_cast<int>(text.size()) * headless::CharWidth(font), headless::LineHeight(font)};
    }

    TRect MeasureText(const TFont& font, const std::string& text, const TRect& bounds, uint32_t flags) override {
        return headless::MeasureText(font, text, bounds, flags);
    }

    bool WindowBounds(WindowHandle window, TRect* bounds) override {
        TControl* c = TControl::FromHandle(window);
        if (!c) return false;
        *bounds = c->BoundsRect();
        return true;
    }

    bool MoveWindowTo(WindowHandle window, int left, int top) override {
        TControl* c = TControl::FromHandle(window);
        if (!c) return false;
        c->SetBounds(left, top, c->Width(), c->Height());
        return true;
    }

    bool ExecuteOpenDialog(TOpenDialog& dialog) override {
        if (std::ostream* out = Transcript())
            *out << "--- " << (dialog.Title.empty() ? "Open" : dialog.Title) << " ---\n[" << dialog.Filter << "]\n";
        bool chosen = RespondToOpenDialog(dialog);
        if (std::ostream* out = Transcript()) *out << "> " << (chosen ? dialog.FileName : "Cancel") << "\n" << std::flush;
        return chosen;
    }

    TMenuItem* TrackPopupMenu(TPopupMenu& menu, int, int) override { return RespondToPopup(menu); }

private:
    // A list's items are as high as a line of its font; an owner-drawn fixed list asks its
    // control once, as the system does when it makes the window.
    static std::unique_ptr<headless::TListBoxModel> MakeList(TControl& control, const TCreateParams& p) {
        int height = headless::LineHeight(control.Font());
        if (p.style & (LbsOwnerDrawFixed | LbsOwnerDrawVariable)) {
            TMeasureItem item{0, control.Width(), height, 0};
            if (control.MeasureItem(item)) height = item.height;
        }
        return std::make_unique<headless::TListBoxModel>(p.style, height, control.Width());
    }

    static std::string ResultName(TForm& form) {
        // Indexed by the result's number, so the order must follow the mr constants; a result
        // outside the table, such as 12, is written as its number.
        static const char* names[] = {"None", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", "All", "NoToAll", "YesToAll"};
        int r = form.ModalResult();
        return r >= 0 && r <= 10 ? names[r] : std::to_string(r);
    }

    uintptr_t next_ = 0x10000;
    std::map<WindowHandle, std::unique_ptr<headless::TListBoxModel>> lists_;
    TControl* focused_ = nullptr;
};

}  // namespace

std::unique_ptr<TBackend> MakeHeadlessBackend() { return std::make_unique<THeadlessBackend>(); }

}  // namespace forms
