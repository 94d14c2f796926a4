#include "Lexer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <algorithm>
#include <bit>

#include "Enable32.h"
#include "lib/Lib.h"
#include "platform/os/AsciiText.h"

namespace basic {

namespace {

// ASCII letters by the C locale's rule, without a call per character.
bool IsLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(unsigned char c) { return IsLetter(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c >= 0x80; }

}  // namespace

bool IsKeyword(const std::string& w) { return IsReserved(KeywordOf(w)); }

// Entries that live as long as the library: made in static storage and never destroyed (a
// token may outlive the other statics), never counted, so never freed either.
namespace {

template <class T>
T* MadeOnce() {
    alignas(T) static unsigned char storage[sizeof(T)];
    return new (storage) T;
}

}  // namespace

TokenEntry* TokenEntry::Empty() {
    static TokenEntry* const empty = [] {
        TokenEntry* e = MadeOnce<TokenEntry>();
        e->refs = -1;
        return e;
    }();
    return empty;
}

TokenEntry* TokenEntry::Own(TokenEntry* e) {
    if (!e->table && e->refs == 1) return e;
    auto copy = std::make_unique<TokenEntry>(*e);
    copy->table = nullptr;
    copy->refs = 1;
    Release(e);
    return copy.release();
}

TokenEntry* TokenTable::Keep(TokenEntry&& e) {
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
        // Blocks grow with the script: one for a short one, few allocations for a long one.
        const size_t capacity = blocks_.empty() ? 64 : std::min<size_t>(blocks_.back().capacity * 2, 4096);
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back({std::allocator<TokenEntry>().allocate(capacity), 0, capacity});
    }
    Block& b = blocks_.back();
    TokenEntry* kept = std::construct_at(b.entries + b.used, std::move(e));
    ++b.used;
    kept->table = this;
    return kept;
}

TokenTable::~TokenTable() {
    for (const Block& b : blocks_) {
        std::destroy_n(b.entries, b.used);
        std::allocator<TokenEntry>().deallocate(b.entries, b.capacity);
    }
}

// A token is its entry's pointer, its line and its column: the scan of a long script holds
// millions of them.
static_assert(sizeof(Token) == sizeof(void*) + 2 * sizeof(int32_t));

namespace {

// The entries of the operators and the line ends, the same in every script: made once for
// the process, shared by every scan and never counted.
class FixedEntries {
   public:
    TokenEntry* ops[128] = {};  // one-character operators, by their character
    TokenEntry *lessEqual, *greaterEqual, *notEqual;
    TokenEntry *lf, *crlf, *cr;

    static const FixedEntries& Get() {
        static const FixedEntries* const fixed = MadeOnce<FixedEntries>();
        return *fixed;
    }

    FixedEntries() {
        for (char c : std::string_view("+-*/\\^&=<>(),;:.#")) ops[static_cast<unsigned char>(c)] = Make(Tok::Op, std::string(1, c));
        lessEqual = Make(Tok::Op, "<=");
        greaterEqual = Make(Tok::Op, ">=");
        notEqual = Make(Tok::Op, "<>");
        lf = Make(Tok::Newline, "\n");
        crlf = Make(Tok::Newline, "\r\n");
        cr = Make(Tok::Newline, "\r");
    }

   private:
    TokenEntry entries_[23];
    size_t made_ = 0;

    TokenEntry* Make(Tok kind, const std::string& source) {
        TokenEntry* e = &entries_[made_++];
        e->refs = -1;
        e->kind = kind;
        e->length = static_cast<int>(source.size());
        if (kind == Tok::Op) e->text = source;
        return e;
    }
};

// The entries of the scan by the kind and the source text of their tokens, open addressing.
class EntryIndex {
   public:
    // Room for about as many texts as a source of this size has: most scripts never regrow.
    explicit EntryIndex(size_t sourceSize) : slots_(std::bit_ceil(std::clamp<size_t>(sourceSize / 8, 64, 1024))) {}

    TokenEntry* Find(Tok kind, std::string_view bytes, uint32_t hash) const {
        for (size_t k = hash & (slots_.size() - 1);; k = (k + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[k];
            if (!s.entry) return nullptr;
            if (s.hash == hash && s.entry->kind == kind && Same(s, bytes)) return s.entry;
        }
    }
    // The entry of a token whose text is `bytes`, found by none before.
    void Add(const char* bytes, uint32_t hash, TokenEntry* e) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        Put({bytes, e, hash});
        ++count_;
    }
    static uint32_t Hash(Tok kind, std::string_view bytes) {
        uint32_t h = 2166136261u ^ static_cast<uint32_t>(kind);
        for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }

