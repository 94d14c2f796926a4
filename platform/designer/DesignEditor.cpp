#include "DesignEditor.h"

#include <cctype>

#include "platform/os/AsciiText.h"

namespace designer {
namespace {

using Kind = os::DialogControlKind;

// Read in both directions by KindWord and KindOfWord. The words also appear in generated field
// names, default captions and error messages.
const struct {
    const char* word;
    Kind kind;
} Kinds[] = {
    {"Text", Kind::Text},           {"TextBox", Kind::TextBox},         {"CheckBox", Kind::CheckBox},
    {"OptionGroup", Kind::OptionGroup}, {"OptionButton", Kind::OptionButton}, {"ListBox", Kind::ListBox},
    {"ComboBox", Kind::ComboBox},   {"DropListBox", Kind::DropListBox}, {"GroupBox", Kind::GroupBox},
    {"OKButton", Kind::OkButton},   {"CancelButton", Kind::CancelButton}, {"PushButton", Kind::PushButton},
    {"Picture", Kind::Picture},
};

// The range is symmetric, so -32768 is refused although 16 bits could hold it.
bool InUnits(int value) { return value >= -MaxUnits && value <= MaxUnits; }

bool IsList(Kind kind) { return kind == Kind::ListBox || kind == Kind::ComboBox || kind == Kind::DropListBox; }

// Kinds whose line needs a field name, and kinds that show a caption.
bool NeedsField(Kind kind) {
    // These kinds get a generated field when added, and Change does not let it be emptied
    // afterwards.
    return kind == Kind::TextBox || kind == Kind::CheckBox || kind == Kind::OptionGroup || IsList(kind);
}
// For the kinds missing here, such as OKButton or TextBox, a text given with add is dropped and a
// caption edit is refused.
bool HasCaption(Kind kind) {
    return kind == Kind::Text || kind == Kind::CheckBox || kind == Kind::OptionButton || kind == Kind::GroupBox ||
           kind == Kind::PushButton || kind == Kind::Picture;
}

// A name no control of the dialog has as its field yet: the kind's word and a number.
std::string FreeField(const basic::DialogTemplate& dialog, Kind kind) {
    for (int n = 1;; ++n) {
        const std::string name = KindWord(kind) + std::to_string(n);
        bool taken = false;
        for (const auto& control : dialog.controls) taken = taken || os::SameTextAscii(control.control.field, name);
        if (!taken) return name;
    }
}

bool IsName(const std::string& text) {
    // The first character must be a letter, so an underscore or digit can only come later.
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])))) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

std::string KindWord(Kind kind) {
    for (const auto& k : Kinds)
        if (k.kind == kind) return k.word;
    // Reached only for a kind that is not in the table.
    return "Text";
}

bool KindOfWord(const std::string& word, Kind& kind) {
    for (const auto& k : Kinds)
        if (os::SameTextAscii(word, k.word)) {
            kind = k.kind;
            return true;
        }
    return false;
}

