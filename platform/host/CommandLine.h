// The command line of the host stand-in.
//   macrohost [--module PATH] process NAME [PARAMETERS]
//   macrohost [--module PATH] info
#pragma once

#include <string>
#include <vector>

namespace host {

enum class THostCommand { Usage, Process, Info };

struct TCommandLine {
    THostCommand command = THostCommand::Usage;
    std::string modulePath;  // empty: the library beside the host program
    std::string processName;
    std::string parameters;
    std::string error;  // why the line is not understood, for Usage
};

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
const char* UsageText();

// Exit codes of the host program.
constexpr int ExitDelivered = 0;
constexpr int ExitNotDelivered = 1;
constexpr int ExitUsage = 2;
constexpr int ExitHostFailure = 3;  // the server library did not load or made no module

}  // namespace host
