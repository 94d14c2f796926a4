/*
 * Joins the generated declarations and the module files into one source text for the compiler, and
 * maps lines of that text back. The constructor records line starts, then adds each piece through
 * Append, which notes in parts_ where it begins. LineOf searches that table, and
 * CompileTestProject uses it to place errors. A module's text goes in as a part of its own with
 * its line count unchanged, and the mapping rests on that.
 */
#include "platform/host/test/TestProject.h"

#include <algorithm>
#include <filesystem>

#include "platform/basic/src/Compiler.h"
#include "platform/os/AsciiText.h"
#include "src/runtime/ClientBasicHeader.h"

namespace host::test {
namespace {

namespace fs = std::filesystem;

// Looks past leading blanks and a UTF-8 byte order mark for one of two openings, in any case. 17
// is the length of "attribute vb_name". A blank text has no header, so the constructor writes one.
bool HasModuleHeader(const std::string& text) {
    size_t k = text.find_first_not_of(" \t\r\n");
    if (k == std::string::npos) return false;
    if (text.compare(k, 3, "\xEF\xBB\xBF") == 0) k += 3;
    const std::string start = os::Lower(text.substr(k, 17));
    return start == "attribute vb_name" || start.rfind("version ", 0) == 0;
}

// A CRLF pair counts once, at its \n, and a lone \r counts too: a\r\nb\rc gives 2. The
// constructor's line starts and WithoutLeftOut split lines by the same test, and the three must
// agree or mapped lines drift.
int CountLines(const std::string& text) {
    int n = 0;
    for (size_t k = 0; k < text.size(); ++k)
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n'))) ++n;
    return n;
}

// The module's text with the lines the run leaves out turned into comments (in place, so
// every other line keeps its number).
std::string WithoutLeftOut(const TModuleSource& m, const std::vector<TLeftOut>& leftOut) {
    std::vector<std::pair<int, int>> ranges;
    for (const TLeftOut& l : leftOut)
        if (l.file == m.file) ranges.emplace_back(l.first, l.last);
    if (ranges.empty()) return m.text;
    std::string out;
    int line = 1;
    bool lineStart = true;
    for (size_t k = 0; k < m.text.size(); ++k) {
        // The mark goes in when the line's first character is reached, so no line is added or
        // lost. A line in two ranges gets it twice, which is still one comment.
        if (lineStart) {
            for (const auto& [first, last] : ranges)
                if (line >= first && line <= last) out += "' ";
            lineStart = false;
        }
        const char c = m.text[k];
        out += c;
        if (c == '\n' || (c == '\r' && (k + 1 >= m.text.size() || m.text[k + 1] != '\n'))) {
            ++line;
            lineStart = true;
        }
    }
    return out;
}

// Distinct for each index triple, such as MacroTestRow_0_2_1. The constructor declares the
// procedure and RowProcedure names it for callers, so both must go through here.
std::string RowName(size_t module, size_t test, size_t row) {
    return "MacroTestRow_" + std::to_string(module) + "_" + std::to_string(test) + "_" + std::to_string(row);
}

}  // namespace

// testModules_ takes its size from sources_, so sources_ must stay declared before it in the
// class.
TTestProject::TTestProject(std::vector<TModuleSource> sources, const TTestDiscovery& discovery)
    : sources_(std::move(sources)), testModules_(sources_.size(), false) {
    for (const TModuleSource& m : sources_) {
        std::vector<size_t> starts{0};
        for (size_t k = 0; k < m.text.size(); ++k)
            if (m.text[k] == '\n' || (m.text[k] == '\r' && (k + 1 >= m.text.size() || m.text[k + 1] != '\n')))
                starts.push_back(k + 1);
        lineStarts_.push_back(std::move(starts));
    }
    // The host functions as every script sees them, and the test objects the runner gives
    // each test.
    Append("Attribute VB_Name = \"MacroTestHost\"\r\n" + clientbasic::DeclarationHeader() + "\r\n" + TestObjectDeclarations(), -1);
    for (size_t k = 0; k < sources_.size(); ++k) {
        const TModuleSource& m = sources_[k];
        if (!HasModuleHeader(m.text)) Append("Attribute VB_Name = \"" + ModuleNameOf(m) + "\"\r\n", -1);
        Append(WithoutLeftOut(m, discovery.leftOut), static_cast<int>(k));
        for (size_t t = 0; t < discovery.modules.size(); ++t) {
            const TTestModule& tm = discovery.modules[t];
            if (tm.file != m.file || tm.name != ModuleNameOf(m)) continue;
            testModules_[k] = true;
            // Row names use the discovery's index t, not the source index k, because the plan's
            // entries hold the discovery's.
            std::string rows;
            for (size_t i = 0; i < tm.tests.size(); ++i)
                for (size_t r = 0; r < tm.tests[i].rows.size(); ++r)
                    rows += "Sub " + RowName(t, i, r) + "()\r\n    " + tm.tests[i].procedure + " " +
                            tm.tests[i].rows[r].arguments + "\r\nEnd Sub\r\n";
            if (!rows.empty()) Append(rows, -1);
        }
    }
}

void TTestProject::Append(const std::string& text, int module) {
    if (!source_.empty() && source_.back() != '\n' && source_.back() != '\r') {
        source_ += "\r\n";
        ++lines_;
    }
    parts_.push_back({lines_ + 1, module});
    source_ += text;
    lines_ += CountLines(text);
}

TSourceLine TTestProject::LineOf(int wholeLine) const {
    auto after = std::upper_bound(parts_.begin(), parts_.end(), wholeLine,
                                  [](int line, const TPart& p) { return line < p.firstLine; });
    if (after == parts_.begin()) return {};
    const TPart& part = *(after - 1);
    if (part.module < 0) return {};
    return {part.module, wholeLine - part.firstLine + 1};
}

std::string TTestProject::LineText(const std::string& file, int line) const {
    for (size_t m = 0; m < sources_.size(); ++m) {
        if (sources_[m].file != file) continue;
        const std::vector<size_t>& starts = lineStarts_[m];
        // A file that ends in a line break has one more line start, for an empty last line, and
        // that line is accepted here.
        if (line < 1 || static_cast<size_t>(line) > starts.size()) return {};
        const std::string& text = sources_[m].text;
        const size_t at = starts[static_cast<size_t>(line) - 1];
        const size_t end = text.find_first_of("\r\n", at);
        std::string s = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t first = s.find_first_not_of(" \t");
        return first == std::string::npos ? std::string() : s.substr(first);
    }
    return {};
}

std::string TTestProject::RowProcedure(size_t module, size_t test, size_t row) const { return RowName(module, test, row); }

bool TTestProject::IsTestModule(int module) const {
    return module >= 0 && static_cast<size_t>(module) < testModules_.size() && testModules_[static_cast<size_t>(module)];
}

bool CompileTestProject(const TTestProject& project, basic::Program& program, std::vector<TTestDiagnostic>& errors) {
    std::vector<basic::Diagnostic> diags;
    const bool ok = basic::CompileProgram(project.Source(), program, diags);
    for (const basic::Diagnostic& d : diags) {
        const TSourceLine at = project.LineOf(d.line);
        errors.push_back({at.module >= 0 ? project.Sources()[static_cast<size_t>(at.module)].file : "(generated)", at.line, d.text});
    }
    return ok;
}

// Both names are lowered before they are compared with the program's. A module not in the list is
// looked up as index 0. A procedure also matches when its name goes on with @ after the one asked
// for, and the first match wins.
int FindProcedure(const basic::Program& program, const std::string& module, const std::string& name) {
    const std::string m = os::Lower(module), n = os::Lower(name);
    const auto at = std::find(program.modules.begin(), program.modules.end(), m);
    const int index = at == program.modules.end() ? 0 : static_cast<int>(at - program.modules.begin());
    for (size_t k = 0; k < program.procs.size(); ++k) {
        const basic::Proc& p = program.procs[k];
        if (p.isApp || p.module != index) continue;
        if (p.name == n || p.name.rfind(n + "@", 0) == 0) return static_cast<int>(k);
    }
    return -1;
}

}  // namespace host::test
