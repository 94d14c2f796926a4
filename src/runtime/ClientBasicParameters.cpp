/*
 * Holds script parameters as one text of "Name=Value" items in a process-wide buffer and converts
 * numbers to and from the text stored there. AddParameter appends to the buffer and ParameterValue
 * reads from it; both reach it through ParameterBuffer, which allocates it if needed. The
 * formatting and parsing functions don't touch the buffer. Writing uses the locale's decimal
 * separator, while reading accepts only a point.
 */
#include "src/runtime/ClientBasicParameters.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "src/host/ParameterStrings.h"

namespace clientbasic {
namespace {

std::unique_ptr<char[]>& Buffer() {
    static std::unique_ptr<char[]> buffer;
    return buffer;
}

std::string CutItem(std::string text) {
    if (text.size() > ItemLength) text.resize(ItemLength);
    return text;
}

char DecimalSeparator() {
    const std::lconv* conventions = std::localeconv();
    return conventions && conventions->decimal_point && conventions->decimal_point[0] ? conventions->decimal_point[0]
                                                                                       : '.';
}

}  // namespace

void CreateParameterBuffer() {
    // A second call keeps the allocation, so pointers to it stay valid, but it empties the
    // content.
    if (!Buffer()) Buffer() = std::make_unique<char[]>(ParameterBufferSize);
    Buffer()[0] = '\0';
}

// Pointers taken from ParameterBuffer dangle after this. A later ParameterBuffer call allocates a
// new, empty buffer.
void FreeParameterBuffer() { Buffer().reset(); }

char* ParameterBuffer() {
    if (!Buffer()) CreateParameterBuffer();
    return Buffer().get();
}

void ResetParameterBuffer() { ParameterBuffer()[0] = '\0'; }

void AddParameter(const char* name, const std::string& value) {
    char* buffer = ParameterBuffer();
    // The limit covers name, "=" and value together: with the name "A", at most 253 characters of
    // the value remain.
    std::string item = CutItem(CutItem(name ? name : "") + "=" + value);
    const size_t used = std::strlen(buffer);
    // The joining " | " counts towards the 255 as well, so a later item named "A" keeps at most
    // 250 characters of its value.
    if (used > 0) item = CutItem(" | " + item);
    // One byte stays reserved for the terminating zero. Returning before the copy leaves the
    // earlier items as they were.
    if (used + item.size() > ParameterBufferSize - 1) return;
    std::memcpy(buffer + used, item.c_str(), item.size() + 1);
}

std::string ParameterValue(const char* name) {
    std::string value;
    ReadParameter(ParameterBuffer(), std::string(name ? name : "").substr(0, ItemLength), value);
    return value;
}

std::string FormatGeneralReal(double value) {
    if (value == 0 || !std::isfinite(value)) return value == 0 ? "0" : (std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF");
    char digits[32];
    // One digit before the separator and 14 after it make the 15 significant digits. Rounding
    // happens here, and the code below only moves digits about. The sign is left out so that the
    // digits start at index 0.
    std::snprintf(digits, sizeof digits, "%.14e", std::fabs(value));  // d.dddddddddddddde+XX
    std::string mantissa(digits, 1);
    // Skips index 1, the separator snprintf wrote, whichever character the locale uses.
    mantissa.append(digits + 2, 14);
    int exponent = std::atoi(std::strchr(digits, 'e') + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    const char separator = DecimalSeparator();
    std::string text = value < 0 ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude >= 0.0001 && magnitude < 1e15) {
        if (exponent < 0) {
            text += "0";
            text += separator;
            // For 0.00015 the exponent is -4 and the mantissa "15", so three zeros go in between:
            // "0.00015".
            text.append(static_cast<size_t>(-exponent - 1), '0');
            text += mantissa;
        } else {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            std::string digitsPart = mantissa;
            // Restores zeros that were stripped above but belong to the whole part: 1500 has the
            // mantissa "15" and needs four digits. For 1234.5 nothing is added, and "12345" splits
            // into "1234" and "5".
            if (digitsPart.size() < whole) digitsPart.append(whole - digitsPart.size(), '0');
            text += digitsPart.substr(0, whole);
            if (digitsPart.size() > whole) {
                text += separator;
                text += digitsPart.substr(whole);
            }
        }
    } else {
        text += mantissa.substr(0, 1);
        if (mantissa.size() > 1) {
            text += separator;
            text += mantissa.substr(1);
        }
        text += "E";
        text += std::to_string(exponent);
    }
    return text;
}

int32_t ParseIntegerValue(const std::string& text) {
    if (text.empty()) return 0;
    const char* start = text.c_str();
    int base = 10;
    bool negative = false;
    if (*start == '+' || *start == '-') negative = *start++ == '-';
    if (*start == '$') {
        base = 16;
        ++start;
    } else if (start[0] == '0' && (start[1] == 'x' || start[1] == 'X')) {
        base = 16;
        start += 2;
    }
    // strtoull would itself skip blanks and accept another sign, so the first character must be a
    // digit. A letter in a decimal value passes here but fails the end test below.
    if (!std::isxdigit(static_cast<unsigned char>(*start))) return 0;
    // strtoull sets errno on overflow but doesn't clear it on success, so an old error would make
    // a good value read as 0.
    errno = 0;
    char* end = nullptr;
    unsigned long long magnitude = std::strtoull(start, &end, base);
    if (errno != 0 || *end != '\0') return 0;
    // Hexadecimal writes the 32 bits themselves (so $FFFFFFFF is -1); decimal must fit.
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull) return 0;
        uint32_t bits = static_cast<uint32_t>(magnitude);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    long long signedValue = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // The magnitude is tested too, because a huge value wraps in the signed conversion:
    // 18446744073709551615 would become -1 and look valid. "-2147483648" passes, "2147483648"
    // gives 0.
    if (magnitude > 0x80000000ull || signedValue > INT32_MAX || signedValue < INT32_MIN) return 0;
    return static_cast<int32_t>(signedValue);
}

double ParseRealValue(const std::string& text) {
    // Digits, one ".", an optional exponent; nothing else (not the locale's separator).
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." are accepted and a
    // lone "." is not.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        size_t expDigits = 0;
        while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e, ++expDigits;
        if (expDigits == 0) return 0;
        i = e;
    }
    if (i != text.size()) return 0;
    // "." whatever the locale says.
    const char* first = text.c_str() + (text[0] == '+' ? 1 : 0);
    // from_chars accepts a leading "-" but no "+", hence the skip above. It leaves the result
    // alone when the number is out of range, so the 0 set here is then returned.
    double parsed = 0;
    std::from_chars(first, text.c_str() + text.size(), parsed);
    return parsed;
}

}  // namespace clientbasic
