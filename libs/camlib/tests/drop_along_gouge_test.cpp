// Paths dropped and refined along a line never sink into the surface.
//
// Random surfaces (meshes of ridges, pyramids, steps with vertical walls and
// spikes narrower than the cutter on a plate, and random height maps) are fed
// to a cutter-location geometry the way a set-up calculation feeds them; the
// cutter is dropped along random straight segments and zig-zag polylines with
// the steps and resolutions the operations use, by every producer of dropped
// paths: the link methods' segment (DropAlongSegment + RefineDroppedPaths),
// the parallel finishing pass (DropPointList + RefineDroppedPaths, both in
// parallel over long lists), the roughing pass (DropAlongPolyline) and the
// rows and columns of the cutter-location net (cl_net::Build).
//
// The oracle is the true cutter-contact height along the path, from a
// brute-force drop over every triangle of the surface (support/
// path_gouge_oracle.h): our own closed forms for the ball and the flat end
// mill, the single-object drop routines for the other shapes. The produced
// path is followed as the machine moves, straight in 3-D between
// consecutive points, sampled finely in XY.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/cl_object.h"
#include "camlib/drop_along_path.h"
#include "camlib/drop_cutter.h"
#include "camlib/heightmap_geometry.h"
#include "camlib/polygon_geometry.h"
#include "camlib/refine_dropped.h"
#include "rv/arena.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "support/drop_fixtures.h"
#include "support/path_gouge_oracle.h"
#include "support/random_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace drop_along_gouge_test {

