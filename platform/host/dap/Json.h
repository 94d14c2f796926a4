// A small, strict JSON value, reader and writer for the debug adapter's messages. The
// reader takes RFC 8259 JSON only (no comments, no trailing commas, no leading zeros),
// within bounds: nesting, text length and the count of items are limited, so a hostile
// message costs little. Objects keep their members in order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::dap {

class TJson {
public:
    enum class TKind { Null, Bool, Number, String, Array, Object };

    TJson() = default;
    TJson(bool value) : kind_(TKind::Bool), bool_(value) {}
    TJson(int value) : kind_(TKind::Number), number_(value) {}
    TJson(double value) : kind_(TKind::Number), number_(value) {}
    TJson(std::string value) : kind_(TKind::String), string_(std::move(value)) {}
    TJson(const char* value) : kind_(TKind::String), string_(value ? value : "") {}
    static TJson Array() { return TJson(TKind::Array); }
    static TJson Object() { return TJson(TKind::Object); }

    TKind Kind() const { return kind_; }
    bool IsNull() const { return kind_ == TKind::Null; }
    bool IsObject() const { return kind_ == TKind::Object; }
    bool IsArray() const { return kind_ == TKind::Array; }
    bool IsString() const { return kind_ == TKind::String; }
    bool IsNumber() const { return kind_ == TKind::Number; }
    bool IsBool() const { return kind_ == TKind::Bool; }

    bool Bool() const { return bool_; }
    double Number() const { return number_; }
    const std::string& String() const { return string_; }
    const std::vector<TJson>& Items() const { return items_; }
    const std::vector<std::pair<std::string, TJson>>& Members() const { return members_; }

    // The member of an object with this key (the first), or null.
    const TJson* Find(std::string_view key) const;
    // Typed look-ups of a member: the fallback when it is missing or of another kind.
    std::string StringOr(std::string_view key, const std::string& fallback = {}) const;
    bool BoolOr(std::string_view key, bool fallback) const;
    // A whole number that fits an int; the fallback otherwise.
    int IntOr(std::string_view key, int fallback) const;

    // Builds: Set replaces a member of the same key or appends it; Push appends an item.
    TJson& Set(const std::string& key, TJson value);
    TJson& Push(TJson value);
    // Appends a member without looking for its key (the reader: the first one counts).
    TJson& Add(std::string key, TJson value);

    // The compact JSON text. Bytes that are no valid UTF-8 are read as Latin-1 (the
    // scripts' texts are 8-bit), so the text is always valid UTF-8.
    std::string Text() const;

private:
    explicit TJson(TKind kind) : kind_(kind) {}
    void Write(std::string& out) const;

    TKind kind_ = TKind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<TJson> items_;
    std::vector<std::pair<std::string, TJson>> members_;
};

struct TJsonLimits {
    size_t maxDepth = 64;
    // Array items and object members over the whole text: room for 100,000 breakpoints of
    // one setBreakpoints, with a bound on what one message can cost.
    size_t maxItems = 500000;
};

// Reads one JSON text (blanks around it allowed). False with the reason and its byte
// offset in error.
bool ParseJson(std::string_view text, TJson& value, std::string& error, const TJsonLimits& limits = {});

}  // namespace host::dap
