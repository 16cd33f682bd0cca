// What the dimension validator decides about a length field's text: the
// text it shows for a length, lengths typed with or without a unit, the
// range test made in the range's units (a length typed in other units is
// converted first), the value policies, and the message the user reads.
#include "dialog_logic/dimension_check.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace dimension_check_test {

namespace {

constexpr int kInch = 0;
constexpr int kMM = 1;

TEST(DimensionCheck, AFieldShowsTheLengthInItsOwnUnitsWithTheUnit)
{
    rvtest::CommaLocale comma;  // a point whatever the locale
    EXPECT_EQ(DimensionFieldText(Dimension::Inch(0.5)), L"0.5000 in");
    EXPECT_EQ(DimensionFieldText(Dimension::MM(12.7)), L"12.700 mm");
    EXPECT_EQ(DimensionFieldText(Dimension::MM(-0.0004)), L"0.000 mm") << "no negative zero";

    // "12 mm" typed into a field bound to an inch length: the length takes
    // the typed units and the field shows it so.
    Dimension bound = Dimension::Inch(0.5);
    ASSERT_TRUE(bound.FromString(std::wstring(L"12 mm"), true));
    EXPECT_EQ(DimensionFieldText(bound), L"12.000 mm");
    ASSERT_TRUE(bound.FromString(std::wstring(L"3"), true));
    EXPECT_EQ(DimensionFieldText(bound), L"3.000 mm") << "a bare number keeps the length's units";
}

// A rate field shows its unit per minute and reads what the user types
// with or without "/min"; what is left is read as a length.
TEST(DimensionCheck, ARateFieldShowsItsUnitPerMinute)
{
    rvtest::CommaLocale comma;
    EXPECT_EQ(RateFieldText(Dimension::Inch(5.0)), L"5.0000 in/min");
    EXPECT_EQ(RateFieldText(Dimension::MM(127.0)), L"127.000 mm/min");
    struct Case {
        const wchar_t* typed;
        const wchar_t* length;
    };
    const Case cases[] = {
        {L"5.0000 in/min", L"5.0000 in"}, {L"500 mm/min", L"500 mm"}, {L"500/min", L"500"},
        {L"500 /MIN  ", L"500"},          {L"500 mm", L"500 mm"},     {L"/min", L""},
        {L"500 min", L"500 min"},  // no slash: left for the length reader to refuse
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        EXPECT_EQ(RateLengthText(c.typed), c.length);
    }
    // Shown, typed back and read: the same rate.
    Dimension read = Dimension::MM(1.0);
    ASSERT_TRUE(read.FromString(RateLengthText(RateFieldText(Dimension::Inch(58.8))), true));
    EXPECT_TRUE(read.IsInch());
    EXPECT_NEAR(read.GetValue(), 58.8, 1e-12);
}

TEST(DimensionCheck, TheRangeIsTestedInItsOwnUnits)
{
    const DimensionRange mmRange{1.0, 2.0, kMM};
    const DimensionRange inchRange{0.04, 0.08, kInch};
    struct Case {
        const char* why;
        const wchar_t* text;
        Dimension bound;
        DimensionRange range;
        bool ok;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"the lower end", L"1", Dimension::MM(1.5), mmRange, true, L""},
        {"the upper end", L"2", Dimension::MM(1.5), mmRange, true, L""},
        {"above", L"2.5", Dimension::MM(1.5), mmRange, false, L"'2.5' should be between 1.0000 and 2.0000"},
        {"1.5 in is 38.1 mm: refused", L"1.5 in", Dimension::MM(1.5), mmRange, false,
         L"'1.5 in' should be between 1.0000 and 2.0000"},
        {"0.06 in is 1.524 mm: taken", L"0.06 in", Dimension::MM(1.5), mmRange, true, L""},
        {"1.5 mm in an inch range: 0.059 in", L"1.5 mm", Dimension::Inch(0.05), inchRange, true, L""},
        {"2.5 mm in an inch range: 0.098 in", L"2,5mm", Dimension::Inch(0.05), inchRange, false,
         L"'2,5mm' should be between 0.0400 and 0.0800"},
        {"a bare number in an inch field is inches", L"1.5", Dimension::Inch(0.05), inchRange, false,
         L"'1.5' should be between 0.0400 and 0.0800"},
        {"not a length", L"abc", Dimension::MM(1.5), mmRange, false, L"'abc' is not a dimension"},
        {"empty", L"", Dimension::MM(1.5), mmRange, false, L"'' is not a dimension"},
        {"an exponent is no length", L"1e1", Dimension::MM(1.5), mmRange, false, L"'1e1' is not a dimension"},
        {"nan is no length", L"nan", Dimension::MM(1.5), mmRange, false, L"'nan' is not a dimension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const DimensionTextTest test = TestDimensionText(c.text, c.bound, c.range, nullptr);
        EXPECT_EQ(test.ok, c.ok);
        EXPECT_EQ(test.error, c.error);
        const std::optional<std::wstring> message = DimensionValidationMessage(c.text, c.bound, c.range, nullptr, L"");
        EXPECT_EQ(message.value_or(L""), c.error);
        EXPECT_EQ(message.has_value(), !c.ok);
    }
    EXPECT_TRUE(TestDimensionText(L"abc", Dimension::MM(1), std::nullopt, nullptr).error.size())
        << "without a range a text must still be a length";
    EXPECT_TRUE(TestDimensionText(L"1e3", Dimension::MM(1), std::nullopt, nullptr).error.size());
    EXPECT_TRUE(TestDimensionText(L"12345", Dimension::MM(1), std::nullopt, nullptr).ok) << "no range: any length";
}

TEST(DimensionCheck, PoliciesCompareInInchesAndTheirMessageComesFirst)
{
    const auto positive = std::make_shared<PositiveDimPolicy>();
    const auto orZero = std::make_shared<PositiveOrZeroDimPolicy>();
    struct Case {
        const char* why;
        const wchar_t* text;
        const DimensionValidatorPolicyImpl* policy;
        const wchar_t* fieldName;
        std::optional<std::wstring> message;
    };
    const Case cases[] = {
        {"zero is not positive", L"0", positive.get(), L"Height", L"Height value must be greater than zero."},
        {"0.001 is", L"0.001", positive.get(), L"Height", std::nullopt},
        {"a unit does not change the sign", L"-0.5 in", positive.get(), L"Height",
         L"Height value must be greater than zero."},
        {"without a field name the text is quoted", L"0", positive.get(), L"",
         L"\"0\" value must be greater than zero."},
        {"zero or greater takes 0", L"0", orZero.get(), L"Depth", std::nullopt},
        {"zero or greater refuses -1", L"-1", orZero.get(), L"Depth", L"Depth value must be zero or greater."},
        {"a text that is no length fails the policy, with its message", L"abc", positive.get(), L"Height",
         L"Height value must be greater than zero."},
        {"an empty text too", L"", orZero.get(), L"", L"\"\" value must be zero or greater."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Bound to a positive length: the policy judges the text, not the old value.
        EXPECT_EQ(DimensionValidationMessage(c.text, Dimension::MM(5), std::nullopt, c.policy, c.fieldName), c.message);
        EXPECT_EQ(TestDimensionText(c.text, Dimension::MM(5), std::nullopt, c.policy).ok, !c.message.has_value());
    }
    EXPECT_FALSE(positive->Check(Dimension()));
    EXPECT_FALSE(orZero->Check(Dimension())) << "an unset length fails both";
    EXPECT_TRUE(orZero->Check(Dimension::Inch(0)));
}

}  // namespace

}  // namespace dimension_check_test
