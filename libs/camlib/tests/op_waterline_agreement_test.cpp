// The waterline's contours against the true waterline of real-like parts.
// The true waterline of a level is where the cutter, dropped by the
// brute-force contact oracle (which knows nothing of the program's net or
// slicing), comes to rest exactly at the level's height. Each contour
// vertex and the middle of each contour segment must lie within the
// tolerance of it (looked for along the contour's normal there), and the
// level must have as many closed contours as the true waterline has closed
// loops inside the machining region (traced by marching squares over a
// fine grid of oracle drops). The moves of the whole calculation must not
// reach into the part beyond the tolerance (the 3-D overlap oracle).
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/clearance_target.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "support/overlap_oracle.h"
#include "support/path_gouge_oracle.h"
#include "support/real_like_parts.h"
#include "support/recording_output.h"
#include "support/waterline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace op_waterline_agreement_test {

namespace {

using camlib::test::ContactOracle;
using camlib::test::FinishPart;
using camlib::test::FollowOverlap;
using camlib::test::MakeWaterlinePart;
using camlib::test::MillimetreTool;
using camlib::test::OverlapOracle;
using camlib::test::OverlapReport;
using camlib::test::RecordingOutput;
using camlib::test::SolidOf;
using camlib::test::WaterlinePart;

// Marching squares over the oracle's drops on a grid of step g covering the
// rectangle: the number of closed loops of the level z (loops that reach
// the rectangle's edge are open). Saddles are told apart on a finer grid
// of drops inside the cell.
class TrueWaterline {
public:
    TrueWaterline(const ContactOracle& oracle, double x0, double y0, double x1, double y1, double g)
        : oracle_(oracle), x0_(x0), y0_(y0), g_(g),
          nx_(static_cast<int>(std::ceil((x1 - x0) / g)) + 1), ny_(static_cast<int>(std::ceil((y1 - y0) / g)) + 1),
          heights_(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_))
    {
        for (int j = 0; j < ny_; ++j)
            for (int i = 0; i < nx_; ++i) heights_[Index(i, j)] = oracle_(X(i), Y(j));
    }

    int ClosedLoops(double z, double least) const
    {
        // Edge ids: horizontal edges (i, j)-(i + 1, j) first, then vertical.
        const std::size_t horizontal = static_cast<std::size_t>(nx_ - 1) * static_cast<std::size_t>(ny_);
        const std::size_t count = horizontal + static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_ - 1);
        std::vector<std::size_t> parent(count);
        std::iota(parent.begin(), parent.end(), std::size_t{0});
        std::vector<int> degree(count, 0);
        const std::function<std::size_t(std::size_t)> root = [&](std::size_t e) {
            while (parent[e] != e) e = parent[e] = parent[parent[e]];
            return e;
        };
        const auto above = [&](int i, int j) { return heights_[Index(i, j)] >= z; };
        const auto hEdge = [&](int i, int j) {
            return static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_ - 1) + static_cast<std::size_t>(i);
        };
        const auto vEdge = [&](int i, int j) {
            return horizontal + static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(i);
        };
        const auto join = [&](std::size_t a, std::size_t b) {
            ++degree[a];
            ++degree[b];
            parent[root(a)] = root(b);
        };
        for (int j = 0; j + 1 < ny_; ++j) {
            for (int i = 0; i + 1 < nx_; ++i) {
                // Corners counter-clockwise from the lower left, and the
                // edge after each.
                const std::array<bool, 4> c = {above(i, j), above(i + 1, j), above(i + 1, j + 1), above(i, j + 1)};
                const std::array<std::size_t, 4> e = {hEdge(i, j), vEdge(i + 1, j), hEdge(i, j + 1), vEdge(i, j)};
                std::vector<int> crossed;
                for (int k = 0; k < 4; ++k)
                    if (c[static_cast<std::size_t>(k)] != c[static_cast<std::size_t>((k + 1) % 4)])
                        crossed.push_back(k);
                if (crossed.size() == 2) {
                    join(e[static_cast<std::size_t>(crossed[0])], e[static_cast<std::size_t>(crossed[1])]);
                } else if (crossed.size() == 4) {
                    const bool through = SideThrough(i, j, z, c[0]);
                    // Cut off the corners of the other side.
                    for (int k = 0; k < 4; ++k)
                        if (c[static_cast<std::size_t>(k)] != through)
                            join(e[static_cast<std::size_t>((k + 3) % 4)], e[static_cast<std::size_t>(k)]);
                }
            }
        }
        std::vector<char> open(count, 0), used(count, 0);
        for (std::size_t k = 0; k < count; ++k) {
            if (degree[k] == 0) continue;
            used[root(k)] = 1;
            if (degree[k] == 1) open[root(k)] = 1;
        }
        // The extent of each closed loop.
        std::vector<std::array<double, 4>> extent(count, {1e300, 1e300, -1e300, -1e300});
        for (std::size_t k = 0; k < count; ++k) {
            if (degree[k] == 0) continue;
            const bool h = k < horizontal;
            const std::size_t r = h ? k : k - horizontal;
            const std::size_t w = static_cast<std::size_t>(h ? nx_ - 1 : nx_);
            const double x = X(static_cast<int>(r % w)) + (h ? 0.5 * g_ : 0.0);
            const double y = Y(static_cast<int>(r / w)) + (h ? 0.0 : 0.5 * g_);
            std::array<double, 4>& e = extent[root(k)];
            e = {std::min(e[0], x), std::min(e[1], y), std::max(e[2], x), std::max(e[3], y)};
        }
        int loops = 0;
        for (std::size_t k = 0; k < count; ++k)
            if (used[k] && !open[k] && std::max(extent[k][2] - extent[k][0], extent[k][3] - extent[k][1]) > least)
                ++loops;
        return loops;
    }