namespace {

using camlib::test::Triangle;
using camlib::test::ContactOracle;
using camlib::test::Rounded;
using camlib::test::Uniform;

constexpr double kFloor = -20.0;
// A produced point stands at the contact height of its own XY position:
// float storage of the point and of the surface (coordinates below 100 mm).
constexpr double kPointTol = 2e-4;
// A produced point lies on the requested path: float rounding of XY.
constexpr double kOnPathTol = 1e-4;

// The XY cross product of (ax, ay) and (bx, by).
double Cross2(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// ---------------------------------------------------------------------------
// Random surfaces. Paths run inside [0, kSize]²; the plate reaches beyond.

constexpr double kSize = 12.0;
// Sloping edges rise at most 1 / kSteepest times their XY length: needles
// and walls up to about 88 degrees, steeper than the direction tolerance the
// surfaces get (up to 0.1 here) would call upright by direction alone.
constexpr double kSteepest = 0.03;

enum class SurfaceKind {
    Ridges,     // sharp crests at random angles, some steeper than the cutter's flank
    Pyramids,   // apexes and slanted edges
    Steps,      // rotated blocks with vertical walls
    Spikes,     // needles narrower than the cutter
    Mixed,      // some of each
    HeightMap,  // a random height map, fed as triangles
};

const char* KindName(SurfaceKind k)
{
    switch (k) {
        case SurfaceKind::Ridges: return "ridges";
        case SurfaceKind::Pyramids: return "pyramids";
        case SurfaceKind::Steps: return "steps";
        case SurfaceKind::Spikes: return "spikes";
        case SurfaceKind::Mixed: return "mixed";
        case SurfaceKind::HeightMap: return "height map";
    }
    return "?";
}

struct Surface {
    std::vector<Triangle> triangles;  // as the cutting surface holds them (float coordinates)
    std::shared_ptr<CAMGeometry> geometry;
};

class MeshBuilder {
public:
    void Add(const Point& a, const Point& b, const Point& c)
    {
        const Triangle t{Rounded(a), Rounded(b), Rounded(c)};
        Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        if (!(n.Length() > 1e-9)) return;
        triangles_.push_back(t);
        n.TryMakeUnit();
        faces_.emplace_back(t[0], t[1], t[2], n);
    }
    void Quad(const Point& a, const Point& b, const Point& c, const Point& d)
    {
        Add(a, b, c);
        Add(a, c, d);
    }
    Surface Finish()
    {
        auto geometry = std::make_shared<polygon_geometry>();
        geometry->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(
            rvIndexedPolygonObject::Build(faces_, MeshKind::Part)));
        return {triangles_, geometry};
    }

private:
    std::vector<Triangle> triangles_;
    std::vector<CFace> faces_;
};

// Unit vectors along and across a random direction.
void Frame(std::mt19937& rng, Point& u, Point& v)
{
    const double a = Uniform(rng, 0, 2 * std::numbers::pi);
    u = Point(std::cos(a), std::sin(a), 0);
    v = Point(-u.y, u.x, 0);
}

Point RandomCentre(std::mt19937& rng)
{
    return Point(Uniform(rng, 1, kSize - 1), Uniform(rng, 1, kSize - 1), 0);
}

void AddRidge(MeshBuilder& m, std::mt19937& rng)
{
    Point u, v;
    Frame(rng, u, v);
    const Point c = RandomCentre(rng);
    const double half = Uniform(rng, 1, 6), h = Uniform(rng, 0.3, 3);
    const double left = Uniform(rng, kSteepest * h, 3 + h), right = Uniform(rng, kSteepest * h, 3 + h);
    const Point top(0, 0, h);
    const Point c0 = c - u * half, c1 = c + u * half;
    m.Quad(c0 - v * right, c1 - v * right, c1 + top, c0 + top);
    m.Quad(c1 + v * left, c0 + v * left, c0 + top, c1 + top);
    m.Add(c0 - v * right, c0 + top, c0 + v * left);  // upright end walls
    m.Add(c1 + v * left, c1 + top, c1 - v * right);
}

void AddPyramid(MeshBuilder& m, std::mt19937& rng, double a, double h)
{
    Point u, v;
    Frame(rng, u, v);
    const Point c = RandomCentre(rng);
    const Point apex = c + Point(0, 0, h);
    const Point corners[4] = {c + u * a + v * a, c - u * a + v * a, c - u * a - v * a, c + u * a - v * a};
    for (int i = 0; i < 4; ++i) m.Add(corners[i], corners[(i + 1) % 4], apex);
}

void AddStep(MeshBuilder& m, std::mt19937& rng)
{
    Point u, v;
    Frame(rng, u, v);
    const Point c = RandomCentre(rng);
    const double a = Uniform(rng, 0.5, 4), b = Uniform(rng, 0.5, 4), h = Uniform(rng, 0.2, 3);
    const Point top(0, 0, h);
    const Point q[4] = {c + u * a + v * b, c - u * a + v * b, c - u * a - v * b, c + u * a - v * b};
    m.Quad(q[0] + top, q[1] + top, q[2] + top, q[3] + top);
    for (int i = 0; i < 4; ++i) m.Quad(q[i], q[(i + 1) % 4], q[(i + 1) % 4] + top, q[i] + top);
}

Surface RandomMesh(SurfaceKind kind, std::mt19937& rng)
{
    MeshBuilder m;
    m.Quad(Point(-3, -3, 0), Point(kSize + 3, -3, 0), Point(kSize + 3, kSize + 3, 0), Point(-3, kSize + 3, 0));
    const int count = std::uniform_int_distribution<int>(2, 5)(rng);
    for (int i = 0; i < count; ++i) {
        SurfaceKind k = kind;
        if (k == SurfaceKind::Mixed) k = static_cast<SurfaceKind>(std::uniform_int_distribution<int>(0, 3)(rng));
        switch (k) {
            case SurfaceKind::Ridges: AddRidge(m, rng); break;
            case SurfaceKind::Pyramids: AddPyramid(m, rng, Uniform(rng, 0.5, 3), Uniform(rng, 0.3, 4)); break;
            case SurfaceKind::Steps: AddStep(m, rng); break;
            default: {
                const double h = Uniform(rng, 0.5, 4);
                AddPyramid(m, rng, Uniform(rng, kSteepest * h, kSteepest * h + 0.2), h);
                break;
            }
        }
    }
    return m.Finish();
}

// A height map with a smooth swell, a few raised plateaus (cliffs one cell
// wide) and single-cell spikes, fed as triangles (under 300 cells a side).
Surface RandomHeightMap(std::mt19937& rng)
{
    const double d = Uniform(rng, 0.2, 0.5);
    const int n = static_cast<int>(std::ceil((kSize + 6) / d)) + 1;
    const Point origin(-3, -3, 0);
    auto map = std::make_shared<heightmap_geometry>(n, n, d, d, origin);
    std::vector<double> z(static_cast<std::size_t>(n * n));
    const double ax = Uniform(rng, 0.2, 1.5), ay = Uniform(rng, 0.2, 1.5), amp = Uniform(rng, 0, 1.5);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) z[static_cast<std::size_t>(y * n + x)] = amp * std::sin(ax * x * d) * std::cos(ay * y * d);
    for (int k = std::uniform_int_distribution<int>(1, 3)(rng); k > 0; --k) {
        const int x0 = std::uniform_int_distribution<int>(0, n - 2)(rng), y0 = std::uniform_int_distribution<int>(0, n - 2)(rng);
        const int w = std::uniform_int_distribution<int>(1, n / 3)(rng), h = std::uniform_int_distribution<int>(1, n / 3)(rng);
        const double lift = Uniform(rng, 0.1, 0.5 * d / kSteepest);
        for (int y = y0; y < std::min(n, y0 + h); ++y)
            for (int x = x0; x < std::min(n, x0 + w); ++x) z[static_cast<std::size_t>(y * n + x)] += lift;
    }
    for (int k = std::uniform_int_distribution<int>(1, 6)(rng); k > 0; --k) {
        z[std::uniform_int_distribution<std::size_t>(0, z.size() - 1)(rng)] += Uniform(rng, 0.1, 0.5 * d / kSteepest);
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) map->SetHeight(x, y, z[static_cast<std::size_t>(y * n + x)]);
    Surface s;
    s.geometry = map;
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            const Point p00 = Rounded(map->CellPoint(x, y)), p10 = Rounded(map->CellPoint(x + 1, y));
            const Point p01 = Rounded(map->CellPoint(x, y + 1)), p11 = Rounded(map->CellPoint(x + 1, y + 1));
            s.triangles.push_back({p00, p10, p01});
            s.triangles.push_back({p11, p01, p10});
        }
    return s;
}

