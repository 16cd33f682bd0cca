#include "output/cutsim_shapes.h"
#include "output/cutsim_tool.h"
#include "support/cutsim_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace cutsim_shapes_test {

namespace {

using namespace rivelto::test;

// Every shape against the brute-force lowest height of its profile, on
// random level, inclined and vertical sweeps.

enum class Sweep { level, inclined, vertical };

struct ShapeKind {
    const char* name;
    double reach;  // XY reach of the shape, for placing the probes
    // The shape from `from` to `to` (a point cutter stands at `from`).
    cutsim_shape (*make)(const Point& from, const Point& to);
    cutsim_profile profile;
    bool pointCutter;  // the reference runs from `from` to `from`
    double tolerance;  // allowed difference from the reference
};

// A taper: r_t 1.5 at z_t 0.4, r_s 3 after 2.5 (a cone of about 31 degrees).
constexpr double kTaperStart = 1.5, kTaperShaft = 3.0, kTaperZ = 0.4, kTaperH = 2.5;

const ShapeKind kShapes[] = {
    // Closed forms: exact up to rounding; 1e-3 covers the float-free sums.
    {"endmill", 2.0, [](const Point& a, const Point&) -> cutsim_shape { return endmill(a, 2.0); },
     FlatProfile(2.0), true, 1e-3},
    {"ballmill", 2.0, [](const Point& a, const Point&) -> cutsim_shape { return ballmill(a, 2.0); },
     BallProfile(2.0), true, 1e-3},
    {"endmill_segment", 2.0, [](const Point& a, const Point& b) -> cutsim_shape { return endmill_segment(a, b, 2.0); },
     FlatProfile(2.0), false, 1e-3},
    {"ballmill_segment", 2.0,
     [](const Point& a, const Point& b) -> cutsim_shape { return ballmill_segment(a, b, 2.0); }, BallProfile(2.0),
     false, 1e-3},
    // The bull nose's contact is a bisection stopped at 0.5 % of the slope:
    // the height found lies within 1e-3 all the same (the height is
    // stationary at the contact).
    {"bullmill_segment", 2.0,
     [](const Point& a, const Point& b) -> cutsim_shape { return bullmill_segment(a, b, 2.0, 0.7); },
     BullProfile(2.0, 0.7), false, 1e-3},
    {"taper_segment", kTaperShaft,
     [](const Point& a, const Point& b) -> cutsim_shape {
         return taper_segment(a, b, kTaperStart, kTaperShaft, kTaperZ, kTaperH);
     },
     ConeProfile(kTaperStart, kTaperShaft, kTaperZ, kTaperH), false, 1e-3},
};

const char* SweepName(Sweep s)
{
    return s == Sweep::level ? "level" : (s == Sweep::inclined ? "inclined" : "vertical");
}

TEST(CutsimShapes, EveryShapeCutsTheLowestOfItsProfileAlongTheSweep)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    for (const ShapeKind& kind : kShapes) {
        for (Sweep sweep : {Sweep::level, Sweep::inclined, Sweep::vertical}) {
            SCOPED_TRACE(std::string(kind.name) + " " + SweepName(sweep));
            int cut = 0;
            for (int n = 0; n < 8; ++n) {
                const Point from(between(-5, 5), between(-5, 5), between(-2, 2));
                Point to(between(-5, 5), between(-5, 5), from.z);
                // Inclined: from shallow to steeper than the taper's cone.
                if (sweep == Sweep::inclined) to.z = from.z + between(-4, 4);
                if (sweep == Sweep::vertical) to = Point(from.x, from.y, from.z + between(-4, 4));
                const cutsim_shape shape = kind.make(from, to);
                const Point end = kind.pointCutter ? from : to;
                for (int k = 0; k < 120; ++k) {
                    // Probes near the path, some beyond its ends and its reach.
                    const double s = between(-0.3, 1.3);
                    const double angle = between(0, 6.283185307179586);
                    const double r = kind.reach * between(0, 1.15);
                    const Point base = from + (end - from) * s;
                    const Point p(base.x + r * std::cos(angle), base.y + r * std::sin(angle),
                                  between(std::min(from.z, end.z) - 0.5, std::max(from.z, end.z) + 4.0));
                    const double lowest = LowestOverSegment(kind.profile, from, end, p);
                    Point q = p;
                    const bool lowered = AsPixelShape(shape).CutPixel(q);
                    const double expected = std::min(p.z, lowest);
                    ASSERT_NEAR(q.z, expected, kind.tolerance)
                        << "from " << from << " to " << to << " probe " << p << " reference " << lowest;
                    // A cell the reference lowers clearly is reported lowered.
                    if (lowest < p.z - kind.tolerance) {
                        EXPECT_TRUE(lowered) << "probe " << p;
                        ++cut;
                    }
                    if (!lowered) {
                        EXPECT_EQ(q.z, p.z);
                    }
                }
            }
            EXPECT_GT(cut, 100) << "too few probes were cut to tell anything";
        }
    }
}

