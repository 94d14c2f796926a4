/*
 * Orders two texts by the user's locale without regard to case, giving a negative, zero or
 * positive result.
 */
#include <windows.h>

#include <climits>

#include "platform/os/OsText.h"

namespace os {

int CompareTextNoCase(const std::string& a, const std::string& b) {
    const int lengthA = a.size() > INT_MAX ? INT_MAX : static_cast<int>(a.size());
    const int lengthB = b.size() > INT_MAX ? INT_MAX : static_cast<int>(b.size());
    int result = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), lengthA, b.data(), lengthB);
    if (result == 0) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);  // the call failed: fall back to bytes
    // The call answers 1, 2 or 3; taking away CSTR_EQUAL (2) gives -1, 0 or 1.
    return result - CSTR_EQUAL;
}

}  // namespace os
