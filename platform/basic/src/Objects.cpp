/*
 * Keeps a run's objects and carries out the calls a script makes on them. CallMember sends a call
 * to a host object, a Dictionary or a Collection, and argument positions for named arguments come
 * from the tables ParamPosition reads. Both containers pair an ordered vector with a map from key
 * to position, and the two must agree whenever a method returns. An ObjectHeap links its objects
 * in a list through the objects themselves; FreeObject destroys single ones, while Sweep empties
 * the linked ones together to break cycles.
 */
#include "Objects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>
#include <unordered_map>

#include "platform/os/AsciiText.h"

namespace basic {

// An object that has left its heap has a null heap here, so one that outlives the heap does not
// touch it.
Obj::~Obj() {
    if (heap) heap->Unlink(this);
}

void FreeObject(Obj* o) {
    if (o->Retire()) return;  // its Class_Terminate runs first
    // Freeing an object releases what it holds; objects whose last reference that was wait
    // in this list instead of being freed inside the first one's destructor.
    static thread_local std::vector<Obj*>* pending = nullptr;
    // An outer call on this thread is already deleting, so its loop takes this object too. A chain
    // of 100000 nested collections is thus freed by one loop, not by 100000 destructors inside
    // each other.
    if (pending) {
        pending->push_back(o);
        return;
    }
    std::vector<Obj*> list{o};
    pending = &list;
    while (!list.empty()) {
        Obj* x = list.back();
        // Taken off before the delete, because the delete may push further objects onto this same
        // list.
        list.pop_back();
        delete x;
    }
    // The list is a local of this call, so the pointer to it must not outlive the loop.
    pending = nullptr;
}

namespace {

// A Collection: items in order, each with an optional key (compared without regard to case).
struct CollectionObj final : Obj {
    struct Entry {
        Value item;
        std::string key;  // lower case
        bool keyed = false;
    };
    std::vector<Entry> items;
    std::unordered_map<std::string, size_t> keys;  // the position of each key

    const char* ClassName() const override { return "Collection"; }
    // Moves the items out without ending any reference, which lets Sweep walk its list while
    // nothing is freed.
    void TakeContents(std::vector<Value>& out) override {
        for (Entry& e : items) out.push_back(std::move(e.item));
        items.clear();
        keys.clear();
    }
    // Rebuilds the whole map, since an insert or erase in the middle shifts the position of what
    // follows. The cost grows with the length of the collection.
    void Reindex() {
        keys.clear();
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k].keyed) keys[items[k].key] = k;
    }
    // Needs at below items.size(), as Find delivers it.
    void Remove(size_t at) {
        Value gone = std::move(items[at].item);  // freed after the list is whole again
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
        Reindex();
    }

    // The position of an index or key argument: a number from 1, or a key.
    Err Find(const Value& which, size_t& at) const {
        const Value& w = Deref(which);
        // Text is looked up as a key even when it looks like a number: c("2") finds the key "2",
        // not the second item.
        if (w.t == VT::String) {
            auto it = keys.find(os::Lower(w.s->s));
            if (it == keys.end()) return Err::InvalidCall;
            at = it->second;
            return Err::None;
        }
        if (w.t == VT::Missing || w.t == VT::Object || w.t == VT::Array || w.t == VT::Record) return Err::TypeMismatch;
        int32_t n;
        if (Err e = ToLong(w, n); e != Err::None) return e;
        // The test for n < 1 comes first, so a negative number never reaches the unsigned cast.
        // With three items, 3 gives position 2 and 4 is out of range.
        if (n < 1 || static_cast<size_t>(n) > items.size()) return Err::SubscriptRange;
        at = static_cast<size_t>(n) - 1;
        return Err::None;
    }

