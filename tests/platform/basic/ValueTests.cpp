// Conversions and number texts with Basic's rules.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "Value.h"
#include "lib/Lib.h"

namespace {

using basic::Err;
using basic::Value;

// Checks how Basic values are converted, stored in arrays, assigned, calculated with and turned
// into text, mostly through tables of an input and its expected result. The conversions return an
// Err and write their result through a reference, so a case compares the error and looks at the
// result only where success is expected. Currency cases go from text to a Value, through the
// arithmetic and back to text, so they rely on both directions. The tests are independent except
// for the array limit from GetLimits(), which one of them changes and puts back.
TEST(Values, NumberTexts) {
    struct Case { double d; const char* text; };
    // Fifteen significant digits decide the form: 123456789012345 has exactly fifteen and stays
    // plain, while 1e15 would need sixteen and switches to an exponent. Exponents have at least
    // two digits, hence 1E-05.
    const Case cases[] = {{0, "0"}, {1, "1"}, {-2.5, "-2.5"}, {1e15, "1E+15"}, {123456789012345.0, "123456789012345"},
                          {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"}, {1e-5, "1E-05"}, {2e100, "2E+100"}};
    for (const Case& c : cases) EXPECT_EQ(basic::FormatDouble(c.d), c.text) << c.d;
    // A Single gets seven digits. 1.1f is not exactly 1.1, and formatting it with a Double's
    // fifteen digits would show the difference.
    EXPECT_EQ(basic::FormatSingle(1.1f), "1.1");
    EXPECT_EQ(basic::FormatSingle(1.0f / 3), "0.3333333");
}

TEST(Values, IntegerConversionsRoundHalfToEven) {
    struct Case { double in; int32_t out; Err err; };
    // The range is tested after rounding: 32767.4 becomes 32767 and fits, while 32767.5 goes to
    // the even 32768 and overflows. The 0 in the Overflow rows is a filler that is not compared.
    const Case cases[] = {{0.5, 0, Err::None}, {1.5, 2, Err::None}, {2.5, 2, Err::None}, {-1.5, -2, Err::None},
                          {32767.4, 32767, Err::None}, {32767.5, 0, Err::Overflow}, {-32768, -32768, Err::None},
                          {-32769, 0, Err::Overflow}};
    for (const Case& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(basic::ToInteger(Value::Dbl(c.in), v), c.err) << c.in;
        if (c.err == Err::None) {
            EXPECT_EQ(v, c.out) << c.in;
        }
    }
    int32_t v;
    // One more than the largest 32-bit value, 2147483647.
    EXPECT_EQ(basic::ToLong(Value::Dbl(2147483648.0), v), Err::Overflow);
    EXPECT_EQ(basic::ToLong(Value::Str(" 12 "), v), Err::None);
    EXPECT_EQ(v, 12);
    // Blanks around a number are accepted but a trailing letter rejects the whole text, unlike
    // ValOf below, which keeps the number it has read so far.
    EXPECT_EQ(basic::ToLong(Value::Str("12x"), v), Err::TypeMismatch);
}

// The one-dimensional arrays of a ParamArray, Array, Split and Filter: bounds, element type
// and the values in order, as cells (typed but for Variant) or unboxed.
TEST(Values, MakeArrayHoldsTheValuesFromItsLowerBound) {
    struct Case {
        std::vector<Value> items;
        int32_t lb;
        basic::VT elem;
        std::vector<std::string> texts;
    };
    // An elem of Empty stands for Variant, so the first row mixes types. The third row's lower
    // bound of -2 with three items covers the indexes -2 to 0.
    const Case cases[] = {
        {{Value::Int(1), Value::Str("a"), Value::Dbl(2.5)}, 0, basic::VT::Empty, {"1", "a", "2.5"}},
        {{Value::Str("x"), Value::Str("y")}, 1, basic::VT::String, {"x", "y"}},
        {{Value::Lng(7), Value::Lng(-3), Value::Lng(40000)}, -2, basic::VT::Long, {"7", "-3", "40000"}},
        {{}, 0, basic::VT::Empty, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lb " << c.lb << ", " << c.texts.size() << " items");
        const Value v = basic::MakeArray(c.items, c.lb, c.elem);
        // These two checks are ASSERTs because the lines after them dereference v.a.
        ASSERT_EQ(v.t, basic::VT::Array);
        ASSERT_NE(v.a, nullptr);
        EXPECT_EQ(v.a->dims, 1);
        EXPECT_EQ(v.a->lb[0], c.lb);
        EXPECT_EQ(v.a->count[0], static_cast<int32_t>(c.texts.size()));
        EXPECT_EQ(v.a->elem, c.elem);
        ASSERT_EQ(v.a->Size(), c.texts.size());
        for (size_t k = 0; k < c.texts.size(); ++k) {
            // At counts from 0 whatever the lower bound is: in the row starting at -2, At(0) is
            // the 7 stored at index -2.
            const Value element = v.a->At(k);
            std::string text;
            EXPECT_EQ(basic::ToStr(element, text), Err::None);
            EXPECT_EQ(text, c.texts[k]) << k;
            // A Variant array keeps the type of the item it was given; a typed one reports its
            // element type.
            EXPECT_EQ(element.t, c.elem == basic::VT::Empty ? c.items[k].t : c.elem) << k;
            // Only an array with a width of 0 has cells in data to inspect.
            if (!v.a->width) {
                EXPECT_EQ(v.a->data[k].fixed, c.elem != basic::VT::Empty) << k;
            }
        }
    }
}

TEST(Values, MakeArrayBeyondTheElementLimitIsOutOfMemory) {
    // The limit outlives this test, so it must be restored for the others. The checks are EXPECTs,
    // which carry on after a failed comparison and so still reach the last line.
    const int64_t saved = basic::GetLimits().maxArrayElements;
    basic::GetLimits().maxArrayElements = 0;
    EXPECT_THROW(basic::MakeArray({Value::Int(1)}, 0, basic::VT::Empty), std::bad_alloc);
    // An empty array does not exceed a limit of 0.
    EXPECT_EQ(basic::MakeArray({}, 0, basic::VT::Empty).a->Size(), 0u);
    basic::GetLimits().maxArrayElements = saved;
}

TEST(Values, TypedCellsConvertOnAssignment) {
    // A cell made with Default keeps its Integer type and converts what it is given, so 70000
    // overflows; the plain Value below takes over the type of whatever is assigned.
    Value cell = Value::Default(basic::VT::Integer);
    EXPECT_EQ(basic::Assign(cell, Value::Str("41")), Err::None);
    EXPECT_EQ(cell.t, basic::VT::Integer);
    EXPECT_EQ(cell.i, 41);
    EXPECT_EQ(basic::Assign(cell, Value::Lng(70000)), Err::Overflow);
    Value variant;
    EXPECT_EQ(basic::Assign(variant, Value::Str("x")), Err::None);
    EXPECT_EQ(variant.t, basic::VT::String);
}

// Currency: text read exactly and written with every digit, and + - * exact in the scaled
// integer at the edges of the range (products wider than 64 bits included), rounded half
// to even at the fourth decimal. "E6" / "E13": Overflow / Type mismatch.
TEST(Values, CurrencyTextsAndArithmeticAtTheEdges) {
    // Coerce converts v in place. The returned value is meaningful only when err comes back empty.
    auto cur = [](const char* text, std::string& err) {
        Value v = Value::Str(text);
        const Err e = basic::Coerce(v, basic::VT::Currency);
        err = e == Err::None ? "" : "E" + std::to_string(basic::ErrNumber(e));
        return v;
    };
    auto show = [](const Value& v) {
        std::string t;
        EXPECT_EQ(basic::ToStr(v, t), Err::None);
        return t;
    };
    struct Text { const char* in; const char* out; };
    // The limits are those of a signed 64-bit integer counting ten-thousandths. A final 58075 is a
    // tie between 5807 and 5808 and goes to the even 5808, which is out of range; 58065 goes down
    // to 5806.
    const Text texts[] = {{"922337203685477.5807", "922337203685477.5807"}, {"-922337203685477.5808", "-922337203685477.5808"},
                          {"922337203685477.5808", "E6"}, {"922337203685477.58075", "E6"}, {"922337203685477.58065", "922337203685477.5806"},
                          {" 12.34565 ", "12.3456"}, {"-0.00005", "0"}, {"1E-5", "0"}, {"1.5E3", "1500"}, {"&HFF", "255"},
                          {"True", "-1"}, {"abc", "E13"}, {"", "E13"}, {"1E+15", "E6"}};
    for (const Text& t : texts) {
        std::string err;
        const Value v = cur(t.in, err);
        EXPECT_EQ(err.empty() ? show(v) : err, t.out) << t.in;
    }
    struct Case { const char* a; basic::BinOp op; const char* b; const char* result; };
    using basic::BinOp;
    // For 0.0003 * 0.5 the scaled product is 3 * 5000 / 10000 = 1.5, which rounds to 2, while
    // 0.0001 * 0.5 gives 0.5 and rounds to 0. Negating the lowest value overflows because the
    // positive range is one unit shorter.
    const Case cases[] = {
        {"922337203685477.5807", BinOp::Mul, "1", "922337203685477.5807"},
        {"922337203685477.5807", BinOp::Mul, "-1", "-922337203685477.5807"},
        {"-922337203685477.5808", BinOp::Mul, "1", "-922337203685477.5808"},
        {"-922337203685477.5808", BinOp::Mul, "-1", "E6"},
        {"30370004.9997", BinOp::Mul, "30370004.9997", "922337203681802.997"},
        {"3037000499.9761", BinOp::Mul, "3037000499.9761", "E6"},
        {"-96038.3883", BinOp::Mul, "9603838.8357", "-922337203273.5765"},
        {"922337203685477.5807", BinOp::Mul, "0.9999", "922244969965109.0329"},
        {"0.0003", BinOp::Mul, "0.5", "0.0002"},
        {"0.0001", BinOp::Mul, "0.5", "0"},
        {"-0.0001", BinOp::Mul, "0.5", "0"},
        {"922337203685477.5807", BinOp::Add, "0.0001", "E6"},
        {"-922337203685477.5808", BinOp::Sub, "0.0001", "E6"},
        {"-922337203685477.5807", BinOp::Sub, "0.0001", "-922337203685477.5808"},
        {"922337203685477.5807", BinOp::Sub, "922337203685477.5807", "0"},
    };
    for (const Case& c : cases) {
        std::string ea, eb;
        const Value a = cur(c.a, ea), b = cur(c.b, eb);
        // Both operands must convert first, or an E6 from reading them could pass for one from the
        // arithmetic.
        ASSERT_TRUE(ea.empty() && eb.empty()) << c.a << " " << c.b;
        Value r;
        const Err e = basic::Binary(c.op, a, b, r);
        EXPECT_EQ(e == Err::None ? show(r) : "E" + std::to_string(basic::ErrNumber(e)), c.result) << c.a << " " << c.b;
        if (e == Err::None) {
            EXPECT_EQ(r.t, basic::VT::Currency) << c.a << " " << c.b;
        }
    }
}

// A Double to Currency: the exact product with 10,000 rounded half to even, for amounts
// whose Double product is exact, near a half but not on it, on a half, at the top of the
// range and beyond it. Scaled integers; "E6": Overflow.
TEST(Values, DoublesToCurrencyRoundTheExactProduct) {
    struct Case { double d; const char* scaled; };
    // 0.00025 gives 3, not the even 2, because the nearest Double lies slightly above the half.
    const Case cases[] = {
        {0.25, "2500"}, {-3.75, "-37500"}, {1.23456, "12346"}, {0.00005, "1"},      // 0.00005 is a little above the half
        {0.00015, "1"}, {0.00025, "3"}, {-0.00025, "-3"}, {2.00005, "20000"},        // 0.00015 and 2.00005 below it
        {1.00015, "10002"}, {0.5e-4, "1"}, {1e-5, "0"}, {0.499999e-4, "0"},
        {28147497671.06555, "281474976710656"}, {28147497671.0655, "281474976710655"},  // around the Double path's limit
        {123456789012.3456, "1234567890123456"}, {922337203685477.0, "9223372036854770000"},
        {-922337203685477.0, "-9223372036854770000"}, {0.125, "1250"}, {922337203685478.0, "E6"}, {1e300, "E6"},
    };
    for (const Case& c : cases) {
        int64_t out = 0;
        const Err e = basic::ToCurrency(Value::Dbl(c.d), out);
        EXPECT_EQ(e == Err::None ? std::to_string(out) : "E" + std::to_string(basic::ErrNumber(e)), c.scaled) << c.d;
    }
}

// A Date's text (CStr, Print) and its form in Write #, from the serial.
TEST(Values, DateTexts) {
    struct Case { double serial; const char* text; const char* literal; };
    // The whole part counts days from 12/30/1899 and the fraction is the time of day, taken
    // without its sign: -1.25 is one day back, at 6 AM. On day 0 the text shows only the time, and
    // at serial 0 the literal shows the date instead.
    const Case cases[] = {{0, "12:00:00 AM", "#1899-12-30#"},
                          {0.5, "12:00:00 PM", "#12:00:00#"},
                          {36526, "1/1/2000", "#2000-01-01#"},
                          {36526.75, "1/1/2000 6:00:00 PM", "#2000-01-01 18:00:00#"},
                          {-1.25, "12/29/1899 6:00:00 AM", "#1899-12-29 06:00:00#"},
                          {2958465 + 86399.0 / 86400, "12/31/9999 11:59:59 PM", "#9999-12-31 23:59:59#"}};
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(basic::ToStr(Value::Date(c.serial), text), Err::None);
        EXPECT_EQ(text, c.text) << c.serial;
        EXPECT_EQ(basic::lib::DateLiteralText(c.serial), c.literal) << c.serial;
    }
    double d;
    // The day after 12/31/9999, the last one accepted.
    EXPECT_EQ(basic::ToDate(Value::Dbl(2958466), d), Err::Overflow);
    // A day that does not exist is refused, not carried over into March.
    EXPECT_EQ(basic::ToDate(Value::Str("2/30/2024"), d), Err::TypeMismatch);
    EXPECT_EQ(basic::ToDate(Value::Str("2024-02-29 12:00"), d), Err::None);
    EXPECT_EQ(d, 45351.5);
}

TEST(Values, ValReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"  -1.5e1xyz", -15}, {"&HFF", 255}, {"1 2 3", 123}, {"abc", 0}};
    for (const auto& c : cases) {
        // Starting at -1 shows that "abc" really stores a 0. Blanks between digits are skipped, so
        // "1 2 3" reads as 123.
        double v = -1;
        EXPECT_EQ(basic::ValOf(c.text, v), Err::None) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    double v;
    EXPECT_EQ(basic::ValOf("1E+400", v), Err::Overflow);
}

}  // namespace