private:
    // Of a cell whose lower left and upper right corners lie on side
    // `first` and the two others not, the side that joins its two corners
    // inside the cell: the side of the first two when they join on a
    // finer grid of drops (each sample to the next beside it), the other
    // side otherwise.
    bool SideThrough(int i, int j, double z, bool first) const
    {
        constexpr int kFine = 8;
        std::vector<char> on(static_cast<std::size_t>((kFine + 1) * (kFine + 1)), 0), seen(on.size(), 0);
        const auto at = [](int a, int b) { return static_cast<std::size_t>(b * (kFine + 1) + a); };
        for (int b = 0; b <= kFine; ++b)
            for (int a = 0; a <= kFine; ++a)
                on[at(a, b)] = (oracle_(X(i) + a * g_ / kFine, Y(j) + b * g_ / kFine) >= z) == first;
        std::vector<std::pair<int, int>> stack = {{0, 0}};
        seen[at(0, 0)] = 1;
        while (!stack.empty()) {
            const auto [a, b] = stack.back();
            stack.pop_back();
            if (a == kFine && b == kFine) return first;
            for (const auto& [da, db] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int na = a + da, nb = b + db;
                if (na < 0 || nb < 0 || na > kFine || nb > kFine || seen[at(na, nb)] || !on[at(na, nb)]) continue;
                seen[at(na, nb)] = 1;
                stack.push_back({na, nb});
            }
        }
        return !first;
    }

    std::size_t Index(int i, int j) const { return static_cast<std::size_t>(j) * nx_ + static_cast<std::size_t>(i); }
    double X(int i) const { return x0_ + i * g_; }
    double Y(int j) const { return y0_ + j * g_; }

    const ContactOracle& oracle_;
    double x0_, y0_, g_;
    int nx_, ny_;
    std::vector<double> heights_;
};

// How far the point p of level z lies from the true waterline, looked for
// in the upright plane through p along the unit XY direction n: the
// nearest change of side along n (both ways, to t / 100), or, where the
// surface the cutter rests on is nearly level, nearer still, the distance
// from p to that surface in this plane (sampled every t / 4): a point
// 0.001 below a plateau at the level is that close to the waterline
// however far the plateau's edge. `limit` when farther.
double DistanceAlong(const ContactOracle& oracle, const Point& p, const Point& n, double z, double t, double limit)
{
    const auto height = [&](double s) { return oracle(p.x + s * n.x, p.y + s * n.y); };
    const bool here = height(0.0) >= z;
    double best = limit;
    for (const double sign : {1.0, -1.0}) {
        double inner = 0.0, outer = -1.0;
        for (double s = 0.0; s < best + 0.25 * t; s += 0.25 * t) {
            const double h = height(sign * s);
            if ((h >= z) != here) {
                outer = s;
                break;
            }
            best = std::min(best, std::hypot(s, h - z));
            inner = s;
        }
        if (outer < 0.0) continue;
        while (outer - inner > 0.01 * t) {
            const double middle = 0.5 * (inner + outer);
            ((height(sign * middle) >= z) != here ? outer : inner) = middle;
        }
        best = std::min(best, outer);
    }
    return best;
}

