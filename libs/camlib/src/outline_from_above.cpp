#include "camlib/outline_from_above.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_object.h"
#include "rv/bounding_box2d.h"
#include "rv/parallel_for.h"
#include "rv/polyline2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

// How the outline is found. Each shadow, turned counter-clockwise, winds
// once round the places it covers; the outline is where the shadows
// together wind at least once. Two shadows that share a side run along it
// in opposite directions, so that side adds nothing to the winding and is
// left out: of a mesh whose faces meet corner to corner, only the sides on
// the outline are left, and the clipping library joins those loops, not
// every triangle.

namespace cam {

namespace {

// Shadows per piece of the parallel passes, and the shards the sides are
// sorted into by their ends.
constexpr std::size_t kShadowsPerPiece = 4096;
constexpr int kShards = 64;

using ClipperZ::cInt;
using ClipperZ::IntPoint;

bool Before(const IntPoint& a, const IntPoint& b)
{
    return a.X < b.X || (a.X == b.X && a.Y < b.Y);
}

struct SideKey {
    cInt x0, y0, x1, y1;
    bool operator==(const SideKey& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// A side of a shadow with its ends in order ((x0, y0) before (x1, y1)) and
// how many times more it runs forwards than back.
struct Side {
    SideKey ends;
    int count = 0;

    IntPoint Lo() const { return IntPoint(ends.x0, ends.y0); }
    IntPoint Hi() const { return IntPoint(ends.x1, ends.y1); }
};

std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

struct SideKeyHash {
    std::size_t operator()(const SideKey& k) const
    {
        std::uint64_t h = Mix(Mix(0, static_cast<std::uint64_t>(k.x0)), static_cast<std::uint64_t>(k.y0));
        h = Mix(Mix(h, static_cast<std::uint64_t>(k.x1)), static_cast<std::uint64_t>(k.y1));
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

int ShardOf(const SideKey& key)
{
    return static_cast<int>(SideKeyHash{}(key) % kShards);
}

// Where the side from a to b crosses the floor: worked from the lower of
// its ends in (x, y, z) order, so that both faces that share the side find
// the same point.
Point CrossingAt(const Point& a, const Point& b, double floor)
{
    const bool aFirst = std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    const Point& p = aFirst ? a : b;
    const Point& q = aFirst ? b : a;
    const double s = (floor - p.z) / (q.z - p.z);
    return Point(p.x + s * (q.x - p.x), p.y + s * (q.y - p.y), floor);
}

// The part of the triangle above the floor seen from above, in units,
// counter-clockwise; empty when nothing of it lies above the floor or its
// shadow has no area.
ClipperZ::Path ShadowAbove(const rv::cl_triangle& t, double floor, const OutlineFromAbove& outline)
{
    Point corners[3];
    for (int i = 0; i < 3; ++i) corners[i] = Point(t.Corner(i));
    ClipperZ::Path shadow;
    const auto add = [&](const Point& p) {
        const IntPoint u = outline.ToUnits(p.x, p.y);
        if (shadow.empty() || shadow.back() != u) shadow.push_back(u);
    };
    // The triangle cut at the floor (Sutherland-Hodgman: each side from a to
    // b keeps a when it lies above, and adds where the side crosses).
    for (int i = 0; i < 3; ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % 3];
        const bool aAbove = a.z > floor, bAbove = b.z > floor;
        if (aAbove) add(a);
        if (aAbove != bAbove) add(CrossingAt(a, b, floor));
    }
    if (shadow.size() > 1 && shadow.front() == shadow.back()) shadow.pop_back();
    if (shadow.size() < 3) return {};
    const double area = ClipperZ::Area(shadow);
    if (area == 0.0) return {};
    if (area < 0.0) ClipperZ::ReversePath(shadow);
    return shadow;
}

// The sides that do not cancel, as closed loops: at every corner as many of
// them leave as arrive, so a walk along unused sides from any corner comes
// back to it. Sides in the order given; loops in the order of their first
// side.
ClipperZ::Paths LoopsOf(const std::vector<Side>& sides)
{
    struct Directed {
        IntPoint from, to;
    };
    std::vector<Directed> edges;
    for (const Side& s : sides)
        for (int k = 0; k < std::abs(s.count); ++k)
            edges.push_back(s.count > 0 ? Directed{s.Lo(), s.Hi()} : Directed{s.Hi(), s.Lo()});
    // The edges leaving each corner, in the order given.
    std::vector<std::size_t> order(edges.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return Before(edges[a].from, edges[b].from); });
    const auto firstFrom = [&](const IntPoint& p) {
        return std::lower_bound(order.begin(), order.end(), p,
                                [&](std::size_t e, const IntPoint& q) { return Before(edges[e].from, q); }) -
               order.begin();
    };
    std::vector<char> used(edges.size(), 0);
    // The next unused edge leaving each corner, by its first place in order.
    std::vector<std::size_t> next(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) next[i] = i;
    const auto takeFrom = [&](const IntPoint& p) -> std::ptrdiff_t {
        const std::ptrdiff_t start = firstFrom(p);
        std::size_t& k = next[static_cast<std::size_t>(start)];
        while (k < order.size() && edges[order[k]].from == p && used[order[k]]) ++k;
        if (k >= order.size() || !(edges[order[k]].from == p)) return -1;
        return static_cast<std::ptrdiff_t>(order[k]);
    };
    ClipperZ::Paths loops;
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        ClipperZ::Path loop;
        std::ptrdiff_t e = static_cast<std::ptrdiff_t>(first);
        while (e >= 0 && !used[static_cast<std::size_t>(e)]) {
            used[static_cast<std::size_t>(e)] = 1;
            loop.push_back(edges[static_cast<std::size_t>(e)].from);
            if (edges[static_cast<std::size_t>(e)].to == edges[first].from) break;
            e = takeFrom(edges[static_cast<std::size_t>(e)].to);
        }
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

// How far from what is left a corner of a loop may lie and still be
// dropped, as a share of the sealing: a curve meshed finer than the
// tolerance has far more corners than its shape needs, the surface's float
// corners fold its turns back and forth by their rounding, and the
// sealing's two offsets leave a corner a few nanometres either side of
// every corner, with edges between them down to a nanometre; an offset of
// such a loop by the cutter's radius costs many times what the outline's
// own shape costs. At a sealing of a quarter of the tolerance this is
// 0.4 % of the tolerance (0.1 µm at 0.025 mm): above the folds of corners
// a program wrote as floats a metre from its origin, and a small part of
// the room the cut-out's paths keep from the part beyond the cutter's
// radius.
constexpr double kCleanShare = 0.016;

// How far (units) a corner rounded to a unit may lie from where the mesh
// puts it: half a unit each way.
constexpr double kUnitRounding = 0.71;

// How far (units) a corner of a loop may lie from what is left of the loop
// and still be dropped: kCleanShare of the sealing (units), and never less
// than the corners' own rounding, to floats (the surface keeps its corners
// as floats: half the spacing of floats as far from the origin as the box
// reaches) and then to units.
double CleanWithin(double seal, const BoundingBox2d& box)
{
    const double reach = std::max({std::fabs(box.min.x), std::fabs(box.max.x), std::fabs(box.min.y),
                                   std::fabs(box.max.y)});
    const double floatSpacing = reach > 0.0 ? std::ldexp(1.0, std::ilogb(reach) - 23) : 0.0;  // mm
    return std::max(kCleanShare * seal, 0.5 * floatSpacing * OutlineFromAbove::kScale + kUnitRounding);
}

// The loop reduced (Douglas-Peucker, CPolyline2d::Reduce) so that no
// corner dropped lies further than `within` (units) from what is left.
// Empty when fewer than three corners are left.
ClipperZ::Path Cleaned(const ClipperZ::Path& loop, double within)
{
    CPolyline2d line;
    line.Reserve(static_cast<int>(loop.size()) + 1);
    for (const IntPoint& p : loop) line.Add(Point2d(static_cast<double>(p.X), static_cast<double>(p.Y)));
    line.Add(line[0]);
    line.Reduce(within);
    ClipperZ::Path kept;
    kept.reserve(static_cast<std::size_t>(line.Size()));
    for (int i = 0; i + 1 < line.Size(); ++i)
        kept.emplace_back(static_cast<cInt>(std::llround(line[i].x)), static_cast<cInt>(std::llround(line[i].y)));
    if (kept.size() < 3) return {};
    return kept;
}

// The loops cleaned (Cleaned) on the calculation's pool, those left with
// fewer than three corners dropped, the others in order; dropping corners
// may let a loop cross itself by a hair, which a union of the loops sorts
// out.
ClipperZ::Paths CleanedLoops(ClipperZ::Paths loops, double within)
{
    ParallelFor(
        static_cast<int>(loops.size()),
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                ClipperZ::Path& loop = loops[static_cast<std::size_t>(i)];
                loop = Cleaned(loop, within);
            }
        },
        1);
    std::erase_if(loops, [](const ClipperZ::Path& loop) { return loop.empty(); });
    return loops;
}

}  // namespace

ClipperZ::IntPoint OutlineFromAbove::ToUnits(double x, double y) const
{
    return IntPoint(static_cast<cInt>(std::llround((x - centre.x) * kScale)),
                    static_cast<cInt>(std::llround((y - centre.y) * kScale)));
}

Point2d OutlineFromAbove::ToMillimetres(const ClipperZ::IntPoint& p) const
{
    return {centre.x + static_cast<double>(p.X) / kScale, centre.y + static_cast<double>(p.Y) / kScale};
}

OutlineFromAbove OutlineAboveFloor(const rv::cl_geometry& geometry, double floor, double sealing)
{
    OutlineFromAbove outline;
    const auto& triangles = geometry.Triangles();
    std::vector<std::size_t> kept;
    kept.reserve(triangles.size());
    BoundingBox2d box;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const rv::cl_triangle& t = triangles[i];
        if (t.IsHidden() || t.IsVerticalSurface() || !(t.GetMaxZ() > floor)) continue;
        kept.push_back(i);
        for (int k = 0; k < 3; ++k) box.Extend(Point2d(t.Corner(k).x, t.Corner(k).y));
    }
    if (kept.empty()) return outline;
    outline.centre = box.Center();