   private:
    struct Slot {
        const char* bytes;  // in the source, which outlives the scan; as long as the entry's length
        TokenEntry* entry;
        uint32_t hash;
    };
    std::vector<Slot> slots_;
    size_t count_ = 0;

    // Most texts are a few bytes: compared here rather than by a call.
    static bool Same(const Slot& s, std::string_view bytes) {
        if (static_cast<size_t>(s.entry->length) != bytes.size()) return false;
        for (size_t k = 0; k < bytes.size(); ++k)
            if (s.bytes[k] != bytes[k]) return false;
        return true;
    }
    void Put(const Slot& s) {
        size_t k = s.hash & (slots_.size() - 1);
        while (slots_[k].entry) k = (k + 1) & (slots_.size() - 1);
        slots_[k] = s;
    }
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.entry) Put(s);
    }
};

class Scanner {
   public:
    explicit Scanner(const std::string& src) : src_(src), index_(src.size()) { scratch_.refs = -1; }

    std::vector<Token> Run() {
        // Every token but the last two takes at least one byte of the source, so this many
        // never regrow; a regrowth would hold the old and the new array at once (twice the
        // memory of the tokens), while room reserved and never written costs no memory.
        // A 32-bit build cannot spare that much address space, nor can a system that
        // refuses it: they grow from a guess.
        try {
            out_.reserve(sizeof(void*) >= 8 ? src_.size() + 2 : src_.size() / 3 + 16);
        } catch (const std::bad_alloc&) {
            out_.reserve(src_.size() / 3 + 16);
        }
        while (pos_ < src_.size()) Next();
        column_ = 0;  // what the end of the text adds has no place of its own
        CheckLineLength();
        AddNewline();
        if (pending_) Keep();
        Token end;
        end.kind = Tok::End;
        end.line = line_;
        out_.push_back(end);
        return std::move(out_);
    }

   private:
    const std::string& src_;
    size_t pos_ = 0;
    int line_ = 1;
    size_t lineStart_ = 0;
    int column_ = 0;  // of the token being read
    bool space_ = false;
    // The scan's own hold on its table, until the scan is over.
    struct Hold {
        TokenTable* table = new TokenTable;
        Hold() { table->Retain(); }
        ~Hold() { table->Release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    } hold_;
    TokenTable* const table_ = hold_.table;
    EntryIndex index_;
    // The entry of the last token while it is being read; the token then shares an entry
    // of the table for the same text or keeps this one there.
    TokenEntry scratch_;
    bool pending_ = false;
    std::vector<Token> out_;  // after scratch_: goes first

    std::string_view Bytes(size_t start) const { return std::string_view(src_).substr(start, pos_ - start); }

    // Past the end it answers '\0', so looking ahead needs no bounds check. A zero byte in the
    // source looks the same, which is why loops that must know the end compare pos_.
    char Peek(size_t k = 0) const { return pos_ + k < src_.size() ? src_[pos_ + k] : '\0'; }