    // Takes item, key, before and after in that order. The checks and the copy of the item come
    // before the insert, so a call that fails leaves the collection as it was.
    Err Add(Value* a, int argc) {
        if (argc < 1 || Deref(a[0]).t == VT::Missing) return Err::ArgumentNotOptional;
        if (argc > 4) return Err::WrongArgCount;
        // An argument may be absent in two ways: past argc, or passed as Missing to hold the place
        // of one left out.
        auto given = [&](int k) { return k < argc && Deref(a[k]).t != VT::Missing; };
        Entry e;
        if (given(1)) {
            const Value& key = Deref(a[1]);
            if (key.t != VT::String) return Err::TypeMismatch;
            e.key = os::Lower(key.s->s);
            e.keyed = true;
            // Keys are stored in lower case, so "Ab" is refused where "aB" exists.
            if (keys.count(e.key)) return Err::DuplicateKey;
        }
        size_t at = items.size();
        if (given(2) && given(3)) return Err::InvalidCall;
        if (given(2) || given(3)) {
            size_t k;
            Err f = Find(a[given(2) ? 2 : 3], k);
            // A place that does not exist is reported as an invalid call here, unlike in c(9):
            // Before:=1 on an empty collection ends this way.
            if (f == Err::SubscriptRange) f = Err::InvalidCall;
            if (f != Err::None) return f;
            // With three items, Before:=2 gives k = 1 and inserts at 1, After:=2 inserts at 2, and
            // After:=3 gives 3, which is an append.
            at = given(2) ? k : k + 1;
        }
        if (Err x = Assign(e.item, a[0]); x != Err::None) return x;
        e.item.fixed = false;
        // Has to be worked out before the insert changes the size.
        const bool last = at == items.size();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
        // An append moves no other item, so only its own key is entered; an insert further forward
        // shifts positions and needs the full rebuild.
        if (!last) Reindex();
        else if (items.back().keyed) keys[items.back().key] = at;
        return Err::None;
    }
};

// Null for Nothing and for values that are no object. The test of d.o must stay ahead of typeid,
// which throws std::bad_typeid for a dereferenced null pointer.
CollectionObj* AsCollection(const Value& v) {
    const Value& d = Deref(v);
    // the class is final: its type, compared, is the whole test (no walk of a hierarchy)
    return d.t == VT::Object && d.o && typeid(*d.o) == typeid(CollectionObj) ? static_cast<CollectionObj*>(d.o) : nullptr;
}

// A Dictionary (as the scripting runtime has it): keys of any scalar kind, each once, in the
// order added; text keys compare by bytes, or without regard to case (CompareMode 1).
struct DictionaryObj final : Obj {
    struct Entry {
        Value key, item;
    };
    // Holds the order of adding, which Keys, Items and For Each follow; index only speeds up the
    // search and can be rebuilt from it.
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> index;  // by NormalKey
    // Only 1 ignores case; another accepted value compares bytes. It feeds into NormalKey, so it
    // may change only while there are no entries, or the texts in index would no longer match.
    int32_t compareMode = 0;

    const char* ClassName() const override { return "Dictionary"; }
    void TakeContents(std::vector<Value>& out) override {
        for (Entry& e : entries) {
            out.push_back(std::move(e.key));
            out.push_back(std::move(e.item));
        }
        entries.clear();
        index.clear();
    }

