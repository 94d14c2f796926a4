// A search with a table of borders: on a mismatch the needle falls back to the longest
// part of what matched that is also its start, so the text is read once and never stepped
// back over, and a long needle that almost matches everywhere (a million "a" against
// "aaa...ab") costs no more than any other. Short byte-for-byte needles keep the standard
// library's search, whose worst case is bounded by their length and which is faster on
// ordinary text.
#include "lib/TextSearch.h"

#include <algorithm>
#include <string_view>

#include "platform/os/AsciiText.h"

namespace basic {
namespace lib {

namespace {

constexpr size_t kPlainMax = 32;

struct FoldTable {
    unsigned char t[256];
    FoldTable() {
        for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(os::LowerAscii(static_cast<char>(c)));
    }
};

}  // namespace

unsigned char FoldCase(unsigned char c) {
    static const FoldTable table;
    return table.t[c];
}

Needle::Needle(const std::string& needle, bool noCase, bool backward)
    : pat_(needle), noCase_(noCase), plain_(!noCase && needle.size() <= kPlainMax) {
    if (plain_) return;
    for (char& c : pat_) c = static_cast<char>(Byte(c));
    if (backward) std::reverse(pat_.begin(), pat_.end());
    fail_.assign(pat_.size(), 0);
    uint32_t k = 0;
    for (size_t i = 1; i < pat_.size(); ++i) {
        while (k > 0 && pat_[i] != pat_[k]) k = fail_[k - 1];
        if (pat_[i] == pat_[k]) ++k;
        fail_[i] = k;
    }
}

size_t Needle::Find(const char* hay, size_t n, size_t from) const {
    const size_t m = pat_.size();
    if (m == 0) return from <= n ? from : npos;
    if (from >= n || n - from < m) return npos;
    if (plain_) return std::string_view(hay, n).find(pat_, from);
    size_t j = 0;
    for (size_t i = from; i < n; ++i) {
        const char c = static_cast<char>(Byte(hay[i]));
        while (j > 0 && pat_[j] != c) j = fail_[j - 1];
        if (pat_[j] == c && ++j == m) return i + 1 - m;
    }
    return npos;
}

size_t Needle::FindLast(const std::string& hay, size_t end) const {
    const size_t m = pat_.size();
    end = std::min(end, hay.size());
    if (m > end) return npos;
    if (m == 0) return end;
    if (plain_) return std::string_view(hay).rfind(pat_, end - m);
    // pat_ is reversed: reading the text from end towards its start finds it from its end.
    size_t j = 0;
    for (size_t i = end; i-- > 0;) {
        const char c = static_cast<char>(Byte(hay[i]));
        while (j > 0 && pat_[j] != c) j = fail_[j - 1];
        if (pat_[j] == c && ++j == m) return i;
    }
    return npos;
}

void Needle::FindAll(const char* hay, size_t n, size_t from, std::vector<size_t>& out) const {
    out.clear();
    const size_t m = pat_.size();
    if (m == 0 || from >= n || n - from < m) return;
    if (plain_) {
        std::string_view h(hay, n);
        for (size_t k = h.find(pat_, from); k != npos; k = h.find(pat_, k + 1)) out.push_back(k);
        return;
    }
    size_t j = 0;
    for (size_t i = from; i < n; ++i) {
        const char c = static_cast<char>(Byte(hay[i]));
        while (j > 0 && pat_[j] != c) j = fail_[j - 1];
        if (pat_[j] == c && ++j == m) {
            out.push_back(i + 1 - m);
            j = fail_[m - 1];
        }
    }
}

}  // namespace lib
}  // namespace basic
