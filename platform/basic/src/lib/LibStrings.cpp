// Text functions: searching and replacing with a compare mode, Split, Join, Filter, StrConv,
// and the wide-character forms of Chr and Asc.
#include <algorithm>

#include "lib/Lib.h"
#include "lib/TextSearch.h"
#include "platform/os/AsciiText.h"

namespace basic {
namespace {

using namespace lib;

// Position (0-based) of f in s at or after from, or npos; mode 1 ignores letter case.
size_t Find(const std::string& s, const std::string& f, size_t from, int mode) {
    // The Needle serves this one search only. Replace, Split and Filter look for the same text
    // many times, so they build one Needle themselves and keep it through their loops.
    return Needle(f, mode != 0).Find(s, from);
}

// Last position of f that ends at or before end (0-based, exclusive), or npos.
size_t FindLast(const std::string& s, const std::string& f, size_t end, int mode) {
    // The third argument prepares the needle for backward search; FindLast must not be called on a
    // needle made without it, because a longer or case-blind one is stored reversed.
    return Needle(f, mode != 0, true).FindLast(s, end);
}

// InStr([start,] text, find [, compare])
Err InStr(BuiltinEnv& env, Args a, int argc, Value& out) {
    int32_t start = 1;
    int k = 0, mode = 0;
    // The mode is read before the Null test below, so a bad compare argument is an error even when
    // the text is Null.
    if (Err e = CompareMode(env, a, argc, 3, mode); e != Err::None) return e;
    // With two arguments they are text and find; from three on the first is start and the others
    // move up by one. A compare argument therefore needs a start before it.
    if (argc >= 3) {
        if (Err e = Long(a[0], start); e != Err::None) return e;
        if (start < 1) return Err::InvalidCall;
        k = 1;
    }
    // Null in either text makes the answer Null, not an error. This must come before Read, which
    // reports Null as InvalidUseOfNull.
    if (IsNullArg(a[k]) || IsNullArg(a[k + 1])) { out = NullValue(); return Err::None; }
    TextArg text, find;
    if (Err e = text.Read(a[k]); e != Err::None) return e;
    if (Err e = find.Read(a[k + 1]); e != Err::None) return e;
    // These refer to strings that the TextArgs borrow or own, so text and find must outlive them.
    const std::string &s = text.str(), &f = find.str();
    // A start past the end finds nothing, not even an empty find. An empty text ends here too,
    // since start is at least 1.
    if (static_cast<size_t>(start) > s.size()) { out = Value::Lng(0); return Err::None; }
    // Positions are 1-based for the script and 0-based for the search: InStr(3, "abcabc", "b")
    // searches from 2, finds 4 and answers 5.
    size_t at = Find(s, f, static_cast<size_t>(start) - 1, mode);
    out = Value::Lng(at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1);
    return Err::None;
}

// InStrRev(text, find [, start [, compare]])
Err InStrRev(BuiltinEnv& env, Args a, int argc, Value& out) {
    // -1 stands for the end of the text and is replaced once the length is known; 0 and other
    // negative values are refused.
    int32_t start = -1;
    int mode = 0;
    if (Given(a, argc, 2))
        if (Err e = Long(a[2], start); e != Err::None) return e;
    if (start == 0 || start < -1) return Err::InvalidCall;
    if (Err e = CompareMode(env, a, argc, 3, mode); e != Err::None) return e;
    // Unlike InStr, there is no Null test first, so a Null text or find ends in InvalidUseOfNull.
    TextArg text, find;
    if (Err e = text.Read(a[0]); e != Err::None) return e;
    if (Err e = find.Read(a[1]); e != Err::None) return e;
    const std::string &s = text.str(), &f = find.str();
    if (start == -1) start = static_cast<int32_t>(s.size());
    if (static_cast<size_t>(start) > s.size()) { out = Value::Lng(0); return Err::None; }
    // An empty find is answered with start itself, which is 0 for an empty text with no start
    // given.
    if (f.empty()) { out = Value::Lng(start); return Err::None; }
    // The 1-based start serves unchanged as the exclusive 0-based end, so the whole match must lie
    // within the first start characters. InStrRev("abcabc", "bc", 5) passes over the match at 4,
    // which ends at 6, takes the one at 1 and answers 2.
    size_t at = FindLast(s, f, static_cast<size_t>(start), mode);
    out = Value::Lng(at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1);
    return Err::None;
}

// Replace(text, find, with [, start [, count [, compare]]]): the answer starts at start.
Err Replace(BuiltinEnv& env, Args a, int argc, Value& out) {
    TextArg text, find, with;
    if (Err e = text.Read(a[0]); e != Err::None) return e;
    if (Err e = find.Read(a[1]); e != Err::None) return e;
    if (Err e = with.Read(a[2]); e != Err::None) return e;
    const std::string &s = text.str(), &f = find.str(), &r = with.str();
    int32_t start = 1, count = -1;
    int mode = 0;
    if (Given(a, argc, 3))
        if (Err e = Long(a[3], start); e != Err::None) return e;
    if (Given(a, argc, 4))
        if (Err e = Long(a[4], count); e != Err::None) return e;
    if (Err e = CompareMode(env, a, argc, 5, mode); e != Err::None) return e;
    // A count of -1 means no limit and is the default, so only values below it are refused.
    if (start < 1 || count < -1) return Err::InvalidCall;
    if (static_cast<size_t>(start) > s.size()) return StrResult(std::string(), out);
    size_t at = static_cast<size_t>(start) - 1;  // the answer starts here
    // An empty find would match at every position without moving forward, so the text from start
    // is returned unchanged, as it is for a count of 0.
    if (f.empty() || count == 0) return StrResult(s.substr(at), out);
    const Needle needle(f, mode != 0);
    std::string o;
    // Each round copies the text before a match, then the replacement, and goes on behind the
    // match, so inserted text is never searched again. Replace("abcabc", "b", "X", 3) starts at
    // index 2, copies "ca", adds "X" and ends with "caXc".
    for (int32_t done = 0; count < 0 || done < count; ++done) {
        size_t k = needle.Find(s, at);
        if (k == std::string::npos) break;
        o.append(s, at, k - at);
        o += r;
        // Checked in every round so that a long replacement with many matches stops early;
        // StrResult checks the finished text once more.
        if (static_cast<int64_t>(o.size()) > GetLimits().maxString) return Err::OutOfStringSpace;
        at = k + f.size();
    }
    o.append(s, at, std::string::npos);
    return StrResult(std::move(o), out);
}

// Split(text [, delimiter [, limit [, compare]]]): a String array from 0.
Err Split(BuiltinEnv& env, Args a, int argc, Value& out) {
    TextArg text, delimiterText;
    std::string blank = " ";
    // Points at the default or at the text delimiterText holds, so a given delimiter needs no
    // extra copy.
    const std::string* given = &blank;
    int32_t limit = -1;
    int mode = 0;
    if (Err e = text.Read(a[0]); e != Err::None) return e;
    if (Given(a, argc, 1)) {
        if (Err e = delimiterText.Read(a[1]); e != Err::None) return e;
        given = &delimiterText.str();
    }
    const std::string &s = text.str(), &d = *given;
    if (Given(a, argc, 2))
        if (Err e = Long(a[2], limit); e != Err::None) return e;
    if (Err e = CompareMode(env, a, argc, 3, mode); e != Err::None) return e;
    if (limit < -1) return Err::InvalidCall;
    std::vector<Value> parts;
    // An empty text or a limit of 0 gives an array without elements, not one holding an empty
    // string.
    if (!s.empty() && limit != 0) {
        // Without a usable delimiter, or with room for one part only, the whole text is the single
        // element.
        if (d.empty() || limit == 1) {
            parts.push_back(Value::Str(s));
        } else {
            const Needle delimiter(d, mode != 0);
            size_t at = 0;
            for (;;) {
                // Stops one part short of the limit, because the rest of the text becomes the last
                // part: Split("a,b,c", ",", 2) gives "a" and "b,c".
                if (limit > 0 && static_cast<int32_t>(parts.size()) == limit - 1) break;
                size_t k = delimiter.Find(s, at);
                if (k == std::string::npos) break;
                parts.push_back(Value::Str(s.substr(at, k - at)));
                at = k + d.size();
            }
            // Added even when nothing is left, so a text that ends in a delimiter yields an empty
            // last element.
            parts.push_back(Value::Str(s.substr(at)));
        }
    }
    out = MakeArray(std::move(parts), 0, VT::String);
    return Err::None;
}

// The one-dimensional array argument of Join and Filter.
Err ListArg(const Value& v, const ArrObj*& arr) {
    const Value& d = Deref(v);
    if (d.t != VT::Array) return Err::TypeMismatch;
    // The null test comes first because an array value may have no array object; that case, like
    // zero dimensions, is reported as SubscriptRange. On success arr is only borrowed from the
    // argument.
    if (d.a && d.a->dims > 1) return Err::InvalidCall;
    if (!d.a || d.a->dims == 0) return Err::SubscriptRange;
    arr = d.a;
    return Err::None;
}

// Join(array [, delimiter])
Err Join(BuiltinEnv&, Args a, int argc, Value& out) {
    const ArrObj* arr = nullptr;
    if (Err e = ListArg(a[0], arr); e != Err::None) return e;
    std::string d = " ", o, item;
    if (Given(a, argc, 1))
        if (Err e = Text(a[1], d); e != Err::None) return e;
    for (size_t k = 0; k < arr->Size(); ++k) {
        // The delimiter goes before each element but the first, so none trails at the end. A Null
        // element fails the whole call through Text.
        if (k) o += d;
        if (Err e = Text(arr->At(k), item); e != Err::None) return e;
        o += item;
        if (static_cast<int64_t>(o.size()) > GetLimits().maxString) return Err::OutOfStringSpace;
    }
    return StrResult(std::move(o), out);
}

// Filter(array, match [, include [, compare]]): the elements that contain match (or not).
Err Filter(BuiltinEnv& env, Args a, int argc, Value& out) {
    const ArrObj* arr = nullptr;
    if (Err e = ListArg(a[0], arr); e != Err::None) return e;
    std::string match, item;
    bool include = true;
    int mode = 0;
    if (Err e = Text(a[1], match); e != Err::None) return e;
    if (Given(a, argc, 2))
        if (Err e = ToBool(a[2], include); e != Err::None) return e;
    if (Err e = CompareMode(env, a, argc, 3, mode); e != Err::None) return e;
    const Needle needle(match, mode != 0);
    std::vector<Value> kept;
    for (size_t k = 0; k < arr->Size(); ++k) {
        if (Err e = Text(arr->At(k), item); e != Err::None) return e;
        // An empty match is found at 0 in every element, so include keeps them all and its
        // opposite keeps none.
        bool has = needle.Find(item, 0) != std::string::npos;
        if (has == include) kept.push_back(Value::Str(item));
    }
    out = MakeArray(std::move(kept), 0, VT::String);
    return Err::None;
}

// StrComp(a, b [, compare]): -1, 0 or 1; Null when either is Null.
Err StrComp(BuiltinEnv& env, Args a, int argc, Value& out) {
    // Null wins over a bad compare argument here, since the mode is read only later.
    if (IsNullArg(a[0]) || IsNullArg(a[1])) { out = NullValue(); return Err::None; }
    TextArg first, second;
    // Needs no initial value: CompareMode sets it before anything else it does.
    int mode;
    if (Err e = first.Read(a[0]); e != Err::None) return e;
    if (Err e = second.Read(a[1]); e != Err::None) return e;
    const std::string &x = first.str(), &y = second.str();
    if (Err e = CompareMode(env, a, argc, 2, mode); e != Err::None) return e;
    int c = mode ? CompareNoCase(x, y) : x.compare(y);
    // The comparisons promise only a sign, so the result is reduced to -1, 0 or 1.
    out = Value::Int(c < 0 ? -1 : c > 0 ? 1 : 0);
    return Err::None;
}

// Decides where StrConv starts a new word. Hyphens and apostrophes are not breaks, so
// "o'neil-smith" becomes "O'neil-smith".
bool WordBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '\0'; }

// StrConv(text, conversion): 1 upper, 2 lower, 3 first letter of each word upper,
// 64 to wide characters, 128 from wide characters.
Err StrConv(BuiltinEnv&, Args a, int, Value& out) {
    std::string s;
    int32_t how;
    if (Err e = Text(a[0], s); e != Err::None) return e;
    if (Err e = Long(a[1], how); e != Err::None) return e;
    switch (how) {
        case 1: return StrResult(Upper(std::move(s)), out);
        case 2: return StrResult(Lower(std::move(s)), out);
        case 3: {
            // Lowering everything first leaves only the word starts to raise: "hELLO wORLD"
            // becomes "Hello World".
            s = Lower(std::move(s));
            bool start = true;
            for (char& c : s) {
                if (start) c = os::UpperAscii(c);
                start = WordBreak(c);
            }
            return StrResult(std::move(s), out);
        }
        case 64: {
            // vbUnicode: a Byte array's bytes are 8-bit characters, one each; of a text,
            // each byte of its two-byte characters becomes a character.
            if (IsByteArray(a[0])) return StrResult(RawBytes(a[0]), out);
            std::string o;
            // The low byte comes first and the high byte is written as zero, so "AB" becomes the
            // four characters A, 0, B, 0.
            for (char c : s) { o += c; o += '\0'; }
            return StrResult(std::move(o), out);
        }
        case 128:  // vbFromUnicode: one byte a character, as a Byte array
            out = ByteArrayOf(s);
            return Err::None;
        default: return Err::InvalidCall;
    }
}

// Codes from -32768 to -1 are the signed 16-bit form of 32768 to 65535, so -1 is taken as 65535.
// The result is always one character long.
Err ChrW(BuiltinEnv&, Args a, int, Value& out) {
    int32_t code;
    if (Err e = Long(a[0], code); e != Err::None) return e;
    if (code < -32768 || code > 65535) return Err::InvalidCall;
    if (code < 0) code += 65536;
    return StrResult(std::string(1, NarrowChar(static_cast<uint32_t>(code))), out);
}

// Reads the first character only, and an empty text is an error. The cast to unsigned char keeps
// bytes from 128 up from turning negative.
Err AscW(BuiltinEnv&, Args a, int, Value& out) {
    std::string s;
    if (Err e = Text(a[0], s); e != Err::None) return e;
    if (s.empty()) return Err::InvalidCall;
    int32_t code = WideCode(static_cast<unsigned char>(s[0]));
    // Codes above 32767 do not fit a 16-bit Integer and are returned as Long instead of going
    // negative.
    out = code > 32767 ? Value::Lng(code) : Value::Int(code);
    return Err::None;
}

// The two numbers are the fewest and the most arguments. The functions read their required
// arguments without asking Given, so a minimum must not be lowered without changing the function.
const Builtin kTable[] = {
    {"instr", 2, 4, false, InStr},       {"instrrev", 2, 4, false, InStrRev}, {"replace", 3, 6, true, Replace},
    {"split", 1, 4, false, Split},       {"join", 1, 2, true, Join},          {"filter", 2, 4, false, Filter},
    {"strcomp", 2, 3, false, StrComp},   {"strconv", 2, 3, false, StrConv},   {"chrw", 1, 1, true, ChrW},          {"ascw", 1, 1, false, AscW},
};

}  // namespace

// Hands out a pointer into kTable; the index in Library.cpp keeps addresses of its entries, so the
// table must stay static.
LibTable LibStringsTable() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

}  // namespace basic
