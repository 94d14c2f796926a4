// Projects of several modules through the server's messages: the open documents and the
// module files of their folder read as one program, as clientbasic FILE... links them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/host/lsp/Server.h"

namespace host::lsp {
namespace {

namespace fs = std::filesystem;

const char* const AppText =
    "Attribute VB_Name = \"App\"\n"
    "Option Explicit\n"
    "Private Count As Long\n"
    "Sub Main\n"
    "    Dim n As Long\n"
    "    n = Twice(2) + Count\n"
    "    n = Tools.Twice(n) + Limit\n"
    "    Print n\n"
    "End Sub\n";

const char* const ToolsText =
    "Attribute VB_Name = \"Tools\"\n"
    "Option Explicit\n"
    "Public Const Limit = 10\n"
    "Private Count As Long\n"
    "Private Function Helper(ByVal x As Long) As Long\n"
    "    Count = Count + 1\n"
    "    Helper = x + 1\n"
    "End Function\n"
    "Public Function Twice(ByVal x As Long) As Long\n"
    "    Twice = Helper(x) * 2 - 2\n"
    "End Function\n";

// A folder of its own with the two modules on disk, App open in the server.
class LspProject : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("lsp-project-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Write("App.bas", AppText);
        Write("Tools.bas", ToolsText);
        Write("Script.bas", "Sub Main\n    Print 1\nEnd Sub\n");  // no header: a script of its own, not a module
        fs::create_directories(folder_ / "Folder.bas");                // no file: passed over
        Send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");
        opened_ = Open("App.bas", AppText);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name, std::ios::binary) << text; }
    // A drive letter's path is written after a third slash: file:///C:/...
    std::string Uri(const std::string& name) const {
        const std::string path = (folder_ / name).generic_string();
        return (path[0] == '/' ? "file://" : "file:///") + path;
    }
    std::string Send(const std::string& text) {
        TJson value;
        std::string error;
        EXPECT_TRUE(dap::ParseJson(text, value, error)) << error;
        std::string out;
        for (const TJson& m : server_.Handle(value)) out += m.Text() + "\n";
        return out;
    }
    std::string Open(const std::string& name, const std::string& text) {
        TJson doc = TJson::Object();
        doc.Set("uri", Uri(name));
        doc.Set("languageId", "basic");
        doc.Set("version", 1);
        doc.Set("text", text);
        TJson params = TJson::Object();
        params.Set("textDocument", std::move(doc));
        return Send(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":)" + params.Text() + "}");
    }
    std::string At(const std::string& method, const std::string& name, int line, int character, const std::string& more = "") {
        return Send(R"({"jsonrpc":"2.0","id":1,"method":")" + method + R"(","params":{"textDocument":{"uri":")" + Uri(name) +
                    R"("},"position":{"line":)" + std::to_string(line) + R"(,"character":)" + std::to_string(character) + "}" + more + "}}");
    }
    std::string Location(const std::string& name, int line, int character, int end) const {
        return R"({"uri":")" + Uri(name) + R"(","range":{"start":{"line":)" + std::to_string(line) + R"(,"character":)" +
               std::to_string(character) + R"(},"end":{"line":)" + std::to_string(line) + R"(,"character":)" + std::to_string(end) + "}}}";
    }

    fs::path folder_;
    TLspServer server_;
    std::string opened_;
};

