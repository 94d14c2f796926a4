// What the server says of running: code lenses "Run" and "Debug" on what the host runs, and
// of the tests the test runner discovers (its own discovery, over the same modules it would
// run): "Run test" and "Debug test" on each, its annotations that cannot be used as
// warnings. Each lens names a command of the editor package with its arguments.
#include "platform/host/lsp/Server.h"

#include <algorithm>
#include <cctype>

#include "platform/host/lsp/Uri.h"
#include "platform/host/test/TestDiscovery.h"

namespace host::lsp {
namespace {

// The place of a procedure's name on its declaration line (the whole line start when the
// name is not found on it).
TSpan NameOnLine(const std::string_view line, int number, const std::string& name) {
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const size_t at = lower(line).find(lower(name));
    return at == std::string::npos ? TSpan{number, 0, 0} : TSpan{number, static_cast<int>(at), static_cast<int>(name.size())};
}

}  // namespace

std::vector<test::TModuleSource> TLspServer::TestSources(const std::string& uri, TOpenDocument& doc) {
    std::vector<test::TModuleSource> sources;
    const TPlace place = ProjectOf(uri, doc);
    if (place.project && place.project->uris.size() > 1)
        for (size_t k = 0; k < place.project->uris.size(); ++k)
            sources.push_back({place.project->text.modules[k].path, place.project->text.modules[k].text});
    else
        sources.push_back({PathOfUri(uri), doc.text.Text()});
    return sources;
}

void TLspServer::TestProblems(const std::string& uri, TOpenDocument& doc, TJson& list) {
    const std::string path = PathOfUri(uri);
    // Only annotations are wrong in ways the compiler does not see.
    if (path.empty() || doc.text.Text().find("'@") == std::string::npos) return;
    for (const test::TTestDiagnostic& d : test::DiscoverTests(TestSources(uri, doc)).diagnostics) {
        const int line = d.line - 1;
        if (d.file != path || line < 0 || line >= doc.text.LineCount()) continue;
        const std::string_view text = doc.text.Line(line);
        const size_t first = std::min(text.find_first_not_of(" \t"), text.size());
        TJson problem = TJson::Object();
        problem.Set("range", Range(doc.text, {line, static_cast<int>(first), static_cast<int>(text.size() - first)}));
        problem.Set("severity", 2);
        problem.Set("code", "test-annotation");
        problem.Set("source", "macrohost");
        problem.Set("message", d.message);
        list.Push(std::move(problem));
    }
}

TJson TLspServer::CodeLenses(const std::string& uri, TOpenDocument& doc) {
    TJson lenses = TJson::Array();
    const std::string path = PathOfUri(uri);
    if (path.empty()) return lenses;
    const TPlace place = ProjectOf(uri, doc);
    const bool several = place.project && place.project->uris.size() > 1;
    auto lens = [&](const TSpan& span, const char* title, const char* name, TJson arguments) {
        TJson command = TJson::Object();
        command.Set("title", title);
        command.Set("command", name);
        command.Set("arguments", std::move(arguments));
        TJson l = TJson::Object();
        l.Set("range", Range(doc.text, span));
        l.Set("command", std::move(command));
        lenses.Push(std::move(l));
    };
    // macrohost runs one file: a module of a project of several is not run alone.
    if (!several)
        for (const auto& [name, span] : Model(uri, doc).RunnableProcedures()) {
            lens(span, "Run", "macrobasic.run", TJson::Array().Push(path).Push(name));
            lens(span, "Debug", "macrobasic.debug", TJson::Array().Push(path).Push(name));
        }

    // The tests of this module, found among the modules they run with: its project's, or
    // itself alone.
    const std::vector<test::TModuleSource> sources = TestSources(uri, doc);
    for (const test::TTestModule& module : test::DiscoverTests(sources).modules) {
        if (module.file != path) continue;
        for (const test::TDiscoveredTest& t : module.tests) {
            const int line = t.line - 1;
            if (line < 0 || line >= doc.text.LineCount()) continue;
            const std::string name = module.name + "." + t.procedure;
            const TSpan span = NameOnLine(doc.text.Line(line), line, t.procedure);
            // macrohost test FILE... runs the modules it is given as one project: these.
            TJson files = TJson::Array();
            for (const test::TModuleSource& source : sources) files.Push(source.file);
            lens(span, "Run test", "macrobasic.runTest", TJson::Array().Push(std::move(files)).Push(name));
            lens(span, "Debug test", "macrobasic.debugTest", TJson::Array().Push(path).Push(name));
        }
    }
    return lenses;
}

}  // namespace host::lsp
