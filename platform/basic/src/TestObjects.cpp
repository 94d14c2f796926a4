/*
 * Runs a test's checks and fakes and keeps their results in one TestState shared through the
 * environment. A script's member call reaches CallHost of an Assert, Fakes or Fake object, which
 * counts the arguments and then compares values or edits a TestFake. The faked functions enter
 * from the other side, through MsgBox, InputBox, Now, Date, Timer, Rnd and HostCall: the call is
 * recorded first and its answer looked up second, so call numbers start at 1 and include the call
 * in progress. Fakes.Host and HostCall meet on one key, "host:" plus the lower-case name. A failed
 * check stores its message and returns Err::UserError with the details in env, and TakeVerdict
 * reads and clears that record.
 */
#include "TestObjects.h"

#include <algorithm>
#include <cmath>

#include "Builtins.h"
#include "Watch.h"
#include "platform/os/AsciiText.h"

namespace basic {
namespace {

// An argument past argc and one passed as VT::Missing both count as left out, so an optional
// position can be tested without looking at argc first.
bool Given(const Value* args, int argc, int k) { return k < argc && Deref(args[k]).t != VT::Missing; }

// The arguments a member takes: at most its parameters, and its required ones given.
Err CheckCount(const std::string& member, const Value* args, int argc, int required) {
    // The parameter table doubles as the test of the name: a null answer becomes NoSuchMember.
    const std::vector<std::string>* params = TestObjectParams(member);
    if (!params) return Err::NoSuchMember;
    if (argc > static_cast<int>(params->size())) return Err::WrongArgCount;
    // Required arguments are tested one by one because a call can leave out an earlier one: with
    // two required, a call giving only the second has argc 2 and still fails at k = 0.
    for (int k = 0; k < required; ++k)
        if (!Given(args, argc, k)) return Err::ArgumentNotOptional;
    return Err::None;
}

// A value as a message shows it: as a watch does, text in quotes.
std::string Shown(const Program& program, const Value& v) {
    const Value& d = Deref(v);
    // Without the quotes the text 5 and the number 5 would look alike in a message. Quotes inside
    // the text are not doubled.
    if (d.t == VT::String) return "\"" + d.AsStr() + "\"";
    return WatchText(program, d);
}

// Turns a storage position back into subscripts, the first dimension varying fastest. With bounds
// (0 To 1, 1 To 3), position 3 gives 3 % 2 = 1, then 3 / 2 = 1 above the lower bound 1, so "(1,
// 2)".
std::string IndexText(const ArrObj& a, size_t k) {
    std::string text = "(";
    for (int d = 0; d < a.dims; ++d) {
        // A count of zero or less is taken as 1 to keep the remainder and the division defined.
        const size_t count = a.count[d] > 0 ? static_cast<size_t>(a.count[d]) : 1;
        if (d) text += ", ";
        text += std::to_string(a.lb[d] + static_cast<int32_t>(k % count));
        k /= count;
    }
    return text + ")";
}

// A null array and one without dimensions have the same shape. Lower bounds matter as well as
// counts, so (0 To 2) and (1 To 3) differ although both hold three elements.
bool SameShape(const ArrObj* p, const ArrObj* q) {
    const int dp = p ? p->dims : 0, dq = q ? q->dims : 0;
    if (dp != dq) return false;
    for (int d = 0; d < dp; ++d)
        if (p->lb[d] != q->lb[d] || p->count[d] != q->count[d]) return false;
    return true;
}

// Whether two values are equal as AreEqual sees them; where they differ, why.
bool Equal(const Program& program, const Value& a, const Value& b, const std::string& where, std::string& diff) {
    // The path in where is empty at the top and grows with each level of recursion, so a
    // difference deep inside reads like "element (2).Name: expected 1, actual 2". The first
    // difference ends the comparison.
    const Value& x = Deref(a);
    const Value& y = Deref(b);
    // The lambda answers false so that a branch can fill diff and return in one statement.
    auto differ = [&](const std::string& what) {
        diff = (where.empty() ? "" : where + ": ") + what;
        return false;
    };
    auto values = [&] { return differ("expected " + Shown(program, x) + ", actual " + Shown(program, y)); };
    if (x.t == VT::Array || y.t == VT::Array) {
        if (x.t != y.t || !SameShape(x.a, y.a)) return values();
        // The shapes are equal here, so when x has no storage to index, y has no dimensions
        // either.
        if (!x.a || x.a->dims == 0) return true;
        for (size_t k = 0; k < x.a->Size(); ++k)
            if (!Equal(program, x.a->At(k), y.a->At(k), (where.empty() ? "element " : where) + IndexText(*x.a, k), diff))
                return false;
        return true;
    }
    if (x.t == VT::Record || y.t == VT::Record) {
        // The tags are compared before the record numbers, because a value that is no record has
        // no record number to read.
        if (x.t != y.t || x.a->record != y.a->record) return values();
        const RecordType& type = program.records[static_cast<size_t>(x.a->record)];
        for (size_t k = 0; k < type.fields.size() && k < x.a->Size(); ++k)
            if (!Equal(program, x.a->At(k), y.a->At(k), (where.empty() ? "" : where + ".") + type.fields[k].Shown(), diff))
                return false;
        return true;
    }
    // Objects are equal by identity and not by content; two Nothings are equal too. The word
    // "another" keeps a message from showing the same text twice as if it were a contradiction.
    if (x.t == VT::Object || y.t == VT::Object) {
        if (x.t == y.t && x.o == y.o) return true;
        return differ("expected " + Shown(program, x) + ", actual " + (x.t == y.t && x.o && y.o ? "another " : "") +
                      Shown(program, y));
    }
    // Everything else is left to the language's own = operator, so an Integer 1 equals a Double 1.
    // Null makes that operator answer Null, which is no Boolean, so Null differs even from Null.
    // An error in the comparison counts as a difference and is not raised.
    Value same;
    if (Binary(BinOp::Eq, x, y, same) != Err::None || same.t != VT::Boolean || same.i == 0) return values();
    return true;
}

// The items of an array in storage order, or of a Collection (a Dictionary's keys).
bool Items(const Value& v, std::vector<Value>& out) {
    const Value& x = Deref(v);
    if (x.t == VT::Array) {
        // An array without storage is still a sequence, one with no items.
        if (x.a)
            for (size_t k = 0; k < x.a->Size(); ++k) out.push_back(x.a->At(k));
        return true;
    }
    if (x.t != VT::Object || !x.o) return false;
    Value item;
    for (size_t k = 0; EnumItemAt(x, k, item); ++k) out.push_back(item);
    return true;
}

// Base of the three objects. It keeps env by reference, so the environment has to outlive the
// object, but it shares ownership of the state with env and the other objects.
class TestObject : public HostObj {
public:
    TestObject(BuiltinEnv& env, std::shared_ptr<TestState> state) : env_(env), state_(std::move(state)) {}

protected:
    BuiltinEnv& env_;
    std::shared_ptr<TestState> state_;

