#include "platform/host/dap/DapConsole.h"

namespace host::dap {

debugwire::TConsoleReply RunInConsole(TModuleDebugger& module, const std::string& text, int frame) {
    std::string reply;
    if (!module.Send(debugwire::ConsoleProcess, debugwire::TConsoleRequest{frame, "Auto", text}.Text(), &reply) ||
        reply.empty())
        return {false, false, {}, "the module has no console"};
    return debugwire::TConsoleReply::Read(reply);
}

debugwire::TConsoleReply SetInFrame(TModuleDebugger& module, const std::string& place, const std::string& value,
                                    int frame) {
    // The place travels as an ordinary parameter: it cannot carry a "|".
    if (place.find('|') != std::string::npos) return {false, false, {}, "a place cannot hold |"};
    std::string reply;
    if (!module.Send(debugwire::SetValueProcess, debugwire::TSetValueRequest{frame, place, value}.Text(), &reply) ||
        reply.empty())
        return {false, false, {}, "the module has no console"};
    return debugwire::TConsoleReply::Read(reply);
}

}  // namespace host::dap
