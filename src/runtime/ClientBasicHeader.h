// The 27 host functions of a script: their table in header order, the declaration header
// every context of a script runtime object starts with, and the lookup by name.
#pragma once

#include <string>

namespace clientbasic {

enum class THostFunctionKind { Sub, Function };

struct THostFunction {
    THostFunctionKind kind;
    const char* name;
    const char* arguments;
    void* entryPoint;
};

inline constexpr int HostFunctionCount = 27;
inline constexpr size_t HeaderBufferSize = 8192;

// The table in header order.
const THostFunction* HostFunctionTable();

// A comment line, then one Declare line per function, lines joined by CR LF, no line
// break after the last.
std::string DeclarationHeader();

// The entry point of a host function, names compared with a-z folded; null when the name
// is no host function.
void* FindHostFunction(const std::string& name);

}  // namespace clientbasic
