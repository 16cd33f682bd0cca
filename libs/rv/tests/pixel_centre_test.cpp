/*
 * Pins the rounding of a coordinate to pixel centres, which lie at whole numbers plus a half.
 * CeilToPixelCentre gives the first centre at or above x and FloorToPixelCentre the last one
 * strictly below it, so the two together bound the centres of a half-open span. The first test
 * checks single values, the second walks spans from one result to the other, and the last covers
 * NaN.
 */
#include "rv/pixel_centre.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pixel_centre_test {

namespace {

// Every result is a float computed exactly (halves of small whole numbers):
// the comparisons are exact.
TEST(PixelCentre, RoundsDownOntoCentres)
{
    struct Case {
        float x;
        float ceil;
        float floor;
        const char* why;
    };
    // The smallest float above 2.5: even this least step must move both results up by a whole
    // pixel.
    const float aboveTwoAndAHalf = std::nextafter(2.5f, 3.0f);
    const Case cases[] = {
        {0.0f, 0.5f, -0.5f, "zero"},
        {-0.0f, 0.5f, -0.5f, "negative zero"},
        {0.3f, 0.5f, -0.5f, "inside the first pixel"},
        {0.5f, 0.5f, -0.5f, "on a centre: ceil keeps it, floor goes one below"},
        {2.0f, 2.5f, 1.5f, "on a pixel edge"},
        {2.5f, 2.5f, 1.5f, "on a centre"},
        {aboveTwoAndAHalf, 3.5f, 2.5f, "the next float above a centre"},
        {2.7f, 3.5f, 2.5f, "above a centre"},
        {3.0f, 3.5f, 2.5f, "on a pixel edge"},
        {-0.3f, 0.5f, -0.5f, "less than a half below zero"},
        {-0.5f, -0.5f, -1.5f, "on a negative centre, as for positive ones"},
        {-0.7f, -0.5f, -1.5f, "below a negative centre"},
        {-1.0f, -0.5f, -1.5f, "on a negative pixel edge"},
        {-1.3f, -0.5f, -1.5f, "above a negative centre"},
        {-1.7f, -1.5f, -2.5f, "below a negative centre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ": " << c.why);
        EXPECT_EQ(CeilToPixelCentre(c.x), c.ceil);
        EXPECT_EQ(FloorToPixelCentre(c.x), c.floor);
        // The first centre at or above x lies one above the last below it.
        EXPECT_EQ(CeilToPixelCentre(c.x) - FloorToPixelCentre(c.x), 1.0f);
    }
}

// A centre counts when from <= centre < to. Spans that share an end therefore cover a centre lying
// on it exactly once: 2.5 belongs to the span from 2.5 to 3.5 and not to one that ends at 2.5.
TEST(PixelCentre, SpansCoverTheCentresInside)
{
    struct Case {
        float from;
        float to;
        int centres;
        const char* why;
    };
    const Case cases[] = {
        {2.0f, 3.0f, 1, "one whole pixel"},
        {2.5f, 3.5f, 1, "the lower end's centre is covered, the upper end's is not"},
        {2.6f, 3.4f, 0, "no centre between"},
        {2.5f, 2.5f, 0, "equal ends"},
        {-3.0f, 0.0f, 3, "negative pixels count alike"},
        {-2.5f, -0.5f, 2, "negative centres on both ends"},
        {-0.7f, 0.7f, 2, "across zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << ": " << c.why);
        const float first = CeilToPixelCentre(c.from);
        const float last = FloorToPixelCentre(c.to);
        int count = 0;
        // With no centre inside, first lies above last and the loop does not run: equal ends of
        // 2.5 give first 2.5 and last 1.5.
        for (float centre = first; centre <= last; centre += 1.0f) {
            EXPECT_GE(centre, c.from);
            EXPECT_LT(centre, c.to);
            ++count;
        }
        EXPECT_EQ(count, c.centres);
    }
}

// No centre is made up for an undefined coordinate; the NaN is passed on to the caller.
TEST(PixelCentre, NaNStaysNaN)
{
    EXPECT_TRUE(std::isnan(CeilToPixelCentre(NAN)));
    EXPECT_TRUE(std::isnan(FloorToPixelCentre(NAN)));
}

}  // namespace

}  // namespace pixel_centre_test
