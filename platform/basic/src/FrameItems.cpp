#include "FrameItems.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Objects.h"
#include "Watch.h"

namespace basic {

namespace {

const std::vector<ScopeName>* FrameNames(const Program& prog, const Vm& vm, int frame) {
    if (frame == -1) return &prog.globalNames;
    int proc = 0, line = 0;
    if (!vm.FrameAt(frame, proc, line)) return nullptr;
    return &prog.procs[static_cast<size_t>(proc)].names;
}

int64_t ElementCount(const ArrObj& a) {
    // No dimensions must give 0, not the empty product 1. A zero count also gives 0, and ItemAt
    // then refuses each index before ElementAt could divide by that count.
    int64_t n = a.dims > 0 ? 1 : 0;
    for (int k = 0; k < a.dims; ++k) n *= a.count[k];
    return n;
}

// A collection or a dictionary lists its Count first, then its entries.
int64_t ChildCount(const Program& prog, const Value& v) {
    if (v.t == VT::Array) return v.a ? ElementCount(*v.a) : 0;
    if (v.t == VT::Record && v.a && v.a->record >= 0)
        return static_cast<int64_t>(std::min(prog.records[static_cast<size_t>(v.a->record)].fields.size(), v.a->data.size()));
    if (v.t == VT::Object && v.o && v.o->instance) return v.o->FieldCount();  // an object of a class: its fields
    if (v.t == VT::Object) {
        const int64_t entries = EntryCount(v);
        return entries < 0 ? 0 : entries + 1;
    }
    return 0;
}

// typed: the cell holds one type only (a declared type, an element of a typed array).
std::string TypeText(const Program& prog, const Value& v, bool typed) {
    if (v.t == VT::Object && v.o && v.o->instance) return v.o->ClassName();  // an object of the script's classes
    if (v.t == VT::Array) return ElementTypeName(prog, v.a) + "()";
    if (v.t == VT::Record) return v.a && v.a->record >= 0 ? prog.records[static_cast<size_t>(v.a->record)].spelling : "Record";
    return typed ? TypeName(v.t) : std::string("Variant/") + TypeName(v.t);
}

void Describe(const Program& prog, std::string name, const Value& cell, bool typed, VarItem& out) {
    const Value& v = Deref(cell);
    out.name = std::move(name);
    // Variables arrive with typed false, so v.fixed alone decides whether they show "Long" or
    // "Variant/Long".
    out.type = TypeText(prog, v, typed || v.fixed);
    out.value = WatchText(prog, v);
    out.children = ChildCount(prog, v);
}

// Element index of an array, in the order its indices are written (the last index
// turning fastest): its name and its place in the elements, which keep the first index
// turning fastest.
void ElementAt(const ArrObj& a, int64_t index, std::string& name, size_t& at) {
    // Take bounds (1 To 2, 0 To 2) and index 4. The last dimension gives 4 % 3 = 1 and leaves 1,
    // the first gives 1 % 2 = 1, so the name is "(2, 1)". The offset is 1 * 1 + 1 * 2 = 3.
    int64_t rel[kMaxDims] = {};
    for (int k = a.dims - 1; k >= 0; --k) {
        rel[k] = index % a.count[k];
        index /= a.count[k];
    }
    int64_t offset = 0, stride = 1;
    name = "(";
    for (int k = 0; k < a.dims; ++k) {
        offset += rel[k] * stride;
        stride *= a.count[k];
        name += (k ? ", " : "") + std::to_string(a.lb[k] + rel[k]);
    }
    name += ")";
    at = static_cast<size_t>(offset);
}

// A dictionary's key written as the watch literal that reads the same key ("apple" with
// its quotes, 2.5, True, #1/2/2026#, Empty). Characters a name must not carry (control
// characters, and "|", which separates the fronts' parameters) are written as Chr(n):
// "a" & Chr(124) & "b". False for a key no literal names (an object): it is shown, but
// nothing under it can be named.
bool KeyLiteral(const Value& key, std::string& out) {
    out.clear();
    switch (key.t) {
        case VT::String: {
            std::string quoted;  // the plain characters since the last Chr
            auto flush = [&](bool last) {
                if (!quoted.empty() || (last && out.empty())) out += (out.empty() ? "\"" : " & \"") + quoted + "\"";
                quoted.clear();
            };
            for (char c : key.AsStr()) {
                const unsigned char u = static_cast<unsigned char>(c);
                if (u < 32 || u == 127 || c == '|') {
                    flush(false);
                    out += (out.empty() ? "Chr(" : " & Chr(") + std::to_string(u) + ")";
                } else {
                    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                }
            }
            flush(true);
            return true;
        }
        case VT::Empty: out = "Empty"; return true;
        case VT::Null: out = "Null"; return true;
        case VT::Boolean: out = key.i ? "True" : "False"; return true;
        case VT::Byte: case VT::Integer: case VT::Long: out = std::to_string(key.i); return true;
        case VT::Date: {
            std::string text;
            if (ToStr(key, text) != Err::None) return false;
            out = "#" + text + "#";
            return true;
        }
        case VT::Object: out = ObjectTypeName(key); return false;
        default: break;
    }
    // Other numbers compare as Doubles: the shortest digits that read back the same (a
    // Single's as a Single literal, 1.1!).
    double d = 0;
    if (ToDouble(key, d) != Err::None || !std::isfinite(d)) return false;
    const bool single = key.t == VT::Single;
    char buf[40];
    for (int digits = single ? 6 : 15; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, d);
        if (single ? std::strtof(buf, nullptr) == static_cast<float>(d) : std::strtod(buf, nullptr) == d) break;
    }
    out = std::string(buf) + (single ? "!" : "");
    return true;
}

// Item index under a collection or dictionary: its Count, then a collection's items by
// position ("(1)") or a dictionary's items by key ("(\"apple\")").
bool ObjectItemAt(const Program& prog, const Value& v, int64_t index, VarItem& out) {
    if (v.o && v.o->instance) {
        Value name, field;
        if (!v.o->FieldAt(static_cast<size_t>(index), name, field)) return false;
        Describe(prog, name.AsStr(), field, false, out);
        return true;
    }
    if (index == 0) {
        out.name = "Count";
        out.type = "Long";
        out.value = std::to_string(EntryCount(v));
        return true;
    }
    Value key, item;
    if (!EntryAt(v, static_cast<size_t>(index - 1), key, item)) return false;
    if (ObjectTypeName(v) != "Dictionary") {
        Describe(prog, "(" + std::to_string(index) + ")", item, false, out);
        return true;
    }
    std::string literal;
    const bool named = KeyLiteral(Deref(key), literal);
    Describe(prog, "(" + literal + ")", item, false, out);
    if (!named) out.children = 0;
    return true;
}

}  // namespace

