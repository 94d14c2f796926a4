// The message box form and its layout in dialog units of the message font.
#include "src/ui/VOZClientMessageBox.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/forms/Backend.h"
#include "src/host/HostServices.h"
#include "src/ui/Rt_forms.h"

using namespace forms;

namespace {
// One row per button bit: name becomes the component name, result the modal result. Help carries
// 0, so its click leaves the box open.
struct TButtonSpec {
    const char* name;
    const char* caption;
    int result;
};
// Indexed by bit, in layout order.
constexpr TButtonSpec kButtons[11] = {
    {"Yes", "&Yes", MbrYes},       {"No", "&No", MbrNo},          {"OK", "OK", MbrOK},
    {"Cancel", "Cancel", MbrCancel}, {"Abort", "&Abort", MbrAbort}, {"Retry", "&Retry", MbrRetry},
    {"Ignore", "&Ignore", MbrIgnore}, {"All", "All", MbrAll},     {"NoToAll", "NoToAll", MbrNoToAll},
    {"YesToAll", "YesToAll", MbrYesToAll}, {"Help", "&Help", 0},
};
// Doubles as the last index of kButtons, so the loops below run up to and including it.
constexpr int kHelpBit = 10;

// Custom falls to None, which later means no image and no indent for the text.
TSystemIcon IconOf(MessageBoxKind kind) {
    switch (kind) {
    case MessageBoxKind::Warning: return TSystemIcon::Exclamation;
    case MessageBoxKind::Error: return TSystemIcon::Hand;
    case MessageBoxKind::Information: return TSystemIcon::Asterisk;
    case MessageBoxKind::Confirmation: return TSystemIcon::Question;
    default: return TSystemIcon::None;
    }
}

bool Has(MessageBoxButtons set, int bit) { return (set >> bit) & 1; }

// Frees a box owned by the application object however the showing ends.
struct TFreeOnExit {
    TEDAClientMessageForm* form;
    // Runs on an exception from the placement or the modal loop as well as on a normal return.
    ~TFreeOnExit() {
        if (form) form->Free();
    }
};
}  // namespace

// Multiplies in 64 bits so that a * b cannot overflow, and rounds on magnitudes with the sign put
// back last, which sends halves away from zero: -5 * 1 / 2 gives (5 + 1) / 2 = 3, hence -3.
int MulDivNearest(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t product = static_cast<int64_t>(a) * b;
    bool negative = (product < 0) != (c < 0);
    int64_t p = std::llabs(product), d = std::llabs(static_cast<int64_t>(c));
    int64_t q = (p + d / 2) / d;
    return static_cast<int>(negative ? -q : q);
}

// The font must be settled here because the layout is measured with it; without an answer from the
// system the form keeps the font it has.
TEDAClientMessageForm::TEDAClientMessageForm() {
    os::TMessageFont metrics;
    if (os::MessageFont(&metrics)) {
        TFont font = Font();
        font.Name = metrics.name;
        font.Height = metrics.height;
        font.Bold = metrics.weight >= 700;
        font.Italic = metrics.italic;
        SetFont(font);
    }
}

void TEDAClientMessageForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    // Set after the inherited call, so that the host's window replaces whatever owner that call
    // filled in.
    params.parentWindow = ClientGetMainWindowHandle();
}

void TEDAClientMessageForm::HelpButtonClick(TControl&) { Application().HelpContext(HelpContext(), HelpFile()); }

