#include "MachineOps/cutout_openings.h"

#include "MachineOps/floor_drop.h"

#include "camlib/cl_geometry.h"
#include "camlib/contour_clearance.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/outline_from_above.h"
#include "rv/assert.h"
#include "rv/bounding_box.h"
#include "rv/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace cam::ops {

namespace {

// A stretch is refined while its middle strays from the path by more than
// this share of the tolerance.
constexpr double kStrayShare = 0.25;
// The boundary is found to this share of the tolerance.
constexpr double kBoundaryShare = 0.05;
// Halvings of one stretch at most.
constexpr int kMaxSplitDepth = 16;

// Shares of the tolerance for the paths round openings. Cracks narrower
// than twice kSealShare between faces of the mesh are closed. The path
// keeps kMarginShare further from the walls than the cutter's radius: more
// than the arcs' chords sink (kArcShare) and KeepContourClear's reduction
// at kClearShare of the tolerance (a fifth of that) together, so that no
// move touches the part, and far within the quarter of the tolerance a
// path may stray from the boundary of where the cutter stands free.
constexpr double kSealShare = 0.25;
constexpr double kMarginShare = 0.08;
constexpr double kArcShare = 0.02;
constexpr double kClearShare = 0.25;
// Points of a traced contour weighed to tell whether it lies in an opening.
constexpr int kInOpeningSamples = 32;

class Prober {
public:
    explicit Prober(const OpeningProbe& probe)
        : probe_(probe),
          precision_(kBoundaryShare * probe.tolerance),
          step_(std::max(0.5 * probe.cutter->GetRadius(), probe.tolerance))
    {
    }

    bool Free(double x, double y) const
    {
        return !RestAboveFloor(*probe_.target, *probe_.cutter, x, y, probe_.floor);
    }

    // The last place where the cutter stands free on the way from `from`
    // (free) along the unit vector u, before it first touches within
    // `reach`; none when it stands free all the way.
    std::optional<Point2d> FreeUpTo(const Point2d& from, const Point2d& u, double reach) const
    {
        const double step = std::min(step_, reach);
        double lo = 0.0;
        for (double s = step;; s += step) {
            s = std::min(s, reach);
            if (!Free(from.x + u.x * s, from.y + u.y * s)) return Settle(from, u, lo, s, true);
            lo = s;
            if (s >= reach) return std::nullopt;
        }
    }

    // The first place where the cutter stands free on the way from `from`
    // (touching) along u within reach; none when it touches all the way.
    std::optional<Point2d> FirstFree(const Point2d& from, const Point2d& u, double reach) const
    {
        const double step = std::min(step_, reach);
        double lo = 0.0;
        for (double s = step;; s += step) {
            s = std::min(s, reach);
            if (Free(from.x + u.x * s, from.y + u.y * s)) return Settle(from, u, lo, s, false);
            lo = s;
            if (s >= reach) return std::nullopt;
        }
    }

    double Tolerance() const { return probe_.tolerance; }
    double Floor() const { return probe_.floor; }

private:
    // Halves [lo, hi] along u from `from` down to the precision; the free
    // end (lo when freeAtLo).
    Point2d Settle(const Point2d& from, const Point2d& u, double lo, double hi, bool freeAtLo) const
    {
        while (hi - lo > precision_) {
            const double mid = 0.5 * (lo + hi);
            const bool free = Free(from.x + u.x * mid, from.y + u.y * mid);
            (free == freeAtLo ? lo : hi) = mid;
        }
        const double s = freeAtLo ? lo : hi;
        return {from.x + u.x * s, from.y + u.y * s};
    }

