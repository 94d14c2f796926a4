#include <gtest/gtest.h>

#include "platform/os/OsFileSystem.h"
#include "platform/os/OsMessageBox.h"
#include "src/engine/Enable.h"
#include "src/engine/EnableLibrary.h"
#include "src/engine/EnableSource.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/IncludeMapCases.h"

namespace {

// Cuts at either separator, because paths here mix them: an auto-include path is a folder with
// slashes followed by a backslash and the name. A path without a separator comes back whole.
std::string LastComponent(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Each line's origin as "file:line@textLine", the file by its last component ("" for the
// text itself).
std::vector<std::string> Origins(const std::string& text) {
    // The second argument is the folder searched by last component when a file is not found as
    // written, so sub\x.bas resolves to fixtures/include/x.bas.
    const enable::TExpandedText expanded = enable::ExpandDirectives(text, "fixtures/include/");
    std::vector<std::string> origins;
    for (const enable::TLineOrigin& origin : expanded.lines)
        origins.push_back((origin.file < 0 ? "" : LastComponent(expanded.files.at(origin.file))) + ":" +
                          std::to_string(origin.line) + "@" + std::to_string(origin.textLine));
    // One origin per output line is the rule the map depends on: with one too few or too many, the
    // engine lines after it would point at the wrong source.
    EXPECT_EQ(os::SplitTextLines(expanded.text).size(), origins.size()) << text;
    return origins;
}

TEST(ExpandDirectives, RecordsWhereEveryLineCameFrom) {
    using Lines = std::vector<std::string>;
    struct Case { std::string text; Lines origins; };
    const Case cases[] = {
        {"first\n'$INCLUDE fixtures/outer.bas\nlast",
         {":1@1", ":2@2", "outer.bas:1@2", "util.bas:1@2", "util.bas:2@2", "outer.bas:2@2", ":3@3"}},
        {"'$INCLUDE fixtures/util.bas", {":1@1", "util.bas:1@1", "util.bas:2@1"}},
        {"'$INCLUDE fixtures/util.bas\r'$I fixtures/UTIL.BAS\r",
         {":1@1", "util.bas:1@1", "util.bas:2@1", ":2@2", "util.bas:1@2", "util.bas:2@2"}},
        {"'$INCLUDE sub\\x.bas\n\nend", {":1@1", "x.bas:1@1", ":2@2", ":3@3"}},
        // The interpreter reads up to the first NUL: nothing after it is mapped or passed.
        {std::string("a\nb\0c\nd", 7), {":1@1", ":2@2"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Origins(c.text), c.origins) << c.text;
}

// A text without directives goes out line by line, each line ended by CR LF, as a text
// with one does.
TEST(ExpandDirectives, APlainTextKeepsItsLinesEndedByCrLf) {
    // The literals after a byte-order mark are split in two because a hex escape would otherwise
    // take the following "a" as one more digit. The text with a NUL needs its explicit length of
    // 5, or the string would already end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\n\rb\nc", "a\r\n\r\nb\r\nc\r\n"},
        {"a\n\n", "a\r\n\r\n"},
        {"\xEF\xBB\xBF" "a\nb", "a\r\nb\r\n"},
        {"\xEF\xBB\xBF", "\r\n"},
        {std::string("a\0b\nc", 5), "a\r\n"},
        {"\n", "\r\n"},
    };
    for (const auto& [text, expanded] : cases) EXPECT_EQ(enable::ExpandDirectives(text, "").text, expanded) << text;
}

TEST(ExpandDirectives, NamesEachIncludedFileOnceAsItWasOpened) {
    // util.bas is opened twice, first from inside outer.bas and then by the second directive, yet
    // it is listed once, at the place of its first opening. The third directive is listed under
    // the include folder's path, not under the name written.
    const auto expanded = enable::ExpandDirectives("'$INCLUDE fixtures/outer.bas\n'$i fixtures/util.bas\n'$i a\\x.bas",
                                                   "fixtures/include/");
    EXPECT_EQ(expanded.files,
              (std::vector<std::string>{"fixtures/outer.bas", "fixtures/util.bas", "fixtures/include/x.bas"}));
}

// Builds an expanded text of the given number of plain lines, all of them the text's own. A count
// of 0 gives a text with no lines, which still takes a number in the map.
enable::TExpandedText Lines(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += "line\n";
    return enable::ExpandDirectives(text, "");
}

// Writes a location as "text file:line", so one string comparison covers the three fields and
// "none" stands for a line outside the map.
std::string Where(const std::optional<enable::TSourceLocation>& at) {
    if (!at) return "none";
    return std::to_string(at->text) + " " + at->file + ":" + std::to_string(at->line);
}

// Engine lines count from 1 at the last text appended, earlier texts backwards from 0.
TEST(SourceMap, CountsEngineLinesFromTheLastText) {
    enable::TSourceMap map;
    EXPECT_EQ(Where(map.SourceLineOf(1)), "none");
    EXPECT_EQ(map.Add("", Lines(3)), 0);
    EXPECT_EQ(map.Add("main.bas", Lines(2)), 1);
    const std::pair<int32_t, std::string> cases[] = {
        {-3, "none"}, {-2, "0 :1"}, {0, "0 :3"}, {1, "1 main.bas:1"}, {2, "1 main.bas:2"}, {3, "none"},
    };
    for (const auto& [line, where] : cases) EXPECT_EQ(Where(map.SourceLineOf(line)), where) << line;
    EXPECT_EQ(map.EngineLineOf(0, 1), -2);
    EXPECT_EQ(map.EngineLineOf(1, 2), 2);
    // Lookup by file name ignores case, while lookup by number needs the index that Add returned.
    EXPECT_EQ(map.EngineLineOf("MAIN.BAS", 1), 1);
    EXPECT_EQ(map.EngineLineOf(1, 3), std::nullopt);
    EXPECT_EQ(map.EngineLineOf(2, 1), std::nullopt);
    EXPECT_EQ(map.EngineLineOf("other.bas", 1), std::nullopt);

    // An empty text still moves the start: every line is now an earlier one.
    EXPECT_EQ(map.Add("", Lines(0)), 2);
    EXPECT_EQ(Where(map.SourceLineOf(0)), "1 main.bas:2");
    EXPECT_EQ(Where(map.SourceLineOf(1)), "none");
    map.Clear();
    EXPECT_EQ(map.LastText(), -1);
    EXPECT_EQ(Where(map.SourceLineOf(0)), "none");
}

// The map answers for every line what the directive pass recorded of it, however the
// lines of included files and of the text itself alternate.
TEST(SourceMap, EveryLineMapsBackToItsOrigin) {
    const char* const texts[] = {
        "first\n'$INCLUDE fixtures/outer.bas\nlast",
        "'$INCLUDE fixtures/util.bas\r'$I fixtures/UTIL.BAS\r",
        "'$INCLUDE sub\\x.bas\n\nend",
        "a\nb\nc\n'$INCLUDE fixtures/util.bas\n'$INCLUDE fixtures/util.bas\nd\ne",
    };
    for (const char* text : texts) {
        const enable::TExpandedText expanded = enable::ExpandDirectives(text, "fixtures/include/");
        enable::TSourceMap map;
        map.Add("main.bas", expanded);
        for (size_t k = 0; k < expanded.lines.size(); ++k) {
            const enable::TLineOrigin& origin = expanded.lines[k];
            const auto at = map.SourceLineOf(static_cast<int32_t>(k) + 1);
            ASSERT_TRUE(at) << text << " line " << k + 1;
            EXPECT_EQ(LastComponent(at->file), origin.file < 0 ? "main.bas" : LastComponent(expanded.files[origin.file]))
                << text << " line " << k + 1;
            EXPECT_EQ(at->line, origin.line) << text << " line " << k + 1;
            EXPECT_EQ(at->textLine, origin.textLine) << text << " line " << k + 1;
            EXPECT_EQ(at->included, origin.file >= 0) << text << " line " << k + 1;
            if (origin.file < 0) {
                EXPECT_EQ(map.EngineLineOf(0, origin.textLine), static_cast<int32_t>(k) + 1) << text;
            }
        }
        EXPECT_FALSE(map.SourceLineOf(static_cast<int32_t>(expanded.lines.size()) + 1)) << text;
    }
}

class SourceMapEngineTest : public TEngineTest {
protected:

    // A wrapper with the case's auto-include folder and script appended, compiled.
    std::unique_ptr<TEnable> Load(const includemap::TWrittenCase& written, int32_t& scriptText) {
        auto wrapper = TEnable::Create(nullptr, "ZUZ/Iziziz", nullptr);
        // An empty handler keeps script errors out of the message boxes, so a test can require
        // that no box was shown.
        wrapper->OnError = [](TEnable&, const TEnOutputInfo&) {};
        if (!written.AutoFolder().empty()) {
            // The folder has to be set before the context is reopened, and both must come before
            // AddFile: reopening starts a new map, which would drop a script added earlier.
            wrapper->SetAutoIncludeDir(written.AutoFolder());
            wrapper->ReopenContext();
        }
        scriptText = wrapper->AddFile(written.Script());
        wrapper->Compile();
        return wrapper;
    }
};

TEST_F(SourceMapEngineTest, TheInterpreterCountsFromTheLastTextAppended) {
    // Without the library a wrapper reports a non-zero status and runs nothing, so the status
    // check below would pass for the wrong reason.
    ASSERT_TRUE(enable::EngineLibraryLoaded()) << enable::EngineLibraryPath();
    struct Case { std::vector<std::string> texts; int32_t errorLine; };
    const Case cases[] = {
        {{"Sub Helper\n  Print 1 / 0\nEnd Sub", "Sub Main\n  Helper\nEnd Sub\n"}, -1},
        {{"Sub Helper\n  Print 1 / 0\nEnd Sub\n", "' two\n' lines\n", "Sub Main\n  Helper\nEnd Sub\n"}, -3},
        {{"Sub Helper\n  Print 1 / 0\nEnd Sub\n", "Sub Main\r  Helper\rEnd Sub\r", ""}, -4},
    };
    for (const Case& c : cases) {
        auto wrapper = TEnable::Create(nullptr, "ZUZ/Iziziz", nullptr);
        wrapper->OnError = [](TEnable&, const TEnOutputInfo&) {};
        for (const std::string& text : c.texts) wrapper->AppendText(text);
        wrapper->Compile();
        wrapper->Execute();
        EXPECT_NE(wrapper->Status(), 0);
        EXPECT_EQ(wrapper->CurrentLine(), c.errorLine) << c.texts.back();
        EXPECT_EQ(Where(wrapper->SourceLineOf(wrapper->CurrentLine())), "0 :2") << c.texts.back();
    }
}

TEST_F(SourceMapEngineTest, AnErrorInEveryFileMapsToItsOwnLine) {
    for (const includemap::TCase& c : includemap::Cases()) {
        for (int fault = 0; fault < includemap::FaultCount(c); ++fault) {
            // The case is written out anew for each fault, with a division by zero at this one
            // place and comments at the others, so the run can fail only there.
            includemap::TWrittenCase written(c, fault);
            const includemap::TPlace& place = written.Faults()[fault];
            int32_t scriptText = -1;
            auto wrapper = Load(written, scriptText);
            wrapper->Execute();
            const std::string title = std::string(c.title) + ", fault in " + LastComponent(place.file);
            ASSERT_NE(wrapper->Status(), 0) << title;
            const auto at = wrapper->SourceLineOf(wrapper->CurrentLine());
            ASSERT_TRUE(at) << title << ": engine line " << wrapper->CurrentLine();
            EXPECT_EQ(enable::FileKey(at->file), enable::FileKey(place.file)) << title;
            EXPECT_EQ(at->line, place.line) << title;
            // An auto-include file is a text of its own, like the script, so its lines do not
            // count as included. Files reached through a directive do.
            EXPECT_EQ(at->included, place.file.find(".bau") == std::string::npos && place.file != written.Script())
                << title;
            // Every line the engine counts has an origin, and leads back to its engine line.
            if (!at->included && at->text == scriptText) {
                EXPECT_EQ(wrapper->EngineLineOf(scriptText, at->line), wrapper->CurrentLine()) << title;
            }
            EXPECT_EQ(wrapper->EngineLineOf(place.file, place.line), wrapper->CurrentLine()) << title;
        }
    }
    EXPECT_TRUE(boxes_.empty());
}

// The reference points into a static table and stays valid. An unknown title throws, so a renamed
// case fails the test instead of skipping it.
const includemap::TCase& CaseTitled(const std::string& title) {
    for (const includemap::TCase& c : includemap::Cases())
        if (c.title == title) return c;
    throw std::runtime_error("no case " + title);
}

// A stepped run, each stop as "file:line>h" where h is the line of the script's own text
// to highlight (the directive line for included code) and "-" outside the script's text.
TEST_F(SourceMapEngineTest, SteppedRunsMapEveryStop) {
    struct Case { std::string title; std::vector<std::string> stops; };
    const Case cases[] = {
        {"include at the start", {"main.bas:4>4", "util.bas:3>2", "main.bas:6>6"}},
        {"nested includes", {"main.bas:3>3", "outer.bas:3>1", "inner.bas:3>1", "outer.bas:5>1", "main.bas:5>5"}},
        {"an auto-include file that includes",
         {"main.bas:2>2", "auto.bau:4>-", "main.bas:3>3", "util.bas:3>-", "main.bas:5>5"}},
        {"empty, CR and LF files", {"main.bas:4>4", "cr.bas:3>2", "main.bas:5>5", "lf.bas:3>8", "main.bas:7>7"}},
    };
    for (const Case& c : cases) {
        includemap::TWrittenCase written(CaseTitled(c.title), -1);
        int32_t scriptText = -1;
        auto wrapper = Load(written, scriptText);
        std::vector<std::string> stops;
        // The bound of 50 steps ends the test even if a run does not finish.
        for (int step = 0; step < 50 && wrapper->Status() == 0; ++step) {
            wrapper->DebugStepInto();
            // The loop takes -1 as the end of the run, but an earlier text can also have a line of
            // that number. In the auto-include case it is the comment in auto.bau, where no stop
            // falls; a new case must keep that line free of stops too.
            if (wrapper->CurrentLine() == -1) break;
            const auto at = wrapper->SourceLineOf(wrapper->CurrentLine());
            ASSERT_TRUE(at) << c.title;
            const std::string highlight = at->text == scriptText ? std::to_string(at->textLine) : "-";
            stops.push_back(LastComponent(at->file) + ":" + std::to_string(at->line) + ">" + highlight);
        }
        EXPECT_EQ(wrapper->Status(), 0) << c.title;
        EXPECT_EQ(stops, c.stops) << c.title;
    }
}

// A breakpoint on line 5 of the script, below an INCLUDE of three lines: a run to it stops
// at the division, not at a line the included text pushed there.
TEST_F(SourceMapEngineTest, ABreakpointBelowAnIncludeStopsAtItsLine) {
    const includemap::TCase& c = CaseTitled("include at the start");
    includemap::TWrittenCase written(c, 0);  // the script's own FAULT line, its line 5
    ASSERT_EQ(written.Faults()[0].file, written.Script());
    int32_t scriptText = -1;
    auto wrapper = Load(written, scriptText);
    const auto breakpoint = wrapper->EngineLineOf(scriptText, 5);
    ASSERT_EQ(breakpoint, 8);
    int32_t stoppedAt = 0;
    for (int step = 0; step < 50 && wrapper->Status() == 0 && stoppedAt == 0; ++step) {
        wrapper->DebugStep();
        if (wrapper->CurrentLine() == *breakpoint) stoppedAt = wrapper->CurrentLine();
    }
    ASSERT_EQ(stoppedAt, 8);
    const auto at = wrapper->SourceLineOf(stoppedAt);
    EXPECT_EQ(at->file, written.Script());
    EXPECT_EQ(at->line, 5);
    EXPECT_EQ(wrapper->Status(), 0);  // stopped before the division runs
    // The stop comes before the line is run, so it takes one more step to execute the division and
    // set the status.
    wrapper->DebugStep();
    EXPECT_NE(wrapper->Status(), 0);
}

// Bad input: cycles and missing files reach nothing of their text, and leave the map as it
// was; a reopened context starts a new map.
TEST_F(SourceMapEngineTest, ARejectedTextLeavesTheMapAsItWas) {
    // No error handler is set, so the rejection comes up as a recorded box.
    auto wrapper = TEnable::Create(nullptr, "ZUZ/Iziziz", nullptr);
    EXPECT_EQ(wrapper->AppendText("Sub Main\nEnd Sub\n"), 0);
    EXPECT_EQ(wrapper->AppendText("'$INCLUDE fixtures/cycle_a.bas\n"), -1);
    EXPECT_EQ(wrapper->SourceMap().TextCount(), 1);
    EXPECT_EQ(Where(wrapper->SourceLineOf(2)), "0 :2");
    // The text itself is sound, but the failed context refuses it with -1 and shows no second box.
    EXPECT_EQ(wrapper->AppendText("Sub Other\nEnd Sub\n"), -1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("includes itself"), std::string::npos);

    wrapper->ReopenContext();
    EXPECT_EQ(wrapper->SourceMap().TextCount(), 0);
    EXPECT_EQ(wrapper->AppendText("'$INCLUDE fixtures/util.bas"), 0);
    EXPECT_EQ(Where(wrapper->SourceLineOf(3)), "0 fixtures/util.bas:2");
}

}  // namespace
