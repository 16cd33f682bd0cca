// The range checks of dialog fields: a value inside its limits (the limits
// included) passes in either display unit, one outside gets the message
// with the limits of the display unit, and values that are not finite
// never pass, whatever the limits.
#include "dialog_logic/field_ranges.h"
#include "dialog_logic/field_text.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace field_ranges_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// nullopt: the value passes.
using Outcome = std::optional<std::wstring>;

TEST(FieldRanges, LengthsAreCheckedAgainstTheLimitsOfTheDisplayUnit)
{
    // The cut-out dialog's feed rate: 1 to 10000 mm, 0.1 to 1000 in.
    const std::wstring betweenMM = L"Feedrate must be between '1.000' and '10000.000'";
    const std::wstring betweenInch = L"Feedrate must be between '0.1000' and '1000.0000'";
    struct Case {
        const char* why;
        double mm;
        bool displayMM;
        Outcome message;
    };
    const Case cases[] = {
        {"below the millimetre limits", 0.5, true, betweenMM},
        {"0.1 in is the inch minimum", 2.54, false, std::nullopt},
        {"0.05 in is below it", 1.27, false, betweenInch},
        {"the millimetre minimum", 1.0, true, std::nullopt},
        {"the millimetre maximum", 10000.0, true, std::nullopt},
        {"above the millimetre maximum", 10000.001, true, betweenMM},
        {"the inch maximum", 25400.0, false, std::nullopt},
        {"negative", -5.0, true, betweenMM},
        {"NaN", kNaN, true, betweenMM},
        {"NaN in inches", kNaN, false, betweenInch},
        {"infinite", kInf, true, betweenMM},
        {"minus infinity", -kInf, false, betweenInch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CheckLengthRange(c.mm, c.displayMM, 1, 10000, 0.1, 1000, L"Feedrate"), c.message);
    }
    // 25.4 mm against an inch maximum of 1 passes.
    EXPECT_EQ(CheckLengthRange(25.4, false, 0, 50, 0, 1, L"Step Down"), std::nullopt);
}

TEST(FieldRanges, TypedTextThatIsNotFiniteIsRefused)
{
    // What the readers make of such texts, through the checks that follow:
    // even limits that take every finite number refuse them.
    constexpr double kHuge = std::numeric_limits<double>::max();
    for (const char* text : {"1e999", "-1e999", "1e400"}) {
        SCOPED_TRACE(text);
        const double mm = ParseLength(text, true);
        EXPECT_NE(CheckLengthRange(mm, true, -kHuge, kHuge, -kHuge, kHuge, L"Depth"), std::nullopt);
        EXPECT_NE(CheckPositiveLength(mm, false, L"Depth"), std::nullopt);
        EXPECT_NE(CheckDoubleRange(ParseDouble(text), 3, -kHuge, kHuge, L"Ratio"), std::nullopt);
    }
    EXPECT_NE(CheckDoubleRange(kNaN, 1, -kHuge, kHuge, L"Angle"), std::nullopt);
}

TEST(FieldRanges, AnInchLimitTypedIntoTheFieldPassesAndTheNextStepPastItFails)
{
    // Read back as millimetres, 3 in is 76.19999…, which divided by 25.4
    // again would be a rounding above 3: the limit itself must still pass.
    struct Case {
        const char* text;
        double minInch, maxInch;
        bool passes;
    };
    const Case cases[] = {
        {"3.0000", 0, 3, true},     {"3.0001", 0, 3, false}, {"0.0010", 0.001, 2, true},
        {"0.0009", 0.001, 2, false}, {"0.1", 0.1, 1000, true}, {"8", 0, 8, true},
        {"1", 0, 1, true},           {"2.0000", 0.001, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const double mm = ParseLength(c.text, false);
        EXPECT_EQ(CheckLengthRange(mm, false, 0, 1e9, c.minInch, c.maxInch, L"Max Depth") == std::nullopt, c.passes);
    }
    // Every limit of four decimals up to 10 in passes when typed as it
    // reads (ParseDouble of the same text).
    for (int tenThousandths = 0; tenThousandths <= 100000; ++tenThousandths) {
        const std::string text = FormatFixed(tenThousandths / 10000.0, 4);
        const double inches = ParseDouble(text);
        const double mm = ParseLength(text, false);
        ASSERT_EQ(CheckLengthRange(mm, false, 0, 1e9, 0, inches, L"Max Depth"), std::nullopt) << inches;
        ASSERT_EQ(CheckLengthRange(mm, false, 0, 1e9, inches, 10, L"Max Depth"), std::nullopt) << inches;
    }
}

TEST(FieldRanges, PositiveLengthsMustBeAboveZeroInEitherUnit)
{
    const std::wstring message = L"Step Down must be greater than zero";
    struct Case {
        double mm;
        bool displayMM;
        bool passes;
    };
    const Case cases[] = {
        {0.0, true, false},     {0.0, false, false},      {-0.001, true, false}, {-0.001, false, false},
        {0.0001, true, true},   {0.0001, false, true},    {kNaN, true, false},   {kInf, false, false},
        {-kInf, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mm << (c.displayMM ? " mm" : " in"));
        EXPECT_EQ(CheckPositiveLength(c.mm, c.displayMM, L"Step Down"), c.passes ? Outcome() : Outcome(message));
    }
}

TEST(FieldRanges, NumbersAndIntegersShowTheirLimitsInTheMessage)
{
    EXPECT_EQ(CheckDoubleRange(95, 1, 0.5, 90, L"Angle"), L"Angle must be between '0.5' and '90.0'");
    EXPECT_EQ(CheckDoubleRange(90, 1, 0.5, 90, L"Angle"), std::nullopt);
    EXPECT_EQ(CheckDoubleRange(0.5, 1, 0.5, 90, L"Angle"), std::nullopt);
    EXPECT_EQ(CheckDoubleRange(-1, -2, -0.0001, 90, L"Angle"), L"Angle must be between '0.00' and '90.00'")
        << "the absolute decimals, and no negative zero";

    const std::wstring message = L"Tool Number must be between '1' and '10'";
    EXPECT_EQ(CheckIntRange(0, 1, 10, L"Tool Number"), message);
    EXPECT_EQ(CheckIntRange(11, 1, 10, L"Tool Number"), message);
    EXPECT_EQ(CheckIntRange(1, 1, 10, L"Tool Number"), std::nullopt);
    EXPECT_EQ(CheckIntRange(10, 1, 10, L"Tool Number"), std::nullopt);
    EXPECT_EQ(CheckIntRange(-5, -10, -1, L"Offset"), std::nullopt);
    EXPECT_EQ(CheckIntRange(0, -10, -1, L"Offset"), L"Offset must be between '-10' and '-1'");
}

TEST(FieldRanges, MessagesWriteAPointUnderACommaLocale)
{
    rvtest::CommaLocale comma;
    EXPECT_EQ(CheckLengthRange(0.5, true, 1, 10000, 0.1, 1000, L"Feedrate"),
              L"Feedrate must be between '1.000' and '10000.000'");
    EXPECT_EQ(CheckDoubleRange(95, 1, 0.5, 90, L"Angle"), L"Angle must be between '0.5' and '90.0'");
    EXPECT_EQ(CheckIntRange(12345, 1, 10000, L"RPM"), L"RPM must be between '1' and '10000'");
}

}  // namespace

}  // namespace field_ranges_test
