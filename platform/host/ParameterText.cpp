/*
 * Cuts parameter texts into entries at each '|' and reads names, values and integers from them.
 * ParameterValue tells a missing entry from an empty value; ParameterOr gives an empty text for
 * both.
 */
#include "platform/host/ParameterText.h"

#include <charconv>
#include <cstring>

namespace host {

std::string BufferText(const char* buffer, int32_t capacity) {
    if (!buffer || capacity <= 0) return std::string();
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(capacity)));
}
namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

std::string TrimText(const std::string& text) {
    // The unsigned comparison keeps bytes above 127, which a signed char would make negative and
    // so trim away.
    size_t a = 0, b = text.size();
    while (a < b && static_cast<unsigned char>(text[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(text[b - 1]) <= 32) --b;
    return text.substr(a, b - a);
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

std::optional<std::string> ParameterValue(const std::string& text, const std::string& name) {
    const std::string wanted = TrimText(name);
    size_t start = 0;
    // In "A=1|B=2" the first entry ends at 3, so the search for B goes on at 4 and gives "2".
    // After the last entry start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        const size_t equals = entry.find('=');
        // Entries without '=' are skipped, and only the first one splits: "A=b=c" has the value
        // "b=c".
        if (equals != std::string::npos && SameText(TrimText(entry.substr(0, equals)), wanted))
            return TrimText(entry.substr(equals + 1));
        start = end + 1;
    }
    return std::nullopt;
}

std::string ParameterOr(const std::string& text, const std::string& name) {
    return ParameterValue(text, name).value_or(std::string());
}

std::optional<int> ParseInteger(const std::string& text) {
    const std::string trimmed = TrimText(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars accepts a minus sign but no plus, so the plus is stepped over here.
    if (first != last && *first == '+') ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Requiring end to reach last refuses texts such as "12x".
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

}  // namespace host