    // A failed check: the message with the member's own, recorded, and the error raised.
    Err Failed(const std::string& what, const Value* args, int argc, int messageAt) {
        // messageAt is where the member takes its optional message. One that cannot become text is
        // ignored, so the failure itself is still reported. AreEqual of 1 and 2 with the message
        // total gives "AreEqual: expected 1, actual 2 (total)".
        std::string message = what, extra;
        if (Given(args, argc, messageAt) && ToStr(Deref(args[messageAt]), extra) == Err::None && !extra.empty())
            message += " (" + extra + ")";
        return state_->Fail(env_, message);
    }
};

// Member names are compared with lower-case literals, so they have to arrive folded. A check that
// holds records nothing and leaves the result parameter alone.
class AssertObject final : public TestObject {
public:
    using TestObject::TestObject;
    const char* ClassName() const override { return "Assert"; }

    Err CallHost(const std::string& member, Value* args, int argc, bool let, Value&) override {
        if (let) return Err::WrongArgCount;
        const Program& program = state_->GetProgram();
        if (member == "areequal" || member == "arenotequal" || member == "sequenceequals") {
            // The count is checked before args[0] and args[1] are touched, since they are read
            // without a further test.
            if (Err e = CheckCount(member, args, argc, 2); e != Err::None) return e;
            if (member == "sequenceequals") return Sequence(args, argc);
            std::string diff;
            // One comparison serves both members, so a given pair fails exactly one of them.
            const bool equal = Equal(program, args[0], args[1], "", diff);
            if (member == "areequal" && !equal) return Failed("AreEqual: " + diff, args, argc, 2);
            if (member == "arenotequal" && equal) return Failed("AreNotEqual: both are " + Shown(program, args[1]), args, argc, 2);
            return Err::None;
        }
        if (member == "istrue" || member == "isfalse") {
            if (Err e = CheckCount(member, args, argc, 1); e != Err::None) return e;
            bool truth = false;
            // A condition that cannot be read as a Boolean raises its conversion error and is not
            // recorded as a failed check.
            if (Err e = ToBool(Deref(args[0]), truth); e != Err::None) return e;
            if (truth != (member == "istrue"))
                return Failed(std::string(member == "istrue" ? "IsTrue" : "IsFalse") + ": the condition is " +
                                  (truth ? "True" : "False"),
                              args, argc, 1);
            return Err::None;
        }
        if (member == "isnothing" || member == "isnotnothing") {
            if (Err e = CheckCount(member, args, argc, 1); e != Err::None) return e;
            const Value& v = Deref(args[0]);
            // An Empty or Null value is not Nothing: the test asks for an object value that refers
            // to no object.
            const bool nothing = v.t == VT::Object && !v.o;
            if (member == "isnothing" && !nothing) return Failed("IsNothing: the value is " + Shown(program, v), args, argc, 1);
            if (member == "isnotnothing" && nothing) return Failed("IsNotNothing: the value is Nothing", args, argc, 1);
            return Err::None;
        }
        if (member == "fail" || member == "inconclusive") {
            if (Err e = CheckCount(member, args, argc, 0); e != Err::None) return e;
            std::string text;
            // Any failure to convert the text is reported as Type mismatch, even where ToStr
            // answers something else, as it does for Null.
            if (Given(args, argc, 0) && ToStr(Deref(args[0]), text) != Err::None) return Err::TypeMismatch;
            if (member == "fail") return state_->Fail(env_, text.empty() ? "Fail" : "Fail: " + text);
            return state_->Inconclusive(env_, text.empty() ? "Inconclusive" : "Inconclusive: " + text);
        }
        return Err::NoSuchMember;
    }

private:
    Err Sequence(Value* args, int argc) {
        std::vector<Value> expected, actual;
        // Both sides are listed first, so an array can be checked against a Collection, and lower
        // bounds do not count as they do in AreEqual.
        if (!Items(args[0], expected) || !Items(args[1], actual))
            return Failed("SequenceEquals: both need to be arrays or collections", args, argc, 2);
        if (expected.size() != actual.size())
            return Failed("SequenceEquals: expected " + std::to_string(expected.size()) + " items, actual " +
                              std::to_string(actual.size()),
                          args, argc, 2);
        for (size_t k = 0; k < expected.size(); ++k) {
            std::string diff;
            // Items are numbered from 1 in the message, whatever the array's lower bound.
            if (!Equal(state_->GetProgram(), expected[k], actual[k], "item " + std::to_string(k + 1), diff))
                return Failed("SequenceEquals: " + diff, args, argc, 2);
        }
        return Err::None;
    }
};

// The fake of one function (MsgBox, a host function ...).
class FakeObject final : public TestObject {
public:
    // The object keeps the key and not the TestFake, which it looks up in the state on each call.
    // Two objects for the same function therefore share their answers and recorded calls.
    FakeObject(BuiltinEnv& env, std::shared_ptr<TestState> state, std::string key, std::string name)
        : TestObject(env, std::move(state)), key_(std::move(key)), name_(std::move(name)) {}
    const char* ClassName() const override { return "Fake"; }

