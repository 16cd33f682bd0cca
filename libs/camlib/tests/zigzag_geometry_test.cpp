// Zig-zag pocketing checked against the geometry, independently of how the
// passes are made: a pocket and its islands are turned into the region the
// tool centre may visit (pocket shrunk by the tool radius, islands grown by
// it), the region is pocketed, and then
//  - no path leaves the pocket shrunk by the radius or enters an island
//    grown by it (clipped with clipper_poly2; a gouge shows as length
//    outside), and
//  - points sampled in the region (on rows, inside by even-odd crossings)
//    all lie near a path: within one stepover
//    everywhere, within half a stepover away from the region's edge (a
//    missing pass leaves a strip wider than the stepover).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "camlib/parallel_pocket.h"
#include "camlib/parallel_pocket2.h"
#include "camlib/parallel_pocket_job.h"
#include "camlib/pocket_region.h"
#include "rv/clipper_path.h"
#include "rv/clipper_poly2.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/segment_distance.h"
#include "rv/spans/spans.h"
#include "support/outline_fixtures.h"

namespace zigzag_geometry_test {

namespace {

// How far a path may run outside a tolerance band around the allowed area:
// clipping works in whole thousandths of a millimetre, so each piece's ends
// may move by about one unit.
constexpr double kUnitSlack = 0.002;
// Width of the band (mm) that the allowed areas are grown by before a path
// is clipped against them: passes along the region's edge lie exactly on it.
constexpr double kBand = 0.01;
// Sampled distances are exact up to rounding in the turned frame.
constexpr double kDistanceTol = 1e-6;

CPolyline Poly(const std::vector<std::pair<double, double>>& xy)
{
    CPolyline p;
    for (const auto& [x, y] : xy) p.Add(x, y, 0.0);
    return p;
}

using camlib::test::Rect;

CPolyline Circle(double cx, double cy, double r, int n)
{
    return CPolyline(camlib::test::Circle2d(cx, cy, r, n));
}

// A star of `points` blunt arms between radii rIn and rOut.
CPolyline Star(double rIn, double rOut, int points)
{
    CPolyline p;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = std::numbers::pi * i / points + 0.1;
        const double r = i % 2 == 0 ? rOut : rIn;
        p.Add(r * std::cos(a), r * std::sin(a), 0.0);
    }
    return p;
}

struct Shape {
    const char* name;
    std::vector<CPolyline> pockets;  // any orientation
    std::vector<CPolyline> islands;  // any orientation
    double radius;                   // tool radius (mm)
    double stepover;
};

std::vector<Shape> Shapes()
{
    return {
        {"square with a square island", {Rect(0, 0, 40, 40)}, {Rect(15, 15, 25, 25)}, 3.0, 2.0},
        {"disc with two round islands",
         {Circle(0, 0, 20, 96)},
         {Circle(-8, 0, 4, 40), Circle(8, 3, 4, 40)},
         1.5,
         1.2},
        {"U shape", {Poly({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}})}, {}, 2.0, 1.0},
        // Islands apart from each other and from the outline by more than a
        // stepover once grown: a sliver narrower than the stepover that lies
        // along the passes is left for the finishing cut.
        {"star with islands",
         {Star(12, 22, 7)},
         {Circle(0, 0, 2, 24), Rect(5.5, -2, 8, 2), Circle(-5, 4, 1.5, 16)},
         1.0,
         0.8},
        // A non-convex outline with thin islands near its walls: the one
        // along the bottom wall, grown, overlaps the wall shrunk by the
        // radius (the tool cannot pass under it); the one beside the right
        // wall leaves a channel 1.9 mm wide for the tool centre; a round
        // island stands in the notch's mouth.
        {"U shape with thin islands near the walls",
         {Poly({{0, 0}, {40, 0}, {40, 30}, {25, 30}, {25, 15}, {15, 15}, {15, 30}, {0, 30}})},
         {Rect(8, 1.8, 32, 2.4), Rect(35.5, 3, 36.1, 27), Circle(20, 10, 1.5, 24), Rect(4, 18, 4.5, 26)},
         1.0,
         0.8},
        // The tool-centre regions themselves (no radius). A step whose
        // horizontal edge lies on a scan line, with a second pocket beside
        // it across a gap on that line.
        {"step beside a square",
         {Poly({{0, 0}, {8, 0}, {8, 3}, {12, 3}, {12, 5}, {0, 5}}), Rect(20, 0.5, 30, 5)},
         {},
         0.0,
         1.0},
        // The same kind of step, with a second pocket above it, traced after
        // a crossing that starts no pass.
        {"step below a square",
         {Poly({{0, 0}, {8, 0}, {8, 2}, {12, 2}, {12, 4}, {0, 4}}), Rect(0, 6, 12, 8)},
         {},
         0.0,
         1.0},
    };
}

