// Material drawn between lines (spokes, ribs, bridges, the bars of a
// grille) and the marks drawn across it, as draughtsmen draw them in every
// way a CAD program writes them: each drawing as a metric DXF of AutoCAD
// 2000 (LWPOLYLINE), a metric DXF of release 12 (POLYLINE) and an SVG file,
// at 1:1 and at ×10 (support/part_drawing.h). Each gives the area worked out by hand, or,
// where the reading is a guess, the warning names a place inside the face
// it guessed. Beside the table, a sweep over generated wheels, ribs and
// grilles at ×0.1, ×1 and ×10: every piece of every line is read as a side
// of the part's outline, a mark or a part named as not used, and every
// area that differs from the hand area is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <iostream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "support/part_drawing.h"
#include "support/sanitized_build.h"

namespace strip_drawing_area_test {

namespace {

using namespace rivelto_test;

constexpr double kPi = std::numbers::pi;

// A row of the table, drawn at 1:1 in millimetres.
struct Row {
    std::string why;
    Drawing entities;
    double area;  // mm², worked out by hand
    std::string byHand;
    // mm² at 1:1, from the curves the drawing holds: an arc is flattened
    // within 0.001 units and its points reduced within a fifth of the join
    // tolerance, by at most 0.0061 mm along its length, and a CIRCLE into
    // 199 chords whatever its size, short of its area by 5.2e-4 r²; a
    // straight side is kept exactly. Scaled by the square of the drawing's
    // scale (the CIRCLEs' chords).
    double tolerance;
    // The faces, at 1:1, inside one of which the warning names its place;
    // empty: a right reading, no warning at all.
    std::vector<std::vector<P>> told = {};
};

// The drawing's parts.
const P kOrigin{0, 0};
const Drawing kPlate = {Polyline({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, true)};
// An opening 60 x 30 of the plate, from (20, 15).
const Drawing kOpening = {Polyline({{20, 15}, {80, 15}, {80, 45}, {20, 45}}, true)};
constexpr double kPlateWithOpening = 100 * 60 - 60 * 30;

// Centre lines across the wheel: one LINE from −reach to reach along each
// pair of opposite spokes of n.
Drawing CentreLinesAcross(int n, double reach)
{
    Drawing lines;
    for (int k = 0; k < n / 2; ++k)
        lines.push_back(Line(Polar(kOrigin, reach, 360.0 * k / n + 180), Polar(kOrigin, reach, 360.0 * k / n)));
    return lines;
}

// A curved spoke: two concentric ARCs of radii r0 and r1 about the point d
// along the angle t from the origin, from the rim's inner circle (r 40) to
// the hub's circle (r 10) about the origin, on the left of the line from
// the origin to that point. On the circle about that point of radius ρ,
// the circle of radius R about the origin lies at the angle θ from the
// line with cos θ = (R² − d² − ρ²) / (2 d ρ).
double CurveAngle(double d, double rho, double r)
{
    return std::acos((r * r - d * d - rho * rho) / (2 * d * rho)) * 180 / kPi;
}
Drawing CurvedSpoke(double d, double r0, double r1, double t, bool asBulges)
{
    Drawing arcs;
    for (const double rho : {r0, r1}) {
        const P centre = Polar(kOrigin, d, t);
        const double from = t + CurveAngle(d, rho, 40), to = t + CurveAngle(d, rho, 10);
        if (!asBulges) {
            arcs.push_back(Arc(centre, rho, from, to));
            continue;
        }
        // The same arc as an open polyline of one side that bulges.
        arcs.push_back(Polyline({Polar(centre, rho, from), Polar(centre, rho, to)}, false,
                                {std::tan((to - from) * kPi / 180 / 4)}));
    }
    return arcs;
}
// Its area: the integral over ρ from r0 to r1 of ρ (θ_hub − θ_rim), by
// Simpson's rule on 2000 intervals.
double CurvedSpokeArea(double d, double r0, double r1)
{
    const int n = 2000;
    const auto f = [&](double rho) { return rho * (CurveAngle(d, rho, 10) - CurveAngle(d, rho, 40)) * kPi / 180; };
    double sum = f(r0) + f(r1);
    for (int k = 1; k < n; ++k) sum += (k % 2 ? 4 : 2) * f(r0 + (r1 - r0) * k / n);
    return sum * (r1 - r0) / n / 3;
}

// A rib across the opening from (x0, 15) to (x1, 45) on its left and from
// (x2, 15) to (x3, 45) on its right; each side drawn in `pieces` LINEs
// along it, and running `past` beyond the opening at both ends.
Drawing Rib(double x0, double x1, double x2, double x3, int pieces = 1, double past = 0)
{
    Drawing sides;
    for (const auto& [a, b] : {std::pair(P{x0, 15}, P{x1, 45}), std::pair(P{x2, 15}, P{x3, 45})}) {
        const double dx = (b.x - a.x) / 30;
        const P from{a.x - dx * past, 15 - past}, to{b.x + dx * past, 45 + past};
        for (int k = 0; k < pieces; ++k) {
            const auto at = [&](int i) {
                return P{from.x + (to.x - from.x) * i / pieces, from.y + (to.y - from.y) * i / pieces};
            };
            sides.push_back(Line(at(k), at(k + 1)));
        }
    }
    return sides;
}
// The rib as a polygon, for the place a warning names.
std::vector<P> RibFace(double x0, double x1, double x2, double x3)
{
    return {{x0, 15}, {x2, 15}, {x3, 45}, {x1, 45}};
}

// A slot 30 c/c x 10 about (50, 30) in the plate, its ends round: as one
// closed polyline with two bulges, or as two LINEs and two ARCs.
const Drawing kSlotPolyline = {Polyline({{35, 25}, {65, 25}, {65, 35}, {35, 35}}, true, {0, 1, 0, 1})};
const Drawing kSlotOfLinesAndArcs = {Line({35, 25}, {65, 25}), Arc({65, 30}, 5, -90, 90), Line({65, 35}, {35, 35}),
                                     Arc({35, 30}, 5, 90, 270)};
constexpr double kSlotArea = 30 * 10 + kPi * 5 * 5;
// Marks across the slot where its round ends begin, through their centres,
// ending on the slot: one LINE each, or drawn as two radii.
const Drawing kSlotMarks = {Line({35, 25}, {35, 35}), Line({65, 25}, {65, 35})};
const Drawing kSlotMarksAsRadii = {Line({35, 30}, {35, 25}), Line({35, 30}, {35, 35}), Line({65, 30}, {65, 25}),
                                   Line({65, 30}, {65, 35})};

// A rod 3 wide of three LINEs, its round end a CIRCLE r 1.5 about
// (6.5, 15) through the sides' ends; a centre mark of four radii.
const Drawing kRod = {Line({5, 0}, {5, 15}), Line({8, 0}, {8, 15}), Line({5, 0}, {8, 0}), Circle({6.5, 15}, 1.5)};
const Drawing kFourRadii = {Line({6.5, 15}, {5, 15}), Line({6.5, 15}, {8, 15}), Line({6.5, 15}, {6.5, 16.5}),
                            Line({6.5, 15}, {6.5, 13.5})};
const double kRodArea = 45 + kPi * 1.5 * 1.5 / 2;

// A round grille: a plate 100 x 100 with a bore r 40 about (50, 50),
// crossed by bars `bar` wide with gaps `gap` between them, the first bar
// about y = 50, each two LINEs from the bore to the bore; and its area.
Drawing RoundGrille(double bar, double gap)
{
    Drawing d = {Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true), Circle({50, 50}, 40)};
    for (int k = -10; k <= 10; ++k) {
        const double y0 = k * (bar + gap) - bar / 2, y1 = y0 + bar;
        if (y0 <= -40 || y1 >= 40) continue;
        for (const double y : {y0, y1}) {
            const double h = std::sqrt(40 * 40 - y * y);
            d.push_back(Line({50 - h, 50 + y}, {50 + h, 50 + y}));
        }
    }
    return d;
}
double RoundGrilleArea(double bar, double gap)
{
    // The band y0 <= y <= y1 of the disk r 40: F(y1) − F(y0), F(y) = the
    // integral of 2 sqrt(r² − y²) from 0.
    const auto f = [](double y) { return y * std::sqrt(40 * 40 - y * y) + 40 * 40 * std::asin(y / 40); };
    double area = 100 * 100 - kPi * 40 * 40;
    for (int k = -10; k <= 10; ++k) {
        const double y0 = k * (bar + gap) - bar / 2, y1 = y0 + bar;
        if (y0 > -40 && y1 < 40) area += f(y1) - f(y0);
    }
    return area;
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    // Wheels whose spokes have a centre line drawn across the whole wheel
    // along them, through the hub and the rim (660 mm of curve), and one
    // whose centre lines stop inside the rim.
    const char* const wheelByHand = "pi (50^2 - 40^2) + pi (10^2 - 5^2) + n spokes, each the strip |y| <= h "
                                    "between r 10 and r 40";
    // A rim of CIRCLEs r 50 and 40, a hub r 10 with a bore r 5.
    rows.push_back({"a wheel of 6 spokes 6 wide, centre lines across the wheel along them",
                    Wheel(6, 3, 40, 10, 5) + CentreLinesAcross(6, 55), WheelArea(6, 3, 40, 10, 5), wheelByHand, 4.0});
    rows.push_back({"a wheel of 8 spokes 5 wide, centre lines across the wheel along them",
                    Wheel(8, 2.5, 40, 10, 5) + CentreLinesAcross(8, 55), WheelArea(8, 2.5, 40, 10, 5), wheelByHand,
                    4.0});
    rows.push_back({"a wheel of 6 spokes 6 wide, centre lines across it stopping inside the rim",
                    Wheel(6, 3, 40, 10, 5) + CentreLinesAcross(6, 45), WheelArea(6, 3, 40, 10, 5), wheelByHand, 4.0});
    // Three curved spokes 5 wide between the rim and a hub disk r 10 (no
    // bore): two ARCs r 24 and 29 about the point 26 from the centre, or
    // two open polylines of one bulge each.
    Drawing rimAndHub = {Circle(kOrigin, 50), Circle(kOrigin, 40), Circle(kOrigin, 10)};
    const double curvedArea = kPi * (50 * 50 - 40 * 40) + kPi * 10 * 10 + 3 * CurvedSpokeArea(26, 24, 29);
    const char* const curvedByHand = "pi (50^2 - 40^2) + pi 10^2 + 3 x the integral of rho (theta_hub - theta_rim) "
                                     "over rho from 24 to 29";
    for (const bool bulges : {false, true}) {
        Drawing wheel = rimAndHub;
        for (int k = 0; k < 3; ++k) wheel = wheel + CurvedSpoke(26, 24, 29, 120.0 * k, bulges);
        rows.push_back({std::string("a wheel of 3 curved spokes 5 wide, each two ") +
                            (bulges ? "polylines of one bulge" : "ARCs"),
                        wheel, curvedArea, curvedByHand, 4.0});
    }
    // Ribs 5 wide across the opening, one side drawn in pieces along it.
    const char* const ribByHand = "100 x 60 - 60 x 30 + 5 x 30";
    for (const int pieces : {2, 3})
        rows.push_back({"a rib whose sides are each " + std::to_string(pieces) + " LINEs along one line",
                        kPlate + kOpening + Rib(45, 45, 50, 50, pieces), kPlateWithOpening + 5 * 30, ribByHand, 0.01});
    rows.push_back({"a rib one of whose sides is two LINEs, the other one LINE",
                    kPlate + kOpening +
                        Drawing{Line({45, 15}, {45, 30}), Line({45, 30}, {45, 45}), Line({50, 15}, {50, 45})},
                    kPlateWithOpening + 5 * 30, ribByHand, 0.01});
    rows.push_back({"a rib whose sides are open polylines of three points along one line",
                    kPlate + kOpening + Drawing{Polyline({{45, 15}, {45, 22}, {45, 45}}, false),
                                                Polyline({{50, 15}, {50, 37}, {50, 45}}, false)},
                    kPlateWithOpening + 5 * 30, ribByHand, 0.01});
    // Ribs tapering: from 12 wide to 2 (a sixth), from 10 to 3.
    rows.push_back({"a rib tapering from 12 wide to 2", kPlate + kOpening + Rib(44, 49, 56, 51),
                    kPlateWithOpening + 30 * (12 + 2) / 2.0, "100 x 60 - 60 x 30 + 30 (12 + 2) / 2", 0.01});
    rows.push_back({"a rib tapering from 3 wide to 10", kPlate + kOpening + Rib(48.5, 45, 51.5, 55),
                    kPlateWithOpening + 30 * (3 + 10) / 2.0, "100 x 60 - 60 x 30 + 30 (3 + 10) / 2", 0.01});
    // A rib whose sides spread by 40°: past what a strip's sides taper, it
    // stays a hole, and the warning names a place inside it.
    const double spread = 30 * std::tan(20 * kPi / 180);
    rows.push_back({"a rib whose sides spread by 40 degrees", kPlate + kOpening + Rib(38, 38 + spread, 62, 62 - spread),
                    kPlateWithOpening, "100 x 60 - 60 x 30, told inside the rib", 0.01,
                    {RibFace(38, 38 + spread, 62, 62 - spread)}});
    // Ribs whose LINEs run past the opening's sides: the rib is kept, and
    // the warning names a place inside it.
    for (const double past : {0.05, 0.2, 1.0, 5.0})
        rows.push_back({"a rib 5 wide whose LINEs run " + Number(past) + " past the opening",
                        kPlate + kOpening + Rib(45, 45, 50, 50, 1, past), kPlateWithOpening + 5 * 30,
                        "100 x 60 - 60 x 30 + 5 x 30, told inside the rib", 0.01, {RibFace(45, 45, 50, 50)}});
    rows.push_back({"a rib 5 wide of sides in two LINEs, running 0.2 past the opening",
                    kPlate + kOpening + Rib(45, 45, 50, 50, 2, 0.2), kPlateWithOpening + 5 * 30,
                    "100 x 60 - 60 x 30 + 5 x 30, told inside the rib", 0.01, {RibFace(45, 45, 50, 50)}});
    // A slot with centre marks through its round ends' centres, where the
    // round ends begin: one closed polyline with bulges, or LINEs and ARCs;
    // the marks as LINEs or as radii. 31.4 mm of curve.
    const char* const slotByHand = "100 x 60 - (30 x 10 + pi 5^2)";
    rows.push_back({"a slot of one closed polyline with bulges, marks where its round ends begin",
                    kPlate + kSlotPolyline + kSlotMarks, 6000 - kSlotArea, slotByHand, 0.2});
    rows.push_back({"a slot of LINEs and ARCs, marks where its round ends begin",
                    kPlate + kSlotOfLinesAndArcs + kSlotMarks, 6000 - kSlotArea, slotByHand, 0.2});
    rows.push_back({"a slot of one closed polyline with bulges, marks of radii where its round ends begin",
                    kPlate + kSlotPolyline + kSlotMarksAsRadii, 6000 - kSlotArea, slotByHand, 0.2});
    // A rod's round end marked by four radii, or by the two along the sides'
    // ends. 4.7 mm of curve.
    rows.push_back({"a rod's round end, a centre mark of four radii", kRod + kFourRadii, kRodArea,
                    "3 x 15 + pi 1.5^2 / 2", 0.03});
    rows.push_back({"a rod's round end, a centre mark of two radii through the sides' ends",
                    kRod + Drawing{kFourRadii[0], kFourRadii[1]}, kRodArea, "3 x 15 + pi 1.5^2 / 2", 0.03});
    // Round grilles: bars 4 wide with gaps of 6, 3 wide with gaps of 5, 6
    // wide with gaps of 3. 251 mm of curve.
    for (const auto& [bar, gap] : {std::pair(4.0, 6.0), std::pair(3.0, 5.0), std::pair(6.0, 3.0)})
        rows.push_back({"a round grille of bars " + Number(bar) + " wide with gaps of " + Number(gap),
                        RoundGrille(bar, gap), RoundGrilleArea(bar, gap),
                        "100 x 100 - pi 40^2 + the bands of the bars across the disk", 1.6});
    return rows;
}

TEST(StripDrawings, EachKindReadsToItsAreaWhateverItIsDrawnWith)
{
    ScratchFolder folder;
    std::vector<std::string> failing;
    for (const Row& row : Rows())
        for (const double scale : {1.0, 10.0})
            for (const Format format : {Format::kDxf, Format::kDxfR12, Format::kSvg}) {
                const std::string name = row.why + " (" + FormatName(format) + ", x" + Number(scale) + ")";
                SCOPED_TRACE(name);
                const ::testing::TestResult& result =
                    *::testing::UnitTest::GetInstance()->current_test_info()->result();
                const int before = result.total_part_count();
                const Read read = ReadAsTheCommandDoes(folder, Scaled(row.entities, scale), format);
                EXPECT_EQ(read.failure, "");
                EXPECT_NEAR(read.area, row.area * scale * scale, row.tolerance * scale * scale);
                if (row.told.empty()) {
                    EXPECT_EQ(read.warning, "");
                } else {
                    ASSERT_TRUE(read.place.has_value()) << read.warning;
                    const P at{read.place->x / scale, read.place->y / scale};
                    EXPECT_TRUE(std::any_of(row.told.begin(), row.told.end(),
                                            [&](const std::vector<P>& face) { return Inside(face, at); }))
                        << at.x << ", " << at.y << ": " << read.warning;
                }
                if (result.total_part_count() != before)
                    failing.push_back(name + ": area " + std::to_string(read.area) + " for " +
                                      std::to_string(row.area * scale * scale) + " (" + row.byHand + ")" +
                                      (read.warning.empty() ? "" : ", warns: ") + read.warning);
            }
    for (const std::string& line : failing) std::cout << "differs: " << line << "\n";
}

// The sweep's drawings, generated at 1:1 in millimetres: each with its
// area by hand.
struct Generated {
    std::string name;
    Drawing entities;
    double area;
    double tolerance;  // mm² at 1:1, as Row::tolerance
};

// Wheels about the origin of n spokes between a hub r 20 with a bore r 8
// and a rim of r 45 and 50: straight spokes 2h wide, as wide as a quarter
// of the hub's circumference over n allows and at most 6, with and without
// a centre line across the whole wheel along each, and for 6 and 18 spokes
// with their LINEs run past the hub and the rim; curved spokes 4 wide of
// two ARCs r 25 and 29 about the point 32 from the centre, with and
// without a centre ARC along each. 770 mm of curve.
std::vector<Generated> Wheels()
{
    std::vector<Generated> wheels;
    const Drawing rimAndHub = Wheel(0, 0, 45, 20, 8);
    const double rings = WheelArea(0, 0, 45, 20, 8);
    for (const int n : {4, 5, 6, 8, 12, 18, 24, 40}) {
        const double h = std::min(3.0, kPi * 20 / n / 4);
        const Drawing wheel = Wheel(n, h, 45, 20, 8);
        Drawing across;
        for (int k = 0; k < n; ++k)
            across.push_back(Line(Polar(kOrigin, 55, 360.0 * k / n + 180), Polar(kOrigin, 55, 360.0 * k / n)));
        const double area = WheelArea(n, h, 45, 20, 8);
        wheels.push_back({std::to_string(n) + " straight spokes", wheel, area, 6.0});
        wheels.push_back({std::to_string(n) + " straight spokes, centre lines across", wheel + across, area, 6.0});
        if (n != 6 && n != 18) continue;
        // The spokes' LINEs run 0.3 past the hub and the rim.
        Drawing past = Wheel(0, 0, 45, 20, 8);
        for (const Entity& line : Spoke(20, 45, h, 0)) {
            const double ux = (line.b.x - line.a.x) / std::hypot(line.b.x - line.a.x, line.b.y - line.a.y);
            const Entity longer = Line({line.a.x - 0.3 * ux, line.a.y}, {line.b.x + 0.3 * ux, line.b.y});
            for (int k = 0; k < n; ++k) {
                const double t = 360.0 * k / n * kPi / 180, c = std::cos(t), s = std::sin(t);
                past.push_back(Line({longer.a.x * c - longer.a.y * s, longer.a.x * s + longer.a.y * c},
                                    {longer.b.x * c - longer.b.y * s, longer.b.x * s + longer.b.y * c}));
            }
        }
        wheels.push_back({std::to_string(n) + " straight spokes run 0.3 past the hub and the rim", past, area, 6.0});
    }
    const auto curveAngle = [](double rho, double r) {
        return std::acos((r * r - 32 * 32 - rho * rho) / (64 * rho)) * 180 / kPi;
    };
    const auto curvedArea = [&](double r0, double r1) {
        const int n = 2000;
        const auto f = [&](double rho) { return rho * (curveAngle(rho, 20) - curveAngle(rho, 45)) * kPi / 180; };
        double sum = f(r0) + f(r1);
        for (int k = 1; k < n; ++k) sum += (k % 2 ? 4 : 2) * f(r0 + (r1 - r0) * k / n);
        return sum * (r1 - r0) / n / 3;
    };
    for (const int n : {3, 4, 6, 8, 12, 18}) {
        Drawing wheel = rimAndHub, along;
        for (int k = 0; k < n; ++k) {
            const double t = 360.0 * k / n;
            for (const double rho : {25.0, 27.0, 29.0}) {
                const Entity arc = Arc(Polar(kOrigin, 32, t), rho, t + curveAngle(rho, 45), t + curveAngle(rho, 20));
                (rho == 27 ? along : wheel).push_back(arc);
            }
        }
        const double area = rings + n * curvedArea(25, 29);
        wheels.push_back({std::to_string(n) + " curved spokes", wheel, area, 6.0});
        wheels.push_back({std::to_string(n) + " curved spokes, a centre ARC along each", wheel + along, area, 6.0});
    }
    return wheels;
}

// Ribs across the plate's opening: of several widths, tapering, slanted,
// with sides in pieces or as open polylines, run past the opening, and
// spreading past what a strip's sides taper (told).
std::vector<Generated> Ribs()
{
    std::vector<Generated> ribs;
    // Ends that meet within the join tolerance (0.0254 mm) move the rib's
    // ends by up to that: 0.3 mm² over its two ends at 1:1.
    const auto rib = [&](const std::string& name, const Drawing& sides, double bottom, double top) {
        ribs.push_back({name, kPlate + kOpening + sides, kPlateWithOpening + 30 * (bottom + top) / 2, 0.3});
    };
    for (const double w : {2.0, 5.0, 12.0})
        rib("a rib " + Number(w) + " wide", Rib(50 - w / 2, 50 - w / 2, 50 + w / 2, 50 + w / 2), w, w);
    rib("a rib from 12 wide to 2", Rib(44, 49, 56, 51), 12, 2);
    rib("a rib from 6 wide to 3", Rib(47, 48.5, 53, 51.5), 6, 3);
    rib("a rib from 3 wide to 10", Rib(48.5, 45, 51.5, 55), 3, 10);
    rib("a slanted rib", Rib(40, 55, 44, 59), 4, 4);
    for (const int pieces : {2, 3})
        rib("a rib of sides in " + std::to_string(pieces) + " pieces", Rib(45, 45, 50, 50, pieces), 5, 5);
    rib("a rib of open polylines", AsPolylines(Rib(45, 45, 50, 50)), 5, 5);
    for (const double past : {0.05, 0.2, 1.0, 5.0})
        rib("a rib run " + Number(past) + " past the opening", Rib(45, 45, 50, 50, 1, past), 5, 5);
    rib("a rib of sides in 2 pieces run 0.5 past the opening", Rib(45, 45, 50, 50, 2, 0.5), 5, 5);
    const double spread = 30 * std::tan(20 * kPi / 180);
    rib("a rib spreading by 40 degrees", Rib(38, 38 + spread, 62, 62 - spread), 24, 24 - 2 * spread);
    return ribs;
}

// Grilles of bars across the opening (from x = 21) and across a bore: bars
// narrower than, as wide as and wider than their gaps.
std::vector<Generated> Grilles()
{
    std::vector<Generated> grilles;
    for (const auto& [bar, gap] : {std::pair(2.0, 5.0), std::pair(3.0, 10.0), std::pair(4.0, 6.0), std::pair(5.0, 5.0),
                                   std::pair(6.0, 3.0)}) {
        Drawing bars;
        int count = 0;
        for (double x = 21; x + bar < 80; x += bar + gap, ++count)
            bars = bars + Drawing{Line({x, 15}, {x, 45}), Line({x + bar, 15}, {x + bar, 45})};
        const std::string name = "bars " + Number(bar) + " wide with gaps of " + Number(gap);
        grilles.push_back(
            {"a grille of " + name, kPlate + kOpening + bars, kPlateWithOpening + count * bar * 30, 0.01});
        grilles.push_back({"a round grille of " + name, RoundGrille(bar, gap), RoundGrilleArea(bar, gap), 2.0});
    }
    return grilles;
}

// The distance from p to the nearest of the polylines (closed ones closed
// round), XY.
double DistanceToNearest(const Point& p, const std::vector<const std::vector<CPolyline>*>& lists)
{
    double best = std::numeric_limits<double>::max();
    for (const std::vector<CPolyline>* list : lists)
        for (const CPolyline& polyline : *list) {
            const std::size_t n = polyline.points_.size();
            for (std::size_t k = 0; k < n; ++k) {
                const Point& a = polyline.points_[k];
                const Point& b = polyline.points_[(k + 1) % n];
                const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
                best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
            }
        }
    return best;
}

// Points along the entity, millimetres: 24 a line or a side, 96 a circle.
std::vector<P> Along(const Entity& e)
{
    std::vector<P> points;
    const auto arc = [&](P c, double r, double from, double sweep, int n) {
        for (int k = 0; k <= n; ++k) points.push_back(Polar(c, r, from + sweep * k / n));
    };
    switch (e.kind) {
    case Entity::Kind::kLine:
        for (int k = 0; k <= 24; ++k)
            points.push_back({e.a.x + (e.b.x - e.a.x) * k / 24, e.a.y + (e.b.y - e.a.y) * k / 24});
        break;
    case Entity::Kind::kArc: arc(e.a, e.r, e.from, std::fmod(e.to - e.from + 360, 360), 24); break;
    case Entity::Kind::kCircle: arc(e.a, e.r, 0, 360, 96); break;
    case Entity::Kind::kPolyline:
        for (std::size_t i = 0; i + (e.closed ? 0 : 1) < e.points.size(); ++i) {
            const P a = e.points[i], b = e.points[(i + 1) % e.points.size()];
            for (int k = 0; k < 24; ++k) points.push_back({a.x + (b.x - a.x) * k / 24, a.y + (b.y - a.y) * k / 24});
        }
        break;
    }
    return points;
}

// What every line of a drawing reads as, whatever its size: every point
// along each entity lies on the part's outlines, on a part of a piece named
// as not used, or on a mark, within the join tolerance and the sag of the
// CIRCLEs' 199 chords (1.25e-4 r); and the area is the hand area, or the
// reading says where it guessed. A right drawing warns of nothing but the
// lines it reads as ending on an outline they run past.
TEST(StripDrawings, GeneratedWheelsRibsAndGrillesAccountForEveryLine)
{
    ScratchFolder folder;
    std::vector<Generated> drawings = Wheels();
    for (std::vector<Generated> more : {Ribs(), Grilles()})
        drawings.insert(drawings.end(), more.begin(), more.end());
    int read = 0, told = 0;
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < drawings.size(); ++i)
        for (const double scale : {0.1, 1.0, 10.0}) {
            // One form of the three for each drawing and scale, in turn.
            constexpr std::array kForms = {Format::kDxf, Format::kDxfR12, Format::kSvg};
            const Format format = kForms[(i + (scale < 1 ? 2 : 0) + (scale > 1)) % 3];
            const Generated& g = drawings[i];
            const std::string name = g.name + " (" + FormatName(format) + ", x" + Number(scale) + ")";
            SCOPED_TRACE(name);
            const Drawing entities = Scaled(g.entities, scale);
            const Read r = ReadAsTheCommandDoes(folder, entities, format);
            ++read;
            ASSERT_EQ(r.failure, "");
            const DrawingContours& d = r.drawing;
            const double reach = (2 * 0.0254 + 1.25e-4 * 50 * scale) / r.mm;
            for (const Entity& e : entities)
                for (const P& q : Along(e)) {
                    const Point at((q.x + r.shift.x) / r.mm, (q.y + r.shift.y) / r.mm, 0);
                    const double off = DistanceToNearest(at, {&d.closed, &d.open, &d.left.marks});
                    ASSERT_LE(off, reach) << "unread at (" << q.x << ", " << q.y << ") mm";
                }
            const double area = g.area * scale * scale;
            // Curves flattened within a fixed distance lose area with their
            // length, CIRCLEs of 199 chords with their square.
            if (std::fabs(r.area - area) <= g.tolerance * std::max(scale, scale * scale)) {
                if (!r.warning.empty()) EXPECT_EQ(r.warning.rfind("Lines that run a little past", 0), 0u) << r.warning;
                continue;
            }
            EXPECT_NE(r.warning, "") << "area " << r.area << " for " << area << " within "
                                     << g.tolerance * std::max(scale, scale * scale);
            ++told;
            differing.push_back(name + ": " + std::to_string(r.area) + " for " + std::to_string(area) + ", " +
                                r.warning);
        }
    for (const std::string& line : differing) std::cout << "differs, told: " << line << "\n";
    std::cout << read << " drawings read, " << told << " differ from the hand area and say where\n";
}

// Where a wheel is drawn: alone, inside a frame round it (a sheet's border,
// an outer plate's outline), or in a plate's hole. Each closed outline
// round the wheel turns every fill inside it, the strips between the
// spokes' lines too: inside a frame the wheel is the frame's hole, each
// spoke a hole between windows of material.
struct Nesting {
    const char* name;
    Drawing around;
    double outside;  // mm² of what lies round the wheel, by hand
    int sign;        // the wheel's area adds (+1) or is taken out (−1)
    // mm² at 1:1: the CIRCLEs round the wheel are drawn in 199 chords, short
    // of their area by 5.2e-4 r².
    double tolerance;
};
std::vector<Nesting> Nestings()
{
    const Drawing frame = {Polyline({{-70, -70}, {70, -70}, {70, 70}, {-70, 70}}, true)};
    const Drawing border = {Line({-70, -70}, {70, -70}), Line({70, -70}, {70, 70}), Line({70, 70}, {-70, 70}),
                            Line({-70, 70}, {-70, -70})};
    const Drawing plateWithHole = {Polyline({{-80, -80}, {80, -80}, {80, 80}, {-80, 80}}, true), Circle(kOrigin, 60)};
    const double plateWithHoleArea = 160 * 160 - kPi * 60 * 60;
    return {{"alone", {}, 0, 1, 0},
            {"inside a frame of one closed polyline 140 x 140", frame, 140 * 140, -1, 0},
            {"inside a sheet's border of four LINEs 140 x 140", border, 140 * 140, -1, 0},
            {"in a plate's hole r 60", plateWithHole, plateWithHoleArea, 1, 2},
            {"in a plate's hole r 60, inside a frame 200 x 200",
             plateWithHole + Drawing{Polyline({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}, true)},
             200 * 200 - plateWithHoleArea, -1, 2}};
}

// Wheels read the same wherever they are drawn: the rim's annulus, the
// hub's and each spoke's strip between the hub and the rim, worked out by
// hand, taken out of a frame round them or added inside a plate's hole,
// in every form, at ×0.1, ×1 and ×10, turned and far from the origin.
TEST(StripDrawings, AWheelReadsTheSameAloneInAFrameAndInAPlatesHole)
{
    struct WheelRow {
        std::string why;
        Drawing entities;
        double area;  // by hand
    };
    const WheelRow wheels[] = {
        {"a wheel of 6 spokes 6 wide, centre lines across it", Wheel(6, 3, 40, 10, 5) + CentreLinesAcross(6, 55),
         WheelArea(6, 3, 40, 10, 5)},
        {"a wheel of 3 curved spokes of ARCs",
         Drawing{Circle(kOrigin, 50), Circle(kOrigin, 40), Circle(kOrigin, 10)} + CurvedSpoke(26, 24, 29, 0, false) +
             CurvedSpoke(26, 24, 29, 120, false) + CurvedSpoke(26, 24, 29, 240, false),
         kPi * (50 * 50 - 40 * 40) + kPi * 10 * 10 + 3 * CurvedSpokeArea(26, 24, 29)},
    };
    const Place everywhere[] = {{1, 0, {0, 0}}};
    const Place shippedOnly[] = {{0.1, 23, {-900, 400}}, {10, 90, {300, 1200}}};
    const std::vector<Place> places = rv::test::CasesOfThisBuild(everywhere, shippedOnly);
    ScratchFolder folder;
    for (const WheelRow& wheel : wheels)
        for (const Nesting& nesting : Nestings()) {
            const double area = nesting.outside + nesting.sign * wheel.area;
            ForEveryPlaceAndForm(folder, wheel.why + ", " + nesting.name, nesting.around + wheel.entities, places,
                                 EveryForm(), [&](const Read& r, const Place& place, Format) {
                                     // The wheel's curves as in the table above (4 mm²), and
                                     // the hole round it. A spoke lost is 150 mm².
                                     const double s2 = place.scale * place.scale;
                                     EXPECT_EQ(r.failure, "");
                                     EXPECT_NEAR(r.area, area * s2,
                                                 (4 + nesting.tolerance) * std::max(place.scale, s2));
                                     EXPECT_EQ(r.warning, "");
                                 });
        }
}

// Reads each generated drawing inside each of the nestings, one form,
// scale and turn in turn (each drawing at one place, the next at another),
// and hands each reading to `check`.
void ReadEachInNestings(const std::vector<Generated>& drawings, const std::vector<Nesting>& nestings,
                        const std::function<void(const Generated&, const Nesting&, const Read&, double scale)>& check)
{
    ScratchFolder folder;
    constexpr std::array kForms = {Format::kDxf, Format::kDxfR12, Format::kSvg, Format::kSvgShapes};
    constexpr std::array kScales = {1.0, 0.1, 10.0};
    std::size_t turn = 0;
    for (const Generated& g : drawings) {
        const Place place = {kScales[turn % 3], 17.0 * static_cast<double>(turn % 5), {-300, 650}};
        const Format format = kForms[turn % 4];
        ++turn;
        for (const Nesting& nesting : nestings)
            ForEveryPlaceAndForm(folder, g.name + ", " + nesting.name, nesting.around + g.entities, {place}, {format},
                                 [&](const Read& r, const Place& at, Format) { check(g, nesting, r, at.scale); });
    }
}

// The generated wheels of the sweep, of 3 to 40 spokes, straight or curved,
// with centre lines, and run past the hub and the rim, read alone, inside
// frames and in a plate's hole: each to its hand area, warning of nothing
// but lines run past.
TEST(StripDrawings, GeneratedWheelsReadTheSameInsideAndOutsideFrames)
{
    ReadEachInNestings(Wheels(), Nestings(), [](const Generated& wheel, const Nesting& nesting, const Read& r, double s) {
        EXPECT_EQ(r.failure, "");
        EXPECT_NEAR(r.area, (nesting.outside + nesting.sign * wheel.area) * s * s,
                    (wheel.tolerance + nesting.tolerance) * std::max(s, s * s));
        if (!r.warning.empty()) EXPECT_EQ(r.warning.rfind("Lines that run a little past", 0), 0u) << r.warning;
    });
}

// The drawing moved so that the middle of its extent lies at the origin.
Drawing Centred(const Drawing& drawing)
{
    const Extent e = DrawingExtent(drawing);
    return Shifted(drawing, {-(e.x0 + e.x1) / 2, -(e.y0 + e.y1) / 2});
}

// The generated ribs and grilles (plates 100 wide), read inside a frame
// 140 x 140 round them as alone: the frame less the area read alone, and a
// warning exactly when alone there is one.
TEST(StripDrawings, GeneratedRibsAndGrillesReadInsideAFrameAsAlone)
{
    std::vector<Generated> drawings = Ribs();
    for (const Generated& grille : Grilles()) drawings.push_back(grille);
    for (Generated& g : drawings) g.entities = Centred(g.entities);
    // Alone, then the frames: the polyline and the four LINEs.
    const std::vector<Nesting> nestings = Nestings();
    std::optional<Read> alone;
    ReadEachInNestings(drawings, {nestings.begin(), nestings.begin() + 3},
                       [&](const Generated& g, const Nesting& nesting, const Read& r, double s) {
                           EXPECT_EQ(r.failure, "");
                           if (nesting.around.empty()) {
                               alone = r;
                               return;
                           }
                           ASSERT_TRUE(alone.has_value());
                           EXPECT_NEAR(r.area, nesting.outside * s * s - alone->area, g.tolerance * std::max(s, s * s));
                           EXPECT_EQ(r.warning.empty(), alone->warning.empty()) << r.warning << " / " << alone->warning;
                       });
}

// Two LINEs across an opening 60 long and h high in the plate (x 20 to 80,
// about y = 30), w apart about x = 50, each running `past` beyond it, as a
// rib's or a bridge's sides are drawn past it; the opening a closed
// polyline, or four LINEs.
struct RunPast {
    std::string name;
    Drawing entities;
    double area;  // mm² at 1:1, by hand
    double tolerance;  // mm² at 1:1, as Row::tolerance
    enum class Reading { kRib, kTold, kMarks } reading;
    std::vector<P> between;  // the stretch of the opening between the two LINEs, at 1:1
};
std::vector<RunPast> RunPastAnOpening()
{
    std::vector<RunPast> rows;
    for (const double h : {30.0, 10.0})
        for (const double w : {2.0, 4.0, 8.0, 12.0, 20.0, 28.0, 36.0, 48.0, 56.0})
            for (const bool lines : {false, true}) {
                // Past by 0.5 round a polyline, by 2 round four LINEs.
                const double past = lines ? 2 : 0.5, y0 = 30 - h / 2, y1 = 30 + h / 2, x0 = 50 - w / 2,
                             x1 = 50 + w / 2;
                const Drawing opening =
                    lines ? Drawing{Line({20, y0}, {80, y0}), Line({80, y0}, {80, y1}), Line({80, y1}, {20, y1}),
                                    Line({20, y1}, {20, y0})}
                          : Drawing{Polyline({{20, y0}, {80, y0}, {80, y1}, {20, y1}}, true)};
                const bool rib = w < h;
                rows.push_back({"two LINEs " + Number(w) + " apart across an opening 60 x " + Number(h) + " of " +
                                    (lines ? "four LINEs" : "a polyline") + ", " + Number(past) + " past it",
                                kPlate + opening + Drawing{Line({x0, y0 - past}, {x0, y1 + past}),
                                                           Line({x1, y0 - past}, {x1, y1 + past})},
                                100 * 60 - 60 * h + (rib ? w * h : 0), 0.01,
                                rib ? RunPast::Reading::kRib : RunPast::Reading::kTold, Box(x0, y0, x1, y1)});
            }
    // The same opening 60 x 10 with round ends (a slot 50 c/c), its centre
    // marks across the ends 50 apart, on their centres, 0.5 outward of them
    // or 1 inward: the geometry of the widest bridges above but for the
    // round ends. 31.4 mm of curve, as the slots of the slot marks.
    const Drawing slots[] = {{Polyline({{25, 25}, {75, 25}, {75, 35}, {25, 35}}, true, {0, 1, 0, 1})},
                             {Line({25, 25}, {75, 25}), Arc({75, 30}, 5, -90, 90), Line({75, 35}, {25, 35}),
                              Arc({25, 30}, 5, 90, 270)}};
    for (const Drawing& slot : slots)
        for (const double offset : {-0.5, 0.0, 1.0})
            for (const double past : {0.5, 2.0}) {
                const double x0 = 25 + offset, x1 = 75 - offset;
                rows.push_back({std::string("marks across the round ends of a slot 60 x 10 of ") +
                                    (slot.size() == 1 ? "a polyline" : "LINEs and ARCs") + ", " + Number(offset) +
                                    " inward of their centres, " + Number(past) + " past it",
                                kPlate + slot + Drawing{Line({x0, 25 - past}, {x0, 35 + past}),
                                                        Line({x1, 25 - past}, {x1, 35 + past})},
                                100 * 60 - (50 * 10 + kPi * 5 * 5), 0.2, RunPast::Reading::kMarks, {}});
            }
    return rows;
}

TEST(StripDrawings, LinesRunPastAnOpeningAreARibWhenNarrowAndToldWhenTheyMayBeABridge)
{
    // Two lines drawn past an opening closer together than the opening is
    // high are a rib's sides: the rib is kept, and told as read as ending
    // on the opening, inside it. Farther apart they may as well be a
    // bridge's sides as two marks: the opening stays one hole and the
    // strip between them is told, inside the opening. A slot's centre
    // marks across its round ends are marks, and nothing is told.
    const Place everywhere[] = {{1, 0, {}}};
    const Place shippedOnly[] = {{0.1, 0, {}}, {10, 0, {}}, {0.1, 23, {}}, {1, 23, {}}, {10, 23, {}},
                                 {0.1, 90, {}}, {1, 90, {}}, {10, 90, {}}};
    const std::vector<Place> places = rv::test::CasesOfThisBuild(everywhere, shippedOnly);
    ScratchFolder folder;
    for (const RunPast& row : RunPastAnOpening())
        ForEveryPlaceAndForm(folder, row.name, row.entities, places, EveryForm(),
                             [&](const Read& r, const Place& place, Format) {
                                 const double s = place.scale, s2 = s * s;
                                 const ChainReport& left = r.drawing.left;
                                 EXPECT_EQ(r.failure, "");
                                 EXPECT_NEAR(r.area, row.area * s2, row.tolerance * std::max(s, s2));
                                 if (row.reading == RunPast::Reading::kMarks) {
                                     EXPECT_EQ(r.warning, "");
                                     return;
                                 }
                                 const bool rib = row.reading == RunPast::Reading::kRib;
                                 EXPECT_EQ(left.overshoots, rib ? 2 : 0) << r.warning;  // the two lines
                                 EXPECT_EQ(left.openFills, rib ? 0 : 1) << r.warning;
                                 ASSERT_TRUE(r.place.has_value()) << r.warning;
                                 const P at = Unplaced(*r.place, place);
                                 EXPECT_TRUE(Inside(row.between, at)) << at.x << ", " << at.y << ": " << r.warning;
                             });
}

}  // namespace

}  // namespace strip_drawing_area_test
