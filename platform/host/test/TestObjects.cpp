/*
 * Implements the two objects a test's program talks to: one checks values, the other hands out
 * fakes of functions. The interpreter enters through CallHost with a member name, which is
 * compared in lower case, and its arguments. Checks go through the recursive Equal, and a failed
 * one is first recorded in the TTestRun and then returned as UserError. The fakes' answers and
 * recorded calls also live in that run, so the objects here hold little more than a reference to
 * it and must not outlive it.
 */
#include "platform/host/test/TestObjects.h"

#include <algorithm>

#include "platform/basic/src/Watch.h"
#include "platform/os/AsciiText.h"
#include "src/runtime/ClientBasicHeader.h"

namespace host::test {
namespace {

using basic::Err;
using basic::Value;
using basic::VT;

// An argument skipped in the middle of a call arrives as a Missing value, one left off the end is
// past argc; both count as not given.
bool Given(const Value* args, int argc, int k) { return k < argc && basic::Deref(args[k]).t != VT::Missing; }

// The arguments a member takes: at most its parameters, and its required ones given.
Err CheckCount(const std::string& member, const Value* args, int argc, int required) {
    // The parameter list comes from the engine's own table, looked up by member name, so a name
    // the table does not have ends here as NoSuchMember before any argument is looked at.
    const std::vector<std::string>* params = basic::TestObjectParams(member);
    if (!params) return Err::NoSuchMember;
    if (argc > static_cast<int>(params->size())) return Err::WrongArgCount;
    for (int k = 0; k < required; ++k)
        if (!Given(args, argc, k)) return Err::ArgumentNotOptional;
    return Err::None;
}

// A value as a message shows it: as a watch does, text in quotes.
std::string Shown(const basic::Program& program, const Value& v) {
    const Value& d = basic::Deref(v);
    // The quotes let a message tell the text "5" from the number 5.
    if (d.t == VT::String) return "\"" + d.AsStr() + "\"";
    return basic::WatchText(program, d);
}

// Turns a storage position back into subscripts, the first dimension varying fastest. With bounds
// (0 To 1, 1 To 3), so counts 2 and 3, position 3 gives 0 + 3 % 2 = 1, then 3 / 2 = 1 and 1 + 1 %
// 3 = 2: "(1, 2)". A count of zero is taken as 1 to keep the division defined.
std::string IndexText(const basic::ArrObj& a, size_t k) {
    std::string text = "(";
    for (int d = 0; d < a.dims; ++d) {
        const size_t count = a.count[d] > 0 ? static_cast<size_t>(a.count[d]) : 1;
        if (d) text += ", ";
        text += std::to_string(a.lb[d] + static_cast<int32_t>(k % count));
        k /= count;
    }
    return text + ")";
}

// Lower bounds count as well as sizes: 0 To 2 and 1 To 3 differ though both hold three elements. A
// null array has the shape of one without dimensions.
bool SameShape(const basic::ArrObj* p, const basic::ArrObj* q) {
    const int dp = p ? p->dims : 0, dq = q ? q->dims : 0;
    if (dp != dq) return false;
    for (int d = 0; d < dp; ++d)
        if (p->lb[d] != q->lb[d] || p->count[d] != q->count[d]) return false;
    return true;
}

// Compares depth first and stops at the first difference, which it describes in diff; on equality
// diff stays untouched. The path to the current value grows in where: field Name of a record at
// index 2 of an array reads "element (2).Name", and element 3 of an array field Lines reads
// "Lines(3)".
bool Equal(const basic::Program& program, const Value& a, const Value& b, const std::string& where, std::string& diff) {
    const Value& x = basic::Deref(a);
    const Value& y = basic::Deref(b);
    auto differ = [&](const std::string& what) {
        diff = (where.empty() ? "" : where + ": ") + what;
        return false;
    };
    auto values = [&] { return differ("expected " + Shown(program, x) + ", actual " + Shown(program, y)); };
    if (x.t == VT::Array || y.t == VT::Array) {
        if (x.t != y.t) return values();
        if (!SameShape(x.a, y.a)) return values();
        // The shapes are equal by now, so an x without dimensions means y has none either, and
        // neither storage pointer is followed.
        if (!x.a || x.a->dims == 0) return true;
        for (size_t k = 0; k < x.a->Size(); ++k)
            if (!Equal(program, x.a->At(k), y.a->At(k), (where.empty() ? "element " : where) + IndexText(*x.a, k), diff))
                return false;
        return true;
    }
    if (x.t == VT::Record || y.t == VT::Record) {
        // Records of different types are never equal, even with the same fields; the shared type
        // index then gives the field names for the path.
        if (x.t != y.t || x.a->record != y.a->record) return values();
        const basic::RecordType& type = program.records[static_cast<size_t>(x.a->record)];
        for (size_t k = 0; k < type.fields.size() && k < x.a->Size(); ++k)
            if (!Equal(program, x.a->At(k), y.a->At(k), (where.empty() ? "" : where + ".") + type.fields[k].Shown(), diff))
                return false;
        return true;
    }
    if (x.t == VT::Object || y.t == VT::Object) {
        // Objects are compared by identity, never by content, and Nothing equals Nothing. Two
        // distinct objects may be shown with the same text, so the message says "another" for the
        // second.
        if (x.t == y.t && x.o == y.o) return true;
        return differ("expected " + Shown(program, x) + ", actual " + (x.t == y.t && x.o && y.o ? "another " : "") +
                      Shown(program, y));
    }
    // Plain values are left to the language's own = operator, which decides whether values of
    // different types match. An error from it, or a result that is no Boolean, counts as a
    // difference.
    Value same;
    if (basic::Binary(basic::BinOp::Eq, x, y, same) != Err::None || same.t != VT::Boolean || same.i == 0) return values();
    return true;
}

// The items of an array in storage order, or of a Collection (a Dictionary's keys).
bool Items(const Value& v, std::vector<Value>& out) {
    const Value& x = basic::Deref(v);
    if (x.t == VT::Array) {
        // An array without storage is an empty list, not a failure. False is kept for values that
        // have no items to give, such as a number or Nothing.
        if (x.a)
            for (size_t k = 0; k < x.a->Size(); ++k) out.push_back(x.a->At(k));
        return true;
    }
    if (x.t != VT::Object || !x.o) return false;
    Value item;
    for (size_t k = 0; basic::EnumItemAt(x, k, item); ++k) out.push_back(item);
    return true;
}

// Common base of the objects here: it ties each to the run it reports to and gives them one way to
// fail a check.
class TTestObject : public basic::HostObj {
public:
    explicit TTestObject(TTestRun& run) : run_(run) {}

protected:
    TTestRun& run_;

