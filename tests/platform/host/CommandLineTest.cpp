/*
 * Parses argument lists into a command with its options and compares the outcome with tables of
 * expected values. Refused input is reported as the Usage command with an error text rather than
 * by an exception. Options may stand before or after the command word, but each command accepts
 * only its own set, which is why many rows are a valid option beside the wrong command.
 */
#include "platform/host/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using host::THostCommand;

// One argument list and what it should parse to. For Usage rows the three strings are not
// compared; only the command and a non-empty error count.
struct LineCase {
    std::vector<std::string> arguments;
    THostCommand command;
    const char* module;
    const char* name;
    const char* parameters;
};

TEST(CommandLine, ReadsTheCommandsAndRefusesTheRest) {
    // After "process" and its name, the next argument is taken as the parameter text even when it
    // looks like an option: "-h" becomes the parameters there, while "--help" after "run a.bas"
    // still asks for help.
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
        {{"launch"}, THostCommand::Usage, "", "", ""},
        {{"run", "a.bas", "b.bas"}, THostCommand::Usage, "", "", ""},
        {{"run", "--answer", "maybe"}, THostCommand::Usage, "", "", ""},
        {{"run", "--choose"}, THostCommand::Usage, "", "", ""},
        {{"run", "--param", ""}, THostCommand::Usage, "", "", ""},
        {{"info", "--param", "A=1"}, THostCommand::Usage, "", "", ""},
        {{"process", "A:B", "--choose", "x"}, THostCommand::Usage, "", "", ""},
        {{"--module"}, THostCommand::Usage, "", "", ""},
        {{"--module", "", "info"}, THostCommand::Usage, "", "", ""},
        {{"--verbose", "info"}, THostCommand::Usage, "", "", ""},
        {{"--help"}, THostCommand::Help, "", "", ""},
        {{"-h"}, THostCommand::Help, "", "", ""},
        {{"run", "a.bas", "--help"}, THostCommand::Help, "", "", ""},
        {{"process", "A:B", "-h"}, THostCommand::Process, "", "A:B", "-h"},
        {{"debug"}, THostCommand::Usage, "", "", ""},
        {{"debug", "a.bas", "b.bas"}, THostCommand::Usage, "", "", ""},
        {{"debug", "a.bas", "--param", "A=1"}, THostCommand::Usage, "", "", ""},
        {{"run", "a.bas", "--commands", "c.txt"}, THostCommand::Usage, "", "", ""},
        {{"info", "--answer", "ok"}, THostCommand::Usage, "", "", ""},
    };
    for (const LineCase& c : cases) {
        host::TCommandLine line = host::ParseCommandLine(c.arguments);
        std::string shown;
        // Brackets around each argument keep empty ones visible in a failure message.
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        EXPECT_EQ(line.command, c.command) << shown;
        if (c.command == THostCommand::Usage) {
            EXPECT_FALSE(line.error.empty()) << shown;
            // A refused line has no module, name or parameters to rely on.
            continue;
        }
        EXPECT_EQ(line.modulePath, c.module) << shown;
        EXPECT_EQ(line.processName, c.name) << shown;
        EXPECT_EQ(line.parameters, c.parameters) << shown;
    }
}

TEST(CommandLine, RunTakesItsOptionsAnywhere) {
    // One run command line; parameterText is what RunParameterText builds from the parsed line,
    // not a field of it.
    struct RunCase {
        std::vector<std::string> arguments;
        const char* file;
        const char* parameterText;
        const char* answer;
        const char* choose;
    };
    // The script file becomes a FileName parameter in front, followed by the --param values in the
    // order given, joined by " | ". With neither of them the text is empty, and the answer and
    // choose options never enter it.
    const RunCase cases[] = {
        {{"run"}, "", "", "", ""},
        {{"run", "a.bas"}, "a.bas", "FileName=a.bas", "", ""},
        {{"run", "a.bas", "--param", "Language=ClientPascal"}, "a.bas", "FileName=a.bas | Language=ClientPascal", "", ""},
        {{"run", "--param", "A=1", "--param", "B=2"}, "", "A=1 | B=2", "", ""},
        {{"--answer", "cancel", "run", "x.bas", "--choose", "m.bas"}, "x.bas", "FileName=x.bas", "cancel", "m.bas"},
        {{"run", "--answer", "yes"}, "", "", "yes", ""},
    };
    for (const RunCase& c : cases) {
        host::TCommandLine line = host::ParseCommandLine(c.arguments);
        ASSERT_EQ(line.command, THostCommand::Run) << line.error;
        EXPECT_EQ(line.scriptFile, c.file);
        EXPECT_EQ(host::RunParameterText(line), c.parameterText);
        EXPECT_EQ(line.answer, c.answer);
        EXPECT_EQ(line.chooseName, c.choose);
    }
    // The debug command takes --commands, which run refuses in the table above. It also needs a
    // script file, and that may stand between options.
    host::TCommandLine debug = host::ParseCommandLine({"debug", "--answer", "no", "s.bas", "--commands", "c.txt"});
    ASSERT_EQ(debug.command, THostCommand::Debug) << debug.error;
    EXPECT_EQ(debug.scriptFile, "s.bas");
    EXPECT_EQ(debug.commandsFile, "c.txt");
    EXPECT_EQ(debug.answer, "no");
    // A repeated --design adds to the list instead of replacing the earlier one, and the order is
    // kept across the command word.
    host::TCommandLine line =
        host::ParseCommandLine({"--design", "a.ddb", "info", "--design", "b.ddb", "--current", "c.bas"});
    ASSERT_EQ(line.command, THostCommand::Info) << line.error;
    EXPECT_EQ(line.designs, (std::vector<std::string>{"a.ddb", "b.ddb"}));
    EXPECT_EQ(line.currentFile, "c.bas");
}

}  // namespace