    // A token whose entry the caller fills in.
    TokenEntry& Add(Tok kind) {
        if (pending_) KeepEarlier();
        scratch_.suffix = 0;
        scratch_.kw = Kw::None;
        scratch_.length = 0;
        scratch_.text.clear();
        scratch_.spelling.clear();
        scratch_.value = Value();
        out_.emplace_back(kind, line_, column_, &scratch_);
        pending_ = true;
        space_ = false;
        return scratch_;
    }
    // The token that covers the source from `start` to here, when one before covered the
    // same text: it shares that one's entry.
    bool AddShared(Tok kind, size_t start) {
        TokenEntry* found = index_.Find(kind, Bytes(start), EntryIndex::Hash(kind, Bytes(start)));
        if (!found) return false;
        if (pending_) KeepEarlier();
        table_->Retain();
        out_.emplace_back(kind, line_, column_, found);
        space_ = false;
        return true;
    }
    void AddFixed(TokenEntry* e) {
        if (pending_) KeepEarlier();
        out_.emplace_back(e->kind, line_, column_, e);
        space_ = false;
    }
    // A token read before another in one step (a Newline before its line's error): an entry
    // of its own, and only the last one of the step has its place.
    void KeepEarlier() {
        Keep();
        out_.back().column = 0;
    }
    // The last token gets its entry into the table.
    TokenEntry* Keep() {
        Token& t = out_.back();
        scratch_.kind = t.kind;
        TokenEntry* kept = table_->Keep(std::move(scratch_));
        scratch_.refs = -1;
        table_->Retain();
        t.ref_.entry_ = kept;
        pending_ = false;
        return kept;
    }
    // The last token, new, covers the source from `start` to here: it shares the entry of
    // one before of the same text, or its entry is kept for those after. An error's message
    // is its own.
    void Share(size_t start) {
        if (!pending_) return;
        scratch_.length = static_cast<int>(pos_ - start);
        const Tok kind = out_.back().kind;
        if (kind == Tok::Error) {
            Keep();
            return;
        }
        if (kind == Tok::Newline && pos_ - start <= 2) {
            const FixedEntries& fixed = FixedEntries::Get();
            out_.back().ref_.entry_ = src_[start] == '\n' ? fixed.lf : pos_ - start == 2 ? fixed.crlf : fixed.cr;
            pending_ = false;
            return;
        }
        const uint32_t hash = EntryIndex::Hash(kind, Bytes(start));
        if (TokenEntry* found = index_.Find(kind, Bytes(start), hash)) {
            table_->Retain();
            out_.back().ref_.entry_ = found;
            pending_ = false;
            return;
        }
        index_.Add(src_.data() + start, hash, Keep());
    }
    // One Newline per run of line ends; it keeps the line of the statement it ends.
    void AddNewline() {
        if (out_.empty() || out_.back().kind != Tok::Newline) Add(Tok::Newline);
    }
    void EndOfLine() { AddNewline(); }
    void SkipToLineEnd() {
        while (pos_ < src_.size() && src_[pos_] != '\n' && src_[pos_] != '\r') ++pos_;
    }
    void TakeLineBreak() {
        CheckLineLength();
        if (Peek() == '\r' && Peek(1) == '\n') pos_ += 2;
        else ++pos_;
        ++line_;
        lineStart_ = pos_;
    }
    // Every front hands over lines up to this length whole; a longer one is an error on its line.
    void CheckLineLength() {
        if (pos_ - lineStart_ <= ENA_MAX_LINE_LENGTH) return;
        Add(Tok::Error).text = ErrText(Err::LineTooLong, std::to_string(ENA_MAX_LINE_LENGTH));
    }

    // Where each token starts and how long it is (the language server's ranges).
    void Next() {
        const size_t before = out_.size(), start = pos_;
        // Past the longest line a token's column is the line's limit (the line is an error).
        column_ = static_cast<int>(std::min<size_t>(start - lineStart_, ENA_MAX_LINE_LENGTH + 1));
        NextToken();
        if (out_.size() > before) Share(start);
    }

    [[gnu::always_inline]] void NextToken() {
        unsigned char c = static_cast<unsigned char>(Peek());
        if (c == '\r' || c == '\n') {
            EndOfLine();
            TakeLineBreak();
            return;
        }
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == 0x1A) {
            ++pos_;
            space_ = true;
            return;
        }
        // " _" at the end of a line continues the statement on the next one.
        if (c == '_' && (space_ || pos_ == 0) && !IsNameChar(static_cast<unsigned char>(Peek(1)))) {
            size_t k = pos_ + 1;
            while (k < src_.size() && (src_[k] == ' ' || src_[k] == '\t')) ++k;
            if (k >= src_.size() || src_[k] == '\r' || src_[k] == '\n') {
                pos_ = k;
                if (pos_ < src_.size()) TakeLineBreak();
                space_ = true;
                return;
            }
        }
        if (c == '\'') {
            SkipToLineEnd();
            return;
        }
        if (IsNameStart(c)) return ScanName();
        if (c == '[' && ScanBracketName()) return;
        if (IsDigit(c) || (c == '.' && IsDigit(static_cast<unsigned char>(Peek(1))))) return ScanNumber();
        if (c == '&' && (Peek(1) == 'H' || Peek(1) == 'h' || Peek(1) == 'O' || Peek(1) == 'o')) return ScanRadix();
        if (c == '"') return ScanString();
        if (c == '#' && ScanDate()) return;
        static const std::string kOps = "+-*/\\^&=<>(),;:.#";
        if (c != 0 && kOps.find(static_cast<char>(c)) != std::string::npos) {
            const FixedEntries& fixed = FixedEntries::Get();
            ++pos_;
            TokenEntry* e = fixed.ops[c];
            if (c == '<' && Peek() == '=') e = fixed.lessEqual;
            else if (c == '<' && Peek() == '>') e = fixed.notEqual;
            else if (c == '>' && Peek() == '=') e = fixed.greaterEqual;
            if (e != fixed.ops[c]) ++pos_;
            AddFixed(e);
            return;
        }
        char buf[32];
        if (c >= 0x20 && c < 0x7F) std::snprintf(buf, sizeof buf, "'%c'", c);
        else std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
        Add(Tok::Error).text = ErrText(Err::BadCharacter, buf);
        ++pos_;
    }

