// Objects of the library: the Collection and the Dictionary, the heap that owns every object
// a run made, and the late-bound calls of their members (c.Add x, c(1), c.Count).
#pragma once

#include <string>
#include <vector>

#include "Value.h"

namespace basic {

// The classes `New` can make.
enum class ObjClass : int32_t { Collection = 0, Dictionary = 1 };

// Every object one machine made. When it ends it empties them all, which frees objects that
// hold each other (nothing else holds them by then).
class ObjectHeap {
   public:
    ObjectHeap() = default;
    ObjectHeap(const ObjectHeap&) = delete;
    ObjectHeap& operator=(const ObjectHeap&) = delete;
    ~ObjectHeap();
    // A new object of the class (one reference, the caller's), null for an unknown class.
    Obj* Make(ObjClass c);
    // Empties every object and frees those only objects held; the heap stays usable.
    void Sweep();
    void Unlink(Obj* o);
    size_t Live() const { return live_; }
    // An object made elsewhere (an object of a script's class) joins the heap.
    Obj* Adopt(Obj* o);
    Obj* First() const { return first_; }
    // Objects whose last reference ended and whose Class_Terminate has yet to run: the
    // heap holds them (one reference each) until the machine takes them to run it. While
    // the heap is emptied none waits: they are freed at once.
    void Retire(Obj* o) { retired_.push_back(o); }
    bool HasRetired() const { return !retired_.empty(); }
    Obj* TakeRetired();
    bool Closing() const { return closing_; }

   private:
    Obj* first_ = nullptr;
    size_t live_ = 0;
    std::vector<Obj*> retired_;
    bool closing_ = false;
};

// An object whose members are C++ calls of its own (the test library's Assert, Fakes and
// fakes, TestObjects.h). It holds no objects of the machine, so the heap never empties it.
struct HostObj : Obj {
    void TakeContents(std::vector<Value>&) override {}
    // As CallMember: the member (lower case), its arguments (Missing where left out, named
    // ones placed by TestObjectParams), the answer; let: assigns args[argc - 1] to it.
    virtual Err CallHost(const std::string& member, Value* args, int argc, bool let, Value& out) = 0;
};
// The members of the test library's objects (Assert, Fakes and the fake of a function),
// each with its parameters in order, so that their named arguments (Verify Times:=1)
// compile in every program, as those of the Collection do. Null for a member that is none
// of theirs.
const std::vector<std::string>* TestObjectParams(const std::string& member);

// The class a name in `New` or `As` means ("collection", "dictionary"), or -1.
int ObjClassOf(const std::string& lowerName);
// The class CreateObject makes for a program identifier ("Scripting.Dictionary"), or -1.
int ObjClassOfProgId(const std::string& progId);

// Whether some class's member has a parameter of that name (a named argument, Key:=).
bool KnownParam(const std::string& member, const std::string& param);
// The position of the named parameter in the member of the object's class, or -1.
int ParamPosition(const Value& self, const std::string& member, const std::string& param);

// Calls `member` of the object in `self` with argc arguments (Missing where left out): the
// answer in out. let: assigns args[argc - 1] to the property instead. An empty member is
// the default member (Item).
Err CallMember(const Value& self, const std::string& member, Value* args, int argc, bool let, Value& out);

// For Each over an object: a collection's item k (from 0), a dictionary's key k; false past
// the last.
bool EnumItemAt(const Value& self, size_t k, Value& out);
// What a debugger lists under an object: the items of a collection, the entries of a
// dictionary. EntryCount: how many, or -1 for Nothing and any other value. EntryAt: entry
// k (from 0), its item, and for a dictionary its key (Empty for a collection's item).
int64_t EntryCount(const Value& self);
bool EntryAt(const Value& self, size_t k, Value& key, Value& item);
// The object's own text for watches and TypeName: "Collection", "Nothing".
std::string ObjectTypeName(const Value& v);
// A debugger setting a collection's item, which the language itself cannot assign: the
// item at `which` (a position from 1, or a key) replaced, its key kept. False when self
// is no Collection; e the error of an index that is not there.
bool ReplaceCollectionItem(const Value& self, const Value& which, const Value& item, Err& e);


}  // namespace basic
