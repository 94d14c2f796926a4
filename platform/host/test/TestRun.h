// What one test's run holds beside its engine: the text it printed and the boxes it
// showed, its own parameter buffer of the host functions, and the button a box takes that
// no fake answers. The host functions and the boxes of the test's program find it through
// CurrentTestRun(); the fakes and the verdict are the engine's (basic::TestState).
#pragma once

#include <cstdint>
#include <string>

namespace host::test {

class TTestRun {
public:
    explicit TTestRun(std::string answer) : answer_(std::move(answer)) {}

    // What the test printed and the boxes it showed, one line each.
    std::string& Output() { return output_; }
    // The test's own parameter buffer of the host functions.
    std::string& Parameters() { return parameters_; }
    // The button of a box that nobody answers: --answer's when the box has it, else its default.
    int UnansweredBox(int32_t buttons) const;

private:
    std::string answer_;
    std::string output_;
    std::string parameters_;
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
