/*
 * Reads JSON text into a tree of values and writes such a tree back as text. Parsing is recursive
 * descent over one moving position, bounded by a depth limit and an item limit, and the first
 * failure is reported with the byte where reading stopped. Lookups fall back to a default when a
 * member is absent or of another type. Writing walks the tree recursively and turns stray bytes
 * into UTF-8.
 */
#include "platform/host/dap/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace host::dap {
namespace {

// Holds a view of the text and a reference to the limits, so both must outlive the reader. One
// reader serves one parse, since position, item count and error are not reset.
class TJsonReader {
public:
    TJsonReader(std::string_view text, const TJsonLimits& limits) : text_(text), limits_(limits) {}

    bool Read(TJson& value, std::string& error) {
        Blanks();
        if (!Value(value, 0)) {
            error = error_ + " at byte " + std::to_string(at_);
            return false;
        }
        Blanks();
        if (at_ != text_.size()) {
            error = "text after the JSON value at byte " + std::to_string(at_);
            return false;
        }
        return true;
    }

private:
    // Keeps the first reason given, and returns false so that callers can fail in one statement.
    bool Fail(const char* why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    bool AtEnd() const { return at_ >= text_.size(); }
    // The end of the text reads as a zero character, which matches no expected character, so
    // callers need no end check of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    void Blanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
    }
    // At the end of the text substr gives a shorter piece, so "tru" fails. In "truex" the word
    // passes and the x is refused by the caller.
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return Fail("unknown word");
        at_ += word.size();
        return true;
    }
    // One count for the whole text, not for each container: [1,[2,3]] counts 4, the inner array
    // being an item too.
    bool Counted() { return ++items_ <= limits_.maxItems || Fail("too many items"); }

    // The depth check bounds the recursion, and plain values count as a level: with a maxDepth of
    // 2, [1] is accepted but [[1]] is refused, its 1 being at depth 2.
    bool Value(TJson& value, size_t depth) {
        if (depth >= limits_.maxDepth) return Fail("nested too deeply");
        switch (Peek()) {
        case '{': return Object(value, depth);
        case '[': return Array(value, depth);
        case '"': {
            std::string text;
            if (!String(text)) return false;
            value = TJson(std::move(text));
            return true;
        }
        case 't': value = TJson(true); return Word("true");
        case 'f': value = TJson(false); return Word("false");
        case 'n': value = TJson(); return Word("null");
        default: return Number(value);
        }
    }

    bool Object(TJson& value, size_t depth) {
        ++at_;
        value = TJson::Object();
        Blanks();
        if (Peek() == '}') {
            ++at_;
            return true;
        }
        // After a comma the loop insists on another name, so a trailing comma is an error.
        for (;;) {
            Blanks();
            if (Peek() != '"') return Fail("a member name expected");
            std::string key;
            if (!String(key)) return false;
            Blanks();
            if (Peek() != ':') return Fail("':' expected");
            ++at_;
            Blanks();
            TJson member;
            if (!Counted() || !Value(member, depth + 1)) return false;
            // Repeated names are all kept, in order: for {"a":1,"a":2} Find gives 1, while Text()
            // writes both.
            value.Add(std::move(key), std::move(member));
            Blanks();
            if (Peek() == ',') {
                ++at_;
                continue;
            }
            if (Peek() == '}') {
                ++at_;
                return true;
            }
            return Fail("',' or '}' expected");
        }
    }

    bool Array(TJson& value, size_t depth) {
        ++at_;
        value = TJson::Array();
        Blanks();
        if (Peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            Blanks();
            TJson item;
            if (!Counted() || !Value(item, depth + 1)) return false;
            value.Push(std::move(item));
            Blanks();
            if (Peek() == ',') {
                ++at_;
                continue;
            }
            if (Peek() == ']') {
                ++at_;
                return true;
            }
            return Fail("',' or ']' expected");
        }
    }

