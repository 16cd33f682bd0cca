/*
 * Checks how json_value stores a Dimension as text and reads it back. Writing gives a string with
 * four decimals, a space and the unit; reading needs that unit and leaves the caller's Dimension
 * as it was when it fails. Neither direction depends on the decimal mark of the locale.
 */
#include <gtest/gtest.h>

#include "rv/dimension.h"
#include "rv/json_value.h"
#include "support/comma_locale.h"

namespace json_dimension_test {

namespace {

TEST(JsonDimension, StoredAsTextWithFourDecimalsAndItsUnit)
{
    // The value -0.00004 rounds to zero at four decimals, and the text must then carry no minus
    // sign.
    struct Case {
        Dimension length;
        const char* text;
    } cases[] = {
        {Dimension::Inch(1.25), "1.2500 in"},
        {Dimension::MM(25.4), "25.4000 mm"},
        {Dimension::MM(-0.00004), "0.0000 mm"},
        {Dimension::Inch(1234.56789), "1234.5679 in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        json_value v;
        v.SetDimension(c.length);
        std::string text;
        ASSERT_TRUE(v.GetString(text, false));
        EXPECT_EQ(text, c.text);

        // Preloaded with a foreign value, so the checks below fail if reading leaves either unit
        // or number in place.
        Dimension back = Dimension::MM(99.0);
        ASSERT_TRUE(v.GetDimension(back, false));
        EXPECT_EQ(back.GetUnits(), c.length.GetUnits());
        EXPECT_NEAR(back.GetValue(), c.length.GetValue(), 0.5e-4);  // four decimals kept
    }
}

TEST(JsonDimension, ReadingNeedsAStringWithAUnit)
{
    struct Case {
        const char* name;
        json_value stored;
        bool ok;
    } cases[] = {
        {"comma as decimal mark", json_value::FromString("1,5 mm"), true},
        {"no unit", json_value::FromString("1.5"), false},
        {"unknown unit", json_value::FromString("1.5 cm"), false},
        {"a number", json_value::FromDouble(1.5), false},
        {"undefined", json_value(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Differs from 1.5 mm in both unit and number, so an untouched output cannot pass for a
        // successful read.
        Dimension length = Dimension::Inch(7.0);
        EXPECT_EQ(c.stored.GetDimension(length, true), c.ok);
        if (c.ok) {
            EXPECT_TRUE(length.IsMM());
            EXPECT_EQ(length.GetValue(), 1.5);
        } else {
            EXPECT_TRUE(length.IsInch());
            EXPECT_EQ(length.GetValue(), 7.0);
        }
    }
}

TEST(JsonDimension, CommaLocaleChangesNothing)
{
    rvtest::CommaLocale locale;
    json_value v;
    v.SetDimension(Dimension::MM(2.5));
    std::string text;
    ASSERT_TRUE(v.GetString(text, false));
    EXPECT_EQ(text, "2.5000 mm");
    Dimension back;
    ASSERT_TRUE(v.GetDimension(back, false));
    EXPECT_EQ(back.GetMM(), 2.5);
}

}  // namespace

}  // namespace json_dimension_test
