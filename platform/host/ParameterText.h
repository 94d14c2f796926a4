// Reading the "Name=Value | ..." texts that arrive with the host's own processes. Names
// are trimmed and compared with the letters a-z folded; values are trimmed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The text a request's buffer holds: up to its terminator, within the capacity the sender
// gave (none at all for capacity 0).
std::string BufferText(const char* buffer, int32_t capacity);
// The value of the first entry called name; nothing when there is none.
std::optional<std::string> ParameterValue(const std::string& text, const std::string& name);
// The value, or an empty text when the entry is missing.
std::string ParameterOr(const std::string& text, const std::string& name);
// The text without the blanks and control characters (codes 0 to 32) at its ends.
std::string TrimText(const std::string& text);
// Whether two names or values are equal with the letters a-z folded.
bool SameText(const std::string& a, const std::string& b);
// A decimal integer with an optional sign; nothing for any other text or an overflow.
std::optional<int> ParseInteger(const std::string& text);

}  // namespace host
