// The debugger's view of a paused script through the entry points: the calls in
// progress, the variables of each frame and of the module, arrays and records paged by
// their items, watches in an outer frame, and the answers to bad input.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"

namespace {

const char* const Nested =
    "Type Pt\n"                                  // 1
    "    X As Long\n"                            // 2
    "    Tag As String\n"                        // 3
    "End Type\n"                                 // 4
    "Dim counter As Long\n"                      // 5
    "Dim anything\n"                             // 6
    "\n"                                         // 7
    "Function Inner(ByVal n As Long) As Long\n"  // 8
    "    Dim k As Long\n"                        // 9
    "    k = n * 2\n"                            // 10
    "    Inner = k\n"                            // 11
    "End Function\n"                             // 12
    "\n"                                         // 13
    "Sub Outer(ByVal n As Long)\n"               // 14
    "    Dim p As Pt\n"                          // 15
    "    Dim big(1 To 1000000) As Long\n"        // 16
    "    Dim grid(1 To 2, 0 To 1) As Integer\n"  // 17
    "    p.X = 7: p.Tag = \"t\"\n"               // 18
    "    big(1000000) = 5: grid(2, 1) = 3\n"     // 19
    "    counter = Inner(n + 1)\n"               // 20
    "End Sub\n"                                  // 21
    "\n"                                         // 22
    "Sub Main\n"                                 // 23
    "    Dim n As Long\n"                        // 24
    "    anything = \"text\"\n"                  // 25
    "    n = 4\n"                                // 26
    "    Outer n\n"                              // 27
    "End Sub\n";                                 // 28

// A session stepped into Inner, paused on line 10.
class DebugView : public ::testing::Test {
protected:
    // A failed ASSERT here also keeps the test body from running, so the tests can rely on three
    // frames being open: Inner, Outer and Main.
    void SetUp() override {
        ASSERT_EQ(s.Append(Nested), 0);
        ASSERT_EQ(s.Compile(), 0);
        // Starting from -1 shows that the call wrote the 0 itself.
        int32_t depth = -1;
        EXPECT_EQ(enaGetCallDepth(s.handle(), &depth), 0);
        EXPECT_EQ(depth, 0) << "no pause before the first step";
        int32_t line = 0;
        for (int k = 0; k < 50 && line != 10; ++k) ASSERT_EQ(enaDebugStepInto(s.handle(), nullptr, &line), 0);
        ASSERT_EQ(line, 10);
    }

    // One row of a variable listing. The children field is how many items the row opens into, 0
    // for a plain value; comparing all four fields lets a test check a whole listing with one
    // EXPECT_EQ.
    struct Item {
        std::string name, type, value;
        int32_t children;
        bool operator==(const Item&) const = default;
    };
    // GoogleTest finds this through the argument's type and uses it to print readable rows when
    // two listings differ.
    friend std::ostream& operator<<(std::ostream& os, const Item& i) {
        return os << i.name << " " << i.type << " " << i.value << " " << i.children;
    }
    // Asks for the count, then reads rows by zero-based index from first, stopping at the count or
    // after most rows, whichever comes first. With first 999998, most 10 and a count of 1000000 it
    // makes two reads. A null or empty parent lists the frame's own variables; otherwise parent is
    // an expression whose items are listed. The checks are EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    std::vector<Item> Items(int frame, const char* parent, int32_t first = 0, int32_t most = 100) {
        int32_t count = -1;
        EXPECT_EQ(enaGetVarCountA(s.handle(), frame, parent, &count), 0);
        std::vector<Item> items;
        for (int32_t k = first; k < count && k < first + most; ++k) {
            char name[64], type[64], value[256];
            int32_t children = -1;
            EXPECT_EQ(enaGetVarA(s.handle(), frame, parent, k, name, 64, type, 64, value, 256, &children), 0);
            items.push_back({name, type, value, children});
        }
        return items;
    }
    // Returns the text whether or not the evaluation succeeded; the status goes to result when the
    // caller passes one. The buffer is not initialised here, so this relies on the call
    // terminating it on failure too. Values longer than 63 characters would come back cut.
    std::string Eval(int frame, const char* text, int32_t* result = nullptr) {
        char buffer[64];
        const int32_t r = enaGetFrameVarValueStringA(s.handle(), frame, text, buffer, 64);
        if (result) *result = r;
        return buffer;
    }

