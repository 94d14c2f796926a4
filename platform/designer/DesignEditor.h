// The designer's editing model: the edits a user makes to a dialog block (move, size,
// caption, field, option, add, delete) and undo. Every edit is checked by reading the
// block it would give with the dialog-block grammar; one the grammar would refuse is not
// made and its reason is answered.
#pragma once

#include <string>
#include <vector>

#include "DesignBlock.h"

namespace designer {

// Dialog units are 16-bit: the grammar reads whole numbers from -32767 to 32767.
inline constexpr int MaxUnits = 32767;
// How many edits undo can take back.
inline constexpr size_t UndoDepth = 30;

enum class TEditKind { Move, Size, Caption, Field, Option, Add, Delete };

// One edit. Target 0 is the dialog itself, 1 ... n its controls in block order.
struct TDesignEdit {
    TEditKind kind = TEditKind::Move;
    int target = 0;
    int a = 0, b = 0, c = 0, d = 0;  // x, y (move), w, h (size), x, y, w, h (add)
    std::string text;                // caption, field name or option value
    os::DialogControlKind addKind = os::DialogControlKind::Text;
};

class TDesignEditor {
public:
    explicit TDesignEditor(const TDesignBlock& block) : block_(block), state_(block.Initial()) {}

    const basic::DialogTemplate& Dialog() const { return state_.dialog; }
    // Makes the edit; empty when made, else why not.
    std::string Apply(const TDesignEdit& edit);
    // Takes the last edit back; false when there is none.
    bool Undo();
    // The block as it now stands.
    std::string Text() const { return block_.Write(state_); }

private:
    std::string Change(TDesignState& state, const TDesignEdit& edit) const;

    const TDesignBlock& block_;
    TDesignState state_;
    std::vector<TDesignState> undo_;
};

// The grammar's word for a kind ("PushButton"), and the kind of a word; false when the
// word names none (letter case ignored).
std::string KindWord(os::DialogControlKind kind);
bool KindOfWord(const std::string& word, os::DialogControlKind& kind);

}  // namespace designer