Surface RandomSurface(SurfaceKind kind, std::mt19937& rng)
{
    return kind == SurfaceKind::HeightMap ? RandomHeightMap(rng) : RandomMesh(kind, rng);
}

// ---------------------------------------------------------------------------
// Following a produced path as the machine moves.

struct Verdict {
    // The deepest the cutter can sink into the part anywhere along the
    // straight moves (mm): at a sample whose move height Z lies below the true
    // height T, the cutter stands at most hypot(Δs, T(s') - Z) from a position
    // where it touches nothing, for any s' along the path (Δs its distance).
    double gouge = 0.0;
    Point gougeAt;
    // The largest |z - T| at a produced point (mm).
    double pointError = 0.0;
    Point pointAt;
    // The largest height of a move above the true height (mm).
    double lift = 0.0;
    long samples = 0;
};

// The contact height at one XY position by the target's own single-point
// drop: fast enough for the fine samples between the produced points.
double SinglePointDrop(const cam::DropCutterTarget& target, const drop_cutter& cutter, double x, double y)
{
    CLPoint p(Point(x, y, kFloor));
    target.Drop(p, cutter, false);
    return p.z;
}

// Produced points are compared with the brute-force truth; the straight
// moves between them are sampled every `spacing` mm in XY against the same
// truth for the ball and the flat end mill, against the target's own
// single-point drop for the other shapes (the object scan is too slow for
// every sample).
Verdict Follow(const std::vector<Point>& path, const ContactOracle& truth, const cam::DropCutterTarget& target,
               const drop_cutter& cutter, double spacing)
{
    Verdict v;
    std::vector<double> s, z, t;
    std::vector<Point> at;
    double along = 0.0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Point& a = path[i];
        const double ta = truth(a.x, a.y);
        if (std::fabs(a.z - ta) > v.pointError) {
            v.pointError = std::fabs(a.z - ta);
            v.pointAt = a;
        }
        if (i + 1 == path.size()) {
            s.push_back(along), z.push_back(a.z), t.push_back(ta), at.push_back(a);
            break;
        }
        const Point& b = path[i + 1];
        const double len = a.DistanceXY(b);
        const int k = std::max(1, static_cast<int>(std::ceil(len / spacing)));
        for (int j = 0; j < k; ++j) {
            const double f = static_cast<double>(j) / k;
            const Point p = a + (b - a) * f;
            s.push_back(along + len * f), z.push_back(p.z), t.push_back(j == 0 ? ta : truth.Fast() ? truth(p.x, p.y) : SinglePointDrop(target, cutter, p.x, p.y)), at.push_back(p);
        }
        along += len;
    }
    v.samples = static_cast<long>(s.size());
    for (std::size_t j = 0; j < s.size(); ++j) {
        v.lift = std::max(v.lift, z[j] - t[j]);
        double depth = t[j] - z[j];
        if (!(depth > v.gouge)) continue;
        // A clear position within `depth` along the path lowers the bound.
        for (std::size_t k = j; k-- > 0 && s[j] - s[k] < depth;) depth = std::min(depth, std::hypot(s[j] - s[k], std::max(0.0, t[k] - z[j])));
        for (std::size_t k = j + 1; k < s.size() && s[k] - s[j] < depth; ++k) depth = std::min(depth, std::hypot(s[k] - s[j], std::max(0.0, t[k] - z[j])));
        if (depth > v.gouge) {
            v.gouge = depth;
            v.gougeAt = at[j];
        }
    }
    return v;
}

