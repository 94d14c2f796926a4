// A compile error: its line and message.
#pragma once

#include <string>

namespace basic {

struct Diagnostic {
    int line;  // whole-source line
    std::string text;
};

}  // namespace basic