    // The shadows' sides, sorted into shards by their ends, piece by piece.
    const std::size_t pieces = (kept.size() + kShadowsPerPiece - 1) / kShadowsPerPiece;
    std::vector<std::vector<std::vector<Side>>> byPiece(pieces, std::vector<std::vector<Side>>(kShards));
    ParallelForPieces(kept.size(), kShadowsPerPiece, [&](std::size_t c, std::size_t first, std::size_t last) {
        std::vector<std::vector<Side>>& shards = byPiece[c];
        for (std::size_t k = first; k < last; ++k) {
            const ClipperZ::Path shadow = ShadowAbove(triangles[kept[k]], floor, outline);
            for (std::size_t i = 0; i < shadow.size(); ++i) {
                const IntPoint& a = shadow[i];
                const IntPoint& b = shadow[(i + 1) % shadow.size()];
                const Side side = Before(a, b) ? Side{{a.X, a.Y, b.X, b.Y}, 1} : Side{{b.X, b.Y, a.X, a.Y}, -1};
                shards[ShardOf(side.ends)].push_back(side);
            }
        }
    });
    // Each shard's sides summed; those that do not cancel, in order.
    std::vector<std::vector<Side>> left(kShards);
    ParallelFor(
        kShards,
        [&](int begin, int end) {
            for (int s = begin; s < end; ++s) {
                std::unordered_map<SideKey, std::size_t, SideKeyHash> at;
                std::vector<Side>& sum = left[s];
                for (const std::vector<std::vector<Side>>& piece : byPiece)
                    for (const Side& side : piece[s]) {
                        const auto [it, added] = at.try_emplace(side.ends, sum.size());
                        if (added) sum.push_back(side);
                        else sum[it->second].count += side.count;
                    }
                std::erase_if(sum, [](const Side& side) { return side.count == 0; });
            }
        },
        1);
    byPiece.clear();
    std::vector<Side> sides;
    for (const std::vector<Side>& shard : left) sides.insert(sides.end(), shard.begin(), shard.end());
    const double seal = std::round(sealing * OutlineFromAbove::kScale);
    if (!(seal > 0.0)) {
        outline.tree = ClipperZ::UnionTree(LoopsOf(sides));
        return outline;
    }
    // The loops lose the corners their shape does not need before the
    // clipping library joins them and again after the sealing: a loop of
    // needless corners folded by their rounding reaches the library as a
    // string of local turns, which it joins one by one, each join walking
    // the whole loop, a time that grows with the square of the corners.
    const double within = CleanWithin(seal, box);
    const ClipperZ::PolyTree joined = ClipperZ::UnionTree(CleanedLoops(LoopsOf(sides), within));
    if (joined.empty()) return outline;
    const ClipperZ::PolyTree grown = ClipperZ::OffsetTree(ClipperZ::TreePaths(joined), seal, 0.25 * seal);
    const ClipperZ::PolyTree sealed = ClipperZ::OffsetTree(ClipperZ::TreePaths(grown), -seal, 0.25 * seal);
    outline.tree = ClipperZ::UnionTree(CleanedLoops(ClipperZ::TreePaths(sealed), within));
    return outline;
}

}  // namespace cam
