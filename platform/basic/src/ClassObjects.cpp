/*
 * Builds a script class's object from its definition, answers questions about its fields and
 * interfaces, and winds it down. Cells are made in the definition's order, so one index serves
 * both lists. Retire hands an object whose class has a terminate procedure to the heap, at most
 * once; TakeContents moves out its strings, arrays, records and objects.
 */
#include "ClassObjects.h"

namespace basic {

namespace {

// A new object's field: its declared value; arrays with bounds and records are its own.
Value NewCell(const Value& init) {
    Value cell;
    if ((init.t == VT::Array || init.t == VT::Record) && init.a) {
        // A plain copy could leave the new object sharing the definition's own array.
        cell = CloneArray(init.a);
        cell.t = init.t;
    } else {
        cell = init;
    }
    cell.fixed = init.fixed;
    return cell;
}

}  // namespace

ClassObject::ClassObject(const Program& program, int k) : prog(program), def(&program.classes[k]), index(k) {
    instance = true;
    fields.reserve(def->fields.size());
    for (const ClassDef::Field& f : def->fields) {
        fields.push_back(NewCell(f.init));
        fields.back().fixed = f.init.fixed;
    }
}

void ClassObject::TakeContents(std::vector<Value>& out) {
    for (Value& f : fields) {
        if (f.t == VT::Object || f.t == VT::Array || f.t == VT::Record || f.t == VT::String) {
            out.push_back(std::move(f));
            f = Value();
        }
    }
}

bool ClassObject::Retire() {
    // False means no Class_Terminate is to run: none is defined, it was already called, or the
    // heap is absent or closing.
    if (def->terminate < 0 || terminated || !heap || heap->Closing()) return false;
    terminated = true;
    refs = 1;  // the heap's, until Class_Terminate has run
    heap->Retire(this);
    return true;
}

bool ClassObject::Implements(const std::string& lowerName) const {
    // Through interfaces that implement others too (their cycles are compile errors).
    std::vector<int> todo(def->implements.begin(), def->implements.end());
    // The step limit ends the walk even on a cycle: with 3 classes, at most 16 steps.
    for (size_t n = 0; !todo.empty() && n < 4 * prog.classes.size() + 4; ++n) {
        const ClassDef& i = prog.classes[todo.back()];
        todo.pop_back();
        if (i.name == lowerName) return true;
        todo.insert(todo.end(), i.implements.begin(), i.implements.end());
    }
    return false;
}

bool ClassObject::FieldAt(size_t k, Value& name, Value& value) const {
    if (k >= fields.size()) return false;
    name = Value::Str(def->fields[k].spelling);
    value = fields[k];
    value.fixed = false;
    return true;
}


const ClassDef::Member* FindMember(const Program& prog, const ClassDef& d, const std::string& lowerName) {
    const ClassDef::Member* m = d.Find(lowerName);
    // A private member doesn't end the search; an interface may still supply the name.
    if (m && m->isPublic) return m;
    for (int i : d.implements) {
        const ClassDef& iface = prog.classes[i];
        if (!iface.Find(lowerName)) continue;
        // The implementing member counts even when it is private.
        if (const ClassDef::Member* impl = d.Find(iface.name + "_" + lowerName)) return impl;
    }
    return nullptr;
}

}  // namespace basic
