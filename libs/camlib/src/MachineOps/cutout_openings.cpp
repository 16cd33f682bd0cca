#include "MachineOps/cutout_openings.h"

#include "MachineOps/cutout_leftovers.h"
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

// Shares of the tolerance for the paths round openings. Cracks narrower
// than twice kSealShare between faces of the mesh are closed, and the
// outline keeps only the corners its shape needs within kSimplifyShare,
// outside the part. The path keeps kMarginShare further from the outline
// than the cutter's radius: more than the arcs' chords sink (kArcShare) and
// RaiseWhereCutterRests' reduction at kClearShare of the tolerance (a fifth
// of that) together, so that no move touches the part, and with the
// simplification far within the quarter of the tolerance a path may stray
// from the boundary of where the cutter stands free.
constexpr double kSealShare = 0.25;
constexpr double kSimplifyShare = 0.04;
constexpr double kMarginShare = 0.08;
constexpr double kArcShare = 0.02;
constexpr double kClearShare = 0.25;

// An opening: a hole of the outline with the islands that stand in it, as
// a polygon set (units of OutlineFromAbove): the hole turned
// counter-clockwise, the islands clockwise.
struct Opening {
    ClipperZ::Paths region;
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
            out.push_back(std::move(opening));
            CollectOpenings(hole.children, out);
        }
}

// What one opening gives.
struct OpeningResult {
    std::vector<CPolyline> closed, open;
    bool tooSmall = false;
    CutoutLeftovers leftUncut;  // units
};

// The lengths the openings are worked with, millimetres.
struct OpeningLengths {
    double radius = 0.0;     // the cutter's
    double margin = 0.0;     // kept beyond the radius
    double arc = 0.0;        // the arcs' chords sink no more
    double step = 0.0;       // between the points tried against the regions
};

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
        return RaiseWhereCutterRests(piece, *probe.target, *probe.cutter, probe.floor, tolerance);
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

// Whether a place of the path (units of OutlineFromAbove) lies inside the
// machining regions.
bool AnyInRegions(const ClipperZ::Path& path, const OutlineFromAbove& outline, double floor,
                  const std::function<bool(const Point&)>& skip)
{
    return std::any_of(path.begin(), path.end(), [&](const ClipperZ::IntPoint& p) {
        const Point2d at = outline.ToMillimetres(p);
        return !skip(Point(at.x, at.y, floor));
    });
}

OpeningResult WorkOpening(const Opening& opening, const OutlineFromAbove& outline, const OpeningProbe& probe,
                          const OpeningLengths& l, const std::function<bool(const Point&)>& skip)
{
    OpeningResult result;
    if (!AnyInRegions(opening.region[0], outline, probe.floor, skip)) return result;
    const double s = OutlineFromAbove::kScale;
    const ClipperZ::PolyTree free = ClipperZ::OffsetTree(opening.region, -(l.radius + l.margin) * s, l.arc * s);
    if (free.empty()) {
        result.tooSmall = true;
        return result;
    }
    result.leftUncut = LeftUncutIn(opening.region, ClipperZ::TreePaths(free), l.radius * s, probe.tolerance * s,
                                   l.arc * s, [](const ClipperZ::Path&) { return true; });
    for (const ClipperZ::Path& path : ClipperZ::TreePaths(free))
        KeepInsideRegions(PathAtFloor(path, outline, probe.floor), probe, l.step, skip, result);
    return result;
}

