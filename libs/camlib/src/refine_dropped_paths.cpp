// Refinement of a dropped path held as a list of arena points, in place.
//
// The parallel phase cuts the list into stretches at every hundredth point
// (the seams) and hands groups of stretches to the workers. Each group is
// spliced out into a list of its own first: a std::list keeps an element
// count that concurrent insertions into one list would update at once. The
// groups are spliced back in order before the seam phase refines the
// triples around each seam.
#include "camlib/refine_dropped.h"

#include "camlib/cl_point.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/toolpath_tuning.h"
#include "rv/exception.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"

#include <climits>
#include <cmath>
#include <iterator>
#include <string>

namespace {

constexpr int kSeamSpacing = 100;
// The stretches between seams are refined in groups cut as the automatic
// chunking of a pool of this many workers cuts them (about 160 groups).
constexpr int kGroupingWorkers = 8;
// Each level of RefineTriple halves a gap; a gap of float coordinates
// cannot be halved this often.
constexpr int kMaxTripleDepth = 160;

void CheckResolution(double resolution, const char* who)
{
    if (!(resolution > 0.0)) throw rv::Exception(std::string(who) + ": the resolution must be greater than 0");
}

double DistanceXY(const CLPoint& a, const CLPoint& b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// A default point at the XY midpoint of a and b, dropped from the floor.
CLPoint DroppedMidpoint(const cam::DropCutterTarget& target, const CLPoint& a, const CLPoint& b,
                        const drop_cutter& cutter, double floor)
{
    CLPoint m(Point((static_cast<double>(a.x) + b.x) / 2.0, (static_cast<double>(a.y) + b.y) / 2.0, floor));
    target.Drop(m, cutter, false);
    return m;
}

// The midpoint, rounded to floats, lies strictly between the ends in XY.
bool Splits(const CLPoint& a, const CLPoint& m, const CLPoint& b)
{
    return (m.x != a.x || m.y != a.y) && (m.x != b.x || m.y != b.y);
}

struct TripleContext {
    const cam::DropCutterTarget& target;
    ArenaAllocator& arena;
    ClPointPtrList& points;
    double resolution;
    const drop_cutter& cutter;
    double floor;
    double slopeLimit;
};

bool Refine(const TripleContext& c, ClPointPtrList::iterator ia, ClPointPtrList::iterator ib,
            ClPointPtrList::iterator ic, int depth);

// The profile a, p, b bends: p stands off the straight line from a to b
// (on the path unrolled onto a vertical plane).
bool Bends(const CLPoint& a, const CLPoint& p, const CLPoint& b)
{
    const double cosine = ProfileCosine(DistanceXY(a, p), static_cast<double>(p.z) - a.z, DistanceXY(p, b),
                                        static_cast<double>(b.z) - p.z);
    return std::fabs(cosine) < 0.99999999;
}

// Whether a point dropped at a quarter or three quarters of the way from a
// to b bends the profile of the gap. The midpoint alone misses a climb in
// two steps, one on each side of it, whose middle tread lies half way up:
// the straight move between the ends then cuts both step edges.
bool BendsAtQuarters(const TripleContext& c, const CLPoint& a, const CLPoint& b)
{
    for (const double t : {0.25, 0.75}) {
        CLPoint q(Point(a.x + t * (static_cast<double>(b.x) - a.x), a.y + t * (static_cast<double>(b.y) - a.y),
                        c.floor));
        c.target.Drop(q, c.cutter, false);
        if (Bends(a, q, b)) return true;
    }
    return false;
}

double Steepness(const CLPoint& a, const CLPoint& b)
{
    const double d = DistanceXY(a, b);
    return d == 0.0 ? 1.0 : std::fabs(static_cast<double>(b.z) - a.z) / d;
}

// One side of a triple: the gap a-b gets a dropped midpoint when that bends
// the profile or the gap is steep, and the new triple a, m, b is refined.
// A gentle gap whose midpoint lies on its chord but whose profile bends at
// a quarter point gets the midpoint too, and each half is refined as a gap
// of its own (the straight triple a, m, b would stop there).
void RefineGap(const TripleContext& c, ClPointPtrList::iterator ia, ClPointPtrList::iterator ib, double steepness,
               int depth)
{
    const CLPoint& a = **ia;
    const CLPoint& b = **ib;
    const CLPoint m = DroppedMidpoint(c.target, a, b, c.cutter, c.floor);
    if (!Splits(a, m, b)) return;
    const double dam = DistanceXY(a, m), dmb = DistanceXY(m, b);
    const bool bent = Bends(a, m, b) || steepness > c.slopeLimit;
    if (!bent && !BendsAtQuarters(c, a, b)) return;
    const auto im = c.points.insert(ib, NewPoint(c.arena, m));
    if (depth >= kMaxTripleDepth) return;
    if (bent) {
        if (dmb > c.resolution) Refine(c, ia, im, ib, depth + 1);
        return;
    }
    if (dam > c.resolution) RefineGap(c, ia, im, Steepness(**ia, **im), depth + 1);
    if (dmb > c.resolution) RefineGap(c, im, ib, Steepness(**im, **ib), depth + 1);
}

bool Refine(const TripleContext& c, ClPointPtrList::iterator ia, ClPointPtrList::iterator ib,
            ClPointPtrList::iterator ic, int depth)
{
    const CLPoint& a = **ia;
    const CLPoint& b = **ib;
    const CLPoint& cc = **ic;
    const double dab = DistanceXY(a, b), dbc = DistanceXY(b, cc);
    if (c.resolution >= dbc && c.resolution >= dab) return false;
    const double sab = Steepness(a, b), sbc = Steepness(b, cc);
    const double cosine = ProfileCosine(dab, static_cast<double>(b.z) - a.z, dbc, static_cast<double>(cc.z) - b.z);
    // Bent by less than the drop angle and gentle: nothing to do. Coinciding
    // points (no cosine) count as bent.
    if (std::fabs(cosine) > c.target.CosDropAngle() && c.slopeLimit > sbc && c.slopeLimit > sab) return false;
    if (dab > c.resolution) RefineGap(c, ia, ib, sab, depth);
    if (dbc > c.resolution) RefineGap(c, ib, ic, sbc, depth);
    return true;
}

// The last gap of a list: the triples of the stretches and seams never have
// the second-last point in their middle, and a list of fewer than 4 points
// has no stretch at all. Left so, a path that climbs a wall in its last gap
// (or anywhere in a short list) would cut the wall's edge on its straight
// way up, by up to the width of the gap.
void RefineLastGap(const TripleContext& c)
{
    if (c.points.size() < 2) return;
    const auto last = std::prev(c.points.end());
    const auto before = std::prev(last);
    if (before != c.points.begin()) {
        Refine(c, std::prev(before), before, last, 0);
        return;
    }
    const double d = DistanceXY(**before, **last);
    if (!(d > c.resolution)) return;
    RefineGap(c, before, last, Steepness(**before, **last), 0);
}

}  // namespace

double ProfileCosine(double a, double b, double c, double e)
{
    return (a * c + b * e) / (std::sqrt(a * a + b * b) * std::sqrt(c * c + e * e));
}

bool InsertDroppedMidpoint(const cam::DropCutterTarget& target, ArenaAllocator& arena, ClPointPtrList& points,
                           ClPointPtrList::iterator a, ClPointPtrList::iterator b, double resolution,
                           const drop_cutter& cutter, double floor)
{
    const double d = DistanceXY(**a, **b);
    if (resolution * resolution >= d * d) return false;
    const CLPoint m = DroppedMidpoint(target, **a, **b, cutter, floor);
    if (!Splits(**a, m, **b)) return false;
    points.insert(b, NewPoint(arena, m));
    return true;
}

bool RefineTriple(const cam::DropCutterTarget& target, ArenaAllocator& arena, ClPointPtrList& points,
                  ClPointPtrList::iterator prev, ClPointPtrList::iterator cur, ClPointPtrList::iterator next,
                  double resolution, const drop_cutter& cutter, double floor)
{
    const TripleContext context{target, arena, points, resolution, cutter, floor, GetRefineMaxSlope()};
    return Refine(context, prev, cur, next, 0);
}

bool RefineRange(const cam::DropCutterTarget& target, ArenaAllocator& arena, ClPointPtrList& points,
                 ClPointPtrList::iterator first, ClPointPtrList::iterator last, double resolution,
                 const drop_cutter& cutter, double floor, rv::progress* progress)
{
    if (first == last) return false;
    auto prev = first;
    auto cur = std::next(first);
    if (cur == last) return true;
    const TripleContext context{target, arena, points, resolution, cutter, floor, GetRefineMaxSlope()};
    bool any = false;
    for (;;) {
        const auto next = std::next(cur);
        if (next == last) break;
        if (progress && !progress->Step()) return false;
        if (Refine(context, prev, cur, next, 0)) any = true;
        cur = next;
        prev = std::prev(cur);
    }
    return any;
}

bool RefineDroppedPaths(const cam::DropCutterTarget& target, ArenaAllocator& arena, ClPointPtrList& points,
                        double resolution, const drop_cutter& cutter, double floor,
                        std::shared_ptr<rv::progress> progress)
{
    CheckResolution(resolution, "RefineDroppedPaths");
    rv::progress* node = progress.get();
    if (points.size() < 4) {
        RefineLastGap(TripleContext{target, arena, points, resolution, cutter, floor, GetRefineMaxSlope()});
        if (node) node->SetProgress(1.0);
        return true;
    }
    // Densify both ends: halve the first gap up to three times towards the
    // first point, and the last gap towards the last point.
    for (int k = 0; k < 3; ++k) {
        InsertDroppedMidpoint(target, arena, points, points.begin(), std::next(points.begin()), resolution, cutter,
                              floor);
    }
    for (int k = 0; k < 3; ++k) {
        const auto last = std::prev(points.end());
        InsertDroppedMidpoint(target, arena, points, std::prev(last), last, resolution, cutter, floor);
    }

    // Seams: the 2nd, 102nd, 202nd ... points and the last one.
    std::vector<ClPointPtrList::iterator> seams;
    seams.reserve(points.size() / kSeamSpacing + 2);
    {
        std::size_t index = 0;
        for (auto it = points.begin(); it != points.end(); ++it, ++index) {
            if (index >= 1 && (index - 1) % kSeamSpacing == 0) seams.push_back(it);
        }
        const auto last = std::prev(points.end());
        if (seams.back() != last) seams.push_back(last);
    }
    if (node && !node->IsCancelled()) {
        node->Reset(static_cast<int>(std::min<std::size_t>(points.size() + seams.size(), INT_MAX)));
    }

    // Parallel phase over the stretches between seams, in groups, each group
    // refined in a list of its own. A group refines across the seams inside
    // it, so the groups are cut as for a pool of kGroupingWorkers whatever
    // the pool's size: the points do not depend on the thread count.
    const int intervals = static_cast<int>(seams.size()) - 1;
    rv::ThreadPool& pool = rv::CurrentThreadPool();
    const int chunk = rv::ThreadPool::ChunkLength(intervals, -1, kGroupingWorkers);
    const int groups = (intervals + chunk - 1) / chunk;
    if (groups == 1) {
        RefineRange(target, arena, points, seams.front(), seams.back(), resolution, cutter, floor, node);
    } else if (groups > 1) {
        std::vector<ClPointPtrList> stretches(static_cast<std::size_t>(groups));
        for (int g = 0; g < groups; ++g) {
            const int a = g * chunk, b = std::min(intervals, a + chunk);
            ClPointPtrList& stretch = stretches[static_cast<std::size_t>(g)];
            stretch.splice(stretch.end(), points, seams[static_cast<std::size_t>(a)], seams[static_cast<std::size_t>(b)]);
        }
        // Whatever happens, the stretches go back into the list in order,
        // before the last seam (the points before the first seam never left).
        const auto rejoin = [&] {
            for (ClPointPtrList& stretch : stretches) points.splice(seams.back(), stretch);
        };
        try {
            pool.ParallelFor(groups, [&](int begin, int end) {
                for (int g = begin; g < end; ++g) {
                    ClPointPtrList& stretch = stretches[static_cast<std::size_t>(g)];
                    if (!RefineRange(target, arena, stretch, stretch.begin(), stretch.end(), resolution, cutter, floor,
                                     node)) {
                        return;
                    }
                }
            }, 1);
        } catch (...) {
            rejoin();
            throw;
        }
        rejoin();
    }

    // Seam phase: the triples around each seam.
    for (const auto seam : seams) {
        if (node && !node->Step()) break;
        const auto after = std::next(seam);
        if (after == points.end()) break;
        RefineTriple(target, arena, points, std::prev(seam), seam, after, resolution, cutter, floor);
    }
    if (!node || !node->IsCancelled()) {
        RefineLastGap(TripleContext{target, arena, points, resolution, cutter, floor, GetRefineMaxSlope()});
    }
    if (node) node->Finish();
    return true;
}
