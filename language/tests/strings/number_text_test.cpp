// Numbers as text: the float format with its fixed and exponential forms and its
// rounding, and the integer and float reading grammars.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>

#include "language/number_text.h"

using namespace vantor;

namespace {

struct FloatText {
    float value;
    const char* text;
};

TEST(FloatToText, FormatTable) {
    const FloatText cases[] = {
        {1.0f, "1.0"},
        {0.5f, "0.5"},
        {0.0f, "0.0"},
        {-2.5f, "-2.5"},
        {0.001f, "0.001"},
        {0.0001f, "1.e-004"},
        {3.1415927f, "3.14159"},
        {123.456f, "123.456"},
        {99999.9f, "99999.9"},
        {100000.0f, "100000.0"},
        {999999.9f, "1000000.0"},
        {123456789.0f, "1.23457e+008"},
        {2000000000.0f, "2.e+009"},
        {15000000000.0f, "1.5e+010"},
        // Borders of the fixed forms: e = -2 and e = 8 stay fixed, one step beyond does not.
        {0.00999f, "0.00999"},
        {0.00099999f, "9.9999e-004"},
        {12345678.0f, "12345700.0"},
        {100000000.0f, "1.e+008"},
        {-0.0001234f, "-1.234e-004"},
        // Rounding carries into a new digit and into the exponential form.
        {9.999999f, "10.0"},
        {99999992.0f, "1.e+008"},
        // Exact halves at the seventh digit go away from zero.
        {123456.5f, "123457.0"},
        {1234565.0f, "1234570.0"},
        {-123456.5f, "-123457.0"},
        // Extremes of the float range: two-digit exponents still print three digits.
        {std::numeric_limits<float>::max(), "3.40282e+038"},
        {std::numeric_limits<float>::min(), "1.17549e-038"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-045"},
        {-0.0f, "0.0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const FloatText& c : cases) EXPECT_EQ(floatToText(c.value), c.text) << "bits " << std::bit_cast<uint32_t>(c.value);
}

TEST(IntToText, DecimalWithoutPadding) {
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(-1), "-1");
    EXPECT_EQ(intToText(1000), "1000");
    EXPECT_EQ(intToText(INT_MAX), "2147483647");
    EXPECT_EQ(intToText(INT_MIN), "-2147483648");
}

struct IntParse {
    const char* text;
    int value;
};

TEST(TextToInt, Grammar) {
    const IntParse cases[] = {
        {" -42xyz", -42},
        {"+7", 7},
        {"", 0},
        {"12abc", 12},
        {"\t\n\v\f\r 5", 5},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},   // wraps in 32 bits
        {"4294967297", 1},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", 1661992959},
        {"- 5", 0},                // the sign must touch the digits
        {"+-3", 0},
        {"0x10", 0},
        {"007", 7},
        {"abc", 0},
        {"\x80" "5", 0},           // a byte above 127 is not white space
    };
    for (const IntParse& c : cases) EXPECT_EQ(textToInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(textToInt(std::string_view("12\0" "34", 5)), 12);
}

struct FloatParse {
    const char* text;
    float value;
};

TEST(TextToFloat, Grammar) {
    const float inf = std::numeric_limits<float>::infinity();
    const FloatParse cases[] = {
        {"1.5", 1.5f},
        {" -2.5e3x", -2500.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"+3", 3.0f},
        {"\t\r\n 0.25", 0.25f},
        {"1e", 1.0f},              // no exponent digits: the "e" is trailing text
        {"1e+", 1.0f},
        {"2E-2", 0.02f},
        {"1e-2.5", 0.01f},
        {"0.1", 0.1f},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0.0f},
        // What the C library would also read, but the grammar does not.
        {"inf", 0.0f},
        {"-infinity", 0.0f},
        {"nan", 0.0f},
        {"0x10", 0.0f},            // the leading 0 is read, the x ends the number
        {"", 0.0f},
        {"-", 0.0f},
        {".", 0.0f},
        {"e5", 0.0f},
        {"- 1", 0.0f},
        // Read in double, then rounded to float: this text lies just above the half
        // between 1 and the next float, but its nearest double is the half itself.
        {"1.00000005960464477539062501", 1.0f},
    };
    for (const FloatParse& c : cases) {
        float got = textToFloat(c.text);
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.value))
            << '"' << c.text << "\" gave " << got;
    }
}

// Reading back what the format writes keeps six significant digits.
TEST(TextToFloat, ReadsTheFormatBack) {
    const float values[] = {1.0f, -2.5f, 0.0001f, 123456789.0f, 3.1415927f, 1e-30f, 7e37f};
    for (float v : values) {
        float back = textToFloat(floatToText(v));
        EXPECT_NEAR(back, v, std::fabs(v) * 5e-6f) << floatToText(v);
    }
}

}  // namespace
