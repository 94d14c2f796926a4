// TEnable's set next statement, run to cursor, function breakpoints and restart frame:
// the library's entry points, with their refusals' texts.
#include <vector>

#include "src/engine/Enable.h"
#include "src/engine/EnableLibrary.h"

namespace {

constexpr const char* MissingText = "the interpreter library cannot do this";

// Runs an entry point that answers a reason in a buffer; true when it answered 0.
template <class Call>
bool WithMessage(std::string& message, Call call) {
    // The buffer starts zeroed and its last byte is reset after the call, so message is empty when
    // nothing was written and its reading ends within 1024 bytes.
    std::vector<char> buffer(enable::VarValueBufferSize, '\0');
    const bool done = call(buffer.data(), enable::VarValueBufferSize) == 0;
    buffer.back() = '\0';
    message = buffer.data();
    return done;
}

}  // namespace

bool TEnable::HasExecution() const { return enable::HasExecution(); }

bool TEnable::SetNextLine(int32_t line, bool test, std::string& message) {
    message.clear();
    if (!HasExecution()) {
        message = MissingText;
        return false;
    }
    // Refuses at a run-time error as well: break mode keeps the calls readable, but the run cannot
    // go on from there.
    if (status_ != 0) {
        message = "the run stopped at an error and cannot go on";
        return false;
    }
    const bool done = WithMessage(message, [&](char* buffer, int32_t size) {
        return enable::SetNextLine(contextHandle_, line, test ? 1 : 0, buffer, size);
    });
    // A test leaves the script where it stands, so only a real jump that the library accepted may
    // update CurrentLine and the state stamp.
    if (done && !test) Moved();
    return done;
}

bool TEnable::SetRunTarget(int32_t line) {
    // The tests run left to right, so the library is reached only when it has the entry points and
    // Status is 0.
    return HasExecution() && status_ == 0 && enable::SetRunTarget(contextHandle_, line) == 0;
}

bool TEnable::SetFunctionBreakpoint(const std::string& name, const std::string& condition,
                                    const std::string& hitCondition, int32_t& line, std::string& message) {
    message.clear();
    line = -1;
    // Readable() also lets this through in break mode after a run-time error, where SetNextLine
    // and RestartFrame refuse.
    if (!HasExecution() || !Readable()) {
        message = MissingText;
        return false;
    }
    const std::string shortName = name.substr(0, enable::ShortStringCapacity);
    const std::string shortCondition = condition.substr(0, enable::ShortStringCapacity);
    const std::string shortHit = hitCondition.substr(0, enable::ShortStringCapacity);
    // The library writes the line here first, so a refused breakpoint leaves the caller's line at
    // -1.
    int32_t at = 0;
    const bool set = WithMessage(message, [&](char* buffer, int32_t size) {
        return enable::SetFunctionBreakpoint(contextHandle_, shortName.c_str(), shortCondition.c_str(), shortHit.c_str(),
                                             &at, buffer, size);
    });
    if (set) line = at;
    return set;
}

void TEnable::ClearFunctionBreakpoints() {
    if (HasExecution() && contextHandle_) enable::ClearFunctionBreakpoints(contextHandle_);
}

bool TEnable::RestartFrame(int32_t frame, std::string& message) {
    message.clear();
    if (!HasExecution()) {
        message = MissingText;
        return false;
    }
    if (status_ != 0) {
        message = "the run stopped at an error and cannot go on";
        return false;
    }
    const bool done = WithMessage(message, [&](char* buffer, int32_t size) {
        return enable::RestartFrame(contextHandle_, frame, buffer, size);
    });
    // The restarted frame stands on another statement, so CurrentLine and the state stamp must
    // follow; a refusal leaves both alone.
    if (done) Moved();
    return done;
}