    bool Hex4(unsigned& code) {
        // The length is checked once for all four digits, so the loop can read without looking for
        // the end.
        if (at_ + 4 > text_.size()) return Fail("\\u needs four hex digits");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            code <<= 4;
            if (c >= '0' && c <= '9') code |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') code |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') code |= static_cast<unsigned>(c - 'A' + 10);
            else return Fail("\\u needs four hex digits");
        }
        return true;
    }

    // Spreads the code over one to four bytes, six bits in each byte after the first: 0xE9 becomes
    // C3 A9.
    static void Utf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Starts on the character after the backslash; String() has already made sure there is one.
    bool Escape(std::string& out) {
        const char c = text_[at_++];
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return Fail("unknown escape");
        }
        unsigned code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return Fail("a lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (text_.substr(at_, 2) != "\\u") return Fail("a high surrogate without its low one");
            at_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without its low one");
            // Each half brings ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        Utf8(code, out);
        return true;
    }

    // Starts on the opening quote and ends after the closing one. Bytes from 0x80 up are copied
    // without a UTF-8 check.
    bool String(std::string& out) {
        ++at_;
        for (;;) {
            if (AtEnd()) return Fail("unterminated string");
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            // Without the cast, bytes from 0x80 up would be negative where char is signed and be
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a string");
            ++at_;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd()) return Fail("unterminated string");
            if (!Escape(out)) return false;
        }
    }

    bool Digits() {
        const size_t start = at_;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at_;
        return at_ > start;
    }

    bool Number(TJson& value) {
        const size_t start = at_;
        if (Peek() == '-') ++at_;
        // A leading zero stands alone: of 012 only the 0 is read, and the caller then refuses the
        // 12.
        if (Peek() == '0') {
            ++at_;
        } else if (!Digits()) {
            return Fail("a value expected");
        }
        if (Peek() == '.') {
            ++at_;
            if (!Digits()) return Fail("digits expected after '.'");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (Peek() == '+' || Peek() == '-') ++at_;
            if (!Digits()) return Fail("digits expected in the exponent");
        }
        // strtod needs a terminated string, which a view does not promise, so the checked
        // characters are copied.
        const std::string digits(text_.substr(start, at_ - start));
        const double number = std::strtod(digits.c_str(), nullptr);
        // Catches numbers too large for a double, such as 1e999, which strtod turns into infinity.
        if (!std::isfinite(number)) return Fail("a number out of range");
        value = TJson(number);
        return true;
    }

    std::string_view text_;
    const TJsonLimits& limits_;
    size_t at_ = 0;
    size_t items_ = 0;
    std::string error_;
};

// The length of the valid UTF-8 sequence at text[at], 0 when there is none.
size_t Utf8Length(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

// Valid multi-byte sequences are copied whole; another high byte is taken as one Latin-1
// character. A lone E9 before a "t" promises three bytes, fails the check and is written as C3 A9.
void WriteString(const std::string& text, std::string& out) {
    out += '"';
    for (size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const size_t length = Utf8Length(text, at)) {
            out.append(text, at, length);
            // One less than the length, because the loop's own step adds the last.
            at += length - 1;
        } else {
            // Latin-1
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out += '"';
}

// Whole numbers below 2^53 are written without point or exponent, so 3.0 becomes 3. Others get 17
// significant digits, enough to read back the same double, so 0.1 is written as
// 0.10000000000000001.
void WriteNumber(double number, std::string& out) {
    char text[32];
    if (std::floor(number) == number && std::fabs(number) < 9007199254740992.0)
        std::snprintf(text, sizeof text, "%.0f", number);
    else
        std::snprintf(text, sizeof text, "%.17g", number);
    out += text;
}

}  // namespace

// The pointer leads into this value, so it must not be used after the value is gone.
const TJson* TJson::Find(std::string_view key) const {
    for (const auto& member : members_)
        if (member.first == key) return &member.second;
    return nullptr;
}

std::string TJson::StringOr(std::string_view key, const std::string& fallback) const {
    const TJson* member = Find(key);
    return member && member->IsString() ? member->String() : fallback;
}

bool TJson::BoolOr(std::string_view key, bool fallback) const {
    const TJson* member = Find(key);
    return member && member->IsBool() ? member->Bool() : fallback;
}

// Nothing is rounded or clipped: 2.5 and 1e12 both give the fallback. The range is tested first
// because casting a double that does not fit an int is undefined.
int TJson::IntOr(std::string_view key, int fallback) const {
    const TJson* member = Find(key);
    if (!member || !member->IsNumber()) return fallback;
    const double number = member->Number();
    if (std::floor(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(number);
}

// Replaces the first member of that name where it stands, so the written order does not change; a
// new name goes to the end.
TJson& TJson::Set(const std::string& key, TJson value) {
    for (auto& member : members_)
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    members_.emplace_back(key, std::move(value));
    return *this;
}

// Appends without looking for the name, which spares the search Set() makes but lets duplicates
// in.
TJson& TJson::Add(std::string key, TJson value) {
    members_.emplace_back(std::move(key), std::move(value));
    return *this;
}

TJson& TJson::Push(TJson value) {
    items_.push_back(std::move(value));
    return *this;
}

std::string TJson::Text() const {
    std::string out;
    Write(out);
    return out;
}

// Appends to one shared string through all levels, with members in stored order and no blanks.
void TJson::Write(std::string& out) const {
    switch (kind_) {
    case TKind::Null: out += "null"; return;
    case TKind::Bool: out += bool_ ? "true" : "false"; return;
    case TKind::Number: WriteNumber(number_, out); return;
    case TKind::String: WriteString(string_, out); return;
    case TKind::Array:
        out += '[';
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i) out += ',';
            items_[i].Write(out);
        }
        out += ']';
        return;
    case TKind::Object:
        out += '{';
        for (size_t i = 0; i < members_.size(); ++i) {
            if (i) out += ',';
            WriteString(members_[i].first, out);
            out += ':';
            members_[i].second.Write(out);
        }
        out += '}';
        return;
    }
}

// Parses into a local value first, so on failure the caller's value is untouched and only error is
// set.
bool ParseJson(std::string_view text, TJson& value, std::string& error, const TJsonLimits& limits) {
    error.clear();
    TJsonReader reader(text, limits);
    TJson read;
    if (!reader.Read(read, error)) return false;
    value = std::move(read);
    return true;
}

}  // namespace host::dap