    // GoogleTest builds a new fixture for each test, so each test steps its own session and leaves
    // no state to the next one.
    basictest::Session s;
};

TEST_F(DebugView, TheCallsInProgressInnermostFirst) {
    int32_t depth = 0;
    ASSERT_EQ(enaGetCallDepth(s.handle(), &depth), 0);
    // This must be an ASSERT: the loop below indexes a table of three entries by frame, and a
    // larger depth would read past its end.
    ASSERT_EQ(depth, 3);
    // The innermost frame reports the line about to run; the outer frames report the line of the
    // call they are waiting on.
    const std::vector<std::pair<std::string, int32_t>> expected = {{"Inner", 10}, {"Outer", 20}, {"Main", 27}};
    for (int32_t frame = 0; frame < depth; ++frame) {
        char name[32];
        int32_t line = 0;
        ASSERT_EQ(enaGetCallFrameA(s.handle(), frame, name, 32, &line), 0);
        EXPECT_EQ(std::make_pair(std::string(name), line), expected[static_cast<size_t>(frame)]) << frame;
    }
}

TEST_F(DebugView, VariablesOfTwoFramesAndOfTheModule) {
    EXPECT_EQ(Items(0, nullptr), (std::vector<Item>{{"n", "Long", "5", 0}, {"Inner", "Long", "0", 0},
                                                   {"k", "Long", "0", 0}}));
    // The empty parent works like the null one above. An array's value is its element type and
    // bounds, not its contents, and its child count is the product of its dimensions: grid has 2 *
    // 2 = 4. A string inside a record's value is quoted, unlike a string shown as a row of its
    // own.
    EXPECT_EQ(Items(1, ""), (std::vector<Item>{{"n", "Long", "4", 0},
                                              {"p", "Pt", "{X: 7, Tag: \"t\"}", 2},
                                              {"big", "Long()", "Long(1 To 1000000)", 1000000},
                                              {"grid", "Integer()", "Integer(1 To 2, 0 To 1)", 4}}));
    EXPECT_EQ(Items(-1, nullptr), (std::vector<Item>{{"counter", "Long", "0", 0},
                                                    {"anything", "Variant/String", "text", 0}}));
}

TEST_F(DebugView, ArraysAndRecordsArePagedByTheirItems) {
    EXPECT_EQ(Items(1, "p"), (std::vector<Item>{{"X", "Long", "7", 0}, {"Tag", "String", "t", 0}}));
    // The last page of a million elements is read without listing the rest.
    EXPECT_EQ(Items(1, "big", 999998, 10), (std::vector<Item>{{"(999999)", "Long", "0", 0},
                                                             {"(1000000)", "Long", "5", 0}}));
    EXPECT_EQ(Items(1, "grid"), (std::vector<Item>{{"(1, 0)", "Integer", "0", 0}, {"(1, 1)", "Integer", "0", 0},
                                                  {"(2, 0)", "Integer", "0", 0}, {"(2, 1)", "Integer", "3", 0}}));
    // An item's expression is its parent's and its name.
    EXPECT_EQ(Eval(1, "big(1000000) + grid(2, 1) + p.x"), "15");
}

TEST_F(DebugView, WatchesInAnOuterFrameSeeThatFramesNames) {
    // The same name gives a different value in each frame: 5 in Inner and 4 in Outer. Main's own n
    // is also 4, which makes the product below 40.
    EXPECT_EQ(Eval(0, "n"), "5");
    EXPECT_EQ(Eval(1, "n"), "4");
    EXPECT_EQ(Eval(2, "n * 10"), "40");
    EXPECT_EQ(Eval(-1, "counter + 1"), "1");
    // Status 2 means the text could not be evaluated in that frame. Starting from 0 shows that the
    // status came from the failed call.
    int32_t result = 0;
    EXPECT_EQ(Eval(-1, "n", &result), "");
    EXPECT_EQ(result, 2) << "module level has no n";
    // Nothing runs: a script function is refused in any frame.
    EXPECT_EQ(Eval(2, "Inner(1)", &result), "");
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Eval(0, "k"), "0") << "the failed lookups changed nothing";
}

