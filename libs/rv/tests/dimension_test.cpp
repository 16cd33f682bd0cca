/*
 * Checks lengths that carry their own unit: conversion, comparison, arithmetic, formatting and
 * parsing. Many comparisons are exact to the last bit, because conversion multiplies by rounded
 * constants and the tests pin down the outcome. Text goes through both the narrow and the wide
 * functions, which have to agree. Tables hold the accepted and rejected spellings, and a regular
 * expression judges random texts beyond them. Tests that change the process-wide default units use
 * a fixture that resets them.
 */
#include "rv/dimension.h"

#include "rv/str.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <regex>
#include <sstream>
#include <string_view>

namespace dimension_test {

namespace {

constexpr int kInch = 0;
constexpr int kMM = 1;

// Tests that depend on the process-wide default units set them and put back
// the start value (inch).
class DefaultUnits : public testing::Test {
protected:
    // A destructor runs even when an assertion has ended the test early, so the next test starts
    // with inch again.
    ~DefaultUnits() override { Dimension::SetDefaultUnitsInch(true); }
};

TEST(Dimension, UnsetValueHasItsBitPattern)
{
    // Unset is recognised by comparing with this one value, so its exact bits matter.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(RV_UNSET_VALUE), 0xFFE5F8BD9E331DD2u);
    const Dimension unset;
    EXPECT_FALSE(unset.IsSet());
    EXPECT_EQ(unset.GetMM(), RV_UNSET_VALUE);
    EXPECT_EQ(unset.GetInch(), RV_UNSET_VALUE);
    // Multiplying the unset value by 25.4 would overflow to minus infinity, which no longer equals
    // the marker. Conversion therefore has to change the unit and leave the value alone.
    Dimension converted = Dimension::Inch(RV_UNSET_VALUE);
    converted.ConvertToMM();
    EXPECT_TRUE(converted.IsMM());
    EXPECT_FALSE(converted.IsSet());
}

TEST_F(DefaultUnits, ConstructorsTakeThemWhereNoUnitIsGiven)
{
    for (const bool inch : {true, false}) {
        SCOPED_TRACE(inch ? "inch" : "mm");
        Dimension::SetDefaultUnitsInch(inch);
        const int expected = inch ? kInch : kMM;
        EXPECT_EQ(Dimension().GetUnits(), expected);
        EXPECT_EQ(Dimension(2.0).GetUnits(), expected);
        EXPECT_EQ(Dimension::Zero().GetUnits(), expected);
        EXPECT_EQ(Dimension::Zero().GetValue(), 0.0);
        // A unit number other than 0 and 1 is replaced by the default and does not fail.
        EXPECT_EQ(Dimension(7, 1.0).GetUnits(), expected);  // not a unit
        EXPECT_EQ(Dimension(-1, 1.0).GetUnits(), expected);
        EXPECT_EQ(Dimension(kInch, 1.0).GetUnits(), kInch);
        EXPECT_EQ(Dimension(kMM, 1.0).GetUnits(), kMM);
        EXPECT_TRUE(Dimension::MM(3.0).IsMM());
        EXPECT_TRUE(Dimension::FromMM(3.0).IsMM());
        EXPECT_TRUE(Dimension::Inch(3.0).IsInch());
    }
}

TEST(Dimension, ConvertsWithTheTwoConstants)
{
    EXPECT_EQ(Dimension::InchToMM(1.0), 25.4);
    EXPECT_EQ(Dimension::MMToInch(25.4), 0.9999999999999999);  // a multiplication, not 25.4 / 25.4
    EXPECT_EQ(Dimension::MM(25.4).GetInch(), 0.9999999999999999);
    EXPECT_EQ(Dimension::Inch(2.0).GetMM(), 50.8);
    EXPECT_EQ(Dimension::MM(3.0).GetMM(), 3.0);
    EXPECT_EQ(Dimension::Inch(3.0).GetValueInUnits(kMM), Dimension::InchToMM(3.0));
    EXPECT_EQ(Dimension::MM(3.0).GetValueInUnits(kInch), Dimension::MMToInch(3.0));
    EXPECT_EQ(Dimension::MM(3.0).GetValueInUnitsOf(Dimension::Inch(1.0)), Dimension::MMToInch(3.0));
    EXPECT_EQ(Dimension::MM(3.0).GetValueInUnitsOf(Dimension::MM(1.0)), 3.0);
    EXPECT_EQ(Dimension::Convert(10.0, kMM, kInch), Dimension::MMToInch(10.0));
    EXPECT_EQ(Dimension::Convert(10.0, kInch, kMM), 254.0);
    EXPECT_EQ(Dimension::Convert(10.0, kMM, kMM), 10.0);

    // Conversion changes the object in place and rounds: 1 in becomes 25.4 mm and comes back as
    // 0.9999999999999999 in.
    Dimension d = Dimension::Inch(1.0);
    d.ConvertTo(kMM);
    EXPECT_TRUE(d.IsMM());
    EXPECT_EQ(d.GetValue(), 25.4);
    d.ConvertTo(Dimension::Inch(0.0));
    EXPECT_TRUE(d.IsInch());
    EXPECT_EQ(d.GetValue(), 0.9999999999999999);
    // These four calls build on each other: false leaves the unit from the line before, true
    // switches it, so the unit goes inch, mm, mm, inch.
    EXPECT_EQ(d.ConvertToMMIf(false).GetUnits(), kInch);
    EXPECT_EQ(d.ConvertToMMIf(true).GetUnits(), kMM);
    EXPECT_EQ(d.ConvertToInchIf(false).GetUnits(), kMM);
    EXPECT_EQ(d.ConvertToInchIf(true).GetUnits(), kInch);
    EXPECT_EQ(d.SetMM(4.0).GetMM(), 4.0);
    EXPECT_EQ(d.SetInch(4.0).GetInch(), 4.0);
}

TEST(Dimension, ComparesExactlyInInches)
{
    // 25.4 mm becomes 0.9999999999999999 in, one step below 1. That makes it unequal to 1 in and
    // smaller, and the results below follow from this.
    const Dimension mm = Dimension::MM(25.4), inch = Dimension::Inch(1.0);
    EXPECT_FALSE(mm == inch);
    EXPECT_TRUE(mm != inch);
    EXPECT_TRUE(mm < inch);
    EXPECT_TRUE(mm <= inch);
    EXPECT_FALSE(mm > inch);
    EXPECT_TRUE(inch >= mm);
    EXPECT_FALSE(Dimension::MM(50.8) == Dimension::Inch(2.0));  // 1.9999999999999998 in
    EXPECT_TRUE(Dimension::MM(0.0) == Dimension::Inch(0.0));
    EXPECT_TRUE(Dimension::MM(12.5) == Dimension::MM(12.5));
    // 25.4 mm differs from 1 in by 1e-16 in, 2.8e-15 mm.
    EXPECT_TRUE(mm.IsEqual(inch, 1e-9));
    EXPECT_TRUE(inch.IsEqual(mm, 1e-9));
    // The difference is exactly 0.5, and a difference equal to the tolerance no longer counts as
    // equal.
    EXPECT_FALSE(Dimension::MM(1.0).IsEqual(Dimension::MM(1.5), 0.5));  // strict bound
    EXPECT_TRUE(Dimension::MM(1.0).IsEqual(Dimension::MM(1.5), 0.5000001));
}

TEST(Dimension, ArithmeticTakesTheLeftUnit)
{
    const Dimension sum = Dimension::Inch(1.0) + Dimension::MM(25.4);
    EXPECT_TRUE(sum.IsInch());
    EXPECT_EQ(sum.GetValue(), 2.0);  // 1 + 0.9999999999999999 rounds to 2
    // 30 mm less 25.4 mm; the subtraction rounds, hence the comparison within a few units in the
    // last place.
    const Dimension difference = Dimension::MM(30.0) - Dimension::Inch(1.0);
    EXPECT_TRUE(difference.IsMM());
    EXPECT_DOUBLE_EQ(difference.GetValue(), 4.6);
    EXPECT_EQ((Dimension::MM(2.0) * Dimension::MM(3.0)).GetValue(), 6.0);
    // A length divided by a length is a plain number: 50.8 mm over 25.4 mm is 2. Dividing by a
    // number, as below, gives a length.
    EXPECT_EQ(Dimension::MM(50.8) / Dimension::Inch(1.0), 2.0);
    EXPECT_EQ((Dimension::Inch(3.0) * 2.0).GetValue(), 6.0);
    EXPECT_EQ((Dimension::Inch(3.0) / 2.0).GetValue(), 1.5);
    EXPECT_TRUE((Dimension::Inch(3.0) / 2.0).IsInch());
    Dimension total = Dimension::MM(1.0);
    total += Dimension::Inch(1.0);
    EXPECT_EQ(total.GetValue(), 26.4);
    EXPECT_TRUE(total.IsMM());
}

using DimensionDeathTest = testing::Test;

// GoogleTest runs suites whose name ends in DeathTest before the others. Each statement runs in a
// child process that has to die with a message matching the pattern, so the test itself goes on.
TEST(DimensionDeathTest, UnsetValuesStopTheProgram)
{
    const Dimension unset, set = Dimension::MM(1.0);
    EXPECT_DEATH((void)unset.ToString(2, true), "val_ != RV_UNSET_VALUE");
    EXPECT_DEATH((void)unset.ToWString(2, true), "val_ != RV_UNSET_VALUE");
    EXPECT_DEATH((void)unset.IsEqual(set, 1.0), "val_ != RV_UNSET_VALUE");
    // The pattern with "other." makes sure that the right-hand operand was the one found unset.
    EXPECT_DEATH((void)set.IsEqual(unset, 1.0), "other.val_ != RV_UNSET_VALUE");
    EXPECT_DEATH((void)(unset + set), "val_ != RV_UNSET_VALUE");
    EXPECT_DEATH((void)(unset * 2.0), "val_ != RV_UNSET_VALUE");
    // An unset right-hand length would add -1.2e308.
    EXPECT_DEATH((void)(set + unset), "other.val_ != RV_UNSET_VALUE");
    EXPECT_DEATH((void)(set / unset), "other.val_ != RV_UNSET_VALUE");
}

struct TextCase {
    double value;
    int units;
    // A negative count means four decimals, whatever the number: -1 and -3 do the same.
    int decimals;
    bool withUnit;
    const char* text;
};

// Two tests read this table, once in the normal locale and once under a decimal comma, and expect
// the same text. The expected text also serves as the name in failure messages.
const TextCase kTextCases[] = {
    {1.0, kInch, 0, true, "1 in"},
    {1.0, kInch, 3, false, "1.000"},
    {25.4, kMM, 3, true, "25.400 mm"},
    {25.4, kMM, 0, true, "25 mm"},
    {1.25, kInch, 4, true, "1.2500 in"},  // as a job file stores it
    {-0.0001, kMM, 2, false, "0.00"},  // rounds to negative zero
    {-0.00004, kMM, -1, false, "0.0000"},  // four decimals, no rounding first
    {-0.4, kMM, 0, false, "0"},
    {2.5, kMM, 0, false, "3"},  // half away from zero, unlike printf
    {-2.5, kMM, 0, false, "-3"},
    {0.125, kMM, 2, false, "0.13"},
    {1.005, kMM, 2, false, "1.00"},  // stored just below 1.005
    {0.123456, kMM, -1, false, "0.1235"},
    {-12.34567, kInch, -3, true, "-12.3457 in"},
    {1234567.891, kMM, 1, true, "1234567.9 mm"},
};

TEST(DimensionText, FormatsWithAPoint)
{
    for (const auto& c : kTextCases) {
        SCOPED_TRACE(c.text);
        const Dimension d(c.units, c.value);
        EXPECT_EQ(d.ToString(c.decimals, c.withUnit), c.text);
        // The wide text has to match the narrow one character for character.
        EXPECT_EQ(d.ToWString(c.decimals, c.withUnit), ToWide(c.text));
    }
    // Streaming a length uses two decimals and appends the unit.
    std::ostringstream out;
    out << Dimension::Inch(0.5);
    EXPECT_EQ(out.str(), "0.50 in");
}

TEST(DimensionText, FormatsAndParsesTheSameUnderACommaLocale)
{
    // Formatting through the C locale would now give "1,000" where the table has "1.000", and
    // reading 1234.5 could stop at the point.
    rvtest::CommaLocale locale;
    for (const auto& c : kTextCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dimension(c.units, c.value).ToString(c.decimals, c.withUnit), c.text);
    }
    Dimension d = Dimension::MM(0.0);
    ASSERT_TRUE(d.FromString(std::string("1234.5 in"), false));
    EXPECT_EQ(d.GetValue(), 1234.5);
    // The comma is a decimal sign in the input whatever the locale, while the output keeps its
    // point.
    ASSERT_TRUE(d.FromString(std::wstring(L"2,25mm"), false));
    EXPECT_EQ(d.GetValue(), 2.25);
    EXPECT_EQ(d.ToString(4, true), "2.2500 mm");
}

using namespace std::string_view_literals;

struct ParseCase {
    // A view keeps its length, so an entry can hold a zero byte in the middle; a plain C string
    // would end there.
    std::string_view text;
    bool unitOptional;
    int units;  // of the result; the Dimension starts as 3.5 in the other unit
    double value;
};

// The unit is required throughout this table. Its letters may be in either case, point and comma
// both mark the decimals, and one blank at most may stand before the unit, while white space
// around the whole text is free.
const ParseCase kAccepted[] = {
    {"1.0 IN ", false, kInch, 1.0},
    {"1.023 INch ", false, kInch, 1.023},
    {"  1.023mm ", false, kMM, 1.023},
    {"  -1.023mm ", false, kMM, -1.023},
    {"  .023mm ", false, kMM, 0.023},
    {"  -1mm ", false, kMM, -1.0},
    {"0.250000 in", false, kInch, 0.25},
    {"+0.250000 in", false, kInch, 0.25},
    {"+.250000 in", false, kInch, 0.25},
    {"-.250000 in", false, kInch, -0.25},
    {"+,250000 in", false, kInch, 0.25},
    {"-,250000 in", false, kInch, -0.25},
    {"1,023mm", false, kMM, 1.023},
    {"1. mm", false, kMM, 1.0},
    {"\t\n2 inch\r\n", false, kInch, 2.0},
    {"3 Inch", false, kInch, 3.0},
    {"3 iNcH", false, kInch, 3.0},
    {"4 mM", false, kMM, 4.0},
    {"0.1 in\0garbage"sv, false, kInch, 0.1},  // read up to the first NUL
};

// Without a unit the number is taken in the Dimension's own unit.
const ParseCase kAcceptedWithoutUnit[] = {
    {"1.023", true, kMM, 1.023},
    {"198789", true, kMM, 198789.0},
    {"  198789  ", true, kMM, 198789.0},
    {"5 ", true, kMM, 5.0},
    {"-,5", true, kMM, -0.5},
};

// In the entry that starts with a zero byte, the literal is split in two because "\01" would be
// read as a single octal escape. Parsing stops at that byte and so finds no number.
const std::string_view kRejected[] = {
    "1.023",  // unit required
    "1.023 2mm",
    "1..023 2mm",
    "1.023 mn",
    " - 1.023mm",  // blank between sign and digits
    "1.023  mm",  // two blanks
    "1.023\tmm",  // a tab
    "1 inches",
    "1e3 mm",  // no exponent
    "mm",
    "",
    "   ",
    ". mm",
    "+-1 mm",
    "1 mm mm",
    "1 cm",
    "\0" "1 mm"sv,
    "1.5.5 mm",
    "1,5,5 mm",
    "0x10 mm",
};

TEST(DimensionText, ParsesWhatAUserTypes)
{
    for (const auto& c : kAccepted) {
        const std::string text(c.text);
        SCOPED_TRACE(text);
        // Starts in the other unit and at 3.5, so a parser that reported success but left a field
        // alone would be caught.
        Dimension d(c.units == kMM ? kInch : kMM, 3.5);
        ASSERT_TRUE(d.FromString(text, c.unitOptional));
        EXPECT_EQ(d.GetUnits(), c.units);
        EXPECT_DOUBLE_EQ(d.GetValue(), c.value);  // the nearest double, read exactly
        Dimension w(c.units == kMM ? kInch : kMM, 3.5);
        ASSERT_TRUE(w.FromString(ToWide(text), c.unitOptional));
        EXPECT_EQ(w.GetUnits(), c.units);
        // Exact on purpose: the wide parser has to arrive at the same double as the narrow one.
        EXPECT_EQ(w.GetValue(), d.GetValue());
    }
    for (const auto& c : kAcceptedWithoutUnit) {
        const std::string text(c.text);
        SCOPED_TRACE(text);
        // Starts in millimetres because no unit is given and the length has to keep its own.
        Dimension d = Dimension::MM(3.5);
        ASSERT_TRUE(d.FromString(text, true));
        EXPECT_TRUE(d.IsMM());
        EXPECT_DOUBLE_EQ(d.GetValue(), c.value);
        Dimension w = Dimension::MM(3.5);
        ASSERT_TRUE(w.FromString(ToWide(text), true));
        EXPECT_EQ(w.GetValue(), d.GetValue());
    }
}

TEST(DimensionText, RejectsAndKeepsBothFields)
{
    for (const std::string_view view : kRejected) {
        const std::string text(view);
        // Makes blanks, tabs and zero bytes visible in the failure message.
        SCOPED_TRACE(testing::PrintToString(text));
        for (const bool unitOptional : {false, true}) {
            // This text fails only for want of a unit, so with the unit optional it would be
            // accepted.
            if (unitOptional && text == "1.023") continue;
            // The narrow and the wide call share one object, so the checks below show that neither
            // of them changed it.
            Dimension d = Dimension::Inch(3.5);
            EXPECT_FALSE(d.FromString(text, unitOptional));
            EXPECT_FALSE(d.FromString(ToWide(text), unitOptional));
            EXPECT_TRUE(d.IsInch());
            EXPECT_EQ(d.GetValue(), 3.5);
        }
    }
}

TEST(DimensionText, WideWhiteSpaceIsAscii)
{
    Dimension d = Dimension::Inch(3.5);
    EXPECT_FALSE(d.FromString(std::wstring(L"\u00A01 mm"), false));  // no-break space
    EXPECT_FALSE(d.FromString(std::wstring(L"1\u3000mm"), false));
    EXPECT_FALSE(d.FromString(std::wstring(L"\uFF11 mm"), false));  // full-width digit
    EXPECT_FALSE(d.FromString(std::wstring(L"1 \u0131n"), false));  // dotless i
    EXPECT_EQ(d.GetValue(), 3.5);
}

TEST(DimensionText, OutOfRangeAndVeryLongNumbersFail)
{
    Dimension d = Dimension::MM(3.5);
    // About 1e400, while a double ends near 1.8e308.
    EXPECT_FALSE(d.FromString("1" + std::string(400, '0') + " mm", false));  // beyond a double
    EXPECT_EQ(d.GetValue(), 3.5);
    // A long text is read in one pass, not by recursion.
    EXPECT_FALSE(d.FromString(std::string(200000, '1') + " mm", false));
    // Length alone is no reason to fail: 200000 fives behind the point read as 0.555..., which is
    // 5/9 to the precision of a double.
    EXPECT_TRUE(d.FromString("0." + std::string(200000, '5') + " in", false));
    EXPECT_DOUBLE_EQ(d.GetValue(), 5.0 / 9.0);
    EXPECT_TRUE(d.IsInch());
}

// std::regex with the grammar of the parser, on lower-cased text, is the
// oracle for random short texts of the characters that matter.
TEST(DimensionText, AgreesWithTheRegularExpression)
{
    // Group 1 is the number and group 2 the unit, which may be absent. The text is lower-cased
    // first because the list lacks mixed spellings such as "iNcH".
    const std::regex pattern(
        R"(^\s*([+-]?[0-9]+[\.,]?[0-9]*|[+-]?[\.,][0-9]+) ?(in|IN|In|iN|inch|Inch|mm|MM|Mm|mM)?\s*$)");
    // The stricter form for IsDimensionText, applied to the text as typed: point only, unit
    // required, no white space around it, and just the listed spellings.
    const std::regex exact(R"(([+-]?[0-9]+\.?[0-9]*|[+-]?\.[0-9]+) ?(in|IN|In|iN|inch|Inch|mm|MM|Mm|mM))");
    // The blank occurs twice and is therefore drawn twice as often; x stands for a character that
    // fits nowhere.
    const std::string alphabet = "0123456789+-.,  \tinchmINCHMx";
    std::mt19937 random(11);
    // Lengths run from 0 to 9, so empty texts are tried as well.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 9);
    int accepted = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
        std::string lowered = text;
        toLower(lowered);
        std::smatch match;
        const bool matches = std::regex_match(lowered, match, pattern);
        const bool hasUnit = matches && match[2].length() > 0;
        Dimension d = Dimension::Inch(3.5);
        // A text without a unit may match the pattern and still has to be refused here, where the
        // unit is required. Assertions stop at the first disagreement, which spares a flood of
        // messages from 100000 rounds.
        ASSERT_EQ(d.FromString(text, false), hasUnit) << '"' << text << '"';
        Dimension o = Dimension::Inch(3.5);
        ASSERT_EQ(o.FromString(text, true), matches) << '"' << text << '"';
        if (matches) {
            ++accepted;
            // std::stod would stop at a comma in the default locale, so "1,5" is turned into "1.5"
            // before it is read.
            ASSERT_EQ(o.GetValue(), std::stod(CommaToDot(match[1].str()))) << '"' << text << '"';
            // The object started in inches, so without a unit it has to stay there; with one, the
            // first letter decides.
            ASSERT_EQ(o.IsMM(), hasUnit && match[2].str()[0] == 'm') << '"' << text << '"';
        }
        ASSERT_EQ(Dimension::IsDimensionText(text), std::regex_match(text, exact)) << '"' << text << '"';
    }
    // The checks of value and unit run only on a match, so too few matches would leave them almost
    // untested.
    EXPECT_GT(accepted, 1000);  // the alphabet makes lengths often enough
}

TEST(DimensionText, IsDimensionTextTakesTheTextAsItIs)
{
    // "Inch" and "iN" pass while "INCH" and "iNCH" do not, and a decimal comma or outer blanks are
    // refused, although FromString accepts them.
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"1in", true},       {"1 in", true},     {"1.5 mm", true},  {".5mm", true},     {"-2. Inch", true},
        {"+3 MM", true},     {"1 iN", true},     {"1 INCH", false}, {"1 iNCH", false},  {"1,5 mm", false},
        {" 1 mm", false},    {"1 mm ", false},   {"1  mm", false},  {"1", false},       {"1 inches", false},
        {"1e2 mm", false},   {"", false},        {"1 Mm", true},    {"1\tmm", false},   {"1..5 mm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dimension::IsDimensionText(c.text), c.expected);
    }
}

}  // namespace

}  // namespace dimension_test
