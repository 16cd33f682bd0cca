#include "rv/str.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>

namespace str_number_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FormatNumber, FixedDigitsAndNoNegativeZero)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {-0.00004, 4, "0.0000"},
        {-0.5, 1, "-0.5"},
        {2.0, -3, "2.000"},  // the count's absolute value
        {-0.0, 2, "0.00"},
        {-0.4, 0, "0"},  // no decimal mark, still no sign
        {-0.05, 1, "-0.1"},  // stored just beyond -0.05
        {0.125, 2, "0.12"},  // an exact tie rounds to even, as printf does
        {1.005, 2, "1.00"},  // stored just below 1.005
        {2.5, 0, "2"},
        {-1234.5, 0, "-1234"},
        {123456.789, 2, "123456.79"},
        {1e20, 1, "100000000000000000000.0"},
        {1e-7, 3, "0.000"},
        {-1e-7, 3, "0.000"},
        {0.1, 20, "0.10000000000000000555"},
        {0.1, 60, "0.100000000000000005551115123125782702118158340454101562500000"},  // exact binary value
        {kInf, 2, "inf"},
        {-kInf, 2, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
        EXPECT_EQ(formatNumber(c.value, c.decimals), c.text);
        std::wstring wide = L"previous";
        formatNumber(c.value, c.decimals, wide);
        EXPECT_EQ(wide, ToWide(c.text));
    }
}

// printf's fixed conversion in the C locale is the oracle, apart from the
// sign of a negative value that printed as zero.
TEST(FormatNumber, AgreesWithPrintf)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 15);
    std::uniform_int_distribution<int> decimals(0, 12), bigExponent(-320, 308), manyDecimals(0, 400);
    char buffer[1024];
    for (int i = 0; i < 20000; ++i) {
        const bool extreme = i % 10 == 0;  // the whole range of doubles, up to 400 decimals
        const double value = mantissa(random) * std::pow(10.0, extreme ? bigExponent(random) : exponent(random));
        if (!std::isfinite(value)) continue;
        const int count = extreme ? manyDecimals(random) : decimals(random);
        std::snprintf(buffer, sizeof buffer, "%.*f", count, value);
        std::string expected = buffer;
        if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-') expected.erase(0, 1);
        ASSERT_EQ(formatNumber(value, count), expected) << value << " with " << count;
    }
}

TEST(ParseNumber, ReadsWithPointOrComma)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"  -12,5e1", -125.0},
        {".5", 0.5},
        {"abc", 0.0},
        {"1.", 1.0},
        {"3e", 3.0},
        {"- 5", 0.0},  // no blank between sign and digits
        {"", 0.0},
        {"+7", 7.0},
        {"\t 2.25mm", 2.25},
        {"1e 2", 100.0},  // the exponent may start with white space
        {"1E-2", 0.01},
        {"-.25", -0.25},
        {",75", 0.75},
        {"1,5,6", 1.5},
        {".", 0.0},
        {"e5", 0.0},
        {"--1", 0.0},
        {"0.99999999999999999999", 1.0},  // twenty decimals
        {"12345678901234567890.5", 9223372036854775807.0 + 0.5},  // integer part clamped
        {"2.5e-400", 0.0},
        {"0e999", 0.0},  // a zero with an exponent beyond a double: no NaN
        {"-0.0e400", 0.0},
        {"1e400", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // ParseNumber adds the scaled fraction to the integer part: not
        // always the nearest double, but within a few units in the last place.
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.value);
    }
    EXPECT_EQ(ParseNumber(nullptr), 0.0);
}

