// The height scale dialog's texts: the Before column with units, the After
// range's three texts, the size rewritten from a new Max Z or Min Z, the
// range grown or shrunk about its middle for a new size, and the reading
// of a typed value that keeps the old one when no number is there.
#include "dialog_logic/height_scale_fields.h"

#include "rv/dimension.h"

#include <gtest/gtest.h>

#include <string>

namespace height_scale_fields_test {

namespace {

// Apart from the plain-number test, each test here runs a table of cases through one function of
// the height dialog's logic, and SCOPED_TRACE names the failing row. Texts are compared exactly,
// so decimals, sign and unit are all part of what is fixed. The tests share no state and can run
// in any order.
TEST(HeightScaleFields, TheBeforeColumnShowsLengthsWithTheirUnit)
{
    struct Case {
        const char* why;
        Dimension minZ, maxZ;
        const wchar_t* maxText;
        const wchar_t* sizeText;
        const wchar_t* minText;
    };
    // The last row mixes units: 25.4 mm is 1 inch, so the size is 2 - 1 = 1.0000 in. Subtracting
    // the bare numbers would give -23.4.
    const Case cases[] = {
        {"1 mm to 5 mm", Dimension::MM(1), Dimension::MM(5), L"5.0000 mm", L"4.0000 mm", L"1.0000 mm"},
        {"inches", Dimension::Inch(-0.25), Dimension::Inch(0.5), L"0.5000 in", L"0.7500 in", L"-0.2500 in"},
        {"the size in Max Z's unit", Dimension::MM(25.4), Dimension::Inch(2), L"2.0000 in", L"1.0000 in",
         L"25.4000 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const HeightScaleBefore before = HeightScaleBeforeTexts(c.minZ, c.maxZ);
        EXPECT_EQ(before.maxZ, c.maxText);
        EXPECT_EQ(before.size, c.sizeText);
        EXPECT_EQ(before.minZ, c.minText);
    }
}

TEST(HeightScaleFields, TheAfterRangeIsThreePlainNumbers)
{
    const HeightRangeTexts texts = HeightRangeTextsOf(1, 5);
    EXPECT_EQ(texts.minZ, "1.0000");
    EXPECT_EQ(texts.maxZ, "5.0000");
    EXPECT_EQ(texts.size, "4.0000");
    // Four decimals are rounded, not cut: cutting would give -0.1234, and 2.6234 for the size
    // 2.623456.
    const HeightRangeTexts fine = HeightRangeTextsOf(-0.123456, 2.5);
    EXPECT_EQ(fine.minZ, "-0.1235");
    EXPECT_EQ(fine.size, "2.6235");
}

TEST(HeightScaleFields, ANewMaxOrMinRewritesTheSize)
{
    struct Case {
        const char* why;
        std::string maxText, minText, size;
    };
    const Case cases[] = {
        {"a higher Max Z", "9", "1.0000", "8.0000"},
        {"a lower Min Z", "5.0000", "-2.5", "7.5000"},
        {"a comma as decimal mark", "5,5", "1", "4.5000"},
        {"a field being emptied counts as 0", "", "1.0000", "-1.0000"},
        {"letters after the number are ignored", "6mm", "1", "5.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Max Z comes first here and in HeightRangeForSize, but Min Z comes first in
        // HeightRangeTextsOf; swapped texts would still compile.
        EXPECT_EQ(HeightSizeText(c.maxText, c.minText), c.size);
    }
}

TEST(HeightScaleFields, ANewSizeGrowsOrShrinksTheRangeAboutItsMiddle)
{
    struct Case {
        const char* why;
        std::string maxText, minText, sizeText, minZ, maxZ;
    };
    // The middle of 1 and 5 is 3, and half of 8 is 4, hence -1 to 7.
    const Case cases[] = {
        {"8 for the range 1 to 5", "5.0000", "1.0000", "8", "-1.0000", "7.0000"},
        {"smaller", "5.0000", "1.0000", "2", "2.0000", "4.0000"},
        {"zero flattens it onto its middle", "5.0000", "1.0000", "0", "3.0000", "3.0000"},
        {"no number yet counts as 0", "4.0000", "-4.0000", "", "0.0000", "0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const HeightRangeTexts range = HeightRangeForSize(c.maxText, c.minText, c.sizeText);
        EXPECT_EQ(range.minZ, c.minZ);
        EXPECT_EQ(range.maxZ, c.maxZ);
        // "8" must not come back as "8.0000", nor the empty text as a zero.
        EXPECT_EQ(range.size, c.sizeText) << "the typed size is left as typed";
    }
}

TEST(HeightScaleFields, ATypedValueWithoutANumberKeepsTheOldOne)
{
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    const Case cases[] = {
        {"7.25", true, 7.25}, {"  -3", true, -3},  {"+.5", true, 0.5},  {"4,5", true, 4.5},
        {"2mm", true, 2},     {"", false, 99},     {"abc", false, 99},  {"-", false, 99},
        {". 5", false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row reads 99 from its text, so finding 99 afterwards shows that a failed read left
        // the caller's variable untouched.
        double value = 99;
        EXPECT_EQ(ReadHeightText(c.text, value), c.read);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

}  // namespace

}  // namespace height_scale_fields_test