// The cases worked out by hand.
struct ShapeCase {
    const char* name;
    cutsim_shape shape;
    Point probe;
    bool lowered;      // expected answer
    double z;          // expected height of the probe afterwards
    double tolerance;  // on z, with its reason in the name
};

const double kRoot3 = std::sqrt(3.0);

const ShapeCase kShapeCases[] = {
    {"flat reports a cell at its tip height lowered, unchanged", endmill(Point(0, 0, 1), 1.0), Point(0.5, 0, 1),
     true, 1.0, 0.0},
    {"flat segment: the same at the lower end",
     endmill_segment(Point(0, 0, 1), Point(5, 0, 3), 1.0), Point(-0.5, 0, 1), true, 1.0, 0.0},
    {"bull nose: a cell at its tip height is not cut", bullmill_segment(Point(0, 0, 1), Point(5, 0, 3), 1.0, 0.25),
     Point(0.2, 0, 1), false, 1.0, 0.0},
    {"flat: the lower end's disc answers first", endmill_segment(Point(4, 0, 3), Point(0, 0, 1), 1.0),
     Point(0.3, 0.3, 5), true, 1.0, 0.0},
    {"level flat sweep sets a cell within R to the path height", endmill_segment(Point(0, 0, 2), Point(10, 0, 2), 1.5),
     Point(6, 1.4, 7), true, 2.0, 0.0},
    {"level flat sweep leaves a cell beyond R", endmill_segment(Point(0, 0, 2), Point(10, 0, 2), 1.5),
     Point(6, 1.6, 7), false, 7.0, 0.0},
    // Chord: the disc first covers (5, 1) when its centre is at x = 5 - sqrt(3):
    // z = 1 + (5 - sqrt 3) * 0.2.
    {"inclined flat: lowest point of the disc's chord", endmill_segment(Point(0, 0, 1), Point(10, 0, 3), 2.0),
     Point(5, 1, 9), true, 1.0 + (5.0 - kRoot3) * 0.2, 1e-12},
    {"vertical flat is the disc at the lower end", endmill_segment(Point(1, 1, 4), Point(1, 1, -2), 1.0),
     Point(1.5, 1, 9), true, -2.0, 0.0},
    {"vertical ball is the sphere at the lower end", ballmill_segment(Point(1, 1, 4), Point(1, 1, -2), 1.0),
     Point(1.6, 1, 9), true, -2.0 + 1.0 - 0.8, 1e-12},
    {"vertical bull is the torus at the lower end", bullmill_segment(Point(1, 1, 4), Point(1, 1, -2), 1.0, 0.5),
     Point(1.75, 1, 9), true, -2.0 + 0.5 - std::sqrt(0.25 - 0.0625), 1e-12},
    {"vertical taper is the ring at the lower end", taper_segment(Point(1, 1, 4), Point(1, 1, -2), 1.0, 2.0, 0.5, 1.0),
     Point(2.5, 1, 9), true, -2.0 + 0.5 + 0.5, 1e-12},
    // Level ball: the cylinder's lowest line over the probe.
    {"level ball: the cylinder", ballmill_segment(Point(0, 0, 0), Point(10, 0, 0), 1.0), Point(5, 0.6, 3), true,
     1.0 - 0.8, 1e-12},
    // Inclined at 45 degrees: past the upper end's sphere the cylinder's
    // contact would lie beyond the upper centre; the sphere at the end answers.
    {"ball contact beyond the cylinder keeps the end sphere",
     ballmill_segment(Point(0, 0, 0), Point(2, 0, 2), 1.0), Point(2.9, 0, 9), true, 2.0 + 1.0 - std::sqrt(0.19),
     1e-12},
    // Nearer the end the cylinder's contact lies between the centres:
    // the ball at x = 2.5 - sqrt(1/2) meets the vertical through 2.5.
    {"ball contact on the cylinder past the upper end's foot",
     ballmill_segment(Point(0, 0, 0), Point(2, 0, 2), 1.0), Point(2.5, 0, 9), true, 3.5 - std::sqrt(2.0), 1e-12},
    // Level bull, c = 0.2 inside the flat (b = 0.75): the bisection runs to
    // the flat's edge and the contact height is 0.
    {"level bull: the flat's edge", bullmill_segment(Point(0, 0, 1), Point(10, 0, 1), 1.0, 0.25), Point(5, 0.2, 3),
     true, 1.0, 1e-9},
    // Taper alone, level: the cone at the distance from the path.
    {"level taper: the cone at the path's distance", taper_segment(Point(0, 0, 0), Point(10, 0, 0), 1.0, 3.0, 0.5, 2.0),
     Point(5, 2, 9), true, 0.5 + 1.0, 1e-12},
    // Beyond the upper end, only the end ring reaches.
    {"taper: a cell only the end ring reaches", taper_segment(Point(0, 0, 0), Point(4, 0, 1), 1.0, 3.0, 0.5, 2.0),
     Point(6, 0, 9), true, 1.0 + 0.5 + 1.0, 1e-12},
    // Steeper than its cone (slope 2 against a rise of 1 per unit): the
    // lowest ring over (5, 2.5) is the cone's top edge, r_s behind:
    // tip at x = 5 - sqrt(9 - 6.25), z = 0.5 + 2 + 2 x that x. Neither end
    // ring reaches the probe.
    {"taper steeper than its cone cuts with the back edge",
     taper_segment(Point(0, 0, 0), Point(10, 0, 20), 1.0, 3.0, 0.5, 2.0), Point(5, 2.5, 40), true,
     2.5 + 2.0 * (5.0 - std::sqrt(2.75)), 1e-12},
};