// The pockets with the islands as holes.
clipper_poly2 Material(const Shape& s)
{
    clipper_poly2 set;
    for (const CPolyline& p : s.pockets) set.AddPolyline(p, false);
    for (const CPolyline& i : s.islands) set.AddPolyline(i, true);
    return set;
}

// Length of the path after the same truncation clipping applies.
double ClippedLength(const CPolyline& path)
{
    return PathToPolyline2d(PolylineToPath(path), false).Length();
}

double LengthInside(const clipper_poly2& area, const CPolyline& path, int& pieces)
{
    const std::vector<CPolyline2d> inside = area.ClipOpen(PathToPolyline2d(PolylineToPath(path), false));
    pieces = static_cast<int>(inside.size());
    double length = 0.0;
    for (const CPolyline2d& piece : inside) length += piece.Length();
    return length;
}

enum class Call {
    AlongX,  // ParallelPocket
    AlongY,  // ParallelPocket
    Angle,   // cam::ParallelPocket2
    Job,     // ParallelPocketJob on the region's outlines
};

// The job reduces its outlines; well inside the band, the outline moves by
// the reduction and the clipping library's cleaning (1.415 units) at most.
constexpr double kJobTolerance = 0.001;

struct PassSet {
    Call call;
    double angle;  // Call::Angle only
};

std::vector<CPolyline> Pocket(const clipper_poly2& region, const Shape& s, const PassSet& run)
{
    if (run.call == Call::Job) {
        std::vector<CPolyline> outlines;
        for (int i = 0; i < region.Size(); ++i) {
            CPolyline p;
            bool hole = false;
            region.GetPolyline(i, p, hole);
            outlines.push_back(p);
        }
        ParallelPocketJob job(outlines);
        job.stepover = s.stepover;
        job.angle = run.angle;
        job.tolerance = kJobTolerance;
        EXPECT_TRUE(job.Calculate());
        return job.paths;
    }
    if (run.call == Call::Angle) {
        cam::PocketRegion r;
        for (int i = 0; i < region.Size(); ++i) {
            CPolyline p;
            bool hole = false;
            region.GetPolyline(i, p, hole);
            r.AddOriented(p, hole);
        }
        cam::ParallelPocket2(r, s.stepover, run.angle, false, nullptr);
        return r.paths;
    }
    PocketRegion r;
    for (int i = 0; i < region.Size(); ++i) {
        CPolyline p;
        bool hole = false;
        region.GetPolyline(i, p, hole);
        r.AddOriented(p, hole);
    }
    ParallelPocket(r, s.stepover, run.call == Call::AlongX);
    return r.paths;
}

struct Segment {
    Point2d a, b;
};

// Segments bucketed in square cells, for distance queries up to one cell.
class SegmentGrid {
public:
    SegmentGrid(const std::vector<Segment>& segments, const BoundingBox& box, double cell)
        : segments_(segments), x0_(box.Min().x - cell), y0_(box.Min().y - cell), cell_(cell)
    {
        nx_ = static_cast<int>(box.Size().x / cell) + 3;
        ny_ = static_cast<int>(box.Size().y / cell) + 3;
        cells_.resize(static_cast<std::size_t>(nx_ * ny_));
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const Segment& g = segments[i];
            const int ix0 = Col(std::min(g.a.x, g.b.x)), ix1 = Col(std::max(g.a.x, g.b.x));
            const int iy0 = Row(std::min(g.a.y, g.b.y)), iy1 = Row(std::max(g.a.y, g.b.y));
            for (int iy = iy0; iy <= iy1; ++iy)
                for (int ix = ix0; ix <= ix1; ++ix) cells_[static_cast<std::size_t>(iy * nx_ + ix)].push_back(i);
        }
    }

    // The distance to the nearest segment when it is at most one cell,
    // else infinity or a larger distance.
    double Nearest(const Point2d& q) const
    {
        double best = INFINITY;
        const int cx = Col(q.x), cy = Row(q.y);
        for (int iy = std::max(cy - 1, 0); iy <= std::min(cy + 1, ny_ - 1); ++iy)
            for (int ix = std::max(cx - 1, 0); ix <= std::min(cx + 1, nx_ - 1); ++ix)
                for (const std::size_t i : cells_[static_cast<std::size_t>(iy * nx_ + ix)])
                    best = std::min(best, DistancePointSegment2d(segments_[i].a, segments_[i].b, q));
        return best;
    }

private:
    int Col(double x) const { return std::clamp(static_cast<int>((x - x0_) / cell_), 0, nx_ - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - y0_) / cell_), 0, ny_ - 1); }

    std::vector<Segment> segments_;
    double x0_, y0_, cell_;
    int nx_ = 0, ny_ = 0;
    std::vector<std::vector<std::size_t>> cells_;
};