    void ScanName() {
        size_t start = pos_;
        while (pos_ < src_.size() && IsNameChar(static_cast<unsigned char>(src_[pos_]))) ++pos_;
        const size_t n = pos_ - start;
        if (n == 3 && os::LowerAscii(src_[start]) == 'r' && os::LowerAscii(src_[start + 1]) == 'e' && os::LowerAscii(src_[start + 2]) == 'm') {
            SkipToLineEnd();
            return;
        }
        char s = Peek(), suffix = 0;
        // A suffix, unless it starts something else ("a&b" is a & b, "x!y" is unusual).
        if (s == '%' || s == '$' || s == '!' || s == '#' || s == '@' ||
            (s == '&' && !IsNameStart(static_cast<unsigned char>(Peek(1))))) {
            if (!(s == '!' && IsNameStart(static_cast<unsigned char>(Peek(1))))) {
                suffix = s;
                ++pos_;
            }
        }
        if (AddShared(Tok::Name, start)) return;
        TokenEntry& e = Add(Tok::Name);
        e.spelling.assign(src_, start, pos_ - start);
        e.text.resize(n);
        for (size_t k = 0; k < n; ++k) e.text[k] = os::LowerAscii(src_[start + k]);
        e.kw = KeywordOf(e.text);
        e.suffix = suffix;
    }

    // [name]: a name written in brackets, as members that are no names of the language are
    // (c.[_NewEnum]); never a keyword. False when no "]" closes it on the line.
    bool ScanBracketName() {
        size_t end = pos_ + 1;
        while (end < src_.size() && src_[end] != ']' && src_[end] != '\n' && src_[end] != '\r') ++end;
        if (end >= src_.size() || src_[end] != ']' || end == pos_ + 1) return false;
        const size_t start = pos_ + 1, n = end - start;
        TokenEntry& e = Add(Tok::Name);
        e.spelling.assign(src_, start, n);
        e.text.resize(n);
        for (size_t k = 0; k < n; ++k) e.text[k] = os::LowerAscii(src_[start + k]);
        pos_ = end + 1;
        return true;
    }

