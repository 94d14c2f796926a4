// The engine wrapper's error and data breakpoints: the library's entry points, with the
// texts cut to what they take.
#include <vector>

#include "src/engine/Enable.h"
#include "src/engine/EnableLibrary.h"

bool TEnable::HasErrorBreaks() const { return enable::HasErrorBreaks(); }

bool TEnable::SetErrorBreaks(bool all, const std::string& allCondition, bool unhandled,
                             const std::string& unhandledCondition, std::string& message) {
    message.clear();
    if (!HasErrorBreaks() || !contextHandle_ || status_ != 0) {
        message = "the interpreter cannot stop at errors here";
        return false;
    }
    std::vector<char> buffer(enable::VarValueBufferSize, '\0');
    const std::string allText = allCondition.substr(0, enable::ShortStringCapacity);
    const std::string unhandledText = unhandledCondition.substr(0, enable::ShortStringCapacity);
    const bool set = enable::SetErrorBreaks(contextHandle_, all ? 1 : 0, allText.c_str(), unhandled ? 1 : 0,
                                            unhandledText.c_str(), buffer.data(), enable::VarValueBufferSize) == 0;
    buffer.back() = '\0';
    message = buffer.data();
    return set;
}
