// The scanner: turns source text into tokens. A name carries its word's code from the one
// keyword table (Keywords.h), Kw::None for a plain name, so parsers test codes, not texts;
// comments, continuations and blanks disappear here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Keywords.h"
#include "Value.h"

namespace basic {

enum class Tok : uint8_t {
    Name,     // identifier or keyword; `text` lower case, `kw` its code, `suffix` one of % & ! # $ or 0
    Number,   // `value` holds the literal
    String,   // `text` holds the contents
    Op,       // `text`: one of + - * / \ ^ & = < > <= >= <> ( ) , ; : . #
    Newline,  // end of a line
    Error,    // a character or literal the scanner cannot read; `text` is the message
    End,
};

class TokenTable;

// What a token says besides its place. It follows from the source text the token covers,
// so a scan makes one for each distinct text and its tokens share it: a script's thousand
// "x" are one entry. Changing a token's field gives it an entry of its own first.
struct TokenEntry {
    TokenTable* table = nullptr;  // the scan's table that holds it, or none (an entry of its own)
    int32_t refs = 1;  // of an entry of its own: the tokens holding it (-1: never counted)
    Tok kind = Tok::End;  // of the tokens that share it
    char suffix = 0;
    Kw kw = Kw::None;
    int length = 0;    // bytes of source it covers
    std::string text;
    std::string spelling;
    Value value;

    // The entry of a default token (kind End, no text), shared by every thread.
    static TokenEntry* Empty();
    inline static void Retain(TokenEntry* e);
    inline static void Release(TokenEntry* e);
    // An entry of its own for a token about to change one of its fields.
    static TokenEntry* Own(TokenEntry* e);
};

// The entries of one scan, in blocks: freed when the last token holding one of them goes.
// A count for all of them, not one for each, keeps making and dropping tokens cheap.
class TokenTable {
   public:
    void Retain() { ++refs_; }
    void Release() {
        if (--refs_ == 0) delete this;
    }
    // A place for the entry, which stays put while the table lives.
    TokenEntry* Keep(TokenEntry&& e);

    TokenTable() = default;
    TokenTable(const TokenTable&) = delete;
    TokenTable& operator=(const TokenTable&) = delete;
    ~TokenTable();

   private:
    struct Block {
        TokenEntry* entries;  // room for `capacity`, the first `used` made
        size_t used, capacity;
    };
    int64_t refs_ = 0;
    std::vector<Block> blocks_;
};

void TokenEntry::Retain(TokenEntry* e) {
    if (e->table) e->table->Retain();
    else if (e->refs > 0) ++e->refs;
}
void TokenEntry::Release(TokenEntry* e) {
    if (e->table) e->table->Release();
    else if (e->refs > 0 && --e->refs == 0) delete e;
}

// The fields of a token that live in its entry, each read (and written) like the member it
// stands for: t.text == "x", t.kw == Kw::Dim, PushValue(t.value). They all are the one
// pointer of the token, so each starts with it (a union may read that common start
// through any of them). None can be copied out of its token.
namespace token_field {

// Gives the token an entry of its own and sets one field of it.
template <class T>
void Set(TokenEntry*& entry, T TokenEntry::*field, T v) {
    entry = TokenEntry::Own(entry);
    entry->*field = std::move(v);
}

// text and spelling: the operations of a const std::string.
template <std::string TokenEntry::*M>
struct String {
    TokenEntry* entry_;
    String() = default;
    String(const String&) = delete;
    String& operator=(const String& o) { return *this = o.str(); }
    String& operator=(std::string v) { return Set(entry_, M, std::move(v)), *this; }
    String& operator=(const char* v) { return *this = std::string(v); }

    const std::string& str() const { return entry_->*M; }
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }
    size_t size() const { return str().size(); }
    size_t length() const { return str().size(); }
    const char& operator[](size_t k) const { return str()[k]; }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    char front() const { return str().front(); }
    char back() const { return str().back(); }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }
    std::string substr(size_t pos = 0, size_t n = std::string::npos) const { return str().substr(pos, n); }
    template <class... A>
    size_t find(const A&... a) const { return str().find(a...); }
    template <class... A>
    int compare(const A&... a) const { return str().compare(a...); }