    // A failed check: recorded with the member's message, and the error that stops the test.
    Err Failed(const std::string& what, const Value* args, int argc, int messageAt) {
        // The caller's own message is optional and goes in brackets at the end: AreEqual "a", "b",
        // "names" records AreEqual: expected "a", actual "b" (names). One that is empty or cannot
        // become text is dropped, so that the failure itself is still recorded.
        std::string message = what;
        std::string extra;
        if (Given(args, argc, messageAt) && basic::ToStr(basic::Deref(args[messageAt]), extra) == Err::None && !extra.empty())
            message += " (" + extra + ")";
        run_.Fail(message);
        return Err::UserError;
    }
};

// The checks. A wrong call, such as one with too many arguments, returns an ordinary error without
// recording a failure; a check that does not hold goes through Failed.
class TAssert final : public TTestObject {
public:
    using TTestObject::TTestObject;
    const char* ClassName() const override { return "Assert"; }

    Err CallHost(const std::string& member, Value* args, int argc, bool let, Value&) override {
        if (let) return Err::WrongArgCount;
        const basic::Program& program = run_.Program();
        if (member == "areequal" || member == "arenotequal" || member == "sequenceequals") {
            if (Err e = CheckCount(member, args, argc, 2); e != Err::None) return e;
            std::string diff;
            // Sequences leave before Equal, which would compare array bounds and take two
            // collections as equal only if they were the same object.
            if (member == "sequenceequals") return Sequence(args, argc);
            const bool equal = Equal(program, args[0], args[1], "", diff);
            if (member == "areequal" && !equal) return Failed("AreEqual: " + diff, args, argc, 2);
            if (member == "arenotequal" && equal)
                return Failed("AreNotEqual: both are " + Shown(program, args[1]), args, argc, 2);
            return Err::None;
        }
        if (member == "istrue" || member == "isfalse") {
            if (Err e = CheckCount(member, args, argc, 1); e != Err::None) return e;
            bool truth = false;
            if (Err e = basic::ToBool(basic::Deref(args[0]), truth); e != Err::None) return e;
            // One test serves both members: a False condition differs from the wanted True of
            // IsTrue and fails, but equals the wanted False of IsFalse and passes.
            if (truth != (member == "istrue"))
                return Failed(std::string(member == "istrue" ? "IsTrue" : "IsFalse") + ": the condition is " +
                                  (truth ? "True" : "False"),
                              args, argc, 1);
            return Err::None;
        }
        if (member == "isnothing" || member == "isnotnothing") {
            if (Err e = CheckCount(member, args, argc, 1); e != Err::None) return e;
            const Value& v = basic::Deref(args[0]);
            // Only an object value without an object is Nothing. A number or a text is not, so it
            // passes IsNotNothing.
            const bool nothing = v.t == VT::Object && !v.o;
            if (member == "isnothing" && !nothing) return Failed("IsNothing: the value is " + Shown(program, v), args, argc, 1);
            if (member == "isnotnothing" && !nothing) return Err::None;
            if (member == "isnotnothing") return Failed("IsNotNothing: the value is Nothing", args, argc, 1);
            return Err::None;
        }
        if (member == "fail" || member == "inconclusive") {
            if (Err e = CheckCount(member, args, argc, 0); e != Err::None) return e;
            std::string text;
            if (Given(args, argc, 0) && basic::ToStr(basic::Deref(args[0]), text) != Err::None) return Err::TypeMismatch;
            if (member == "fail") {
                run_.Fail(text.empty() ? "Fail" : "Fail: " + text);
            } else {
                run_.Inconclusive(text.empty() ? "Inconclusive" : "Inconclusive: " + text);
            }
            // Both members stop the test with the same error; only what was recorded in the run
            // tells a failure from an inconclusive test.
            return Err::UserError;
        }
        return Err::NoSuchMember;
    }

private:
    // Flattens both sides to lists, so bounds and kind of container do not matter: an array 0 To 2
    // can match one 1 To 3 or a Collection of three items. Items that are arrays themselves still
    // go through Equal and need equal bounds.
    Err Sequence(Value* args, int argc) {
        std::vector<Value> expected, actual;
        if (!Items(args[0], expected) || !Items(args[1], actual))
            return Failed("SequenceEquals: both need to be arrays or collections", args, argc, 2);
        if (expected.size() != actual.size())
            return Failed("SequenceEquals: expected " + std::to_string(expected.size()) + " items, actual " +
                              std::to_string(actual.size()),
                          args, argc, 2);
        for (size_t k = 0; k < expected.size(); ++k) {
            std::string diff;
            // Items are numbered from 1 in the message, whatever the array's lower bound.
            if (!Equal(run_.Program(), expected[k], actual[k], "item " + std::to_string(k + 1), diff))
                return Failed("SequenceEquals: " + diff, args, argc, 2);
        }
        return Err::None;
    }
};

// The fake of one function (MsgBox, a host function ...).
class TFakeObject final : public TTestObject {
public:
    TFakeObject(TTestRun& run, std::string key, std::string name) : TTestObject(run), key_(std::move(key)), name_(std::move(name)) {}
    const char* ClassName() const override { return "Fake"; }