// strtod in the C locale is the oracle for plain decimal numbers.
TEST(ParseNumber, AgreesWithStrtod)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> digit(0, 9), length(0, 9), exponent(-20, 20), coin(0, 1);
    for (int i = 0; i < 20000; ++i) {
        std::string text = coin(random) ? "-" : "";
        for (int n = length(random) + 1; n > 0; --n) text.push_back(static_cast<char>('0' + digit(random)));
        text.push_back('.');
        for (int n = length(random); n > 0; --n) text.push_back(static_cast<char>('0' + digit(random)));
        if (coin(random)) {
            text.push_back('e');
            text.append(std::to_string(exponent(random)));
        }
        const double expected = std::strtod(text.c_str(), nullptr);
        // Integer part, scaled fraction and power of ten are each rounded:
        // a relative error of a few parts in 1e16.
        ASSERT_NEAR(ParseNumber(text.c_str()), expected, std::abs(expected) * 1e-15) << text;
    }
}

TEST(RoundTo, HalfAwayFromZeroOnTheStoredDouble)
{
    struct Case {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {0.125, 2, 0.13},
        {1.005, 2, 1.0},  // stored as 1.00499999999999989...
        {1.25, 1, 1.3},
        {-1.25, 1, -1.3},
        {123.456, -1, 120.0},
        {2.4999, 0, 2.0},
        {0.0, 3, 0.0},
        {1e300, 2, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        // Each step is one multiplication or division: within an ulp or two.
        EXPECT_DOUBLE_EQ(RoundTo(c.value, c.decimals), c.rounded);
    }
    const double negativeZero = RoundTo(-0.0001, 2);
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(CommaToDot, EveryComma)
{
    EXPECT_EQ(CommaToDot(std::string("1,5;2,25,")), "1.5;2.25.");
    EXPECT_EQ(CommaToDot(std::wstring(L",\u00E9,")), L".\u00E9.");
    char text[] = "0,1,2";
    CommaToDot(text);
    EXPECT_STREQ(text, "0.1.2");
    CommaToDot(static_cast<char*>(nullptr));
}

TEST(FloatToString, FixedDigits)
{
    EXPECT_EQ(FloatToString(1234.5f, 2), "1234.50");
    EXPECT_EQ(FloatToString(0.1f, 3), "0.100");
    EXPECT_EQ(FloatToString(-2.25f, 1), "-2.2");  // exact tie, to even
    EXPECT_EQ(FloatToString(3.0f, 0), "3");
}

TEST(Angles, DegreesAndRadians)
{
    EXPECT_DOUBLE_EQ(RadToDeg(std::numbers::pi), 180.0);
    EXPECT_DOUBLE_EQ(DegToRad(90.0), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(RadToDeg(DegToRad(-37.5)), -37.5);
    EXPECT_EQ(DegToRad(0.0), 0.0);
}

TEST(IsDigit, OnlyZeroToNine)
{
    for (int c = -128; c < 128; ++c) EXPECT_EQ(IsDigit(static_cast<char>(c)), c >= '0' && c <= '9') << c;
}

// Numbers keep a point as decimal mark, and no digit grouping, under a
// locale that writes 1234.5 as 1.234,5.
TEST(NumberText, IndependentOfTheProcessLocale)
{
    rvtest::CommaLocale locale;
    std::ostringstream probe;
    probe << 1234.5;
    ASSERT_EQ(probe.str(), "1.234,5");  // the locale is in force
    if (!locale.HasCLocale()) {
        std::cout << "note: no comma C locale here; the C++ global locale alone is tested\n";
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", 1234.5);
        ASSERT_STREQ(buffer, "1234,5");
    }

    EXPECT_EQ(formatNumber(1234.5, 2), "1234.50");
    EXPECT_EQ(formatNumber(-0.00001, 3), "0.000");
    std::wstring wide;
    formatNumber(-7.25, 1, wide);
    EXPECT_EQ(wide, L"-7.2");
    EXPECT_EQ(FloatToString(1234.5f, 1), "1234.5");
    EXPECT_EQ(FloatToString(1234567.0f, 0), "1234567");
    EXPECT_EQ(ParseNumber("1234.5"), 1234.5);
    EXPECT_EQ(ParseNumber("1234,5"), 1234.5);
    EXPECT_EQ(ParseNumber("2.5e3"), 2500.0);
}

}  // namespace

}  // namespace str_number_test