    // The key as one text: its kind and value (1 and 1& are one key, 1 and "1" two).
    Err NormalKey(const Value& kin, std::string& out) const {
        const Value& k = Deref(kin);
        char buf[40];
        switch (k.t) {
            // The first letter keeps the kinds apart: the text "1" becomes "s1" and the number 1
            // becomes "n1".
            case VT::String: out = "s" + (compareMode == 1 ? os::Lower(k.s->s) : k.s->s); return Err::None;
            case VT::Empty: out = "e"; return Err::None;
            case VT::Null: out = "z"; return Err::None;
            case VT::Object:
                // An object is told by its address, so two objects with equal contents are two
                // keys.
                std::snprintf(buf, sizeof buf, "o%p", static_cast<void*>(k.o));
                out = buf;
                return Err::None;
            case VT::Missing: return Err::ArgumentNotOptional;
            case VT::Array: case VT::Record: return Err::TypeMismatch;
            default: {
                // The numeric kinds meet as a Double, which is why an Integer and a Long of the
                // same value share a key.
                double d;
                if (Err e = ToDouble(k, d); e != Err::None) return e;
                // Whole numbers (most keys) as their digits, as %.17g writes them below 1e15.
                if (std::fabs(d) < 1e15 && d == std::floor(d) && !(d == 0 && std::signbit(d))) {
                    out = "n" + std::to_string(static_cast<int64_t>(d));
                    return Err::None;
                }
                // 17 significant digits tell any two different finite Doubles apart: 0.1 becomes
                // "n0.10000000000000001". The longest such text has 25 characters, within buf.
                std::snprintf(buf, sizeof buf, "n%.17g", d);
                out = buf;
                return Err::None;
            }
        }
    }
    // Needed after an erase, which shifts positions, and after a key is renamed or removed. The
    // stored keys have passed NormalKey once already, on their way in.
    void Reindex() {
        index.clear();
        std::string n;
        for (size_t k = 0; k < entries.size(); ++k)
            if (NormalKey(entries[k].key, n) == Err::None) index[n] = k;
    }
    // Serves both Add, where mustBeNew turns a known key into an error, and assignment to Item,
    // which overwrites or adds.
    Err Put(const Value& key, const Value& item, bool mustBeNew) {
        std::string n;
        if (Err e = NormalKey(key, n); e != Err::None) return e;
        auto it = index.find(n);
        if (it != index.end()) {
            if (mustBeNew) return Err::DuplicateKey;
            // The entry keeps its place in the order and its key as first written, even if this
            // key differs in case under mode 1.
            return Assign(entries[it->second].item, item);
        }
        // Filled completely before it joins entries, so a failed Assign leaves no half-made entry
        // behind.
        Entry e;
        if (Err x = Assign(e.key, key); x != Err::None) return x;
        if (Err x = Assign(e.item, item); x != Err::None) return x;
        e.key.fixed = e.item.fixed = false;
        entries.push_back(std::move(e));
        // The new entry is the last, so the other positions still hold and no Reindex is needed.
        index[n] = entries.size() - 1;
        return Err::None;
    }
    // Copies the keys or the items, in the order added, into an array of their own; an empty
    // dictionary gives an array made from no values.
    Value Listed(bool keys) const {
        std::vector<Value> out;
        for (const Entry& e : entries) out.push_back(keys ? e.key : e.item);
        return MakeArray(std::move(out), 0, VT::Empty);
    }

    // The property assignments come first and the let test after them turns away the rest, so the
    // branches below it deal with reads and method calls only. Member names must arrive in lower
    // case.
    Err Call(const std::string& member, Value* a, int argc, bool let, Value& out) {
        // Asks for exactly n arguments: too few and too many are different errors.
        auto need = [&](int n) { return argc < n ? Err::ArgumentNotOptional : argc > n ? Err::WrongArgCount : Err::None; };
        if (member == "item" && let) {
            // The value assigned counts as an argument: d("k") = 5 arrives as a[0] = "k" and a[1]
            // = 5.
            if (Err e = need(2); e != Err::None) return e;
            return Put(a[0], a[1], false);
        }
        if (member == "comparemode" && let) {
            if (Err e = need(1); e != Err::None) return e;
            int32_t m;
            if (Err e = ToLong(a[0], m); e != Err::None) return e;
            if (!entries.empty() || m < 0) return Err::InvalidCall;
            compareMode = m;
            return Err::None;
        }
        if (member == "key" && let) {  // d.Key(old) = new
            if (Err e = need(2); e != Err::None) return e;
            std::string from, to;
            if (Err e = NormalKey(a[0], from); e != Err::None) return e;
            if (Err e = NormalKey(a[1], to); e != Err::None) return e;
            auto it = index.find(from);
            if (it == index.end()) return Err::InvalidCall;
            // This also refuses a new key that equals the old one, and under mode 1 one that
            // differs only in case.
            if (index.count(to)) return Err::DuplicateKey;
            if (Err e = Assign(entries[it->second].key, a[1]); e != Err::None) return e;
            // The entry stays where it was, but its text in index has changed.
            Reindex();
            return Err::None;
        }
        if (let) return Err::NoSuchMember;
        if (member == "add") {
            if (Err e = need(2); e != Err::None) return e;
            return Put(a[0], a[1], true);
        }
        if (member == "item" || member == "exists" || member == "remove") {
            if (Err e = need(1); e != Err::None) return e;
            std::string n;
            if (Err e = NormalKey(a[0], n); e != Err::None) return e;
            // One search serves three members, which differ in what a missing key means: False for
            // Exists, an error for Remove, a new entry for Item.
            auto it = index.find(n);
            if (member == "exists") {
                out = Value::Bool(it != index.end());
                return Err::None;
            }
            if (member == "remove") {
                if (it == index.end()) return Err::InvalidCall;
                Entry gone = std::move(entries[it->second]);  // freed after the table is whole again
                // Both uses of the iterator must come before Reindex, which clears the map it
                // points into.
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(it->second));
                Reindex();
                return Err::None;
            }
            if (it == index.end()) {  // reading a key that is not there adds it, Empty
                // Nothing is written to out, since CallMember has already reset it to Empty. The
                // search above just missed, so the demand for a new key cannot fail.
                if (Err e = Put(a[0], Value(), true); e != Err::None) return e;
                return Err::None;
            }
            out = entries[it->second].item;
            out.fixed = false;
            return Err::None;
        }
        if (member == "count" || member == "keys" || member == "items" || member == "removeall" || member == "comparemode") {
            if (Err e = need(0); e != Err::None) return e;
            if (member == "count") out = Value::Lng(static_cast<int32_t>(entries.size()));
            else if (member == "comparemode") out = Value::Lng(compareMode);
            else if (member == "removeall") {
                // The old entries are released at the end of this block, so whatever their release
                // sets off meets an empty dictionary.
                std::vector<Entry> gone = std::move(entries);
                entries.clear();
                index.clear();
            } else {
                out = Listed(member == "keys");
            }
            return Err::None;
        }
        return Err::NoSuchMember;
    }
};

