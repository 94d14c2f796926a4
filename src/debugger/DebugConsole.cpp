/*
 * Runs console statements and assignments in a paused script and answers in the buffer that
 * brought the request. DebugConsole and DebugSetValue parse the request, then have
 * RunAsDebugCommand call the controller's Console or SetValue. Those refuse with a reason unless
 * the script is paused and the interpreter is free; otherwise they call the engine while
 * engineCalls_ is raised, and refresh the watches on success. The result is then turned into the
 * wire reply and written over the request.
 */
#include "src/debugger/DebugConsole.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "src/debugger/DebugConsoleWire.h"
#include "src/debugger/DebugObject.h"
#include "src/host/MessageHelpers.h"

namespace {

// Holds that an engine call is in progress (the controller's count): a box the console's
// code shows runs a message loop, through which no command may step or reset the engine.
class TConsoleCall {
public:
    // The count goes down in the destructor, so it is restored on each way out, an exception
    // included.
    explicit TConsoleCall(int& depth) : depth_(depth) { ++depth_; }
    ~TConsoleCall() { --depth_; }
    // A copy would lower the count a second time.
    TConsoleCall(const TConsoleCall&) = delete;
    TConsoleCall& operator=(const TConsoleCall&) = delete;

private:
    int& depth_;
};

// Cuts a reply that is too long: with a capacity of 8, seven characters and the closing zero are
// written. The capacity must be at least 1.
void Answer(const std::string& reply, char* buffer, int32_t capacity) {
    const size_t length = std::min(reply.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, reply.data(), length);
    buffer[length] = '\0';
}

// Reads no further than the capacity if the zero is missing. The text is a copy, so the buffer is
// free for the answer.
std::string RequestText(const char* buffer, int32_t capacity) {
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(capacity)));
}

// An unknown name gives -1, which DebugConsole answers with the list of modes.
int32_t ConsoleMode(const std::string& name) {
    if (SameTextTrimmed(name, "Statement")) return enaConsoleStatement;
    if (SameTextTrimmed(name, "Expression")) return enaConsoleExpression;
    if (SameTextTrimmed(name, "Auto")) return enaConsoleAuto;
    return -1;
}

debugwire::TConsoleReply Reply(const enable::TConsoleAnswer& answer) {
    return {answer.available, answer.done, answer.hasValue, answer.value, answer.message};
}

// Why the console cannot run now, or empty.
std::string ConsoleRefusal(const TDebugObject& debugger) {
    // The first reason that applies is given.
    if (debugger.Running) return "the script is running";
    if (debugger.InEngineCall()) return "the interpreter is busy";
    if (!debugger.Compiled || !debugger.Engine || !debugger.Paused()) return "the script is not paused";
    if (debugger.StopReason == TDebugStop::Error)
        return "the script stopped at a run-time error: the console runs nothing more in this run";
    return {};
}

}  // namespace

enable::TConsoleAnswer TDebugObject::Console(int frame, const std::string& text, int32_t mode) {
    enable::TConsoleAnswer answer;
    answer.message = ConsoleRefusal(*this);
    if (!answer.message.empty()) return answer;
    {
        // The inner block ends the count before RefreshWatches runs.
        TConsoleCall call(engineCalls_);
        answer = Engine->Console(frame, text, mode);
    }
    // The code may have changed variables, so the watches are read again.
    if (answer.done) RefreshWatches();
    return answer;
}

enable::TConsoleAnswer TDebugObject::SetValue(int frame, const std::string& place, const std::string& value) {
    enable::TConsoleAnswer answer;
    answer.message = ConsoleRefusal(*this);
    if (!answer.message.empty()) return answer;
    {
        // Held for an assignment too, as its expression may call the script's functions.
        TConsoleCall call(engineCalls_);
        answer = Engine->Assign(frame, place, value);
    }
    if (answer.done) RefreshWatches();
    return answer;
}

void DebugConsole(char* buffer, int32_t capacity) {
    const auto request = debugwire::TConsoleRequest::Read(RequestText(buffer, capacity));
    enable::TConsoleAnswer answer;
    // Read ahead of the checks, so a wrong mode is answered without entering the debugger.
    const int32_t mode = ConsoleMode(request.mode);
    if (!DebugObject) answer.message = "no script is being debugged";
    else if (mode < 0) answer.message = "Mode is Statement, Expression or Auto";
    else if (!RunAsDebugCommand([&] { answer = DebugObject->Console(request.frame, request.text, mode); }))
        answer.message = "the document is being closed";
    Answer(Reply(answer).Text(), buffer, capacity);
}

void DebugSetValue(char* buffer, int32_t capacity) {
    const auto request = debugwire::TSetValueRequest::Read(RequestText(buffer, capacity));
    enable::TConsoleAnswer answer;
    // Without a debug object nothing is run; a false from RunAsDebugCommand is answered as a
    // closing document.
    if (!DebugObject) answer.message = "no script is being debugged";
    else if (!RunAsDebugCommand([&] { answer = DebugObject->SetValue(request.frame, request.place, request.value); }))
        answer.message = "the document is being closed";
    Answer(Reply(answer).Text(), buffer, capacity);
}