// Status 1 answers unusable arguments or an unknown context, and 2 answers a frame, item or
// expression that cannot be resolved. Outputs start with x characters and 99 so that a value left
// unwritten can be told from one that was reset.
TEST_F(DebugView, BadInputAnswersWithTerminatedBuffers) {
    char name[8] = "xxxxxxx";
    int32_t line = 99, count = 99, children = 99, depth = 99;
    char type[8] = "xxxxxxx", value[8] = "xxxxxxx";
    // Frames and items that are not there.
    for (int32_t frame : {3, -2, 1000}) {
        EXPECT_EQ(enaGetCallFrameA(s.handle(), frame, name, 8, &line), 2) << frame;
        EXPECT_STREQ(name, "");
        EXPECT_EQ(line, 0);
        EXPECT_EQ(enaGetVarCountA(s.handle(), frame, nullptr, &count), 2) << frame;
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(enaGetCallFrameA(s.handle(), -1, name, 8, &line), 2) << "module level is no call";
    // Inner has three variables, so 3 is the first index past the end. The name is filled again in
    // each round so that the empty string must come from that round's call.
    for (int32_t index : {-1, 3, 1 << 30}) {
        strcpy(name, "xxxxxxx");
        EXPECT_EQ(enaGetVarA(s.handle(), 0, nullptr, index, name, 8, type, 8, value, 8, &children), 2) << index;
        EXPECT_STREQ(name, "");
        EXPECT_STREQ(value, "");
    }
    EXPECT_EQ(enaGetVarCountA(s.handle(), 1, "undeclared", &count), 2);
    EXPECT_EQ(enaGetVarCountA(s.handle(), 1, "p +", &count), 2);
    // Small buffers: cut, terminated, never overrun.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(enaGetCallFrameA(s.handle(), 1, small, 3, &line), 0);
    EXPECT_STREQ(small, "Ou");
    EXPECT_EQ(small[3], 'x');
    // Row 1 of Outer is the record p. A size of 2 leaves room for one character of its type, and a
    // size of 5 for four characters of its value.
    EXPECT_EQ(enaGetVarA(s.handle(), 1, "", 1, name, 8, type, 2, value, 5, &children), 0);
    EXPECT_STREQ(type, "P");
    EXPECT_STREQ(value, "{X: ");
    EXPECT_EQ(enaGetFrameVarValueStringA(s.handle(), 1, "p.tag & \"long text\"", small, 3), 0);
    EXPECT_STREQ(small, "tl");
    // Null pointers and sizes, and a context that is not there.
    EXPECT_EQ(enaGetCallDepth(s.handle(), nullptr), 1);
    EXPECT_EQ(enaGetCallFrameA(s.handle(), 0, name, 0, &line), 1);
    EXPECT_EQ(enaGetCallFrameA(s.handle(), 0, name, 8, nullptr), 1);
    EXPECT_EQ(enaGetVarCountA(s.handle(), 0, nullptr, nullptr), 1);
    EXPECT_EQ(enaGetVarA(s.handle(), 0, nullptr, 0, name, 8, type, 8, nullptr, 8, &children), 1);
    EXPECT_EQ(enaGetFrameVarValueStringA(s.handle(), 0, nullptr, value, 8), 1);
    // The buffer last held the start of the record's value, so the empty string shows that it is
    // cleared even when the expression pointer is null.
    EXPECT_STREQ(value, "");
    // Creating and then freeing a context yields a handle that was once valid, a different case
    // from the handle 0 used further down.
    TEnContext gone = 0;
    ASSERT_EQ(enaCreateContextA("gone", nullptr, nullptr, &gone), 0);
    ASSERT_EQ(enaFreeContext(gone), 0);
    EXPECT_EQ(enaGetCallDepth(gone, &depth), 1);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(enaGetCallFrameA(gone, 0, name, 8, &line), 1);
    EXPECT_EQ(enaGetVarCountA(0, -1, nullptr, &count), 1);
    EXPECT_EQ(enaGetFrameVarValueStringA(gone, 0, "1", value, 8), 1);
}

TEST_F(DebugView, TheStackFollowsStepsToTheEnd) {
    int32_t line = 0, depth = 0;
    std::vector<int32_t> depths;
    // A line of -1 marks the end of the run. Each depth is recorded after its step, so the final 0
    // is part of the list.
    while (line != -1) {
        ASSERT_EQ(enaDebugStep(s.handle(), nullptr, &line), 0);
        ASSERT_EQ(enaGetCallDepth(s.handle(), &depth), 0);
        depths.push_back(depth);
    }
    // Line 11, End Function, Outer's End Sub, Main's End Sub, the end.
    EXPECT_EQ(depths, (std::vector<int32_t>{3, 3, 2, 1, 0}));
    // Once the run is over frame 0 is gone, but module variables keep their last values: Inner(5)
    // returned 10 into the counter.
    EXPECT_EQ(enaGetVarCountA(s.handle(), 0, nullptr, &depth), 2) << "no frame once Main has returned";
    EXPECT_EQ(Eval(-1, "counter"), "10") << "module level stays readable";
}

// Names spelled one way where they are declared and other ways where they are used, and a
// Collection and a Dictionary holding each other, an array and keys of every kind.
const char* const Spelled =
    "Type Point\n"                                                                      // 1
    "    PosX As Long\n"                                                                // 2
    "    Label As String\n"                                                             // 3
    "End Type\n"                                                                        // 4
    "Public TitleText As String\n"                                                      // 5
    "Function MakeTotal#(ByVal ItemCount As Long, Prices() As Double)\n"                // 6
    "    Static CallsMade As Long\n"                                                    // 7
    "    Dim RunningSum#\n"                                                             // 8
    "    callsmade = CALLSMADE + 1: runningsum = prices(1) * itemcount\n"               // 9
    "    Implicit = 2: IMPLICIT = implicit + 1\n"                                       // 10
    "    maketotal = runningsum + implicit\n"                                           // 11
    "End Function\n"                                                                    // 12
    "Sub Main\n"                                                                        // 13
    "    Dim Prices(1 To 2) As Double, Spot As Point, Bag As New Collection, Lookup, NoBag As Collection\n"  // 14
    "    Set lookup = CreateObject(\"Scripting.Dictionary\")\n"                         // 15
    "    prices(1) = 2.5: spot.posx = 4: spot.LABEL = \"here\"\n"                       // 16
    "    bag.Add 10: bag.Add \"ten\", \"k\": bag.Add lookup\n"                          // 17
    "    lookup.Add \"apple\", 3: lookup.Add 0.1 + 0.2, \"x\": lookup.Add \"say \"\"hi\"\"\", prices\n"  // 18
    "    lookup.Add True, Empty: lookup.Add #1/2/2026#, bag: lookup.Add -7, 1.5: lookup.Add bag, prices\n"  // 19
    "    lookup.Add #1/2/2026 10:30#, 2: lookup.Add 1E+20, 3: lookup.Add 1.1!, 4: lookup.Add CByte(9), 5\n"  // 20
    "    lookup.Add \"a | b\", 6: lookup.Add \"x\" & vbCrLf & \"y\", 7: lookup.Add \"\", 8\n"  // 21
    "    titletext = \"t\": Print maketotal(3, prices)\n"                               // 22
    "End Sub\n";                                                                        // 23

// Reuses the listing and evaluation helpers with another script. This SetUp replaces the base one
// and must not call it, or the session would hold both scripts and be paused in the first.
class DebugViewShown : public DebugView {
protected:
    void SetUp() override {
        ASSERT_EQ(s.Append(Spelled), 0);
        ASSERT_EQ(s.Compile(), 0);
        int32_t line = 0;
        for (int k = 0; k < 50 && line != 11; ++k) ASSERT_EQ(enaDebugStepInto(s.handle(), nullptr, &line), 0);
        ASSERT_EQ(line, 11);
    }
};

TEST_F(DebugViewShown, NamesAsDeclaredInEveryView) {
    char name[32];
    int32_t line = 0;
    ASSERT_EQ(enaGetCallFrameA(s.handle(), 0, name, 32, &line), 0);
    EXPECT_STREQ(name, "MakeTotal");
    // Type suffixes are left out of the names. The static counter is 1 after one call, and the
    // running sum is 2.5 * 3 = 7.5. The undeclared variable is listed last, spelled as where it
    // first appears, with 2 + 1 = 3.
    EXPECT_EQ(Items(0, nullptr), (std::vector<Item>{{"ItemCount", "Long", "3", 0},
                                                   {"Prices", "Double()", "Double(1 To 2)", 2},
                                                   {"MakeTotal", "Double", "0", 0},
                                                   {"CallsMade", "Long", "1", 0},
                                                   {"RunningSum", "Double", "7.5", 0},
                                                   {"Implicit", "Variant/Integer", "3", 0}}));
    EXPECT_EQ(Items(-1, nullptr), (std::vector<Item>{{"TitleText", "String", "t", 0}}));
    EXPECT_EQ(Items(1, "SPOT"), (std::vector<Item>{{"PosX", "Long", "4", 0}, {"Label", "String", "here", 0}}));
    EXPECT_EQ(Eval(1, "spot"), "{PosX: 4, Label: \"here\"}");
    // Lookup ignores case in every view.
    EXPECT_EQ(Eval(0, "ITEMCOUNT * implicit + callsMADE"), "10");
}

TEST_F(DebugViewShown, CollectionsAndDictionariesListCountThenEntries) {
    // Each case lists one level below an expression evaluated in Main. Child counts include the
    // Count row, so the dictionary's 14 entries show as 15 and the collection's 3 as 4. The two
    // contain each other, and listing a single level per request keeps that cycle finite. A plain
    // number and an object variable set to Nothing list no rows and still answer 0.
    const struct {
        const char* parent;
        std::vector<Item> items;
    } kCases[] = {
        {"bag", {{"Count", "Long", "3", 0}, {"(1)", "Variant/Integer", "10", 0}, {"(2)", "Variant/String", "ten", 0},
                 {"(3)", "Variant/Object", "Dictionary", 15}}},
        {"Lookup", {{"Count", "Long", "14", 0}, {"(\"apple\")", "Variant/Integer", "3", 0},
                    {"(0.30000000000000004)", "Variant/String", "x", 0},
                    {"(\"say \"\"hi\"\"\")", "Double()", "Double(1 To 2)", 2},
                    {"(True)", "Variant/Empty", "", 0}, {"(#1/2/2026#)", "Variant/Object", "Collection", 4},
                    {"(-7)", "Variant/Double", "1.5", 0},
                    // no literal names an object key: shown, nothing listed under it
                    {"(Collection)", "Double()", "Double(1 To 2)", 0},
                    {"(#1/2/2026 10:30:00 AM#)", "Variant/Integer", "2", 0}, {"(1e+20)", "Variant/Integer", "3", 0},
                    {"(1.1!)", "Variant/Integer", "4", 0}, {"(9)", "Variant/Integer", "5", 0},
                    // characters the fronts cannot carry in a name, as Chr
                    {"(\"a \" & Chr(124) & \" b\")", "Variant/Integer", "6", 0},
                    {"(\"x\" & Chr(13) & Chr(10) & \"y\")", "Variant/Integer", "7", 0},
                    {"(\"\")", "Variant/Integer", "8", 0}}},
        // An entry's expression is its parent's and its name, to any depth.
        {"bag(3)(\"say \"\"hi\"\"\")", {{"(1)", "Double", "2.5", 0}, {"(2)", "Double", "0", 0}}},
        {"lookup(#1/2/2026#)(3)(\"apple\")", {}},
        {"NoBag", {}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Items(1, c.parent), c.items) << c.parent;
        for (const Item& item : c.items) {
            // These two rows cannot be appended to the parent: Count would need a dot before it,
            // and the row for an object key is only a label.
            if (item.name == "Count" || item.name == "(Collection)") continue;
            // Joining the two must give an expression that evaluates to the value shown: Lookup
            // followed by its first entry's name reads that entry and gives 3.
            EXPECT_EQ(Eval(1, (c.parent + item.name).c_str()), item.value) << c.parent << item.name;
        }
    }
    // Reading a missing key of a Scripting.Dictionary adds it, so a lookup with a wrongly rebuilt
    // key would raise the count. The expected sum is 14 + 3 + 14 = 31.
    EXPECT_EQ(Eval(1, "Lookup.Count + bag.Count + bag.Item(3).Count"), "31") << "listing added no key";
    EXPECT_EQ(Items(1, nullptr)[4], (Item{"NoBag", "Object", "Nothing", 0}));
}

// Handles of freed contexts stay unknown while many later contexts come and go.
// Byte and Currency variables and arrays as the debugger shows them: their type names, the
// values in their print form (every digit of a Currency), unboxed elements paged as any
// array's, and watches computing with them.
TEST(DebugViewTypes, ByteAndCurrencyShowTheirTypesAndDigits) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Sub Main\n"                                                             // 1
                       "    Dim b As Byte, cu As Currency, v\n"                                 // 2
                       "    Dim ba(1 To 2) As Byte, ca() As Currency\n"                          // 3
                       "    b = 255: cu = CCur(\"922337203685477.5807\"): v = CCur(\"-0.5\")\n"  // 4
                       "    ba(2) = 7: ReDim ca(1): ca(1) = 1.25\n"                              // 5
                       "    b = 0\n"                                                            // 6
                       "End Sub\n"),
              0);
    ASSERT_EQ(s.Compile(), 0);
    int32_t line = 0;
    for (int k = 0; k < 20 && line != 6; ++k) ASSERT_EQ(enaDebugStepInto(s.handle(), nullptr, &line), 0);
    ASSERT_EQ(line, 6);
    // Lists every row of one parent in frame 0, each joined into a single string in the order
    // name, type, value, child count.
    auto items = [&](const char* parent) {
        int32_t count = -1;
        EXPECT_EQ(enaGetVarCountA(s.handle(), 0, parent, &count), 0);
        std::vector<std::string> out;
        for (int32_t k = 0; k < count; ++k) {
            char name[64], type[64], value[256];
            int32_t children = -1;
            EXPECT_EQ(enaGetVarA(s.handle(), 0, parent, k, name, 64, type, 64, value, 256, &children), 0);
            out.push_back(std::string(name) + " " + type + " " + value + " " + std::to_string(children));
        }
        return out;
    };
    // The first amount is the largest a Currency can hold, so a lost digit would show. ReDim with
    // only an upper bound of 1 gives bounds 0 To 1, hence two elements.
    EXPECT_EQ(items(nullptr), (std::vector<std::string>{"b Byte 255 0", "cu Currency 922337203685477.5807 0",
                                                        "v Variant/Currency -0.5 0", "ba Byte() Byte(1 To 2) 2",
                                                        "ca Currency() Currency(0 To 1) 2"}));
    EXPECT_EQ(items("ba"), (std::vector<std::string>{"(1) Byte 0 0", "(2) Byte 7 0"}));
    EXPECT_EQ(items("ca"), (std::vector<std::string>{"(0) Currency 0 0", "(1) Currency 1.25 0"}));
    char buffer[64];
    enaGetFrameVarValueStringA(s.handle(), 0, "cu - 0.0007", buffer, 64);
    // A Double of this size moves in steps of 0.125 and could not hold .58, so this result needs
    // exact Currency arithmetic. Trailing zeros are not printed.
    EXPECT_STREQ(buffer, "922337203685477.58");
    enaGetFrameVarValueStringA(s.handle(), 0, "TypeName(ba(2) * ca(1)) & ba(2) * ca(1)", buffer, 64);
    // Multiplication binds tighter than the joining operator, so this is the type name followed by
    // 7 * 1.25. A Byte times a Currency stays a Currency.
    EXPECT_STREQ(buffer, "Currency8.75");
}

