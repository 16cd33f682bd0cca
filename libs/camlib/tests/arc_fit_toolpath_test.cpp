#include "camlib/arc_fit_toolpath.h"

#include "camlib/move.h"
#include "camlib/path_linker.h"
#include "rv/arc_fit.h"
#include "rv/polyline.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace arc_fit_toolpath_test {

namespace {

using namespace camlib::test;

// count points on the circle about (cx, cy) of radius r, from angle a0
// (degrees) through sweep degrees (negative: clockwise), with z(i).
CPolyline Arc(double cx, double cy, double r, double a0, double sweep, int count,
              const std::function<double(int)>& z)
{
    CPolyline p;
    for (int i = 0; i < count; ++i) {
        const double a = (a0 + sweep * i / (count - 1)) * std::numbers::pi / 180.0;
        p.Add(cx + r * std::cos(a), cy + r * std::sin(a), z(i));
    }
    return p;
}

// As Arc, level at z = 0, each point moved radially by noise × a uniform
// value in [-1, 1] from a generator seeded with seed; the first and last
// points too (a closed circle keeps its last point on its first).
CPolyline NoisyArc(double cx, double cy, double r, double a0, double sweep, int count, double noise,
                   std::uint32_t seed)
{
    std::mt19937 random(seed);
    CPolyline p = Arc(cx, cy, r, a0, sweep, count, [](int) { return 0.0; });
    for (Point& q : p.points_) {
        const double u = 2.0 * (random() / 4294967295.0) - 1.0;
        const double scale = (r + noise * u) / r;
        q = Point(cx + (q.x - cx) * scale, cy + (q.y - cy) * scale, 0.0);
    }
    if (std::fabs(std::fabs(sweep) - 360.0) < 1e-9) p.points_.back() = p.First();
    return p;
}

CPolyline Line(Point a, Point b, int count)
{
    CPolyline p;
    for (int i = 0; i < count; ++i) p.Add(a + (b - a) * (double(i) / (count - 1)));
    return p;
}

CPolyline Then(CPolyline a, const CPolyline& b)
{
    // b starts where a ends: its first point is not repeated.
    a.points_.insert(a.points_.end(), b.points_.begin() + 1, b.points_.end());
    return a;
}

std::vector<OutputCall> Emit(const std::vector<std::shared_ptr<CMove>>& moves)
{
    RecordingOutput out;
    for (const auto& m : moves) m->Emit(&out);
    return out.calls;
}

struct ArcSeen {
    Point centre, start, end;
    bool ccw;
};

std::vector<ArcSeen> Arcs(const std::vector<OutputCall>& calls)
{
    std::vector<ArcSeen> arcs;
    for (const OutputCall& c : calls)
        if (c.kind == OutputCall::Kind::ArcXY) arcs.push_back({c.a, c.b, c.c, c.flag});
    return arcs;
}

// The emitted path, arcs drawn through points 1 degree apart.
CPolyline Trace(const std::vector<OutputCall>& calls)
{
    CPolyline p;
    for (const OutputCall& c : calls) {
        if (c.kind == OutputCall::Kind::Feed) p.Add(c.a);
        if (c.kind != OutputCall::Kind::ArcXY) continue;
        const double r = c.a.DistanceXY(c.b);
        const double a0 = std::atan2(c.b.y - c.a.y, c.b.x - c.a.x);
        double sweep = std::atan2(c.c.y - c.a.y, c.c.x - c.a.x) - a0;
        if (c.flag && sweep <= 0) sweep += 2 * std::numbers::pi;
        if (!c.flag && sweep >= 0) sweep -= 2 * std::numbers::pi;
        const int n = 1 + static_cast<int>(std::fabs(sweep) / (std::numbers::pi / 180));
        for (int i = 0; i <= n; ++i) {
            const double a = a0 + sweep * i / n;
            p.Add(c.a.x + r * std::cos(a), c.a.y + r * std::sin(a), c.a.z);
        }
    }
    return p;
}

TEST(ArcFitToolpath, RunsOnCirclesBecomeArcs)
{
    const auto flat = [](int) { return -1.0; };
    struct Case {
        const char* name;
        CPolyline pass;
        double scale;
        std::vector<ArcSeen> arcs;  // expected arcs, in order
    };
    const Case cases[] = {
        // A closed circle: two half circles through the point opposite the
        // start, both counter-clockwise.
        {"full circle", Arc(0, 0, 10, 0, 360, 145, flat), 3.0,
         {{{0, 0, -1}, {10, 0, -1}, {-10, 0, -1}, true}, {{0, 0, -1}, {-10, 0, -1}, {10, 0, -1}, true}}},
        {"full circle clockwise", Arc(5, 5, 10, 90, -360, 145, flat), 3.0,
         {{{5, 5, -1}, {5, 15, -1}, {5, -5, -1}, false}, {{5, 5, -1}, {5, -5, -1}, {5, 15, -1}, false}}},
        // A U-turn between two straight legs: feed, one arc, feed.
        {"u-turn", Then(Then(Line({-20, 0, -1}, {0, 0, -1}, 21), Arc(0, 5, 5, -90, 180, 73, flat)),
                        Line({0, 10, -1}, {-20, 10, -1}, 21)),
         3.0, {{{0, 5, -1}, {0, 0, -1}, {0, 10, -1}, true}}},
        // Radius 1 is below half the scale length of 3.
        {"radius too small", Arc(0, 0, 1, 0, 180, 37, flat), 3.0, {}},
        // 10 degrees of sweep, below the 15 needed.
        {"sweep too small", Arc(0, 0, 50, 0, 10, 21, flat), 1.0, {}},
        // 3.5 mm of arc, shorter than the scale length of 5.
        {"arc too short", Arc(0, 0, 10, 0, 20, 21, flat), 5.0, {}},
        // 11 points: one fewer than an arc needs.
        {"too few points", Arc(0, 0, 10, 0, 90, 11, flat), 3.0, {}},
        {"straight", Line({0, 0, 0}, {50, 0, 0}, 51), 3.0, {}},
        // Climbing 0.02 mm a point (2.5 degrees) along the circle: not level, no arc.
        {"climbing helix", Arc(0, 0, 10, 0, 720, 289, [](int i) { return 0.02 * i; }), 3.0, {}},
        // Level half circle, then a climbing one on the same circle. The
        // fitter extends a window by XY and then finds it not level, so
        // this pass gets no arc at all; what matters is that nothing of the
        // climb is flattened.
        {"level then climbing", Then(Arc(0, 0, 10, 0, 180, 73, flat), Arc(0, 0, 10, 180, 180, 73, [](int i) {
                                         return -1.0 + 0.02 * i;
                                     })),
         3.0, {}},
        // The same the other way: a descent onto a level half circle.
        {"descending then level", Then(Arc(0, 0, 10, 0, 180, 73, [](int i) { return -1.0 + 0.02 * (72 - i); }),
                                       Arc(0, 0, 10, 180, 180, 73, flat)),
         3.0, {{{0, 0, -1}, {-10, 0, -1}, {10, 0, -1}, true}}},
        // Descending by a thousandth of a millimetre a point.
        {"slowly descending helix", Arc(0, 0, 10, 0, 360, 145, [](int i) { return -0.001 * i; }), 3.0, {}},
    };
    // Arc points come from the fitter's refined centre: 1e-3 mm; the
    // emitted path stays within the arc tolerance (0.01) of the pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<OutputCall> calls = Emit(FitArcMoves(c.pass, 0.01, 0.01, 1e-8, c.scale));
        const std::vector<ArcSeen> arcs = Arcs(calls);
        ASSERT_EQ(arcs.size(), c.arcs.size());
        for (std::size_t i = 0; i < arcs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(arcs[i].centre.Distance(c.arcs[i].centre), 0.0, 1e-3) << arcs[i].centre;
            EXPECT_NEAR(arcs[i].start.Distance(c.arcs[i].start), 0.0, 1e-3) << arcs[i].start;
            EXPECT_NEAR(arcs[i].end.Distance(c.arcs[i].end), 0.0, 1e-3) << arcs[i].end;
            EXPECT_EQ(arcs[i].ccw, c.arcs[i].ccw);
        }
        // Nothing strays from the pass, and the path ends where it does.
        const CPolyline traced = Trace(calls);
        ASSERT_GT(traced.Size(), 0);
        EXPECT_LE(traced.MaxDistanceXY(c.pass), 0.011);
        EXPECT_LE(c.pass.MaxDistanceXY(traced), 0.011);
        EXPECT_NEAR(traced.Last().Distance(c.pass.Last()), 0.0, 1e-5);
        // Nor is any point flattened away from the pass's heights.
        for (const Point& p : traced.points_) EXPECT_LE(c.pass.Distance(p), 0.011) << p;
    }
}