    Err CallHost(const std::string& member, Value* args, int argc, bool let, Value& out) override {
        if (let) return Err::WrongArgCount;
        if (Err e = CheckCount(member, args, argc, member == "argument" ? 1 : 0); e != Err::None) return e;
        TestFake& fake = state_->Fake(key_, name_);
        if (member == "returns") return Returns(fake, args, argc);
        if (member == "verify") return Verify(fake, args, argc);
        if (member == "count") {
            out = Value::Lng(static_cast<int32_t>(fake.calls.size()));
            return Err::None;
        }
        // Without a call number the latest call is read. For "argument" the call number is the
        // second parameter, after the argument's number; otherwise it is the first, and index
        // stays 1.
        int32_t index = 1, call = static_cast<int32_t>(fake.calls.size());
        const int callAt = member == "argument" ? 1 : 0;
        if (member == "argument")
            if (Err e = ToLong(Deref(args[0]), index); e != Err::None) return e;
        if (Given(args, argc, callAt))
            if (Err e = ToLong(Deref(args[callAt]), call); e != Err::None) return e;
        // When nothing was called yet, the default call number is 0 and ends here as out of range.
        if (call < 1 || static_cast<size_t>(call) > fake.calls.size()) return Err::SubscriptRange;
        const std::vector<Value>& called = fake.calls[static_cast<size_t>(call) - 1];
        if (index < 1 || static_cast<size_t>(index) > called.size()) return Err::SubscriptRange;
        out = called[static_cast<size_t>(index) - 1];
        return Err::None;
    }

private:
    std::string key_, name_;

