// The texts of dialog fields, written and read back: lengths in millimetres
// shown in millimetres (3 decimals) or inches (4), never a minus sign before
// a zero at any number of decimals, numbers read with a point or a comma
// and an exponent, whole numbers read strictly and shown without trailing
// zeros, integers read whole or not; all the same under a process
// locale with a comma as decimal mark.
#include "dialog_logic/field_text.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>

namespace field_text_test {

namespace {

// Runs each case twice: in the classic locale and in a comma locale.
class FieldText : public ::testing::TestWithParam<bool> {
protected:
    // Runs before the body of each test, so tables built inside a test, with their FillLength and
    // FormatTrimmed calls, are already made under the locale that the parameter chose.
    void SetUp() override
    {
        // True builds the comma locale and false leaves the pointer empty, so the same expected
        // texts must hold with and without it. A member holds the object because a local one would
        // be gone before the test body starts.
        if (GetParam()) comma_ = std::make_unique<rvtest::CommaLocale>();
    }
    // Destroys the locale object as soon as the body has run instead of waiting for the fixture's
    // destructor. Where none was built, resetting the empty pointer does nothing.
    void TearDown() override { comma_.reset(); }

private:
    std::unique_ptr<rvtest::CommaLocale> comma_;
};

// The lambda supplies the suffix of each test name, as in Locales/FieldText.SomeTest/CommaLocale.
// GoogleTest accepts only letters, digits and underscores there, and the two suffixes must differ.
INSTANTIATE_TEST_SUITE_P(Locales, FieldText, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CommaLocale" : "ClassicLocale"; });

TEST_P(FieldText, LengthsShowInTheDisplayUnitsWithoutANegativeZero)
{
    struct Case {
        const char* why;
        // In millimetres for both expected columns; the inch column comes from dividing by 25.4,
        // so 12.3456 gives 0.48605 and shows as "0.4860".
        double mm;
        // -1 asks for the unit's own count, 3 or 4; zero or more applies to both units alike.
        int decimals;
        const char* shownMM;
        const char* shownInch;
    };
    // Rounding follows the conversion: 12.6 mm shows as "13" at no decimals, but it is 0.496 in
    // and shows as "0". The sign is dropped only if all shown digits are zero, so -3.2 mm, which
    // is -0.12598 in, keeps it in both columns.
    const Case cases[] = {
        {"the units' own decimals", 12.3456, -1, "12.346", "0.4860"},
        {"one inch", 25.4, -1, "25.400", "1.0000"},
        {"zero", 0.0, -1, "0.000", "0.0000"},
        {"a negative value that rounds to zero has no sign", -0.0004, -1, "0.000", "0.0000"},
        {"below the snap threshold: zero before any conversion", 0.000009, -1, "0.000", "0.0000"},
        {"exactly -0.00001 is not snapped, and still shows no sign", -0.00001, -1, "0.000", "0.0000"},
        {"a negative length keeps its sign", -3.2, -1, "-3.200", "-0.1260"},
        {"decimals 1 replaces both units' own", 12.3456, 1, "12.3", "0.5"},
        {"decimals 0: no sign before a bare zero", -0.4, 0, "0", "0"},
        {"decimals 0 rounds to nearest", 12.6, 0, "13", "0"},
        {"decimals 5: no sign before the five zeros", -0.000001, 5, "0.00000", "0.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormatLength(c.mm, true, c.decimals), c.shownMM);
        EXPECT_EQ(FormatLength(c.mm, false, c.decimals), c.shownInch);
        // The variant with a unit must give the same digits plus a blank and the unit, so the
        // rules for sign and rounding are checked through it as well.
        EXPECT_EQ(FormatLengthWithUnit(c.mm, true, c.decimals), std::string(c.shownMM) + " mm");
        EXPECT_EQ(FormatLengthWithUnit(c.mm, false, c.decimals), std::string(c.shownInch) + " in");
    }
}

TEST_P(FieldText, FixedNumbersUseTheAbsoluteDecimalsAndNeverShowANegativeZero)
{
    struct Case {
        const char* why;
        double value;
        int decimals;
        // A negative count is taken by its absolute value: -2 gives two decimals and -1 gives one,
        // so 7.0 becomes "7.0".
        const char* fixed;   // FormatFixed and FormatFixedW
        // The same negative count means something else here: FormatDouble falls back to 3
        // decimals, so 7.0 with -1 becomes "7.000". From zero upwards the two writers agree in
        // these rows.
        const char* plain;   // FormatDouble: snapped, 3 decimals when negative
    };
    const Case cases[] = {
        {"negative decimals count as positive", 2.5, -2, "2.50", "2.500"},
        {"a negative zero at 3", -0.0004, 3, "0.000", "0.000"},
        {"a negative zero at 0", -0.4, 0, "0", "0"},
        {"a negative zero at 8", -1e-9, 8, "0.00000000", "0.00000000"},
        {"a value that keeps its sign", -0.0006, 3, "-0.001", "-0.001"},
        {"large values without grouping", 1234567.25, 2, "1234567.25", "1234567.25"},
        {"default decimals for the plain writer", 7.0, -1, "7.0", "7.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.fixed);
        const std::string fixed(c.fixed);
        // Widening the text character by character is enough, because the expected texts hold only
        // digits, a point and a minus sign.
        EXPECT_EQ(FormatFixedW(c.value, c.decimals), std::wstring(fixed.begin(), fixed.end()));
        EXPECT_EQ(FormatDouble(c.value, c.decimals), c.plain);
    }
}

TEST_P(FieldText, SnapToZeroTakesOnlyValuesStrictlyInsideTheThreshold)
{
    EXPECT_EQ(SnapToZero(0.000009), 0.0);
    EXPECT_EQ(SnapToZero(-0.000009), 0.0);
    // The threshold itself comes back unchanged on both sides; a comparison with "less than or
    // equal" would turn these two into zero.
    EXPECT_EQ(SnapToZero(0.00001), 0.00001);
    EXPECT_EQ(SnapToZero(-0.00001), -0.00001);
    EXPECT_EQ(SnapToZero(3.0), 3.0);
}

TEST_P(FieldText, LengthsAndNumbersReadBackWithAPointOrACommaAndAnExponent)
{
    struct Case {
        const char* why;
        const char* text;
        // Tells how the typed number is meant: true takes it as millimetres, false multiplies it
        // by 25.4, so "1,5" becomes 38.1.
        bool displayMM;
        double mm;  // compared to within 4 ulps: the inch conversion rounds
    };
    // This reader is lenient: it takes the longest number at the start and reads zero if there is
    // none, so "12abc" gives 12 and "abc" gives 0. ParseWholeNumber refuses both texts.
    const Case cases[] = {
        {"a comma in inches", "1,5", false, 1.5 * 25.4},
        {"blanks, a sign and an exponent", "  -2.5e1", true, -25.0},
        {"an empty text reads as zero", "", true, 0.0},
        {"letters read as zero", "abc", false, 0.0},
        {"a trailing unit is ignored", "12abc", true, 12.0},
        {"a point in inches", "0.5", false, 12.7},
        {"a plus sign and a tab", "\t+3,25", true, 3.25},
        {"zero with a huge exponent stays zero", "0e999", true, 0.0},
        {"\"nan\" holds no digits: zero", "nan", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_DOUBLE_EQ(ParseLength(c.text, c.displayMM), c.mm);
    }
    EXPECT_DOUBLE_EQ(ParseDouble("1,5"), 1.5);
    // Too large a number comes back as infinity and not as zero or a clamped value, so a
    // comparison with an upper limit still catches it.
    EXPECT_TRUE(std::isinf(ParseDouble("1e999"))) << "for the range checks to refuse";
}

TEST_P(FieldText, AFieldLeftAsItWasFilledGivesBackItsValueExactly)
{
    // What a field shows is its value rounded; read back with the text it
    // was filled with, the field gives the value itself. Any other text is
    // read as typed, a blank more included.
    struct Case {
        const char* why;
        // Keeps the exact value beside the text shown for it; the readers below compare the
        // field's text with that text to decide which of the two counts.
        FieldFill fill;
        const char* text;  // null: the fill's own text
        bool length;       // a length field in inches, else a plain number
        double value;      // read back
    };
    // Chosen so that rounding loses something visible: the field shows "1.0717", and reading that
    // as inches gives 27.22118, about 0.0007 mm short.
    const double depthMM = 27.2219;  // 1.071728... in
    const Case cases[] = {
        {"a length in inches, 4 decimals", FillLength(depthMM, false, -1), nullptr, true, depthMM},
        {"a length in millimetres", FillLength(12.34567, true, -1), nullptr, true, 12.34567},
        {"a rate in inches, 2 decimals", FillLength(1234.5678, false, 2), nullptr, true, 1234.5678},
        {"a length that shows as zero", FillLength(0.000004, false, -1), nullptr, true, 0.000004},
        {"a number, 1 decimal", FillDouble(12.345, 1), nullptr, false, 12.345},
        {"a number shown trimmed", FillTrimmed(depthMM / 25.4, 3), nullptr, false, depthMM / 25.4},
        {"a text typed over it", FillLength(depthMM, false, -1), "1.0717 ", true, 1.0717 * 25.4},
        {"another value typed", FillDouble(12.345, 1), "7", false, 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string text = c.text ? c.text : c.fill.text;
        // Inches are passed even for the row filled in millimetres. Its text is unchanged, so
        // 12.34567 must come back without any conversion.
        const double read = c.length ? ReadLengthField(c.fill, text, false) : ReadDoubleField(c.fill, text);
        // Compared exactly and not within a tolerance, since a value that drifted in its last
        // digits would mean the text had been parsed again.
        EXPECT_EQ(read, c.value);
        // UnchangedValue holds the stored value while the text is still the filled one and is
        // empty otherwise. The blank after "1.0717 " is enough to make it empty, although the
        // number is the same.
        if (!c.text) EXPECT_EQ(UnchangedValue(c.fill, text), c.value);
        else EXPECT_FALSE(UnchangedValue(c.fill, text).has_value());
    }
    EXPECT_EQ(FillLength(depthMM, false, -1).text, "1.0717");
    EXPECT_EQ(FillTrimmed(depthMM / 25.4, 3).text, "1.072");
    EXPECT_EQ(ReadLengthField(std::nullopt, "1.0717", false), 1.0717 * 25.4) << "no fill: the text";
}

TEST_P(FieldText, AWholeNumberIsTheWholeTextAndShowsTrimmed)
{
    struct Case {
        const char* text;
        // Nothing means refused. That includes an empty or blank text, which ParseLength would
        // read as zero, and "1e999", for which ParseDouble gives infinity.
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 1.5},       {"1,5", 1.5},          {" -2.75\t", -2.75}, {"+3", 3.0},
        {"2e3", 2000.0},    {".5", 0.5},           {"", std::nullopt},   {" ", std::nullopt},
        {"abc", std::nullopt}, {"1.5x", std::nullopt}, {"1.5.2", std::nullopt}, {"1,5.2", std::nullopt},
        {"1,,5", std::nullopt}, {"+-5", std::nullopt}, {"-", std::nullopt},   {"inf", std::nullopt},
        {"nan", std::nullopt},  {"0x10", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWholeNumber(c.text), c.value);
    }

    struct Shown {
        double value;
        int decimals;
        const char* text;
    };
    // The number is rounded first and loses its trailing zeros afterwards: 1.2004 becomes 1.200
    // and then "1.2". Only zeros after the point go, so 100.0 stays "100", and the point goes with
    // them when no decimals are left.
    const Shown shown[] = {{1.5, 3, "1.5"},        {2.0, 3, "2"},     {0.5906, 3, "0.591"}, {-0.0004, 3, "0"},
                           {1.23456, 4, "1.2346"}, {100.0, 4, "100"}, {-90.0, 3, "-90"},    {1.2004, 3, "1.2"}};
    for (const Shown& s : shown) EXPECT_EQ(FormatTrimmed(s.value, s.decimals), s.text) << s.value;
}

TEST_P(FieldText, IntegersReadWholeOrReportWhatWasLeftOver)
{
    struct Case {
        const char* text;
        int value;
        // True only if the text was used up and the number fits an int. A blank in front is
        // allowed, but one behind counts as left over, so "42 " yields 42 and false.
        bool whole;
    };
    const Case cases[] = {
        {"42", 42, true},
        {" 42", 42, true},
        {"+7", 7, true},
        {"-15", -15, true},
        {"12abc", 12, false},
        {"4.5", 4, false},
        {"42 ", 42, false},
        {"", 0, false},
        {"abc", 0, false},
        {"-", 0, false},
        {"+-5", 0, false},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, true},
        {"4294967297", INT_MAX, false},  // never wrapped to 1
        {"-2147483649", INT_MIN, false},
        {"99999999999999999999999", INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A start value that no row expects, which proves that ParseInt writes its result even
        // when it returns false: "abc" must leave 0 here, not 12345.
        int value = 12345;
        EXPECT_EQ(ParseInt(c.text, value), c.whole);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace

}  // namespace field_text_test
