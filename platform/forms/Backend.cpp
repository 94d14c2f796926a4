// Backend selection, the responders of modal windows, the transcript and deferred frees.
#include "platform/forms/Backend.h"

#include <iostream>

#include <string>
#include <vector>

#include "platform/os/OsFolders.h"
#include "platform/os/OsMessageQueue.h"

namespace forms {

namespace {
// Windows shows real windows unless MACROSERVER_FORMS=headless asks for none (tests and
// command-line hosts that must never wait for a person).
TBackendKind DefaultKind() {
#if defined(_WIN32)
    return os::EnvironmentVariable("MACROSERVER_FORMS") == "headless" ? TBackendKind::Headless : TBackendKind::Win32;
#else
    return TBackendKind::Headless;
#endif
}
TBackendKind selectedKind = DefaultKind();
// Created on first use, so even a static initialiser elsewhere can call Backend().
std::unique_ptr<TBackend>& BackendSlot() {
    static std::unique_ptr<TBackend> backend;
    return backend;
}
TModalResponder modalResponder;
TOpenDialogResponder openResponder;
TPopupResponder popupResponder;
// Not owned: whoever passes a stream to SetTranscript must keep it alive while it is set.
std::ostream* transcript = &std::cout;

// Walks the controls depth first in their order. Captions of buttons are gathered apart so that
// FormText can put them on one last line.
void CollectText(TWinControl& parent, std::string& text, std::string& buttons) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Control(i);
        // Skips a hidden container together with everything in it.
        if (!c->Visible()) continue;
        if (auto* label = dynamic_cast<TLabel*>(c)) {
            text += label->DisplayText() + "\n";
        } else if (auto* memo = dynamic_cast<TMemo*>(c)) {
            for (const auto& line : memo->Lines().Lines()) text += "| " + line + "\n";
        } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
            text += "[" + edit->Text() + "]\n";
        } else if (auto* list = dynamic_cast<TListBox*>(c)) {
            for (const auto& line : list->Items().Lines()) text += "- " + line + "\n";
        } else if (auto* button = dynamic_cast<TButton*>(c)) {
            std::string caption;
            for (size_t k = 0; k < button->Caption().size(); ++k) {
                // The same ampersand rule as in Plain.
                if (button->Caption()[k] == '&' && k + 1 < button->Caption().size()) ++k;
                caption += button->Caption()[k];
            }
            if (!buttons.empty()) buttons += " ";
            buttons += "[" + caption + "]";
        }
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !dynamic_cast<TButton*>(c)) CollectText(*w, text, buttons);
    }
}

// Depth first in control order; MakeTerminalResponder numbers its choices by this order.
std::vector<TButton*> ButtonsOf(TWinControl& parent) {
    std::vector<TButton*> out;
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Control(i);
        if (auto* b = dynamic_cast<TButton*>(c); b && b->Visible() && b->Enabled()) out.push_back(b);
        else if (auto* w = dynamic_cast<TWinControl*>(c)) {
            auto inner = ButtonsOf(*w);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

// Shows a caption as a button would: an ampersand is dropped and the character after it kept.
// "&Yes" gives "Yes", "A&&B" gives "A&B", and an ampersand at the very end stays.
std::string Plain(const std::string& caption) {
    std::string out;
    for (size_t k = 0; k < caption.size(); ++k) {
        if (caption[k] == '&' && k + 1 < caption.size()) ++k;
        out += caption[k];
    }
    return out;
}

// Depth first, so an edit box inside an earlier panel wins over a later one directly on the form.
// Null when there is none.
TEdit* FirstEdit(TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Control(i);
        if (auto* e = dynamic_cast<TEdit*>(c)) return e;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TEdit* e = FirstEdit(*w)) return e;
    }
    return nullptr;
}
// The first visible, enabled button whose caption (accelerator marks aside) names it.
TButton* FindButton(TWinControl& parent, const std::string& caption) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Control(i);
        // A hidden or disabled container rules out the buttons inside it as well.
        if (!c->Visible() || !c->Enabled()) continue;
        if (auto* button = dynamic_cast<TButton*>(c)) {
            std::string shown;
            for (char ch : button->Caption())
                if (ch != '&') shown += ch;
            if (SameText(shown, caption)) return button;
        }
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TButton* found = FindButton(*w, caption)) return found;
    }
    return nullptr;
}

// Types the text a command-line host was given (MACROHOST_TYPE) into the form's focused
// edit box, or its first one, replacing what it holds.
void TypeAnsweredText(TForm& form) {
    const std::string typed = os::EnvironmentVariable("MACROHOST_TYPE");
    if (typed.empty()) return;
    auto* edit = dynamic_cast<TEdit*>(form.ActiveControl());
    if (!edit) edit = FirstEdit(form);
    if (!edit) return;
    // A memo takes its text through its lines, as it does in MakeTerminalResponder.
    if (auto* memo = dynamic_cast<TMemo*>(edit)) memo->Lines().SetText(typed);
    else edit->SetText(typed);
}

// The button a command-line host was told to press (MACROHOST_ANSWER), if the form has it.
TButton* AnsweredButton(TForm& form) {
    const std::string answer = os::EnvironmentVariable("MACROHOST_ANSWER");
    // Null both when no answer is set and when no button matches; RespondToModal then goes on to
    // press Enter.
    return answer.empty() ? nullptr : FindButton(form, answer);
}
}  // namespace