TEST(ArcFitToolpath, OfArcsStartingCloseTogetherTheLongestWins)
{
    // 16 points 1 degree apart on a circle of radius 10, then, turning on
    // without a kink, 120 points on a circle of radius 20. The arc found
    // from the first point bends too tightly to follow the wide circle far;
    // an arc from a start a few points before the joint (within twelve
    // points of the first) takes in the last points of the tight circle
    // and the whole wide one. It covers more and is taken (of those whose
    // points stay within the tolerance of a circle through both ends): one
    // arc, to the end of the pass, after straight feeds.
    CPolyline pass = Arc(0, 0, 10, 0, 15, 16, [](int) { return 0.0; });
    const double joint = 15.0 * std::numbers::pi / 180.0;
    const double cx = -10.0 * std::cos(joint), cy = -10.0 * std::sin(joint);  // 20 from the joint
    for (int i = 1; i <= 120; ++i) {
        const double a = joint + 0.5 * i * std::numbers::pi / 180.0;
        pass.Add(cx + 20.0 * std::cos(a), cy + 20.0 * std::sin(a), 0.0);
    }
    const std::vector<OutputCall> calls = Emit(FitArcMoves(pass, 0.01, 0.01, 1e-8, 3.0));
    const std::vector<ArcSeen> arcs = Arcs(calls);
    ASSERT_EQ(arcs.size(), 1u);
    int startIndex = -1;
    for (int i = 0; i < pass.Size(); ++i)
        if (arcs[0].start.DistanceXY(pass[i]) < 1e-5) startIndex = i;  // float moves
    EXPECT_GE(startIndex, 1);
    EXPECT_LE(startIndex, 12);
    EXPECT_NEAR(arcs[0].end.DistanceXY(pass.Last()), 0.0, 1e-5);
    // The arc's ends lie at one radius and every point it covers within the
    // tolerance (0.01) of it; 1e-3 more for the traced chords (0.5 degree
    // apart on radius 20) and the floats of the moves.
    EXPECT_LE(pass.MaxDistanceXY(Trace(calls)), 0.011);
    EXPECT_LE(Trace(calls).MaxDistanceXY(pass), 0.011);
}

