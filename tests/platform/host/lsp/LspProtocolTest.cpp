// The language server through its messages: a table of requests on small modules and
// the answers they must get, the lifecycle, and bad input of every kind the editor can
// send (half-typed code, positions past the end, invalid UTF-8, a 1 MB line).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/host/lsp/Server.h"

namespace host::lsp {
namespace {

// A text that is not JSON marks the test as failed but does not stop it: EXPECT is used because
// GoogleTest's ASSERT macros need a function returning void. The caller then goes on with whatever
// the value holds, so the first failure printed is the one to read.
TJson Parse(const std::string& text) {
    TJson value;
    std::string error;
    EXPECT_TRUE(dap::ParseJson(text, value, error)) << error << " in " << text;
    return value;
}

// A client of its own: numbers its requests and keeps every message the server sent.
class TClient {
public:
    // The handshake comes first because a server that has not had "initialize" answers other
    // requests with error -32002, as the Lifecycle test shows. It takes id 1, so a test's own
    // first request has id 2. The capabilities are left out, so this client never offers to watch
    // files.
    TClient() { Request("initialize", "{}"); }

    // The params are pasted into the message as they are, so they must already be valid JSON text;
    // a script or a path with quotes in it has to be escaped first. Returns what Send collected,
    // which may hold notifications besides the answer.
    std::string Request(const std::string& method, const std::string& params) {
        const std::string id = std::to_string(++id_);
        return Send("{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"method\":\"" + method + "\",\"params\":" + params + "}");
    }
    // Without an id the message is a notification, to which the protocol allows no response. What
    // comes back here is what the server chose to publish, such as the diagnostics after an edit.
    std::string Notify(const std::string& method, const std::string& params) {
        return Send("{\"jsonrpc\":\"2.0\",\"method\":\"" + method + "\",\"params\":" + params + "}");
    }
    // Every message sent for this one, as JSON texts one a line.
    std::string Send(const std::string& text) {
        std::string out;
        // The line break after each message matters to the patterns: in a std::regex "." does not
        // match a newline, so "a.*b" has to find both parts in one message. Line breaks inside
        // JSON strings are written as a backslash and an n, so they do not split a message.
        for (const TJson& m : server.Handle(Parse(text))) out += m.Text() + "\n";
        return out;
    }
    // Returns the diagnostics published for the text. The params are built as TJson values and not
    // pasted, so quotes, line breaks and odd bytes in the script are escaped by Text(). Opening
    // the same uri again without closing it replaces the text, which several tests rely on; the
    // version sent is 1 each time.
    std::string Open(const std::string& text, const std::string& uri = "file:///m.bas") {
        TJson doc = TJson::Object();
        doc.Set("uri", uri);
        doc.Set("languageId", "basic");
        doc.Set("version", 1);
        doc.Set("text", text);
        TJson params = TJson::Object();
        params.Set("textDocument", std::move(doc));
        return Notify("textDocument/didOpen", params.Text());
    }
    std::string At(const std::string& method, int line, int character, const std::string& more = "") {
        return Request(method, "{\"textDocument\":{\"uri\":\"file:///m.bas\"},\"position\":{\"line\":" + std::to_string(line) +
                                   ",\"character\":" + std::to_string(character) + "}" + more + "}");
    }

