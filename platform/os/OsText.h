// Text comparison as the operating system offers it.
#pragma once

#include <string>

namespace os {

// Case-insensitive comparison by the user's locale: <0, 0, >0.
int CompareTextNoCase(const std::string& a, const std::string& b);

}  // namespace os