// Checks what can be told from the edit and its control alone, such as ranges and whether the kind
// has the property; the grammar's own rules are left to Apply.
std::string TDesignEditor::Change(TDesignState& state, const TDesignEdit& edit) const {
    basic::DialogTemplate& dialog = state.dialog;
    if (edit.kind == TEditKind::Add) {
        if (!InUnits(edit.a) || !InUnits(edit.b) || !InUnits(edit.c) || !InUnits(edit.d))
            return "Positions and sizes run from -32767 to 32767.";
        basic::DialogTemplate::Control added;
        os::DialogControl& c = added.control;
        c.kind = edit.addKind;
        c.x = edit.a, c.y = edit.b, c.w = edit.c, c.h = edit.d;
        // "add PushButton 10 10 40 14" without a text gives the caption "PushButton".
        if (HasCaption(c.kind)) c.text = edit.text.empty() ? KindWord(c.kind) : edit.text;
        if (NeedsField(c.kind)) c.field = FreeField(dialog, c.kind);
        // Has to come after the field is set, since the name is built from it: ListBox1 gives
        // ListBox1Items.
        if (IsList(c.kind)) added.items = c.field + "Items";
        dialog.controls.push_back(std::move(added));
        // Tells Write that no line of the block belongs to this control.
        state.origins.push_back(-1);
        return {};
    }
    const int count = static_cast<int>(dialog.controls.size());
    // The count itself is allowed because controls are numbered from 1: with three controls, 0 to
    // 3 pass.
    if (edit.target < 0 || edit.target > count) return "There is no control " + std::to_string(edit.target) + ".";
    // Must be handled before the index is worked out below, where target 0 would wrap round to a
    // huge size_t.
    if (edit.target == 0) {
        switch (edit.kind) {
            case TEditKind::Move:
                if (!InUnits(edit.a) || !InUnits(edit.b)) return "Positions run from -32767 to 32767.";
                // A header read without a position gains one by being moved.
                dialog.hasPosition = true;
                dialog.x = edit.a, dialog.y = edit.b;
                return {};
            case TEditKind::Size:
                if (!InUnits(edit.a) || !InUnits(edit.b)) return "Sizes run from -32767 to 32767.";
                dialog.w = edit.a, dialog.h = edit.b;
                return {};
            case TEditKind::Caption: dialog.title = edit.text; return {};
            case TEditKind::Field: dialog.function = edit.text; return {};
            default: return "The dialog itself cannot be changed that way.";
        }
    }
    const size_t at = static_cast<size_t>(edit.target - 1);
    basic::DialogTemplate::Control& control = dialog.controls[at];
    os::DialogControl& c = control.control;
    switch (edit.kind) {
        case TEditKind::Move:
        case TEditKind::Size:
            // Move and Size share this case: a and b go to x and y for a move, and to w and h for
            // a size.
            if (!InUnits(edit.a) || !InUnits(edit.b)) return "Positions and sizes run from -32767 to 32767.";
            if (c.kind == Kind::OptionGroup) return "An OptionGroup has no place of its own.";
            (edit.kind == TEditKind::Move ? c.x : c.w) = edit.a;
            (edit.kind == TEditKind::Move ? c.y : c.h) = edit.b;
            return {};
        case TEditKind::Caption:
            if (!HasCaption(c.kind)) return KindWord(c.kind) + " has no caption.";
            c.text = edit.text;
            return {};
        case TEditKind::Field:
            // Other kinds may have their field emptied.
            if (edit.text.empty() && NeedsField(c.kind)) return KindWord(c.kind) + " needs a field name.";
            c.field = edit.text;
            return {};
        case TEditKind::Option:
            if (c.kind == Kind::TextBox) {
                if (edit.text != "0" && edit.text != "1") return "A TextBox's option is multiline: 0 or 1.";
                c.multiline = edit.text == "1";
            } else if (IsList(c.kind)) {
                if (!IsName(edit.text)) return "A list's option is the name of its items array.";
                control.items = edit.text;
            } else if (c.kind == Kind::Picture) {
                // Digits only and at most five of them, so std::stoi cannot throw and the value
                // lies between 0 and 99999.
                if (edit.text.empty() || edit.text.size() > 5 || edit.text.find_first_not_of("0123456789") != std::string::npos)
                    return "A Picture's option is its kind, a number.";
                control.pictureKind = std::stoi(edit.text);
            } else {
                return KindWord(c.kind) + " has no options.";
            }
            return {};
        case TEditKind::Delete:
            dialog.controls.erase(dialog.controls.begin() + static_cast<std::ptrdiff_t>(at));
            // Erased at the same index as the control. Deleting target 2 from origins {0, 1, 2}
            // leaves {0, 2}, from which Write sees that the block's second control is gone.
            state.origins.erase(state.origins.begin() + static_cast<std::ptrdiff_t>(at));
            return {};
        default: return "Unknown edit.";
    }
}

std::string TDesignEditor::Apply(const TDesignEdit& edit) {
    // A line break inside a text would split the control's line in the written block.
    for (char ch : edit.text)
        if (ch == '\r' || ch == '\n' || ch == '\0') return "A text cannot hold a line break.";
    // Working on a copy leaves the current state and the undo list untouched when the edit is
    // refused.
    TDesignState next = state_;
    std::string error = Change(next, edit);
    // Tests the text that would really be delivered, so this also catches values that Change lets
    // through but the grammar does not read.
    if (error.empty()) error = CheckedText(block_.Write(next));
    if (!error.empty()) return error;
    undo_.push_back(std::move(state_));
    // Drops the oldest state, so after a 31st edit the dialog as first read can no longer be
    // reached by undo.
    if (undo_.size() > UndoDepth) undo_.erase(undo_.begin());
    state_ = std::move(next);
    return {};
}

bool TDesignEditor::Undo() {
    if (undo_.empty()) return false;
    // The state being left is overwritten, so an undone edit cannot be brought back.
    state_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

}  // namespace designer
