// Process parameter strings: the "|"-separated Name=Value texts that every process request
// exchanged with the host carries, e.g. 'Command=BreakPoint | LineNumber=12'.
// ReadParameter looks one name up (through a cache keyed by the text's content);
// WriteParameter sets one name and rewrites the whole text in normal form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Names, read values and the fields the rewritten text is assembled in hold 255 characters.
constexpr std::size_t ParameterFieldLength = 255;
// The parser collects a value in a work buffer of this size, so a value holds 63,999
// characters; the cache's copy of a text has the same size, so does a text to read.
constexpr std::size_t ParameterWorkBufferSize = 64000;
constexpr std::size_t MaxParameterValueLength = ParameterWorkBufferSize - 1;
constexpr std::size_t MaxParameterTextLength = ParameterWorkBufferSize - 1;

// A 255-character field with its terminating zero, the out value of ReadParameter.
using TParameterField = char[ParameterFieldLength + 1];

// One parsed entry: the trimmed name and the raw (untrimmed) value.
struct TParameter {
    std::string Name;
    std::string Value;
};

// The entries of one text, in their order; the same name may occur more than once.
class TParameterList {
public:
    void Clear() { entries_.clear(); }
    void Add(TParameter parameter) { entries_.push_back(std::move(parameter)); }
    std::size_t Count() const { return entries_.size(); }
    const TParameter& operator[](std::size_t index) const { return entries_.at(index); }

    // The first entry whose name equals `name` (both trimmed, a-z folded); null if none.
    TParameter* Find(const std::string& name);
    const TParameter* Find(const std::string& name) const;

    // Replaces the content with the entries of `text` (null reads as empty).
    void Parse(const char* text);
    // The normal form: entries joined by "|", each "Name=Value".
    std::string Format() const;

private:
    std::vector<TParameter> entries_;
};

// Removes leading and trailing characters with codes 0 to 32.
std::string TrimParameterText(const std::string& text);
// Equality after trimming both sides, with only the letters a-z folded to A-Z.
bool SameParameterName(const std::string& a, const std::string& b);

// True when `text` holds an entry `name`; `value` is then its value cut to 255 characters
// and trimmed. Otherwise false and `value` empty. A null name reads as empty; a name is cut
// to 255 characters, a text to 63,999.
bool ReadParameter(const char* text, const char* name, TParameterField& value);
bool ReadParameter(const char* text, const std::string& name, std::string& value);

// Sets entry `name` (the first occurrence) to the trimmed `value`, or appends it, and
// rewrites the text in normal form. Name and value are cut to 255 characters first.
// The buffer form never writes more than `capacity` bytes: a longer result is cut and
// stays zero-terminated.
void WriteParameter(char* buffer, std::size_t capacity, const char* name, const char* value);
void WriteParameter(std::string& text, const std::string& name, const std::string& value);

// The library-wide cache of ReadParameter. Made at library start-up (or on first use) and
// freed at unload; not locked, every caller runs on the host's user-interface thread.
void CreateParameterCache();
void FreeParameterCache();
// How many times ReadParameter has parsed a text into the cache (for tests and benchmarks).
std::size_t ParameterCacheParseCount();
