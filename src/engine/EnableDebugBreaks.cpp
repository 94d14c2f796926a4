// The engine wrapper's error and data breakpoints: the library's entry points, with the
// texts cut to what they take.
#include <vector>

#include "src/engine/Enable.h"
#include "src/engine/EnableLibrary.h"

// The enable:: prefix is needed: inside the class the plain name finds this method again and the
// call would recurse.
bool TEnable::HasErrorBreaks() const { return enable::HasErrorBreaks(); }

// Answers true only when the library answers 0. The message is empty unless a refusal is worded
// here or the library writes one, so read the result and not the text.
bool TEnable::SetErrorBreaks(bool all, const std::string& allCondition, bool unhandled,
                             const std::string& unhandledCondition, std::string& message) {
    message.clear();
    if (!HasErrorBreaks() || !contextHandle_ || status_ != 0) {
        message = "the interpreter cannot stop at errors here";
        return false;
    }
    std::vector<char> buffer(enable::VarValueBufferSize, '\0');
    // Conditions are cut to 255 characters, so one of 300 loses its last 45 without notice.
    const std::string allText = allCondition.substr(0, enable::ShortStringCapacity);
    const std::string unhandledText = unhandledCondition.substr(0, enable::ShortStringCapacity);
    const bool set = enable::SetErrorBreaks(contextHandle_, all ? 1 : 0, allText.c_str(), unhandled ? 1 : 0,
                                            unhandledText.c_str(), buffer.data(), enable::VarValueBufferSize) == 0;
    // Ends the text inside its 1024 bytes even if the library filled the whole buffer.
    buffer.back() = '\0';
    message = buffer.data();
    return set;
}

bool TEnable::HasDataBreaks() const { return enable::HasDataBreaks(); }

bool TEnable::SetDataBreak(int32_t frame, const std::string& expression, bool becomesTrue, const std::string& condition,
                           const std::string& hitCondition, int32_t* id, std::string& message) {
    message.clear();
    // The id is optional. It is zeroed before the checks, so a refusal made here leaves no old
    // number with the caller.
    if (id) *id = 0;
    if (!HasDataBreaks() || !contextHandle_ || status_ != 0) {
        message = "the interpreter cannot watch values here";
        return false;
    }
    std::vector<char> buffer(enable::VarValueBufferSize, '\0');
    const std::string text = expression.substr(0, enable::ShortStringCapacity);
    const std::string tested = condition.substr(0, enable::ShortStringCapacity);
    const std::string hit = hitCondition.substr(0, enable::ShortStringCapacity);
    const bool set = enable::SetDataBreak(contextHandle_, frame, text.c_str(), becomesTrue ? 1 : 0, tested.c_str(),
                                          hit.c_str(), id, buffer.data(), enable::VarValueBufferSize) == 0;
    buffer.back() = '\0';
    message = buffer.data();
    return set;
}

void TEnable::ClearDataBreaks() {
    // Status is not tested, so the breaks can still be removed after a run-time error.
    if (HasDataBreaks() && contextHandle_) enable::ClearDataBreaks(contextHandle_);
}

bool TEnable::DataStop(int32_t& id, std::string& expression, std::string& before, std::string& after) const {
    // Works with a non-zero Status too. On false the three texts keep what the caller had in them.
    if (!HasDataBreaks() || !contextHandle_) return false;
    // 256 bytes: the 255 characters SetDataBreak lets through and the terminator.
    std::vector<char> text(enable::ShortStringCapacity + 1, '\0');
    std::vector<char> was(enable::VarValueBufferSize, '\0'), now(enable::VarValueBufferSize, '\0');
    if (enable::GetDataBreakStop(contextHandle_, &id, text.data(), static_cast<int32_t>(text.size()), was.data(),
                                 enable::VarValueBufferSize, now.data(), enable::VarValueBufferSize) != 0)
        return false;
    text.back() = was.back() = now.back() = '\0';
    expression = text.data();
    before = was.data();
    after = now.data();
    return true;
}
