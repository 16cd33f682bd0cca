// The cutter-location net: its size, when a build is reused, cancellation and
// refused input, and the queries (z range, level crossings against the
// analytic circle on a sphere, concave bends, spans at a level).
#include "camlib/cl_net.h"

#include "camlib/cl_geometry.h"
#include "rv/exception.h"
#include "rv/area_model.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "support/captured_log.h"
#include "support/cl_geometry_fixtures.h"
#include "support/profile_target.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <regex>
#include <utility>

namespace cl_net_test {

namespace {

using camlib::test::BoxOf;
using camlib::test::ChordError;
using camlib::test::FeedAsMesh;
using camlib::test::SphereCap;

const drop_cutter kFlat(1, 1, 0, 10, 1, 0);
constexpr double kFloor = -50.0;

std::shared_ptr<ProfileTarget> Profile(std::function<double(double, double)> f)
{
    return std::make_shared<ProfileTarget>(std::move(f));
}

TEST(ClNet, SizeOfTheNet)
{
    auto flat = Profile([](double, double) { return 0.0; });
    rv::cl_net net(0.001);
    EXPECT_FALSE(net.IsValid());
    rv::test::CapturedLog log("[%l] %v");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(net.Build(flat, BoundingBox(Point(0, 0, 0), Point(10, 10, 0)), 1.0, 0.1, kFlat, kFloor, 0.001,
                          MakeProgress()));
    // The build's memory use and time go to the log, nothing to standard
    // output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(std::regex_match(log.Text(), std::regex("\\[info\\] clNet memory use: [0-9.e-]+MB\n"
                                                        "\\[info\\] CLNet::Build: [0-9]+\\.[0-9]{4} seconds\n")))
        << log.Text();
    EXPECT_TRUE(net.IsValid());
    // 11 y lines, 12 x lines; the net box reaches one spacing further in x
    // and two in y.
    ASSERT_EQ(net.YLines().size(), 11u);
    ASSERT_EQ(net.XLines().size(), 12u);
    EXPECT_TRUE(net.NetBox() == BoundingBox(Point(0, 0, 0), Point(11, 12, 0)));
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Level: the refinement adds nothing to the 12 drops of each x line.
        const auto& line = net.XLines()[i];
        ASSERT_EQ(line.size(), 12u);
        for (std::size_t j = 0; j < 11; ++j) {
            const CLPoint& shared = net.YLines()[j][i];
            EXPECT_EQ(shared.x, line[j].x);
            EXPECT_EQ(shared.y, line[j].y);
            EXPECT_EQ(shared.GetFlags(), line[j].GetFlags());
            EXPECT_TRUE(shared.IsXLineDropped());
        }
        EXPECT_FLOAT_EQ(line[0].y, static_cast<float>(i));
    }
    EXPECT_EQ(net.MemoryUse(), static_cast<int>(sizeof(rv::cl_net)) + 16 * (12 * 12 + 11 * 12));

    // A box with an XY extent and no heights serves as well.
    BoundingBox flatBox;
    flatBox.ExtendX(0);
    flatBox.ExtendX(10);
    flatBox.ExtendY(0);
    flatBox.ExtendY(10);
    ASSERT_TRUE(net.Build(flat, flatBox, 1.0, 0.1, kFlat, kFloor, 0.001, MakeProgress()));
    EXPECT_EQ(net.YLines().size(), 11u);
    EXPECT_EQ(net.XLines().size(), 12u);

    // A box of no extent: one y line and two x lines, no NaN anywhere.
    ASSERT_TRUE(net.Build(flat, BoundingBox(Point(3, 3, 0), Point(3, 3, 0)), 0.5, 0.1, kFlat, kFloor, 0.001,
                          MakeProgress()));
    EXPECT_EQ(net.YLines().size(), 1u);
    EXPECT_EQ(net.XLines().size(), 2u);
    for (const auto& line : net.XLines()) {
        for (const CLPoint& p : line) EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
    }
}

