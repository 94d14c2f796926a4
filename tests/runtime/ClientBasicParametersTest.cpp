/*
 * Checks the parameter buffer, one shared text of Name=value items joined by " | ", by calling its
 * functions directly, without a script or interpreter. The buffer tests add items, then compare
 * the whole text or read values back by name. The remaining tests cover the number formatting and
 * parsing, which need no buffer state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "src/runtime/ClientBasicFunctions.h"
#include "src/runtime/ClientBasicParameters.h"

namespace {

using namespace clientbasic;

class ParameterBufferTest : public ::testing::Test {
protected:
    // The buffer lives outside the fixture, so items left by an earlier test would otherwise come
    // before this test's own.
    void SetUp() override { ResetParameters(); }
    std::string Buffer() const { return ParameterBuffer(); }
};

// Singles pass through the parameter functions as raw 32-bit patterns, so the bytes are copied and
// not converted numerically.
float SingleOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(ParameterBufferTest, AddFunctionsWriteTheirValueFormats) {
    AddIntegerParameter("A", 5);
    AddStringParameter("B", "x");
    EXPECT_EQ(Buffer(), "A=5 | B=x");

    struct Case { void (*add)(); std::string item; };
    // A word keeps its low 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535. A color has red in
    // the lowest byte, so blue 255 gives 255 * 65536 = 16711680.
    const Case cases[] = {
        {[] { AddWordParameter("W", -1); }, "W=65535"},
        {[] { AddWordParameter("W", 70000); }, "W=4464"},
        {[] { AddLongIntParameter("L", -2147483647 - 1); }, "L=-2147483648"},
        {[] { AddColorParameter("C", 255, 0, 0); }, "C=255"},
        {[] { AddColorParameter("C", 0, 0, 255); }, "C=16711680"},
        {[] { AddColorParameter("C", 511, 256, 1); }, "C=65791"},  // the low 8 bits of each
        {[] { AddSingleParameter("S", BitsOf(1.1f)); }, "S=1.10000002384186"},
        {[] { AddSingleParameter("S", BitsOf(-0.5f)); }, "S=-0.5"},
    };
    for (const Case& c : cases) {
        ResetParameters();
        c.add();
        EXPECT_EQ(Buffer(), c.item);
    }
}

// Fifteen significant digits are kept, so 1.1f shows its rounding error. 0.0001 stays fixed while
// 0.00001 becomes 1E-5; 15 integer digits stay fixed, the 16 of -2.5e15 do not.
TEST(GeneralRealFormat, FixedInsideTheRangeScientificOutside) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0, "0"},       {0.5, "0.5"},       {100, "100"},      {0.0001, "0.0001"}, {0.00001, "1E-5"},
        {1.5e-5, "1.5E-5"}, {1e20, "1E20"}, {-2.5e15, "-2.5E15"}, {123456789012345.0, "123456789012345"},
        {static_cast<double>(1.1f), "1.10000002384186"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatGeneralReal(c.value), c.text) << c.value;
}

// Text that is not wholly a number, or is out of range, gives 0. Hexadecimal may fill all 32 bits,
// so $FFFFFFFF is -1, but decimal 2147483648 is too large.
TEST(IntegerValues, DecimalOrHexadecimalElseZero) {
    struct Case { const char* text; int32_t value; };
    const Case cases[] = {
        {"12", 12},        {"-12", -12},   {"+7", 7},       {"$FF", 255},   {"0x10", 16},
        {"$FFFFFFFF", -1}, {"", 0},        {"abc", 0},      {"12abc", 0},   {"2147483648", 0},
        {"-2147483648", -2147483647 - 1},  {"0x", 0},       {"1.5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIntegerValue(c.text), c.value) << c.text;
}

TEST(RealValues, DecimalPointAndExponent) {
    EXPECT_DOUBLE_EQ(ParseRealValue("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(ParseRealValue("-2e3"), -2000);
    EXPECT_DOUBLE_EQ(ParseRealValue(".25"), 0.25);
    EXPECT_DOUBLE_EQ(ParseRealValue("1,5"), 0);
    EXPECT_DOUBLE_EQ(ParseRealValue(""), 0);
    EXPECT_DOUBLE_EQ(ParseRealValue("1e"), 0);
}

TEST_F(ParameterBufferTest, GetFunctionsReadTheBuffer) {
    AddStringParameter("Flag", "true");
    AddColorParameter("Color", 0, 0, 255);
    AddStringParameter("Real", "2.5");
    AddStringParameter("Big", "70000");
    AddStringParameter("Text", " padded ");

    int32_t value = 99;
    // Lookup ignores case. The Integer getter reads "true" as 1, the LongInt getter below reads it
    // as 0.
    GetIntegerParameter("flag", &value);
    EXPECT_EQ(value, 1);
    GetLongIntParameter("Flag", &value);
    EXPECT_EQ(value, 0);
    GetWordParameter("Big", &value);
    EXPECT_EQ(value, 4464);
    // An absent name overwrites the 4464 left from the previous call.
    GetIntegerParameter("Absent", &value);
    EXPECT_EQ(value, 0);

    int32_t rr = -1, gg = -1, bb = -1;
    GetColorParameter("Color", &rr, &gg, &bb);
    EXPECT_EQ(rr, 0);
    EXPECT_EQ(gg, 0);
    EXPECT_EQ(bb, 255);

    uint32_t bits = 0;
    GetSingleParameter("Real", &bits);
    EXPECT_FLOAT_EQ(SingleOf(bits), 2.5f);
}

TEST_F(ParameterBufferTest, AnItemThatWouldNotFitAddsNothing) {
    // Each further item takes 3 characters of separator, 2 of "N=" and 250 of value. The limit of
    // ParameterBufferSize - 1 leaves room for the terminating null.
    const std::string value(250, 'v');
    while (std::strlen(ParameterBuffer()) + 3 + 2 + 250 <= ParameterBufferSize - 1) AddStringParameter("N", value.c_str());
    const std::string full = Buffer();
    AddStringParameter("N", value.c_str());
    EXPECT_EQ(Buffer(), full);
    AddStringParameter("N", "");  // a short item still fits
    EXPECT_EQ(Buffer(), full + " | N=");
    EXPECT_LE(Buffer().size(), ParameterBufferSize - 1);
}

TEST_F(ParameterBufferTest, ItemsAreCutTo255Characters) {
    AddStringParameter(std::string(300, 'n').c_str(), "value");
    EXPECT_EQ(Buffer(), std::string(255, 'n'));
    // The separator counts toward the 255: 3 + 2 + 250, so 50 of the 300 v are dropped.
    AddStringParameter("B", std::string(300, 'v').c_str());
    EXPECT_EQ(Buffer().substr(255), " | B=" + std::string(250, 'v'));
}

}  // namespace
