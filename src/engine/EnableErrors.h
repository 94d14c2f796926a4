// Texts of the engine wrapper's errors and default displays, in one place.
#pragma once

#include <stdexcept>
#include <string>

namespace enable {

inline constexpr const char* FileNotFoundText = "File Not found: \"%s\"";
inline constexpr const char* MalformedDirectiveText = "Malformed directive \"%s\"";
inline constexpr const char* IncludeNotFoundText = "Include file \"%s\" Not found";
inline constexpr const char* IncludeCycleText = "Include file \"%s\" includes itself";
inline constexpr const char* IncludeTooLongText = "Include file \"%s\" makes the script too long";
inline constexpr const char* ContextListErrorText = "Error deleting Context list item";
inline constexpr const char* ErrorBoxPrefix = "Error: \r\n";
inline constexpr const char* PrintBoxPrefix = "Print: \r\n";
inline constexpr const char* PrintExBoxPrefix = "PrintEx \r\n";

// Fills the one %s of a message text.
std::string FormatMessage(const char* text, const std::string& argument);

}  // namespace enable

// The engine wrapper's own error; carries nothing but its message.
class EEnableError : public std::runtime_error {
public:
    explicit EEnableError(const std::string& message) : std::runtime_error(message) {}
    EEnableError(const char* text, const std::string& argument)
        : std::runtime_error(enable::FormatMessage(text, argument)) {}
};