    // Looks the fake up in the run by key on each call instead of keeping its state here, so
    // separate objects made for the same key work on the same answers and recorded calls.
    Err CallHost(const std::string& member, Value* args, int argc, bool let, Value& out) override {
        if (let) return Err::WrongArgCount;
        if (Err e = CheckCount(member, args, argc, member == "argument" ? 1 : 0); e != Err::None) return e;
        TFake& fake = run_.Fake(key_, name_);
        if (member == "returns") return Returns(fake, args, argc);
        if (member == "verify") return Verify(fake, args, argc);
        if (member == "count") {
            out = Value::Lng(static_cast<int32_t>(fake.calls.size()));
            return Err::None;
        }
        // Without a call number the latest call is meant: after three calls, Argument(2) reads
        // calls[2][1], the second argument of the third call. With no calls recorded the default
        // is 0, which the range check below turns into SubscriptRange.
        int32_t index = 1, call = static_cast<int32_t>(fake.calls.size());
        const int callAt = member == "argument" ? 1 : 0;
        if (member == "argument")
            if (Err e = basic::ToLong(basic::Deref(args[0]), index); e != Err::None) return e;
        if (Given(args, argc, callAt))
            if (Err e = basic::ToLong(basic::Deref(args[callAt]), call); e != Err::None) return e;
        if (call < 1 || static_cast<size_t>(call) > fake.calls.size()) return Err::SubscriptRange;
        const std::vector<Value>& called = fake.calls[static_cast<size_t>(call) - 1];
        if (index < 1 || static_cast<size_t>(index) > called.size()) return Err::SubscriptRange;
        out = called[static_cast<size_t>(index) - 1];
        return Err::None;
    }

private:
    std::string key_, name_;

