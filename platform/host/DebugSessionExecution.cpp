/*
 * Turns commands that move the run or set function breakpoints into request texts, sends them
 * through the router and reads the replies. Jump, Restart and BreakFunction send through Ask
 * themselves and print the server's message when it refuses. Running to a line is split in two:
 * RunToRequest builds the parameters, the caller does the sending, and RunToReply reads the
 * answer. No state of a command is kept between calls.
 */
#include "platform/host/DebugSessionExecution.h"

#include <cstring>
#include <ostream>
#include <vector>

#include "src/debugger/DebugExecutionWire.h"

namespace host {
namespace {

constexpr int32_t ReplyCapacity = 4096;

// How the person named the line: "12" or "counting.inc:3".
std::string LineName(const TDebugCommand& command) {
    return (command.file.empty() ? std::string() : command.file + ":") + std::to_string(command.line);
}

}  // namespace

std::string TExecutionCommands::Ask(const std::string& process, const std::string& parameters, IInterface* view) const {
    std::vector<char> buffer(ReplyCapacity, '\0');
    // At most 4095 bytes are copied, so the zero fill still ends the text; longer parameters are
    // cut.
    std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
    const std::string name = module_ + ":" + process;
    // The same buffer carries the request out and the reply back. A failed send gives an empty
    // reply.
    if (!router_.Send(name.c_str(), buffer.data(), ReplyCapacity, view)) return {};
    buffer.back() = '\0';
    return buffer.data();
}

bool TExecutionCommands::Jump(const TDebugCommand& command, IInterface* view, std::ostream& out) const {
    const debugwire::TLineMoveRequest request{command.line, command.file, false};
    const auto reply = debugwire::TMoveReply::Read(Ask(debugwire::JumpProcess, request.Text(), view));
    if (!reply.done) out << "cannot jump to " << LineName(command) << ": " << reply.message << std::endl;
    return reply.done;
}

bool TExecutionCommands::Restart(int frame, IInterface* view, std::ostream& out) const {
    const auto reply = debugwire::TMoveReply::Read(
        Ask(debugwire::RestartFrameProcess, debugwire::TRestartRequest{frame}.Text(), view));
    if (!reply.done) out << "cannot restart frame " << frame << ": " << reply.message << std::endl;
    return reply.done;
}

std::string TExecutionCommands::RunToRequest(const TDebugCommand& command) {
    return debugwire::TLineMoveRequest{command.line, command.file, false}.Text();
}

bool TExecutionCommands::RunToReply(const TDebugCommand& command, const std::string& text, std::ostream& out) {
    const auto reply = debugwire::TMoveReply::Read(text);
    if (!reply.done) out << "cannot run to " << LineName(command) << ": " << reply.message << std::endl;
    else if (reply.line != command.line)
        out << "until " << (command.file.empty() ? "" : command.file + ":") << reply.line << " (" << reply.message << ")"
            << std::endl;
    return reply.done;
}

void TExecutionCommands::BreakFunction(const TDebugCommand& command, IInterface* view, std::ostream& out,
                                       const std::function<void()>& makeDebugger) const {
    const debugwire::TFunctionBreakpointRequest request{"Set", command.text, command.condition, command.hits};
    if ((command.condition + command.hits).find('|') != std::string::npos) {
        out << "no breakpoint at " << command.text << ": a breakpoint's condition and hit count cannot hold |"
            << std::endl;
        return;
    }
    auto set = [&] {
        return debugwire::TFunctionBreakpointReply::Read(Ask(debugwire::FunctionBreakpointProcess, request.Text(), view));
    };
    auto reply = set();
    // The match is on the exact text, so it must stay the same as the server's wording. Only this
    // refusal calls makeDebugger and asks again, once; a second refusal is printed below like any
    // other.
    if (!reply.verified && reply.message == "no script is being debugged") {
        makeDebugger();
        reply = set();
    }
    if (!reply.verified) {
        out << "no breakpoint at " << command.text << ": " << reply.message << std::endl;
        return;
    }
    out << "breakpoint at " << command.text << ": line "
        << (reply.file.empty() ? std::to_string(reply.line) : reply.file + ":" + std::to_string(reply.fileLine))
        << std::endl;
}

// The reply is dropped, so a removal that found nothing is not reported.
void TExecutionCommands::ClearFunction(const std::string& name, IInterface* view) const {
    Ask(debugwire::FunctionBreakpointProcess, debugwire::TFunctionBreakpointRequest{"Remove", name, {}, {}}.Text(), view);
}

void TExecutionCommands::ClearAllFunctions(IInterface* view) const {
    Ask(debugwire::FunctionBreakpointProcess, debugwire::TFunctionBreakpointRequest{"RemoveAll", {}, {}, {}}.Text(), view);
}

}  // namespace host