    TLspServer server;

private:
    int id_ = 0;
};

const char* const Squares =
    "Option Explicit\n"
    "Type Point\n"
    "    X As Long\n"
    "    Y As Long\n"
    "End Type\n"
    "Dim runsum As Long\n"
    "Function Square(ByVal n As Long) As Long\n"
    "    Square = n * n\n"
    "End Function\n"
    "Sub Main\n"
    "    Dim total As Long, p As Point, c As New Collection\n"
    "    For total = 1 To 3\n"
    "        runsum = runsum + Square(total)\n"
    "    Next total\n"
    "    ShowInfo \"done\"\n"
    "    p.X = Len(\"ab\")\n"
    "End Sub\n";

// One request on the Squares module and the pattern its answer has to match. The first member only
// names the row in a failure message.
struct TRequestCase {
    const char* what;
    const char* method;
    int line, character;
    const char* more;      // further params
    // Searched for anywhere in the answer unless it starts with ^, so braces, brackets,
    // parentheses, dots and $ that are meant literally need a backslash.
    const char* expected;  // a regex the answer matches
};

class LspRequests : public ::testing::TestWithParam<TRequestCase> {};

// Each row gets a server and a document of its own, so no row depends on another having run, and
// rows may be added or moved freely.
TEST_P(LspRequests, AnswerAsExpected) {
    const TRequestCase& c = GetParam();
    TClient client;
    client.Open(Squares);
    const std::string answer = client.At(c.method, c.line, c.character, c.more);
    EXPECT_TRUE(std::regex_search(answer, std::regex(c.expected))) << c.what << ": " << answer;
}

// A position at the end of a name still counts as on it: in "    Square = n * n" the first n
// covers column 13, and asking at 14 finds the parameter. Column 15 is the "*", which has no
// hover. Names are compared without regard to case, so renaming to "Runsum" collides with runsum
// and "square" with Square. Positions outside the text, even negative ones, must give a result and
// not an error.
INSTANTIATE_TEST_SUITE_P(
    Table, LspRequests,
    ::testing::Values(
        TRequestCase{"definition of a local from its use", "textDocument/definition", 11, 9, "",
                     R"("range":\{"start":\{"line":10,"character":8\},"end":\{"line":10,"character":13\})"},
        TRequestCase{"definition of a function from a call", "textDocument/definition", 12, 28, "",
                     R"("start":\{"line":6,"character":9\})"},
        TRequestCase{"definition of a module variable inside a procedure", "textDocument/definition", 12, 10, "",
                     R"("start":\{"line":5,"character":4\})"},
        TRequestCase{"definition of a parameter", "textDocument/definition", 7, 14, "", R"("start":\{"line":6,"character":22\})"},
        TRequestCase{"definition of a record field", "textDocument/definition", 15, 7, "", R"("start":\{"line":2,"character":4\})"},
        TRequestCase{"no definition of a host function", "textDocument/definition", 14, 6, "", R"("result":null)"},
        TRequestCase{"hover: declaration and type of a local", "textDocument/hover", 12, 33, "",
                     R"(Dim total As Long, p As Point.*\(local variable\) total As Long)"},
        TRequestCase{"hover: a record-typed local names its Type", "textDocument/hover", 15, 4, "", R"(p As Point)"},
        TRequestCase{"hover: a host function shows its declaration", "textDocument/hover", 14, 6, "",
                     R"(Declare Sub ShowInfo App \(ByVal S\$\).*Host function)"},
        TRequestCase{"hover: a library function shows its arguments", "textDocument/hover", 15, 11, "", R"(Len\(arg1\).*Library function)"},
        TRequestCase{"hover on a statement's word: its line of help", "textDocument/hover", 11, 5, "", R"(\*\*For\*\*: Repeats statements)"},
        TRequestCase{"hover: a library function's line of help", "textDocument/hover", 15, 11, "", R"(Library function: The number of characters)"},
        TRequestCase{"hover on an operator: nothing", "textDocument/hover", 7, 15, "", R"("result":null)"},
        TRequestCase{"references of a local with its declaration", "textDocument/references", 11, 9,
                     R"(,"context":{"includeDeclaration":true})",
                     R"(^[^\n]*"line":10,"character":8.*"line":11,"character":8.*"line":12,"character":33.*"line":13,"character":9)"},
        TRequestCase{"references without the declaration", "textDocument/references", 6, 10,
                     R"(,"context":{"includeDeclaration":false})", R"("result":\[\{[^\]]*"line":7,"character":4.*"line":12,"character":26[^\]]*\]\})"},
        TRequestCase{"signature help of a script function", "textDocument/signatureHelp", 12, 34, "",
                     R"("label":"Function Square\(ByVal n As Long\) As Long","parameters":\[\{"label":"ByVal n As Long"\}\])"},
        TRequestCase{"signature help of a statement call of a host function", "textDocument/signatureHelp", 14, 14, "",
                     R"("label":"ByVal S\$".*"activeParameter":0)"},
        TRequestCase{"rename of a local: every use", "textDocument/rename", 11, 9, R"(,"newName":"sum")",
                     R"("line":10,"character":8.*"line":11,"character":8.*"line":12,"character":33.*"line":13,"character":9.*"newText":"sum")"},
        TRequestCase{"rename onto a module variable is refused", "textDocument/rename", 11, 9, R"(,"newName":"Runsum")",
                     R"("error":\{"code":-32803,"message":"'Runsum' is already a name here")"},
        TRequestCase{"rename onto a procedure is refused", "textDocument/rename", 5, 5, R"(,"newName":"square")", R"("code":-32803)"},
        TRequestCase{"rename onto a keyword is refused", "textDocument/rename", 11, 9, R"(,"newName":"Next")", R"("code":-32803)"},
        TRequestCase{"rename of a host function is refused", "textDocument/rename", 14, 6, R"(,"newName":"Show")", R"("code":-32803)"},
        TRequestCase{"completion of a host function by its first letters", "textDocument/completion", 14, 7, "",
                     R"("label":"ShowInfo","kind":3,"detail":"Declare Sub ShowInfo App \(ByVal S\$\)\")"},
        TRequestCase{"completion at a statement start offers keywords", "textDocument/completion", 14, 4, "", R"("label":"Dim","kind":14)"},
        TRequestCase{"completion names the locals in scope", "textDocument/completion", 14, 4, "", R"("label":"total","kind":6)"},
        TRequestCase{"position past the end of the document", "textDocument/hover", 500, 3, "", R"("result":null)"},
        TRequestCase{"position past the end of a line", "textDocument/definition", 11, 900, "", R"("result")"},
        TRequestCase{"negative position", "textDocument/completion", -4, -2, "", R"("result":\{"isIncomplete":false)"}));

TEST(LspServer, CompletesMembersAfterDot) {
    // The typed line ends where the cursor stands. The second member is a regex that has to be
    // found; the third is plain text that must be absent, a member of some other type, which shows
    // that the list belongs to the object before the dot. In the last row the inner With is
    // already closed, so the lone dot belongs to c again.
    struct TCase {
        const char* line;
        const char* expected;
        const char* refused;
    } cases[] = {
        {"    p.", R"("label":"X","kind":5.*"label":"Y")", "\"Count\""},
        {"    c.", R"("label":"Add","kind":2.*"label":"Count".*"label":"Remove")", "\"X\""},
        {"    Err.", R"("label":"Number".*"label":"Raise")", "\"Add\""},
        {"    d.Ex", R"(^[^\n]*"items":\[\{"label":"Exists"\,"kind":2[^\]]*\]\})", "\"Keys\""},
        {"    With p\n        .", R"("label":"X","kind":5.*"label":"Y")", "\"Count\""},
        {"    With c\n        With p\n        End With\n        x = .", R"("label":"Count")", "\"X\""},
    };
    for (const TCase& c : cases) {
        TClient client;
        const std::string text = std::string("Sub Main\n    Dim p As Point, c As Collection, d As Dictionary\n") + c.line +
                                 "\nEnd Sub\nType Point\n    X As Long\n    Y As Long\nEnd Type\n";
        client.Open(text);
        const std::string typed(c.line);
        const size_t lastLine = typed.rfind('\n');
        // Puts the cursor after the last typed character. "    With p\n        ." has one line
        // break, so the line is 2 + 1 = 3; the break is at index 10 of 20 characters, so the
        // column is 20 - 10 - 1 = 9. With no line break the column is the whole length, 6 for "
        // p.".
        const int line = 2 + static_cast<int>(std::count(typed.begin(), typed.end(), '\n'));
        const int character = static_cast<int>(lastLine == std::string::npos ? typed.size() : typed.size() - lastLine - 1);
        const std::string answer = client.At("textDocument/completion", line, character);
        EXPECT_TRUE(std::regex_search(answer, std::regex(c.expected))) << c.line << ": " << answer;
        EXPECT_EQ(answer.find(c.refused), std::string::npos) << c.line << ": " << answer;
    }
}

TEST(LspServer, SignatureOfALibraryFunctionNamesItsParameters) {
    TClient client;
    // The second argument has not been typed yet: the cursor at column 16 is after the comma and
    // the space. The active parameter counts from 0, so 1 is [Buttons].
    client.Open("Sub Main\n    MsgBox \"a\", \nEnd Sub\n");
    const std::string answer = client.At("textDocument/signatureHelp", 1, 16);
    // The raw string needs the delimiter "re" because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain R"(...)" too early. The label spells the name
    // as Msgbox although the script wrote MsgBox.
    EXPECT_TRUE(std::regex_search(answer, std::regex(
        R"re("label":"Msgbox\(Prompt, \[Buttons\], \[Title\]\)".*"label":"Prompt"\},\{"label":"\[Buttons\]"\}.*"activeParameter":1)re")))
        << answer;
}

TEST(LspServer, DiagnosticOfACompileErrorHasTheTokensRange) {
    TClient client;
    const std::string published =
        client.Open("Option Explicit\nSub Main\n    Dim a As Long\n    a = 1 + )\n    Print a\n    a = Len(\"x\", 2)\nEnd Sub\n");
    // Every error of the module, each at its token: the ")", the end of the call's line.
    EXPECT_TRUE(std::regex_search(published, std::regex(
        R"("method":"textDocument/publishDiagnostics".*"diagnostics":\[\{"range":\{"start":\{"line":3,"character":12\},"end":\{"line":3,"character":13\}\},"severity":1.*)"
        R"(\{"range":\{"start":\{"line":5,"character":19\},"end":\{"line":5,"character":19\}\},"severity":1,"source":"macrohost","message":"Wrong number of arguments: Len")")))
        << published;
}

TEST(LspServer, IncrementalEditsChangeTheDiagnostics) {
    TClient client;
    // Option Explicit and "Print a" keep the inspections quiet: without them the module would get
    // warnings of its own, and the empty list expected at the end could not be reached.
    client.Open("Option Explicit\nSub Main\n    Dim a As Long\n    a = 1\n    Print a\nEnd Sub\n");
    // "a = 1" becomes "a = 1 +" then "a = 1 + 2", UTF-16 positions of the protocol.
    const std::string broken = client.Notify("textDocument/didChange", R"({"textDocument":{"uri":"file:///m.bas","version":2},
        "contentChanges":[{"range":{"start":{"line":3,"character":9},"end":{"line":3,"character":9}},"text":" +"}]})");
    // The version sent with the edit must come back with the diagnostics, so that an editor can
    // tell which state of the text they describe.
    EXPECT_NE(broken.find("\"version\":2"), std::string::npos);
    EXPECT_NE(broken.find("\"severity\":1"), std::string::npos) << broken;
    // Column 11 exists only because the first edit was kept: "    a = 1" ends at 9, and " +" made
    // it two longer. A server that applied this edit to the text first opened would put the 2 in
    // the wrong place. Equal start and end make an edit an insertion.
    const std::string fixed = client.Notify("textDocument/didChange", R"({"textDocument":{"uri":"file:///m.bas","version":3},
        "contentChanges":[{"range":{"start":{"line":3,"character":11},"end":{"line":3,"character":11}},"text":" 2"}]})");
    EXPECT_NE(fixed.find("\"diagnostics\":[]"), std::string::npos) << fixed;
}