    static Err Returns(TestFake& fake, Value* args, int argc) {
        fake.replaced = true;
        if (!Given(args, argc, 0)) return Err::None;  // replaced: the call does nothing
        Value v = Deref(args[0]);
        // Answers are plain values; objects, arrays and records are refused.
        if (v.t == VT::Object || v.t == VT::Array || v.t == VT::Record) return Err::TypeMismatch;
        // The fixed flag marks a typed cell to Assign, and the stored answer is a value of its
        // own.
        v.fixed = false;
        if (Given(args, argc, 1)) {
            int32_t call = 0;
            if (Err e = ToLong(Deref(args[1]), call); e != Err::None) return e;
            if (call < 1) return Err::InvalidCall;
            // An answer with a number serves that one call: Returns 7, 2 answers the second call.
            // Giving the same number again replaces the earlier answer.
            fake.answers[call] = v;
        } else {
            fake.always = true;
            fake.answer = v;
        }
        return Err::None;
    }

    Err Verify(const TestFake& fake, Value* args, int argc) {
        const size_t calls = fake.calls.size();
        auto times = [](size_t n) { return n == 1 ? std::string("once") : std::to_string(n) + " times"; };
        // Without a number, one call or more is enough. With a number the count has to match
        // exactly, so Verify 0 checks that the function was not called.
        if (!Given(args, argc, 0)) {
            if (calls == 0) return Failed("Verify: " + fake.name + " was never called", args, argc, 1);
            return Err::None;
        }
        int32_t wanted = 0;
        if (Err e = ToLong(Deref(args[0]), wanted); e != Err::None) return e;
        // Refused before the cast below, where -1 would turn into a huge unsigned count.
        if (wanted < 0) return Err::InvalidCall;
        if (calls != static_cast<size_t>(wanted))
            return Failed("Verify: " + fake.name + " was called " + (calls == 0 ? std::string("never") : times(calls)) +
                              ", expected " + (wanted == 0 ? std::string("never") : times(static_cast<size_t>(wanted))),
                          args, argc, 1);
        return Err::None;
    }
};

// Hands out a new FakeObject for each use. The TestFake behind it is made when that object is used
// or the function is called, whichever comes first.
class FakesObject final : public TestObject {
public:
    using TestObject::TestObject;
    const char* ClassName() const override { return "Fakes"; }