// Every point lies on the polyline in XY, in order along it; the first and
// the last point are its ends. An empty text means so.
std::string OnPath(const std::vector<Point>& points, const std::vector<Point>& polyline)
{
    std::ostringstream out;
    if (points.empty()) return "no points";
    if (points.front().DistanceXY(polyline.front()) > kOnPathTol) out << "first point moved; ";
    if (points.back().DistanceXY(polyline.back()) > kOnPathTol) out << "last point moved; ";
    std::size_t seg = 0;
    double last = 0.0;
    for (const Point& p : points) {
        bool found = false;
        for (; seg + 1 < polyline.size(); ++seg, last = 0.0) {
            const Point& a = polyline[seg];
            const Point& b = polyline[seg + 1];
            const double len = a.DistanceXY(b);
            const double u = len > 0 ? ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len : 0.0;
            const double off = len > 0 ? std::fabs(Cross2(b.x - a.x, b.y - a.y, p.x - a.x, p.y - a.y)) / len : p.DistanceXY(a);
            if (off <= kOnPathTol && u >= last - kOnPathTol && u <= len + kOnPathTol) {
                last = u;
                found = true;
                break;
            }
        }
        if (!found) {
            out << "point (" << p.x << ", " << p.y << ") off the path or out of order";
            break;
        }
    }
    return out.str();
}

std::vector<Point> Widened(const ClPointPtrList& points)
{
    std::vector<Point> out;
    for (const CLPoint* p : points) out.push_back(Point(*p));
    return out;
}

// ---------------------------------------------------------------------------
// The producers, with the steps and resolutions the operations use: the
// coarse step is the cutting width at a depth of one tolerance t; the
// finishing pass refines at t / 5 (the grid-tolerance divisor), the link
// methods at t.

