// What one test's run holds beside its engine: its fakes (the answers a test gave and the
// calls they saw), the first failed assertion, the text it printed and the boxes it showed,
// its own parameter buffer. The machine asks it for the user's and the clock's answers;
// the host functions of the test's program find it through CurrentTestRun().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/basic/src/Builtins.h"
#include "platform/basic/src/Program.h"

namespace host::test {

// A fake of one function: the answers Returns gave (for every call, or for the nth) and
// the calls it saw, each with its arguments.
struct TFake {
    std::string name;       // as shown: "MsgBox", "GetStringParameter"
    bool replaced = false;  // Returns was called: calls no longer reach the user or the host
    bool always = false;    // an answer for every call without one of its own
    basic::Value answer;
    std::map<int, basic::Value> answers;  // by call, from 1
    std::vector<std::vector<basic::Value>> calls;

    // The answer of call n (from 1), or null.
    const basic::Value* AnswerFor(int call) const;
};

class TTestRun final : public basic::BuiltinFakes {
public:
    TTestRun(const basic::Program& program, std::string answer) : program_(program), answer_(std::move(answer)) {}
    ~TTestRun() override;

    const basic::Program& Program() const { return program_; }

    // The fake of a function by its key ("msgbox", "host:runprocess"), made on first use.
    TFake& Fake(const std::string& key, const std::string& name);
    const TFake* FindFake(const std::string& key) const;

    // An assertion failed (the first one counts); Inconclusive ends the test without a verdict.
    void Fail(const std::string& message);
    void Inconclusive(const std::string& message);
    bool Failed() const { return failed_; }
    bool IsInconclusive() const { return inconclusive_; }
    const std::string& Failure() const { return failure_; }
    // Forgets the verdict (each phase of a test is judged on its own); answers the one before.
    void TakeVerdict(bool& failed, bool& inconclusive, std::string& message);

    // What the test printed and the boxes it showed, one line each.
    std::string& Output() { return output_; }
    // The test's own parameter buffer of the host functions.
    std::string& Parameters() { return parameters_; }
    // The button of a box that nobody answers: --answer's when the box has it, else its default.
    int UnansweredBox(int32_t buttons) const;

    // basic::BuiltinFakes
    bool MsgBox(const std::string& prompt, int32_t buttons, const std::string& title, int& answer) override;
    bool InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                  std::string& answer) override;
    bool Now(double& serial) override;
    bool Date(double& serial) override;
    bool Timer(double& seconds) override;
    bool Rnd(double n, float& value) override;

private:
    const basic::Program& program_;
    std::string answer_;
    std::map<std::string, TFake> fakes_;
    bool failed_ = false;
    bool inconclusive_ = false;
    std::string failure_;
    std::string output_;
    std::string parameters_;

    const basic::Value* Answer(const std::string& key, const std::string& name, std::vector<basic::Value> arguments);
};

// The run of the test this thread is running, or null; set for the time of a test.
TTestRun* CurrentTestRun();
class TCurrentTestRun {
public:
    explicit TCurrentTestRun(TTestRun* run);
    ~TCurrentTestRun();
    TCurrentTestRun(const TCurrentTestRun&) = delete;
    TCurrentTestRun& operator=(const TCurrentTestRun&) = delete;

private:
    TTestRun* previous_;
};

}  // namespace host::test
