// Outlines of part drawings as a draughtsman draws them, at the metric join
// tolerance of the DXF import (0.0254 mm, gaps bridged up to 8 tol). Each
// case's area is the plate minus its holes, worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "rv/polyline.h"
#include "rv/polyline_arrangement.h"
#include "rv/polyline_chain.h"

namespace polyline_chain_drawing_test {

namespace {

constexpr double kTol = 0.0254;
constexpr int kWidenings = 3;
constexpr double kPi = std::numbers::pi;

using Pieces = std::vector<CPolyline>;

CPolyline Line(double x0, double y0, double x1, double y1)
{
    CPolyline line;
    line.Add(Point(x0, y0, 0));
    line.Add(Point(x1, y1, 0));
    return line;
}

// An arc about (cx, cy) from angle a0 to a1 (degrees, counter-clockwise) in
// `chords` chords, its ends exactly on the circle.
CPolyline Arc(double cx, double cy, double r, double a0, double a1, int chords)
{
    CPolyline arc;
    for (int k = 0; k <= chords; ++k) {
        const double a = (a0 + (a1 - a0) * k / chords) * kPi / 180;
        arc.Add(Point(cx + r * std::cos(a), cy + r * std::sin(a), 0));
    }
    return arc;
}

// The area of a circle of radius r flattened into n chords.
double ChordArea(double r, int n)
{
    return 0.5 * n * r * r * std::sin(2 * kPi / n);
}

// The odd-rule area of the outlines, whatever their nesting or crossings:
// along scanlines 0.02 mm apart (placed off the drawings' corners), the
// lengths between the 1st and 2nd, 3rd and 4th, ... crossings, summed.
double OddArea(const std::vector<CPolyline>& loops)
{
    constexpr double kStep = 0.02;
    double low = 1e300, high = -1e300;
    for (const CPolyline& p : loops)
        for (const Point& q : p.points_) {
            low = std::min(low, q.y);
            high = std::max(high, q.y);
        }
    double area = 0;
    std::vector<double> xs;
    for (double y = std::floor(low / kStep) * kStep + kStep * 0.5 + 1.234e-7; y < high; y += kStep) {
        xs.clear();
        for (const CPolyline& p : loops)
            for (int k = 0; k < p.Size(); ++k) {
                const Point& a = p[k];
                const Point& b = p[(k + 1) % p.Size()];
                if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) area += (xs[k + 1] - xs[k]) * kStep;
    }
    return area;
}

// A 100 × 60 plate of four LINEs from (0, 0).
Pieces Plate()
{
    return {Line(0, 0, 100, 0), Line(100, 0, 100, 60), Line(100, 60, 0, 60), Line(0, 60, 0, 0)};
}

// The same plate as one closed polyline.
CPolyline ClosedPlate()
{
    CPolyline outline = Line(0, 0, 100, 0);
    for (const Point& p : {Point(100, 60, 0), Point(0, 60, 0), Point(0, 0, 0)}) outline.Add(p);
    return outline;
}

Pieces With(Pieces a, const Pieces& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Chains the pieces into outlines (into `closed`) at kTol, as the DXF import
// does: closed polylines arrive as outlines.
ChainReport ChainAsImported(Pieces pieces, Pieces& closed)
{
    for (auto it = pieces.begin(); it != pieces.end();)
        if (it->First().IsEqualExact(it->Last())) {
            closed.push_back(*it);
            it = pieces.erase(it);
        } else {
            ++it;
        }
    ChainReport report;
    ChainPolylines(pieces, closed, kTol, kWidenings, &report);
    return report;
}

// A Ø20 bore at (50, 30) of two ARCs of 90 chords each.
const Pieces kBore = {Arc(50, 30, 10, 0, 180, 90), Arc(50, 30, 10, 180, 360, 90)};
const double kBoreArea = ChordArea(10, 180);
// A slot from x 30 to 70 at y 30, 10 wide: two LINEs and two ARCs of 45
// chords.
const Pieces kSlot = {Line(30, 25, 70, 25), Arc(70, 30, 5, -90, 90, 45), Line(70, 35, 30, 35),
                      Arc(30, 30, 5, 90, 270, 45)};
const double kSlotArea = 40 * 10 + ChordArea(5, 90);

// A closed circle of `chords` chords from 0°.
CPolyline Circle(double cx, double cy, double r, int chords)
{
    CPolyline circle = Arc(cx, cy, r, 0, 360, chords);
    circle.points_.back() = circle.First();
    return circle;
}

// A strip 2h wide along the angle t (degrees) about the origin, from the
// circle of radius a to that of radius b: two LINEs ending on both.
Pieces Spoke(double a, double b, double h, double t)
{
    const double c = std::cos(t * kPi / 180), s = std::sin(t * kPi / 180);
    Pieces lines;
    for (const double o : {-h, h}) {
        const double x0 = std::sqrt(a * a - o * o), x1 = std::sqrt(b * b - o * o);
        lines.push_back(Line(x0 * c - o * s, x0 * s + o * c, x1 * c - o * s, x1 * s + o * c));
    }
    return lines;
}

// The area of the strip |y| <= h within the circle of radius r about the
// origin.
double StripInCircle(double r, double h)
{
    return h * std::sqrt(r * r - h * h) + r * r * std::asin(h / r);
}

struct Case {
    const char* drawing;
    Pieces pieces;
    double area;     // plate minus holes, by hand
    int openPieces;  // pieces that bound nothing
    int nearPieces;  // of those, the ones that stop just short of closing
    Point gap = Point(0, 0, 0);  // where the first of them stops short
};

// A rod 3 wide of three LINEs from (5, 0), its round end an ARC r 1.5 about
// (6.5, 15) from one side's end to the other's (90 chords).
Pieces RodWithRoundEnd()
{
    return {Line(5, 0, 5, 15), Line(8, 0, 8, 15), Line(5, 0, 8, 0), Arc(6.5, 15, 1.5, 0, 180, 90)};
}
const double kRodArea = 45 + ChordArea(1.5, 180) / 2;

// Its centre mark, two LINEs through (6.5, 15) reaching `past` beyond the
// round end's circle each way.
Pieces RodMark(double past)
{
    return {Line(5 - past, 15, 8 + past, 15), Line(6.5, 13.5 - past, 6.5, 16.5 + past)};
}

// The pieces turned by `degrees` about the origin.
Pieces Turned(Pieces pieces, double degrees)
{
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    for (CPolyline& piece : pieces)
        for (Point& p : piece.points_) p = Point(c * p.x - s * p.y, s * p.x + c * p.y, 0);
    return pieces;
}

}  // namespace

TEST(ChainPolylinesDrawing, PartDrawingsComeOutAsDrawn)
{
    // The bore as a 400-LINE chain of 0.0157 mm pieces, shorter than the
    // join tolerance.
    Pieces fine;
    const CPolyline circle = Arc(50, 30, 1, 0, 360, 400);
    for (int k = 0; k < 400; ++k) fine.push_back(Line(circle[k].x, circle[k].y, circle[k + 1].x, circle[k + 1].y));
    // The bore as a closed polyline of 360 points and again as two arcs of
    // 100 chords joined into one closed polyline.
    CPolyline polyCircle = Arc(50, 30, 10, 0, 360, 360);
    CPolyline bulgeCircle = Arc(50, 30, 10, 0, 180, 100);
    for (const Point& p : Arc(50, 30, 10, 180, 360, 100).points_)
        if (!p.IsEqualExact(bulgeCircle.Last())) bulgeCircle.Add(p);
    bulgeCircle.points_.back() = bulgeCircle.First();
    const double plate = 6000;
    const Case cases[] = {
        {"plate and bore", With(Plate(), kBore), plate - kBoreArea, 0, 0},
        {"an axis beyond the outline", With(With(Plate(), kBore), {Line(-5, 30, 105, 30)}), plate - kBoreArea, 1, 0},
        {"an axis ending on the outline", With(With(Plate(), kBore), {Line(0, 30, 100, 30)}), plate - kBoreArea, 0, 0},
        {"a cross-hair inside the bore", With(With(Plate(), kBore), {Line(42, 30, 58, 30), Line(50, 22, 50, 38)}),
         plate - kBoreArea, 2, 0},
        {"a cross-hair across the bore", With(With(Plate(), kBore), {Line(35, 30, 65, 30), Line(50, 15, 50, 45)}),
         plate - kBoreArea, 2, 0},
        {"a slot", With(Plate(), kSlot), plate - kSlotArea, 0, 0},
        {"a slot with an axis beyond the outline", With(With(Plate(), kSlot), {Line(-5, 30, 105, 30)}),
         plate - kSlotArea, 1, 0},
        {"a bore of 400 fine LINEs", With(Plate(), fine), plate - ChordArea(1, 400), 0, 0},
        {"a bore of 400 fine LINEs, a leader ending on it", With(With(Plate(), fine), {Line(51, 30, 60, 35)}),
         plate - ChordArea(1, 400), 1, 0},
        // The axis ends on the plate's sides and passes through two corners
        // of the fine bore, along which its 0.0157 mm pieces lie within the
        // tolerance of the axis: the bore is crossed, not cut.
        {"a bore of 400 fine LINEs, an axis ending on the outline",
         With(With(Plate(), fine), {Line(0, 30, 100, 30)}), plate - ChordArea(1, 400), 0, 0},
        {"a bore drawn twice with other points", With(Plate(), {polyCircle, bulgeCircle}),
         plate - ChordArea(10, 360), 0, 0},
        {"a bore drawn twice exactly", With(Plate(), {polyCircle, polyCircle}), plate - ChordArea(10, 360), 0, 0},
        {"a side drawn twice with other points",
         With(Plate(), {[] {
                  CPolyline side = Line(0, 0, 30, 0);
                  side.Add(Point(100, 0, 0));
                  return side;
              }()}),
         plate, 0, 0},
        {"overshooting corners",
         {Line(-2, 0, 102, 0), Line(100, -2, 100, 62), Line(102, 60, -2, 60), Line(0, 62, 0, -2)}, plate, 0, 0},
        {"a far stray entity", With(With(Plate(), kBore), {Line(100000, 100000, 100001, 100000)}), plate - kBoreArea,
         1, 0},
        // The last side stops 0.3 mm short of the first corner: beyond the
        // widest bridge (8 tol = 0.2 mm), within 16 tol. Only the bore is
        // an outline: the warning names the gap at the end the user must
        // move, that of the last side, which points at the first corner
        // (the first side leaves it across the gap).
        {"a gap of 0.3 mm", With({Line(0, 0, 100, 0), Line(100, 0, 100, 60), Line(100, 60, 0, 60), Line(0, 60, 0, 0.3)},
                                 kBore),
         kBoreArea, 4, 2, Point(0, 0.3, 0)},
        // The same gap of 0.5 mm, beyond 16 tol but a small share of the
        // plate's 320 mm: the plate almost closes, and the warning names
        // the last side's end, (0, 0.5).
        {"a gap of 0.5 mm", With({Line(0, 0, 100, 0), Line(100, 0, 100, 60), Line(100, 60, 0, 60), Line(0, 60, 0, 0.5)},
                                 kBore),
         kBoreArea, 4, 2, Point(0, 0.5, 0)},
        // A closed outline that pieces end on (a T) is resolved with them.
        // A keyhole: the bore as a closed polyline, a slot 6 wide of three
        // LINEs from it to x = 80, ending on it at x = 50 + √91 where
        // y = 30 ± 3. The hole is the disk and the slot's rectangle less
        // the circular segment beyond that chord, which both cover:
        // 100 acos(√91 / 10) − 3 √91.
        {"a keyhole of LINEs ending on a closed bore",
         With(Plate(), {polyCircle, Line(50 + std::sqrt(91.0), 27, 80, 27), Line(80, 27, 80, 33),
                        Line(80, 33, 50 + std::sqrt(91.0), 33)}),
         plate - (ChordArea(10, 360) + (30 - std::sqrt(91.0)) * 6 -
                  (100 * std::acos(std::sqrt(91.0) / 10) - 3 * std::sqrt(91.0))),
         0, 0},
        // A tab 10 × 20 of three LINEs on the right side of a plate drawn
        // as a closed polyline: the plate and the tab are both solid.
        {"a tab of LINEs ending on a closed plate",
         With({ClosedPlate()},
              With(kBore, {Line(100, 20, 110, 20), Line(110, 20, 110, 40), Line(110, 40, 100, 40)})),
         plate + 200 - kBoreArea, 0, 0},
        // A LINE tangent to a closed circle, ending at its lowest point on
        // the circle's vertical axis; the horizontal axis crosses it too,
        // and the LINE closes a 10 × 2 rectangle below it (LibreCAD's
        // kin73, in inches, scaled to mm). The circle is flattened as the
        // DXF reader does it, 199 chords from 0°: the chord that crosses
        // the axis (drawn before the LINE) 0.013 above the LINE's end has
        // its corner 1.1 mm away 0.004 above the LINE, on which side of
        // the LINE the circle leaves that point. The circle's four
        // quarters and the rectangle are all solid.
        {"a tangent LINE ending on a closed circle's lowest point and axis",
         {Line(17 * 25.4, -2 * 25.4, 2 * 25.4, -2 * 25.4), Line(2 * 25.4, -2 * 25.4, 2 * 25.4, 0),
          Line(12 * 25.4, 13 * 25.4, 12 * 25.4, -2 * 25.4), Line(0, 0, 12 * 25.4, 0),
          Line(4.5 * 25.4, 5.5 * 25.4, 19.5 * 25.4, 5.5 * 25.4), [] {
              CPolyline circle = Arc(12 * 25.4, 5.5 * 25.4, 5.5 * 25.4, 0, 360, 199);
              circle.points_.back() = circle.First();
              return circle;
          }()},
         ChordArea(5.5 * 25.4, 199) + 10 * 2 * 25.4 * 25.4, 0, 0},
        // A valve's heater (LibreCAD's Valve-Tri-HalfDoub, scaled by 4): a
        // 15 × 40 rectangle whose top is two overlapping circles of radius
        // 5 about (27.5, 40) and (32.5, 40), drawn as three ARCs, two of
        // them overlapping along a quarter. The lens where the circles
        // overlap touches the outline at their top crossing; it is the
        // outline's neighbour, solid with it. By hand: the rectangle and
        // the two half-disks above y = 40, less the upper half of the lens
        // they share, 25 (2π/3 − √3/2) / 2. The ARCs in chords of 2°, as
        // the DXF reader flattens them (the chords lose 0.04 mm²).
        {"a heater of two overlapping circles on a rectangle",
         {Line(22.5, 0, 37.5, 0), Line(37.5, 0, 37.5, 40), Arc(32.5, 40, 5, 0, 180, 90),
          Arc(32.5, 40, 5, 90, 240, 75), Arc(27.5, 40, 5, 300, 540, 120), Line(22.5, 40, 22.5, 0)},
         15 * 40 + 25 * kPi - 25 * (2 * kPi / 3 - std::sqrt(3.0) / 2) / 2, 0, 0},
        // A triangle inside a circle of two ARCs, touching it at its left
        // corner where a lead LINE ends too: a hole as drawn.
        {"a triangle touching the inside of a circle",
         {Arc(11, 0, 6, 180, 360, 90), Arc(11, 0, 6, 0, 180, 90), Line(5, 0, 9.5, 2.25), Line(9.5, 2.25, 9.5, -2.25),
          Line(9.5, -2.25, 5, 0), Line(0, 0, 5, 0)},
         ChordArea(6, 180) - 4.5 * 4.5 / 2, 1, 0},
        // A coil of five turns (LibreCAD's Coil-air): LINEs in and out and
        // ARCs of radius 2.5 about (5, 12.5), (5, 10), ... (5, 2.5), each
        // from the end of the one before. Each turn crosses the next, and
        // the turns one apart touch where their circles are tangent, at
        // (5, 10), (5, 7.5) and (5, 5), closing a crescent in each middle
        // turn between the lenses above and below it. The 4 lenses and 3
        // crescents are neighbours, all solid: a lens is r² (2π/3 − √3/2),
        // a crescent (πr² − 2 lenses) / 2, together a lens and 1.5 πr².
        // The ARCs in 97 chords, none of their points at a tangent point:
        // the flattened turns pass each other by 0.002 there.
        {"a coil whose turns touch",
         {Line(0, 15, 5, 15), Arc(5, 12.5, 2.5, 90, -150, 97), Arc(5, 10, 2.5, 150, -150, 97),
          Arc(5, 7.5, 2.5, 150, -150, 97), Arc(5, 5, 2.5, 150, -150, 97), Arc(5, 2.5, 2.5, 150, -90, 97),
          Line(5, 0, 0, 0)},
         6.25 * (2 * kPi / 3 - std::sqrt(3.0) / 2) + 1.5 * kPi * 6.25, 2, 0},
        // Corners drawn past a circle: a quarter annulus between a circle
        // of two ARCs (r 10 about the origin, from 1° so that no chord
        // corner lies where the pieces cross it) and an ARC of r 20 from
        // (0, 20) to (-20, 0), closed by a LINE on the x axis and by an
        // ARC about (5, 15) through (0, 20) and (0, 10) bulging left into
        // it; both run 0.5 and 0.6 mm past the circle into it and end on
        // nothing. The quarter annulus 75π less the ARC's bulge beyond
        // x = 0 (a segment of 90° of r √50) 25 (π/2 − 1), and the disk
        // beside it, 100π, are solid.
        {"an ARC and a LINE drawn past a circle",
         {Arc(0, 0, 10, 1, 181, 90), Arc(0, 0, 10, 181, 361, 90), Arc(0, 0, 20, 90, 180, 90),
          Line(-20, 0, -9.5, 0), Arc(5, 15, std::sqrt(50.0), 135, 230, 50)},
         175 * kPi - 25 * (kPi / 2 - 1), 0, 0},
        // Centre lines drawn 0.5 mm past what they cross (a short stretch
        // beside them, but beyond the near gaps), free at both ends, change
        // nothing: across the bore, across the plate and the bore, from the
        // bore's centre past the plate's side; nor does a leader drawn
        // 0.5 mm into the bore.
        {"a centre mark just past the bore", With(With(Plate(), kBore), {Line(39.5, 30, 60.5, 30)}),
         plate - kBoreArea, 1, 0},
        {"an axis just past the plate", With(With(Plate(), kBore), {Line(-0.5, 30, 100.5, 30)}), plate - kBoreArea,
         1, 0},
        {"a half axis just past the plate", With(With(Plate(), kBore), {Line(50, 30, 100.5, 30)}),
         plate - kBoreArea, 1, 0},
        {"a leader just into the bore",
         With(With(Plate(), kBore),
              {Line(80, 50, 80 - 30 * 26.56 / std::sqrt(1300.0), 50 - 20 * 26.56 / std::sqrt(1300.0))}),
         plate - kBoreArea, 1, 0},
        // Two LINEs run 0.5 mm into each of two Ø20 bores 60 apart (crossing
        // them at x = 20 + √96 and 80 − √96), as wires drawn into
        // terminals: they link the bores and bound nothing with them.
        {"LINEs drawn into two bores",
         With(Plate(), {Arc(20, 30, 10, 1, 181, 90), Arc(20, 30, 10, 181, 361, 90), Arc(80, 30, 10, 1, 181, 90),
                        Arc(80, 30, 10, 181, 361, 90), Line(29.3, 32, 70.7, 32), Line(29.3, 28, 70.7, 28)}),
         plate - 2 * ChordArea(10, 180), 2, 0},
        // Lines that end on closed outlines divide the material around a
        // hole and never fill it: a ring of two closed circles (r 20 and
        // 10 about (50, 30), 360 chords each) with four spokes between
        // them; a square 20 x 20 inside the plate, joined to it by a LINE
        // from each of its corners to the plate's (the view of a frame, or
        // of a chamfered plate's top): the ring's bore and the square stay
        // holes.
        {"a ring of two circles with four spokes", [] {
             Pieces ring = {Arc(50, 30, 20, 0, 360, 360), Arc(50, 30, 10, 0, 360, 360)};
             for (CPolyline& circle : ring) circle.points_.back() = circle.First();
             for (const double a : {45, 135, 225, 315}) {
                 const double c = std::cos(a * kPi / 180), s = std::sin(a * kPi / 180);
                 ring.push_back(Line(50 + 10 * c, 30 + 10 * s, 50 + 20 * c, 30 + 20 * s));
             }
             return ring;
         }(),
         ChordArea(20, 360) - ChordArea(10, 360), 0, 0},
        {"a square joined to the plate at its corners",
         With(Plate(), {Line(40, 20, 60, 20), Line(60, 20, 60, 40), Line(60, 40, 40, 40), Line(40, 40, 40, 20),
                        Line(0, 0, 40, 20), Line(100, 0, 60, 20), Line(100, 60, 60, 40), Line(0, 60, 40, 40)}),
         plate - 400, 0, 0},
        // A rod 3 wide of three LINEs whose sides end on a circle r 1.5 at
        // its widest points, a centre mark through them: the mark closes no
        // loop with the sides, and the round end is the rod's.
        {"a rod's round end with its centre mark through the sides' ends",
         {Line(5, 0, 5, 15), Line(8, 0, 8, 15), Line(5, 0, 8, 0), Circle(6.5, 15, 1.5, 180), Line(4.7, 15, 8.3, 15),
          Line(6.5, 13.2, 6.5, 16.8)},
         45 + ChordArea(1.5, 180) / 2, 0, 0},
        // A wheel: rim of circles r 50 and 40, hub r 10 with a bore r 5, six
        // spokes 6 wide of two LINEs each from the hub to the rim, a centre
        // line along each: the spokes are material, the windows holes.
        {"a wheel with 6 spokes of two lines and their centre lines", [] {
             Pieces wheel = {Circle(0, 0, 50, 360), Circle(0, 0, 40, 360), Circle(0, 0, 10, 360), Circle(0, 0, 5, 360)};
             for (int k = 0; k < 6; ++k) {
                 wheel = With(wheel, Spoke(10, 40, 3, 60 * k));
                 const double c = std::cos(k * kPi / 3), s = std::sin(k * kPi / 3);
                 wheel.push_back(Line(10 * c, 10 * s, 40 * c, 40 * s));
             }
             return wheel;
         }(),
         ChordArea(50, 360) - ChordArea(40, 360) + ChordArea(10, 360) - ChordArea(5, 360) +
             6 * (StripInCircle(40, 3) - StripInCircle(10, 3)),
         0, 0},
        // A 60 x 30 opening of four LINEs crossed by a rib 4 wide, two LINEs
        // ending on its sides: two windows.
        {"an opening crossed by a rib of two lines",
         With(Plate(), {Line(20, 15, 80, 15), Line(80, 15, 80, 45), Line(80, 45, 20, 45), Line(20, 45, 20, 15),
                        Line(20, 28, 80, 28), Line(20, 32, 80, 32)}),
         plate - 60 * 30 + 60 * 4, 0, 0},
        // The same rib's LINEs drawn across the opening and 0.5 past it:
        // two windows still. Two LINEs as far past an opening 60 x 10 but
        // 40 apart, farther than it is high, may be marks across it or a
        // bridge's sides: left as they are, it stays one hole, and the
        // strip between them is told.
        {"an opening crossed by a rib run 0.5 past it",
         With(Plate(), {Line(20, 15, 80, 15), Line(80, 15, 80, 45), Line(80, 45, 20, 45), Line(20, 45, 20, 15),
                        Line(48, 14.5, 48, 45.5), Line(52, 14.5, 52, 45.5)}),
         plate - 60 * 30 + 30 * 4, 0, 0},
        {"an opening crossed by two marks 40 apart run 0.5 past it",
         With(Plate(), {Line(20, 25, 80, 25), Line(80, 25, 80, 35), Line(80, 35, 20, 35), Line(20, 35, 20, 25),
                        Line(30, 24.5, 30, 35.5), Line(70, 24.5, 70, 35.5)}),
         plate - 60 * 10, 2, 0},
        // A keyhole of a closed circle r 6 and a slot 4 wide of three LINEs
        // to x = 66, a centre line along it ending on the plate's sides: the
        // slot is a hole as without the centre line.
        {"a keyhole with a centre line to the plate's sides",
         With(Plate(), {Circle(50, 30, 6, 360), Line(50 + std::sqrt(32.0), 28, 66, 28), Line(66, 28, 66, 32),
                        Line(66, 32, 50 + std::sqrt(32.0), 32), Line(0, 30, 100, 30)}),
         plate - (ChordArea(6, 360) + 4 * (16 - std::sqrt(32.0)) -
                  (36 * std::acos(std::sqrt(32.0) / 6) - 2 * std::sqrt(32.0))),
         0, 0},
        // Right drawings: a centre line stopping 1 mm short of both sides
        // and a C-shaped mark open by 1.7 mm near the bore are no gaps.
        {"a centre line short of the sides", With(With(Plate(), kBore), {Line(1, 30, 99, 30)}), plate - kBoreArea, 1,
         0},
        {"a C-shaped mark", With(With(Plate(), kBore), {Arc(80, 30, 5, 10, 350, 68)}), plate - kBoreArea, 1, 0},
        // A centre mark that crosses a loop kept as drawn and ends past it
        // is a mark, also within the near gaps' reach (16 tol, 0.41 mm):
        // the rod's round end, whose ends the horizontal mark passes
        // through, and a closed circle bore. Its ends stop short of nothing.
        {"a rod's round end, its mark 0.05 past it", With(RodWithRoundEnd(), RodMark(0.05)), kRodArea, 2, 0},
        {"a rod's round end, its mark 0.2 past it", With(RodWithRoundEnd(), RodMark(0.2)), kRodArea, 2, 0},
        {"a rod's round end, its mark 0.4 past it", With(RodWithRoundEnd(), RodMark(0.4)), kRodArea, 2, 0},
        {"a rod's round end, its mark 0.6 past it", With(RodWithRoundEnd(), RodMark(0.6)), kRodArea, 2, 0},
        // Turned, the mark crosses the loop through its corners at the
        // ends of two segments, where rounding may put the crossing just
        // past both (at 8.37°, without the corner's share).
        {"a rod's round end, its mark 0.2 past it, turned by 37°", Turned(With(RodWithRoundEnd(), RodMark(0.2)), 37),
         kRodArea, 2, 0},
        {"a rod's round end, its mark 0.4 past it, turned by 8.37°",
         Turned(With(RodWithRoundEnd(), RodMark(0.4)), 8.37), kRodArea, 2, 0},
        {"a closed circle bore, its mark 0.1 past it",
         With(Plate(), {Circle(50, 30, 10, 360), Line(39.9, 30, 60.1, 30), Line(50, 19.9, 50, 40.1)}),
         plate - ChordArea(10, 360), 2, 0},
        // Near gaps beside such marks are still told at their place: a tab
        // whose last LINE stops 0.15 short of a closed plate's side (the
        // tab is lost), and the rod on a base LINE running past its sides,
        // one side stopping 0.15 short of it (the rod's body is lost), its
        // mark drawn first and 0.2 past the round end.
        {"a tab's last LINE 0.15 short of a closed plate",
         With({ClosedPlate()},
              {Circle(50, 30, 10, 360), Line(39.9, 30, 60.1, 30), Line(100, 20, 110, 20), Line(110, 20, 110, 40),
               Line(110, 40, 100.15, 40)}),
         plate - ChordArea(10, 360), 4, 1, Point(100.15, 40, 0)},
        {"a rod's side 0.15 short of its base, its mark 0.2 past the round end",
         With(RodMark(0.2), {Line(4, 0, 9, 0), Line(5, 0, 5, 15), Line(8, 0.15, 8, 15), Arc(6.5, 15, 1.5, 0, 180, 90)}),
         ChordArea(1.5, 180) / 2, 3, 1, Point(8, 0.15, 0)},
        // A tab whose LINEs run 0.1 past the closed plate is no mark: its
        // corners hold each other, and it would close the tab with the
        // plate. Both its free ends are told.
        {"a tab's LINEs run 0.1 past a closed plate",
         With({ClosedPlate()},
              {Circle(50, 30, 10, 360), Line(99.9, 20, 110, 20), Line(110, 20, 110, 40), Line(110, 40, 99.9, 40)}),
         plate - ChordArea(10, 360), 3, 2, Point(99.9, 20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        Pieces closed;
        const ChainReport report = ChainAsImported(c.pieces, closed);
        // The reduction at tol / 5 moves a curved outline by up to tol / 5
        // along its length (the Ø20 bore: 63 mm), more than the scanlines
        // miss; the faults lose or add whole holes (over 3 mm²).
        EXPECT_NEAR(OddArea(closed), c.area, kTol / 5 * 2 * kPi * 10);
        EXPECT_EQ(report.openPieces, c.openPieces);
        EXPECT_EQ(report.nearPieces, c.nearPieces);
        // Named at the free end to move, as drawn.
        if (c.nearPieces > 0) {
            EXPECT_LT(report.firstGap.DistanceXY(c.gap), 1e-9) << report.firstGap.x << ", " << report.firstGap.y;
        }
    }
}

// A line drawn to another by eye misses it by a hair: within four join
// tolerances (0.1 mm here) it is read as meeting it, and the face it closes
// is told; past that, the gap is told and what it would close is lost.
// A line that runs along another (over an arc) is not drawn to it.
TEST(ChainPolylinesDrawing, AnEndAHairShortOfAPieceMeetsIt)
{
    struct Short {
        const char* drawing;
        Pieces pieces;
        double area;         // by hand
        int nearPieces;      // told as stopping short
        int toldFaces;       // told as read to meet
        std::vector<Point> face;  // where a told face lies: its box's corners
    };
    const double plate = 6000;
    // The tab 10 × 20 on the plate's right side, its last LINE ending
    // `short` before the side.
    const auto tab = [](double shortBy) {
        return Pieces{Line(100, 20, 110, 20), Line(110, 20, 110, 40), Line(110, 40, 100 + shortBy, 40)};
    };
    // A plate with a 60 × 30 opening, crossed by a rib 5 wide whose right
    // LINE stops `short` before the opening's far side.
    CPolyline opening = Line(20, 15, 80, 15);
    for (const Point& p : {Point(80, 45, 0), Point(20, 45, 0), Point(20, 15, 0)}) opening.Add(p);
    const auto rib = [&](double shortBy) {
        return With({ClosedPlate(), opening}, {Line(45, 15, 45, 45), Line(50, 15, 50, 45 - shortBy)});
    };
    const double ribbed = plate - 60 * 30 + 5 * 30;
    // A bracket: a post and a slanted side tied at the top, the side drawn
    // on below the bottom LINE, which ends `short` before it, as a drawing
    // rounded to 0.01 leaves it (LibreCAD's kin109).
    const auto bracket = [](double shortBy) {
        const double dx = shortBy / std::cos(std::atan(0.1));  // along x, to miss the side by shortBy
        return Pieces{Line(0, 0, 0, 20), Line(0, 20, 12.2, 20), Line(10, -2, 12.2, 20), Line(0, 0, 10.2 - dx, 0)};
    };
    // The bracket whole: 20 high, 10.2 wide at the bottom, 12.2 at the top.
    const double bracketArea = 20 * (10.2 + 12.2) / 2;
    // A half-disk r 2.5 (an ARC and its diameter) in a plate, with a LINE
    // drawn over the ARC's crown 0.06 inside it, ending 0.06 from it at both
    // ends: it runs along the ARC, and joining it would only close slivers.
    const Pieces halfDisk = {Arc(50, 30, 2.5, 0, 180, 199), Line(47.5, 30, 52.5, 30)};
    const double halfDiskArea = plate - ChordArea(2.5, 398) / 2;
    const Short cases[] = {
        {"a tab's last LINE 0.05 short of a closed plate", With({ClosedPlate()}, tab(0.05)), plate + 200, 0, 1,
         {Point(100, 20, 0), Point(110, 40, 0)}},
        {"a tab's last LINE 0.15 short of a closed plate", With({ClosedPlate()}, tab(0.15)), plate, 1, 0, {}},
        {"a rib's LINE 0.05 short of the opening's side", rib(0.05), ribbed, 0, 1,
         {Point(45, 15, 0), Point(50, 45, 0)}},
        {"a bracket's bottom LINE 0.07 short of its slanted side", bracket(0.07), bracketArea, 0, 1,
         {Point(0, 0, 0), Point(12.2, 20, 0)}},
        {"a LINE over a half-disk's crown, 0.06 inside it",
         With({ClosedPlate()}, With(halfDisk, {Line(47.55, 32.44, 52.45, 32.44)})), halfDiskArea, 0, 0, {}},
    };
    for (const Short& c : cases) {
        SCOPED_TRACE(c.drawing);
        Pieces closed;
        const ChainReport report = ChainAsImported(c.pieces, closed);
        EXPECT_NEAR(OddArea(closed), c.area, 0.5);
        EXPECT_EQ(report.nearPieces, c.nearPieces);
        EXPECT_EQ(report.overshoots > 0, c.toldFaces > 0);
        if (!c.face.empty() && report.overshoots > 0) {
            const Point& at = report.firstOvershoot;
            EXPECT_TRUE(at.x > c.face[0].x && at.x < c.face[1].x && at.y > c.face[0].y && at.y < c.face[1].y)
                << at.x << ", " << at.y;
        }
    }
    // A square tab `across` wide on the plate's right side, its last LINE
    // ending `short` before the side: however small, it is drawn on the
    // plate, and its gap is told as the big tab's is.
    const auto squareTab = [](double across, double shortBy) {
        return With({ClosedPlate()},
                    {Line(100, 30, 100 + across, 30), Line(100 + across, 30, 100 + across, 30 + across),
                     Line(100 + across, 30 + across, 100 + shortBy, 30 + across)});
    };
    struct Feature {
        const char* name;
        std::function<Pieces(double)> drawing;  // short by the gap given
        double whole, without;                  // by hand
    };
    const Feature features[] = {
        {"rib", rib, ribbed, plate - 60 * 30},
        {"tab 10 x 20", [&](double gap) { return With({ClosedPlate()}, tab(gap)); }, plate + 200, plate},
        {"tab 1 x 1", [&](double gap) { return squareTab(1, gap); }, plate + 1, plate},
        {"tab 0.5 x 0.5", [&](double gap) { return squareTab(0.5, gap); }, plate + 0.25, plate},
    };
    // The same features at every gap and turned: met and told up to four
    // tolerances, lost and told as a gap past them, never in silence.
    for (const double degrees : {0.0, 23.0, 90.0})
        for (double gap = 0.01; gap < 0.4; gap += 0.02)
            for (const Feature& f : features) {
                SCOPED_TRACE(std::string(f.name) + " short by " + std::to_string(gap) + ", turned " +
                             std::to_string(degrees));
                Pieces closed;
                const ChainReport report = ChainAsImported(Turned(f.drawing(gap), degrees), closed);
                // (Within the join tolerance the end lies on the side.)
                const bool meets = gap < 4 * kTol;
                // The scanlines miss a tenth of the smallest tab's area by
                // far less than that (its sides are straight).
                EXPECT_NEAR(OddArea(closed), meets ? f.whole : f.without, std::min(0.5, 0.1 * (f.whole - f.without)));
                EXPECT_EQ(report.overshoots > 0, meets && gap > kTol);
                EXPECT_EQ(report.nearPieces > 0, !meets);
                // Told at the free end to move: the last LINE's end.
                if (!meets) {
                    EXPECT_LT(report.firstGap.DistanceXY(Turned({f.drawing(gap).back()}, degrees)[0].Last()), 1e-9);
                }
            }
}

// A sheet's lettering, stroked in LINEs whose strokes stop short of each
// other by a good share of their length, is no gap, however large the sheet
// (and so its join tolerance), and wherever it stands: in the title block,
// beside a plate, on it, standing on its side or the sheet's edge, or across
// its side. Letters h high: an F whose bars
// stop 0.12 h short of its stem, an H whose bar stops 0.12 h short of a
// post, a T whose stem stops 0.1 h below its bar. Nor is the sheet's frame:
// an inner border with zone ticks drawn out from it towards the outer one,
// and a title block of lines ending on the inner border. A plate's side
// that stops short of its corner is, and so is a small tab's last side that
// stops short of the plate, on the same sheet.
TEST(ChainPolylinesDrawing, LetteringIsNoGapOnASheetOfAnySize)
{
    const auto letters = [](double x, double y, double h) {
        const auto line = [&](double x0, double y0, double x1, double y1) {
            return Line(x + x0 * h, y + y0 * h, x + x1 * h, y + y1 * h);
        };
        return Pieces{line(0, 0, 0, 1),         line(0.12, 1, 0.72, 1),   line(0.12, 0.52, 0.56, 0.52),
                      line(1.2, 0, 1.2, 1),     line(1.8, 0, 1.8, 1),     line(1.2, 0.52, 1.68, 0.52),
                      line(2.2, 1, 3, 1),       line(2.6, 0, 2.6, 0.9)};
    };
    enum class Fault { kNone, kShortSide, kShortTab };
    // A4 to A0 landscape: the join tolerance of each sheet's size.
    for (const double width : {297.0, 420.0, 841.0, 1189.0})
        for (const Fault fault : {Fault::kNone, Fault::kShortSide, Fault::kShortTab}) {
            SCOPED_TRACE("sheet " + std::to_string(width) + " wide, fault " + std::to_string(static_cast<int>(fault)));
            const double height = width / std::sqrt(2.0), tol = 0.0254 / 100 * width;
            Pieces open = {Line(0, 0, width, 0), Line(width, 0, width, height), Line(width, height, 0, height),
                           Line(0, height, 0, 0)};
            // The inner border 10 in, ticks 5 long out from it every 50.
            open = With(open, {Line(10, 10, width - 10, 10), Line(width - 10, 10, width - 10, height - 10),
                               Line(width - 10, height - 10, 10, height - 10), Line(10, height - 10, 10, 10)});
            for (double x = 50; x < width - 20; x += 50)
                open = With(open, {Line(x, 10, x, 5), Line(x, height - 10, x, height - 5)});
            for (double y = 50; y < height - 20; y += 50)
                open = With(open, {Line(10, y, 5, y), Line(width - 10, y, width - 5, y)});
            // The title block 180 × 40 in the inner border's corner, in
            // three cells, lettered 2.5 and 5 high.
            const double left = width - 190;
            open = With(open, {Line(left, 10, left, 50), Line(left, 50, width - 10, 50), Line(left, 30, width - 10, 30),
                               Line(width - 100, 10, width - 100, 30)});
            open = With(open, With(letters(left + 5, 35, 5), letters(left + 5, 15, 2.5)));
            // Lettering 2.5 high standing on the sheet's edge, and on the
            // plate's bottom side inside it, 2.5, 5 and 10 high.
            open = With(open, With(letters(width - 100, 0, 2.5), letters(width - 80, 0, 2.5)));
            // The plate 200 × 100, lettered beside it and on it, 2.5, 5 and
            // 10 high, and across its top side; the faults: its last side short
            // of its first by 12 tolerances (past the joins' widest reach,
            // 8, within the near gaps', 16), or a tab 20 tolerances across
            // on its right side, its last side 12 tolerances short.
            open = With(open, {Line(20, 20, 220, 20), Line(220, 20, 220, 120), Line(220, 120, 20, 120),
                               Line(20, 120, 20, fault == Fault::kShortSide ? 20 + 12 * tol : 20)});
            for (const double h : {2.5, 5.0, 10.0})
                open = With(open, With(letters(230, 20 + 4 * h, h), letters(40 + 12 * h, 60, h)));
            // (Standing on the side, letters whose strokes stop short of each
            // other by as far as the joins reach, 8 tolerances, are closed
            // there, and bound faces with the side: 5 high on A4.)
            for (const double h : {2.5, 10.0}) open = With(open, letters(40 + 12 * h, 20, h));
            // (Across the side, no stroke ends within four join tolerances
            // of it, where it would be read as drawn to it: on an A0 sheet
            // letters 5 high.)
            for (const double h : {5.0, 10.0}) open = With(open, letters(100 + 12 * h, 120 - 0.3 * h, h));
            if (fault == Fault::kShortTab) {
                const double a = 20 * tol;
                open = With(open, {Line(220, 70, 220 + a, 70), Line(220 + a, 70, 220 + a, 70 + a),
                                   Line(220 + a, 70 + a, 220 + 12 * tol, 70 + a)});
            }
            Pieces closed;
            ChainReport report;
            ChainPolylines(open, closed, tol, kWidenings, &report);
            EXPECT_EQ(report.nearPieces > 0, fault != Fault::kNone)
                << report.nearPieces << " near, the first at " << report.firstGap.x << ", " << report.firstGap.y;
        }
}

TEST(ChainPolylinesDrawing, PiecesAlongEachOtherAreOneRun)
{
    // A half-disk r 2.5 (an ARC of 199 chords from 0° to 180°, none of its
    // points at the crown, and its diameter LINE) with pieces that run
    // within the tolerance of its arc; the half-disk is the part every time.
    const CPolyline arc = Arc(2.5, 0, 2.5, 0, 180, 199);
    const CPolyline diameter = Line(0, 0, 5, 0);
    const double half = ChordArea(2.5, 398) / 2;
    // The arc again as two ARCs on its circle, 0° to 180° and 90° to 240°.
    const CPolyline first = Arc(2.5, 0, 2.5, 0, 180, 200), second = Arc(2.5, 0, 2.5, 90, 240, 150);
    struct Along {
        const char* drawing;
        Pieces pieces;
        double area;
        int openPieces;  // a piece that runs along the outline is used by it
    };
    const Along cases[] = {
        {"the half-disk", {arc, diameter}, half, 0},
        {"a short LINE crossing the arc 0.0005 below its crown", {arc, diameter, Line(2.45, 2.4995, 2.55, 2.4995)},
         half, 0},
        {"LINEs ending at the crown and one 0.0005 below it",
         {arc, diameter, Line(2.549997, 2.4995, 0.049997, 2.4995), Line(2.5, 2.5, 5, 2.5), Line(2.5, 2.5, 2.5, 5)},
         half, 1},
        {"the same ARC twice", {arc, diameter, arc}, half, 0},
        {"two ARCs that overlap along the circle", {first, second, diameter}, half, 0},
    };
    for (const Along& c : cases) {
        SCOPED_TRACE(c.drawing);
        Pieces open = c.pieces, closed;
        ChainReport report;
        ChainPolylines(open, closed, kTol, kWidenings, &report);
        // As above: the reduction at tol / 5 along the 7.9 mm arc.
        EXPECT_NEAR(OddArea(closed), c.area, kTol / 5 * kPi * 2.5);
        EXPECT_EQ(report.openPieces, c.openPieces);
        for (const CPolyline& loop : closed) {
            // Every face has at least 3 distinct points (and a closing one).
            EXPECT_GE(loop.Size(), 4);
        }
    }
}

// The XY distance from p to the nearest segment of the polylines.
double DistanceToNearest(const Point& p, std::initializer_list<const Pieces*> lists)
{
    double best = 1e300;
    for (const Pieces* list : lists)
        for (const CPolyline& polyline : *list)
            for (int k = 0; k + 1 < polyline.Size(); ++k) {
                const Point& a = polyline[k];
                const Point& b = polyline[k + 1];
                const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
                best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
            }
    return best;
}

TEST(ChainPolylinesDrawing, EveryPartOfEveryPieceIsASideAMarkOrLeftOut)
{
    // Drawings whose lines are read each way: a wheel whose spokes have
    // centre lines across the whole wheel (sides of the spokes, marks
    // inside them and across the hub), a bore with a centre mark across it
    // (a mark kept as drawn: left), a rib whose LINEs run 0.2 past its
    // opening (its sides, the stubs past the opening left), and a leader.
    Pieces wheel = {Circle(0, 0, 50, 360), Circle(0, 0, 40, 360), Circle(0, 0, 10, 360)};
    for (int k = 0; k < 6; ++k) {
        wheel = With(wheel, Spoke(10, 40, 3, 60 * k));
        const double c = std::cos(k * kPi / 3), s = std::sin(k * kPi / 3);
        if (k < 3) wheel.push_back(Line(-55 * c, -55 * s, 55 * c, 55 * s));
    }
    const Pieces opening = {Line(20, 15, 80, 15), Line(80, 15, 80, 45), Line(80, 45, 20, 45), Line(20, 45, 20, 15)};
    struct Reading {
        const char* drawing;
        Pieces pieces;
        Point point;  // on a mark, or on a part left out
        bool mark;
    };
    const Reading cases[] = {
        {"a wheel with centre lines across it", wheel, Point(25, 0, 0), true},
        {"a bore with a centre mark across it",
         With(With(Plate(), kBore), {Line(35, 30, 65, 30), Line(50, 15, 50, 45), Line(80, 50, 95, 55)}),
         Point(50, 35, 0), false},
        {"a rib run 0.2 past its opening",
         With(With(Plate(), opening), {Line(45, 14.8, 45, 45.2), Line(50, 14.8, 50, 45.2)}), Point(45, 14.9, 0), false},
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.drawing);
        Pieces open, closed;
        for (const CPolyline& piece : c.pieces)
            (piece.First().IsEqualExact(piece.Last()) ? closed : open).push_back(piece);
        const PieceArrangement as = ArrangePieces(open, kTol, kWidenings, closed);
        Pieces kept;  // the closed outlines no piece ends on, as they are
        for (std::size_t k = 0; k < closed.size(); ++k)
            if (!as.outlineInFaces[k]) kept.push_back(closed[k]);
        for (const CPolyline& piece : c.pieces)
            for (int k = 0; k + 1 < piece.Size(); ++k)
                for (const double t : {0.0, 0.25, 0.5, 0.75}) {
                    const Point p = piece[k] + (piece[k + 1] - piece[k]) * t;
                    ASSERT_LT(DistanceToNearest(p, {&as.loops, &as.left, &as.marks, &kept}), kTol)
                        << p.x << ", " << p.y;
                }
        EXPECT_EQ(as.marks.size(), as.markPiece.size());
        EXPECT_LT(DistanceToNearest(c.point, {c.mark ? &as.marks : &as.left}), kTol);
    }
}

TEST(ChainPolylinesDrawing, PiecesOfNoLengthLeaveTheOthersAsGiven)
{
    // A plate of four LINEs with a lead dangling from its corner, a bore
    // CIRCLE that a LINE from the plate's side ends on, and a circle
    // nothing ends on; LINEs of no length (and an outline of one point)
    // among them, first, between and last. What the arrangement tells of
    // each piece is told at the piece's own index in the caller's lists.
    const Pieces drawn = With(Plate(), {Line(100, 60, 110, 70), Line(0, 30, 40, 30)});
    const Pieces outlines = {Circle(50, 30, 10, 90), Circle(80, 45, 5, 60)};
    const PieceArrangement as = ArrangePieces(drawn, kTol, kWidenings, outlines);
    const CPolyline dot = Line(7, 7, 7, 7);
    Pieces withDots = {dot};
    for (const CPolyline& piece : drawn) {
        withDots.push_back(piece);
        withDots.push_back(dot);
    }
    CPolyline point;
    point.Add(Point(3, 3, 0));
    const Pieces outlinesWithDot = {point, outlines[0], outlines[1]};
    const PieceArrangement with = ArrangePieces(withDots, kTol, kWidenings, outlinesWithDot);
    // The given index of each piece among those with the dots.
    const auto at = [](std::size_t k) { return 2 * k + 1; };
    ASSERT_EQ(as.inLoop.size(), drawn.size() + outlines.size());
    ASSERT_EQ(with.inLoop.size(), withDots.size() + outlinesWithDot.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) EXPECT_EQ(with.inLoop[at(k)], as.inLoop[k]) << k;
    for (std::size_t k = 0; k < withDots.size(); k += 2) EXPECT_EQ(with.inLoop[k], 0) << k;
    EXPECT_EQ(with.inLoop[withDots.size()], 0);
    for (std::size_t k = 0; k < outlines.size(); ++k)
        EXPECT_EQ(with.inLoop[withDots.size() + 1 + k], as.inLoop[drawn.size() + k]) << k;
    // The lead and the spoke, which links two outlines, are left; of the
    // two circles, the bore the spoke ends on is among the faces.
    ASSERT_EQ(as.leftPiece, (std::vector<std::size_t>{4, 5}));
    EXPECT_EQ(with.leftPiece, (std::vector<std::size_t>{at(4), at(5)}));
    EXPECT_EQ(as.outlineInFaces, (std::vector<char>{1, 0}));
    EXPECT_EQ(with.outlineInFaces, (std::vector<char>{0, 1, 0}));
    EXPECT_EQ(with.loops.size(), as.loops.size());
    EXPECT_NEAR(OddArea(with.loops), OddArea(as.loops), 1e-9);
}

TEST(ChainPolylinesDrawing, AFarOrLongPieceCostsTheSearchWhatAShortOneDoes)
{
    // 100 holes of 40 LINEs in a plate, and one LINE more: far away, or
    // crossing the plate and running on for up to a light year. The search
    // grid's cells follow the typical segment; a long LINE filed in every
    // cell it passes once took 4.3 s and 396 MB at 1e8 mm, 36.6 s and 3.1 GB
    // at 1e9 mm (beside 500 holes), and ran out of memory at 1e20. Each
    // segment makes at most 136 entries, so the extra LINE adds no more
    // than that, with the plate's segments as they were (the cells they
    // are filed in move by no more than a share as the LINE takes its part
    // in the cells' size: 1 %), and the plate keeps its 101 outlines (the
    // LINE crosses the plate and bores and changes nothing).
    constexpr std::size_t kMostEntries = 136;
    Pieces plate = {Line(0, 0, 1000, 0), Line(1000, 0, 1000, 1000), Line(1000, 1000, 0, 1000), Line(0, 1000, 0, 0)};
    for (int h = 0; h < 100; ++h) {
        const CPolyline c = Arc(45 + 90 * (h % 10), 45 + 90 * (h / 10), 5, 0, 360, 40);
        for (int k = 0; k < 40; ++k) plate.push_back(Line(c[k].x, c[k].y, c[k + 1].x, c[k + 1].y));
    }
    const PieceArrangement alone = ArrangePieces(plate, kTol, kWidenings);
    ASSERT_EQ(alone.loops.size(), 101u);
    ASSERT_EQ(alone.gridSegments, plate.size());
    EXPECT_LE(alone.gridEntries, kMostEntries * alone.gridSegments);
    struct Case {
        const char* piece;
        CPolyline line;
    };
    const Case cases[] = {
        {"a short LINE far away", Line(100000, 100000, 100001, 100000)},
        {"a LINE 1e8 mm long", Line(-10, 315, 1e8, 315.5)},
        {"a LINE 1e9 mm long", Line(-10, 315, 1e9, 315.5)},
        {"a LINE 1e9 mm long, at a slant", Line(-10, 315, 1e9, 1e9)},
        {"a LINE 1e20 mm long", Line(-10, 315, 1e20, 315.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const PieceArrangement with = ArrangePieces(With(plate, {c.line}), kTol, kWidenings);
        EXPECT_EQ(with.loops.size(), 101u);
        EXPECT_EQ(with.gridSegments, alone.gridSegments + 1);
        EXPECT_LE(with.gridEntries, kMostEntries * with.gridSegments);
        EXPECT_LE(static_cast<double>(with.gridEntries), 1.01 * static_cast<double>(alone.gridEntries) + kMostEntries);
        EXPECT_LE(static_cast<double>(with.gridCells), 1.01 * static_cast<double>(alone.gridCells) + kMostEntries);
    }
}

TEST(ChainPolylinesDrawing, APartReadsTheSameWhateverNumberOfOutlinesLieRoundIt)
{
    // The outlines of the caller round all the pieces (a plate the part is
    // a hole of, a sheet's frame round that plate) turn the part's fills
    // after it is read; the reading itself is the part's own, as inside one
    // outline when there are any: the same outlines come out, and nothing
    // is told, however many lie round it.
    struct Drawn {
        const char* drawing;
        Pieces pieces;
        double area;   // by hand
        double curve;  // the length of its curves, which the thinning at tol / 5 moves
    };
    Pieces wheel = {Circle(0, 0, 50, 180), Circle(0, 0, 40, 180), Circle(0, 0, 10, 180)};
    for (int k = 0; k < 6; ++k) wheel = With(wheel, Spoke(10, 40, 3, 60.0 * k));
    const Drawn drawings[] = {
        {"a slot of two circles and their tangent lines",
         {Circle(35, 30, 5, 180), Circle(65, 30, 5, 180), Line(35, 25, 65, 25), Line(35, 35, 65, 35)},
         30 * 10 + ChordArea(5, 180), 2 * kPi * 5},
        {"a wheel of 6 spokes from its hub to its rim", wheel,
         ChordArea(50, 180) - ChordArea(40, 180) + ChordArea(10, 180) +
             6 * (StripInCircle(40, 3) - StripInCircle(10, 3)),
         2 * kPi * 100},
        {"a plate of four lines round a bore of two arcs", With(Plate(), kBore), 6000 - kBoreArea, 2 * kPi * 10},
    };
    for (const Drawn& d : drawings) {
        std::vector<double> areas;
        for (int around = 0; around <= 4; ++around) {
            SCOPED_TRACE(std::string(d.drawing) + ", " + std::to_string(around) + " outlines round it");
            Pieces open = d.pieces, closed;
            for (auto it = open.begin(); it != open.end();)
                if (it->First().IsEqualExact(it->Last())) {
                    closed.push_back(*it);
                    it = open.erase(it);
                } else {
                    ++it;
                }
            ChainReport report;
            ChainPolylines(open, closed, kTol, kWidenings, &report, 0, around);
            areas.push_back(OddArea(closed));
            EXPECT_NEAR(areas.back(), d.area, kTol / 5 * d.curve);
            EXPECT_NEAR(areas.back(), areas.front(), 1e-9);
            EXPECT_EQ(report.openFaces, 0);
            EXPECT_EQ(report.openFills, 0);
            EXPECT_EQ(report.overshoots, 0);
            EXPECT_EQ(report.openPieces, 0);
        }
    }
}

}  // namespace polyline_chain_drawing_test