DictionaryObj* AsDictionary(const Value& v) {
    const Value& d = Deref(v);
    return d.t == VT::Object && d.o && typeid(*d.o) == typeid(DictionaryObj) ? static_cast<DictionaryObj*>(d.o) : nullptr;
}

}  // namespace

Obj* ObjectHeap::Make(ObjClass c) {
    Obj* o = nullptr;
    switch (c) {
        case ObjClass::Collection: o = new CollectionObj; break;
        case ObjClass::Dictionary: o = new DictionaryObj; break;
    }
    return o ? Adopt(o) : nullptr;
}

// Hands them out in the order they retired. The heap's reference passes to the caller; null when
// none waits.
Obj* ObjectHeap::TakeRetired() {
    if (retired_.empty()) return nullptr;
    Obj* o = retired_.front();
    retired_.erase(retired_.begin());
    return o;
}

// Puts the object at the head of the list. Its prev must be null already, because Unlink takes a
// null prev to mean the first object.
Obj* ObjectHeap::Adopt(Obj* o) {
    o->heap = this;
    o->next = first_;
    if (first_) first_->prev = o;
    first_ = o;
    ++live_;
    return o;
}

// Only for an object in this heap's list: for a stray one with no prev, first_ would be
// overwritten and the list lost. Clearing heap keeps the destructor from unlinking a second time.
void ObjectHeap::Unlink(Obj* o) {
    if (o->prev) o->prev->next = o->next;
    else first_ = o->next;
    if (o->next) o->next->prev = o->prev;
    o->prev = o->next = nullptr;
    o->heap = nullptr;
    --live_;
}

ObjectHeap::~ObjectHeap() {
    // Frees what the objects hold among themselves, cycles included, so that only those with a
    // reference elsewhere remain for the loop.
    Sweep();
    while (first_) Unlink(first_);  // held from outside: they live on without the heap
}

// Breaks cycles that counting references cannot: if a holds b and b holds a, each keeps the other
// alive. Moving both contents into held leaves two empty objects, and clearing held ends the last
// reference to each.
void ObjectHeap::Sweep() {
    // Taking the contents out first keeps every object alive while the list is walked; the
    // references they held end together afterwards.
    closing_ = true;
    std::vector<Value> held;
    for (Obj* o : retired_) held.push_back(Value::Object(o));
    // The queue is emptied as its objects move to held, so TakeRetired cannot hand out one that is
    // about to be freed.
    retired_.clear();
    for (Obj* o = first_; o; o = o->next) o->TakeContents(held);
    // Cleared here and not left to the end of the function, because the objects must be freed
    // while closing_ is still true; otherwise they could wait for their Class_Terminate again.
    held.clear();
    closing_ = false;
}

// The name must be in lower case already. Collection answers 0, so a caller has to compare with -1
// and not test for zero.
int ObjClassOf(const std::string& lowerName) {
    if (lowerName == "collection") return static_cast<int>(ObjClass::Collection);
    if (lowerName == "dictionary") return static_cast<int>(ObjClass::Dictionary);
    return -1;
}

