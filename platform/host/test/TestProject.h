// The project a test run compiles: the host functions' declaration header and the test
// objects' variables as a module of their own, then every module file, with a procedure
// after each test module's own lines for each '@TestCase row. Lines of the compiled source
// map back to a module file and its line.
#pragma once

#include <string>
#include <vector>

#include "platform/basic/src/Program.h"
#include "platform/host/test/TestDiscovery.h"
#include "platform/host/test/TestFiles.h"

namespace host::test {

struct TSourceLine {
    int module = -1;  // the module file (an index of the sources), -1 for the generated lines
    int line = 0;     // its line there, from 1
};

class TTestProject {
public:
    TTestProject(std::vector<TModuleSource> sources, const TTestDiscovery& discovery);

    const std::string& Source() const { return source_; }
    const std::vector<TModuleSource>& Sources() const { return sources_; }
    TSourceLine LineOf(int wholeLine) const;
    // A line of a module file (from 1) without its indentation; empty past its end.
    std::string LineText(const std::string& file, int line) const;
    // The procedure a row's run calls (generated), by test module and test and row index.
    std::string RowProcedure(size_t module, size_t test, size_t row) const;
    // Whether the module file is a test module (coverage is of the others).
    bool IsTestModule(int module) const;

private:
    struct TPart {
        int firstLine;  // the whole-source line of the file's line 1, or of generated text
        int module;     // -1: generated
    };
    std::vector<TModuleSource> sources_;
    std::vector<bool> testModules_;
    std::string source_;
    int lines_ = 0;
    std::vector<TPart> parts_;
    std::vector<std::vector<size_t>> lineStarts_;  // per module file: where each line starts

    void Append(const std::string& text, int module);
};

// Compiles the project; the compile errors, mapped to their files, in errors.
bool CompileTestProject(const TTestProject& project, basic::Program& program, std::vector<TTestDiagnostic>& errors);

// The procedure of a module (its name as declared) in a compiled program, or -1.
int FindProcedure(const basic::Program& program, const std::string& module, const std::string& name);

}  // namespace host::test
