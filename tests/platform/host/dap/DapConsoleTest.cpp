// The debug adapter's completion of a console line, from the language server's model of
// the program: names in scope at a frame's line, and members after a dot by declaration
// or by the class of the value the name holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/dap/DapConsole.h"

namespace {

const std::vector<std::string> Program = {
    "Type Pt",                            // 0
    "    X As Long",                      // 1
    "    Tag As String",                  // 2
    "End Type",                           // 3
    "Dim shared As Long",                 // 4
    "Sub Main",                           // 5
    "    Dim p As Pt, d As Dictionary",   // 6
    "    Dim held As Variant, count As Long",  // 7
    "    count = 1",                      // 8
    "End Sub",                            // 9
    "Sub Other(only As Long)",            // 10
    "    only = 2",                       // 11
    "End Sub",                            // 12
};

std::string Labels(const std::vector<host::lsp::TCompletionItem>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : " ") + item.label;
    return text;
}

TEST(ConsoleCompletion, NamesInScopeAndMembersAfterADot) {
    host::dap::TConsoleCompleter completer(Program, {});
    struct {
        const char* text;
        int line;
        const char* valueClass;
        const char* labels;
    } cases[] = {
        {"? cou", 8, "", "count"},
        {"? on", 8, "", ""},  // Other's parameter is not in scope in Main
        {"? on", 11, "", "only"},
        {"sha", 11, "", "shared"},
        {"p.", 8, "", "X Tag"},
        {"x = p.T", 8, "", "Tag"},
        {"d.Re", 8, "", "Remove RemoveAll"},
        {"Err.Cl", 8, "", "Clear"},
        {"held.A", 8, "Collection", "Add"},
        {"held.", 8, "Dictionary", "Add CompareMode Count Exists Item Items Key Keys Remove RemoveAll"},
        {"held.C", 8, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Labels(completer.Complete(c.text, static_cast<int>(std::string(c.text).size()), c.line, c.valueClass)),
                  c.labels)
            << c.text;
}

TEST(ConsoleCompletion, TheObjectBeforeTheDot) {
    EXPECT_EQ(host::dap::TConsoleCompleter::ObjectBeforeDot("? held.Co", 9), "held");
    EXPECT_EQ(host::dap::TConsoleCompleter::ObjectBeforeDot("x = a.b.", 8), "a.b");
    EXPECT_EQ(host::dap::TConsoleCompleter::ObjectBeforeDot("? held", 6), "");
    EXPECT_EQ(host::dap::TConsoleCompleter::ObjectBeforeDot("", 0), "");
    EXPECT_EQ(host::dap::TConsoleCompleter::ObjectBeforeDot("a.b", 99), "a");
}

// The console's parameter texts read back as written, whatever the typed text, the value
// or the reason hold (they come last and run to the end).
TEST(ConsoleWire, TextsReadBackWhateverTheyHold) {
    const char* const texts[] = {"x = 1", "", "? \"a | Text=b\"", " | Value=v | Message=m", "| Frame=3 |"};
    for (const char* text : texts) {
        const auto request = debugwire::TConsoleRequest::Read(debugwire::TConsoleRequest{4, "Statement", text}.Text());
        EXPECT_EQ(request.frame, 4) << text;
        EXPECT_EQ(request.mode, "Statement") << text;
        EXPECT_EQ(request.text, text);
        const auto set = debugwire::TSetValueRequest::Read(debugwire::TSetValueRequest{-1, "a(1)", text}.Text());
        EXPECT_EQ(set.frame, -1) << text;
        EXPECT_EQ(set.place, "a(1)") << text;
        EXPECT_EQ(set.value, text);
        for (const bool done : {true, false}) {
            const debugwire::TConsoleReply written{!done, done, done, done ? text : "", done ? "" : text};
            const auto reply = debugwire::TConsoleReply::Read(written.Text());
            EXPECT_EQ(reply.available, !done) << text;
            EXPECT_EQ(reply.done, done) << text;
            EXPECT_EQ(reply.hasValue, done) << text;
            EXPECT_EQ(reply.value, written.value) << text;
            EXPECT_EQ(reply.message, written.message) << text;
        }
    }
    EXPECT_EQ(debugwire::TConsoleRequest::Read("Frame=2").mode, "Auto");
    EXPECT_FALSE(debugwire::TConsoleReply::Read("").done);
}

}  // namespace