// Takes the identifier in any case, unlike ObjClassOf, and knows the Dictionary only.
int ObjClassOfProgId(const std::string& progId) {
    return os::Lower(progId) == "scripting.dictionary" ? static_cast<int>(ObjClass::Dictionary) : -1;
}

namespace {

struct MemberParams {
    const char* member;
    std::vector<const char*> params;
};
// The place in each list is the index in the argument array, so the order must match what Add and
// the other members read from it.
const MemberParams kCollectionParams[] = {
    {"add", {"item", "key", "before", "after"}}, {"item", {"index"}}, {"remove", {"index"}}};
// Here Add takes the key first, the Collection's takes the item first: Key:= is position 0 here
// and 1 there.
const MemberParams kDictionaryParams[] = {
    {"add", {"key", "item"}}, {"item", {"key"}}, {"exists", {"key"}}, {"remove", {"key"}}, {"key", {"key"}}};

// Compares exactly, so both names must be in lower case. An unknown member and an unknown
// parameter both give -1.
template <size_t N>
int PositionIn(const MemberParams (&table)[N], const std::string& member, const std::string& param) {
    for (const MemberParams& m : table)
        if (member == m.member)
            for (size_t k = 0; k < m.params.size(); ++k)
                if (param == m.params[k]) return static_cast<int>(k);
    return -1;
}

}  // namespace

// Null means an unknown member, while a known one without parameters, such as "now", gives a
// pointer to an empty list. The table is static, so the pointer stays good.
const std::vector<std::string>* TestObjectParams(const std::string& member) {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> members = {
        // Assert
        {"areequal", {"expected", "actual", "message"}}, {"arenotequal", {"expected", "actual", "message"}},
        {"sequenceequals", {"expected", "actual", "message"}}, {"istrue", {"condition", "message"}},
        {"isfalse", {"condition", "message"}}, {"isnothing", {"value", "message"}},
        {"isnotnothing", {"value", "message"}}, {"fail", {"message"}}, {"inconclusive", {"message"}},
        // Fakes
        {"msgbox", {}}, {"inputbox", {}}, {"now", {}}, {"date", {}}, {"timer", {}}, {"rnd", {}}, {"host", {"name"}},
        // a fake
        {"returns", {"value", "invocation"}}, {"verify", {"times", "message"}}, {"count", {}},
        {"argument", {"index", "call"}}, {"text", {"call"}}};
    for (const auto& [name, params] : members)
        if (name == member) return &params;
    return nullptr;
}

// Goes by the member's name alone, with no object at hand, so true is no promise for a given
// object: "add" with "before" is known, yet ParamPosition gives -1 for it on a Dictionary.
bool KnownParam(const std::string& member, const std::string& param) {
    if (const std::vector<std::string>* test = TestObjectParams(member))
        if (std::find(test->begin(), test->end(), param) != test->end()) return true;
    return PositionIn(kCollectionParams, member, param) >= 0 || PositionIn(kDictionaryParams, member, param) >= 0;
}

int ParamPosition(const Value& self, const std::string& member, const std::string& param) {
    // A dynamic_cast, since host objects are of classes derived from HostObj and a comparison of
    // exact types would miss them. For Nothing it yields null and the search goes on below.
    if (const Value& d = Deref(self); d.t == VT::Object && dynamic_cast<const HostObj*>(d.o)) {
        const std::vector<std::string>* params = TestObjectParams(member);
        if (!params) return -1;
        const auto at = std::find(params->begin(), params->end(), param);
        return at == params->end() ? -1 : static_cast<int>(at - params->begin());
    }
    if (AsDictionary(self)) return PositionIn(kDictionaryParams, member, param);
    // Also reached for Nothing and for values that are no object, so a position found here does
    // not prove that self is a Collection; CallMember reports those errors.
    return PositionIn(kCollectionParams, member, param);
}