TEST(LspServer, InspectionsCarryCodesAndQuickFixes) {
    TClient client;
    // The missing Option Explicit is part of the test: b is then only a warning (severity 2) and
    // not a compile error, and both quick fixes have something to offer.
    const std::string published = client.Open("Sub Main\n    Dim a\n    b = 2\nEnd Sub\n");
    EXPECT_NE(published.find("\"code\":\"no-option-explicit\""), std::string::npos) << published;
    EXPECT_TRUE(std::regex_search(published, std::regex(
        R"(\{"range":\{"start":\{"line":2,"character":4\},"end":\{"line":2,"character":5\}\},"severity":2,"code":"undeclared-variable")")))
        << published;
    // The range reaches from the first line to the last, so the fixes of every inspection in the
    // module are offered at once, although the context names no diagnostics.
    const std::string actions = client.Request("textDocument/codeAction", R"({"textDocument":{"uri":"file:///m.bas"},
        "range":{"start":{"line":0,"character":0},"end":{"line":3,"character":0}},"context":{"diagnostics":[]}})");
    // The two backslashes before the n match a backslash and an n in the answer, because the
    // answer is JSON text in which a line break is escaped, not a real line break.
    EXPECT_TRUE(std::regex_search(actions, std::regex(R"("title":"Add Option Explicit","kind":"quickfix".*"newText":"Option Explicit\\n")")))
        << actions;
    EXPECT_TRUE(std::regex_search(actions, std::regex(
        R"("title":"Declare 'b' with Dim".*"range":\{"start":\{"line":1,"character":0\},"end":\{"line":1,"character":0\}\},"newText":"    Dim b\\n")")))
        << actions;
}

// One inspection on one small module: where its code must be reported, or that it must not be.
struct TInspectionCase {
    const char* what;
    const char* text;
    const char* code;
    int line, character;  // where it is reported; line -1: not reported at all
    const char* fix;      // a regex the quick fixes match; empty: none asked
};

class LspInspections : public ::testing::TestWithParam<TInspectionCase> {};

// A library of the other system, by its name, and one of this system.
#if defined(_WIN32)
const char* const OtherSystemsDeclare = "Declare Function cos Lib \"libm.so.6\" (ByVal x As Double) As Double\n";
// The column of the quote that opens the library's name: "Declare Function " is 17 characters,
// "cos " makes 21 and "Lib " 25. It changes with the declaration above.
const int OtherSystemsColumn = 25;
const char* const ThisSystemsDeclare = "Declare Function GetTickCount Lib \"kernel32\" () As Long\n";
#else
const char* const OtherSystemsDeclare = "Declare Function GetTickCount Lib \"kernel32.dll\" () As Long\n";
// Again the column of the quote before the library's name: 17 characters for "Declare Function ",
// 13 for "GetTickCount " and 4 for "Lib " make 34.
const int OtherSystemsColumn = 34;
const char* const ThisSystemsDeclare = "Declare Function cos Lib \"libm.so.6\" (ByVal x As Double) As Double\n";
#endif