double CoarseStep(const drop_cutter& cutter, double t)
{
    return cutter.WidthAtDepth(t);
}

// The link methods' joining segment.
std::vector<Point> LinkPath(const cam::DropCutterTarget& target, const Point& a, const Point& b, double step,
                            double resolution, const drop_cutter& cutter)
{
    ArenaAllocator arena(1 << 20);
    ClPointPtrList points;
    DropAlongSegment(target, arena, points, a, b, step, cutter, kFloor);
    RefineDroppedPaths(target, arena, points, resolution, cutter, kFloor, MakeProgress());
    return Widened(points);
}

// The finishing pass: the polyline cut so that no gap exceeds the step,
// every point dropped in parallel, then refined.
std::vector<Point> FinishPath(const cam::DropCutterTarget& target, const std::vector<Point>& polyline, double step,
                              double resolution, const drop_cutter& cutter)
{
    ArenaAllocator arena(1 << 20);
    ClPointPtrList points;
    points.push_back(NewPoint(arena, CLPoint(polyline.front())));
    for (std::size_t j = 1; j < polyline.size(); ++j) {
        const Point& a = polyline[j - 1];
        const Point& b = polyline[j];
        const double d = a.DistanceXY(b);
        if (d > step) {
            const int n = static_cast<int>(d / step);
            for (int k = 0; k < n; ++k) points.push_back(NewPoint(arena, CLPoint(a + (b - a) * ((k + 1.0) / (n + 1)))));
        }
        points.push_back(NewPoint(arena, CLPoint(b)));
    }
    DropPointList(target, points, cutter, kFloor, MakeProgress());
    RefineDroppedPaths(target, arena, points, resolution, cutter, kFloor, MakeProgress());
    return Widened(points);
}

Point RandomPoint(std::mt19937& rng)
{
    return Point(Uniform(rng, 0, kSize), Uniform(rng, 0, kSize), 0);
}

// A zig-zag of `passes` lines across the area at a random angle.
std::vector<Point> ZigZag(std::mt19937& rng, int passes)
{
    Point u, v;
    Frame(rng, u, v);
    const Point c(kSize / 2, kSize / 2, 0);
    const double half = kSize / 2 - 0.5, gap = (kSize - 2) / passes;
    std::vector<Point> out;
    for (int i = 0; i < passes; ++i) {
        const Point across = c + v * (-half + gap * (i + 0.5) * 0.95);
        const double sign = i % 2 ? -1.0 : 1.0;
        out.push_back(across - u * (sign * half * 0.95));
        out.push_back(across + u * (sign * half * 0.95));
    }
    return out;
}

struct Setting {
    SurfaceKind kind;
    camlib::test::NamedCutter cutter;
    double tolerance;
};

Setting RandomSetting(std::mt19937& rng, int index)
{
    static const std::vector<camlib::test::NamedCutter> cutters = camlib::test::AllCutterShapes();
    static const double tolerances[] = {0.02, 0.05, 0.1};
    return {static_cast<SurfaceKind>(index % 6),
            cutters[std::uniform_int_distribution<std::size_t>(0, cutters.size() - 1)(rng)],
            tolerances[std::uniform_int_distribution<int>(0, 2)(rng)]};
}

std::string Describe(const Setting& s, unsigned seed)
{
    std::ostringstream out;
    out << "seed " << seed << ", " << KindName(s.kind) << ", " << s.cutter.name << ", t " << s.tolerance;
    return out.str();
}

std::string Where(const Point& p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}


// The bound on sinking into the part. A refined path climbs a wall inside a
// gap no longer than the refinement resolution r, so the cutter stands at
// most r from a clear position there; elsewhere the profile is straight to
// the drop angle. The operations ask for their tolerance t and refine at
// t / 5 (finishing) or at t (links), so the bound is t; the oracle finds a
// clear position only at its samples, `spacing` apart, and may overstate the
// depth by that much.
constexpr double kSamplesPerTolerance = 5.0;  // fine samples t / 5 apart

