/*
 * Works out what can be expanded under a watched value from its text alone: one pair of bounds for
 * an array, or the top-level field names of a record. Text of neither shape leaves a container
 * without items.
 */
#include "platform/host/dap/Variables.h"

#include <algorithm>

#include "platform/host/ParameterText.h"

namespace host::dap {

TContainer ParsedItems(const std::string& expression, const std::string& value, int limit) {
    TContainer container;
    container.kind = TContainer::Parsed;
    container.expression = expression;
    const size_t open = value.find('(');
    const size_t to = value.find(" To ");
    if (open != std::string::npos && to != std::string::npos && value.back() == ')' &&
        value.find(',') == std::string::npos) {
        // In "Long(1 To 3)" open is 4 and to is 6, so the cuts give "1" and "3". The comma test
        // above keeps out arrays of several dimensions.
        const auto lower = ParseInteger(value.substr(open + 1, to - open - 1));
        const auto upper = ParseInteger(value.substr(to + 4, value.size() - to - 5));
        if (lower && upper && *upper >= *lower) {
            container.lower = *lower;
            // With bounds 0 To 999 and a limit of 100, upper becomes 99.
            container.upper = std::min(*upper, *lower + limit - 1);
        }
    } else if (value.size() > 2 && value.front() == '{' && value.back() == '}') {
        // The names before the colons, outside quotes and braces.
        int depth = 0;
        bool quoted = false;
        std::string field;
        for (size_t i = 1; i + 1 < value.size(); ++i) {
            const char c = value[i];
            if (c == '"') quoted = !quoted;
            if (quoted) continue;
            if (c == '{' || c == '(') ++depth;
            if (c == '}' || c == ')') --depth;
            if (depth == 0 && c == ':') {
                container.fields.push_back(TrimText(field));
                field.clear();
            } else if (depth == 0 && c == ',') {
                // Drops the value gathered since the colon, so the next name starts empty.
                field.clear();
            } else if (depth == 0) {
                field += c;
            }
        }
    }
    return container;
}

}  // namespace host::dap
