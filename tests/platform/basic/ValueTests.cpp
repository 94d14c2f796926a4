// Conversions and number texts with Basic's rules.
#include <gtest/gtest.h>

#include "Value.h"
#include "lib/Lib.h"

namespace {

using basic::Err;
using basic::Value;

TEST(Values, NumberTexts) {
    struct Case { double d; const char* text; };
    const Case cases[] = {{0, "0"}, {1, "1"}, {-2.5, "-2.5"}, {1e15, "1E+15"}, {123456789012345.0, "123456789012345"},
                          {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"}, {1e-5, "1E-05"}, {2e100, "2E+100"}};
    for (const Case& c : cases) EXPECT_EQ(basic::FormatDouble(c.d), c.text) << c.d;
    EXPECT_EQ(basic::FormatSingle(1.1f), "1.1");
    EXPECT_EQ(basic::FormatSingle(1.0f / 3), "0.3333333");
}

TEST(Values, IntegerConversionsRoundHalfToEven) {
    struct Case { double in; int32_t out; Err err; };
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
    EXPECT_EQ(basic::ToLong(Value::Dbl(2147483648.0), v), Err::Overflow);
    EXPECT_EQ(basic::ToLong(Value::Str(" 12 "), v), Err::None);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(basic::ToLong(Value::Str("12x"), v), Err::TypeMismatch);
}

TEST(Values, TypedCellsConvertOnAssignment) {
    Value cell = Value::Default(basic::VT::Integer);
    EXPECT_EQ(basic::Assign(cell, Value::Str("41")), Err::None);
    EXPECT_EQ(cell.t, basic::VT::Integer);
    EXPECT_EQ(cell.i, 41);
    EXPECT_EQ(basic::Assign(cell, Value::Lng(70000)), Err::Overflow);
    Value variant;
    EXPECT_EQ(basic::Assign(variant, Value::Str("x")), Err::None);
    EXPECT_EQ(variant.t, basic::VT::String);
}

// A Date's text (CStr, Print) and its form in Write #, from the serial.
TEST(Values, DateTexts) {
    struct Case { double serial; const char* text; const char* literal; };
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
    EXPECT_EQ(basic::ToDate(Value::Dbl(2958466), d), Err::Overflow);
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
        double v = -1;
        EXPECT_EQ(basic::ValOf(c.text, v), Err::None) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    double v;
    EXPECT_EQ(basic::ValOf("1E+400", v), Err::Overflow);
}

}  // namespace
