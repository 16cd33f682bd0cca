// The tool editor's taper relations: leaving Shaft Diameter, Flute Length
// or Taper Angle makes the other length agree with the flank, and the
// flute length found for a shaft gives that shaft's radius back through
// the library's own TaperRadiusAtHeight, corner or not.
#include "dialog_logic/tool_taper_fields.h"

#include "camlib/taper.h"

#include <gtest/gtest.h>

#include <optional>

namespace tool_taper_fields_test {

namespace {

enum class Left { Shaft, Flute, Taper };

std::optional<TaperLengths> Leave(Left field, const TaperFields& f)
{
    switch (field) {
    case Left::Shaft: return AfterShaftDiameterLeft(f);
    case Left::Flute: return AfterFluteLengthLeft(f);
    case Left::Taper: return AfterTaperAngleLeft(f);
    }
    return std::nullopt;
}

// A tapered end mill: D 6, r 0, 45°, flute 2, with the given shaft.
TaperFields Tapered45(double shaft)
{
    return {6.0, 0.0, shaft, 2.0, 45.0, false};
}

TEST(ToolTaperFields, TheRelationsOfATaperedEndMill)
{
    // tan 45° is not exactly 1 in doubles.
    constexpr double kTan45 = 1e-12;
    struct Case {
        const char* why;
        TaperFields fields;
        Left left;
        std::optional<TaperLengths> expected;  // nothing: no change, no rewrite
    };
    const Case cases[] = {
        {"an empty shaft becomes the flute top's diameter (2 × (3 + 2))", Tapered45(0.0), Left::Shaft,
         TaperLengths{10.0, 2.0}},
        {"a wider shaft lengthens the flute: (7 − 3) / tan 45°", Tapered45(14.0), Left::Shaft,
         TaperLengths{14.0, 4.0}},
        {"a shaft narrower than the flute top shortens it on leaving Taper", Tapered45(8.0), Left::Taper,
         TaperLengths{8.0, 1.0}},
        {"and widens the shaft on leaving Flute", Tapered45(8.0), Left::Flute, TaperLengths{10.0, 2.0}},
        {"a shaft between the tip and the flute top stays, fields rewritten", Tapered45(8.0), Left::Shaft,
         TaperLengths{8.0, 2.0}},
        {"a shaft as wide as the flute top needs nothing on leaving Taper", Tapered45(10.0), Left::Taper,
         std::nullopt},
        {"nor on leaving Flute", Tapered45(10.0), Left::Flute, std::nullopt},
        {"straight: a narrow shaft grows to the flute diameter", {6.0, 0.0, 4.0, 2.0, 0.0, false}, Left::Flute,
         TaperLengths{6.0, 2.0}},
        {"straight: leaving Taper changes nothing", {6.0, 0.0, 4.0, 2.0, 0.0, false}, Left::Taper, std::nullopt},
        {"straight: an empty shaft becomes the flute diameter", {6.0, 0.0, 0.0, 2.0, 0.0, false}, Left::Shaft,
         TaperLengths{6.0, 2.0}},
        {"straight: a wider shaft leaves the flute alone", {6.0, 0.0, 8.0, 2.0, 0.0, false}, Left::Shaft,
         TaperLengths{8.0, 2.0}},
        {"no flute: leaving Shaft does nothing", {6.0, 0.0, 0.0, 0.0, 45.0, false}, Left::Shaft, std::nullopt},
        {"no flute: leaving Taper does nothing", {6.0, 0.0, 4.0, 0.0, 45.0, false}, Left::Taper, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<TaperLengths> got = Leave(c.left, c.fields);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_NEAR(got->shaftDiameter, c.expected->shaftDiameter, kTan45);
        EXPECT_NEAR(got->fluteLength, c.expected->fluteLength, kTan45);
    }
}

TEST(ToolTaperFields, TheFluteLengthFoundGivesTheShaftRadiusBackWithACorner)
{
    // The flank's height and radius are exact inverses up to rounding.
    constexpr double kRoundTrip = 1e-9;
    struct Case {
        const char* why;
        TaperFields fields;
        Left left;
    };
    const Case cases[] = {
        {"bull nose, shaft wider than the flute top", {6.0, 1.0, 14.0, 2.0, 30.0, false}, Left::Shaft},
        {"bull nose, shaft narrower than the flute top", {6.0, 1.0, 9.0, 8.0, 30.0, false}, Left::Taper},
        {"tapered ball, shaft wider", {6.0, 0.0, 12.0, 3.0, 10.0, true}, Left::Shaft},
        {"tapered ball, shaft narrower", {4.0, 0.0, 8.0, 12.0, 15.0, true}, Left::Taper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<TaperLengths> got = Leave(c.left, c.fields);
        ASSERT_TRUE(got.has_value());
        EXPECT_NE(got->fluteLength, c.fields.fluteLength);
        const double corner = c.fields.ball ? c.fields.fluteDiameter / 2.0 : c.fields.cornerRadius;
        EXPECT_NEAR(TaperRadiusAtHeight(corner, c.fields.fluteDiameter / 2.0, c.fields.taperAngle, got->fluteLength),
                    c.fields.shaftDiameter / 2.0, kRoundTrip);
        // And the shaft the flute top asks for is that same shaft.
        TaperFields after = c.fields;
        after.fluteLength = got->fluteLength;
        EXPECT_NEAR(FluteTopRadius(after), c.fields.shaftDiameter / 2.0, kRoundTrip);
    }
}

}  // namespace

}  // namespace tool_taper_fields_test
