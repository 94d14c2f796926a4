// A compile error: its line and message, and the token it is at when the compiler knows it.
#pragma once

#include <string>

namespace basic {

struct Diagnostic {
    int line;  // whole-source line
    std::string text;
    int column = -1;  // 0-based byte column of the token; -1: the whole line
    int length = 0;
};

}  // namespace basic