TEDAClientMessageForm* CreateClientMessageDialog(const std::string& text, MessageBoxKind kind, MessageBoxButtons buttons) {
    auto* form = Make<TEDAClientMessageForm>(&Application());
    form->SetBorderStyle(TBorderStyle::Dialog);
    // Must come before the first measurement, or the sizes would belong to another font than the
    // one shown.
    form->Canvas().Font = form->Font();

    // Average character of the message font.
    TSize letters = form->Canvas().TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int w = letters.cx / 52, h = letters.cy;
    // Dialog units: a quarter of the average width across, an eighth of the height down. With w =
    // 6 and h = 13 the margins are 12 and 13, the spacings 15 and 16, and a button is 75 by 23
    // with gaps of 6.
    const int hMargin = MulDivNearest(8, w, 4), vMargin = MulDivNearest(8, h, 8);
    const int hSpacing = MulDivNearest(10, w, 4), vSpacing = MulDivNearest(10, h, 8);
    const int buttonWidth = MulDivNearest(50, w, 4), buttonHeight = MulDivNearest(14, h, 8), buttonSpacing = MulDivNearest(4, w, 4);

    // Right goes in as the wrapping limit, half the screen; DtCalcRect makes the call write the
    // needed size back instead of drawing.
    TRect textRect{0, 0, os::ScreenWidth() / 2, 0};
    form->Canvas().MeasureText(text, textRect, DtCalcRect | DtExpandTabs | DtWordBreak);
    const int textWidth = textRect.Right, textHeight = textRect.Bottom;

    const TSystemIcon icon = IconOf(kind);
    int iconTextWidth = textWidth, iconTextHeight = textHeight;
    if (icon != TSystemIcon::None) {
        iconTextWidth += 32 + hSpacing;
        iconTextHeight = std::max(iconTextHeight, 32);
    }

    int count = 0;
    for (int bit = 0; bit <= kHelpBit; ++bit) count += Has(buttons, bit) ? 1 : 0;
    // One gap fewer than buttons: three of 75 with gaps of 6 take 237. An empty set gives 0 rather
    // than a negative width.
    const int groupWidth = count ? buttonWidth * count + buttonSpacing * (count - 1) : 0;

    const int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * hMargin;
    form->SetClientSize(clientWidth, iconTextHeight + buttonHeight + vSpacing + 2 * vMargin);
    // Needs the client size set first, since Width() and Height() include the frame.
    form->SetBounds(os::ScreenWidth() / 2 - form->Width() / 2, os::ScreenHeight() / 2 - form->Height() / 2,
                    form->Width(), form->Height());
    form->SetCaption(Application().Title);

    if (icon != TSystemIcon::None) {
        auto* image = Make<TImage>(form);
        image->SetName("Image");
        image->SetIcon(icon);
        image->SetBounds(hMargin, vMargin, 32, 32);
        image->SetParent(form);
    }
    auto* label = Make<TLabel>(form);
    label->SetName("Message");
    label->SetWordWrap(true);
    label->SetCaption(text);
    // The difference is 32 + hSpacing with an icon and 0 without, so the text starts right of the
    // image or at the margin.
    label->SetBounds(iconTextWidth - textWidth + hMargin, vMargin, textWidth, textHeight);
    label->SetParent(form);

    // Enter goes to OK, else Yes, else Retry; Escape to Cancel, else No, else OK. A lone OK button
    // gets both; if the fallback is not in the set, no button is marked.
    const int defaultBit = Has(buttons, 2) ? 2 : Has(buttons, 0) ? 0 : 5;
    const int cancelBit = Has(buttons, 3) ? 3 : Has(buttons, 1) ? 1 : 2;
    int x = (clientWidth - groupWidth) / 2;
    for (int bit = 0; bit <= kHelpBit; ++bit) {
        if (!Has(buttons, bit)) continue;
        auto* button = Make<TButton>(form);
        button->SetName(kButtons[bit].name);
        button->SetCaption(kButtons[bit].caption);
        button->SetModalResult(kButtons[bit].result);
        button->SetDefault(bit == defaultBit);
        button->SetCancel(bit == cancelBit);
        button->SetBounds(x, iconTextHeight + vMargin + vSpacing, buttonWidth, buttonHeight);
        button->SetParent(form);
        if (bit == kHelpBit) button->OnClick = [form](TControl& sender) { form->HelpButtonClick(sender); };
        if (bit == defaultBit) form->SetActiveControl(button);
        x += buttonWidth + buttonSpacing;
    }
    return form;
}

int ClientMessageDlgPosHelp(const std::string& text, const std::string& caption, MessageBoxKind kind,
                            MessageBoxButtons buttons, int helpContext, int x, int y, const std::string& helpFile) {
    TFreeOnExit box{CreateClientMessageDialog(text, kind, buttons)};
    TEDAClientMessageForm& form = *box.form;
    form.SetHelpContext(helpContext);
    form.SetHelpFile(helpFile);
    // A single negative coordinate keeps the value from the centring on the screen at creation.
    if (x >= 0) form.SetLeft(x);
    if (y >= 0) form.SetTop(y);
    if (x < 0 && y < 0) ::CenterOnActiveMonitor(form);
    form.SetCaption(caption);
    return form.ShowModal();
}

int ClientMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind, MessageBoxButtons buttons) {
    std::string doubled;
    doubled.reserve(text.size());
    for (char c : text) {
        doubled += c;
        // Button and label captions read "&" as an accelerator mark, so "R&D" must be passed as
        // "R&&D" to show as typed.
        if (c == '&') doubled += '&';
    }
    // The three -1 are the help context, x and y; the negative position selects centring on the
    // active monitor.
    return ClientMessageDlgPosHelp(doubled, caption, kind, buttons, -1, -1, -1, "");
}