// The ball and the flat end mill are sampled t / 5 apart; the other shapes
// go through the target's drop, slow under the sanitizers, at most
// kSlowSamples samples a path.
constexpr double kSlowSamples = 300.0;

double SampleSpacing(const ContactOracle& truth, double t, const std::vector<Point>& path)
{
    double length = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i) length += path[i].DistanceXY(path[i - 1]);
    return truth.Fast() ? t / kSamplesPerTolerance : std::max(t / kSamplesPerTolerance, length / kSlowSamples);
}

double GougeBound(double t, double spacing)
{
    return t + spacing;
}

struct SurfaceCase {
    Setting setting;
    unsigned seed;
    Surface surface;
    std::shared_ptr<rv::cl_geometry> target;
};

// Runs body(case, truth, rng) for `count` random surfaces, the seeds
// running on from firstSeed; each case is traced by its seed and setting.
template <class Body>
void Sweep(unsigned firstSeed, int count, Body body)
{
    for (int index = 0; index < count; ++index) {
        const unsigned seed = firstSeed + static_cast<unsigned>(index);
        std::mt19937 rng(seed);
        SurfaceCase c{RandomSetting(rng, index), seed, {}, {}};
        c.surface = RandomSurface(c.setting.kind, rng);
        c.target = c.surface.geometry->FeedTarget(2 * c.setting.cutter.cutter.MaxRadius(), 0.0, c.setting.tolerance,
                                                  MakeProgress());
        SCOPED_TRACE(Describe(c.setting, seed));
        if (!c.target) {
            ADD_FAILURE() << "the surface gave no cutting target";
            continue;
        }
        const ContactOracle truth(c.surface.triangles, c.setting.cutter.cutter, c.setting.tolerance, kFloor);
        body(c, truth, rng);
    }
}

// The link segment and the finishing pass: refined paths stay on their line
// with their ends, every point at the true height, and the moves between
// them sink into the part by no more than the tolerance. The finishing pass
// drops and refines a zig-zag of a few hundred points on the pool.
TEST(DropAlongGouge, RefinedPathsRandomSweep)
{
    Sweep(1000u, 12, [](const SurfaceCase& c, const ContactOracle& truth, std::mt19937& rng) {
        const drop_cutter& cutter = c.setting.cutter.cutter;
        const double t = c.setting.tolerance;
        const double step = CoarseStep(cutter, t);

        const Point a = RandomPoint(rng), b = RandomPoint(rng);
        const auto link = LinkPath(*c.target, a, b, step, t, cutter);
        EXPECT_EQ(OnPath(link, {a, b}), "");
        const double ls = SampleSpacing(truth, t, link);
        const Verdict lv = Follow(link, truth, *c.target, cutter, ls);
        EXPECT_LE(lv.pointError, kPointTol) << "link point " << Where(lv.pointAt);
        EXPECT_LE(lv.gouge, GougeBound(t, ls)) << "link gouge at " << Where(lv.gougeAt) << " from " << Where(a) << " to "
                                           << Where(b);

        const std::vector<Point> zig = ZigZag(rng, 2);
        const auto finish = FinishPath(*c.target, zig, step, t / 5, cutter);
        EXPECT_EQ(OnPath(finish, zig), "");
        const double fs = SampleSpacing(truth, t, finish);
        const Verdict fv = Follow(finish, truth, *c.target, cutter, fs);
        EXPECT_LE(fv.pointError, kPointTol) << "finish point " << Where(fv.pointAt);
        EXPECT_LE(fv.gouge, GougeBound(t, fs)) << "finish gouge at " << Where(fv.gougeAt);
    });
}

