/*
 * Reads and rewrites texts of "|"-separated entries held in 8-bit strings. A read goes through one
 * cached list that is parsed again only when the text differs from the last one read, so a run of
 * lookups in one request costs a single parse. A write leaves the cache alone: it parses into a
 * list of its own, changes or appends one entry and formats the whole list again. Since the cache
 * is compared by content, a text that was rewritten in place is noticed at the next read.
 */
#include "src/host/ParameterStrings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/os/AsciiText.h"

namespace {

std::string CutTo(const std::string& text, std::size_t length) {
    return text.size() > length ? text.substr(0, length) : text;
}

std::string CutName(const char* name) {
    // The bounded length keeps the scan within 255 characters even when no terminating zero comes
    // earlier; a null name becomes empty, which no parsed entry can match.
    return name ? std::string(name, strnlen(name, ParameterFieldLength)) : std::string();
}

// The text of the last ReadParameter and the entries parsed from it.
struct TParameterCache {
    char Text[ParameterWorkBufferSize] = {};
    std::size_t Length = 0;
    TParameterList List;
    std::size_t ParseCount = 0;

    // Parses `text` (cut to the copy's size) unless it equals the copy byte for byte.
    void Load(const char* text) {
        // At most 63,999 characters are taken, which leaves room in Text for the zero written
        // below. The lengths are compared first, so memcmp never looks at bytes left over from a
        // longer earlier text.
        const std::size_t length = strnlen(text, MaxParameterTextLength);
        if (length == Length && std::memcmp(text, Text, length) == 0) return;
        std::memcpy(Text, text, length);
        Text[length] = '\0';
        Length = length;
        List.Parse(Text);
        ++ParseCount;
    }
};

std::unique_ptr<TParameterCache> ParameterCache;

TParameterCache& EnsureParameterCache() {
    if (!ParameterCache) ParameterCache = std::make_unique<TParameterCache>();
    return *ParameterCache;
}

// Finds `name` in `text` through the cache; the value comes back cut to 255 and trimmed.
bool LookUp(const char* text, const std::string& name, std::string& value) {
    TParameterCache& cache = EnsureParameterCache();
    value.clear();
    // Leaves with the value already emptied and the cached text untouched, so an empty request
    // does not cost the next read a parse.
    if (!text || !*text) return false;
    cache.Load(text);
    const TParameter* found = cache.List.Find(name);
    if (!found) return false;
    // The cut comes before the trim, so leading blanks use up part of the 255: ten blanks and then
    // 250 letters come back as 245 letters.
    value = TrimParameterText(CutTo(found->Value, ParameterFieldLength));
    return true;
}

// Entries without "=" or with a blank name vanish here, while untouched values keep their blanks:
// setting B to 3 in "A=1 | B=2" gives "A=1 |B=3".
std::string Rewrite(const char* text, const std::string& name, const std::string& value) {
    TParameterList list;
    list.Parse(text);
    const std::string newName = CutTo(name, ParameterFieldLength);
    const std::string newValue = TrimParameterText(CutTo(value, ParameterFieldLength));
    if (TParameter* found = list.Find(newName)) {
        found->Value = newValue;
    } else if (std::string trimmed = TrimParameterText(newName); !trimmed.empty()) {
        // Reached only for a name that is not blank; with a blank one nothing is added, yet the
        // text is still brought into normal form.
        list.Add({std::move(trimmed), newValue});
    }
    return list.Format();
}

}  // namespace

std::string TrimParameterText(const std::string& text) { return os::Trimmed(text); }

bool SameParameterName(const std::string& a, const std::string& b) {
    return os::SameTextAscii(os::TrimmedView(a), os::TrimmedView(b));
}

TParameter* TParameterList::Find(const std::string& name) {
    for (TParameter& entry : entries_)
        if (SameParameterName(entry.Name, name)) return &entry;
    return nullptr;
}

const TParameter* TParameterList::Find(const std::string& name) const {
    // The cast is sound because the other overload changes nothing; the result is const again for
    // the caller.
    return const_cast<TParameterList*>(this)->Find(name);
}

void TParameterList::Parse(const char* text) {
    Clear();
    std::string_view rest = text ? text : "";
    while (true) {
        const std::size_t bar = rest.find('|');
        // Without a further bar the count is npos, and substr then takes all that is left as the
        // last entry.
        const std::string_view entry = rest.substr(0, bar);
        // Only the first "=" separates; a name keeps its first 255 characters before
        // trimming, a value its first 63,999 (the work buffer); no "=", no entry.
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view name = os::TrimmedView(entry.substr(0, std::min(equals, ParameterFieldLength)));
            if (!name.empty())
                Add({std::string(name), std::string(entry.substr(equals + 1, MaxParameterValueLength))});
        }
        // This test must come before the step below: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would never end.
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
}

std::string TParameterList::Format() const {
    std::string text;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Separator, name and "=" share one 255-character field; an overlong name loses
        // its "=" there, and the entry is dropped when the text is next parsed.
        std::string field = (i ? "|" : "") + entries_[i].Name + "=";
        // A first name keeps its "=" up to 254 characters, a later one only up to 253, because its
        // "|" takes a place too.
        text += CutTo(field, ParameterFieldLength);
        text += entries_[i].Value;
    }
    return text;
}

bool ReadParameter(const char* text, const char* name, TParameterField& value) {
    std::string found;
    const bool ok = LookUp(text, CutName(name), found);
    std::memcpy(value, found.data(), found.size());  // at most 255 characters
    // When the lookup failed, found is empty, so the caller's field becomes an empty string
    // instead of keeping old content.
    value[found.size()] = '\0';
    return ok;
}

bool ReadParameter(const char* text, const std::string& name, std::string& value) {
    return LookUp(text, CutTo(name, ParameterFieldLength), value);
}

void WriteParameter(char* buffer, std::size_t capacity, const char* name, const char* value) {
    if (!buffer || capacity == 0) return;
    // Works on a copy bounded by the capacity, so a buffer without a terminating zero is not read
    // past its end.
    const std::string current(buffer, strnlen(buffer, capacity));
    const std::string text =
        Rewrite(current.c_str(), CutName(name), value ? std::string(value, strnlen(value, ParameterFieldLength)) : "");
    // One byte is kept for the zero. With capacity 8, "A=1|B=25" is stored as "A=1|B=2": the cut
    // may fall inside a value, and the caller is not told.
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void WriteParameter(std::string& text, const std::string& name, const std::string& value) {
    text = Rewrite(text.c_str(), name, value);
}

void CreateParameterCache() { EnsureParameterCache(); }

// A later read makes a new cache, whose parse count starts again at 0.
void FreeParameterCache() { ParameterCache.reset(); }

std::size_t ParameterCacheParseCount() { return ParameterCache ? ParameterCache->ParseCount : 0; }
