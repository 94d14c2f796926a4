// What a debug session of one test runs (macrohost dap, launch with "test"): the test
// module's document as it is, followed by a Sub Main that calls the module's initialize
// procedures, the test (a row with its arguments) and its cleanups, then the '$INCLUDE
// lines of the project's other modules (the .bas files beside it) and of a module holding
// the variables Assert and Fakes, which Main sets to the interpreter's test objects (a
// failed check raises error 1001 with its message, so the run stops in break mode on the
// check). The document's own lines keep their numbers, so breakpoints and stops are where
// the editor shows them.
#pragma once

#include <string>
#include <vector>

namespace host::test {

// Holds the objects' module file while the session lasts; removes it at the end.
struct TTestDebugProgram {
    TTestDebugProgram() = default;
    ~TTestDebugProgram();
    TTestDebugProgram(const TTestDebugProgram&) = delete;
    TTestDebugProgram& operator=(const TTestDebugProgram&) = delete;

    std::vector<std::string> lines;  // to append to the test module's document
    std::string name;                // the test run, Module.Procedure(arguments)
    std::string objectsFile;         // the module of Assert and Fakes written for the session
};

// The lines for the test named Module.Procedure, Procedure, or a row's full name
// (Module.Procedure(1, 2)); a test with rows and no row named runs its first row. False
// with the reason when the program holds no such test.
bool BuildTestDebugProgram(const std::string& program, const std::string& test, TTestDebugProgram& out, std::string& why);

}  // namespace host::test