    const OpeningProbe& probe_;
    double precision_;
    double step_;
};

// Appends the points between a and b (both at the floor) that bring the
// straight moves within the stray of the boundary, then b.
void RefineStretch(const Prober& probe, const Point& a, const Point& b, int depth, CPolyline& out)
{
    const double length = a.DistanceXY(b);
    const double floor = probe.Floor() + kBoundaryShare * probe.Tolerance();
    if (depth < kMaxSplitDepth && length > probe.Tolerance() && a.z <= floor && b.z <= floor) {
        const Point2d mid(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
        const Point2d right((b.y - a.y) / length, -(b.x - a.x) / length);  // towards the part
        const double reach = std::max(0.5 * length, probe.Tolerance());
        const std::optional<Point2d> edge = probe.Free(mid.x, mid.y)
                                                ? probe.FreeUpTo(mid, right, reach)
                                                : probe.FirstFree(mid, Point2d(-right.x, -right.y), reach);
        if (edge && std::hypot(edge->x - mid.x, edge->y - mid.y) > kStrayShare * probe.Tolerance()) {
            const Point m(edge->x, edge->y, 0.5 * (a.z + b.z));
            RefineStretch(probe, a, m, depth + 1, out);
            RefineStretch(probe, m, b, depth + 1, out);
            return;
        }
    }
    out.Add(b);
}

// An opening: a hole of the outline with the islands that stand in it, as
// a polygon set (units of OutlineFromAbove): the hole turned
// counter-clockwise, the islands clockwise.
struct Opening {
    ClipperZ::Paths region;
    int islands = 0;
};

// The openings of the outline's top-level outer boundaries, then those of
// the islands in them, depth first.
void CollectOpenings(const ClipperZ::PolyTree& outers, std::vector<Opening>& out)
{
    for (const ClipperZ::PolyNode& outer : outers)
        for (const ClipperZ::PolyNode& hole : outer.children) {
            Opening opening;
            opening.region.push_back(hole.contour);
            for (const ClipperZ::PolyNode& island : hole.children) opening.region.push_back(island.contour);
            for (ClipperZ::Path& path : opening.region) ClipperZ::ReversePath(path);
            opening.islands = static_cast<int>(hole.children.size());
            out.push_back(std::move(opening));
            CollectOpenings(hole.children, out);
        }
}

double AreaOf(const ClipperZ::PolyTree& tree)
{
    double area = 0.0;
    for (const ClipperZ::Path& path : ClipperZ::TreePaths(tree)) area += ClipperZ::Area(path);
    return area;
}

// What one opening gives.
struct OpeningResult {
    std::vector<CPolyline> closed, open;
    bool tooSmall = false;
    bool partlyCut = false;
};

// The lengths the openings are worked with, millimetres.
struct OpeningLengths {
    double radius = 0.0;     // the cutter's
    double margin = 0.0;     // kept beyond the radius
    double arc = 0.0;        // the arcs' chords sink no more
    double step = 0.0;       // between the points tried against the regions
};

// The cutter enters the opening but cannot reach all of it: its free region
// is in several pieces, goes round fewer islands than stand in the opening,
// or some of the opening lies further than the cutter's diameter (and the
// tolerance) from everywhere its axis may stand.
bool CutOnlyInPart(const Opening& opening, const ClipperZ::PolyTree& free, const OpeningLengths& l,
                   double tolerance)
{
    if (free.size() != 1 || static_cast<int>(free[0].children.size()) != opening.islands) return true;
    const double s = OutlineFromAbove::kScale;
    const ClipperZ::PolyTree reach =
        ClipperZ::OffsetTree(ClipperZ::TreePaths(free), (2.0 * l.radius + tolerance) * s, tolerance * s);
    ClipperZ::Paths both = ClipperZ::TreePaths(reach);
    both.insert(both.end(), opening.region.begin(), opening.region.end());
    const double beyond = AreaOf(ClipperZ::UnionTree(both)) - AreaOf(reach);
    return beyond > tolerance * tolerance * s * s;
}

// The closed path (first point repeated) starting at its lowest point
// (then the leftmost), at the floor.
CPolyline PathAtFloor(const ClipperZ::Path& path, const OutlineFromAbove& outline, double floor)
{
    std::size_t first = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i].Y < path[first].Y || (path[i].Y == path[first].Y && path[i].X < path[first].X)) first = i;
    CPolyline out;
    out.Reserve(static_cast<int>(path.size()) + 1);
    for (std::size_t k = 0; k < path.size(); ++k) {
        const Point2d p = outline.ToMillimetres(path[(first + k) % path.size()]);
        out.Add(Point(p.x, p.y, floor));
    }
    out.Add(out.First());
    return out;
}