bool CountItems(const Program& prog, const Vm& vm, int frame, const std::string& parent, int64_t& count) {
    count = 0;
    if (parent.empty()) {
        const auto* names = FrameNames(prog, vm, frame);
        if (!names) return false;
        count = static_cast<int64_t>(names->size());
        return true;
    }
    Value v;
    if (!EvaluateWatchValue(prog, vm, frame, parent, v)) return false;
    // A parent that holds a plain value is a success with count 0, not a failure.
    count = ChildCount(prog, Deref(v));
    return true;
}

bool ItemAt(const Program& prog, const Vm& vm, int frame, const std::string& parent, int64_t index, VarItem& out) {
    out = VarItem();
    if (index < 0) return false;
    if (parent.empty()) {
        const auto* names = FrameNames(prog, vm, frame);
        if (!names || index >= static_cast<int64_t>(names->size())) return false;
        const ScopeName& name = (*names)[static_cast<size_t>(index)];
        const Value* cell = vm.LookupIn(frame, name.name);
        if (!cell) return false;
        Describe(prog, name.Shown(), *cell, false, out);
        return true;
    }
    Value holder;
    if (!EvaluateWatchValue(prog, vm, frame, parent, holder)) return false;
    const Value& v = Deref(holder);
    if (index >= ChildCount(prog, v)) return false;
    if (v.t == VT::Object) return ObjectItemAt(prog, v, index, out);
    if (v.t == VT::Array) {
        std::string name;
        size_t at = 0;
        ElementAt(*v.a, index, name, at);
        Describe(prog, std::move(name), v.a->At(at), v.a->elem != VT::Empty, out);
        return true;
    }
    const RecordType::Field& field = prog.records[static_cast<size_t>(v.a->record)].fields[static_cast<size_t>(index)];
    Describe(prog, field.Shown(), v.a->data[static_cast<size_t>(index)], field.type != VT::Empty || field.isArray, out);
    return true;
}

}  // namespace basic