    friend bool operator==(const String& a, const String& b) { return a.str() == b.str(); }
    friend bool operator==(const String& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const String& a, const char* b) { return a.str() == b; }
    friend bool operator<(const String& a, const std::string& b) { return a.str() < b; }
    friend bool operator<(const std::string& a, const String& b) { return a < b.str(); }
    friend std::string operator+(const String& a, const String& b) { return a.str() + b.str(); }
    friend std::string operator+(const String& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const String& b) { return a + b.str(); }
    friend std::string operator+(const String& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const String& b) { return a + b.str(); }
    friend std::string operator+(const String& a, char b) { return a.str() + b; }
    friend std::string operator+(char a, const String& b) { return a + b.str(); }
};

// value, kw, suffix, length: read as the value they hold.
template <class T, T TokenEntry::*M>
struct Scalar {
    TokenEntry* entry_;
    Scalar() = default;
    Scalar(const Scalar&) = delete;
    Scalar& operator=(const Scalar& o) { return *this = o.Get(); }
    Scalar& operator=(T v) { return Set(entry_, M, std::move(v)), *this; }

    const T& Get() const { return entry_->*M; }
    operator const T&() const { return Get(); }
    // static_cast<int>(t.kw), as of the word's code.
    template <class U, class = std::enable_if_t<std::is_arithmetic_v<U> && std::is_enum_v<T>>>
    explicit operator U() const { return static_cast<U>(Get()); }
};

struct EntryRef {
    TokenEntry* entry_;
};

}  // namespace token_field

// Windows' layout of bit-fields starts a new unit where the field's type changes: with the
// other layout a token's column and kind share one, as on every other system.
#if defined(_WIN32) && defined(__GNUC__) && !defined(__clang__)
#define BASIC_TOKEN_LAYOUT __attribute__((gcc_struct))
#else
#define BASIC_TOKEN_LAYOUT
#endif

struct BASIC_TOKEN_LAYOUT Token {
    // The entry's fields: text (a Name's lower case, a String's contents, an Op, an Error's
    // message), spelling (the name or number as written, for messages), value (a Number's),
    // kw (a Name's word of the language, or Kw::None), suffix (a Name's % & ! # $ @, or 0)
    // and length (bytes of source it covers).
    union {
        token_field::EntryRef ref_;
        token_field::String<&TokenEntry::text> text;
        token_field::String<&TokenEntry::spelling> spelling;
        token_field::Scalar<Value, &TokenEntry::value> value;
        token_field::Scalar<Kw, &TokenEntry::kw> kw;
        token_field::Scalar<char, &TokenEntry::suffix> suffix;
        token_field::Scalar<int, &TokenEntry::length> length;
    };
    int line = 0;         // 1-based line in the whole source
    int column : 24 = 0;  // 0-based byte offset in its line (past the longest line, that limit)
    Tok kind : 8 = Tok::End;

    Token() : ref_{TokenEntry::Empty()} {}
    // A token holding `entry` (one reference handed over).
    Token(Tok k, int ln, int col, TokenEntry* entry) : ref_{entry}, line(ln), column(col), kind(k) {}
    Token(const Token& o) : ref_{o.ref_.entry_}, line(o.line), column(o.column), kind(o.kind) { TokenEntry::Retain(ref_.entry_); }
    Token(Token&& o) noexcept : ref_{o.ref_.entry_}, line(o.line), column(o.column), kind(o.kind) {
        o.ref_.entry_ = TokenEntry::Empty();
    }
    Token& operator=(const Token& o) {
        TokenEntry::Retain(o.ref_.entry_);
        TokenEntry::Release(ref_.entry_);
        ref_.entry_ = o.ref_.entry_;
        line = o.line, column = o.column, kind = o.kind;
        return *this;
    }
    Token& operator=(Token&& o) noexcept {
        std::swap(ref_.entry_, o.ref_.entry_);
        line = o.line, column = o.column, kind = o.kind;
        return *this;
    }
    ~Token() { TokenEntry::Release(ref_.entry_); }

    // The entry this token shares with every token of the same text.
    const TokenEntry& Entry() const { return *ref_.entry_; }
    // A Name that is a reserved word: the keyword table's column, as IsKeyword answers it.
    bool Reserved() const { return IsReserved(kw); }
};

// A reserved word of the language (lower case): never a variable's or a procedure's name.
// Words that are keywords only inside one statement (Step, Text, Binary ...) are none.
// The table's "reserved" column.
bool IsKeyword(const std::string& lowerName);

// Scans the whole source. Always ends with a Newline and an End token.
std::vector<Token> Scan(const std::string& source);

}  // namespace basic
