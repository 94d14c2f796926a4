// Conversions and number texts with Basic's rules.
#include <gtest/gtest.h>

#include "Value.h"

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

TEST(Values, ValReadsTheLeadingNumber) {
    EXPECT_EQ(basic::ValOf("  -1.5e1xyz"), -15);
    EXPECT_EQ(basic::ValOf("&HFF"), 255);
    EXPECT_EQ(basic::ValOf("1 2 3"), 123);
    EXPECT_EQ(basic::ValOf("abc"), 0);
}

}  // namespace