    void ScanNumber() {
        size_t start = pos_;
        bool real = false;
        while (IsDigit(static_cast<unsigned char>(Peek()))) ++pos_;
        if (Peek() == '.') {
            real = true;
            ++pos_;
            while (IsDigit(static_cast<unsigned char>(Peek()))) ++pos_;
        }
        if ((Peek() == 'e' || Peek() == 'E' || Peek() == 'd' || Peek() == 'D') &&
            (IsDigit(static_cast<unsigned char>(Peek(1))) ||
             ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(static_cast<unsigned char>(Peek(2)))))) {
            real = true;
            pos_ += 2;
            while (IsDigit(static_cast<unsigned char>(Peek()))) ++pos_;
        }
        std::string text = src_.substr(start, pos_ - start);
        for (char& ch : text)
            if (ch == 'd' || ch == 'D') ch = 'E';
        char suffix = 0;
        char s = Peek();
        if (s == '%' || s == '&' || s == '!' || s == '#' || s == '@') {
            suffix = s;
            ++pos_;
        }
        if (AddShared(Tok::Number, start)) return;
        double d = std::strtod(text.c_str(), nullptr);
        TokenEntry& t = Add(Tok::Number);
        t.spelling = text;
        if (!std::isfinite(d)) {
            out_.back().kind = Tok::Error;
            t.text = ErrText(Err::NumberOverflow, text.substr(0, 40));
            return;
        }
        MakeNumber(t, d, real, suffix);
    }

    void MakeNumber(TokenEntry& t, double d, bool real, char suffix) {
        switch (suffix) {
            case '%':
                if (d != std::floor(d) || d > 32767 || d < -32768) return Fail(t, Err::NumberOverflow);
                t.value = Value::Int(static_cast<int32_t>(d));
                return;
            case '&':
                if (d != std::floor(d) || d > 2147483647.0) return Fail(t, Err::NumberOverflow);
                t.value = Value::Lng(static_cast<int32_t>(d));
                return;
            case '!':
                if (d > 3.4028234663852886e38) return Fail(t, Err::NumberOverflow);
                t.value = Value::Sng(static_cast<float>(d));
                return;
            case '#': t.value = Value::Dbl(d); return;
            case '@':  // read from its digits: a Double would lose the last ones
                t.value = Value::Str(t.spelling);
                if (Coerce(t.value, VT::Currency) != Err::None) return Fail(t, Err::NumberOverflow);
                return;
            default: break;
        }
        if (!real && d <= 32767) t.value = Value::Int(static_cast<int32_t>(d));
        else if (!real && d <= 2147483647.0) t.value = Value::Lng(static_cast<int32_t>(d));
        else t.value = Value::Dbl(d);
    }

    // The last token, as an error.
    void Fail(TokenEntry& t, Err e) {
        out_.back().kind = Tok::Error;
        t.text = ErrText(e, t.spelling.substr(0, 40));
    }

    // A date literal #12/21/2026#, #10:30:00 AM#, #2026-12-21 10:30#: the text up to the next
    // "#" on the line reads as a date. Text without a date or time separator is none
    // (Print #1, 2#), nor is a file number that a comma follows (Print #1, Jan#).
    bool ScanDate() {
        size_t end = pos_ + 1;
        bool digit = false, letter = false, separator = false, comma = false;
        for (;; ++end) {
            if (end >= src_.size()) return false;
            unsigned char ch = static_cast<unsigned char>(src_[end]);
            if (ch == '#') break;
            if (std::isdigit(ch)) digit = true;
            else if (std::isalpha(ch)) letter = true;
            else if (ch == '/' || ch == '-' || ch == ':') separator = true;
            else if (ch == ',') comma = true;
            else if (ch != ' ' && ch != '\t' && ch != '.') return false;
            if (end - pos_ > 64) return false;
        }
        if (!digit || !(separator || letter) || (comma && !letter)) return false;
        if (comma && !out_.empty() && out_.back().kind == Tok::Name) {
            switch (out_.back().kw) {
                case Kw::Print: case Kw::Write: case Kw::Input: case Kw::Get: case Kw::Put: case Kw::Seek:
                case Kw::Close: case Kw::As: case Kw::Lock: case Kw::Unlock: case Kw::Width: return false;
                default: break;
            }
        }
        std::string text = src_.substr(pos_ + 1, end - pos_ - 1);
        double serial;
        if (!lib::ParseDate(text, serial)) {
            // Digits and separators alone are meant as a date: say it is none (#2/30/2026#).
            if (letter || comma) return false;
            Add(Tok::Error).text = ErrText(Err::BadDate, "#" + text + "#");
            pos_ = end + 1;
            return true;
        }
        const size_t start = pos_;
        pos_ = end + 1;
        if (AddShared(Tok::Number, start)) return true;
        TokenEntry& t = Add(Tok::Number);
        t.spelling = "#" + text + "#";
        t.value = Value::Date(serial);
        return true;
    }

    void ScanRadix() {
        int base = (Peek(1) == 'H' || Peek(1) == 'h') ? 16 : 8;
        size_t start = pos_;
        pos_ += 2;
        uint64_t v = 0;
        int digits = 0;
        bool overflow = false;
        for (;;) {
            int c = std::tolower(static_cast<unsigned char>(Peek()));
            int dgt = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
            if (dgt >= base) break;
            v = v * base + dgt;
            if (v > 0xFFFFFFFFull) overflow = true, v &= 0xFFFFFFFFull;
            ++digits;
            ++pos_;
        }
        char suffix = 0;
        if (Peek() == '&' || Peek() == '%') suffix = Peek(), ++pos_;
        if (AddShared(Tok::Number, start)) return;
        TokenEntry& t = Add(Tok::Number);
        t.spelling = src_.substr(start, pos_ - start);
        if (digits == 0 || overflow) return Fail(t, digits == 0 ? Err::BadNumber : Err::NumberOverflow);
        // Up to 16 bits make an Integer (&HFFFF is -1), more a Long, as Basic reads them.
        if (suffix != '&' && v <= 0xFFFF) t.value = Value::Int(static_cast<int16_t>(static_cast<uint16_t>(v)));
        else if (suffix == '%') return Fail(t, Err::NumberOverflow);
        else t.value = Value::Lng(static_cast<int32_t>(static_cast<uint32_t>(v)));
    }

    void ScanString() {
        const size_t start = pos_++;
        std::string text;
        for (;;) {
            if (pos_ >= src_.size() || Peek() == '\r' || Peek() == '\n') {
                Add(Tok::Error).text = ErrText(Err::UnterminatedString);
                return;
            }
            char c = src_[pos_++];
            if (c == '"') {
                if (Peek() == '"') {
                    text += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            text += c;
        }
        if (!AddShared(Tok::String, start)) Add(Tok::String).text = std::move(text);
    }
};

}  // namespace

// The tokens own their strings, so the list stays valid after the source is gone.
std::vector<Token> Scan(const std::string& source) { return Scanner(source).Run(); }

}  // namespace basic
