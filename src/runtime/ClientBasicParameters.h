// The shared parameter buffer of the script host functions and the value formats the
// Add and Get functions use. One buffer for the whole process; it keeps its content from
// one script run to the next, only ResetParameters empties it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace clientbasic {

inline constexpr size_t ParameterBufferSize = 8192;  // with its terminating zero
inline constexpr size_t ItemLength = 255;

// Allocated empty at module load, freed at unload.
void CreateParameterBuffer();
void FreeParameterBuffer();
char* ParameterBuffer();
void ResetParameterBuffer();

// Appends "Name=Value" (joined by " | " to what is there), each part cut to 255
// characters. An item that would not fit the buffer is not added at all.
void AddParameter(const char* name, const std::string& value);
// The value of name in the buffer: trimmed, at most 255 characters, empty when absent.
std::string ParameterValue(const char* name);

// The general real format: at most 15 significant digits, no trailing zeros, fixed for
// 0.0001 <= |v| < 1E15 and 0, else scientific ("1E20", "1.5E-5"); the locale's separator.
std::string FormatGeneralReal(double value);
// A decimal integer with an optional sign, or hexadecimal after "$" or "0x"; 0 for an
// empty or malformed value or one outside 32 bits.
int32_t ParseIntegerValue(const std::string& text);
// A decimal number with "." and an optional exponent; 0 when malformed.
double ParseRealValue(const std::string& text);

}  // namespace clientbasic
