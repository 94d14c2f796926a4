/*
 * Checks the helpers for messages, text comparison, the Windows version and document kinds. The
 * message helpers run the client message box, and Answer installs a responder that copies what the
 * box shows into seen and then presses a key to end it. SystemMessageBox takes another path,
 * through an os::MessageBoxRequest with a responder of its own. The other tests need no fixture
 * and use a fake display or small counted interface fakes.
 */
#include <gtest/gtest.h>

#include "platform/os/OsMessageBox.h"
#include "src/host/MessageHelpers.h"
#include "src/ui/VOZClientMessageBox.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/host/FakeClient.h"

using namespace forms;

namespace {
// Holds copies, so the box can be compared after the helper has returned.
struct TSeenBox {
    std::string caption, text;
    TSystemIcon icon = TSystemIcon::None;
    std::vector<std::string> buttons;
};

// Gives the names in the order of the form's controls and passes over the image and the label,
// which are not buttons.
std::vector<std::string> ButtonNames(TForm& form) {
    std::vector<std::string> names;
    for (int i = 0; i < form.ControlCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(form.Control(i))) names.push_back(b->Name());
    return names;
}
}  // namespace

class MessageHelpers : public THeadlessForms {
protected:
    // Records the box and presses key in it.
    void Answer(uint16_t key) {
        // Runs after Answer has returned, so key is captured by value. It stays installed for the
        // boxes that follow until another Answer replaces it.
        SetModalResponder([this, key](TForm& form) {
            seen.caption = form.Caption();
            seen.text = form.Find<TLabel>("Message")->DisplayText();
            auto* image = form.Find<TImage>("Image");
            // A box without an icon has no image control; None keeps an earlier box's icon from
            // being left in seen.
            seen.icon = image ? image->Icon() : TSystemIcon::None;
            seen.buttons = ButtonNames(form);
            // Last, because the key ends the box.
            form.PressKey(key);
        });
    }
    TSeenBox seen;
    TCurrentFakeClient client;
};

TEST_F(MessageHelpers, EachHelperHasItsCaptionKindAndButtons) {
    using Names = std::vector<std::string>;
    struct Case {
        std::function<void()> call;
        const char* caption;
        TSystemIcon icon;
        Names buttons;
    } cases[] = {
        {[] { ShowError("t"); }, "Lumivox Error", TSystemIcon::Hand, {"OK"}},
        {[] { ShowInfo("t"); }, "Lumivox Information", TSystemIcon::Asterisk, {"OK"}},
        {[] { ShowWarning("t"); }, "Lumivox Warning", TSystemIcon::Exclamation, {"OK"}},
        {[] { ConfirmNoYes("t"); }, "Confirm", TSystemIcon::Question, {"Yes", "No"}},
        {[] { ConfirmNoYesCancel("t"); }, "Lumivox", TSystemIcon::Question, {"Yes", "No", "Cancel"}},
    };
    // One call serves all five helpers, since Enter presses OK or Yes in each of their boxes.
    Answer(os::VkReturn);
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.icon, c.icon) << c.caption;
        EXPECT_EQ(seen.buttons, c.buttons) << c.caption;
        EXPECT_EQ(seen.text, "t");
    }
}

TEST_F(MessageHelpers, ConfirmationsAnswerTheButtonPressed) {
    Answer(os::VkReturn);
    EXPECT_TRUE(ConfirmNoYes("Go?"));
    EXPECT_EQ(ConfirmNoYesCancel("Go?"), 6);
    // Escape presses No where there is no Cancel, hence false; with a Cancel button the answer is
    // 2.
    Answer(os::VkEscape);
    EXPECT_FALSE(ConfirmNoYes("Go?"));
    EXPECT_EQ(ConfirmNoYesCancel("Go?"), 2);
    // The letter is the shortcut of the "&No" caption, whose result is 7.
    Answer('N');
    EXPECT_EQ(ConfirmNoYesCancel("Go?"), 7);
}

TEST_F(MessageHelpers, AnAmpersandInTheTextIsShownAsWritten) {
    Answer(os::VkReturn);
    ShowInfo("Save & close");
    EXPECT_EQ(seen.text, "Save & close");
}

TEST_F(MessageHelpers, SystemMessageBoxShowsTheFirst256CharactersUnderItsCaption) {
    os::MessageBoxRequest request;
    auto previous = os::SetMessageBoxResponder([&](const os::MessageBoxRequest& r) {
        request = r;
        // SystemMessageBox passes this answer on as its own result.
        return os::IdCancel;
    });
    // 300 characters in all. The cut at 256 keeps the 250 a's and six b's, so a cut at any other
    // place changes the text.
    std::string text(250, 'a');
    text += std::string(50, 'b');
    EXPECT_EQ(SystemMessageBox(text, os::MbIconError | os::MbOkCancel), os::IdCancel);
    EXPECT_EQ(request.text, text.substr(0, 256));
    EXPECT_EQ(request.caption, "ZUZ/Iziziz");
    EXPECT_EQ(request.flags, os::MbIconError | os::MbOkCancel);
    EXPECT_EQ(request.owner, client.MainWindow);
    IClient* saved = CurrentClient;
    CurrentClient = nullptr;
    SystemMessageBox("short", os::MbIconQuestion | os::MbOkCancel);
    // Without a client there is no main window to own the box.
    EXPECT_EQ(request.owner, nullptr);
    EXPECT_EQ(request.text, "short");
    CurrentClient = saved;
    // The responder refers to locals of this test and must not stay installed after it.
    os::SetMessageBoxResponder(previous);
}