TEST_P(LspInspections, ReportedWhereExpected) {
    const TInspectionCase& c = GetParam();
    TClient client;
    const std::string published = client.Open(std::string("Option Explicit\n") + c.text);
    const std::string code = std::string("\"code\":\"") + c.code + "\"";
    // These rows guard against false alarms, so only the code's absence is checked. Other
    // inspections may well report on the same text.
    if (c.line < 0) {
        EXPECT_EQ(published.find(code), std::string::npos) << c.what << ": " << published;
        return;
    }
    // The beginning of a diagnostic as the server writes it, up to the end of its start position.
    // It depends on the order of the keys, range first, and on there being no spaces.
    const std::string at = "{\"range\":{\"start\":{\"line\":" + std::to_string(c.line) + ",\"character\":" + std::to_string(c.character) + "}";
    const size_t found = published.find(code);
    // ASSERT and not EXPECT: with npos as its limit, the backward search below would look through
    // the whole text and could match another diagnostic.
    ASSERT_NE(found, std::string::npos) << c.what << ": " << published;
    // A diagnostic's range is written before its code, so the search goes backward from where the
    // code was found. Only the start of the range is compared; its end is left open.
    EXPECT_NE(published.rfind(at, found), std::string::npos) << c.what << ": " << published;
    if (*c.fix) {
        const std::string actions = client.Request("textDocument/codeAction", R"({"textDocument":{"uri":"file:///m.bas"},
            "range":{"start":{"line":0,"character":0},"end":{"line":99,"character":0}},"context":{"diagnostics":[]}})");
        EXPECT_TRUE(std::regex_search(actions, std::regex(c.fix))) << c.what << ": " << actions;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LspInspections,
    ::testing::Values(
        TInspectionCase{"a local never used", "Sub Main\n    Dim unused As Long\nEnd Sub\n", "unused-variable", 2, 8, ""},
        TInspectionCase{"a local only assigned", "Sub Main\n    Dim a As Long\n    a = 3\nEnd Sub\n", "assigned-never-read", 2, 8, ""},
        TInspectionCase{"a local assigned and read", "Sub Main\n    Dim a As Long\n    a = 3\n    Print a\nEnd Sub\n", "assigned-never-read", -1, 0, ""},
        TInspectionCase{"a local passed to a Sub that fills it",
                        "Sub Fill(v As Long)\n    v = 1\nEnd Sub\nSub Main\n    Dim a As Long\n    Fill a\nEnd Sub\n", "assigned-never-read", -1, 0, ""},
        TInspectionCase{"a parameter only read", "Function Twice(n As Long) As Long\n    Twice = n * 2\nEnd Function\n", "could-be-byval", 1, 15,
                        R"("title":"Pass 'n' ByVal".*"range":\{"start":\{"line":1,"character":15\},"end":\{"line":1,"character":15\}\},"newText":"ByVal ")"},
        TInspectionCase{"a parameter written", "Sub Fill(v As Long)\n    v = 1\nEnd Sub\n", "could-be-byval", -1, 0, ""},
        TInspectionCase{"a parameter passed on", "Sub Fill(v As Long)\n    v = 1\nEnd Sub\nSub Pass(w As Long)\n    Fill w\nEnd Sub\n", "could-be-byval", -1, 0, ""},
        TInspectionCase{"a parameter said ByRef", "Function Twice(ByRef n As Long) As Long\n    Twice = n * 2\nEnd Function\n", "could-be-byval", -1, 0, ""},
        TInspectionCase{"Dim without As", "Sub Main\n    Dim v\n    v = 1\n    Print v\nEnd Sub\n", "implicit-variant", 2, 8,
                        R"("title":"Declare 'v' As Variant".*"start":\{"line":2,"character":9\}.*"newText":" As Variant")"},
        TInspectionCase{"an array without As", "Sub Main\n    Dim w(3)\n    w(1) = 2\n    Print w(1)\nEnd Sub\n", "implicit-variant", 2, 8,
                        R"("start":\{"line":2,"character":12\},"end":\{"line":2,"character":12\}\},"newText":" As Variant")"},
        TInspectionCase{"a type suffix says the type", "Sub Main\n    Dim s$\n    s = \"a\"\n    Print s\nEnd Sub\n", "implicit-variant", -1, 0, ""},
        TInspectionCase{"a Declare of another system's library", OtherSystemsDeclare, "declare-other-platform", 1, OtherSystemsColumn, ""},
        TInspectionCase{"a Declare of this system's library", ThisSystemsDeclare, "declare-other-platform", -1, 0, ""},
        TInspectionCase{"a statement after Exit Sub", "Sub Main\n    Exit Sub\n    Print 1\nEnd Sub\n", "unreachable-code", 3, 4,
                        R"("title":"Remove the line that never runs".*"range":\{"start":\{"line":3,"character":0\},"end":\{"line":4,"character":0\}\},"newText":"")"},
        TInspectionCase{"a statement after End", "Sub Main\n    End\n    Print 1\nEnd Sub\n", "unreachable-code", 3, 4, ""},
        TInspectionCase{"a label after Exit Sub", "Sub Main\n    GoTo Done\n    Exit Sub\nDone:\n    Print 1\nEnd Sub\n", "unreachable-code", -1, 0, ""},
        TInspectionCase{"the next branch after Exit Sub", "Sub Main\n    If 1 Then\n        Exit Sub\n    Else\n        Print 1\n    End If\nEnd Sub\n",
                        "unreachable-code", -1, 0, ""}));