    Err Returns(TFake& fake, Value* args, int argc) {
        fake.replaced = true;
        // Returns without a value is valid, so the function has to be marked as replaced before
        // this exit.
        if (!Given(args, argc, 0)) return Err::None;  // replaced: the call does nothing
        Value v = basic::Deref(args[0]);
        // Only plain values can be answers; objects, arrays and records are refused.
        if (v.t == VT::Object || v.t == VT::Array || v.t == VT::Record) return Err::TypeMismatch;
        v.fixed = false;
        // With a call number, counted from 1, the answer is for that call: Returns "x", 2 fills
        // answers[2]. Without one it becomes the general answer. Both can be set on one fake.
        if (Given(args, argc, 1)) {
            int32_t call = 0;
            if (Err e = basic::ToLong(basic::Deref(args[1]), call); e != Err::None) return e;
            if (call < 1) return Err::InvalidCall;
            fake.answers[call] = v;
        } else {
            fake.always = true;
            fake.answer = v;
        }
        return Err::None;
    }

    // Without a count one call or more is enough; with one the number must match exactly, so
    // Verify 0 demands that no call was made. Two calls where one was wanted read "was called 2
    // times, expected once".
    Err Verify(const TFake& fake, Value* args, int argc) {
        const size_t calls = fake.calls.size();
        auto times = [](size_t n) { return n == 1 ? std::string("once") : std::to_string(n) + " times"; };
        if (!Given(args, argc, 0)) {
            if (calls == 0) return Failed("Verify: " + fake.name + " was never called", args, argc, 1);
            return Err::None;
        }
        int32_t wanted = 0;
        if (Err e = basic::ToLong(basic::Deref(args[0]), wanted); e != Err::None) return e;
        // Refused before the cast below, which would turn a negative count into a huge one.
        if (wanted < 0) return Err::InvalidCall;
        if (calls != static_cast<size_t>(wanted))
            return Failed("Verify: " + fake.name + " was called " + (calls == 0 ? std::string("never") : times(calls)) +
                              ", expected " + (wanted == 0 ? std::string("never") : times(static_cast<size_t>(wanted))),
                          args, argc, 1);
        return Err::None;
    }
};

// Hands out a new fake object at each access; what makes it the same fake as before is the key it
// carries.
class TFakes final : public TTestObject {
public:
    using TTestObject::TTestObject;
    const char* ClassName() const override { return "Fakes"; }

    Err CallHost(const std::string& member, Value* args, int argc, bool let, Value& out) override {
        if (let) return Err::WrongArgCount;
        if (Err e = CheckCount(member, args, argc, member == "host" ? 1 : 0); e != Err::None) return e;
        std::string key = member, name;
        if (member == "host") {
            std::string asked;
            if (Err e = basic::ToStr(basic::Deref(args[0]), asked); e != Err::None) return e;
            const clientbasic::THostFunction* f = HostFunction(asked);
            if (!f) {
                // An unknown name is recorded as a failure that quotes it, so a misspelt function
                // does not become a fake that nothing calls.
                run_.Fail("Fakes.Host(\"" + asked + "\"): " + asked +
                          " is no host function of the declaration header (RunProcess, GetStringParameter, ShowInfo ...)");
                return Err::UserError;
            }
            name = f->name;
            // The prefix keeps a host function apart from a built-in of the same name, and
            // lowering the table's spelling gives one key for whatever letter case was asked for.
            key = "host:" + os::Lower(name);
        } else {
            // The member arrives in lower case; this list restores the spelling used in messages.
            static const char* const names[] = {"MsgBox", "InputBox", "Now", "Date", "Timer", "Rnd"};
            for (const char* n : names)
                if (os::Lower(n) == member) name = n;
        }
        out = Value::Object(new TFakeObject(run_, key, name));
        return Err::None;
    }

private:
    static const clientbasic::THostFunction* HostFunction(const std::string& name) {
        const clientbasic::THostFunction* table = clientbasic::HostFunctionTable();
        for (int k = 0; k < clientbasic::HostFunctionCount; ++k)
            if (os::Lower(table[k].name) == os::Lower(name)) return &table[k];
        return nullptr;
    }
};

}  // namespace

// Both return a newly allocated object that keeps a reference to run.
basic::Obj* NewAssertObject(TTestRun& run) { return new TAssert(run); }
basic::Obj* NewFakesObject(TTestRun& run) { return new TFakes(run); }

// Gives code outside this namespace the same comparison that AreEqual uses; difference is written
// only when the result is false.
bool ValuesEqual(const basic::Program& program, const basic::Value& expected, const basic::Value& actual,
                 std::string& difference) {
    return Equal(program, expected, actual, "", difference);
}

}  // namespace host::test