TEST(ClNet, ABuildIsReusedWhenItServes)
{
    auto target = Profile([](double x, double y) { return std::sin(x) * std::cos(y); });
    const BoundingBox box(Point(0, 0, 0), Point(6, 6, 1));
    rv::cl_net net(0.001);
    ASSERT_TRUE(net.Build(target, box, 0.5, 0.05, kFlat, kFloor, 0.001, MakeProgress()));
    struct Case {
        const char* why;
        BoundingBox box;
        double spacing;
        drop_cutter cutter;
        double floor, deviation;
        bool rebuilt;
    } cases[] = {
        {"the same again", box, 0.5, kFlat, kFloor, 0.001, false},
        {"a coarser tolerance is served by the finer net", box, 0.5, kFlat, kFloor, 0.01, false},
        {"a box within 1e-5", BoundingBox(Point(0, 0, 0), Point(6 + 1e-6, 6, 1)), 0.5, kFlat, kFloor, 0.01, false},
        {"a finer tolerance", box, 0.5, kFlat, kFloor, 0.0001, true},
        {"another cutter", box, 0.5, drop_cutter(1, 1, 1, 10, 1, 0), kFloor, 0.0001, true},
        {"another spacing", box, 0.4, drop_cutter(1, 1, 1, 10, 1, 0), kFloor, 0.0001, true},
        {"another floor", box, 0.4, drop_cutter(1, 1, 1, 10, 1, 0), kFloor + 1, 0.0001, true},
        {"another box", BoundingBox(Point(0, 0, 0), Point(7, 6, 1)), 0.4, drop_cutter(1, 1, 1, 10, 1, 0), kFloor + 1,
         0.0001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const long before = target->calls;
        auto node = MakeProgress();
        EXPECT_TRUE(net.Build(target, c.box, c.spacing, 0.05, c.cutter, c.floor, c.deviation, node));
        EXPECT_EQ(target->calls > before, c.rebuilt);
        EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
    }
    // Another target object with the same surface is another target.
    auto twin = Profile([](double x, double y) { return std::sin(x) * std::cos(y); });
    const BoundingBox last(Point(0, 0, 0), Point(7, 6, 1));
    EXPECT_TRUE(net.Build(twin, last, 0.4, 0.05, drop_cutter(1, 1, 1, 10, 1, 0), kFloor + 1, 0.0001, MakeProgress()));
    EXPECT_GT(twin->calls, 0);
}

// The operations of a calculation ask for nets of a few spacings and
// cutters in turn (roughing, waterline, pencil, then a composite finish's
// waterline again): the last builds are kept, and asking again for one of
// them takes it back, point for point, without a drop; the oldest is given
// up once more builds are kept; Reset forgets them all.
TEST(ClNet, EarlierBuildsAreKeptForALaterOperation)
{
    auto target = Profile([](double x, double y) { return std::sin(x) * std::cos(y); });
    const BoundingBox box(Point(0, 0, 0), Point(6, 6, 1));
    const drop_cutter ball(1, 1, 1, 10, 1, 0);
    rv::cl_net net(0.001);
    const auto build = [&](double spacing, const drop_cutter& cutter) {
        const long before = target->calls;
        EXPECT_TRUE(net.Build(target, box, spacing, 0.05, cutter, kFloor, 0.001, MakeProgress()));
        return target->calls > before;
    };
    const auto bits = [](const std::vector<std::vector<CLPoint>>& lines) {
        std::vector<std::array<float, 3>> out;
        for (const auto& line : lines) {
            for (const CLPoint& p : line) out.push_back({p.x, p.y, p.z});
        }
        return out;
    };
    // 16 bytes a point of the net's own build.
    const auto ownBytes = [&net] {
        long long points = 0;
        for (const auto& line : net.XLines()) points += static_cast<long long>(line.size());
        for (const auto& line : net.YLines()) points += static_cast<long long>(line.size());
        return 16 * points;
    };
    ASSERT_TRUE(build(0.5, kFlat));
    const auto firstX = bits(net.XLines());
    const auto firstY = bits(net.YLines());
    long long builtBytes = ownBytes();
    ASSERT_TRUE(build(0.4, kFlat));
    builtBytes += ownBytes();
    ASSERT_TRUE(build(0.5, ball));
    builtBytes += ownBytes();
    EXPECT_EQ(net.KeptBuildCount(), 2u);
    // The memory the net reports holds the kept builds too.
    EXPECT_EQ(net.MemoryUse(), static_cast<long long>(sizeof(rv::cl_net)) + builtBytes);
    EXPECT_FALSE(build(0.5, kFlat));
    EXPECT_EQ(net.Spacing(), 0.5);
    EXPECT_EQ(bits(net.XLines()), firstX);
    EXPECT_EQ(bits(net.YLines()), firstY);
    EXPECT_FALSE(build(0.5, ball));
    EXPECT_FALSE(build(0.4, kFlat));
    // More builds than are kept: the one asked for longest ago goes.
    for (std::size_t k = 0; k <= rv::cl_net::kKeptBuilds; ++k) {
        ASSERT_TRUE(build(0.3 + 0.01 * static_cast<double>(k), ball));
    }
    EXPECT_EQ(net.KeptBuildCount(), rv::cl_net::kKeptBuilds);
    EXPECT_TRUE(build(0.5, ball));
    net.Reset();
    EXPECT_FALSE(net.IsValid());
    EXPECT_EQ(net.KeptBuildCount(), 0u);
    EXPECT_TRUE(build(0.3, ball));
}

TEST(ClNet, ACancelledBuildLeavesNoNet)
{
    auto target = Profile([](double x, double) { return 0.1 * x; });
    const BoundingBox box(Point(0, 0, 0), Point(5, 5, 0));
    rv::cl_net net(0.001);
    auto cancelled = MakeProgress();
    cancelled->Cancel();
    EXPECT_FALSE(net.Build(target, box, 0.5, 0.05, kFlat, kFloor, 0.001, cancelled));
    EXPECT_FALSE(net.IsValid());
    EXPECT_TRUE(net.XLines().empty());
    EXPECT_TRUE(net.YLines().empty());
    // The same request again builds a whole net.
    const long before = target->calls;
    EXPECT_TRUE(net.Build(target, box, 0.5, 0.05, kFlat, kFloor, 0.001, MakeProgress()));
    EXPECT_GT(target->calls, before);
    EXPECT_TRUE(net.IsValid());
}

TEST(ClNet, ABuildCancelledHalfWayLeavesNoStaleNet)
{
    // A finished net, then a build with another spacing cancelled by the
    // surface itself after 200 drops (on the pool's workers): the half-built
    // net is forgotten, so asking for it again drops it afresh, and asking
    // again for the first net takes back the finished one that was kept,
    // not what is left of the cancelled one.
    std::shared_ptr<rv::progress> cancelling;
    std::atomic<long> drops{0};
    auto target = Profile([&](double x, double y) {
        if (cancelling && drops.fetch_add(1) == 200) cancelling->Cancel();
        return std::sin(x) * std::cos(y);
    });
    const BoundingBox box(Point(0, 0, 0), Point(6, 6, 1));
    rv::cl_net net(0.001);
    ASSERT_TRUE(net.Build(target, box, 0.5, 0.05, kFlat, kFloor, 0.001, MakeProgress()));
    const auto first = net.XLines();

    cancelling = MakeProgress();
    EXPECT_FALSE(net.Build(target, box, 0.25, 0.05, kFlat, kFloor, 0.001, cancelling));
    EXPECT_GT(drops.load(), 200);
    EXPECT_FALSE(net.IsValid());
    EXPECT_TRUE(net.XLines().empty());
    EXPECT_TRUE(net.YLines().empty());
    cancelling.reset();

    for (const auto& [spacing, dropped] : {std::pair{0.25, true}, std::pair{0.5, false}}) {
        SCOPED_TRACE(spacing);
        const long before = target->calls;
        ASSERT_TRUE(net.Build(target, box, spacing, 0.05, kFlat, kFloor, 0.001, MakeProgress()));
        EXPECT_EQ(target->calls > before, dropped);
        EXPECT_TRUE(net.IsValid());
    }
    // The net built again equals the first one.
    ASSERT_EQ(net.XLines().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(net.XLines()[i].size(), first[i].size());
        for (std::size_t k = 0; k < first[i].size(); ++k) {
            EXPECT_EQ(net.XLines()[i][k].z, first[i][k].z);
        }
    }
}

TEST(ClNet, BadRequestsAreRefusedAndChangeNothing)
{
    auto target = Profile([](double, double) { return 0.0; });
    const BoundingBox box(Point(0, 0, 0), Point(5, 5, 0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* why;
        std::shared_ptr<cam::DropCutterTarget> target;
        BoundingBox box;
        double spacing, resolution;
    } cases[] = {
        {"spacing 0 (would never end)", target, box, 0.0, 0.05},
        {"a negative spacing", target, box, -0.5, 0.05},
        {"a spacing that is not a number", target, box, nan, 0.05},
        {"an infinite spacing", target, box, inf, 0.05},
        {"resolution 0 (unbounded bisection)", target, box, 0.5, 0.0},
        {"a negative resolution", target, box, 0.5, -1.0},
        {"no target", nullptr, box, 0.5, 0.05},
        {"an empty box", target, BoundingBox(), 0.5, 0.05},
        {"a box that is not finite", target, BoundingBox(Point(0, 0, 0), Point(inf, 5, 0)), 0.5, 0.05},
        {"a net too large to count", target, BoundingBox(Point(0, 0, 0), Point(1e12, 1, 0)), 0.001, 0.05},
    };
    rv::cl_net net(0.001);
    ASSERT_TRUE(net.Build(target, box, 0.5, 0.05, kFlat, kFloor, 0.001, MakeProgress()));
    const std::size_t lines = net.XLines().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            net.Build(c.target, c.box, c.spacing, c.resolution, kFlat, kFloor, 0.001, MakeProgress());
            ADD_FAILURE() << "accepted";
        } catch (const rv::Exception&) {
        } catch (const std::length_error&) {
        }
        EXPECT_TRUE(net.IsValid());
        EXPECT_EQ(net.XLines().size(), lines);
    }
}

