// Text helpers that read bytes, not the locale: the letters A-Z and a-z are folded and every
// other byte is left as it is, so names, keys and keywords compare the same in every process
// (whatever locale the host has set) and the bytes of UTF-8 or 8-bit text stay intact.
#pragma once

#include <string>
#include <string_view>

namespace os {

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string Lower(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

inline std::string Upper(std::string text) {
    for (char& c : text) c = UpperAscii(c);
    return text;
}

// Whether the two texts are equal with the letters a-z taken without regard to case.
constexpr bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// The blanks and control characters a trimmed text loses at its ends: codes 0 to 32.
constexpr bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

constexpr std::string_view TrimmedView(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

inline std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

}  // namespace os
