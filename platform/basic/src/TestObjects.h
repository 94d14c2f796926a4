// The interpreter's test library: Assert and Fakes, the objects a test's program checks and
// fakes with, and what they keep for one machine: the answers of the fakes, the calls they
// saw, the first failed check. A test runner puts the objects into the program's variables;
// a program makes them itself with CreateObject("MacroTest.Assert") and
// CreateObject("MacroTest.Fakes") (the debug session of one test does). A failed check
// raises error 1001 with its message (Inconclusive 1002), so a debugger stops on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Objects.h"
#include "Program.h"

namespace basic {

struct BuiltinEnv;

constexpr int32_t kAssertFailed = 1001;
constexpr int32_t kAssertInconclusive = 1002;

// A fake of one function: the answers Returns gave (for every call, or for the nth) and
// the calls it saw, each with its arguments.
struct TestFake {
    std::string name;       // as shown: "MsgBox", "GetStringParameter"
    bool replaced = false;  // Returns was called: calls no longer reach the user or the host
    bool always = false;    // an answer for every call without one of its own
    Value answer;
    std::map<int, Value> answers;  // by call, from 1
    std::vector<std::vector<Value>> calls;
    // The answer of call n (from 1), or null.
    const Value* AnswerFor(int call) const;
};

class TestState {
public:
    explicit TestState(const Program& program) : program_(program) {}
    const Program& GetProgram() const { return program_; }

    // The fake of a function by its key ("msgbox", "host:runprocess"), made on first use.
    TestFake& Fake(const std::string& key, const std::string& name);
    const TestFake* FindFake(const std::string& key) const;

    // A failed check (the first counts) or Inconclusive: recorded, and the error that stops
    // the run set up in env (Err::UserError is then raised).
    Err Fail(BuiltinEnv& env, const std::string& message);
    Err Inconclusive(BuiltinEnv& env, const std::string& message);
    // The verdict so far, forgotten afterwards (each part of a test is judged on its own).
    void TakeVerdict(bool& failed, bool& inconclusive, std::string& message);

    // The user and the clock: true when a fake answered (the out value set).
    bool MsgBox(const std::string& prompt, int32_t buttons, const std::string& title, int& answer);
    bool InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText, std::string& answer);
    bool Now(double& serial);
    bool Date(double& serial);
    bool Timer(double& seconds);
    bool Rnd(double n, float& value);
    // A call of a host function (Declare ... App): recorded; faked is true when a fake
    // answered it (its answer stored into the by-reference arguments or in result).
    Err HostCall(const Proc& proc, Value* args, int argc, bool& faked, int32_t& result);
    // The host's part of a faked host function's answer, asked first (a runner stores
    // RunProcess's reply in its parameter buffer): true when it took the answer.
    std::function<bool(const std::string& lowerName, const Value& answer)> hostAnswer;

private:
    const Program& program_;
    std::map<std::string, TestFake> fakes_;
    bool failed_ = false;
    bool inconclusive_ = false;
    std::string failure_;

    const Value* Answer(const std::string& key, const std::string& name, std::vector<Value> arguments);
};

// The test state of the machine whose env this is, made on first use.
TestState& TestsOf(BuiltinEnv& env);

// The object for "MacroTest.Assert" or "MacroTest.Fakes" (any letter case; one reference,
// the caller's), working on the env's test state; null for any other name.
Obj* NewTestObject(BuiltinEnv& env, const std::string& progId);

}  // namespace basic