TEST_F(LspProject, ModulesAreOneProgram) {
    // Twice, Tools.Twice and Limit are Tools's Public names; the two Count are each module's own.
    EXPECT_NE(opened_.find(R"("diagnostics":[])"), std::string::npos) << opened_;
    struct TCase {
        const char* what;
        int line, character;
        std::string expected;
    } cases[] = {
        {"a Public function of a module on disk", 5, 9, Location("Tools.bas", 8, 16, 21)},
        {"Module.Name", 6, 16, Location("Tools.bas", 8, 16, 21)},
        {"a Public constant", 6, 27, Location("Tools.bas", 2, 13, 18)},
        {"the module's own Private variable, not the other's of its name", 5, 21, Location("App.bas", 2, 8, 13)},
        {"a module's name: its file", 6, 9, Location("Tools.bas", 0, 0, 0)},
    };
    for (const TCase& c : cases) {
        const std::string answer = At("textDocument/definition", "App.bas", c.line, c.character);
        EXPECT_NE(answer.find(c.expected), std::string::npos) << c.what << ": " << answer;
    }
    EXPECT_NE(At("textDocument/hover", "App.bas", 5, 9).find("Function of module Tools"), std::string::npos);
    EXPECT_NE(At("textDocument/signatureHelp", "App.bas", 5, 15).find(R"("label":"Public Function Twice(ByVal x As Long) As Long")"),
              std::string::npos);
    // The workspace's symbols hold the module files that are not open.
    EXPECT_NE(Send(R"({"jsonrpc":"2.0","id":1,"method":"workspace/symbol","params":{"query":"twi"}})").find(
                  R"("name":"Twice","kind":12,"location":)" + Location("Tools.bas", 8, 16, 21)),
              std::string::npos);
    // macrohost runs one file: Main of a module of several gets no lens. A test module's
    // tests run with the project's modules (not the script beside them).
    EXPECT_NE(At("textDocument/codeLens", "App.bas", 0, 0).find(R"("result":[])"), std::string::npos);
    Open("ToolsTests.bas", "Attribute VB_Name = \"ToolsTests\"\n'@TestModule\n'@TestMethod\nSub TwiceOfTwo()\n    Print Twice(2)\nEnd Sub\n");
    const std::string lenses = At("textDocument/codeLens", "ToolsTests.bas", 0, 0);
    auto path = [&](const char* name) { return "\"" + (folder_ / name).generic_string() + "\""; };
    EXPECT_NE(lenses.find(R"("title":"Run test","command":"macrobasic.runTest","arguments":[[)" + path("App.bas") + "," + path("Tools.bas") +
                          "," + path("ToolsTests.bas") + R"(],"ToolsTests.TwiceOfTwo"])"),
              std::string::npos)
        << lenses;
    EXPECT_NE(lenses.find(R"("title":"Debug test","command":"macrobasic.debugTest","arguments":[")" + (folder_ / "ToolsTests.bas").generic_string() +
                          R"(","ToolsTests.TwiceOfTwo"])"),
              std::string::npos)
        << lenses;

    // Completion: the other module's Public names, never its Private ones.
    const std::string names = At("textDocument/completion", "App.bas", 7, 4);
    EXPECT_NE(names.find(R"("label":"Twice")"), std::string::npos) << names;
    EXPECT_NE(names.find(R"("label":"Tools","kind":9)"), std::string::npos) << names;
    EXPECT_EQ(names.find(R"("label":"Helper")"), std::string::npos) << names;
    Send(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" + Uri("App.bas") +
         R"(","version":2},"contentChanges":[{"range":{"start":{"line":7,"character":4},"end":{"line":7,"character":4}},"text":"Tools."}]}})");
    const std::string members = At("textDocument/completion", "App.bas", 7, 10);
    EXPECT_NE(members.find(R"("label":"Twice")"), std::string::npos) << members;
    EXPECT_NE(members.find(R"("label":"Limit")"), std::string::npos) << members;
    EXPECT_EQ(members.find(R"("label":"Helper")"), std::string::npos) << members;
    EXPECT_EQ(members.find(R"("label":"Count")"), std::string::npos) << members;
}

TEST_F(LspProject, ReferencesAndRenameAcrossModules) {
    const std::string references = At("textDocument/references", "App.bas", 5, 9, R"(,"context":{"includeDeclaration":true})");
    for (const std::string& expected : {Location("App.bas", 5, 8, 13), Location("App.bas", 6, 14, 19), Location("Tools.bas", 8, 16, 21),
                                        Location("Tools.bas", 9, 4, 9)})
        EXPECT_NE(references.find(expected), std::string::npos) << expected << " in " << references;
    // App's Count is App's alone.
    const std::string own = At("textDocument/references", "App.bas", 5, 21, R"(,"context":{"includeDeclaration":true})");
    EXPECT_EQ(own.find("Tools.bas"), std::string::npos) << own;

    const std::string renamed = At("textDocument/rename", "App.bas", 5, 9, R"(,"newName":"Double")");
    EXPECT_TRUE(std::regex_search(renamed, std::regex("\"" + Uri("App.bas") + R"(":\[\{[^\]]*"line":5[^\]]*"line":6[^\]]*\])"))) << renamed;
    EXPECT_TRUE(std::regex_search(renamed, std::regex("\"" + Uri("Tools.bas") + R"(":\[\{[^\]]*"line":8[^\]]*"line":9[^\]]*\])"))) << renamed;
    // Helper is Tools's own and not seen from App, but it is a name where Twice is declared.
    EXPECT_NE(At("textDocument/rename", "App.bas", 5, 9, R"(,"newName":"Helper")").find("-32803"), std::string::npos);
}

