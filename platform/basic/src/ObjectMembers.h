// The members a script may name after "." of the language's own objects (Err, Collection,
// Dictionary) with their parameters, for the tools that offer them (the language server's
// completion and signature help).
#pragma once

#include <string_view>
#include <vector>

namespace basic {

struct ObjectMember {
    std::string_view name;  // as written in scripts
    std::vector<std::string_view> params;
    bool method = false;
};

// The members of "err", "collection" or "dictionary" (lower case); empty for other names.
const std::vector<ObjectMember>& ObjectMembers(std::string_view object);

}  // namespace basic