// The index of the first point of pass from index from on that the moves
// write as p (they keep floats), or -1.
int IndexOf(const CPolyline& pass, const Point& p, int from)
{
    for (int i = from; i < pass.Size(); ++i)
        if (Point(Pointf(pass[i])).DistanceXY(p) == 0) return i;
    return -1;
}

TEST(ArcFitToolpath, ArcEndsLieAtOneRadiusWithThePointsWithinTheTolerance)
{
    const double tolerance = 0.01;
    struct Case {
        const char* name;
        double r, sweep;  // mm, degrees
        int count;
        double scale;  // limits the arcs' radius to [0.5, 100] × scale and their length to scale
    };
    // Points up to half the tolerance off the circle, the ends too: the
    // fitter's centre stands among them, off the bisector of the ends.
    const Case cases[] = {
        {"radius 0.5", 0.5, 150, 41, 0.5},
        {"radius 2", 2, 120, 61, 1},
        {"radius 20", 20, 90, 121, 3},
        {"radius 200", 200, 40, 141, 3},
        {"radius 20 clockwise", 20, -200, 201, 3},
        {"closed circle of radius 20", 20, 360, 241, 3},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            const CPolyline pass = NoisyArc(3, -2, c.r, 30, c.sweep, c.count, 0.5 * tolerance, seed);
            const std::vector<ArcSeen> arcs = Arcs(Emit(FitArcMoves(pass, tolerance, tolerance, 1e-8, c.scale)));
            ASSERT_GE(arcs.size(), 1u);
            int from = 0;
            for (std::size_t j = 0; j < arcs.size(); ++j) {
                const ArcSeen& arc = arcs[j];
                const double r = arc.start.DistanceXY(arc.centre);
                // The moves keep float coordinates: rounding moves each point
                // by up to 2^-24 of its size, the radii by less than 1e-6 of
                // the centre's distance from the origin plus the radius.
                const double rounding = 1e-6 * (Point(arc.centre.x, arc.centre.y, 0).Length() + r);
                EXPECT_LE(std::fabs(arc.end.DistanceXY(arc.centre) - r), rounding);
                const int first = IndexOf(pass, arc.start, from);
                ASSERT_GE(first, 0) << arc.start;
                int last = IndexOf(pass, arc.end, first + 1);
                if (last < 0) {
                    // A full circle: the second half goes on from the point
                    // opposite the start about the same centre.
                    ASSERT_LT(j + 1, arcs.size());
                    const ArcSeen& half = arcs[++j];
                    EXPECT_EQ(half.start, arc.end);
                    EXPECT_EQ(half.centre, arc.centre);
                    EXPECT_LE(std::fabs(half.end.DistanceXY(half.centre) - r), rounding);
                    last = IndexOf(pass, half.end, first + 1);
                }
                ASSERT_GT(last, first) << arc.end;
                from = last;
                for (int i = first; i <= last; ++i)
                    EXPECT_LE(std::fabs(pass[i].DistanceXY(arc.centre) - r), tolerance + rounding) << i;
            }
        }
    }
}

