#include "FrameItems.h"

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
    int64_t n = a.dims > 0 ? 1 : 0;
    for (int k = 0; k < a.dims; ++k) n *= a.count[k];
    return n;
}

int64_t ChildCount(const Program& prog, const Value& v) {
    if (v.t == VT::Array) return v.a ? ElementCount(*v.a) : 0;
    if (v.t == VT::Record && v.a && v.a->record >= 0)
        return static_cast<int64_t>(std::min(prog.records[static_cast<size_t>(v.a->record)].fields.size(), v.a->data.size()));
    return 0;
}

std::string ElementTypeName(const Program& prog, const ArrObj* a) {
    if (!a) return "Variant";
    if (a->elem == VT::Record && a->record >= 0) return prog.records[static_cast<size_t>(a->record)].spelling;
    return a->elem == VT::Empty ? "Variant" : TypeName(a->elem);
}

// typed: the cell holds one type only (a declared type, an element of a typed array).
std::string TypeText(const Program& prog, const Value& v, bool typed) {
    if (v.t == VT::Array) return ElementTypeName(prog, v.a) + "()";
    if (v.t == VT::Record) return v.a && v.a->record >= 0 ? prog.records[static_cast<size_t>(v.a->record)].spelling : "Record";
    return typed ? TypeName(v.t) : std::string("Variant/") + TypeName(v.t);
}

void Describe(const Program& prog, std::string name, const Value& cell, bool typed, VarItem& out) {
    const Value& v = Deref(cell);
    out.name = std::move(name);
    out.type = TypeText(prog, v, typed || v.fixed);
    out.value = WatchText(prog, v);
    out.children = ChildCount(prog, v);
}

// Element index of an array, in the order its indices are written (the last index
// turning fastest): its name and its place in the elements, which keep the first index
// turning fastest.
void ElementAt(const ArrObj& a, int64_t index, std::string& name, size_t& at) {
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
        Describe(prog, name.spelling.empty() ? name.name : name.spelling, *cell, false, out);
        return true;
    }
    Value holder;
    if (!EvaluateWatchValue(prog, vm, frame, parent, holder)) return false;
    const Value& v = Deref(holder);
    if (index >= ChildCount(prog, v)) return false;
    if (v.t == VT::Array) {
        std::string name;
        size_t at = 0;
        ElementAt(*v.a, index, name, at);
        Describe(prog, std::move(name), v.a->At(at), v.a->elem != VT::Empty, out);
        return true;
    }
    const RecordType::Field& field = prog.records[static_cast<size_t>(v.a->record)].fields[static_cast<size_t>(index)];
    Describe(prog, field.spelling, v.a->data[static_cast<size_t>(index)], field.type != VT::Empty || field.isArray, out);
    return true;
}

}  // namespace basic
