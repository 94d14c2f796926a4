// The host stand-in's entry point, shared by macrohost and macrohost_bare.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/host/CommandLine.h"
#include "platform/host/HostApplication.h"
#include "platform/host/lsp/Server.h"
#include "platform/host/test/TestCommand.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        // The tests run on the interpreter linked in, with options of their own.
        if (!arguments.empty() && arguments[0] == "test")
            return host::test::RunTestCommand({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
        const host::TCommandLine line = host::ParseCommandLine(arguments);
        // The language server needs no server library: it is a front of the compiler.
        if (line.command == host::THostCommand::Lsp) return host::lsp::RunLspFront();
        return host::RunHost(line, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "macrohost: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "macrohost: unexpected failure" << std::endl;
    }
    return host::ExitHostFailure;
}
