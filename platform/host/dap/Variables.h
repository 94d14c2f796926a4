// What a variables reference of the adapter lists: the engine's items of a frame (or of
// module level, frame -1) under an expression; without the engine's view, the names read
// from the text (Locals, Module) or an array's bounds and a record's fields read from its
// watch text.
#pragma once

#include <string>
#include <vector>

namespace host::dap {

struct TContainer {
    enum TKind { Engine, TextLocals, TextModule, Parsed } kind = Engine;
    int frame = 0;
    std::string expression;           // Engine: the parent, empty for the frame's variables
    int lower = 0, upper = -1;        // Parsed: an array's bounds
    std::vector<std::string> fields;  // Parsed: a record's fields

    bool HasItems() const { return upper >= lower || !fields.empty(); }
};

// The items a watch value shows of expression: "Long(1 To 3)" an array's elements (at
// most limit of them), "{x: 7, tag: "t"}" a record's fields; none for anything else.
TContainer ParsedItems(const std::string& expression, const std::string& value, int limit);

}  // namespace host::dap