// The form library's idle work: components released during an event are freed here.
void FormsIdleStep(const os::TQueuedMessage*) { TComponent::ProcessReleases(); }

TBackend& Backend() {
    auto& slot = BackendSlot();
    if (!slot) {
        // Set each time a backend is made, so components released during events are freed once
        // forms are in use.
        os::SetIdleStep(&FormsIdleStep);
#if defined(_WIN32)
        slot = selectedKind == TBackendKind::Win32 ? MakeWin32Backend() : MakeHeadlessBackend();
#else
        slot = MakeHeadlessBackend();
#endif
    }
    return *slot;
}

void SelectBackend(TBackendKind kind) {
#if !defined(_WIN32)
    kind = TBackendKind::Headless;
#endif
    // Asking for the kind already running keeps the backend. Otherwise it is destroyed here and
    // the next Backend() call makes the new one, so a reference from an earlier call must not be
    // kept across a switch.
    if (kind == selectedKind && BackendSlot()) return;
    selectedKind = kind;
    BackendSlot().reset();
}

TBackendKind CurrentBackendKind() { return selectedKind; }

// Hands back the previous responder, so a caller can put it back when done.
TModalResponder SetModalResponder(TModalResponder responder) { return std::exchange(modalResponder, std::move(responder)); }
bool HasModalResponder() { return static_cast<bool>(modalResponder); }

void RespondToModal(TForm& form) {
    if (modalResponder) {
        TModalResponder responder = modalResponder;  // a nested box may replace it meanwhile
        responder(form);
        return;
    }
    // Typed before any button is pressed, so the handler of the button sees the text.
    TypeAnsweredText(form);
    if (TButton* answered = AnsweredButton(form)) {
        answered->Click();
        // A button that leaves the modal result unset has not ended the form, so Enter and then
        // Close are still tried.
        if (form.ModalResult() != mrNone) return;
    }
    form.PressKey(os::VkReturn);
    // The last resort when Enter ends nothing, for example on a form without a default button.
    if (form.ModalResult() == mrNone) form.Close();
}

TOpenDialogResponder SetOpenDialogResponder(TOpenDialogResponder responder) {
    return std::exchange(openResponder, std::move(responder));
}
// Without a responder the dialog counts as cancelled.
bool RespondToOpenDialog(TOpenDialog& dialog) { return openResponder ? openResponder(dialog) : false; }

TPopupResponder SetPopupResponder(TPopupResponder responder) { return std::exchange(popupResponder, std::move(responder)); }
TMenuItem* RespondToPopup(TPopupMenu& menu) { return popupResponder ? popupResponder(menu) : nullptr; }

std::ostream* SetTranscript(std::ostream* out) { return std::exchange(transcript, out); }
std::ostream* Transcript() { return transcript; }

// A form "Ask" with a label "Name" and two buttons gives "--- Ask ---", "Name" and "[OK]
// [Cancel]", each on its own line.
std::string FormText(TForm& form) {
    std::string text = "--- " + form.Caption() + " ---\n", buttons;
    CollectText(form, text, buttons);
    if (!buttons.empty()) text += buttons + "\n";
    return text;
}

TModalResponder MakeTerminalResponder(std::istream& in, std::ostream& out) {
    // Both streams are captured by reference and must outlive the responder.
    return [&in, &out](TForm& form) {
        if (TEdit* edit = FirstEdit(form)) {
            out << "Text (empty keeps it): " << std::flush;
            std::string line;
            // An empty line or the end of the input leaves the text as it was.
            if (std::getline(in, line) && !line.empty()) {
                if (auto* memo = dynamic_cast<TMemo*>(edit)) memo->Lines().SetText(line);
                else edit->SetText(line);
            }
        }
        // Listed after the text is set, so a button that the new text enables or disables is
        // listed correctly.
        std::vector<TButton*> buttons = ButtonsOf(form);
        if (buttons.empty()) {
            form.Close();
            return;
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            out << (i + 1) << ") " << Plain(buttons[i]->Caption()) << (buttons[i]->Default() ? " (Enter)" : "") << "  ";
        out << "\nChoice: " << std::flush;
        std::string line;
        // The end of the input is treated like Enter, and Close follows if that was not enough, so
        // a host whose input has run out does not leave the form open.
        if (!std::getline(in, line) || line.empty()) {
            form.PressKey(os::VkReturn);
            if (form.ModalResult() == mrNone) form.Close();
            return;
        }
        char* end = nullptr;
        long n = std::strtol(line.c_str(), &end, 10);
        // The whole line must be a number in range: "2" presses the second button, while "2x" or
        // "0" is compared with the captions below. A valid number wins over a caption that looks
        // the same.
        if (end && *end == '\0' && n >= 1 && n <= static_cast<long>(buttons.size())) {
            buttons[static_cast<size_t>(n - 1)]->Click();
            return;
        }
        for (TButton* b : buttons)
            if (SameText(Plain(b->Caption()), line)) {
                b->Click();
                return;
            }
        // Returns with nothing pressed and the form not closed.
        out << "No such button.\n";
    };
}

void ReleaseLater(TComponent& component) { component.Release(); }
void ProcessPendingReleases() { TComponent::ProcessReleases(); }

}  // namespace forms
