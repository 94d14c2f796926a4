#include "Objects.h"

#include <algorithm>
#include <cctype>

namespace basic {

Obj::~Obj() {
    if (heap) heap->Unlink(this);
}

void FreeObject(Obj* o) {
    // Freeing an object releases what it holds; objects whose last reference that was wait
    // in this list instead of being freed inside the first one's destructor.
    static thread_local std::vector<Obj*>* pending = nullptr;
    if (pending) {
        pending->push_back(o);
        return;
    }
    std::vector<Obj*> list{o};
    pending = &list;
    while (!list.empty()) {
        Obj* x = list.back();
        list.pop_back();
        delete x;
    }
    pending = nullptr;
}

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A Collection: items in order, each with an optional key (compared without regard to case).
struct CollectionObj final : Obj {
    struct Entry {
        Value item;
        std::string key;  // lower case
        bool keyed = false;
    };
    std::vector<Entry> items;

    const char* ClassName() const override { return "Collection"; }
    void TakeContents(std::vector<Value>& out) override {
        for (Entry& e : items) out.push_back(std::move(e.item));
        items.clear();
    }

    // The position of an index or key argument: a number from 1, or a key.
    Err Find(const Value& which, size_t& at) const {
        const Value& w = Deref(which);
        if (w.t == VT::String) {
            const std::string k = Lower(w.s->s);
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].keyed && items[i].key == k) {
                    at = i;
                    return Err::None;
                }
            return Err::InvalidCall;
        }
        if (w.t == VT::Missing || w.t == VT::Object || w.t == VT::Array || w.t == VT::Record) return Err::TypeMismatch;
        int32_t n;
        if (Err e = ToLong(w, n); e != Err::None) return e;
        if (n < 1 || static_cast<size_t>(n) > items.size()) return Err::SubscriptRange;
        at = static_cast<size_t>(n) - 1;
        return Err::None;
    }

    Err Add(Value* a, int argc) {
        if (argc < 1 || Deref(a[0]).t == VT::Missing) return Err::ArgumentNotOptional;
        if (argc > 4) return Err::WrongArgCount;
        auto given = [&](int k) { return k < argc && Deref(a[k]).t != VT::Missing; };
        Entry e;
        if (given(1)) {
            const Value& key = Deref(a[1]);
            if (key.t != VT::String) return Err::TypeMismatch;
            e.key = Lower(key.s->s);
            e.keyed = true;
            for (const Entry& x : items)
                if (x.keyed && x.key == e.key) return Err::DuplicateKey;
        }
        size_t at = items.size();
        if (given(2) && given(3)) return Err::InvalidCall;
        if (given(2) || given(3)) {
            size_t k;
            Err f = Find(a[given(2) ? 2 : 3], k);
            if (f == Err::SubscriptRange) f = Err::InvalidCall;
            if (f != Err::None) return f;
            at = given(2) ? k : k + 1;
        }
        if (Err x = Assign(e.item, a[0]); x != Err::None) return x;
        e.item.fixed = false;
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
        return Err::None;
    }
};

CollectionObj* AsCollection(const Value& v) {
    const Value& d = Deref(v);
    return d.t == VT::Object && d.o ? dynamic_cast<CollectionObj*>(d.o) : nullptr;
}

}  // namespace

Obj* ObjectHeap::Make(ObjClass c) {
    Obj* o = nullptr;
    switch (c) {
        case ObjClass::Collection: o = new CollectionObj; break;
    }
    if (!o) return nullptr;
    o->heap = this;
    o->next = first_;
    if (first_) first_->prev = o;
    first_ = o;
    ++live_;
    return o;
}

void ObjectHeap::Unlink(Obj* o) {
    if (o->prev) o->prev->next = o->next;
    else first_ = o->next;
    if (o->next) o->next->prev = o->prev;
    o->prev = o->next = nullptr;
    o->heap = nullptr;
    --live_;
}

ObjectHeap::~ObjectHeap() {
    Sweep();
    while (first_) Unlink(first_);  // held from outside: they live on without the heap
}

void ObjectHeap::Sweep() {
    // Taking the contents out first keeps every object alive while the list is walked; the
    // references they held end together afterwards.
    std::vector<Value> held;
    for (Obj* o = first_; o; o = o->next) o->TakeContents(held);
    held.clear();
}

int ObjClassOf(const std::string& lowerName) { return lowerName == "collection" ? static_cast<int>(ObjClass::Collection) : -1; }

int NamedParamPosition(const std::string& member, const std::string& param) {
    static const struct {
        const char* member;
        std::vector<const char*> params;
    } kMembers[] = {
        {"add", {"item", "key", "before", "after"}},
        {"item", {"index"}},
        {"remove", {"index"}},
    };
    for (const auto& m : kMembers)
        if (member == m.member)
            for (size_t k = 0; k < m.params.size(); ++k)
                if (param == m.params[k]) return static_cast<int>(k);
    return -1;
}

Err CallMember(const Value& self, const std::string& member, Value* args, int argc, bool let, Value& out) {
    const Value& d = Deref(self);
    if (d.t != VT::Object) return Err::ObjectRequired;
    if (!d.o) return Err::WithNotSet;
    CollectionObj* c = AsCollection(d);
    if (!c) return Err::NoSuchMember;
    if (let) return member == "count" || member == "item" ? Err::WrongArgCount : Err::NoSuchMember;
    out = Value();
    if (member == "add") return c->Add(args, argc);
    if (member == "count") {
        if (argc) return Err::WrongArgCount;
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
            Value gone = std::move(c->items[at].item);  // freed after the list is whole again
            c->items.erase(c->items.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return Err::None;
    }
    return Err::NoSuchMember;
}

bool CollectionItemAt(const Value& self, size_t k, Value& out) {
    CollectionObj* c = AsCollection(self);
    if (!c || k >= c->items.size()) return false;
    out = c->items[k].item;
    out.fixed = false;
    return true;
}

std::string ObjectTypeName(const Value& v) {
    const Value& d = Deref(v);
    if (d.t != VT::Object) return TypeName(d.t);
    return d.o ? d.o->ClassName() : "Nothing";
}

size_t CollectionCount(const Value& v) {
    CollectionObj* c = AsCollection(v);
    return c ? c->items.size() : 0;
}

}  // namespace basic