TEST(ClNet, LevelCrossingsOnASphereLieOnTheCircle)
{
    // A ball of radius r on a sphere of radius S rests with its centre S + r
    // from the sphere's: at level z the tip stands over the circle of
    // radius sqrt((S + r)² − (z + r)²).
    const double S = 20.0, r = 2.0;
    const auto cap = SphereCap(S, 2.0, 4.0, 75.0);
    const double chord = ChordError(cap, S);
    auto sphere = MakeClGeometry(BoxOf(cap), static_cast<int>(cap.size()), 1e-6, true);
    FeedAsMesh(*sphere, cap, false);
    sphere->Finalize(MakeProgress());
    const drop_cutter ball(r, r, r, 20, r, 0);
    rv::cl_net net(0.001);
    const double deviation = 0.001;
    ASSERT_TRUE(net.Build(sphere, BoundingBox(Point(-20, -20, 0), Point(20, 20, 20)), 0.5, 0.05, ball, kFloor,
                          deviation, MakeProgress()));

    double minZ = 0, maxZ = 0;
    ASSERT_TRUE(net.GetZRange(minZ, maxZ, true, BoundingBox(Point(-5, -5, 0), Point(5, 5, 0))));
    EXPECT_NEAR(maxZ, S, 1e-4);
    EXPECT_NEAR(minZ, std::sqrt(22.0 * 22.0 - 50.0) - r, chord + 0.01);
    // A box with no point in it.
    double untouchedMin = 7, untouchedMax = 8;
    EXPECT_FALSE(net.GetZRange(untouchedMin, untouchedMax, false, BoundingBox(Point(100, 100, 0), Point(101, 101, 0))));
    EXPECT_EQ(untouchedMin, 7);
    EXPECT_EQ(untouchedMax, 8);

    for (double z : {10.0, 15.0, 18.0}) {
        SCOPED_TRACE(testing::Message() << "level " << z);
        const double radius = std::sqrt((S + r) * (S + r) - (z + r) * (z + r));
        // Heights are off by at most the chord error along the normal (more
        // in z where the sphere slopes) plus the refinement's deviation limit
        // twice (chords of the lines); across the circle the tip height
        // changes by radius / (z + r) per mm.
        const double cosTilt = (z + r) / (S + r);
        const double tolerance = (chord / cosTilt + 2 * deviation + 1e-4) * (z + r) / radius;
        ClPointList crossings;
        ASSERT_TRUE(net.FindLevelCrossings(crossings, z));
        ASSERT_GT(crossings.size(), 100u);
        for (const CLPoint& p : crossings) {
            ASSERT_FLOAT_EQ(p.z, static_cast<float>(z));
            ASSERT_NEAR(std::hypot(p.x, p.y), radius, tolerance) << Point(p);
            // Rising through the level towards the sphere's centre.
            const int tag = p.GetTag();
            if (tag == 1) {
                ASSERT_LT(p.x, 0.0f);
            }
            if (tag == 2) {
                ASSERT_GT(p.x, 0.0f);
            }
            if (tag == 3) {
                ASSERT_LT(p.y, 0.0f);
            }
            if (tag == 4) {
                ASSERT_GT(p.y, 0.0f);
            }
            ASSERT_GE(tag, 1);
            ASSERT_LE(tag, 4);
            ASSERT_FALSE(p.HasNoNormal());
            ASSERT_LE(p.GetNormalZ(), 1.0);
        }
    }
    ClPointList crossings;
    EXPECT_TRUE(net.FindLevelCrossings(crossings, S + 1));
    EXPECT_TRUE(crossings.empty());
}