TEST(ContextHandles, AFreedHandleStaysUnknown) {
    TEnContext first = 0;
    ASSERT_EQ(enaCreateContextA("first", nullptr, nullptr, &first), 0);
    ASSERT_EQ(enaFreeContext(first), 0);
    std::vector<TEnContext> live;
    for (int k = 0; k < 3000; ++k) {
        TEnContext h = 0;
        ASSERT_EQ(enaCreateContextA("n", nullptr, nullptr, &h), 0);
        ASSERT_NE(h, first);
        // Two of every three contexts stay alive while the third is freed at once, so later
        // creations meet both growth and freed places. None of them may bring back the first
        // handle.
        if (k % 3) live.push_back(h);
        else ASSERT_EQ(enaFreeContext(h), 0);
        EXPECT_EQ(enaAppendTextA(first, "x"), 1);
    }
    for (TEnContext h : live) EXPECT_EQ(enaFreeContext(h), 0);
    EXPECT_EQ(enaFreeContext(first), 1);
}

// Handle 0 is no context, even where a free slot holds 0: freeing it answers 1 and leaves
// the contexts that live alone (it once freed a slot that held nothing).
TEST(ContextHandles, HandleZeroIsNoContext) {
    TEnContext live = 0;
    ASSERT_EQ(enaCreateContextA("live", nullptr, nullptr, &live), 0);
    // Repeating the call checks that an earlier refusal did not alter what the next one answers.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(enaFreeContext(0), 1);
    EXPECT_EQ(enaAppendTextA(0, "x"), 1);
    TEnContext next = 0;
    ASSERT_EQ(enaCreateContextA("next", nullptr, nullptr, &next), 0);
    // The older context must still accept text after the refused frees and the creation of another
    // context.
    EXPECT_EQ(enaAppendTextA(live, "Sub Main\nEnd Sub\n"), 0);
    EXPECT_EQ(enaFreeContext(next), 0);
    EXPECT_EQ(enaFreeContext(live), 0);
    EXPECT_EQ(enaFreeContext(live), 1);
}