TEST(TextHelpers, SameTextTrimmedAndPlain) {
    struct Case {
        const char* a;
        const char* b;
        bool trimmed, plain;
    } cases[] = {
        {" true ", "True", true, false},
        {"True1", "True", false, false},
        {"TRUE", "true", true, true},
        {"\t\ntrue\x01", "TRUE", true, false},
        {"", "", true, true},
        {"  ", "", true, false},
        {"\xe4", "\xc4", false, false},  // only a-z fold
        {"a b", "A B", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameTextTrimmed(c.a, c.b), c.trimmed) << "'" << c.a << "' '" << c.b << "'";
        EXPECT_EQ(SameTextPlain(c.a, c.b), c.plain) << "'" << c.a << "' '" << c.b << "'";
    }
}

TEST(SystemHelpers, WindowsXPOrLaterIsVersion51AndAbove) {
    struct Case {
        uint32_t major, minor;
        bool later;
    } cases[] = {{5, 0, false}, {5, 1, true}, {5, 2, true}, {4, 90, false}, {6, 0, true}, {10, 0, true}};
    os::TDisplayFake fake;
    os::TDisplayFake* previous = os::SetDisplayFake(&fake);
    for (const auto& c : cases) {
        fake.versionMajor = c.major;
        fake.versionMinor = c.minor;
        EXPECT_EQ(IsWindowsXPOrLater(), c.later) << c.major << "." << c.minor;
    }
    // The fake is a local, so the previous one goes back before it disappears.
    os::SetDisplayFake(previous);
}

namespace {
// A view whose document has a kind of the given name (null: the document has no kind).
class TNamedKind : public IDocumentKind {
public:
    explicit TNamedKind(const char* name) : name_(name) {}
    // The comma expression sets the out pointer to null first and then returns the error.
    int32_t MS_STDCALL QueryInterface(const TGuid&, void** out) override { return *out = nullptr, E_NoInterface; }
    int32_t MS_STDCALL AddRef() override { return ++refs; }
    int32_t MS_STDCALL Release() override { return --refs; }
    const char* MS_STDCALL GetName() override { return name_; }
    int refs = 0;

private:
    const char* name_;
};
class TKindedDocument : public IServerDocument {
public:
    explicit TKindedDocument(TNamedKind* kind) : kind_(kind) {}
    int32_t MS_STDCALL QueryInterface(const TGuid&, void** out) override { return *out = nullptr, E_NoInterface; }
    int32_t MS_STDCALL AddRef() override { return ++refs; }
    int32_t MS_STDCALL Release() override { return --refs; }
    const char* MS_STDCALL GetFileName() override { return "a.bas"; }
    IDocumentKind* MS_STDCALL GetKind() override {
        // The returned kind carries a reference for the caller, who has to release it. A document
        // without a kind answers null and counts nothing.
        if (kind_) kind_->AddRef();
        return kind_;
    }
    int refs = 0;

private:
    TNamedKind* kind_;
};
// Its own count is fixed and tells nothing; only the document and the kind are checked for
// balance.
class TKindedView : public IServerDocumentView {
public:
    explicit TKindedView(TKindedDocument* document) : document_(document) {}
    int32_t MS_STDCALL QueryInterface(const TGuid&, void** out) override { return *out = nullptr, E_NoInterface; }
    int32_t MS_STDCALL AddRef() override { return 1; }
    int32_t MS_STDCALL Release() override { return 1; }
    void* MS_STDCALL GetWindowHandle() override { return nullptr; }
    IServerDocument* MS_STDCALL GetOwnerDocument() override {
        if (document_) document_->AddRef();
        return document_;
    }

private:
    TKindedDocument* document_;
};
}  // namespace

TEST(DocumentHelpers, IsTextDocumentComparesTheKindNameIgnoringCase) {
    struct Case {
        const char* kind;
        bool text;
    } cases[] = {{"TEXT", true}, {"Text", true}, {"text ", false}, {"Schematic", false}, {nullptr, false}};
    for (const auto& c : cases) {
        TNamedKind kind(c.kind);
        TKindedDocument document(&kind);
        TKindedView view(&document);
        EXPECT_EQ(IsTextDocument(&view), c.text) << (c.kind ? c.kind : "(null)");
        // Zero again means that IsTextDocument gave back both the document and the kind it was
        // handed, whatever its answer.
        EXPECT_EQ(kind.refs, 0);
        EXPECT_EQ(document.refs, 0);
    }
    // The null cases from the inside out: no kind, no document and no view at all. Each answers
    // false.
    TKindedDocument noKind(nullptr);
    TKindedView viewWithoutKind(&noKind);
    EXPECT_FALSE(IsTextDocument(&viewWithoutKind));
    TKindedView viewWithoutDocument(nullptr);
    EXPECT_FALSE(IsTextDocument(&viewWithoutDocument));
    EXPECT_FALSE(IsTextDocument(nullptr));
}