// Tells a value that is no object from Nothing before it looks at the member. The answer is reset
// before the arguments are read, so out must not be self or one of args.
Err CallMember(const Value& self, const std::string& name, Value* args, int argc, bool let, Value& out) {
    const std::string& member = name.empty() ? std::string("item") : name;  // "": the default member
    const Value& d = Deref(self);
    if (d.t != VT::Object) return Err::ObjectRequired;
    if (!d.o) return Err::WithNotSet;
    if (auto* h = dynamic_cast<HostObj*>(d.o)) {
        out = Value();
        return h->CallHost(member, args, argc, let, out);
    }
    if (DictionaryObj* dict = AsDictionary(d)) {
        out = Value();
        return dict->Call(member, args, argc, let, out);
    }
    CollectionObj* c = AsCollection(d);
    if (!c) return Err::NoSuchMember;
    // Count and Item exist but cannot be assigned, which is a different error from a name the
    // Collection lacks.
    if (let) return member == "count" || member == "item" ? Err::WrongArgCount : Err::NoSuchMember;
    out = Value();
    if (member == "add") return c->Add(args, argc);
    if (member == "_newenum") {  // what a class's enumerator answers (VB_UserMemId = -4): For Each takes it
        if (argc) return Err::WrongArgCount;
        // The answer is the collection itself; the loop then fetches its items by position through
        // EnumItemAt.
        out = d;
        out.fixed = false;
        return Err::None;
    }
    if (member == "count") {
        if (argc) return Err::WrongArgCount;
        // Count is a Long of 32 bits, so 2147483647 is the largest it can give.
        if (c->items.size() > 0x7FFFFFFF) return Err::Overflow;
        out = Value::Lng(static_cast<int32_t>(c->items.size()));
        return Err::None;
    }
    if (member == "item" || member == "remove") {
        if (argc != 1) return argc == 0 ? Err::ArgumentNotOptional : Err::WrongArgCount;
        size_t at;
        if (Err e = c->Find(args[0], at); e != Err::None) return e;
        if (member == "item") {
            out = c->items[at].item;
            out.fixed = false;
        } else {
            c->Remove(at);
        }
        return Err::None;
    }
    return Err::NoSuchMember;
}

// Keeps no state between calls and tests k against the present size, so a loop whose body removes
// entries ends sooner instead of reading past the end.
bool EnumItemAt(const Value& self, size_t k, Value& out) {
    if (DictionaryObj* d = AsDictionary(self)) {
        if (k >= d->entries.size()) return false;
        out = d->entries[k].key;
        out.fixed = false;
        return true;
    }
    CollectionObj* c = AsCollection(self);
    if (!c || k >= c->items.size()) return false;
    out = c->items[k].item;
    out.fixed = false;
    return true;
}

int64_t EntryCount(const Value& self) {
    if (DictionaryObj* d = AsDictionary(self)) return static_cast<int64_t>(d->entries.size());
    if (CollectionObj* c = AsCollection(self)) return static_cast<int64_t>(c->items.size());
    const Value& o = Deref(self);
    // For other objects the number of fields is the object's own answer.
    if (o.t == VT::Object && o.o) return o.o->FieldCount();
    return -1;
}

// True says only that self is a Collection, so the caller must still look at e. When it is false,
// e is left untouched.
bool ReplaceCollectionItem(const Value& self, const Value& which, const Value& item, Err& e) {
    CollectionObj* c = AsCollection(self);
    if (!c) return false;
    size_t at = 0;
    e = c->Find(which, at);
    if (e == Err::None) e = Assign(c->items[at].item, item);
    if (e == Err::None) c->items[at].item.fixed = false;
    return true;
}

bool EntryAt(const Value& self, size_t k, Value& key, Value& item) {
    // Reset first, because the Collection branch never sets a key and must not leave the caller's
    // old one.
    key = Value();
    // An object that reports fields answers for itself. A negative count sends the call on to the
    // two containers.
    if (const Value& o = Deref(self); o.t == VT::Object && o.o && o.o->FieldCount() >= 0) return o.o->FieldAt(k, key, item);
    if (DictionaryObj* d = AsDictionary(self)) {
        if (k >= d->entries.size()) return false;
        key = d->entries[k].key;
        item = d->entries[k].item;
    } else if (CollectionObj* c = AsCollection(self); c && k < c->items.size()) {
        item = c->items[k].item;
    } else {
        return false;
    }
    key.fixed = item.fixed = false;
    return true;
}

// A value that is no object gets the name of its type.
std::string ObjectTypeName(const Value& v) {
    const Value& d = Deref(v);
    if (d.t != VT::Object) return TypeName(d.t);
    return d.o ? d.o->ClassName() : "Nothing";
}

}  // namespace basic
