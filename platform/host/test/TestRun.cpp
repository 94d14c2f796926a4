#include "platform/host/test/TestRun.h"

#include <cmath>

#include "platform/os/AsciiText.h"
#include "platform/os/OsMessageBox.h"

namespace host::test {
namespace {

thread_local TTestRun* current = nullptr;

void AddBoxLine(std::string& output, const std::string& title, const std::string& text) {
    output += "[" + title + "] " + text + "\n";
}

}  // namespace

const basic::Value* TFake::AnswerFor(int call) const {
    if (auto it = answers.find(call); it != answers.end()) return &it->second;
    return always ? &answer : nullptr;
}

TTestRun::~TTestRun() = default;

TFake& TTestRun::Fake(const std::string& key, const std::string& name) {
    TFake& f = fakes_[key];
    if (f.name.empty()) f.name = name;
    return f;
}

const TFake* TTestRun::FindFake(const std::string& key) const {
    auto it = fakes_.find(key);
    return it == fakes_.end() ? nullptr : &it->second;
}

void TTestRun::Fail(const std::string& message) {
    if (failed_) return;
    failed_ = true;
    failure_ = message;
}

void TTestRun::Inconclusive(const std::string& message) {
    if (failed_ || inconclusive_) return;
    inconclusive_ = true;
    failure_ = message;
}

void TTestRun::TakeVerdict(bool& failed, bool& inconclusive, std::string& message) {
    failed = failed_;
    inconclusive = inconclusive_;
    message = failure_;
    failed_ = inconclusive_ = false;
    failure_.clear();
}

int TTestRun::UnansweredBox(int32_t buttons) const {
    const uint32_t flags = static_cast<uint32_t>(buttons);
    const int wanted = answer_ == "ok" ? os::IdOk : answer_ == "cancel" ? os::IdCancel : answer_ == "yes" ? os::IdYes
                     : answer_ == "no" ? os::IdNo : 0;
    if (wanted != 0) {
        const uint32_t set = flags & os::MbButtonMask;
        const bool has = (wanted == os::IdOk && (set == os::MbOk || set == os::MbOkCancel)) ||
                         (wanted == os::IdCancel && (set == os::MbOkCancel || set == os::MbYesNoCancel || set == os::MbRetryCancel)) ||
                         ((wanted == os::IdYes || wanted == os::IdNo) && (set == os::MbYesNo || set == os::MbYesNoCancel));
        if (has) return wanted;
    }
    return os::DefaultMessageBoxResult(flags);
}

const basic::Value* TTestRun::Answer(const std::string& key, const std::string& name, std::vector<basic::Value> arguments) {
    TFake& f = Fake(key, name);
    f.calls.push_back(std::move(arguments));
    return f.replaced ? f.AnswerFor(static_cast<int>(f.calls.size())) : nullptr;
}

bool TTestRun::MsgBox(const std::string& prompt, int32_t buttons, const std::string& title, int& answer) {
    const basic::Value* given =
        Answer("msgbox", "MsgBox", {basic::Value::Str(prompt), basic::Value::Lng(buttons), basic::Value::Str(title)});
    int32_t n = 0;
    if (given && basic::ToLong(*given, n) == basic::Err::None) {
        answer = n;
        return true;
    }
    // As a host nobody sits at: the box is written out and takes its default button.
    AddBoxLine(output_, title, prompt);
    answer = UnansweredBox(buttons);
    return true;
}

bool TTestRun::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                        std::string& answer) {
    const basic::Value* given =
        Answer("inputbox", "InputBox", {basic::Value::Str(prompt), basic::Value::Str(title), basic::Value::Str(defaultText)});
    if (given && basic::ToStr(*given, answer) == basic::Err::None) return true;
    AddBoxLine(output_, title, prompt);
    answer = defaultText;
    return true;
}

bool TTestRun::Now(double& serial) {
    const basic::Value* given = Answer("now", "Now", {});
    return given && basic::ToDate(*given, serial) == basic::Err::None;
}

bool TTestRun::Date(double& serial) {
    const basic::Value* given = Answer("date", "Date", {});
    return given && basic::ToDate(*given, serial) == basic::Err::None;
}

bool TTestRun::Timer(double& seconds) {
    if (const basic::Value* given = Answer("timer", "Timer", {}))
        return basic::ToDouble(*given, seconds) == basic::Err::None;
    // A faked clock without a faked Timer: the seconds of its time of day.
    const TFake* now = FindFake("now");
    if (!now || !now->replaced) return false;
    double serial;
    if (!Now(serial)) return false;
    seconds = std::round((std::fabs(serial) - std::floor(std::fabs(serial))) * 86400.0);
    return true;
}

bool TTestRun::Rnd(double n, float& value) {
    const basic::Value* given = Answer("rnd", "Rnd", {basic::Value::Dbl(n)});
    return given && basic::ToSingle(*given, value) == basic::Err::None;
}

TTestRun* CurrentTestRun() { return current; }

TCurrentTestRun::TCurrentTestRun(TTestRun* run) : previous_(current) { current = run; }
TCurrentTestRun::~TCurrentTestRun() { current = previous_; }

}  // namespace host::test