// Loops narrower than this (mm) are not counted: below the net's cell
// (about 0.5 mm at the tolerance of these tests) a loop round a peak just
// under the level, or a lens at a saddle level with it, may be found or
// missed on either side.
constexpr double kLeastLoop = 0.5;

struct LevelFigures {
    double z = 0.0;
    int contours = 0;
    int closed = 0;
    int trueClosed = 0;
    int crumbs = 0;  // closed contours no wider than kLeastLoop
    double worst = 0.0;  // mm, from the true waterline
    Point worstAt;
};

struct Job {
    const char* name;
    std::function<FinishPart()> part;
    double x0, y0, x1, y1;  // the calculation box in XY and the region
    // The heights the levels are spread between; by default the lowest and
    // highest triangle corner inside the rectangle.
    double zLow = std::numeric_limits<double>::quiet_NaN();
    double zHigh = std::numeric_limits<double>::quiet_NaN();
};

struct Figures {
    std::vector<LevelFigures> levels;
    OverlapReport overlap;
};

// Slices `levels` levels evenly between the job's heights, with the 6 mm
// cutter of the given corner radius at tolerance t, minimum angle 0 (every
// contour kept), and measures each level; then calculates the whole operation on the same
// net and follows its moves with the overlap oracle. With no grid, only
// counts each level's contours and, when asked, measures their distances.
Figures Measure(const Job& job, double corner, double t, int levels, double grid, bool distances)
{
    const FinishPart finish = job.part();
    const WaterlinePart part = MakeWaterlinePart(finish.triangles, 6.0, t);
    double zLow = 1e300, zHigh = -1e300;
    for (const auto& tri : finish.triangles) {
        for (const Point& p : tri) {
            if (p.x < job.x0 || p.x > job.x1 || p.y < job.y0 || p.y > job.y1) continue;
            zLow = std::min(zLow, p.z);
            zHigh = std::max(zHigh, p.z);
        }
    }
    if (!std::isnan(job.zLow)) {
        zLow = job.zLow;
        zHigh = job.zHigh;
    }
    const auto tool = MillimetreTool(6.0, corner);
    const drop_cutter cutter = tool->MakeDropCutter(1, 0.0);
    const double stepdown = (zHigh - zLow) / (levels + 1);
    const BoundingBox box(Point(job.x0, job.y0, zLow), Point(job.x1, job.y1, zHigh - 0.5 * stepdown));

    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(t));
    op->SetStepdown(Dimension::MM(stepdown));
    op->SetMinAngle(0.0);
    op->SetFullRetractsOnly(true);
    CPolylinef outline;
    outline.Add(Pointf(Point(job.x0, job.y0, 0.0)));
    outline.Add(Pointf(Point(job.x1, job.y0, 0.0)));
    outline.Add(Pointf(Point(job.x1, job.y1, 0.0)));
    outline.Add(Pointf(Point(job.x0, job.y1, 0.0)));
    const MachineRegion::Polylines region(std::vector<CPolylinef>{outline});
    ClearanceTarget target;
    target.dropTarget = part.surface;
    target.region = &region;
    target.spareTolerance = t;
    target.floor = box.min.z;
    target.top = box.max.z;
    target.reductionTolerance = 0.2 * t;
    target.cutter = cutter;
    target.tolerance = t;
    target.step = rvOpWaterline::SampleSpacing(cutter, t);
    auto net = std::make_shared<rv::cl_net>(0.001);
    EXPECT_TRUE(net->Build(part.surface, box, target.step, t / 5.0, cutter, box.min.z, t, MakeProgress()));
    op->SetWorkingState(net, box, &target);
    op->MakeLevels(MakeProgress());

    const ContactOracle oracle(part.triangles, cutter, t, box.min.z - 1.0);
    const bool measured = grid > 0.0;
    const TrueWaterline truth(oracle, job.x0, job.y0, measured ? job.x1 : job.x0, measured ? job.y1 : job.y0,
                              measured ? grid : 1.0);
    Figures figures;
    for (rvOpWaterline::level_t& level : op->Levels()) {
        op->SliceLevel(level);
        LevelFigures f;
        f.z = level.height;
        if (measured) f.trueClosed = truth.ClosedLoops(level.height, kLeastLoop);
        for (const auto& profile : level.profiles) {
            const CPolyline& path = profile->path;
            ++f.contours;
            const int n = path.Size();
            const bool closed = n >= 3 && Point(path[0]).Distance(Point(path[n - 1])) <= 1e-5;
            const BoundingBox bounds = path.GetBoundingBox();
            const double width = std::max(bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y);
            if (closed && width > kLeastLoop) ++f.closed;
            if (closed && width <= kLeastLoop) ++f.crumbs;
            if (!distances) continue;
            const auto check = [&](const Point& p, Point d) {
                d.z = 0.0;
                if (!d.TryMakeUnit()) return;
                const Point normal(-d.y, d.x, 0.0);
                const double e = DistanceAlong(oracle, p, normal, level.height, t, 1.0);
                if (e > f.worst) {
                    f.worst = e;
                    f.worstAt = p;
                }
            };
            for (int k = 0; k < n; ++k) {
                const Point before = k > 0 ? Point(path[k - 1]) : closed && n > 1 ? Point(path[n - 2]) : Point(path[k]);
                const Point after = k + 1 < n ? Point(path[k + 1]) : closed && n > 1 ? Point(path[1]) : Point(path[k]);
                check(Point(path[k]), after - before);
                if (k + 1 < n) check((Point(path[k]) + Point(path[k + 1])) * 0.5, Point(path[k + 1]) - Point(path[k]));
            }
        }
        figures.levels.push_back(f);
    }
    if (!measured) return figures;

    // The whole calculation, on the net built above.
    const bool ok = op->Calculate(part.surface, net, box, region, RigidTransform(), MakeProgress());
    EXPECT_TRUE(ok);
    RecordingOutput out;
    EXPECT_TRUE(op->Output(&out, MakeProgress()));
    const OverlapOracle overlap(part.triangles, SolidOf(cutter));
    figures.overlap = FollowOverlap(out.calls, overlap, &oracle, 2.0 * t);
    return figures;
}

