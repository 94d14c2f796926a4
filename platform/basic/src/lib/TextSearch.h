// Substring search for the text functions (InStr, InStrRev, Replace, Split, Filter) and
// the Like operator: a needle is prepared once and then found in time linear in the text,
// byte for byte or without regard to letter case, forwards or backwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace basic {
namespace lib {

// The byte as the case-blind compare sees it (its lower-case form).
unsigned char FoldCase(unsigned char c);

class Needle {
   public:
    static constexpr size_t npos = std::string::npos;

    // noCase: letters match whatever their case. backward: prepared for FindLast only,
    // otherwise for Find and FindAll only.
    Needle(const std::string& needle, bool noCase, bool backward = false);

    size_t size() const { return pat_.size(); }

    // First start at or after from (0-based) in hay[0, n), or npos. An empty needle is
    // found at from itself while from <= n.
    size_t Find(const char* hay, size_t n, size_t from) const;
    size_t Find(const std::string& hay, size_t from) const { return Find(hay.data(), hay.size(), from); }
    // Start of the last occurrence that ends at or before end (exclusive), or npos.
    size_t FindLast(const std::string& hay, size_t end) const;
    // Every start at or after from of an occurrence inside hay[0, n), overlapping ones
    // included, in increasing order (out is cleared first). The needle is not empty.
    void FindAll(const char* hay, size_t n, size_t from, std::vector<size_t>& out) const;

   private:
    unsigned char Byte(char c) const {
        unsigned char b = static_cast<unsigned char>(c);
        return noCase_ ? FoldCase(b) : b;
    }

    std::string pat_;             // folded when case-blind, reversed when backward (unless plain)
    std::vector<uint32_t> fail_;  // fail_[k]: longest proper border of pat_[0, k]
    bool noCase_;
    bool plain_;  // a short needle compared byte for byte: the library's own search is faster
};

}  // namespace lib
}  // namespace basic