std::vector<Segment> SegmentsOf(const std::vector<CPolyline>& lines, bool closed)
{
    std::vector<Segment> out;
    for (const CPolyline& l : lines) {
        for (int i = 1; i < l.Size(); ++i)
            out.push_back({Point2d(l[i - 1].x, l[i - 1].y), Point2d(l[i].x, l[i].y)});
        if (closed && l.Size() > 2) out.push_back({Point2d(l.Last().x, l.Last().y), Point2d(l[0].x, l[0].y)});
    }
    return out;
}

// Where the tool centre may go, grown by the band, and where it must not.
struct Limits {
    clipper_poly2 allowed;
    std::vector<clipper_poly2> grownIslands;

    explicit Limits(const Shape& s)
    {
        for (const CPolyline& p : s.pockets) allowed = allowed.Union(clipper_poly2(p).Offset(-s.radius + kBand));
        for (const CPolyline& i : s.islands) grownIslands.push_back(clipper_poly2(i).Offset(s.radius - kBand));
    }
};

void CheckNoGouge(const Limits& limits, const std::vector<CPolyline>& paths)
{
    const clipper_poly2& allowed = limits.allowed;
    const std::vector<clipper_poly2>& grownIslands = limits.grownIslands;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        SCOPED_TRACE("path " + std::to_string(k));
        const CPolyline& path = paths[k];
        ASSERT_GE(path.Size(), 2);
        int pieces = 0;
        const double outside = ClippedLength(path) - LengthInside(allowed, path, pieces);
        EXPECT_LE(outside, kUnitSlack * (pieces + 1)) << "the path leaves the pocket shrunk by the tool radius";
        for (std::size_t i = 0; i < grownIslands.size(); ++i) {
            const double in = LengthInside(grownIslands[i], path, pieces);
            EXPECT_LE(in, kUnitSlack * (pieces + 1)) << "the path enters island " << i << " grown by the radius";
        }
    }
}

void CheckCoverage(const clipper_poly2& region, const Shape& s, const std::vector<CPolyline>& paths)
{
    std::vector<CPolyline> rings;
    for (int i = 0; i < region.Size(); ++i) {
        CPolyline p;
        bool hole = false;
        region.GetPolyline(i, p, hole);
        rings.push_back(p);
    }
    BoundingBox box;
    for (const CPolyline& r : rings) box.Union(r.GetBoundingBox());
    // Cells a little wider than the stepover answer every query up to it.
    const double cell = s.stepover * 1.01;
    const SegmentGrid edges(SegmentsOf(rings, true), box, cell);
    const SegmentGrid cuts(SegmentsOf(paths, false), box, cell);
    const double h = s.stepover / 4.0;
    int samples = 0, far = 0, farInside = 0;
    const Spans inside(rings);
    std::vector<double> crossings;
    std::vector<Spans::Span> spans;
    // A grid of spacing h, off the scan lines' heights and the outlines'
    // round coordinates.
    const double x0 = box.Min().x + 0.61 * h;
    for (double y = box.Min().y + 0.37 * h; y < box.Max().y; y += h) {
        inside.SpansAtY(y, crossings, spans);
        for (const Spans::Span& span : spans) {
            for (double x = x0 + std::ceil((span.first - x0) / h) * h; x < span.second; x += h) {
                ++samples;
                const Point2d q(x, y);
                const double d = cuts.Nearest(q);
                if (d > s.stepover + kDistanceTol) ++far;
                if (d > s.stepover / 2.0 + kDistanceTol && edges.Nearest(q) >= s.stepover) ++farInside;
            }
        }
    }
    EXPECT_GT(samples, 100);
    EXPECT_EQ(far, 0) << "points farther than a stepover from every path";
    EXPECT_EQ(farInside, 0) << "points away from the edge farther than half a stepover from every path";
}

TEST(ZigzagGeometry, PassesStayInTheToolCentreRegionAndCoverIt)
{
    const std::vector<PassSet> runs{{Call::AlongX, 0.0},  {Call::AlongY, 0.0},  {Call::Angle, 0.0},
                                {Call::Angle, 30.0},  {Call::Angle, 90.0},  {Call::Angle, 137.0},
                                {Call::Angle, -61.3}, {Call::Angle, 225.0}, {Call::Job, 0.0},
                                {Call::Job, 45.0}};
    for (const Shape& s : Shapes()) {
        const clipper_poly2 region = Material(s).Offset(-s.radius);
        ASSERT_GT(region.Size(), 0) << s.name;
        const Limits limits(s);
        for (const PassSet& run : runs) {
            SCOPED_TRACE(std::string(s.name) + (run.call == Call::AlongX   ? " along X"
                                                : run.call == Call::AlongY ? " along Y"
                                                : run.call == Call::Job    ? " job at " + std::to_string(run.angle)
                                                                           : " at " + std::to_string(run.angle)));
            const std::vector<CPolyline> paths = Pocket(region, s, run);
            ASSERT_FALSE(paths.empty());
            CheckNoGouge(limits, paths);
            CheckCoverage(region, s, paths);
        }
    }
}

}  // namespace

}  // namespace zigzag_geometry_test
