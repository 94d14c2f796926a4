/*
 * Hands out fixed lists of member names and parameters for three built-in objects, chosen by an
 * exact, lower-case name.
 */
#include "ObjectMembers.h"

namespace basic {

const std::vector<ObjectMember>& ObjectMembers(std::string_view object) {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. A row without the closing true is a property.
    static const std::vector<ObjectMember> kErr = {
        {"Number", {}}, {"Description", {}}, {"Source", {}}, {"HelpFile", {}}, {"HelpContext", {}},
        {"LastDllError", {}}, {"Clear", {}, true},
        {"Raise", {"Number", "Source", "Description", "HelpFile", "HelpContext"}, true}};
    static const std::vector<ObjectMember> kCollection = {
        {"Add", {"Item", "Key", "Before", "After"}, true}, {"Count", {}}, {"Item", {"Index"}}, {"Remove", {"Index"}, true}};
    static const std::vector<ObjectMember> kDictionary = {
        {"Add", {"Key", "Item"}, true}, {"CompareMode", {}}, {"Count", {}}, {"Exists", {"Key"}, true},
        {"Item", {"Key"}}, {"Items", {}, true}, {"Key", {"Key"}}, {"Keys", {}, true},
        {"Remove", {"Key"}, true}, {"RemoveAll", {}, true}};
    static const std::vector<ObjectMember> kNone;
    if (object == "err") return kErr;
    if (object == "collection") return kCollection;
    if (object == "dictionary") return kDictionary;
    // An empty list, so a caller can loop over the answer without a test.
    return kNone;
}

}  // namespace basic