// The roughing pass promises points only: every vertex kept in order, the
// new points on the polyline no more than 1.5 steps apart, each at the true
// height.
TEST(DropAlongGouge, DroppedPolylineRandomSweep)
{
    Sweep(2000u, 12, [](const SurfaceCase& c, const ContactOracle& truth, std::mt19937& rng) {
        const drop_cutter& cutter = c.setting.cutter.cutter;
        const double step = CoarseStep(cutter, c.setting.tolerance);
        std::vector<Point> path = {RandomPoint(rng)};
        for (int k = 0; k < 4; ++k) path.push_back(RandomPoint(rng));
        CPolyline polyline;
        for (const Point& p : path) polyline.Add(p);
        DropAlongPolyline(*c.target, polyline, cutter, kFloor, step, MakeProgress());
        std::vector<Point> out;
        for (int i = 0; i < polyline.Size(); ++i) out.push_back(polyline[i]);
        EXPECT_EQ(OnPath(out, path), "");
        std::size_t vertex = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (vertex < path.size() && out[i].DistanceXY(path[vertex]) <= kOnPathTol) ++vertex;
            EXPECT_NEAR(out[i].z, truth(out[i].x, out[i].y), kPointTol) << Where(out[i]);
            if (i > 0) {
                EXPECT_LE(out[i].DistanceXY(out[i - 1]), 1.5 * step + kOnPathTol);
            }
        }
        EXPECT_EQ(vertex, path.size()) << "a vertex of the polyline went missing";
    });
}

// The net's rows and columns, built on the pool with the spacing,
// resolution and limits of the surface operations: every line stays on its
// row or column, in order from the net box's edge, every point at the true
// height, and no move between neighbours sinks deeper than the tolerance.
TEST(DropAlongGouge, NetLinesRandomSweep)
{
    Sweep(3000u, 6, [](const SurfaceCase& c, const ContactOracle& truth, std::mt19937& rng) {
        const drop_cutter& cutter = c.setting.cutter.cutter;
        const double t = c.setting.tolerance;
        const double g = t / 5;
        const double step = std::max(CoarseStep(cutter, t) / std::sqrt(2.0), 2 * g);
        const Point lo(Uniform(rng, 0, 4), Uniform(rng, 0, 4), 0);
        const BoundingBox box(lo, lo + Point(Uniform(rng, 2, 6), Uniform(rng, 2, 6), 1));
        rv::cl_net net(0.001);
        ASSERT_TRUE(net.Build(c.target, box, step, g, cutter, kFloor, t, MakeProgress()));
        const BoundingBox& nb = net.NetBox();
        // Two x lines and two y lines at random, each followed whole.
        for (int k = 0; k < 4; ++k) {
            const bool alongX = k < 2;
            const auto& lines = alongX ? net.XLines() : net.YLines();
            ASSERT_FALSE(lines.empty());
            const std::size_t i = std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(rng);
            SCOPED_TRACE(std::string(alongX ? "x line " : "y line ") + std::to_string(i));
            std::vector<Point> line;
            for (const CLPoint& p : lines[i]) line.push_back(Point(p));
            ASSERT_GE(line.size(), 2u);
            const double at = (alongX ? nb.min.y : nb.min.x) + static_cast<double>(i) * step;
            const Point first = alongX ? Point(nb.min.x, at, 0) : Point(at, nb.min.y, 0);
            const Point dir = alongX ? Point(1, 0, 0) : Point(0, 1, 0);
            const double reach = (alongX ? line.back().x - nb.min.x : line.back().y - nb.min.y);
            EXPECT_EQ(OnPath(line, {first, first + dir * reach}), "");
            const double spacing = SampleSpacing(truth, t, line);
            const Verdict v = Follow(line, truth, *c.target, cutter, spacing);
            EXPECT_LE(v.pointError, kPointTol) << "net point " << Where(v.pointAt);
            EXPECT_LE(v.gouge, GougeBound(t, spacing)) << "net gouge at " << Where(v.gougeAt);
        }
    });
}

}  // namespace

}  // namespace drop_along_gouge_test
