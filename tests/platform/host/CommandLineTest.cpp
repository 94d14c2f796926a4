#include "platform/host/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using host::THostCommand;

struct LineCase {
    std::vector<std::string> arguments;
    THostCommand command;
    const char* module;
    const char* name;
    const char* parameters;
};

TEST(CommandLine, ReadsTheCommandsAndRefusesTheRest) {
    const LineCase cases[] = {
        {{"process", "Macro:RunMacro", "FileName=a.bas"}, THostCommand::Process, "", "Macro:RunMacro", "FileName=a.bas"},
        {{"process", "Macro:RunMacro"}, THostCommand::Process, "", "Macro:RunMacro", ""},
        {{"--module", "/x/M.so", "process", "A:B", "P=1|Q=2"}, THostCommand::Process, "/x/M.so", "A:B", "P=1|Q=2"},
        {{"info"}, THostCommand::Info, "", "", ""},
        {{"--module", "M.dll", "info"}, THostCommand::Info, "M.dll", "", ""},
        {{}, THostCommand::Usage, "", "", ""},
        {{"process"}, THostCommand::Usage, "", "", ""},
        {{"process", ""}, THostCommand::Usage, "", "", ""},
        {{"process", "A:B", "P=1", "extra"}, THostCommand::Usage, "", "", ""},
        {{"info", "extra"}, THostCommand::Usage, "", "", ""},
        {{"run"}, THostCommand::Usage, "", "", ""},
        {{"--module"}, THostCommand::Usage, "", "", ""},
        {{"--module", "", "info"}, THostCommand::Usage, "", "", ""},
        {{"--verbose", "info"}, THostCommand::Usage, "", "", ""},
    };
    for (const LineCase& c : cases) {
        host::TCommandLine line = host::ParseCommandLine(c.arguments);
        std::string shown;
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        EXPECT_EQ(line.command, c.command) << shown;
        if (c.command == THostCommand::Usage) {
            EXPECT_FALSE(line.error.empty()) << shown;
            continue;
        }
        EXPECT_EQ(line.modulePath, c.module) << shown;
        EXPECT_EQ(line.processName, c.name) << shown;
        EXPECT_EQ(line.parameters, c.parameters) << shown;
    }
}

}  // namespace