TEST(ArcFitToolpath, ARunThatCannotHaveItsEndsAtOneRadiusStaysStraight)
{
    // 7 points 1 degree apart on a circle of radius 8, then, turning on
    // without a kink, 24 points 0.5 degree apart on one of radius 20. The
    // fitter finds one arc over all of them, within the tolerance of its
    // middle radius; but the moves cut it at the radius of its ends, and no
    // circle through both ends comes within the tolerance of every point
    // between, nor does any shorter arc. The pass is cut straight: feeds
    // through its points reduced with 0.2 × the tolerance.
    CPolyline pass;
    for (int i = 0; i < 7; ++i) {
        const double a = (i - 6) * std::numbers::pi / 180.0;
        pass.Add(8.0 * std::cos(a), 8.0 * std::sin(a), 0.0);
    }
    for (int i = 1; i <= 24; ++i) {
        const double a = 0.5 * i * std::numbers::pi / 180.0;
        pass.Add(-12.0 + 20.0 * std::cos(a), 20.0 * std::sin(a), 0.0);
    }
    FittedArc found{};
    ASSERT_TRUE(ArcFitter(0.01, 1e-8, 12, 1.5, 300, 3, 15).Fit(pass, 0, found));
    EXPECT_EQ(found.startIndex, 0);
    EXPECT_EQ(found.endIndex, pass.Size() - 1);

    const std::vector<OutputCall> calls = Emit(FitArcMoves(pass, 0.01, 0.01, 1e-8, 3.0));
    EXPECT_TRUE(Arcs(calls).empty());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), FeedCall(Point(Pointf(pass.First()))));
    EXPECT_EQ(calls.back(), FeedCall(Point(Pointf(pass.Last()))));
    // 0.002 of reduction, 1e-5 for the moves' floats.
    EXPECT_LE(pass.MaxDistanceXY(Trace(calls)), 0.002 + 1e-5);
}

TEST(ArcFitToolpath, AHelixStaysAChainOfFeedsThroughEveryHeight)
{
    // Every point of a climbing helix is cut at its own height.
    const CPolyline helix = Arc(0, 0, 10, 0, 720, 289, [](int i) { return 0.02 * i; });
    const std::vector<OutputCall> calls = Emit(FitArcMoves(helix, 0.01, 0.01, 1e-8, 3.0));
    RecordingOutput expected;
    for (const Point& p : helix.points_) expected.Feed(Point(Pointf(p)));
    EXPECT_EQ(calls, expected.calls);
}

TEST(ArcFitToolpath, StraightPassIsReducedToItsCorners)
{
    CPolyline zigzag = Then(Line({0, 0, 0}, {10, 0, 0}, 11), Line({10, 0, 0}, {10, 10, 0}, 11));
    const std::vector<OutputCall> calls = Emit(FitArcMoves(zigzag, 0.01, 0.01, 1e-8, 3.0));
    EXPECT_EQ(calls, (std::vector<OutputCall>{FeedCall({0, 0, 0}), FeedCall({10, 0, 0}), FeedCall({10, 10, 0})}));
}

TEST(ArcFitSettings, ShortPassesAreDroppedAndTheOthersStay)
{
    struct Case {
        const char* name;
        bool enabled;
        int chains;
    };
    // With fitting on the one-point pass is dropped; off, it becomes a
    // piece of its own. Either way the passes after it are still added.
    const Case cases[] = {{"fitting on", true, 2}, {"fitting off", false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathLinker linker;
        ArcFitSettings settings(0.01, 0.01, 1e-8, 3.0, &linker);
        settings.SetEnabled(c.enabled);
        settings.AddPath(Line({0, 0, 0}, {10, 0, 0}, 3));
        settings.AddPath(Line({20, 0, 0}, {20, 0, 0}, 1));
        settings.AddPath(CPolyline());
        settings.AddPath(Line({30, 0, 0}, {40, 0, 0}, 3));
        std::vector<std::shared_ptr<CMove>> moves;
        linker.Output(moves);
        int chains = 0;
        for (const OutputCall& call : Emit(moves)) chains += call.kind == OutputCall::Kind::Retract;
        EXPECT_EQ(chains, c.chains);
    }
}

TEST(ArcFitSettings, FittedPassIsOnePieceFromItsFirstToItsLastPoint)
{
    PathLinker linker;
    ArcFitSettings settings(0.01, 0.01, 1e-8, 3.0, &linker);
    const CPolyline circle = Arc(0, 0, 10, 0, 360, 145, [](int) { return -2.0; });
    settings.AddPath(circle);
    ASSERT_EQ(linker.Unplaced().size(), 1u);
    EXPECT_EQ(linker.Unplaced()[0].start, circle.First());
    EXPECT_EQ(linker.Unplaced()[0].end, circle.Last());
}

}  // namespace

}  // namespace arc_fit_toolpath_test
