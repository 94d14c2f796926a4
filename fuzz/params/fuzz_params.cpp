// libFuzzer target: parameter strings. The input is a capacity (its first three bytes, 0 to
// 70,000), then a name, a value and a text to start from, cut at the first two 0x01 bytes.
// The text goes into a heap buffer of exactly that capacity (so AddressSanitizer sees any
// byte past it), the name is written with the value, and the result read back: when it
// fitted, ReadParameter answers the value as WriteParameter stores it (cut to 255
// characters and trimmed), and the string form writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "src/host/ParameterStrings.h"

namespace {

// The name and value a text can hold: no separator inside, a name that is not blank and
// fits its field with the "|" before it and the "=" after it.
bool Representable(const std::string& name, const std::string& value) {
    const std::string n = TrimParameterText(name.substr(0, ParameterFieldLength));
    if (n.empty() || n.size() + 2 > ParameterFieldLength) return false;
    for (const std::string* s : {&name, &value})
        if (s->find_first_of("|=") != std::string::npos || s->find('\0') != std::string::npos) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t capacity = (data[0] | data[1] << 8 | static_cast<size_t>(data[2]) << 16) % 70001;
    const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const size_t cut1 = rest.find('\x01');
    const size_t cut2 = cut1 == std::string::npos ? std::string::npos : rest.find('\x01', cut1 + 1);
    const std::string name = rest.substr(0, cut1).c_str();
    const std::string value = cut1 == std::string::npos ? std::string() : rest.substr(cut1 + 1, cut2 - cut1 - 1).c_str();
    const std::string text = cut2 == std::string::npos ? std::string() : rest.substr(cut2 + 1).c_str();

    // Reading the input's text as it is, from a buffer of its exact length.
    {
        auto exact = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(exact.get(), text.c_str(), text.size() + 1);
        TParameterField field;
        ReadParameter(exact.get(), name.c_str(), field);
        if (std::strlen(field) > ParameterFieldLength) std::abort();
    }

    std::unique_ptr<char[]> buffer(capacity ? new char[capacity] : nullptr);
    if (capacity) {
        const size_t n = std::min(text.size(), capacity - 1);
        std::memcpy(buffer.get(), text.data(), n);
        buffer[n] = 0;
    }
    WriteParameter(buffer.get(), capacity, name.c_str(), value.c_str());
    if (capacity == 0) return 0;
    const size_t written = strnlen(buffer.get(), capacity);
    if (written == capacity) std::abort();  // no terminator within the capacity

    // The string form from the same start: the buffer holds its text, or a cut of it.
    std::string whole(text.substr(0, capacity - 1).c_str());
    WriteParameter(whole, name, value);
    if (whole.compare(0, written, buffer.get(), written) != 0) std::abort();

    if (written + 1 < capacity && written <= MaxParameterTextLength && Representable(name, value)) {
        TParameterField field;
        if (!ReadParameter(buffer.get(), name.c_str(), field)) std::abort();
        const std::string stored = TrimParameterText(TrimParameterText(value.substr(0, ParameterFieldLength)).substr(0, ParameterFieldLength));
        if (stored != field) std::abort();
        std::string again;
        if (!ReadParameter(whole.c_str(), name, again) || again != stored) std::abort();
    }
    return 0;
}
