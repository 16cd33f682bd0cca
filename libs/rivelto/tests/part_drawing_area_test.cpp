// Part drawings of the kind every CAD program writes, read as the extrusion
// command reads them (support/part_drawing.h): a 100 x 60 mm plate with a
// bore or a slot, and what draughtsmen add to them (symmetry axes, centre marks, entities drawn
// twice, corners that overshoot, a stray entity far away). Each drawing is
// written by the test as a DXF file (metric, join tolerance 0.0254 mm) and
// as an SVG file (in millimetres, read as inches, join tolerance 0.001 in).
// The plate's area is what the user drew, worked out by hand: the plate
// minus its holes. A drawing that is right gives no warning; one that
// almost closes is told, at the place of the gap, and so is one whose lines
// leave open which strips are material.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/str.h"
#include "support/drawing_library.h"
#include "support/part_drawing.h"
#include "support/sanitized_build.h"

namespace part_drawing_area_test {

namespace {

using namespace rivelto_test;

// The hand-worked areas, mm².
constexpr double kPi = std::numbers::pi;
constexpr double kPlate = 100.0 * 60.0;         // the plate, 100 x 60
constexpr double kBore = kPi * 10.0 * 10.0;     // a bore of diameter 20: 314.159
constexpr double kPinHole = kPi * 1.0 * 1.0;    // a hole of diameter 2: 3.142
constexpr double kSlot = 20.0 * 10.0 + kPi * 5.0 * 5.0;  // a slot 30 x 10, its ends round: 278.540

// The tolerances of the area, mm², by the curves a drawing holds. A curve is
// flattened within 0.001 mm and its points reduced within a fifth of the
// join tolerance (0.00508 mm); both cut into the curve's inside by at most
// 0.0061 mm along its length. A straight side is kept exactly.
// - the bore: 62.8 mm of curve, 0.38 mm²; a filled bore is 314 mm² off;
constexpr double kBoreTolerance = 0.4;
// - the Ø2 hole of 400 lines: its polygon of 400 sides is short of the
//   circle by 1.3e-4 mm², and its 6.3 mm of outline may be reduced by
//   0.038 mm²; a lost hole is 3.1 mm² off;
constexpr double kPinHoleTolerance = 0.05;
// - the slot: 31.4 mm of curve, 0.19 mm²; a filled slot is 279 mm² off;
constexpr double kSlotTolerance = 0.2;
// - a ring of circles Ø40 and Ø20: 188.5 mm of curve, 1.15 mm²; a filled
//   bore is 314 mm² off;
constexpr double kRingTolerance = 1.2;
// - two circles r 10: 125.7 mm of curve, 0.77 mm²; a filled lens is 89 mm²
//   off.
constexpr double kTwoCirclesTolerance = 0.8;

// The plate's outline, 100 x 60 from the origin.
const Drawing kPlateOfLines = PlateOfLines();
const Drawing kPlatePolyline = {Polyline({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, true)};

// Holes about (50, 30).
const P kCentre{50, 30};
const Drawing kBoreOfArcs = {Arc(kCentre, 10, 0, 180), Arc(kCentre, 10, 180, 360)};
const Drawing kBoreCircle = {Circle(kCentre, 10)};
// A hole of diameter 2 as 400 lines of 0.0157 mm, shorter than the join
// tolerance, as flattened splines and R12 exports write it.
Drawing PinHoleOfLines()
{
    Drawing lines;
    const auto at = [](int i) {
        const double a = 2 * kPi * i / 400;
        return P{kCentre.x + std::cos(a), kCentre.y + std::sin(a)};
    };
    for (int i = 0; i < 400; ++i) lines.push_back(Line(at(i), at(i + 1)));
    return lines;
}
// A slot from x = 40 to 60 between its ends' centres, 10 wide.
const Drawing kSlotOfLinesAndArcs = {Line({40, 25}, {60, 25}), Arc({60, 30}, 5, -90, 90), Line({60, 35}, {40, 35}),
                                     Arc({40, 30}, 5, 90, 270)};

// What draughtsmen add.
const Drawing kNothing = {};
const Drawing kAxisBeyond = {Line({-5, 30}, {105, 30})};
const Drawing kAxisOnOutline = {Line({0, 30}, {100, 30})};
// A centre mark of two lines inside a hole of radius r, their ends half the
// radius (20 join tolerances and more) clear of it.
Drawing CrossHairInside(double r)
{
    const double h = 0.5 * r;
    return {Line({kCentre.x - h, kCentre.y}, {kCentre.x + h, kCentre.y}),
            Line({kCentre.x, kCentre.y - h}, {kCentre.x, kCentre.y + h})};
}
// A centre mark that reaches 2 mm beyond the hole of radius r.
Drawing CentreMarkAcross(double r)
{
    const double h = r + 2;
    return {Line({kCentre.x - h, kCentre.y}, {kCentre.x + h, kCentre.y}),
            Line({kCentre.x, kCentre.y - h}, {kCentre.x, kCentre.y + h})};
}

// Where a warning must name a place: near a gap (within kNearGap), or
// inside one of the faces whose fill the lines leave open.
struct NamedAt {
    NamedAt(P gap) : at(gap) {}  // NOLINT(google-explicit-constructor): a row's place is written as a point
    explicit NamedAt(std::vector<std::vector<P>> inside) : faces(std::move(inside)) {}
    P at;
    std::vector<std::vector<P>> faces;  // polygons; empty: near `at`
};

struct Case {
    std::string why;
    Drawing entities;
    double area;         // mm², worked out by hand; NaN: not judged
    std::string byHand;  // how
    double tolerance;  // mm², from the kinds of curve above
    // Where a warning must name a gap or an open fill; none: a right
    // drawing, no warning at all.
    std::optional<NamedAt> gap;
    // A piece lies far from the part, which SVG is not read with at ×10:
    // the reader takes the view box's corner as the origin, so that the
    // part lies 1.4e6 mm from it, where the points of the plate made of it
    // (single precision) are 0.06 mm apart: 48 mm² off along its 3,800 mm
    // of outline.
    bool farInSvg = false;
};

// How near the named place must lie to the gap: a few join tolerances.
constexpr double kNearGap = 0.5;

// A hatch line of the plate at 45° (x - y = c, rising) or -45° (x + y = c),
// from side to side, broken where it would cross the bore (radius r about
// kCentre; none for r = 0): one LINE, or two that end on the bore.
Drawing HatchLine(double c, bool rising, double r)
{
    // Along the line: x from x0 to x1, y from the x.
    const double x0 = rising ? std::max(0.0, c) : std::max(0.0, c - 60);
    const double x1 = rising ? std::min(100.0, 60 + c) : std::min(100.0, c);
    const auto at = [&](double x) { return P{x, rising ? x - c : c - x}; };
    // The chord across the bore: the foot of the centre on the line, ± h
    // along it.
    const double distance = std::fabs(rising ? kCentre.x - kCentre.y - c : kCentre.x + kCentre.y - c) / std::sqrt(2.0);
    if (distance >= r) return {Line(at(x0), at(x1))};
    const double foot = rising ? (kCentre.x + kCentre.y + c) / 2 : (kCentre.x - kCentre.y + c) / 2;
    const double h = std::sqrt(r * r - distance * distance) / std::sqrt(2.0);
    return {Line(at(x0), at(foot - h)), Line(at(foot + h), at(x1))};
}

// Lines that end on closed outlines, as draughtsmen draw them: they divide
// the material around a hole and never fill it; closed outlines that cross
// make the same lens whatever leads touch them.
std::vector<Case> LinesEndingOnOutlines()
{
    std::vector<Case> cases;
    // A ring of CIRCLEs Ø40 and Ø20 about (50, 30), split by LINEs from
    // the inner circle to the outer at 45° + k 360°/n (a split collar, a
    // dial's ticks): the halves are solid, the bore stays a hole.
    const double ring = kPi * (20 * 20 - 10 * 10);
    for (const int n : {1, 2, 4, 12}) {
        Drawing d = {Circle(kCentre, 20), Circle(kCentre, 10)};
        for (int k = 0; k < n; ++k)
            d.push_back(Line(Polar(kCentre, 10, 45 + 360.0 * k / n), Polar(kCentre, 20, 45 + 360.0 * k / n)));
        cases.push_back({"a ring of circles Ø40 and Ø20, " + std::to_string(n) + " radial lines between them", d,
                         ring, "pi (20^2 - 10^2): the lines divide the ring", kRingTolerance, std::nullopt});
    }
    // A 4 x 10 rectangle (x 48 to 52, y 25 to 35) inside a CIRCLE r 10, two
    // LINEs from its corners to the circle: the rectangle stays a hole.
    const double top = kCentre.y + std::sqrt(96.0), bottom = kCentre.y - std::sqrt(96.0);
    const Drawing rectangleOfLines = {Line({48, 25}, {52, 25}), Line({52, 25}, {52, 35}), Line({52, 35}, {48, 35}),
                                      Line({48, 35}, {48, 25})};
    const Drawing rectangle = {Polyline({{48, 25}, {52, 25}, {52, 35}, {48, 35}}, true)};
    const Drawing fromOppositeCorners = {Line({48, 35}, {48, top}), Line({52, 25}, {52, bottom})};
    const Drawing fromTopCorners = {Line({48, 35}, {48, top}), Line({52, 35}, {52, top})};
    const double framed = kBore - 4 * 10;
    cases.push_back({"a rectangle of 4 lines in a circle, lines from two opposite corners to it",
                     kBoreCircle + rectangleOfLines + fromOppositeCorners, framed, "pi 10^2 - 4 x 10", kBoreTolerance,
                     std::nullopt});
    cases.push_back({"a closed polyline rectangle in a circle, lines from two opposite corners to it",
                     kBoreCircle + rectangle + fromOppositeCorners, framed, "pi 10^2 - 4 x 10", kBoreTolerance,
                     std::nullopt});
    cases.push_back({"a rectangle of 4 lines in a circle, lines from its top corners to it",
                     kBoreCircle + rectangleOfLines + fromTopCorners, framed, "pi 10^2 - 4 x 10", kBoreTolerance,
                     std::nullopt});
    // Two CIRCLEs r 10 about (44, 30) and (56, 30): the lens they share is a
    // hole by the odd rule, lens = 2 r^2 acos(d / 2r) - (d / 2) sqrt(4 r^2 -
    // d^2) = 200 acos(0.6) - 96 = 89.459, with a lead LINE 5 long ending on
    // none, one or each (at its far side).
    const Drawing circles = {Circle({44, 30}, 10), Circle({56, 30}, 10)};
    const Drawing leads[] = {{}, {Line({29, 30}, {34, 30})}, {Line({29, 30}, {34, 30}), Line({66, 30}, {71, 30})}};
    const double lens = 200 * std::acos(0.6) - 96;
    for (std::size_t n = 0; n < std::size(leads); ++n)
        cases.push_back({"two circles r 10 whose centres are 12 apart, " + std::to_string(n) + " leads",
                         circles + leads[n], 2 * kBore - 2 * lens, "2 pi 10^2 - 2 lens: the lens a hole",
                         kTwoCirclesTolerance, std::nullopt});
    // A section: the plate cross-hatched at ±45° every 20 mm (x ± y = c),
    // the hatch broken at the bore and ending on it: the hatch divides the
    // plate, the bore stays a hole. (Hatch lines that met two by two on
    // the border would close loops as drawn; these do not.)
    Drawing hatched = kPlateOfLines + kBoreCircle;
    for (const double c : {-50, -30, -10, 10, 30, 50, 70, 90}) hatched = hatched + HatchLine(c, true, 10);
    for (const double c : {5, 25, 45, 65, 85, 105, 125, 145}) hatched = hatched + HatchLine(c, false, 10);
    cases.push_back({"plate of 4 lines cross-hatched, the hatch ending on a circle bore", hatched, kPlate - kBore,
                     "100 x 60 - pi 10^2: the hatch divides the plate", kBoreTolerance, std::nullopt});
    return cases;
}

const P kOrigin{0, 0};

// A centre mark of two LINEs through c, reaching h each way.
Drawing Mark(P c, double h)
{
    return {Line({c.x - h, c.y}, {c.x + h, c.y}), Line({c.x, c.y - h}, {c.x, c.y + h})};
}

// Material drawn between lines (spokes, ribs), and marks and centre lines
// through the points where straight sides end on a circle: the marks change
// no fill and the strips are material.
std::vector<Case> MaterialBetweenLinesAndMarks()
{
    std::vector<Case> cases;
    // A rod 3 wide of three LINEs whose sides end on a CIRCLE r 1.5 at its
    // widest points (5, 15) and (8, 15), a centre mark through them.
    cases.push_back({"a rod's round end with its centre mark through the sides' ends",
                     Drawing{Line({5, 0}, {5, 15}), Line({8, 0}, {8, 15}), Line({5, 0}, {8, 0}), Circle({6.5, 15}, 1.5),
                             Line({4.7, 15}, {8.3, 15}), Line({6.5, 13.2}, {6.5, 16.8})},
                     45 + kPi * 1.5 * 1.5 / 2, "3 x 15 + pi 1.5^2 / 2", 0.06, std::nullopt});
    // A slot of two CIRCLEs r 5 about (35, 30) and (65, 30) and their two
    // tangent LINEs, a centre mark across each circle through the points
    // where the LINEs end.
    cases.push_back({"plate of 4 lines, a slot of two circles and tangent lines with centre marks",
                     kPlateOfLines + Drawing{Circle({35, 30}, 5), Circle({65, 30}, 5), Line({35, 25}, {65, 25}),
                                             Line({35, 35}, {65, 35})} +
                         Mark({35, 30}, 7) + Mark({65, 30}, 7),
                     kPlate - (30 * 10 + kPi * 25), "100 x 60 - (30 x 10 + pi 5^2)", 0.4, std::nullopt});
    cases.push_back({"a link of two circles and tangent lines with centre marks",
                     Drawing{Circle({0, 0}, 5), Circle({40, 0}, 5), Line({0, -5}, {40, -5}), Line({0, 5}, {40, 5})} +
                         Mark({0, 0}, 7) + Mark({40, 0}, 7),
                     40 * 10 + kPi * 25, "40 x 10 + pi 5^2", 0.4, std::nullopt});
    // A wheel: rim of CIRCLEs Ø100 and Ø80, hub Ø20 with a Ø10 bore, six
    // spokes 6 wide, each two LINEs from the hub to the rim; and the same
    // with a centre line along each spoke, from the hub to the rim.
    const double rim = kPi * (50 * 50 - 40 * 40), spoke = StripInCircle(40, 3) - StripInCircle(10, 3);
    Drawing wheel = {Circle(kOrigin, 50), Circle(kOrigin, 40), Circle(kOrigin, 10), Circle(kOrigin, 5)};
    Drawing axes;
    for (int k = 0; k < 6; ++k) {
        wheel = wheel + Spoke(10, 40, 3, 60 * k);
        axes.push_back(Line(Polar(kOrigin, 10, 60 * k), Polar(kOrigin, 40, 60 * k)));
    }
    const double wheelArea = rim + kPi * (10 * 10 - 5 * 5) + 6 * spoke;
    const char* const wheelByHand = "pi (50^2 - 40^2) + pi (10^2 - 5^2) + 6 spokes, each the strip |y| <= 3 between "
                                    "r 10 and r 40";
    // 660 mm of curve.
    cases.push_back({"a wheel with 6 spokes of two lines each", wheel, wheelArea, wheelByHand, 4.0, std::nullopt});
    cases.push_back({"a wheel with 6 spokes of two lines each and their centre lines", wheel + axes, wheelArea,
                     wheelByHand, 4.0, std::nullopt});
    cases.push_back({"rim and hub joined by one spoke of two lines",
                     Drawing{Circle(kOrigin, 50), Circle(kOrigin, 40), Circle(kOrigin, 10)} + Spoke(10, 40, 3, 0),
                     rim + kPi * 10 * 10 + spoke, "pi (50^2 - 40^2) + pi 10^2 + the strip |y| <= 3 between r 10 and 40",
                     4.0, std::nullopt});
    // A 60 x 30 opening (x 20 to 80, y 15 to 45) crossed by a rib 4 wide
    // along x, two LINEs ending on the opening's sides.
    cases.push_back({"plate of 4 lines, an opening of 4 lines crossed by a rib of two lines",
                     kPlateOfLines + Drawing{Line({20, 15}, {80, 15}), Line({80, 15}, {80, 45}), Line({80, 45}, {20, 45}),
                                             Line({20, 45}, {20, 15}), Line({20, 28}, {80, 28}), Line({20, 32}, {80, 32})},
                     kPlate - 60 * 30 + 60 * 4, "100 x 60 - 60 x 30 + 60 x 4", 0.01, std::nullopt});
    // A keyhole: a CIRCLE Ø12 about (50, 30) and a slot 4 wide of three
    // LINEs to x = 66, ending on the circle at x = 50 + sqrt(32); a centre
    // line along it ends on the plate's sides. The hole is the disk and the
    // slot's rectangle less the circular segment beyond the chord, which
    // both cover: 36 acos(sqrt(32) / 6) - 2 sqrt(32).
    const double chord = 50 + std::sqrt(32.0);
    cases.push_back({"plate of 4 lines, a keyhole of a circle and lines, a centre line to the plate's sides",
                     kPlateOfLines + Drawing{Circle(kCentre, 6), Line({chord, 28}, {66, 28}), Line({66, 28}, {66, 32}),
                                             Line({66, 32}, {chord, 32}), Line({0, 30}, {100, 30})},
                     kPlate - (kPi * 36 + 4 * (66 - chord) - (36 * std::acos(std::sqrt(32.0) / 6) - 2 * std::sqrt(32.0))),
                     "100 x 60 - (pi 6^2 + 4 x (16 - sqrt 32) - segment)", 0.25, std::nullopt});
    // A plate 4 x 1 of four LINEs, a support triangle on it of two LINEs
    // ending on its top (base 2, height 2), two centre lines crossing the
    // triangle and running past it.
    cases.push_back({"a support triangle of two lines on a plate, two centre lines across it",
                     Drawing{Line({0, 0}, {4, 0}), Line({4, 0}, {4, 1}), Line({4, 1}, {0, 1}), Line({0, 1}, {0, 0}),
                             Line({1, 1}, {2, 3}), Line({2, 3}, {3, 1}), Line({2, -0.5}, {2, 3.5}),
                             Line({0.5, 5.0 / 3}, {3.5, 5.0 / 3})},
                     6, "4 x 1 + 2 x 2 / 2", 0.01, std::nullopt});
    // A bar 4 wide of two LINEs across a CIRCLE bore Ø20, as wide as the
    // segments of the bore beside it: the two lines are a pair drawn from
    // material to material, and nothing else pairs with them.
    cases.push_back({"plate of 4 lines, a circle bore crossed by a bar of two lines as wide as the gaps",
                     kPlateOfLines + kBoreCircle +
                         Drawing{Line({50 - std::sqrt(96.0), 28}, {50 + std::sqrt(96.0), 28}),
                                 Line({50 - std::sqrt(96.0), 32}, {50 + std::sqrt(96.0), 32})},
                     kPlate - kBore + 2 * StripInCircle(10, 2), "100 x 60 - pi 10^2 + the strip |y| <= 2 in r 10",
                     kBoreTolerance, std::nullopt});
    // A bore CIRCLE Ø40 about (50, 30) that nothing ends on, an axis
    // ending on the plate's sides through a pivot CIRCLE r 3 about
    // (50, 38), and a support below it in the bore: two LINEs from the
    // pivot at 240° and 300° to a base LINE at y = 20 (x 40 to 60), ending
    // on it at x = 44 and 56. Whether the support is material or a drawing
    // inside the hole is open: the bore keeps it a hole, with the pivot as
    // material, and the warning names a place inside the support.
    const P pivot{50, 38};
    cases.push_back({"plate of 4 lines, a bore circle, a support of lines standing on a line inside it",
                     kPlateOfLines + Drawing{Circle(kCentre, 20), Line({0, 38}, {100, 38}), Circle(pivot, 3),
                                             Line(Polar(pivot, 3, 240), {44, 20}), Line(Polar(pivot, 3, 300), {56, 20}),
                                             Line({40, 20}, {60, 20})},
                     kPlate - kPi * 20 * 20 + kPi * 3 * 3, "100 x 60 - pi 20^2 + pi 3^2, told inside the support", 0.8,
                     NamedAt({{{44, 20}, {56, 20}, Polar(pivot, 3, 300), Polar(pivot, 3, 240)}})});
    // A wire loop through two terminals: CIRCLEs r 2 about (0, 0) and
    // (50, 0), a chain of three LINEs from the top of one to the top of the
    // other through (0, 20) and (50, 20), and one below through (0, -20)
    // and (50, -20). Whether the loop is material or wiring is open: the
    // part takes the rectangle and the terminals, and the warning names the
    // loop, inside it (between the terminals, its inside is one face).
    cases.push_back({"a wire loop of two chains of lines through two terminal circles",
                     Drawing{Circle({0, 0}, 2), Circle({50, 0}, 2), Line({0, 2}, {0, 20}), Line({0, 20}, {50, 20}),
                             Line({50, 20}, {50, 2}), Line({0, -2}, {0, -20}), Line({0, -20}, {50, -20}),
                             Line({50, -20}, {50, -2})},
                     50 * 40 + kPi * 2 * 2, "50 x 40 + pi 2^2, told inside the loop", 0.2,
                     NamedAt({Box(0, -20, 50, 20)})});
    return cases;
}

// A wheel about kOrigin: rim of circles r 50 and 45, hub r 20 with a bore
// r 8, and n spokes 2h wide of two lines each from the hub to the rim, the
// first along x; and its area by hand.
Drawing Wheel(int n, double h)
{
    return rivelto_test::Wheel(n, h, 45, 20, 8);
}
double WheelArea(int n, double h)
{
    return rivelto_test::WheelArea(n, h, 45, 20, 8);
}

// An opening from x0 to x1 and y0 to y1 of four LINEs, crossed by LINEs
// x = c from its bottom to its top.
Drawing OpeningWithLines(double x0, double y0, double x1, double y1, const std::vector<double>& xs)
{
    Drawing d = {Line({x0, y0}, {x1, y0}), Line({x1, y0}, {x1, y1}), Line({x1, y1}, {x0, y1}),
                 Line({x0, y1}, {x0, y0})};
    for (const double x : xs) d.push_back(Line({x, y0}, {x, y1}));
    return d;
}

// An obround opening about (30, 30) and (70, 30), r 10 (40 c/c x 20): two
// LINEs and two ARCs, or two CIRCLEs and their tangent LINEs.
const Drawing kObroundOfLinesAndArcs = {Line({30, 20}, {70, 20}), Arc({70, 30}, 10, -90, 90),
                                        Line({70, 40}, {30, 40}), Arc({30, 30}, 10, 90, 270)};
const Drawing kObroundOfCircles = {Circle({30, 30}, 10), Circle({70, 30}, 10), Line({30, 20}, {70, 20}),
                                   Line({30, 40}, {70, 40})};
constexpr double kObround = 40 * 20 + kPi * 10 * 10;  // 1114.159

// Strips drawn between two lines are material whatever their width, the
// gap they span or how many there are; a face between two pairs is a
// window. Marks that end on a circle or an arc divide it as marks drawn
// past it do. Where the lines leave two readings open, the part takes the
// likelier and the warning names a place inside the face in question.
std::vector<Case> StripsAndMarksWhateverTheirSize()
{
    std::vector<Case> cases;
    // The rod, slot and link of the marks drawn past their circles, with
    // the marks ending on the circles.
    const Drawing rodSides = {Line({5, 0}, {5, 15}), Line({8, 0}, {8, 15}), Line({5, 0}, {8, 0})};
    cases.push_back({"a rod's round end with its centre mark ending on the circle",
                     rodSides + Drawing{Circle({6.5, 15}, 1.5), Line({5, 15}, {8, 15}), Line({6.5, 13.5}, {6.5, 16.5})},
                     45 + kPi * 1.5 * 1.5 / 2, "3 x 15 + pi 1.5^2 / 2", 0.06, std::nullopt});
    cases.push_back({"a rod's end of a half-circle ARC with its mark between the arc's ends",
                     rodSides +
                         Drawing{Arc({6.5, 15}, 1.5, 0, 180), Line({5, 15}, {8, 15}), Line({6.5, 15}, {6.5, 16.5})},
                     45 + kPi * 1.5 * 1.5 / 2, "3 x 15 + pi 1.5^2 / 2", 0.06, std::nullopt});
    // The same with a LINE of no length drawn first, as drawings hold them:
    // no edge, and nothing else moves.
    cases.push_back({"a rod's round end with its centre mark ending on the circle, a LINE of no length first",
                     Drawing{Line({7, 7}, {7, 7})} + rodSides +
                         Drawing{Circle({6.5, 15}, 1.5), Line({5, 15}, {8, 15}), Line({6.5, 13.5}, {6.5, 16.5})},
                     45 + kPi * 1.5 * 1.5 / 2, "3 x 15 + pi 1.5^2 / 2", 0.06, std::nullopt});
    const Drawing slotOfCircles = {Circle({35, 30}, 5), Circle({65, 30}, 5), Line({35, 25}, {65, 25}),
                                   Line({35, 35}, {65, 35})};
    cases.push_back({"plate of 4 lines, a slot of two circles and tangent lines, centre marks ending on the circles",
                     kPlateOfLines + slotOfCircles + Mark({35, 30}, 5) + Mark({65, 30}, 5),
                     kPlate - (30 * 10 + kPi * 25), "100 x 60 - (30 x 10 + pi 5^2)", 0.4, std::nullopt});
    cases.push_back({"a link 30 c/c x 12 of two circles and tangent lines, centre marks ending on the circles",
                     Drawing{Circle({0, 0}, 6), Circle({30, 0}, 6), Line({0, -6}, {30, -6}), Line({0, 6}, {30, 6})} +
                         Mark({0, 0}, 6) + Mark({30, 0}, 6),
                     30 * 12 + kPi * 36, "30 x 12 + pi 6^2", 0.4, std::nullopt});
    // Wheels with many spokes: their windows are as narrow as the spokes at
    // the hub, but they taper and the spokes do not. 660 mm of curve.
    const char* const wheelByHand = "pi (50^2 - 45^2) + pi (20^2 - 8^2) + n spokes, each the strip |y| <= h "
                                    "between r 20 and r 45";
    cases.push_back({"a wheel with 18 spokes 4 wide of two lines each", Wheel(18, 2), WheelArea(18, 2), wheelByHand,
                     4.0, std::nullopt});
    cases.push_back({"a wheel with 18 spokes 4 wide of two open polylines each", AsPolylines(Wheel(18, 2)),
                     WheelArea(18, 2), wheelByHand, 4.0, std::nullopt});
    cases.push_back({"a wheel with 12 spokes 7 wide of two lines each", Wheel(12, 3.5), WheelArea(12, 3.5), wheelByHand,
                     4.0, std::nullopt});
    Drawing reversed = Wheel(18, 2);
    std::reverse(reversed.begin(), reversed.end());
    cases.push_back({"a wheel with 18 spokes 4 wide, its entities in reverse order", reversed, WheelArea(18, 2),
                     wheelByHand, 4.0, std::nullopt});
    // Five spokes of unequal widths, 72 degrees apart: the windows taper
    // too much to pair, and each spoke stands alone.
    Drawing unequal = {Circle(kOrigin, 50), Circle(kOrigin, 45), Circle(kOrigin, 20), Circle(kOrigin, 8)};
    double unequalArea = kPi * (50 * 50 - 45 * 45) + kPi * (20 * 20 - 8 * 8);
    for (int k = 0; k < 5; ++k) {
        const double h = 1.5 + 0.5 * k;
        unequal = unequal + Spoke(20, 45, h, 72.0 * k + 10);
        unequalArea += StripInCircle(45, h) - StripInCircle(20, h);
    }
    cases.push_back({"a wheel with five spokes 3 to 7 wide", unequal, unequalArea, wheelByHand, 4.0, std::nullopt});
    // A rib tapering from 6 wide at the bottom to 3 at the top, a slanted
    // rib 4 wide (measured along x), and three bars 4 wide, across the
    // 50 x 30 opening (x 25 to 75, y 15 to 45) of the plate.
    const Drawing opening50 = OpeningWithLines(25, 15, 75, 45, {});
    cases.push_back({"plate of 4 lines, an opening crossed by a tapered rib",
                     kPlateOfLines + opening50 + Drawing{Line({47, 15}, {48.5, 45}), Line({53, 15}, {51.5, 45})},
                     kPlate - 50 * 30 + (6 + 3) / 2.0 * 30, "100 x 60 - 50 x 30 + (6 + 3) / 2 x 30", 0.01,
                     std::nullopt});
    cases.push_back({"plate of 4 lines, an opening crossed by a slanted rib",
                     kPlateOfLines + opening50 + Drawing{Line({40, 15}, {55, 45}), Line({44, 15}, {59, 45})},
                     kPlate - 50 * 30 + 4 * 30, "100 x 60 - 50 x 30 + 4 x 30", 0.01, std::nullopt});
    cases.push_back({"plate of 4 lines, an opening crossed by three bars 4 wide",
                     kPlateOfLines + OpeningWithLines(25, 15, 75, 45, {31, 35, 43, 47, 55, 59}),
                     kPlate - 50 * 30 + 3 * 4 * 30, "100 x 60 - 50 x 30 + 3 x 4 x 30", 0.01, std::nullopt});
    // Two ribs 3 wide, 4 apart, across a 100 x 30 opening of a 140 x 60
    // plate: the window between them stays a window.
    const Drawing plate140 = {Polyline({{0, 0}, {140, 0}, {140, 60}, {0, 60}}, true)};
    cases.push_back({"plate 140 x 60, an opening crossed by two ribs 3 wide and 4 apart",
                     plate140 + OpeningWithLines(20, 15, 120, 45, {65, 68, 72, 75}), 140 * 60 - 100 * 30 + 2 * 3 * 30,
                     "140 x 60 - 100 x 30 + 2 x 3 x 30", 0.01, std::nullopt});
    cases.push_back({"plate 140 x 60, an opening crossed by two ribs 5 wide and 2 apart, as polylines",
                     plate140 + AsPolylines(OpeningWithLines(20, 15, 120, 45, {60, 65, 67, 72})),
                     140 * 60 - 100 * 30 + 2 * 5 * 30, "140 x 60 - 100 x 30 + 2 x 5 x 30", 0.01, std::nullopt});
    // A cross brace: strips 4 wide across a 60 x 40 opening (x 20 to 80,
    // y 10 to 50), crossing each other; and one 6 wide off the middle.
    const Drawing opening60 = OpeningWithLines(20, 10, 80, 50, {});
    const Drawing across = {Line({20, 28}, {80, 28}), Line({20, 32}, {80, 32})};
    cases.push_back({"plate of 4 lines, a cross brace of two strips 4 wide across an opening",
                     kPlateOfLines + opening60 + across + Drawing{Line({48, 10}, {48, 50}), Line({52, 10}, {52, 50})},
                     kPlate - 60 * 40 + 60 * 4 + 40 * 4 - 4 * 4, "100 x 60 - 60 x 40 + 60 x 4 + 40 x 4 - 4 x 4", 0.01,
                     std::nullopt});
    cases.push_back({"plate of 4 lines, a strip 4 wide crossed by one 6 wide off the middle of an opening",
                     kPlateOfLines + opening60 + across + Drawing{Line({30, 10}, {30, 50}), Line({36, 10}, {36, 50})},
                     kPlate - 60 * 40 + 60 * 4 + 40 * 6 - 4 * 6, "100 x 60 - 60 x 40 + 60 x 4 + 40 x 6 - 4 x 6", 0.01,
                     std::nullopt});
    // Bridges across obround openings, wider than half the opening.
    cases.push_back({"plate of 4 lines, a bridge 12 wide across an obround of lines and arcs",
                     kPlateOfLines + kObroundOfLinesAndArcs +
                         Drawing{Line({44, 20}, {44, 40}), Line({56, 20}, {56, 40})},
                     kPlate - kObround + 12 * 20, "100 x 60 - (40 x 20 + pi 10^2) + 12 x 20", 0.4, std::nullopt});
    cases.push_back({"plate of 4 lines, a bridge 6 wide across an obround of circles and tangent lines",
                     kPlateOfLines + kObroundOfCircles + Drawing{Line({47, 20}, {47, 40}), Line({53, 20}, {53, 40})},
                     kPlate - kObround + 6 * 20, "100 x 60 - (40 x 20 + pi 10^2) + 6 x 20", 0.4, std::nullopt});
    cases.push_back({"plate of 4 lines, a bridge 12 wide across an obround of circles and tangent lines",
                     kPlateOfLines + kObroundOfCircles + Drawing{Line({44, 20}, {44, 40}), Line({56, 20}, {56, 40})},
                     kPlate - kObround + 12 * 20, "100 x 60 - (40 x 20 + pi 10^2) + 12 x 20", 0.4, std::nullopt});
    // A stencil's O: a ring of circles r 15 and 10 about (50, 30), its
    // island held by two bridges across the ring, along y or along x.
    const Drawing ring = {Circle(kCentre, 15), Circle(kCentre, 10)};
    const auto bridges = [](double h, bool alongY) {
        Drawing lines = Spoke(10, 15, h, 0) + Spoke(10, 15, h, 180);
        for (Entity& e : lines) {
            if (alongY) {
                e.a = {-e.a.y, e.a.x};
                e.b = {-e.b.y, e.b.x};
            }
            e.a = {e.a.x + kCentre.x, e.a.y + kCentre.y};
            e.b = {e.b.x + kCentre.x, e.b.y + kCentre.y};
        }
        return lines;
    };
    for (const auto& [h, alongY] : {std::pair(1.5, false), std::pair(2.5, true)})
        cases.push_back({"plate of 4 lines, a stencil's O of two circles held by two bridges " + Number(2 * h) +
                             " wide",
                         kPlateOfLines + ring + bridges(h, alongY),
                         kPlate - kPi * (15 * 15 - 10 * 10) + 2 * (StripInCircle(15, h) - StripInCircle(10, h)),
                         "100 x 60 - pi (15^2 - 10^2) + twice the strip |y| <= h, x > 0, between r 10 and r 15", 0.8,
                         std::nullopt});
    // A grille of 10 ribs 3 wide with gaps of 10 across a 140 x 60 opening
    // (x 30 to 170, y 20 to 80) of a 200 x 100 plate.
    std::vector<double> ribs;
    for (int k = 0; k < 10; ++k) {
        ribs.push_back(40 + 13 * k);
        ribs.push_back(43 + 13 * k);
    }
    const Drawing plate200 = {Polyline({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, true)};
    cases.push_back({"plate 200 x 100, a grille of 10 ribs 3 wide with gaps of 10",
                     plate200 + OpeningWithLines(30, 20, 170, 80, ribs), 200 * 100 - 140 * 60 + 10 * 3 * 60,
                     "200 x 100 - 140 x 60 + 10 x 3 x 60", 0.01, std::nullopt});
    // Lines equally spaced across a 50 x 30 opening (x 25 to 75, y 15 to
    // 45), as a ruled table's: ribs 10 wide or gaps 10 wide. The lines
    // only divide the opening, and the warning names a place between them.
    cases.push_back({"plate of 4 lines, an opening crossed by four lines equally spaced",
                     kPlateOfLines + OpeningWithLines(25, 15, 75, 45, {35, 45, 55, 65}), kPlate - 50 * 30,
                     "100 x 60 - 50 x 30, told between the lines", 0.01, NamedAt({Box(35, 15, 65, 45)})});
    // Three wires, each from one terminal circle r 2 to the next, round a
    // 40 x 30 right triangle: wiring, not a plate; the warning names the
    // triangle.
    const P b{40, 0}, c{0, 30};
    const P along{-0.8, 0.6};  // from b to c
    cases.push_back({"three wires from terminal to terminal",
                     Drawing{Circle({0, 0}, 2), Circle(b, 2), Circle(c, 2), Line({2, 0}, {38, 0}),
                             Line({0, 2}, {0, 28}),
                             Line({b.x + 2 * along.x, b.y + 2 * along.y}, {c.x - 2 * along.x, c.y - 2 * along.y})},
                     3 * kPi * 2 * 2, "3 pi 2^2, told inside the triangle", 0.1,
                     NamedAt({{{2, 2}, {36, 2}, {2, 27}}})});
    // Four wires round a 30 x 30 square of terminal circles r 2.
    cases.push_back({"four wires from terminal to terminal round a square",
                     Drawing{Circle({0, 0}, 2), Circle({30, 0}, 2), Circle({30, 30}, 2), Circle({0, 30}, 2),
                             Line({2, 0}, {28, 0}), Line({30, 2}, {30, 28}), Line({28, 30}, {2, 30}),
                             Line({0, 28}, {0, 2})},
                     4 * kPi * 2 * 2, "4 pi 2^2, told inside the square", 0.1, NamedAt({Box(2, 2, 28, 28)})});
    // A support triangle (base 4, height 3) whose base LINE runs past its
    // legs, with centre lines x = 3 and y = 1 through it.
    cases.push_back({"a support triangle on a base line running past its legs, its centre lines across it",
                     Drawing{Line({0, 0}, {6, 0}), Line({1, 0}, {3, 3}), Line({3, 3}, {5, 0}),
                             Line({3, -0.5}, {3, 3.5}), Line({0.5, 1}, {5.5, 1})},
                     6, "4 x 3 / 2", 0.01, std::nullopt});
    return cases;
}

// Marks that cross an outline kept as drawn and end a little past it are
// marks, also when they end within the reach of the near gaps (16 join
// tolerances, 0.41 mm): they divide nothing, and nothing is told. A piece
// that stops that short of an outline it was meant to meet is still told,
// at its end.
std::vector<Case> MarksJustPastAnOutline()
{
    std::vector<Case> cases;
    // The rod 3 wide with a round end of a half-circle ARC r 1.5 about
    // (6.5, 15) from one side's end to the other's; as one closed polyline
    // whose last side bulges into that half-circle.
    const Drawing rodOfLinesAndArc = {Line({5, 0}, {5, 15}), Line({8, 0}, {8, 15}), Line({5, 0}, {8, 0}),
                                      Arc({6.5, 15}, 1.5, 0, 180)};
    const Drawing rodPolyline = {Polyline({{5, 0}, {8, 0}, {8, 15}, {5, 15}}, true, {0, 0, 1, 0})};
    const double rod = 45 + kPi * 1.5 * 1.5 / 2;
    const char* const rodByHand = "3 x 15 + pi 1.5^2 / 2";
    // The horizontal mark runs through the ends of the arc, where the
    // sides meet it; the vertical one through its top.
    const auto rodMark = [](double past) {
        return Drawing{Line({5 - past, 15}, {8 + past, 15}), Line({6.5, 13.5 - past}, {6.5, 16.5 + past})};
    };
    for (const double past : {0.05, 0.2, 0.4, 0.6})
        cases.push_back({"a rod's end of a half-circle ARC, its centre mark " + Number(past) + " past its sides",
                         rodOfLinesAndArc + rodMark(past), rod, rodByHand, 0.06, std::nullopt});
    for (const double past : {0.05, 0.4})
        cases.push_back({"a rod of one closed polyline with a bulge, its centre mark " + Number(past) +
                             " past its sides",
                         rodPolyline + rodMark(past), rod, rodByHand, 0.06, std::nullopt});
    cases.push_back({"a rod's end of a half-circle ARC, its centre mark ending on the arc and the sides",
                     rodOfLinesAndArc + rodMark(0), rod, rodByHand, 0.06, std::nullopt});
    cases.push_back({"a rod of one closed polyline with a bulge, its centre mark ending on it",
                     rodPolyline + rodMark(0), rod, rodByHand, 0.06, std::nullopt});
    // A bore's centre mark 0.1 past the circle.
    cases.push_back({"plate as a closed polyline, a bore as a circle, its centre mark 0.1 past it",
                     kPlatePolyline + kBoreCircle + Mark(kCentre, 10.1), kPlate - kBore, "100 x 60 - pi 10^2",
                     kBoreTolerance, std::nullopt});
    // Near gaps beside such marks: a tab 10 x 20 on the plate's right side,
    // of three LINEs or one open polyline, that stops 0.15 short of it, the
    // bore's mark drawn first; the rod on a base LINE running past its
    // sides, one side stopping 0.05 short of the base (a tenth of the rod's
    // width), its mark drawn first. The tab and the rod's body are lost,
    // which the warning tells at the short end. The tab stopping 0.05 short
    // of the plate 110 across (two of its join tolerances) was drawn to it
    // by eye: it is kept, and the warning names a place inside it.
    const std::vector<std::vector<P>> tabFace = {{{100, 20}, {110, 20}, {110, 40}, {100, 40}}};
    for (const double shortBy : {0.15, 0.05}) {
        const bool kept = shortBy < 0.1;
        const double area = kept ? kPlate + 200 - kBore : std::nan("");
        const char* byHand =
            kept ? "100 x 60 + 10 x 20 - pi 10^2, told inside the tab" : "the tab lost, told at the short end";
        const NamedAt told = kept ? NamedAt(tabFace) : NamedAt(P{100 + shortBy, 40});
        cases.push_back({"plate as a closed polyline, a tab whose last line stops " + Number(shortBy) +
                             " short of it, a marked bore",
                         kPlatePolyline + kBoreCircle + Mark(kCentre, 10.1) +
                             Drawing{Line({100, 20}, {110, 20}), Line({110, 20}, {110, 40}),
                                     Line({110, 40}, {100 + shortBy, 40})},
                         area, byHand, kBoreTolerance, told});
        cases.push_back({"plate as a closed polyline, a tab of one open polyline stopping " + Number(shortBy) +
                             " short of it, a marked bore",
                         kPlatePolyline + kBoreCircle + Mark(kCentre, 10.1) +
                             Drawing{Polyline({{100, 20}, {110, 20}, {110, 40}, {100 + shortBy, 40}}, false)},
                         area, byHand, kBoreTolerance, told});
    }
    cases.push_back({"a rod on a base line, one side 0.05 short of it, its mark 0.2 past the round end",
                     rodMark(0.2) + Drawing{Line({4, 0}, {9, 0}), Line({5, 0}, {5, 15}), Line({8, 0.05}, {8, 15}),
                                            Arc({6.5, 15}, 1.5, 0, 180)},
                     std::nan(""), "the rod's body lost, told at the short end", 0, P{8, 0.05}});
    return cases;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    struct Hole {
        const char* name;
        Drawing entities;
        double area, tolerance, radius;
        const char* byHand;
    };
    const Hole holes[] = {{"a bore of two arcs", kBoreOfArcs, kBore, kBoreTolerance, 10, "100 x 60 - pi 10^2"},
                          {"a bore as a circle", kBoreCircle, kBore, kBoreTolerance, 10, "100 x 60 - pi 10^2"},
                          {"a Ø2 hole of 400 fine lines", PinHoleOfLines(), kPinHole, kPinHoleTolerance, 1,
                           "100 x 60 - pi 1^2"}};
    struct Plate {
        const char* name;
        Drawing entities;
    };
    const Plate plates[] = {{"plate of 4 lines", kPlateOfLines}, {"plate as a closed polyline", kPlatePolyline}};
    for (const Plate& plate : plates)
        for (const Hole& hole : holes) {
            struct Addition {
                const char* name;
                Drawing entities;
            };
            const Addition additions[] = {{"", kNothing},
                                          {", a symmetry axis beyond the outline", kAxisBeyond},
                                          {", a symmetry axis ending on the outline", kAxisOnOutline},
                                          {", a cross-hair inside the hole", CrossHairInside(hole.radius)},
                                          {", a centre mark across the hole", CentreMarkAcross(hole.radius)}};
            for (const Addition& addition : additions)
                cases.push_back({std::string(plate.name) + ", " + hole.name + addition.name,
                                 plate.entities + hole.entities + addition.entities, kPlate - hole.area,
                                 hole.byHand, hole.tolerance, std::nullopt});
        }
    const Drawing slots[] = {kNothing, kAxisBeyond, kAxisOnOutline, CrossHairInside(4)};
    const char* const slotAdditions[] = {"", ", a symmetry axis beyond the outline",
                                         ", a symmetry axis ending on the outline", ", a cross-hair inside it"};
    for (std::size_t i = 0; i < std::size(slots); ++i)
        cases.push_back({std::string("plate of 4 lines, a slot of two lines and two arcs") + slotAdditions[i],
                         kPlateOfLines + kSlotOfLinesAndArcs + slots[i], kPlate - kSlot,
                         "100 x 60 - (20 x 10 + pi 5^2)", kSlotTolerance, std::nullopt});
    // Entities written twice, as copy and paste and exporters leave them.
    cases.push_back({"plate of 4 lines, the bore's circle written twice", kPlateOfLines + kBoreCircle + kBoreCircle,
                     kPlate - kBore, "one bore: 100 x 60 - pi 10^2", kBoreTolerance, std::nullopt});
    cases.push_back({"plate of 4 lines, the bore as a circle and as a closed polyline of two bulges",
                     kPlateOfLines + kBoreCircle + Drawing{Polyline({{40, 30}, {60, 30}}, true, {1, 1})},
                     kPlate - kBore, "one bore: 100 x 60 - pi 10^2", kBoreTolerance, std::nullopt});
    cases.push_back({"plate of 4 lines, its bottom side drawn again through (30, 0), a circle bore",
                     kPlateOfLines + Drawing{Polyline({{0, 0}, {30, 0}, {100, 0}}, false)} + kBoreCircle,
                     kPlate - kBore, "one side: 100 x 60 - pi 10^2", kBoreTolerance, std::nullopt});
    cases.push_back({"plate of 4 lines overshooting its corners by 2, a circle bore",
                     Drawing{Line({-2, 0}, {102, 0}), Line({100, -2}, {100, 62}), Line({102, 60}, {-2, 60}),
                             Line({0, 62}, {0, -2})} +
                         kBoreCircle,
                     kPlate - kBore, "100 x 60 - pi 10^2", kBoreTolerance, std::nullopt});
    cases.push_back({"plate of 4 lines, a circle bore, a stray line at (100000, 100000)",
                     kPlateOfLines + kBoreCircle + Drawing{Line({100000, 100000}, {100001, 100000})}, kPlate - kBore,
                     "100 x 60 - pi 10^2", kBoreTolerance, std::nullopt, true});
    for (Case& c : LinesEndingOnOutlines()) cases.push_back(std::move(c));
    for (Case& c : MaterialBetweenLinesAndMarks()) cases.push_back(std::move(c));
    for (Case& c : StripsAndMarksWhateverTheirSize()) cases.push_back(std::move(c));
    for (Case& c : MarksJustPastAnOutline()) cases.push_back(std::move(c));
    // Drawings that are not right: the plate's top right corner is left
    // open by more than the join bridges (8 tolerances, 0.2 mm), within a
    // few tolerances of closing and by 0.5 mm: the plate is lost, which the
    // warning must tell, at the corner.
    for (const double gap : {0.3, 0.5})
        cases.push_back({"plate of 4 lines whose top right corner is open by " + Number(gap) + " mm, a circle bore",
                         Drawing{Line({0, 0}, {100, 0}), Line({100, 0}, {100, 60 - gap}), Line({100, 60}, {0, 60}),
                                 Line({0, 60}, {0, 0})} +
                             kBoreCircle,
                         std::nan(""), "lost, told at the free end to move", 0, P{100, 60 - gap}});
    // A belt between two pulleys Ø20 about (0, 0) and (100, 0): a LINE from
    // one to the other at y = 8.66 (ending on them at 60° and 120°), and
    // one at y = -8.66 that ends on the right pulley but starts 0.56 short
    // of the left one, at x = sqrt(10.56^2 - 75): beyond what the join
    // bridges, within a hundredth of the line. The belt is lost (the
    // pulleys are what is left), and the warning tells where.
    const double shortOf = std::sqrt(10.56 * 10.56 - 75);
    cases.push_back({"a belt of two lines between two circles, one line starting 0.56 short of its circle",
                     Drawing{Circle({0, 0}, 10), Circle({100, 0}, 10), Line({5, std::sqrt(75.0)}, {95, std::sqrt(75.0)}),
                             Line({shortOf, -std::sqrt(75.0)}, {95, -std::sqrt(75.0)})},
                     2 * kPi * 100, "2 pi 10^2, told at the short line's start", 2 * kBoreTolerance,
                     P{shortOf, -std::sqrt(75.0)}});
    return cases;
}

// Each drawing at 1:1, and at ×0.1 and ×10 turned and moved far from the
// origin, in DXF and SVG: the join tolerances, the flattening of curves
// and the places named follow the drawing, so that each reads to its hand
// area scaled, and warns of the same place.
TEST(PartDrawings, ExtrudeToTheAreaDrawnAndWarnOnlyOfGaps)
{
    const std::vector<Place> places = {{1, 0, {0, 0}}, {0.1, 23, {-700, 1200}}, {10, 90, {450, -80}}};
    ScratchFolder folder;
    std::vector<std::string> failing;
    const std::vector<Case> cases = Cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Under the sanitizers each case at one of the places, in turn.
        const std::vector<Place> placesOfCase =
            rv::test::SanitizedBuild() ? std::vector<Place>{places[i % places.size()]} : places;
        ForEveryPlaceAndForm(
            folder, c.why, c.entities, placesOfCase, {Format::kDxf, Format::kSvg},
            [&](const Read& read, const Place& place, Format format) {
                if (c.farInSvg && format == Format::kSvg && place.scale > 1) return;
                const ::testing::TestResult& result =
                    *::testing::UnitTest::GetInstance()->current_test_info()->result();
                const int before = result.total_part_count();
                // The tolerances are at 1:1: curves flattened within a fixed
                // share of the join tolerance lose area with their length,
                // CIRCLEs of a fixed number of chords with their square.
                const double s2 = place.scale * place.scale;
                if (!std::isnan(c.area)) {
                    EXPECT_EQ(read.failure, "");
                    EXPECT_NEAR(read.area, c.area * s2, c.tolerance * std::max(place.scale, s2));
                }
                if (!c.gap) {
                    EXPECT_EQ(read.warning, "");
                } else {
                    EXPECT_NE(read.warning, "");
                    EXPECT_TRUE(read.place.has_value()) << read.warning;
                    const P at = read.place ? Unplaced(*read.place, place) : P{};
                    if (read.place && c.gap->faces.empty()) {
                        EXPECT_LE(std::hypot(at.x - c.gap->at.x, at.y - c.gap->at.y), kNearGap) << read.warning;
                    } else if (read.place) {
                        EXPECT_TRUE(std::any_of(c.gap->faces.begin(), c.gap->faces.end(),
                                                [&](const std::vector<P>& face) { return Inside(face, at); }))
                            << at.x << ", " << at.y << ": " << read.warning;
                    }
                }
                if (result.total_part_count() != before)
                    failing.push_back(c.why + " (" + FormatName(format) + ", x" + Number(place.scale) + ", turned " +
                                      Number(place.degrees) + "): area " + std::to_string(read.area) + " for " +
                                      std::to_string(c.area * s2) + " (" + c.byHand + ")" +
                                      (read.failure.empty() ? "" : ", ") + read.failure +
                                      (read.warning.empty() ? "" : ", warns: ") + read.warning);
            });
    }
    for (const std::string& row : failing) std::cout << "differs: " << row << "\n";
}

// The reference that the LibreCAD library is checked against
// (library_reference.py, ezdxf and shapely) must know what was drawn too:
// over the same DXF drawings, one run of it gives each the area worked out
// by hand.
TEST(PartDrawings, TheLibraryReferenceGivesTheAreaDrawn)
{
    ScratchFolder folder;
    std::vector<Case> judged;
    std::string list;
    for (const Case& c : Cases()) {
        if (std::isnan(c.area)) continue;
        list += folder.Write("part" + std::to_string(judged.size()) + ".dxf", DxfText(c.entities)) + "\n";
        judged.push_back(c);
    }
    const std::string script = std::string(RIVELTO_TEST_DATA) + "/extrude/library_reference.py";
    int status = -1;
    const std::string out = rivelto_test::RunCommand("/usr/bin/python3 " + rivelto_test::ShellQuote(script) + " < " +
                                                         rivelto_test::ShellQuote(folder.Write("parts.txt", list)) +
                                                         " 2>&1",
                                                     &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::size_t row = 0;
    for (std::string line; std::getline(lines, line); ++row) {
        ASSERT_LT(row, judged.size()) << line;
        SCOPED_TRACE(judged[row].why);
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 8u) << line;
        EXPECT_EQ(fields[1].rfind("ERROR", 0), std::string::npos) << line;
        EXPECT_NEAR(std::stod(fields[2]), judged[row].area, judged[row].tolerance);
    }
    EXPECT_EQ(row, judged.size());
}

}  // namespace

}  // namespace part_drawing_area_test