std::string Table(const Figures& figures)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(3);
    for (const LevelFigures& f : figures.levels)
        out << "  z " << f.z << ": contours " << f.contours << ", closed " << f.closed << " (true " << f.trueClosed
            << "), crumbs " << f.crumbs << ", worst " << f.worst << " at (" << f.worstAt.x << ", " << f.worstAt.y << ")\n";
    out << "  overlap " << figures.overlap.depth << " at (" << figures.overlap.depthAt.x << ", "
        << figures.overlap.depthAt.y << ", " << figures.overlap.depthAt.z << ")\n";
    return out.str();
}

// A seeded crop of the terrain sheet: open boundary edges all round, sharp
// ridges, narrow valleys and raised mesh corners.
FinishPart TerrainCrop()
{
    return camlib::test::TerrainSheet(1, camlib::test::TerrainWindow{19, 30, 35, 42, 60.0 / 160});
}

constexpr double kTolerance = 0.02;

void ExpectAgreement(double corner, double grid)
{
    const Job job{"terrain", TerrainCrop, 19, 30, 35, 42};
    const Figures figures = Measure(job, corner, kTolerance, 12, grid, true);
    for (const LevelFigures& f : figures.levels) {
        EXPECT_LE(f.worst, kTolerance) << "level " << f.z << "\n" << Table(figures);
        EXPECT_EQ(f.closed, f.trueClosed) << "level " << f.z << "\n" << Table(figures);
    }
    EXPECT_LE(figures.overlap.depth, kTolerance) << Table(figures);
}

// Twelve levels of the terrain crop against the brute-force oracle (about
// 3 s each under the sanitizers: the oracle's drops on a grid and along
// every contour). The ball nose's true waterline takes a 0.07 mm grid: on
// one of 0.1 a neck between a loop and the contour beside it, narrower than
// the grid, joins them into one open contour.
TEST(WaterlineAgreement, FlatEndMillFollowsTheTrueWaterlineOfATerrain)
{
    ExpectAgreement(0.0, 0.1);
}

TEST(WaterlineAgreement, BallNoseFollowsTheTrueWaterlineOfATerrain)
{
    ExpectAgreement(3.0, 0.07);
}

