#include "Keywords.h"

#include <array>

namespace basic {

namespace {

constexpr size_t kLongestWord = 12;
constexpr size_t kSlots = 512;  // a power of two, about three times the words: short probes

// The length and three letters: enough to spread the words, cheap for every name scanned.
constexpr uint32_t Hash(std::string_view s) {
    const size_t n = s.size();
    uint32_t h = static_cast<uint32_t>(n) * 0x9E3779B1u;
    h = (h ^ static_cast<unsigned char>(s[0])) * 0x01000193u;
    h = (h ^ static_cast<unsigned char>(s[n / 2])) * 0x01000193u;
    h = (h ^ static_cast<unsigned char>(s[n - 1])) * 0x01000193u;
    return h ^ (h >> 15);
}

// Open addressing by the text's hash; 0 marks an empty slot.
struct Table {
    std::array<Kw, kSlots> slots{};
    constexpr Table() {
        for (size_t k = 1; k < static_cast<size_t>(Kw::Count); ++k) {
            const Kw code = static_cast<Kw>(k);
            size_t at = Hash(KeywordInfoRow(code)) & (kSlots - 1);
            while (slots[at] != Kw::None) at = (at + 1) & (kSlots - 1);
            slots[at] = code;
        }
    }
    static constexpr std::string_view KeywordInfoRow(Kw k) {
        constexpr std::string_view kTexts[] = {
            "",
#define BASIC_KW_TEXT(code, text, spelling, reserved) text,
            BASIC_KEYWORDS(BASIC_KW_TEXT)
#undef BASIC_KW_TEXT
        };
        return kTexts[static_cast<size_t>(k)];
    }
};

constexpr Table kTable;

constexpr bool WordsFit() {
    for (size_t k = 1; k < static_cast<size_t>(Kw::Count); ++k)
        if (Table::KeywordInfoRow(static_cast<Kw>(k)).size() > kLongestWord) return false;
    return true;
}
static_assert(WordsFit(), "a word longer than the lookup reads");

}  // namespace

Kw KeywordOf(std::string_view w) {
    if (w.empty() || w.size() > kLongestWord) return Kw::None;
    for (size_t at = Hash(w) & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
        const Kw code = kTable.slots[at];
        if (code == Kw::None || KeywordInfoOf(code).text == w) return code;
    }
}

}  // namespace basic
