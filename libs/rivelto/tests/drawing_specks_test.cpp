// Curves drawn over each other and flattened apart, and lines a hair apart
// that cross near one another, divide a drawing into specks: faces far
// smaller than the join tolerance squared between the crossings of two
// chains of chords that draw one curve, or of lines that draw one side.
// Each speck takes the fill of the face beside it: no island or hole of
// the plate is smaller than the join tolerance squared, the outlines are
// the plate and its holes as drawn, and the area is the one worked out by
// hand, in DXF (AutoCAD 2000 and release 12) and SVG (paths, and shape
// elements), at ×0.1, ×1 and ×10, as drawn and turned, and at ×0.01, a
// part 0.8 mm across, where a curve flattened within a fixed distance
// strays from its twin by many join tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "support/part_drawing.h"
#include "support/sanitized_build.h"

namespace drawing_specks_test {

namespace {

using namespace rivelto_test;

constexpr double kPi = std::numbers::pi;

const Drawing kPlate = {Polyline({{0, 0}, {80, 0}, {80, 50}, {0, 50}}, true)};
constexpr double kPlateArea = 80 * 50;

// A hair at 1:1: a fifth of the join tolerance of the plate (0.02 mm).
constexpr double kHair = 0.004;

struct SpeckForm {
    const char* name;
    Drawing entities;
    double area;  // by hand
    int holes;
};

// The square hole from (x0, y0) to (x0 + a, y0 + a) drawn as a closed
// polyline and again as four LINEs, each a hair off its side at one end
// and a hair across it at the other, running a hair past both corners:
// each LINE crosses its side in the middle, and its neighbours a hair from
// each corner, where the side's two lines and the next side's cross within
// a few hairs.
Drawing SquareTwice(double x0, double y0, double a)
{
    const double x1 = x0 + a, y1 = y0 + a, h = kHair;
    return {Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true),
            Line({x0 - h, y0 - h}, {x1 + h, y0 + h}),
            Line({x1 + h, y0 - h}, {x1 - h, y1 + h}),
            Line({x1 + h, y1 + h}, {x0 - h, y1 - h}),
            Line({x0 - h, y1 + h}, {x0 + h, y0 - h})};
}

// The circle about c of radius r again as a closed polyline of n sides
// through it, from `from` degrees, as a program that writes no curves
// exports it.
Entity Polygon(P c, double r, int n, double from)
{
    std::vector<P> points;
    for (int k = 0; k < n; ++k) points.push_back(Polar(c, r, from + 360.0 * k / n));
    return Polyline(points, true);
}

std::vector<SpeckForm> Forms()
{
    const double circle = kPi * 8 * 8;
    return {
        {"a circle drawn as a CIRCLE and again as two ARCs",
         {Circle({20, 25}, 8), Arc({20, 25}, 8, 0, 180), Arc({20, 25}, 8, 180, 360)}, kPlateArea - circle, 1},
        {"a circle drawn as a CIRCLE and again as a polyline of two half-circle bulges",
         {Circle({60, 25}, 8), Polyline({{52, 25}, {68, 25}}, true, {1, 1})}, kPlateArea - circle, 1},
        {"a circle drawn as two ARCs from 30 degrees and again as a polyline of four quarter-circle bulges",
         {Arc({40, 25}, 8, 30, 210), Arc({40, 25}, 8, 210, 30),
          Polyline({{48, 25}, {40, 33}, {32, 25}, {40, 17}}, true, {std::tan(kPi / 8), std::tan(kPi / 8),
                                                                    std::tan(kPi / 8), std::tan(kPi / 8)})},
         kPlateArea - circle, 1},
        {"a circle drawn as a CIRCLE and again as a polygon of 96 sides through it",
         {Circle({20, 25}, 8), Polygon({20, 25}, 8, 96, 1)}, kPlateArea - circle, 1},
        {"a circle drawn as two ARCs and again as a polygon of 128 sides through it",
         {Arc({60, 25}, 8, 45, 225), Arc({60, 25}, 8, 225, 45), Polygon({60, 25}, 8, 128, 0)}, kPlateArea - circle, 1},
        {"a circle drawn as a CIRCLE and again as a polygon of 72 sides through it",
         {Circle({40, 25}, 8), Polygon({40, 25}, 8, 72, 2)}, kPlateArea - circle, 1},
        {"a square drawn as a polyline and again as four LINEs a hair off its sides, crossing them",
         SquareTwice(30, 15, 20), kPlateArea - 20 * 20, 1},
        {"two circles and a square, each drawn twice",
         Drawing{Circle({12, 25}, 8), Arc({12, 25}, 8, 0, 180), Arc({12, 25}, 8, 180, 360), Circle({68, 25}, 8),
                 Polyline({{60, 25}, {76, 25}}, true, {1, 1})} +
             SquareTwice(30, 15, 20),
         kPlateArea - 2 * circle - 20 * 20, 3},
    };
}

TEST(DrawingSpecks, CurvesAndSidesDrawnTwiceLeaveNoSpeckAndTheAreaDrawn)
{
    const Place everywhere[] = {{1, 0}, {0.1, 30}, {10, 90}};
    const Place shippedOnly[] = {{0.1, 0}, {10, 0}, {1, 30}, {10, 30}, {1, 90}, {1, 17}, {0.01, 0}};
    const std::vector<Place> places = rv::test::CasesOfThisBuild(everywhere, shippedOnly);
    ScratchFolder folder;
    for (const SpeckForm& form : Forms())
        ForEveryPlaceAndForm(folder, form.name, kPlate + form.entities, places, EveryForm(),
                             [&](const Read& r, const Place& place, Format) {
                                 EXPECT_EQ(r.failure, "");
                                 // The curves are flattened within a fixed distance and
                                 // thinned within a fifth of the join tolerance, and the
                                 // lines a hair off may leave slivers of a hair along 20:
                                 // under 0.3 mm² at 1:1, growing with the scale. A hole
                                 // lost or filled is 200 or 400 mm² off.
                                 const double s2 = place.scale * place.scale;
                                 EXPECT_NEAR(r.area, form.area * s2, 0.3 * std::max(place.scale, s2));
                                 const double least = r.drawing.joinTolerance * r.drawing.joinTolerance;
                                 int large = 0;
                                 for (const CPolyline& outline : r.drawing.closed) {
                                     const double area = OutlineArea(outline);
                                     EXPECT_TRUE(area == 0 || area >= least) << area << " for the tolerance " << least;
                                     large += area * r.mm * r.mm > 100 * s2;
                                 }
                                 // The plate and its holes, each once.
                                 EXPECT_EQ(large, 1 + form.holes);
                                 EXPECT_EQ(r.warning, "");
                             });
}

}  // namespace

}  // namespace drawing_specks_test
