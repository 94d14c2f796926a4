// The protocol's positions (UTF-16 code units) against the document's bytes, and the
// edits of incremental sync.
#include <gtest/gtest.h>

#include "platform/host/lsp/TextDocument.h"

namespace host::lsp {
namespace {

TEST(LspTextDocument, PositionsCountUtf16Units) {
    // "é" is 2 bytes and 1 unit, "😀" 4 bytes and 2 units; a Latin-1 byte alone counts 1.
    const TLspDocument doc("ab\r\nx\xC3\xA9y\xF0\x9F\x98\x80z\n\xE9q\rlast");
    struct TCase {
        int line, character, byteColumn;
    } cases[] = {
        {0, 0, 0}, {0, 2, 2}, {0, 9, 2},      // past the end of a line: its end
        {1, 1, 1}, {1, 2, 3}, {1, 3, 4},       // after é, after y
        {1, 4, 4},                             // inside the surrogate pair: before it
        {1, 5, 8}, {1, 6, 9},                  // after 😀, after z
        {2, 1, 1}, {2, 2, 2},                  // the Latin-1 byte
        {3, 4, 4}, {9, 1, 4}, {-1, 3, 0}, {1, -2, 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(doc.ByteColumn({c.line, c.character}), c.byteColumn) << c.line << ":" << c.character;
    EXPECT_EQ(doc.LineCount(), 4);
    EXPECT_EQ(doc.Character(1, 9), 6);
    EXPECT_EQ(doc.Character(1, 3), 2);
    EXPECT_EQ(doc.Line(3), "last");
}

TEST(LspTextDocument, IncrementalEdits) {
    TLspDocument doc("Sub Main\nEnd Sub\n");
    doc.Replace({0, 8}, {0, 8}, "\n    x = 1");
    EXPECT_EQ(doc.Text(), "Sub Main\n    x = 1\nEnd Sub\n");
    doc.Replace({1, 4}, {2, 3}, "y");  // across a line break
    EXPECT_EQ(doc.Text(), "Sub Main\n    y Sub\n");
    doc.Replace({5, 0}, {0, 3}, "");  // reversed and past the end: from 3 to the end
    EXPECT_EQ(doc.Text(), "Sub");
    doc.Replace({0, 0}, {0, 0}, "\xC3\xA9");
    doc.Replace({0, 1}, {0, 1}, "!");
    EXPECT_EQ(doc.Text(), "\xC3\xA9!Sub");
}

}  // namespace
}  // namespace host::lsp