TEST_F(LspProject, ChangesReachTheOtherModules) {
    // Tools opened and its Twice made Private: App's calls no longer see it.
    const std::string opened = Open("Tools.bas", std::regex_replace(ToolsText, std::regex("Public Function"), "Private Function"));
    EXPECT_TRUE(std::regex_search(opened, std::regex(R"("uri":")" + Uri("App.bas") + R"(".*"line":5.*Twice)"))) << opened;
    // An error in a module is its own document's, not the others'.
    const std::string broken = Open("Tools.bas", std::string(ToolsText) + "Sub Broken(\n");
    const TJson* app = nullptr;
    std::vector<TJson> notes;
    for (size_t at = 0, end; (end = broken.find('\n', at)) != std::string::npos; at = end + 1) {
        TJson value;
        std::string error;
        ASSERT_TRUE(dap::ParseJson(broken.substr(at, end - at), value, error));
        notes.push_back(value);
    }
    for (const TJson& note : notes)
        if (note.Find("params")->StringOr("uri") == Uri("App.bas")) app = &note;
    ASSERT_NE(app, nullptr) << broken;
    EXPECT_NE(app->Text().find(R"("diagnostics":[])"), std::string::npos) << app->Text();
    EXPECT_NE(broken.find(R"("line":11)"), std::string::npos) << broken;

    // A module removed while open: answers go on from its open text; closed, it is gone.
    fs::remove(folder_ / "Tools.bas");
    EXPECT_NE(At("textDocument/definition", "App.bas", 5, 9).find("Tools.bas"), std::string::npos);
    const std::string closed = Send(R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":")" + Uri("Tools.bas") + R"("}}})");
    EXPECT_NE(closed.find("Twice"), std::string::npos) << closed;
    EXPECT_NE(At("textDocument/definition", "App.bas", 5, 9).find(R"("result":null)"), std::string::npos);
}

// A Public name of two modules: each module's own inside it, ambiguous unqualified
// elsewhere, and Module.Name names the one of that module.
TEST_F(LspProject, APublicNameOfTwoModules) {
    Write("Other.bas", "Attribute VB_Name = \"Other\"\nPublic Function Twice(ByVal x As Long) As Long\n    Twice = x + x\nEnd Function\n");
    const std::string published = Open("App.bas", AppText);
    EXPECT_TRUE(std::regex_search(published, std::regex(R"("line":5,"character":[0-9]+\},"end":[^}]*\}\},"severity":1,[^}]*Twice)"))) << published;
    EXPECT_NE(At("textDocument/definition", "App.bas", 6, 16).find(Location("Tools.bas", 8, 16, 21)), std::string::npos);
    const std::string members = At("textDocument/completion", "App.bas", 6, 14);  // after "Tools."
    EXPECT_NE(members.find(R"("label":"Twice")"), std::string::npos) << members;
    EXPECT_EQ(members.find(R"("label":"Count")"), std::string::npos) << members;  // Tools's Private one
}

// A module file changed on the disk (the client watches the files for the server): the
// project is read again and its open modules' diagnostics published.
TEST_F(LspProject, FilesChangedOnTheDisk) {
    Write("Tools.bas", std::regex_replace(ToolsText, std::regex("Public Function"), "Private Function"));
    const std::string published = Send(R"({"jsonrpc":"2.0","method":"workspace/didChangeWatchedFiles","params":{"changes":[{"uri":")" +
                                       Uri("Tools.bas") + R"(","type":2}]}})");
    EXPECT_TRUE(std::regex_search(published, std::regex(R"("uri":")" + Uri("App.bas") + R"(".*"line":5.*Twice)"))) << published;
    EXPECT_NE(At("textDocument/definition", "App.bas", 5, 9).find(R"("result":null)"), std::string::npos);
}

// Half-typed code in either module: every keystroke answered, in both documents. While
// its header is not written, the open Tools is a script of its own (its file does not stand
// in for it); from then on each keystroke in it reaches App.
TEST_F(LspProject, TypingInAnyModuleIsAnswered) {
    const std::string text = ToolsText;
    const size_t named = text.find('"', text.find('"') + 1);
    EXPECT_NE(Open("Tools.bas", "").find("Twice"), std::string::npos);
    int line = 0, character = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        const std::string change = R"({"range":{"start":{"line":)" + std::to_string(line) + R"(,"character":)" + std::to_string(character) +
                                   R"(},"end":{"line":)" + std::to_string(line) + R"(,"character":)" + std::to_string(character) +
                                   R"(}},"text":")" + (text[k] == '\n' ? std::string("\\n") : text[k] == '"' ? std::string("\\\"") : std::string(1, text[k])) + "\"}";
        const std::string published = Send(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" +
                                           Uri("Tools.bas") + R"(","version":)" + std::to_string(k + 2) + R"(},"contentChanges":[)" + change + "]}}");
        if (k >= named) {
            ASSERT_NE(published.find(Uri("App.bas")), std::string::npos) << k;
        }
        if (text[k] == '\n') {
            ++line;
            character = 0;
        } else {
            ++character;
        }
        if (k % 5 == 0) {
            ASSERT_NE(At("textDocument/definition", "App.bas", 5, 9).find("\"result\""), std::string::npos) << k;
            ASSERT_NE(At("textDocument/completion", "Tools.bas", line, character).find("\"result\":{"), std::string::npos) << k;
            ASSERT_NE(At("textDocument/references", "App.bas", 6, 16, R"(,"context":{"includeDeclaration":true})").find("\"result\""),
                      std::string::npos) << k;
        }
    }
    EXPECT_NE(At("textDocument/definition", "App.bas", 5, 9).find(Location("Tools.bas", 8, 16, 21)), std::string::npos);
}

}  // namespace
}  // namespace host::lsp
