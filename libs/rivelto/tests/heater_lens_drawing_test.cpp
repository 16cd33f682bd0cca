// A valve's heater drawn inside a plate, as LibreCAD's valve symbols draw
// it: a wire into the left end of a circle's upper half, that circle's
// right side drawn again as an ARC from 300° to 90°, and an ARC of a second
// circle, one radius to the right, from 0° round to 240°, where it meets
// the first ARC's start; a wire out of the second circle's 0° point. The
// two ARCs cross at the circles' upper crossing and meet at the lower one:
// the wire crosses itself in the lens the circles share, which is a hole in
// the plate whether the wires end inside the plate, end on its side, run
// out through it, or go on to another heater.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "support/part_drawing.h"
#include "support/sanitized_build.h"

namespace heater_lens_drawing_test {

namespace {

using namespace rivelto_test;

constexpr double kPi = std::numbers::pi;
constexpr double kR = 5;  // both circles' radius, their centres kR apart

// The lens two circles of radius r whose centres lie r apart share:
// 2 r² acos(d / 2r) − (d / 2) √(4r² − d²) with d = r.
double Lens(double r)
{
    return 2 * r * r * std::acos(0.5) - (r / 2) * std::sqrt(3 * r * r);  // 30.71 mm² for r = 5
}

// The heater about (cx, cy): the centres at (cx, cy) and (cx + kR, cy);
// wires from (inX, inY) to the first circle's left end and from the second
// circle's right end to (outX, outY), each a LINE or a corner of two.
Drawing Heater(double cx, double cy, P in, P out)
{
    const P c1{cx, cy}, c2{cx + kR, cy};
    const P left{cx - kR, cy}, right{cx + 2 * kR, cy};
    Drawing heater = {Arc(c1, kR, 0, 180), Arc(c1, kR, 300, 90), Arc(c2, kR, 0, 240)};
    for (const auto& [from, to] : {std::pair(in, left), std::pair(out, right)}) {
        if (from.x == to.x || from.y == to.y) {
            heater.push_back(Line(from, to));
        } else {
            heater.push_back(Line(from, {from.x, to.y}));
            heater.push_back(Line({from.x, to.y}, to));
        }
    }
    return heater;
}

const Drawing kPlate = {Polyline({{0, 0}, {80, 0}, {80, 50}, {0, 50}}, true)};

struct HeaterForm {
    const char* name;
    Drawing entities;
    int lenses;
};

TEST(HeaterLens, AWireCrossingItselfInALensLeavesTheLensAHoleInEveryForm)
{
    const HeaterForm forms[] = {
        // The wires end inside the plate: the heater hangs free.
        {"wires ending inside the plate", Heater(25, 20, {10, 10}, {45, 10}), 1},
        // The wires end on the plate's lower side: the heater divides the
        // plate, both sides material.
        {"wires ending on the plate's side", Heater(25, 20, {15, 0}, {45, 0}), 1},
        // The wires run out through the plate's lower side, and a lead
        // ends on its upper side.
        {"wires out through the plate's side",
         Heater(25, 20, {15, -10}, {45, -10}) + Drawing{Line({60, 50}, {60, 40})}, 1},
        // Two heaters on one wire (the valves' double heater), its ends on
        // the plate's lower side.
        {"two heaters on one wire",
         Heater(15, 25, {5, 0}, {30, 25}) +
             Drawing{Arc({45, 25}, kR, 0, 180), Arc({45, 25}, kR, 300, 90), Arc({50, 25}, kR, 0, 240),
                     Line({30, 25}, {40, 25}), Line({55, 25}, {70, 25}), Line({70, 25}, {70, 0})},
         2},
    };
    const Place everywhere[] = {{1, 0}, {0.1, 30}, {10, 90}};
    const Place shippedOnly[] = {{0.1, 0}, {10, 0}, {1, 30}, {10, 30}, {1, 90}};
    const std::vector<Place> places = rv::test::CasesOfThisBuild(everywhere, shippedOnly);
    ScratchFolder folder;
    for (const HeaterForm& form : forms)
        ForEveryPlaceAndForm(folder, form.name, kPlate + form.entities, places, EveryForm(),
                             [&](const Read& r, const Place& place, Format) {
                                 // The lens has 21 mm of curve at 1:1, flattened within a
                                 // fixed distance and reduced within a fifth of the join
                                 // tolerance (0.019 at 1:1): under 0.1 mm², growing with
                                 // the scale. A filled lens is 30.7 mm² off.
                                 const double s2 = place.scale * place.scale;
                                 EXPECT_EQ(r.failure, "");
                                 EXPECT_NEAR(r.area, (80 * 50 - form.lenses * Lens(kR)) * s2,
                                             0.1 * std::max(place.scale, s2));
                                 // No island smaller than the join tolerance squared.
                                 const double least = r.drawing.joinTolerance * r.drawing.joinTolerance;
                                 for (const CPolyline& outline : r.drawing.closed) {
                                     const double area = OutlineArea(outline);
                                     EXPECT_TRUE(area == 0 || area >= least) << area << " for the tolerance " << least;
                                 }
                             });
}

}  // namespace

}  // namespace heater_lens_drawing_test
