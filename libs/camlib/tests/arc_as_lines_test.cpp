#include "camlib/output.h"

#include "camlib/moves_only_output.h"
#include "camlib/tool.h"
#include "rv/rigid_transform.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace arc_as_lines_test {

namespace {

using namespace camlib::test;

struct ArcCase {
    const char* name;
    Point centre;
    double radius;
    double startDeg;  // angle of the start about the centre
    double endDeg;    // angle of the end
    bool ccw;
    double tolerance;
    double startZ;  // heights of start and end; the arc keeps the centre's
    double endZ;
    double sweepDeg;  // expected signed sweep, worked out by hand
    int segments;     // expected count, -1: ceil(|sweep| / acos((r - t) / r))
};

// Angles and radii in these rows sit away from the step boundaries, so that
// the expected counts do not hang on the last bit of a division.
const ArcCase kArcs[] = {
    // acos(0.999) = 0.0447 rad: 35.1 steps in a quarter circle.
    {"quarter ccw r1", Point(0, 0, 0), 1.0, 0, 90, true, 0.001, 0, 0, 90, 36},
    {"quarter cw r1", Point(0, 0, 0), 1.0, 90, 0, false, 0.001, 0, 0, -90, 36},
    {"three quarters cw", Point(5, -3, 2), 4.0, 0, 90, false, 0.01, 2, 2, -270, -1},
    {"across zero ccw", Point(1, 1, 0), 10.0, 350, 10, true, 0.005, 0, 0, 20, -1},
    {"across zero cw", Point(1, 1, 0), 10.0, 350, 10, false, 0.005, 0, 0, -340, -1},
    {"full circle ccw", Point(-2, 7, -1), 3.0, 45, 45, true, 0.001, -1, -1, 360, -1},
    // A clockwise arc back to its start is a full turn too, as a controller
    // reads G2 with the end on the start.
    {"full circle cw", Point(-2, 7, -1), 3.0, 45, 45, false, 0.001, -1, -1, -360, -1},
    // Radius not above the tolerance: steps of one radian.
    {"half circle tiny radius", Point(0, 0, 0), 0.001, 0, 180, true, 0.001, 0, 0, 180, 4},
    // Start and end at other heights than the centre: a flat arc at the
    // centre's height.
    {"helical ccw", Point(0, 0, -1), 2.0, 30, 300, true, 0.002, 0, -2, 270, -1},
    {"helical cw", Point(0, 0, -1), 2.0, 30, 300, false, 0.002, 5, -7, -90, -1},
    {"large radius fine tolerance", Point(100, 100, 0), 500.0, 10, 100, true, 1e-6, 0, 0, 90, -1},
};

double Rad(double deg)
{
    return deg * std::numbers::pi / 180.0;
}

Point OnCircle(const Point& c, double r, double deg, double z)
{
    return Point(c.x + r * std::cos(Rad(deg)), c.y + r * std::sin(Rad(deg)), z);
}

// The signed angle from a to b about c, in (-π, π].
double Turn(const Point& c, const Point& a, const Point& b)
{
    const double ax = a.x - c.x, ay = a.y - c.y, bx = b.x - c.x, by = b.y - c.y;
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
}

TEST(ArcAsLines, ChordsStayWithinTheToleranceOfTheArc)
{
    for (const ArcCase& arc : kArcs) {
        SCOPED_TRACE(arc.name);
        const Point start = OnCircle(arc.centre, arc.radius, arc.startDeg, arc.startZ);
        const Point end = OnCircle(arc.centre, arc.radius, arc.endDeg, arc.endZ);
        RecordingOutput out;
        out.ArcAsLines(arc.centre, start, end, arc.ccw, arc.tolerance);
        const std::vector<Point> pts = out.FeedPoints();
        ASSERT_EQ(pts.size(), out.calls.size()) << "only feeds are sent";

        const double r = arc.radius, t = arc.tolerance;
        const double step = r > t ? std::acos((r - t) / r) : 1.0;
        const int expectedSegments =
            arc.segments >= 0 ? arc.segments : static_cast<int>(std::ceil(std::fabs(Rad(arc.sweepDeg)) / step));
        ASSERT_EQ(static_cast<int>(pts.size()), expectedSegments + 1);

        // Ends: the start's direction and the end's angle, at radius r
        // (1e-9: a few roundings of coordinates up to 600).
        EXPECT_NEAR(pts.front().DistanceXY(start), 0.0, 1e-9);
        EXPECT_NEAR(pts.back().DistanceXY(end), 0.0, 1e-9);

        double swept = 0.0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            EXPECT_EQ(pts[i].z, arc.centre.z) << "point " << i;
            EXPECT_NEAR(pts[i].DistanceXY(arc.centre), r, 1e-9) << "point " << i;
            if (i == 0) continue;
            const double turn = Turn(arc.centre, pts[i - 1], pts[i]);
            EXPECT_EQ(turn > 0.0, arc.ccw) << "segment " << i << " turns the wrong way";
            EXPECT_LE(std::fabs(turn), step + 1e-12) << "segment " << i;
            swept += turn;
            // The chord's midpoint lies inside the circle; its distance to
            // the arc is the sagitta, which must not pass the tolerance.
            const Point mid = (pts[i - 1] + pts[i]) * 0.5;
            const double sagitta = r - mid.DistanceXY(arc.centre);
            EXPECT_GE(sagitta, -1e-9) << "segment " << i;
            EXPECT_LE(sagitta, t + 1e-12) << "segment " << i;
        }
        EXPECT_NEAR(swept, Rad(arc.sweepDeg), 1e-9);
    }
}