// The part's outside: the cutter stands free beyond the outline's outer
// boundaries grown by its radius (the islands in openings are the
// openings' own), so the boundary of that growth gives the paths: round
// the part, into every slot open to its side that the cutter fits, round
// every bay it can enter only from above. What it leaves uncut there
// beyond its fillets is counted, once for each piece of it that reaches
// into the regions.
OpeningResult WorkOutside(const OutlineFromAbove& outline, const OpeningProbe& probe, const OpeningLengths& l,
                          const std::function<bool(const Point&)>& skip)
{
    OpeningResult result;
    ClipperZ::Paths outers;
    for (const ClipperZ::PolyNode& outer : outline.tree) outers.push_back(outer.contour);
    if (outers.empty()) return result;
    const double s = OutlineFromAbove::kScale;
    const ClipperZ::Paths taken =
        ClipperZ::TreePaths(ClipperZ::OffsetTree(outers, (l.radius + l.margin) * s, l.arc * s));
    // The part on the right: round the part clockwise, round a bay
    // counter-clockwise.
    for (ClipperZ::Path path : taken) {
        ClipperZ::ReversePath(path);
        KeepInsideRegions(PathAtFloor(path, outline, probe.floor), probe, l.step, skip, result);
    }
    // The outside as a region: a box round all the cutter reaches, less
    // the outline's outer boundaries; the cutter stands free in it beyond
    // the growth.
    ClipperZ::cInt x0 = taken[0][0].X, y0 = taken[0][0].Y, x1 = x0, y1 = y0;
    for (const ClipperZ::Path& path : taken)
        for (const ClipperZ::IntPoint& p : path) {
            x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
        }
    const auto around = static_cast<ClipperZ::cInt>(std::ceil((2.0 * l.radius + probe.tolerance) * s));
    const ClipperZ::Path box{{x0 - around, y0 - around}, {x1 + around, y0 - around}, {x1 + around, y1 + around},
                             {x0 - around, y1 + around}};
    ClipperZ::Paths region{box}, free{box};
    for (ClipperZ::Path path : outers) {
        ClipperZ::ReversePath(path);
        region.push_back(std::move(path));
    }
    for (ClipperZ::Path path : taken) {
        ClipperZ::ReversePath(path);
        free.push_back(std::move(path));
    }
    const auto inRegions = [&](const ClipperZ::Path& piece) { return AnyInRegions(piece, outline, probe.floor, skip); };
    result.leftUncut = LeftUncutIn(region, free, l.radius * s, probe.tolerance * s, l.arc * s, inRegions);
    return result;
}

}  // namespace

CutoutPaths FindCutoutPaths(const rv::cl_geometry& geometry, const OpeningProbe& probe,
                            const std::function<bool(const Point&)>& skip)
{
    RV_ASSERT(probe.target != nullptr && probe.cutter != nullptr && probe.tolerance > 0.0);
    CutoutPaths found;
    const OutlineFromAbove outline =
        OutlineAboveFloor(geometry, probe.floor, kSealShare * probe.tolerance, kSimplifyShare * probe.tolerance);
    std::vector<Opening> openings;
    CollectOpenings(outline.tree, openings);

    // The cutter's radius level with the part: the shank's where the part
    // stands taller than the flutes.
    const drop_cutter& cutter = *probe.cutter;
    const bool aboveFlutes = geometry.GetBoundingBox().max.z - probe.floor > cutter.FluteLength();
    OpeningLengths l;
    l.radius = aboveFlutes ? cutter.MaxRadius() : cutter.GetRadius();
    l.margin = kMarginShare * probe.tolerance;
    l.arc = kArcShare * probe.tolerance;
    l.step = ClearSampleStep(cutter, probe.tolerance);

    // The openings, then the outside.
    std::vector<OpeningResult> results(openings.size() + 1);
    ParallelFor(
        static_cast<int>(results.size()),
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                if (i < static_cast<int>(openings.size()))
                    results[i] = WorkOpening(openings[i], outline, probe, l, skip);
                else
                    results[i] = WorkOutside(outline, probe, l, skip);
            }
        },
        1);
    for (OpeningResult& r : results) {
        for (CPolyline& c : r.closed) found.closed.push_back(std::move(c));
        for (CPolyline& c : r.open) found.open.push_back(std::move(c));
        found.tooSmall += r.tooSmall ? 1 : 0;
        found.leftUncut += r.leftUncut;
    }
    found.leftUncut.deepestCorner /= OutlineFromAbove::kScale;
    found.leftUncut.longestEnd /= OutlineFromAbove::kScale;
    return found;
}

}  // namespace cam::ops
