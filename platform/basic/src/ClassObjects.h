// Objects of the script's class modules: a class (Program.h's ClassDef) and a cell for each
// of its fields. The cells never move while the object lives: a running procedure of the
// class refers to them from its own slots.
#pragma once

#include <string>
#include <vector>

#include "Objects.h"
#include "Program.h"

namespace basic {

struct ClassObject final : Obj {
    ClassObject(const Program& program, int index);
    const char* ClassName() const override { return def->spelling.c_str(); }
    // The fields' values go; their cells stay (emptied).
    void TakeContents(std::vector<Value>& out) override;
    bool Retire() override;
    bool Implements(const std::string& lowerName) const override;
    int64_t FieldCount() const override { return static_cast<int64_t>(fields.size()); }
    bool FieldAt(size_t k, Value& name, Value& value) const override;

    const Program& prog;
    const ClassDef* def;
    int index;  // in Program::classes
    std::vector<Value> fields;
    bool terminated = false;  // Class_Terminate has been called (or is running)
};

// The object of one of the script's classes a value holds (through a reference too), or null.
inline ClassObject* AsInstance(const Value& v) {
    const Value& d = Deref(v);
    return d.t == VT::Object && d.o && d.o->instance ? static_cast<ClassObject*>(d.o) : nullptr;
}

// What obj.name means for an object of the class: a Public member, or the member that
// implements an interface's member of that name (Shape_Area for Area); null: none.
const ClassDef::Member* FindMember(const Program& prog, const ClassDef& d, const std::string& lowerName);

}  // namespace basic