// The closed path whole when every place along it lies inside the regions,
// else the pieces of it that do (with points `step` apart at most), each
// made safe to cut.
void KeepInsideRegions(const CPolyline& path, const OpeningProbe& probe, double step,
                       const std::function<bool(const Point&)>& skip, OpeningResult& out)
{
    CPolyline dense = path;
    dense.Densify(step, false);
    const int n = dense.Size() - 1;  // the last point repeats the first
    std::vector<char> inside(static_cast<std::size_t>(n));
    int count = 0;
    for (int i = 0; i < n; ++i) count += (inside[i] = skip(dense[i]) ? 0 : 1);
    const double tolerance = kClearShare * probe.tolerance;
    const auto clear = [&](const CPolyline& piece) {
        return KeepContourClear(piece, *probe.target, *probe.cutter, probe.floor, tolerance, probe.maxPush);
    };
    if (count == n) {
        out.closed.push_back(clear(path));
        return;
    }
    if (count == 0) return;
    // Runs of points inside, from the first point after one outside.
    int start = 0;
    while (inside[start]) ++start;
    CPolyline piece;
    for (int k = 1; k <= n; ++k) {
        const int i = (start + k) % n;
        if (inside[i]) piece.Add(dense[i]);
        // The run ends at a point outside; the last point tried is `start`.
        if (!inside[i] && piece.Size() > 0) {
            if (piece.Size() > 1) out.open.push_back(clear(piece));
            piece.Clear();
        }
    }
}

OpeningResult WorkOpening(const Opening& opening, const OutlineFromAbove& outline, const OpeningProbe& probe,
                          const OpeningLengths& l, const std::function<bool(const Point&)>& skip)
{
    OpeningResult result;
    const bool inRegions = std::any_of(opening.region[0].begin(), opening.region[0].end(), [&](const auto& p) {
        const Point2d at = outline.ToMillimetres(p);
        return !skip(Point(at.x, at.y, probe.floor));
    });
    if (!inRegions) return result;
    const double s = OutlineFromAbove::kScale;
    const ClipperZ::PolyTree free = ClipperZ::OffsetTree(opening.region, -(l.radius + l.margin) * s, l.arc * s);
    if (free.empty()) {
        result.tooSmall = true;
        return result;
    }
    result.partlyCut = CutOnlyInPart(opening, free, l, probe.tolerance);
    for (const ClipperZ::Path& path : ClipperZ::TreePaths(free))
        KeepInsideRegions(PathAtFloor(path, outline, probe.floor), probe, l.step, skip, result);
    return result;
}

// In its box first.
bool InsideOpening(const CPolyline2d& opening, const BoundingBox2d& box, double x, double y)
{
    const Point2d p(x, y);
    return box.Contains(p) && opening.WindingNumber(p) != 0;
}

// The outermost openings in millimetres, filed in the grid.
void FileOpenings(const OutlineFromAbove& outline, OpeningPaths& found)
{
    BoundingBox2d all;
    for (const ClipperZ::PolyNode& outer : outline.tree)
        for (const ClipperZ::PolyNode& hole : outer.children) {
            CPolyline2d polygon;
            for (const ClipperZ::IntPoint& p : hole.contour) polygon.Add(outline.ToMillimetres(p));
            found.boxes.push_back(polygon.GetBoundingBox2d());
            all.Extend(found.boxes.back().min);
            all.Extend(found.boxes.back().max);
            found.openings.push_back(std::move(polygon));
        }
    const int n = static_cast<int>(found.openings.size());
    if (n == 0) return;
    OpeningPaths::Grid& g = found.grid;
    const Point2d size = all.Size();
    g.cell = std::max({std::sqrt(size.x * size.y / n), size.x / n, size.y / n, 1e-3});
    g.x0 = all.min.x;
    g.y0 = all.min.y;
    g.nx = static_cast<int>(size.x / g.cell) + 1;
    g.ny = static_cast<int>(size.y / g.cell) + 1;
    g.cells.assign(static_cast<std::size_t>(g.nx) * g.ny, {});
    const auto col = [&](double x) { return std::clamp(static_cast<int>((x - g.x0) / g.cell), 0, g.nx - 1); };
    const auto row = [&](double y) { return std::clamp(static_cast<int>((y - g.y0) / g.cell), 0, g.ny - 1); };
    for (int i = 0; i < n; ++i) {
        const BoundingBox2d& b = found.boxes[i];
        for (int y = row(b.min.y); y <= row(b.max.y); ++y)
            for (int x = col(b.min.x); x <= col(b.max.x); ++x)
                g.cells[static_cast<std::size_t>(y) * g.nx + x].push_back(i);
    }
}

}  // namespace