    Err CallHost(const std::string& member, Value* args, int argc, bool let, Value& out) override {
        if (let) return Err::WrongArgCount;
        if (Err e = CheckCount(member, args, argc, member == "host" ? 1 : 0); e != Err::None) return e;
        // For the built-in functions the member name itself is the key, the same one that
        // TestState::MsgBox and its neighbours pass to Answer.
        std::string key = member, name;
        if (member == "host") {
            std::string asked;
            if (Err e = ToStr(Deref(args[0]), asked); e != Err::None) return e;
            const Proc* f = HostFunction(asked);
            // An undeclared name is treated as a failed check, since a fake under it would wait
            // for a call that has no declaration.
            if (!f)
                return state_->Fail(env_, "Fakes.Host(\"" + asked + "\"): " + asked +
                                              " is no host function of the declaration header (RunProcess, "
                                              "GetStringParameter, ShowInfo ...)");
            // Cutting the spelling to the name's length keeps the declared letter case and drops
            // whatever follows the name.
            name = f->spelling.substr(0, f->name.size());
            key = "host:" + f->name;
        } else {
            static const char* const names[] = {"MsgBox", "InputBox", "Now", "Date", "Timer", "Rnd"};
            for (const char* n : names)
                if (os::Lower(n) == member) name = n;
        }
        out = Value::Object(new FakeObject(env_, state_, key, name));
        return Err::None;
    }

private:
    // A host function the program declares (Declare ... App), by its name in any case.
    const Proc* HostFunction(const std::string& name) const {
        const std::string lower = os::Lower(name);
        for (const Proc& p : state_->GetProgram().procs)
            if (p.isApp && !p.foreign && p.name == lower) return &p;
        return nullptr;
    }
};

// The state is bound to env.program when it is made, so the program has to be set before the first
// use.
std::shared_ptr<TestState> SharedTests(BuiltinEnv& env) {
    if (!env.tests) env.tests = std::make_shared<TestState>(*env.program);
    return env.tests;
}

}  // namespace

// An answer for this very call wins over the one for every call. Null means that neither was
// given.
const Value* TestFake::AnswerFor(int call) const {
    if (auto it = answers.find(call); it != answers.end()) return &it->second;
    return always ? &answer : nullptr;
}

// The first caller's spelling of the name stays. The reference remains valid while other fakes are
// added, because std::map does not move its entries.
TestFake& TestState::Fake(const std::string& key, const std::string& name) {
    TestFake& f = fakes_[key];
    if (f.name.empty()) f.name = name;
    return f;
}

// Unlike Fake, this adds no entry, so asking about a function leaves no trace.
const TestFake* TestState::FindFake(const std::string& key) const {
    auto it = fakes_.find(key);
    return it == fakes_.end() ? nullptr : &it->second;
}

// Later failures still raise their error but do not replace the first message. A failure does
// replace an earlier Inconclusive, so a program that traps error 1002 and then fails a check ends
// as failed.
Err TestState::Fail(BuiltinEnv& env, const std::string& message) {
    if (!failed_) {
        failed_ = true;
        inconclusive_ = false;
        failure_ = message;
    }
    env.raiseNumber = kAssertFailed;
    env.raiseText = message;
    env.raiseSource = "Assert";
    return Err::UserError;
}

// The record gives way to neither an earlier failure nor an earlier Inconclusive, but the error is
// raised all the same.
Err TestState::Inconclusive(BuiltinEnv& env, const std::string& message) {
    if (!failed_ && !inconclusive_) {
        inconclusive_ = true;
        failure_ = message;
    }
    env.raiseNumber = kAssertInconclusive;
    env.raiseText = message;
    env.raiseSource = "Assert";
    return Err::UserError;
}

// Clears the verdict alone; the fakes, their answers and their recorded calls stay.
void TestState::TakeVerdict(bool& failed, bool& inconclusive, std::string& message) {
    failed = failed_;
    inconclusive = inconclusive_;
    message = failure_;
    failed_ = inconclusive_ = false;
    failure_.clear();
}

// The call is stored before the lookup, so the size of the list is this call's own number. A
// function that was not replaced is recorded too, with null as the answer.
const Value* TestState::Answer(const std::string& key, const std::string& name, std::vector<Value> arguments) {
    TestFake& f = Fake(key, name);
    f.calls.push_back(std::move(arguments));
    return f.replaced ? f.AnswerFor(static_cast<int>(f.calls.size())) : nullptr;
}

// An answer that cannot be read as a number counts as none, and the out value stays untouched.
bool TestState::MsgBox(const std::string& prompt, int32_t buttons, const std::string& title, int& answer) {
    const Value* given = Answer("msgbox", "MsgBox", {Value::Str(prompt), Value::Lng(buttons), Value::Str(title)});
    int32_t n = 0;
    if (!given || ToLong(*given, n) != Err::None) return false;
    answer = n;
    return true;
}

bool TestState::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                         std::string& answer) {
    const Value* given = Answer("inputbox", "InputBox", {Value::Str(prompt), Value::Str(title), Value::Str(defaultText)});
    return given && ToStr(*given, answer) == Err::None;
}