TEST(CutsimShapes, HandWorkedCases)
{
    for (const ShapeCase& c : kShapeCases) {
        SCOPED_TRACE(c.name);
        Point p = c.probe;
        EXPECT_EQ(AsPixelShape(c.shape).CutPixel(p), c.lowered);
        EXPECT_NEAR(p.z, c.z, c.tolerance);
        EXPECT_EQ(p.x, c.probe.x);
        EXPECT_EQ(p.y, c.probe.y);
    }
}

TEST(CutsimShapes, BoxesAndReachesCoverTheShape)
{
    double x0, y0, x1, y1;
    taper_segment(Point(1, 2, 0), Point(-3, 5, 1), 1.0, 2.5, 0.2, 1.0).GetXYBounds(x0, y0, x1, y1);
    EXPECT_DOUBLE_EQ(x0, -5.5);
    EXPECT_DOUBLE_EQ(y0, -0.5);
    EXPECT_DOUBLE_EQ(x1, 3.5);
    EXPECT_DOUBLE_EQ(y1, 7.5);
    Point a, b;
    double reach;
    // Ends ordered low to high, raised by z_t.
    taper_segment(Point(1, 2, 3), Point(-3, 5, 1), 1.0, 2.5, 0.2, 1.0).GetXYReach(a, b, reach);
    EXPECT_TRUE(a.IsEqualExact(Point(-3, 5, 1.2)));
    EXPECT_TRUE(b.IsEqualExact(Point(1, 2, 3.2)));
    EXPECT_EQ(reach, 2.5);
}

TEST(CutsimShapes, BullContactStopsAfterTwentyFiveHalvings)
{
    // Slope 0: the rate test never succeeds; the bisection runs its 25
    // halvings towards the flat's edge sqrt(b^2 - c^2).
    double s, g;
    bullmill_segment::SolveContact(0.0, 2.0, 1.0, 1.2, 0.005, s, g);
    EXPECT_NEAR(s, 1.6, 1e-6);
    EXPECT_NEAR(g, 0.0, 1e-6);
    // Beyond the flat (c > b) a level path meets p at its foot.
    bullmill_segment::SolveContact(0.0, 2.0, 1.0, 2.5, 0.005, s, g);
    EXPECT_NEAR(s, 0.0, 1e-6);
    EXPECT_NEAR(g, 1.0 - std::sqrt(0.75), 1e-6);
}

TEST(CutsimShapes, NoShapeWritesANumberThatIsNotOne)
{
    const double nan = std::nan("");
    const cutsim_shape shapes[] = {
        endmill(Point(0, 0, 0), nan),
        ballmill(Point(nan, 0, 0), 1.0),
        endmill_segment(Point(0, 0, 0), Point(1, 0, nan), 1.0),
        ballmill_segment(Point(0, 0, 0), Point(1, 0, 1), nan),
        bullmill_segment(Point(0, 0, 0), Point(1, 0, 1), 1.0, nan),
        taper_segment(Point(0, 0, 0), Point(1, 0, 1), nan, 2.0, 0.1, 1.0),
    };
    for (const cutsim_shape& shape : shapes) {
        for (double x : {0.0, 0.5, 1.0, 1.5}) {
            Point p(x, 0.1, 5.0);
            AsPixelShape(shape).CutPixel(p);
            EXPECT_FALSE(std::isnan(p.z)) << "shape " << shape.index() << " at x " << x;
        }
    }
}