TEST(LspServer, OutlineFoldsAndSemanticTokens) {
    TClient client;
    client.Open(Squares);
    const std::string symbols = client.Request("textDocument/documentSymbol", R"({"textDocument":{"uri":"file:///m.bas"}})");
    EXPECT_TRUE(std::regex_search(symbols, std::regex(
        R"("name":"Point","detail":"Type","kind":23,"range":\{"start":\{"line":1,"character":0\},"end":\{"line":4.*"name":"X")")))
        << symbols;
    EXPECT_TRUE(std::regex_search(symbols, std::regex(
        R"("name":"Main","detail":"Sub Main","kind":6,"range":\{"start":\{"line":9,"character":0\},"end":\{"line":16,"character":7\}\}.*"name":"total")")))
        << symbols;
    const std::string folds = client.Request("textDocument/foldingRange", R"({"textDocument":{"uri":"file:///m.bas"}})");
    // Folds are looked for one by one, so their order in the answer is free. The last is the For
    // loop, a block nested in Main's fold.
    for (const char* fold : {R"({"startLine":1,"endLine":4})", R"({"startLine":6,"endLine":8})", R"({"startLine":9,"endLine":16})",
                             R"({"startLine":11,"endLine":13})"})
        EXPECT_NE(folds.find(fold), std::string::npos) << fold << " in " << folds;
    // Line 7, "    Square = n * n": the function, an operator, the parameter.
    const std::string tokens = client.Request("textDocument/semanticTokens/full", R"({"textDocument":{"uri":"file:///m.bas"}})");
    // Five numbers a token: lines down from the token before, columns on from it (from 0 on a new
    // line), length, type and modifiers. 1,4,6,3,0 is Square at column 4, six long; 0,7,1,6,0 is
    // the "=" at 4 + 7 = 11; 0,2,1,2,0 is n at 13. A change in the order of the token types the
    // server announces would change the fourth number of each.
    EXPECT_NE(tokens.find("1,4,6,3,0,0,7,1,6,0,0,2,1,2,0"), std::string::npos) << tokens;
}

// '$INCLUDE lines are expanded as the engine expands them, from the document's folder: the
// included routines are known, their declarations are in their files, and an error in an
// included file is shown at the directive that brought it in.
TEST(LspServer, IncludedFiles) {
    // The fixtures are found through this environment variable, which must name the root of the
    // source tree. It is checked before use because getenv gives a null pointer when it is not
    // set, and a string cannot be built from that.
    const char* const root = std::getenv("MS_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string uri = std::string("file://") + root + "/tests/platform/host/lsp/fixtures/main.bas";
    TClient client;
    const std::string published = client.Open("Option Explicit\n'$INCLUDE Shared.bas\nSub Main\n    Shout \"hi\"\nEnd Sub\n", uri);
    EXPECT_NE(published.find("\"diagnostics\":[]"), std::string::npos) << published;
    const std::string definition = client.Request("textDocument/definition",
        R"({"textDocument":{"uri":")" + uri + R"("},"position":{"line":3,"character":5}})");
    EXPECT_TRUE(std::regex_search(definition, std::regex(R"("uri":"file://[^"]*/fixtures/Shared\.bas","range":\{"start":\{"line":1,"character":0\})")))
        << definition;
    const std::string hover = client.Request("textDocument/hover", R"({"textDocument":{"uri":")" + uri + R"("},"position":{"line":3,"character":5}})");
    EXPECT_NE(hover.find("Sub Shout(ByVal s As String)"), std::string::npos) << hover;

    // A directive naming no plain file (standard input, a folder) is left as it is.
    for (const char* odd : {"/dev/stdin", "/", "."}) {
        // The missing Shout shows that nothing was included. Getting an answer at all is part of
        // the test, since reading standard input as a file could wait forever.
        const std::string opened = client.Open(std::string("'$INCLUDE ") + odd + "\nSub Main\n    Shout 1\nEnd Sub\n", uri);
        EXPECT_NE(opened.find("Sub or Function not defined: Shout"), std::string::npos) << odd << ": " << opened;
    }
    const std::string broken = client.Open("'$INCLUDE Broken.bas\nSub Main\nEnd Sub\n", uri);
    EXPECT_TRUE(std::regex_search(broken, std::regex(R"("range":\{"start":\{"line":0,"character":0\}[^}]*\}\},"severity":1,"source":"macrohost","message":"[^"]*Broken\.bas\(3\): )")))
        << broken;
}

TEST(LspServer, HoverOfALibraryConstant) {
    TClient client;
    client.Open("Sub Main\n    Print \"a\" & vbCrLf\nEnd Sub\n");
    const std::string hover = client.At("textDocument/hover", 1, 20);
    // This is a plain search in a raw string, so each \n here is a backslash and an n, the way the
    // JSON text writes a line break.
    EXPECT_NE(hover.find(R"("value":"```basic\nvbCrLf\n```\nLibrary constant")"), std::string::npos) << hover;
}

// What the host runs gets "Run" and "Debug" lenses (commands of the editor package with
// the file and the procedure); a dialog block gets the "Edit dialog" action.
TEST(LspServer, LensesAndTheDialogAction) {
    // The uri holds %20 where the lens arguments hold a space: the commands get a decoded file
    // path, not a uri. As the uri is not the default one, the requests are written out and At is
    // not used.
    TClient client;
    client.Open("Function Twice(x)\n    Twice = 2 * x\nEnd Function\nSub Helper\nEnd Sub\nSub Main\n"
                "    Begin Dialog D 10, 10, 100, 50, \"Hi\"\n        OKButton 10, 10, 40, 14\n    End Dialog\n"
                "    Dim d As D\n    Dialog d\nEnd Sub\n", "file:///macros/m%20s.bas");
    const std::string lenses = client.Request("textDocument/codeLens", R"({"textDocument":{"uri":"file:///macros/m%20s.bas"}})");
    EXPECT_TRUE(std::regex_search(lenses, std::regex(R"(\{"range":\{"start":\{"line":5,"character":4\},"end":\{"line":5,"character":8\}\},)"
                                                      R"("command":\{"title":"Run","command":"macrobasic.run","arguments":\["/macros/m s.bas","Main"\]\}\})")))
        << lenses;
    EXPECT_NE(lenses.find(R"("title":"Debug","command":"macrobasic.debug","arguments":["/macros/m s.bas","Main"])"), std::string::npos) << lenses;
    EXPECT_EQ(lenses.find("Helper"), std::string::npos) << lenses;  // the host runs Main alone
    EXPECT_EQ(lenses.find("Twice"), std::string::npos) << lenses;
    // Asks for the actions at column 0 of one line, as an editor does when nothing is selected.
    auto actions = [&](int line) {
        return client.Request("textDocument/codeAction", R"({"textDocument":{"uri":"file:///macros/m%20s.bas"},"range":{"start":{"line":)" +
                                                             std::to_string(line) + R"(,"character":0},"end":{"line":)" + std::to_string(line) +
                                                             R"(,"character":0}},"context":{"diagnostics":[]}})");
    };
    EXPECT_NE(actions(7).find(R"("command":{"title":"Edit dialog","command":"macrobasic.editDialog","arguments":["/macros/m s.bas",7]})"),
              std::string::npos)
        << actions(7);
    EXPECT_EQ(actions(10).find("Edit dialog"), std::string::npos);
}

// Each test the test runner finds gets "Run test" and "Debug test", named Module.Test.
TEST(LspServer, TestLenses) {
    TClient client;
    const std::string uri = "file:///macros/SumTests.bas";
    // Two ways to be a test are covered: AddsTwo has an annotation above it, while Test_Empty has
    // none and is known by its name. Helper has neither and must get no lens. "Public Sub " is 11
    // characters, so the names start at column 11.
    client.Open("Attribute VB_Name = \"SumTests\"\n'@TestModule\n'@TestMethod(\"Sums\")\nPublic Sub AddsTwo()\nEnd Sub\n"
                "Sub Helper()\nEnd Sub\nPublic Sub Test_Empty()\nEnd Sub\n", uri);
    const std::string lenses = client.Request("textDocument/codeLens", R"({"textDocument":{"uri":")" + uri + R"("}})");
    // The two commands take their arguments in different shapes: runTest gets a list of files,
    // hence the inner brackets, and debugTest a single path.
    for (const char* expected :
         {R"({"range":{"start":{"line":3,"character":11},"end":{"line":3,"character":18}},"command":{"title":"Run test","command":"macrobasic.runTest","arguments":[["/macros/SumTests.bas"],"SumTests.AddsTwo"]}})",
          R"("command":{"title":"Debug test","command":"macrobasic.debugTest","arguments":["/macros/SumTests.bas","SumTests.AddsTwo"]})",
          R"({"range":{"start":{"line":7,"character":11},"end":{"line":7,"character":21}},"command":{"title":"Run test","command":"macrobasic.runTest","arguments":[["/macros/SumTests.bas"],"SumTests.Test_Empty"]}})"})
        EXPECT_NE(lenses.find(expected), std::string::npos) << expected << " in " << lenses;
    EXPECT_EQ(lenses.find("Helper"), std::string::npos) << lenses;

    // A test module sees Assert and Fakes as a test run gives them; a script does not.
    const std::string test = client.Open("Attribute VB_Name = \"T\"\n'@TestModule\nPublic Sub Test_A()\n    Assert.AreEqual 1, 1\n"
                                         "    Fakes.MsgBox.Returns vbYes\nEnd Sub\n", uri);
    // Severity 1 is an error. Only errors are ruled out, so a warning here would not fail the
    // test.
    EXPECT_EQ(test.find("\"severity\":1"), std::string::npos) << test;
    // The same statement without '@TestModule must be an error, even though the uri is the one
    // just used for a test module: what counts is the text now open.
    EXPECT_NE(client.Open("Sub Main\n    Assert.AreEqual 1, 1\nEnd Sub\n", uri).find("\"severity\":1"), std::string::npos);

    // An annotation that cannot be used is a warning at its line.
    const std::string published = client.Open("Attribute VB_Name = \"T\"\n'@TestModule\n'@TestCase(1, 2)\nSub One(ByVal a As Long)\nEnd Sub\n", uri);
    // The annotation gives two values while One takes a single parameter. The range covers the
    // comment, which is 16 characters long, and the severity is 2, so the module still counts as
    // one that compiles.
    EXPECT_TRUE(std::regex_search(published, std::regex(R"(\{"range":\{"start":\{"line":2,"character":0\},"end":\{"line":2,"character":16\}\},"severity":2,)"
                                                         R"("code":"test-annotation","source":"macrohost","message":"'@TestCase\(1, 2\) gives 2 arguments)")))
        << published;
}

TEST(LspServer, WorkspaceSymbolsOfEveryOpenDocument) {
    TClient client;
    client.Open(Squares);
    // Both documents stay open in one client under different uris. squareTotal matches the query
    // as well as Square does, so its absence from the answer is due to its being a local.
    client.Open("Sub Report\n    Dim squareTotal As Long\nEnd Sub\nFunction Sq2()\nEnd Function\n", "file:///other.bas");
    // The query is in small letters and the names are not, so matching must ignore case.
    const std::string answer = client.Request("workspace/symbol", R"({"query":"sq"})");
    EXPECT_TRUE(std::regex_search(answer, std::regex(R"("name":"Square","kind":12,"location":\{"uri":"file:///m.bas")"))) << answer;
    EXPECT_TRUE(std::regex_search(answer, std::regex(R"("name":"Sq2","kind":12,"location":\{"uri":"file:///other.bas")"))) << answer;
    // A procedure's locals are not the workspace's.
    EXPECT_EQ(answer.find("squareTotal"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("\"Main\""), std::string::npos) << answer;
    // Fields of a Type are found too, and carry the name of their Type so that the same field name
    // in two Types can be told apart.
    EXPECT_NE(client.Request("workspace/symbol", R"({"query":"x"})").find(R"("name":"X","kind":8,"containerName":"Point")"), std::string::npos);
}

// Formatting: the edits applied give the text expected; a formatted text gets none.
TEST(LspServer, FormattingIndentsBlocksAndCasesKeywords) {
    // Besides indents and the case of keywords, the rows fix what must stay as it was: spaces
    // inside a line, as in Print  "if", comments, the line after a continuation mark, and a label
    // at column 0. A variable named step keeps its small letter, though Step is a keyword.
    struct TCase {
        const char* what;
        const char* text;
        const char* formatted;
    } cases[] = {
        {"blocks and branches",
         "sub main\n  dim i as long\n for i = 1 to 3\nif i > 1 then\n print i ' a Comment  as is\n   else\nprint  \"if\"\n end if\n  next i\nend sub\n",
         "Sub main\n    Dim i As Long\n    For i = 1 To 3\n        If i > 1 Then\n            Print i ' a Comment  as is\n        Else\n            Print  \"if\"\n        End If\n    Next i\nEnd Sub\n"},
        {"select, with, a label, a continuation, a single-line If",
         "Sub Main\nSelect Case 1\nCase 1\nx = 1\nend select\nwith c\n.Add 1, _\n      \"k\"\nend with\nDone:\nif x then x = 2\nEnd Sub\n",
         "Sub Main\n    Select Case 1\n    Case 1\n        x = 1\n    End Select\n    With c\n        .Add 1, _\n      \"k\"\n    End With\nDone:\n    If x Then x = 2\nEnd Sub\n"},
        {"a script's name that is also a word of the language", "sub Main\n    Dim step As Long\n    step = 1\nEnd Sub\n",
         "Sub Main\n    Dim step As Long\n    step = 1\nEnd Sub\n"},
        {"already formatted", "Function F()\n    Do\n        Exit Do\n    Loop\nEnd Function\n", "Function F()\n    Do\n        Exit Do\n    Loop\nEnd Function\n"},
    };
    for (const TCase& c : cases) {
        TClient client;
        client.Open(c.text);
        const TJson answer = Parse(client.Request("textDocument/formatting", R"({"textDocument":{"uri":"file:///m.bas"},"options":{"tabSize":4,"insertSpaces":true}})"));
        const TJson* edits = answer.Find("result");
        ASSERT_TRUE(edits && edits->IsArray()) << c.what;
        // The edits are applied to a separate copy of the text, as an editor would do, because the
        // server only proposes them and its own document stays unchanged.
        TLspDocument doc(c.text);
        // Every edit's range refers to the text before any edit, so applying an early one first
        // would move the later ones. The loop tests k and then lowers it, so it ends after index 0
        // without wrapping, and an empty list runs no pass at all.
        for (size_t k = edits->Items().size(); k-- > 0;) {  // from the last, so earlier places stay
            const TJson& e = edits->Items()[k];
            const TJson* start = e.Find("range")->Find("start");
            const TJson* end = e.Find("range")->Find("end");
            doc.Replace({start->IntOr("line", 0), start->IntOr("character", 0)}, {end->IntOr("line", 0), end->IntOr("character", 0)},
                        e.StringOr("newText"));
        }
        EXPECT_EQ(doc.Text(), c.formatted) << c.what;
        // Equal text is not enough here: edits that replace a line with itself would pass the
        // check above, but would still mark the file as changed in an editor.
        if (std::string(c.text) == c.formatted) {
            EXPECT_TRUE(edits->Items().empty()) << c.what;
        }
    }
}

// In "    Print Area(3, x) + Area(x, -2)" the 3 at column 15 gets "w:" and the -2 at 31 gets "h:",
// so a signed number counts as a literal. The skipped second argument of MsgBox gets no hint but
// still counts, so "t" is Title. The last check counts braces: one for the answer and two for each
// of five hints, the hint and its position, make 11; any further hint would raise that.
TEST(LspServer, InlayHintsNameLiteralArguments) {
    TClient client;
    client.Open("Function Area(ByVal w As Long, h As Long) As Long\n    Area = w * h\nEnd Function\nSub Main\n"
                "    ShowInfo \"done\"\n    Print Area(3, x) + Area(x, -2)\n    MsgBox \"a\", , \"t\"\nEnd Sub\n");
    const std::string answer = client.Request("textDocument/inlayHint", R"({"textDocument":{"uri":"file:///m.bas"},
        "range":{"start":{"line":0,"character":0},"end":{"line":9,"character":0}}})");
    for (const char* hint : {R"({"position":{"line":4,"character":13},"label":"S:")", R"({"position":{"line":5,"character":15},"label":"w:")",
                             R"({"position":{"line":5,"character":31},"label":"h:")", R"({"position":{"line":6,"character":11},"label":"Prompt:")",
                             R"({"position":{"line":6,"character":18},"label":"Title:")"})
        EXPECT_NE(answer.find(hint), std::string::npos) << hint << " in " << answer;
    // x is no literal: no hint before it.
    EXPECT_EQ(std::count(answer.begin(), answer.end(), '{'), 1 + 5 * 2) << answer;
}

TEST(LspServer, Lifecycle) {
    // A bare server, because TClient would already have sent "initialize". The steps below build
    // on one another and cannot be reordered.
    TLspServer server;
    // Joins the messages with nothing between them, so an empty string means that the server sent
    // nothing at all.
    auto send = [&](const std::string& text) {
        std::string out;
        for (const TJson& m : server.Handle(Parse(text))) out += m.Text();
        return out;
    };
    // Before "initialize" a request is refused with the protocol's code for a server not yet
    // initialized, even though its params are incomplete as well: the state is checked before the
    // params.
    EXPECT_NE(send(R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{}})").find("-32002"), std::string::npos);
    // The id is a string here and must come back as a string, not as a number.
    EXPECT_NE(send(R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":{}})").find(R"("id":"a","result":{"capabilities")"),
              std::string::npos);
    EXPECT_EQ(send(R"({"jsonrpc":"2.0","method":"initialized","params":{}})"), "");
    // An unknown request must be answered, with "method not found", or the client would wait for
    // it. The cancellation after it names a request already finished and, being a notification,
    // gets no reply.
    EXPECT_NE(send(R"({"jsonrpc":"2.0","id":2,"method":"workspace/nothing"})").find(R"("id":2,"error":{"code":-32601)"), std::string::npos);
    EXPECT_EQ(send(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":2}})"), "");
    // Valid JSON that is not a message object is answered as an invalid request, and the server
    // goes on working.
    EXPECT_NE(send(R"([1,2])").find("-32600"), std::string::npos);
    // A document that was never opened is no error: there is simply nothing to show. The wrong
    // type for textDocument in the next step is one, "invalid params".
    EXPECT_NE(send(R"({"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///none"},"position":{"line":0,"character":0}}})")
                  .find(R"("id":3,"result":null)"),
              std::string::npos);
    EXPECT_NE(send(R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{"textDocument":3}})").find("-32602"), std::string::npos);
    EXPECT_NE(send(R"({"jsonrpc":"2.0","id":5,"method":"shutdown"})").find(R"("id":5,"result":null)"), std::string::npos);
    // After "shutdown" the only thing left to do is to exit, so a further request is refused. The
    // server has not exited yet at this point; that takes the "exit" notification.
    EXPECT_NE(send(R"({"jsonrpc":"2.0","id":6,"method":"textDocument/hover","params":{}})").find("-32600"), std::string::npos);
    EXPECT_FALSE(server.Exited());
    send(R"({"jsonrpc":"2.0","method":"exit"})");
    EXPECT_TRUE(server.Exited());
    // The status is 0 because "shutdown" came before "exit"; the protocol asks for 1 when it did
    // not.
    EXPECT_EQ(server.ExitStatus(), 0);
}

// A client that watches files for the server is asked to watch the module files; its
// answer, a result or an error, is taken without a word.
TEST(LspServer, AsksTheClientToWatchModuleFiles) {
    // TClient sends no capabilities, so this test starts its own server and announces dynamic
    // registration itself. In the Lifecycle test, where it is not announced, "initialized" is
    // answered with nothing.
    TLspServer server;
    auto send = [&](const std::string& text) {
        std::string out;
        for (const TJson& m : server.Handle(Parse(text))) out += m.Text();
        return out;
    };
    send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"workspace":{"didChangeWatchedFiles":{"dynamicRegistration":true}}}}})");
    // The whole text is compared, so the order of the keys counts too. This is a request from the
    // server to the client, which is why it has an id; the two messages that follow are possible
    // answers to it.
    EXPECT_EQ(send(R"({"jsonrpc":"2.0","method":"initialized","params":{}})"),
              R"({"jsonrpc":"2.0","id":"watch-module-files","method":"client/registerCapability","params":{"registrations":[{"id":"module-files",)"
              R"("method":"workspace/didChangeWatchedFiles","registerOptions":{"watchers":[{"globPattern":"**/*.{bas,BAS}"}]}}]}})");
    // A message with an id and no method is an answer, not a request. It must not be taken for an
    // invalid message, which would be answered with an error.
    EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":"watch-module-files","result":null})"), "");
    EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":"watch-module-files","error":{"code":-32601,"message":"no"}})"), "");
}

TEST(LspServer, BadTextGetsAnswers) {
    // A string of 1 << 20 letters on one line, followed by a "+" with nothing to its right, so the
    // long line is also a syntax error.
    const std::string longLine = "Sub Main\n    x = \"" + std::string(1 << 20, 'a') + "\" + \n" + "End Sub\n";
    // A 1 MB line of code: 40,000 statements, each with a variable of its own.
    std::string statements = "Sub Main\n";
    for (int k = 0; statements.size() < (1 << 20); ++k) statements += "a" + std::to_string(k) + " = b" + std::to_string(k) + " + 1:";
    statements += "\nEnd Sub\n";
    // Bytes that are not UTF-8: a lone E9, an FF, which never occurs in UTF-8, and a C3 whose
    // second byte is missing. The four bytes on the next line are valid and form one character,
    // which takes two units in the protocol's UTF-16 columns. Invalid bytes appear both inside a
    // string and inside a name.
    const std::string latin = std::string("Sub Main\n    s = \"caf\xE9 \xFF\xC3\" + t\xE9t\n    \xF0\x9F\x98\x80 = 1\nEnd Sub\n");
    // The two short texts are mixed CR and LF line ends around an unclosed quote and a lone
    // continuation mark, and 2000 open parentheses, which test how deep an expression may nest.
    for (const std::string& text : {longLine, statements, latin, std::string("\"\n\r\r\n_\n"), std::string(2000, '(')}) {
        TClient client;
        const std::string published = client.Open(text);
        EXPECT_NE(published.find("publishDiagnostics"), std::string::npos);
        // Four lines, five columns and five methods make 100 requests for each text. The last two
        // columns are at and beyond 1 << 20, past the end of most lines. Any result will do, null
        // included; what fails is an error or no answer.
        for (int line = 0; line < 4; ++line)
            for (int character : {0, 5, 7, 1 << 20, (1 << 20) + 20})
                for (const char* method : {"textDocument/hover", "textDocument/completion", "textDocument/definition",
                                           "textDocument/signatureHelp", "textDocument/references"})
                    EXPECT_NE(client.At(method, line, character, R"(,"context":{"includeDeclaration":true})").find("\"result\""),
                              std::string::npos);
        EXPECT_NE(client.Request("textDocument/semanticTokens/full", R"({"textDocument":{"uri":"file:///m.bas"}})").find("\"data\""),
                  std::string::npos);
    }
}

// Every example script typed from the empty file, one character an edit: every edit is
// answered with diagnostics, and completion and hover at the cursor are answered too.
TEST(LspServer, TypingTheExamplesKeystrokeByKeystroke) {
    const char* const root = std::getenv("MS_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    for (const char* name : {"hello.bas", "error.bas", "debug.bas", "dialog.bas", "browse.bas", "include.bas", "runaway.bas"}) {
        // Opened as binary so that CR LF pairs reach the loop unchanged on every system; the
        // position counting below deals with them.
        std::ifstream in(std::string(root) + "/examples/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string script = buffer.str();
        TClient client;
        client.Open("");
        // The cursor, kept in step with the server's text: the place where the next character goes
        // in. It advances by one column a byte, which matches the protocol's UTF-16 columns as
        // long as the scripts are plain ASCII.
        int line = 0, character = 0;
        for (size_t k = 0; k < script.size(); ++k) {
            const char c = script[k];
            TJson change = TJson::Object();
            TJson position = TJson::Object();
            position.Set("line", line);
            position.Set("character", character);
            TJson range = TJson::Object();
            // The position is copied into both ends and not moved, since it is needed twice. An
            // empty range makes the edit an insertion at the cursor.
            range.Set("start", position);
            range.Set("end", position);
            change.Set("range", std::move(range));
            change.Set("text", std::string(1, c));
            TJson params = TJson::Object();
            TJson doc = TJson::Object();
            doc.Set("uri", "file:///m.bas");
            // Open sent version 1, so the edit for character 0 is version 2 and each later one is
            // one higher.
            doc.Set("version", static_cast<int>(k) + 2);
            params.Set("textDocument", std::move(doc));
            params.Set("contentChanges", TJson::Array().Push(std::move(change)));
            const std::string published = client.Notify("textDocument/didChange", params.Text());
            // Stops the whole test at the first edit that goes unanswered: once the server's text
            // and the cursor differ, every later check would fail for the same reason.
            ASSERT_NE(published.find("\"version\":" + std::to_string(k + 2)), std::string::npos) << name << " at " << k;
            // A CR is a line break of its own; the LF after it joins it.
            if (c == '\r' || (c == '\n' && (k == 0 || script[k - 1] != '\r'))) {
                // For "a\r\nb" the CR moves the cursor to column 0 of the next line; the LF then
                // matches neither branch and leaves it there. Only an LF with no CR before it
                // starts a line itself. The test for k == 0 keeps script[k - 1] from reading
                // before the start.
                ++line;
                character = 0;
            } else if (c != '\n') {
                ++character;
            }
            // Completion must give an object even in half-typed code, so null is not accepted
            // here. Signature help may be null, as the cursor is often outside a call.
            ASSERT_NE(client.At("textDocument/completion", line, character).find("\"result\":{"), std::string::npos) << name << k;
            ASSERT_NE(client.At("textDocument/signatureHelp", line, character).find("\"result\""), std::string::npos) << name << k;
            if (k % 7 == 0) {
                ASSERT_NE(client.At("textDocument/hover", line, character).find("\"result\""), std::string::npos);
            }
            // The requests about the whole document run on every 13th character only, at k = 0,
            // 13, 26 and so on, and so meet the scripts cut off at many different places.
            if (k % 13 == 0)
                for (const char* method : {"textDocument/documentSymbol", "textDocument/foldingRange", "textDocument/semanticTokens/full",
                                           "textDocument/codeAction", "textDocument/formatting", "textDocument/inlayHint", "workspace/symbol"}) {
                    // One set of params serves all seven methods: it holds the document, an empty
                    // query, a range reaching past the end and the formatting options, and each
                    // method takes what it needs.
                    ASSERT_NE(client.Request(method, R"({"textDocument":{"uri":"file:///m.bas"},"query":"",
                        "range":{"start":{"line":0,"character":0},"end":{"line":999,"character":0}},"options":{"tabSize":4,"insertSpaces":true}})")
                                  .find("\"result\":"),
                              std::string::npos)
                        << method << " " << name << k;
                }
        }
    }
}

}  // namespace
}  // namespace host::lsp