// Ridges of the whole terrain sheet narrower than a cell of the net, which
// cross cells aslant: the level's region there is a sliver, and a cell with
// four crossings must join them so that the sliver runs on through it (at
// two of the sheet's twenty levels, 8.25 and 7.78, the flat cutter's
// contours came out as two loops where the true waterline has one, 0.13 mm
// from it where cut). The window keeps the lines of the whole sheet's net
// and its mesh reaches a cutter radius further.
TEST(WaterlineAgreement, ALoopAlongARidgeNarrowerThanACellStaysOneLoop)
{
    const double s = rvOpWaterline::SampleSpacing(MillimetreTool(6.0, 0.0)->MakeDropCutter(1, 0.0), 0.01);
    const auto sheet = [] { return camlib::test::TerrainSheet(1, camlib::test::TerrainWindow{17, 22, 29, 41}); };
    Job job{"ridge", sheet, 87 * s, 109 * s, 24.6, 36.3};
    job.zLow = 7.544;
    job.zHigh = 8.958;
    const Figures figures = Measure(job, 0.0, 0.01, 2, 0.04, true);
    ASSERT_EQ(figures.levels.size(), 2u);
    for (const LevelFigures& f : figures.levels) {
        EXPECT_EQ(f.closed + f.crumbs, f.trueClosed) << "level " << f.z << "\n" << Table(figures);
        EXPECT_LE(f.worst, 0.01) << "level " << f.z << "\n" << Table(figures);
    }
}

// The pocket block's rectangular and round pockets meet in a slot the flat
// cutter just fits (0.04 mm wide, the round pocket's wall stepped on the
// block's 0.5 mm grid), whose lines of the net step over it in places: the
// slot's contour must run on through, not fall apart into closed crumbs a
// tenth of a millimetre across (at z 6.25 three of them, before), nor cross
// the slot's mouth where it opens into the rectangular pocket (0.27 mm from
// the true waterline, before). No loops counted (the true waterline's grid
// would miss the slot); the distances along the contours' normals are.
TEST(WaterlineAgreement, ASlotTheCutterJustFitsRunsThroughWhole)
{
    // A window round the slot whose net has the lines of the whole block's.
    const double s = rvOpWaterline::SampleSpacing(MillimetreTool(6.0, 0.0)->MakeDropCutter(1, 0.0), 0.01);
    const Job job{"pockets", [] { return camlib::test::PocketBlock(5); }, 50 * s, 66 * s, 16, 21};
    const Figures figures = Measure(job, 0.0, 0.01, 3, 0.0, true);
    ASSERT_EQ(figures.levels.size(), 3u);
    EXPECT_GE(figures.levels[0].contours, 1) << Table(figures);
    for (const LevelFigures& f : figures.levels) {
        EXPECT_EQ(f.crumbs, 0) << "level " << f.z << "\n" << Table(figures);
        EXPECT_LE(f.worst, 0.01) << "level " << f.z << "\n" << Table(figures);
    }
}

// A tongue of the terrain sheet at its level 8.25 where the flat cutter
// just dips below the level: a valley between two crests, narrowing to a
// tip over 0.15 mm and bent, inside one cell of the net. Both of the
// cell's crossings lie on its lower edge; each split of the move between
// them finds the contour only a little further up the tongue, so the
// refinement must split it more than six times to reach the tip (it
// stopped 0.04 mm short, 0.014 mm from the true waterline, before). The
// window keeps the lines of the whole sheet's net.
TEST(WaterlineAgreement, ARefinedMoveFollowsANarrowTongueToItsTip)
{
    const double s = rvOpWaterline::SampleSpacing(MillimetreTool(6.0, 0.0)->MakeDropCutter(1, 0.0), 0.01);
    const auto sheet = [] { return camlib::test::TerrainSheet(1, camlib::test::TerrainWindow{16, 19, 25, 28}); };
    Job job{"tongue", sheet, 78 * s, 89 * s, 22.5, 25.5};
    // One level, at the sheet's 8.2513.
    job.zLow = 8.2513 - 0.5;
    job.zHigh = 8.2513 + 1.5;
    const Figures figures = Measure(job, 0.0, 0.01, 1, 0.04, true);
    ASSERT_EQ(figures.levels.size(), 1u);
    const LevelFigures& f = figures.levels[0];
    EXPECT_GE(f.contours, 1) << Table(figures);
    EXPECT_EQ(f.closed, f.trueClosed) << Table(figures);
    EXPECT_LE(f.worst, 0.01) << Table(figures);
}

}  // namespace

}  // namespace op_waterline_agreement_test