struct TaperCase {
    const char* name;
    cutsim_tool tool;
    double angle;
    double shaft;
    double expectAngle;  // 0: no taper
    double startRadius;
    double startHeight;
    double height;
};

const double kSin30 = 0.5, kCos30 = std::sqrt(3.0) / 2.0, kTan30 = 1.0 / std::sqrt(3.0);

const TaperCase kTapers[] = {
    {"flat: the cone starts at the rim", cutsim_tool::Flat(1.0, 5.0), 30.0, 2.0, 30.0, 1.0, 0.0, 1.0 / kTan30},
    {"ball: where the sphere has the flank's slope", cutsim_tool::Ball(1.0, 5.0), 30.0, 2.0, 30.0, kCos30,
     1.0 - kSin30, (2.0 - kCos30) / kTan30},
    {"bull", cutsim_tool::Bull(1.0, 0.4, 5.0), 30.0, 2.0, 30.0, 0.6 + 0.4 * kCos30, 0.4 * (1.0 - kSin30),
     (2.0 - 0.6 - 0.4 * kCos30) / kTan30},
    {"95 degrees uses 89", cutsim_tool::Flat(1.0, 5.0), 95.0, 2.0, 89.0, 1.0, 0.0,
     1.0 / std::tan(89.0 * std::numbers::pi / 180.0)},
    // A shaft narrower than the cone's start: no taper rather than a
    // negative height.
    {"shaft below r_t: no taper", cutsim_tool::Flat(1.0, 5.0), 10.0, 0.5, 0.0, 0.0, 0.0, 0.0},
    {"shaft equal to r_t: no taper", cutsim_tool::Flat(1.0, 5.0), 10.0, 1.0, 0.0, 0.0, 0.0, 0.0},
    {"angle 0: no taper", cutsim_tool::Ball(1.0, 5.0), 0.0, 3.0, 0.0, 0.0, 0.0, 0.0},
};

TEST(CutsimTool, SetTaper)
{
    for (const TaperCase& c : kTapers) {
        SCOPED_TRACE(c.name);
        cutsim_tool tool = c.tool;
        tool.SetTaper(c.angle, c.shaft);
        EXPECT_EQ(tool.taperAngle, c.expectAngle);
        EXPECT_EQ(tool.HasTaper(), c.expectAngle != 0.0);
        EXPECT_NEAR(tool.taperStartRadius, c.startRadius, 1e-12);
        EXPECT_NEAR(tool.taperStartHeight, c.startHeight, 1e-12);
        EXPECT_NEAR(tool.taperHeight, c.height, 1e-9);
        EXPECT_GE(tool.taperHeight, 0.0);
        EXPECT_EQ(tool.shaftRadius, c.expectAngle != 0.0 ? c.shaft : 0.0);
        // The tip is untouched.
        EXPECT_EQ(tool.kind, c.tool.kind);
        EXPECT_EQ(tool.radius, c.tool.radius);
        EXPECT_EQ(tool.cornerRadius, c.tool.cornerRadius);
    }
}

TEST(CutsimTool, RecordsOfEachKind)
{
    const cutsim_tool none;
    EXPECT_EQ(none.kind, cutsim_kind::flat);
    EXPECT_EQ(none.radius, 1.0);
    EXPECT_EQ(none.cornerRadius, 0.0);
    EXPECT_FALSE(none.HasTaper());
    EXPECT_EQ(cutsim_tool::Ball(3.0, 9.0).cornerRadius, 3.0);
    EXPECT_EQ(cutsim_tool::Ball(3.0, 9.0).kind, cutsim_kind::ball);
    EXPECT_EQ(cutsim_tool::Flat(3.0, 9.0).cornerRadius, 0.0);
    EXPECT_EQ(cutsim_tool::Bull(3.0, 0.5, 9.0).kind, cutsim_kind::bull);
    EXPECT_EQ(cutsim_tool::Bull(3.0, 0.5, 9.0).fluteLength, 9.0);
}

}  // namespace

}  // namespace cutsim_shapes_test
