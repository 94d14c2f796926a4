// The terminal debugger's Immediate console: do STATEMENT and set NAME = VALUE, sent to the
// server's DebugConsole and DebugSetValue processes in the chosen frame.
#include <ostream>

#include "platform/host/DebugSessionInquiry.h"
#include "platform/host/DebugSessionViews.h"

namespace host {

debugwire::TConsoleReply TDebugInquiry::Console(const std::string& text, const std::string& mode, int frame,
                                                IInterface* view) const {
    const std::string reply = Ask(debugwire::ConsoleProcess, debugwire::TConsoleRequest{frame, mode, text}.Text(), view);
    if (reply.empty()) return {false, false, {}, "the server has no console"};
    return debugwire::TConsoleReply::Read(reply);
}

debugwire::TConsoleReply TDebugInquiry::SetValue(const std::string& place, const std::string& value, int frame,
                                                 IInterface* view) const {
    // The place is an ordinary parameter: it cannot carry a "|".
    if (place.find('|') != std::string::npos) return {false, false, {}, "a place cannot hold |"};
    const std::string reply = Ask(debugwire::SetValueProcess, debugwire::TSetValueRequest{frame, place, value}.Text(), view);
    if (reply.empty()) return {false, false, {}, "the server has no console"};
    return debugwire::TConsoleReply::Read(reply);
}

bool TPausedViews::Do(const std::string& statement, int frame) const {
    const debugwire::TConsoleReply ran = inquiry_.Console(statement, "Statement", frame, &document_.View());
    if (!ran.done) out_ << "console: " << ran.message << std::endl;
    return ran.done;
}

bool TPausedViews::Set(const std::string& place, const std::string& value, int frame) const {
    const debugwire::TConsoleReply set = inquiry_.SetValue(place, value, frame, &document_.View());
    if (set.done) out_ << place << " = " << set.value << std::endl;
    else out_ << "cannot set " << place << ": " << set.message << std::endl;
    return set.done;
}

}  // namespace host