TEST(ArcAsLines, ClockwiseAndCounterClockwiseOfEqualSweepHaveEqualCounts)
{
    // Tolerance 0.001 on radius 1: a step of acos(0.999). Sweeps of 2.5
    // steps either way make 3 segments.
    const double step = std::acos(0.999);
    const Point centre(0, 0, 0);
    const Point start(1, 0, 0);
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw ? "ccw" : "cw");
        const double a = ccw ? 2.5 * step : -2.5 * step;
        RecordingOutput out;
        out.ArcAsLines(centre, start, Point(std::cos(a), std::sin(a), 0), ccw, 0.001);
        EXPECT_EQ(out.calls.size(), 4u);
    }
}

TEST(ArcAsLines, SendsNothingForADegenerateArc)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Point centre, start, end;
    } const cases[] = {
        {"start on centre", Point(1, 1, 0), Point(1, 1, 5), Point(2, 1, 0)},
        {"end on centre", Point(1, 1, 0), Point(2, 1, 0), Point(1, 1, -3)},
        {"NaN centre", Point(nan, 0, 0), Point(1, 0, 0), Point(0, 1, 0)},
        {"infinite end", Point(0, 0, 0), Point(1, 0, 0), Point(inf, 1, 0)},
        {"NaN height", Point(0, 0, nan), Point(1, 0, 0), Point(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool ccw : {true, false}) {
            RecordingOutput out;
            out.ArcAsLines(c.centre, c.start, c.end, ccw, 0.001);
            EXPECT_TRUE(out.calls.empty());
        }
    }
}

TEST(ArcAsLines, ToleranceWithoutAStepFallsBackToHalfARadian)
{
    // A tolerance of zero, a negative one or NaN gives no usable step:
    // half-radian steps, so a half circle becomes ceil(π / 0.5) = 7 segments.
    for (double tolerance : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(tolerance);
        RecordingOutput out;
        out.ArcAsLines(Point(0, 0, 0), Point(10, 0, 0), Point(-10, 0, 0), true, tolerance);
        EXPECT_EQ(out.calls.size(), 8u);
    }
}

// The moves, left pure by COutput, on MovesOnlyOutput, which overrides
// none of the defaults tested below.
class MinimalOutput : public MovesOnlyOutput {
public:
    std::vector<double> plunges;
    void Retract() override {}
    void Plunge(double z) override { plunges.push_back(z); }
    void Rapid(const Point&) override {}
    void RapidXY(const Point&) override {}
    void RapidZ(double) override {}
    void Feed(const Point&) override {}
    void ArcXY(const Point&, const Point&, const Point&, bool) override {}
};

TEST(COutput, BaseDefaults)
{
    MinimalOutput out;
    out.Drill(-4.5);
    EXPECT_EQ(out.plunges, std::vector<double>{-4.5});
    EXPECT_TRUE(out.ToolChange(MakeDefaultOperationTool()));
    EXPECT_TRUE(out.ToolChange(nullptr));
    EXPECT_TRUE(out.SetStock(RigidTransform(), nullptr));
    EXPECT_TRUE(out.Start());
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.CommentText("x"));
    out.SetExtents(Point(0, 0, 0), Point(1, 1, 1));  // accepted, ignored
}

TEST(COutput, CommentForwardsToCommentTextUnchanged)
{
    RecordingOutput out;
    out.Comment("T1 \xe2\x8c\x80 6 mm; (x)");
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0], CommentCall("T1 \xe2\x8c\x80 6 mm; (x)"));
}

}  // namespace

}  // namespace arc_as_lines_test
