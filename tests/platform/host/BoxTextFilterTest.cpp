/*
 * Feeds raw output text to the filter in pieces and checks two results: the text with its line
 * breaks turned into plain newlines, and whether an error was shown. The filter carries state from
 * one Feed to the next, so each run needs a new one.
 */
#include "platform/host/BoxTextFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(BoxTextFilter, LineBreaksBecomePlainWhereverTheOutputSplits) {
    struct { const char* raw; const char* written; bool error; } cases[] = {
        {"[Macro] PrintEx \r\nHello\n", "[Macro] PrintEx \nHello\n", false},
        {"[Box] Division by zero\n\rEdit and debug?\n", "[Box] Division by zero\nEdit and debug?\n", true},
        {"a\rb\r\rc", "a\nb\n\nc", false},
        {"a\n\nb\r\n\r\nc", "a\n\nb\n\nc", false},
        {"[Macro] Error: Syntax error\n", "[Macro] Error: Syntax error\n", true},
        {"--- Lumen Error ---\nFile Not found\n[OK]\n> OK\n", "--- Lumen Error ---\nFile Not found\n[OK]\n> OK\n", true},
        {"--- Lumen Information ---\nError: not this one\n", "--- Lumen Information ---\nError: not this one\n", false},
        {"Print: Error in the data\n", "Print: Error in the data\n", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        const std::string raw = c.raw;
        // Each text is cut at every position, both ends included, so one piece may be empty and a
        // CR LF pair may be divided between two calls. The joined output must not depend on the
        // cut.
        for (size_t split = 0; split <= raw.size(); ++split) {
            host::TBoxTextFilter filter;
            std::string written = filter.Feed(raw.substr(0, split));
            written += filter.Feed(raw.substr(split));
            EXPECT_EQ(written, c.written) << "split at " << split << " of " << raw;
            EXPECT_EQ(filter.ErrorShown(), c.error) << raw;
        }
    }
}

TEST(BoxTextFilter, APromptAwaitingItsAnswerAlreadyCounts) {
    host::TBoxTextFilter filter;
    // No line end follows the question, so the filter has to judge an unfinished line too.
    filter.Feed("[Box] Overflow\n\rEdit and debug?");
    EXPECT_TRUE(filter.ErrorShown());
    host::TBoxTextFilter longLine;
    longLine.Feed(std::string(100000, 'x') + "Edit and debug?\n");
    EXPECT_FALSE(longLine.ErrorShown()) << "a line is read up to 4,096 characters";
}

}  // namespace