// The answer may be text as well as a Date, because ToDate parses it.
bool TestState::Now(double& serial) {
    const Value* given = Answer("now", "Now", {});
    return given && ToDate(*given, serial) == Err::None;
}

bool TestState::Date(double& serial) {
    const Value* given = Answer("date", "Date", {});
    return given && ToDate(*given, serial) == Err::None;
}

bool TestState::Timer(double& seconds) {
    // Timer's own fake decides alone when it has an answer: one that is no number ends here
    // without trying the clock.
    if (const Value* given = Answer("timer", "Timer", {})) return ToDouble(*given, seconds) == Err::None;
    // A faked clock without a faked Timer: the seconds of its time of day.
    const TestFake* now = FindFake("now");
    // Looks one call ahead, at what the next Now would be told, and records no call of Now, so
    // reading Timer uses up none of its numbered answers.
    const Value* clock = now && now->replaced ? now->AnswerFor(static_cast<int>(now->calls.size()) + 1) : nullptr;
    double serial;
    if (!clock || ToDate(*clock, serial) != Err::None) return false;
    // The fraction of a serial is its time of day, taken from the magnitude so that 1.25 and -1.25
    // both give 0.25 * 86400 = 21600 seconds.
    seconds = std::round((std::fabs(serial) - std::floor(std::fabs(serial))) * 86400.0);
    return true;
}

bool TestState::Rnd(double n, float& value) {
    const Value* given = Answer("rnd", "Rnd", {Value::Dbl(n)});
    return given && ToSingle(*given, value) == Err::None;
}

Err TestState::HostCall(const Proc& proc, Value* args, int argc, bool& faked, int32_t& result) {
    faked = false;
    std::vector<Value> values;
    for (int k = 0; k < argc; ++k) {
        // The values are copied before an answer is written back, so the record shows a
        // by-reference number or text as it was passed.
        Value v = Deref(args[k]);
        v.fixed = false;
        values.push_back(v);
    }
    const std::string name = proc.spelling.substr(0, proc.name.size());
    const Value* answer = Answer("host:" + proc.name, name, std::move(values));
    const TestFake& fake = fakes_["host:" + proc.name];
    // A function without Returns is only recorded, and faked stays false so that the caller goes
    // on to the host.
    if (!fake.replaced) return Err::None;
    faked = true;
    result = 0;
    // Returns without a value: the call counts as answered with result 0, and the arguments stay
    // as they were.
    if (!answer) return Err::None;
    if (hostAnswer && hostAnswer(proc.name, *answer)) return Err::None;
    // By-reference arguments take the answer: one of them whole; several numbers its bytes,
    // the lowest first (GetColorParameter's red, green and blue).
    std::vector<int> byRef;
    for (int k = 0; k < argc && static_cast<size_t>(k) < proc.params.size(); ++k)
        if (proc.params[static_cast<size_t>(k)].byRef) byRef.push_back(k);
    // Without by-reference parameters the answer is the function's own return value.
    if (byRef.empty()) return ToLong(*answer, result);
    if (byRef.size() == 1) {
        if (Err e = Assign(Deref(args[byRef[0]]), *answer); e != Err::None) return e;
        result = 1;  // InputTextBox: OK
        return Err::None;
    }
    int32_t whole = 0;
    if (Err e = ToLong(*answer, whole); e != Err::None) return e;
    // An answer of 197121 is 0x030201, so three arguments receive 1, 2 and 3. Assign converts each
    // one to its variable's type.
    for (size_t k = 0; k < byRef.size(); ++k)
        if (Err e = Assign(Deref(args[byRef[k]]), Value::Lng((whole >> (8 * k)) & 0xFF)); e != Err::None) return e;
    return Err::None;
}

TestState& TestsOf(BuiltinEnv& env) { return *SharedTests(env); }

// Each call makes a new object, but all of them work on the same shared state.
Obj* NewTestObject(BuiltinEnv& env, const std::string& progId) {
    const std::string id = os::Lower(progId);
    if (id == "macrotest.assert") return new AssertObject(env, SharedTests(env));
    if (id == "macrotest.fakes") return new FakesObject(env, SharedTests(env));
    return nullptr;
}

}  // namespace basic