CPolyline RefineToOutline(const CPolyline& contour, const OpeningProbe& probe)
{
    RV_ASSERT(probe.target != nullptr && probe.cutter != nullptr && probe.tolerance > 0.0);
    if (contour.Size() < 2) return contour;
    const Prober prober(probe);
    CPolyline out;
    out.Add(contour[0]);
    for (int i = 0; i + 1 < contour.Size(); ++i) RefineStretch(prober, contour[i], contour[i + 1], 0, out);
    return out;
}

bool OpeningPaths::InOpening(const CPolyline& contour) const
{
    const int n = contour.Size();
    if (n == 0 || grid.cells.empty()) return false;
    const int samples = std::min(n, kInOpeningSamples);
    int in = 0;
    for (int k = 0; k < samples; ++k) {
        const Point& p = contour[static_cast<int>(static_cast<long long>(k) * n / samples)];
        const double cx = std::floor((p.x - grid.x0) / grid.cell), cy = std::floor((p.y - grid.y0) / grid.cell);
        if (!(cx >= 0.0 && cx < grid.nx && cy >= 0.0 && cy < grid.ny)) continue;
        for (const int i : grid.cells[static_cast<std::size_t>(cy) * grid.nx + static_cast<std::size_t>(cx)])
            if (InsideOpening(openings[i], boxes[i], p.x, p.y)) {
                ++in;
                break;
            }
    }
    return 2 * in > samples;
}

OpeningPaths FindOpeningPaths(const rv::cl_geometry& geometry, const OpeningProbe& probe,
                              const std::function<bool(const Point&)>& skip)
{
    RV_ASSERT(probe.target != nullptr && probe.cutter != nullptr && probe.tolerance > 0.0);
    OpeningPaths found;
    const OutlineFromAbove outline = OutlineAboveFloor(geometry, probe.floor, kSealShare * probe.tolerance);
    FileOpenings(outline, found);
    std::vector<Opening> openings;
    CollectOpenings(outline.tree, openings);
    if (openings.empty()) return found;

    // The cutter's radius level with the part: the shank's where the part
    // stands taller than the flutes.
    const drop_cutter& cutter = *probe.cutter;
    const bool aboveFlutes = geometry.GetBoundingBox().max.z - probe.floor > cutter.FluteLength();
    OpeningLengths l;
    l.radius = aboveFlutes ? cutter.MaxRadius() : cutter.GetRadius();
    l.margin = kMarginShare * probe.tolerance;
    l.arc = kArcShare * probe.tolerance;
    l.step = ClearSampleStep(cutter, probe.tolerance);

    std::vector<OpeningResult> results(openings.size());
    ParallelFor(
        static_cast<int>(openings.size()),
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) results[i] = WorkOpening(openings[i], outline, probe, l, skip);
        },
        1);
    for (OpeningResult& r : results) {
        for (CPolyline& c : r.closed) found.closed.push_back(std::move(c));
        for (CPolyline& c : r.open) found.open.push_back(std::move(c));
        found.tooSmall += r.tooSmall ? 1 : 0;
        found.partlyCut += r.partlyCut ? 1 : 0;
    }
    return found;
}

}  // namespace cam::ops
