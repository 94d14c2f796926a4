#include "platform/host/CommandLine.h"

namespace host {
namespace {

TCommandLine Usage(std::string error) {
    TCommandLine line;
    line.error = std::move(error);
    return line;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    size_t at = 0;
    while (at < arguments.size() && arguments[at].rfind("--", 0) == 0) {
        if (arguments[at] != "--module") return Usage("unknown option " + arguments[at]);
        if (at + 1 >= arguments.size() || arguments[at + 1].empty()) return Usage("--module needs a path");
        line.modulePath = arguments[at + 1];
        at += 2;
    }
    if (at >= arguments.size()) return Usage("no command given");
    const std::string& command = arguments[at++];
    const size_t rest = arguments.size() - at;
    if (command == "process") {
        if (rest < 1 || arguments[at].empty()) return Usage("process needs a NAME");
        if (rest > 2) return Usage("process takes NAME and at most one PARAMETERS text");
        line.command = THostCommand::Process;
        line.processName = arguments[at];
        if (rest == 2) line.parameters = arguments[at + 1];
        return line;
    }
    if (command == "info") {
        if (rest != 0) return Usage("info takes no arguments");
        line.command = THostCommand::Info;
        return line;
    }
    return Usage("unknown command " + command);
}

const char* UsageText() {
    return "usage: macrohost [--module PATH] process NAME [PARAMETERS]\n"
           "       macrohost [--module PATH] info\n"
           "  process  sends the process NAME (\"Server:Process\") with the PARAMETERS text in a\n"
           "           65,535-byte buffer and prints what the buffer holds afterwards;\n"
           "           exit 0 when delivered, 1 when not\n"
           "  info     loads the server library and prints what the host sees of it\n"
           "  --module the server library to load (default: Macro beside this program)\n"
           "exit 2: usage, 3: the server library did not load\n";
}

}  // namespace host
