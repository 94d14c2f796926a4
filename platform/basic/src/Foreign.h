// Declare ... Lib: the library and entry of a foreign function and how each value crosses
// into it (compiled by CompileForeign.cpp, called by VmForeign.cpp).
#pragma once

#include <string>
#include <vector>

#include "Value.h"
#include "platform/os/OsForeignCall.h"

namespace basic {

struct ForeignValue {
    // The C type; Void for As Any (and Variant): the value's own type decides at the call.
    os::NativeType native = os::NativeType::Void;
    bool byVal = false;
    bool text = false;  // a String: ByVal as 8-bit C text, copied back
    int record = -1;    // a record of this Type, by reference: the address of its C struct
};

struct ForeignDeclare {
    std::string lib;    // as written: "kernel32", "libc.so.6", a path
    std::string entry;  // the Alias, else the declared name
    std::vector<ForeignValue> params;
    ForeignValue result;  // native Void: a Sub
};

}  // namespace basic