// Spans handed to an area model.
class SpanRecorder : public iarea_model {
public:
    bool InitRows(double, double, int, double, double) override { return true; }
    bool InitGrid(double x0, double y0, int nx, int ny, double step) override
    {
        grid = {x0, y0, static_cast<double>(nx), static_cast<double>(ny), step};
        rows.assign(static_cast<std::size_t>(ny), {});
        columns.assign(static_cast<std::size_t>(nx), {});
        return true;
    }
    bool IsValid() const override { return true; }
    void AddFrame() override {}
    void AddRowSpan(int row, double a, double b) override { rows.at(static_cast<std::size_t>(row)).push_back({a, b}); }
    void AddColumnSpan(int column, double a, double b) override
    {
        columns.at(static_cast<std::size_t>(column)).push_back({a, b});
    }
    void Offset(double) override {}
    void Invert() override {}
    bool GetContours(std::vector<CPolyline>&, std::vector<CPolyline>&) override { return true; }
    void AddDisc(double, double, double) override {}
    void Reserved1(double, double, double) override {}
    void Reserved2(double, double, double) override {}

    std::vector<double> grid;
    std::vector<std::vector<std::pair<double, double>>> rows, columns;
};

TEST(ClNet, SpansAtALevel)
{
    // A plateau at 2 for 3 <= x <= 6, 0 elsewhere; level lines along x.
    auto plateau = Profile([](double x, double) { return x >= 3.0 && x <= 6.0 ? 2.0 : 0.0; });
    rv::cl_net net(0.001);
    ASSERT_TRUE(net.Build(plateau, BoundingBox(Point(0, 0, 0), Point(9, 2, 0)), 1.0, 1.0, kFlat, kFloor, 0.001,
                          MakeProgress()));
    SpanRecorder model;
    ASSERT_TRUE(net.Visit(model, 1.0));
    EXPECT_EQ(model.grid, (std::vector<double>{0, 0, 10, 4, 1.0}));
    // Every row: between the level's crossings of the segments that climb
    // onto the plateau (2 to 3) and leave it (6 to 7).
    for (const auto& row : model.rows) {
        ASSERT_EQ(row.size(), 1u);
        EXPECT_DOUBLE_EQ(row[0].first, 2.5);
        EXPECT_DOUBLE_EQ(row[0].second, 6.5);
    }
    // Columns on the plateau stand above the level along their whole length
    // and run to the net box's end; the others lie below and give nothing.
    for (std::size_t k = 0; k < model.columns.size(); ++k) {
        SCOPED_TRACE(k);
        if (k >= 3 && k <= 6) {
            ASSERT_EQ(model.columns[k].size(), 1u);
            EXPECT_DOUBLE_EQ(model.columns[k][0].first, 0.0);
            EXPECT_DOUBLE_EQ(model.columns[k][0].second, net.NetBox().max.y);
        } else {
            EXPECT_TRUE(model.columns[k].empty());
        }
    }
    // A level between two heights of a slope starts a span at the crossing.
    auto slope = Profile([](double x, double) { return x; });
    ASSERT_TRUE(net.Build(slope, BoundingBox(Point(0, 0, 0), Point(4, 1, 0)), 1.0, 1.0, kFlat, kFloor, 0.001,
                          MakeProgress()));
    ASSERT_TRUE(net.Visit(model, 2.5));
    ASSERT_EQ(model.rows[0].size(), 1u);
    EXPECT_DOUBLE_EQ(model.rows[0][0].first, 2.5);
    EXPECT_DOUBLE_EQ(model.rows[0][0].second, net.NetBox().max.x);
}

