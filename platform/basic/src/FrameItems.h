// What a debugger reads of a paused program besides watches: the variables of a call in
// progress (or of module level) and, under an array or a record, its elements or fields.
// Read only: nothing here runs script code or host functions.
#pragma once

#include <cstdint>
#include <string>

#include "Program.h"
#include "Vm.h"

namespace basic {

struct VarItem {
    std::string name;   // a variable's or field's name as declared; an element's "(3)", "(1, 2)";
                        // under a collection or dictionary "Count", then "(1)" or a key "(\"a\")"
    std::string type;   // "Long", "Variant/String", "Long()", a Type's name
    std::string value;  // the watch text of the value
    int64_t children = 0;  // elements or fields under it
};

// The items under parent in frame (frame -1: module level). An empty parent: the frame's
// variables; otherwise the elements of the array, the fields of the record, or the Count
// and the entries of the collection or dictionary that the watch expression parent names.
// False when the frame or the parent is not there.
bool CountItems(const Program& prog, const Vm& vm, int frame, const std::string& parent, int64_t& count);
// Item index (from 0) of those; false past the last.
bool ItemAt(const Program& prog, const Vm& vm, int frame, const std::string& parent, int64_t index, VarItem& out);

}  // namespace basic
