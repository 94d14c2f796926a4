// Object lifetime, which no script can show: an object ends with its last reference, objects
// that hold each other end with the heap that made them, a long chain ends without deep
// recursion; and a paused program's objects as watches show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Enable32.h"
#include "Harness.h"
#include "Objects.h"

namespace {

using basic::CallMember;
using basic::ObjClass;
using basic::ObjectHeap;
using basic::Value;

Value NewCollection(ObjectHeap& heap) { return Value::Object(heap.Make(ObjClass::Collection)); }

void Add(const Value& c, const Value& item) {
    Value args[1] = {item}, out;
    ASSERT_EQ(CallMember(c, "add", args, 1, false, out), basic::Err::None);
}

TEST(Objects, LiveWhileReferencedFreedWithTheLastReference) {
    ObjectHeap heap;
    {
        Value a = NewCollection(heap);
        {
            Value inner = NewCollection(heap);
            Add(a, inner);
        }
        EXPECT_EQ(heap.Live(), 2u);  // the outer one holds the inner one
        Value copy = a;
        a = Value();
        EXPECT_EQ(heap.Live(), 2u);
    }
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(Objects, CyclesEndWithTheHeap) {
    ObjectHeap heap;
    {
        Value a = NewCollection(heap), b = NewCollection(heap);
        Add(a, b);
        Add(b, a);
        Add(a, a);
    }
    EXPECT_EQ(heap.Live(), 2u);  // held only by each other
    heap.Sweep();
    EXPECT_EQ(heap.Live(), 0u);
    // And the heap's end frees them when nothing swept them before (the leak check sees it).
    auto later = std::make_unique<ObjectHeap>();
    {
        Value a = NewCollection(*later), b = NewCollection(*later);
        Add(a, b);
        Add(b, a);
    }
    later.reset();
}

TEST(Objects, LongChainsEndWithoutDeepRecursion) {
    ObjectHeap heap;
    {
        Value head = NewCollection(heap);
        for (int k = 0; k < 300000; ++k) {
            Value next = NewCollection(heap);
            Add(next, head);
            head = std::move(next);
        }
    }
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(Objects, WatchesShowTheClassAndReadMembers) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Sub Main\n"
                       "    Dim c As New Collection, o As Object, v\n"
                       "    c.Add 5\n"
                       "    Set v = c\n"
                       "    Print\n"
                       "End Sub\n"),
              0);
    ASSERT_EQ(s.Compile(), 0);
    int32_t line = 0;
    for (int k = 0; k < 10 && line != 5; ++k) enaDebugStepInto(s.handle(), nullptr, &line);
    ASSERT_EQ(line, 5);
    const std::pair<const char*, const char*> kCases[] = {
        {"c", "Collection"}, {"v", "Collection"}, {"o", "Nothing"}, {"o Is Nothing", "True"},
        {"v Is c", "True"},  {"c.Count", "1"},    {"c(1)", "5"},    {"v.Item(1) * 2", "10"},
        {"o + 1", ""},       {"o.Count", ""},     {"c(2)", ""},     {"c.Add(7)", ""},  {"c.Remove(1)", ""},
    };
    for (const auto& [text, shown] : kCases) {
        std::vector<char> buf(64, '#');
        enaGetVarValueStringA(s.handle(), text, buf.data(), 32);
        EXPECT_EQ(std::string(buf.data()), shown) << text;
    }
}

}  // namespace