TEST(ClNet, ConcaveBendsAreReportedOnce)
{
    struct Case {
        const char* why;
        std::function<double(double, double)> f;
        int tag;  // 0: nothing reported
    } cases[] = {
        {"level, then rising: concave, rising on balance", [](double x, double) { return std::max(0.0, x - 1.0); }, 2},
        {"falling, then level: concave", [](double x, double) { return std::max(0.0, 1.0 - x); }, 1},
        {"level, then falling: convex", [](double x, double) { return std::min(0.0, 1.0 - x); }, 0},
        {"straight", [](double x, double) { return 0.5 * x; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rv::cl_net net(0.001);
        // Lines at x = 0, 1, 2, 3 (the net box reaches one spacing past 2).
        ASSERT_TRUE(net.Build(Profile(c.f), BoundingBox(Point(0, 0, 0), Point(2, 0, 0)), 1.0, 0.1, kFlat, kFloor,
                              0.001, MakeProgress()));
        ClPointList bends;
        ASSERT_TRUE(net.FindBendPoints(bends, 30.0));
        if (c.tag == 0) {
            EXPECT_TRUE(bends.empty());
            continue;
        }
        // One bend on each of the two x lines, at x = 1; the y lines run
        // straight.
        ASSERT_EQ(bends.size(), 2u);
        for (const CLPoint& p : bends) {
            EXPECT_FLOAT_EQ(p.x, 1.0f);
            EXPECT_EQ(p.GetTag(), c.tag);
        }
        ASSERT_TRUE(net.FindBendPoints(bends, 30.0));
        EXPECT_TRUE(bends.empty());
        net.ForgetReportedBends();
        ASSERT_TRUE(net.FindBendPoints(bends, 30.0));
        EXPECT_EQ(bends.size(), 2u) << "reported again once forgotten";
    }
}

}  // namespace

}  // namespace cl_net_test
