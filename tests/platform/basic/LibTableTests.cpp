// The library's rules as tables: an expression and the text it gives, and an expression
// and the run-time error it ends in (its number and its line).
#include <gtest/gtest.h>

#include "Harness.h"

namespace {

// One row of the value table. The expression is pasted unchanged into a one-line Print in a Basic
// program, so its quotes follow Basic's rules: a quote inside a Basic string is doubled there, and
// each one is escaped again for C++.
struct ValueCase {
    const char* expr;
    const char* text;  // the expression's value as `&` writes it
};

class LibValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(LibValueTest, GivesItsText) {
    const ValueCase& c = GetParam();
    basictest::Session s;
    // The square brackets make empty text and outer blanks visible: Format("ab", "@-@-@") must
    // print "[ -a-b]". The parentheses keep the expression whole, because & binds tighter than =
    // and And; without them a row that compares two dates would join "[" to its left side first.
    int32_t rc = s.Run(std::string("Sub Main()\n    Print \"[\" & (") + c.expr + ") & \"]\"\nEnd Sub\n");
    ASSERT_EQ(rc, 0) << c.expr << ": " << (s.errors.empty() ? "" : s.errors[0].text);
    // This has to be an ASSERT, since the next line reads prints[0].
    ASSERT_EQ(s.prints.size(), 1u) << c.expr;
    EXPECT_EQ(s.prints[0], std::string("[") + c.text + "]") << c.expr;
}

// Some rows, worked through. In "#,##0,," each of the two trailing commas divides by 1000, so
// 12345678 becomes 12.345678 and shows as 12. In "0;0;z" the negative section writes no sign of
// its own, so -12 gives "12", while the empty one in "0;;z" falls back to the first section with a
// minus. Day 0 is 1899-12-30, which makes day 60 1900-02-28 and day 61 1900-03-01; one hour before
// day 0 is therefore 1899-12-29 23:00.
const ValueCase kValues[] = {
    // numeric patterns: placeholders, grouping, scaling, sections, rounding half away
    {"Format(0, \"#\")", ""},
    {"Format(0, \"0.##\")", "0."},
    {"Format(-0.001, \"0.00\")", "-0.00"},
    {"Format(999.995, \"0.00\")", "1000.00"},
    {"Format(9.995, \"#,##0.00\")", "10.00"},
    {"Format(1234567.891, \"#,##0.0\")", "1,234,567.9"},
    {"Format(12345678, \"#,##0,,\")", "12"},
    {"Format(0.05, \"0%\")", "5%"},
    {"Format(-12, \"0;0;z\")", "12"},
    {"Format(0, \"0;-0\")", "0"},
    {"Format(-3, \"0;;z\")", "-3"},
    {"Format(99999, \"0.0E+00\")", "1.0E+05"},
    {"Format(1, \"0.00e-00\")", "1.00e00"},
    {"Format(42, \"$0.00\")", "$42.00"},
    {"Format(5, \"\"\"n=\"\"0\")", "n=5"},
    {"Format(\"1234\", \"#,##0\")", "1,234"},
    {"Format(True, \"Yes/No\")", "Yes"},
    {"Format(-1, \"True/False\")", "True"},
    {"Format(12.5, \"general number\")", "12.5"},
    // text patterns
    {"Format(\"ab\", \"@-@-@\")", " -a-b"},
    {"Format(\"ab\", \"!@-@-@\")", "a-b- "},
    {"Format(\"abcd\", \"@@\")", "abcd"},
    {"Format(\"Mixed\", \">@@@@@@\")", " MIXED"},
    // dates
    {"Format(0, \"yyyy-mm-dd\")", "1899-12-30"},
    {"Format(60, \"yyyy-mm-dd\")", "1900-02-28"},
    {"Format(DateSerial(2000, 2, 29), \"dddd d mmmm yyyy\")", "Tuesday 29 February 2000"},
    {"Format(TimeSerial(0, 0, 1), \"h:n:s AM/PM\")", "12:0:1 AM"},
    {"Format(TimeSerial(12, 30, 0), \"hh:mm am/pm\")", "12:30 pm"},
    {"Format(DateSerial(2024, 12, 31), \"y\")", "366"},
    {"Format(DateSerial(2024, 12, 31), \"mm/dd/yyyy\")", "12/31/2024"},
    // text functions
    {"Replace(\"aaaa\", \"aa\", \"b\")", "bb"},
    {"Replace(\"abc\", \"\", \"x\")", "abc"},
    {"Replace(\"xAx\", \"a\", \"-\", 1, 0, 1)", "xAx"},
    {"Join(Split(\"a||b\", \"|\"), \"+\")", "a++b"},
    {"UBound(Split(\"a b c\", \" \", 0))", "-1"},
    {"InStr(1, \"\", \"\")", "0"},
    {"InStr(\"\", \"\")", "0"},
    {"InStrRev(\"aXa\", \"x\", , vbTextCompare)", "2"},
    {"StrConv(\"o'neil mc-donald\", 3)", "O'neil Mc-donald"},
    {"StrConv(\"a  b\" & vbTab & \"c\", 3)", "A  B\tC"},
    {"ChrW(-1) = ChrW(65535)", "True"},
    {"AscW(\"\" & Chr(150))", "8211"},
    // dates from parts and text
    {"DateSerial(2024, 1, 1) - DateSerial(2023, 1, 1)", "365"},
    {"CDbl(DateSerial(1900, 3, 1))", "61"},
    {"DateSerial(2024, 1, -1) = DateSerial(2023, 12, 30)", "True"},
    {"Format(TimeSerial(-1, 0, 0), \"yyyy-mm-dd hh:nn\")", "1899-12-29 23:00"},
    {"DateDiff(\"yyyy\", \"12/31/2023\", \"1/1/2024\")", "1"},
    {"DateDiff(\"d\", 0.9, 1.1)", "1"},
    {"DateAdd(\"m\", 1, \"1/31/2023\") = DateSerial(2023, 2, 28)", "True"},
    {"DateAdd(\"y\", 1, 0)", "12/31/1899"},
    {"CDate(\"2024-02-29 23:59:59\") = DateSerial(2024, 2, 29) + TimeSerial(23, 59, 59)", "True"},
    {"CDate(\"12 AM\")", "12:00:00 AM"},
    {"CDate(\"12:00 PM\")", "12:00:00 PM"},
    {"CDate(\"13/1/2024\") = DateSerial(2024, 1, 13)", "True"},
    {"Weekday(\"2024-01-15\", vbSunday)", "2"},
    {"Weekday(0)", "7"},
    // arrays and values
    {"UBound(Array(1, 2, 3))", "2"},
    {"TypeName(Array(1, \"a\"))", "Variant()"},
    {"VarType(Null)", "1"},
    {"IsNull(Null)", "True"},
    {"IsNull(StrComp(\"a\", Null))", "True"},
    {"IsNull(InStr(Null, \"a\")) And IsNull(Year(Null))", "True"},
};
// Without a name generator googletest names the cases by their index, so a row inserted in the
// middle renames the ones after it.
INSTANTIATE_TEST_SUITE_P(Cases, LibValueTest, testing::ValuesIn(kValues));

// One row of the error table. It holds a whole statement rather than an expression, so that Kill,
// RmDir and FileCopy fit beside the functions, whose result is assigned to x.
struct ErrorCase {
    const char* stmt;
    int number;  // Err.Number of the run-time error
};

class LibErrorTest : public testing::TestWithParam<ErrorCase> {};

// Each bad call is trapped (its number printed) and, untrapped, stops on its line.
TEST_P(LibErrorTest, EndsInItsRunTimeError) {
    const ErrorCase& c = GetParam();
    basictest::Session trapped;
    // Resume Next carries the run past the failing statement to the Print, so the run itself must
    // still return 0.
    ASSERT_EQ(trapped.Run(std::string("Sub Main()\n    On Error Resume Next\n    ") + c.stmt + "\n    Print Err.Number\nEnd Sub\n"), 0) << c.stmt;
    ASSERT_EQ(trapped.prints.size(), 1u) << c.stmt;
    // Print puts a blank for the sign before a positive number and another blank after it, so 5
    // comes out as " 5 ".
    EXPECT_EQ(trapped.prints[0], " " + std::to_string(c.number) + " ") << c.stmt;
    basictest::Session plain;
    EXPECT_NE(plain.Run(std::string("Sub Main()\n    Dim x\n    ") + c.stmt + "\nEnd Sub\n"), 0) << c.stmt;
    ASSERT_EQ(plain.errors.size(), 1u) << c.stmt;
    EXPECT_EQ(plain.errors[0].line, 3) << c.stmt;
}

// Many rows sit just past a limit: InStr counts positions from 1, so a start of 0 fails. The rows
// that name missing files, folders and programs hold only while nothing of that name exists where
// the tests run.
const ErrorCase kErrors[] = {
    {"x = InStr(0, \"a\", \"a\")", 5},
    {"x = InStr(1, \"a\", \"a\", 3)", 5},
    {"x = InStrRev(\"a\", \"a\", 0)", 5},
    {"x = InStrRev(\"a\", \"a\", -2)", 5},
    {"x = Replace(\"a\", \"a\", \"b\", 0)", 5},
    {"x = Replace(\"a\", \"a\", \"b\", 1, -2)", 5},
    {"x = Split(\"a\", \" \", -5)", 5},
    {"x = Join(5)", 13},
    {"x = Filter(\"abc\", \"a\")", 13},
    {"x = StrConv(\"a\", 5)", 5},
    {"x = ChrW(70000)", 5},
    {"x = AscW(\"\")", 5},
    {"x = StrComp(\"a\", \"b\", 7)", 5},
    {"x = Format(1, \"0\", -1)", 5},
    {"x = DateSerial(2024, 1, \"x\")", 13},
    {"x = TimeSerial(1E+20, 0, 0)", 6},
    {"x = DateAdd(\"d\", \"x\", 0)", 13},
    {"x = DateDiff(\"zz\", 0, 1)", 5},
    {"x = DatePart(\"d\", \"x\")", 13},
    {"x = WeekdayName(0)", 5},
    {"x = Day(1E+10)", 6},
    {"x = Environ(-1)", 5},
    {"x = Shell(\"no_such_program_of_basic_xyz\")", 53},
    {"x = Dir(\"*\", \"a\")", 13},
    {"Kill \"no_such_file_of_basic.none\"", 53},
    {"x = FileDateTime(\"no_such_file_of_basic.none\")", 53},
    {"x = GetAttr(\"no_such_file_of_basic.none\")", 53},
    {"RmDir \"no_such_folder_of_basic\"", 76},
    {"FileCopy \"no_such_file_of_basic.none\", \"x.none\"", 53},
    {"x = Array(1, , 2)", 5},
    {"x = Rnd(Array(1))", 13},
    {"x = Replace(Null, \"a\", \"b\")", 94},
    {"x = CDate(Null)", 94},
    {"x = Split(Null)", 94},
};
INSTANTIATE_TEST_SUITE_P(Cases, LibErrorTest, testing::ValuesIn(kErrors));

}  // namespace