// Threads making, running and freeing contexts of their own at once, one of them freed
// by another thread while calls go into it: each sees only its own contexts, and a freed
// handle answers 1 from then on.
TEST(ContextHandles, ThreadsEachWorkWithTheirOwnContexts) {
    // The workers add their failures to this one counter, which is checked after they have all
    // been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&wrong, t] {
            for (int k = 0; k < 200; ++k) {
                TEnContext h = 0;
                if (enaCreateContextA("t", nullptr, nullptr, &h) != 0) {
                    ++wrong;
                    continue;
                }
                // Rounds stay below 1000, so no two threads or rounds share a value; thread 3 in
                // round 199 writes 3199. Reading back another number would mean that contexts had
                // been mixed up.
                const std::string value = std::to_string(t * 1000 + k);
                if (enaAppendTextA(h, ("Dim g As Long\nSub Main\n g = " + value + "\nEnd Sub\n").c_str()) != 0 ||
                    enaCompile(h) != 0 || enaExecute(h) != 0)
                    ++wrong;
                char text[16];
                if (enaGetGlobalStringVarA(h, "g", text, 16) != 0 || value != text) ++wrong;
                // Ten of thread 0's rounds, 0 to 180 in steps of 20, hand the free to a second
                // thread. The loop keeps calling into the context and ends only once the handle is
                // refused, so the free and the calls overlap.
                if (t == 0 && k % 20 == 0) {
                    std::thread freer([h] { enaFreeContext(h); });
                    int32_t depth = 0;
                    while (enaGetCallDepth(h, &depth) == 0) {
                    }
                    // The join must come before the thread object goes out of scope, since
                    // destroying a joinable std::thread terminates the program.
                    freer.join();
                }
                // Skipped in the rounds where the other thread has freed the context, because a
                // second free answers 1 and would be counted as wrong.
                if (t != 0 || k % 20 != 0)
                    if (enaFreeContext(h) != 0) ++wrong;
                // Whichever thread did the freeing, the handle must now be refused by both calls.
                if (enaFreeContext(h) != 1 || enaAppendTextA(h, "x") != 1) ++wrong;
            }
        });
    // The workers hold a reference to the counter, so they must finish before it is read and
    // before it goes out of scope.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
