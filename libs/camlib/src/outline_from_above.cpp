#include "camlib/outline_from_above.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_object.h"
#include "outline_loops.h"
#include "rv/bounding_box2d.h"
#include "rv/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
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
// back to it. Where several leave a corner, the walk takes the first one
// turning counter-clockwise from the way it came back, so that it keeps
// the free side on its right as tight as it goes: the two sides of a crack
// (a missing triangle of a fan) follow each other, and the loops touch at
// such corners rather than pass through them. Loops in the order of their
// first side.
ClipperZ::Paths LoopsOf(const std::vector<Side>& sides)
{
    struct Directed {
        IntPoint from, to;
    };
    std::vector<Directed> edges;
    for (const Side& s : sides)
        for (int k = 0; k < std::abs(s.count); ++k)
            edges.push_back(s.count > 0 ? Directed{s.Lo(), s.Hi()} : Directed{s.Hi(), s.Lo()});
    const auto direction = [&](std::size_t e) {
        return std::atan2(static_cast<double>(edges[e].to.Y - edges[e].from.Y),
                          static_cast<double>(edges[e].to.X - edges[e].from.X));
    };
    // The edges leaving each corner, together, counter-clockwise from the
    // way back along -x.
    std::vector<std::size_t> order(edges.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<double> angle(edges.size());
    for (std::size_t e = 0; e < edges.size(); ++e) angle[e] = direction(e);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (edges[a].from != edges[b].from) return Before(edges[a].from, edges[b].from);
        return angle[a] < angle[b] || (angle[a] == angle[b] && a < b);
    });
    // Each place of the order: its corner's first and last place, and the
    // next place round the corner that may still be unused (a union-find
    // over each corner's circle, so that a corner with many sides costs
    // no more than its sides).
    std::vector<std::size_t> place(edges.size()), groupBegin(order.size()), groupEnd(order.size()),
        link(order.size());
    std::vector<std::size_t> unusedAt(order.size(), 0);
    for (std::size_t b = 0; b < order.size();) {
        std::size_t e = b;
        while (e < order.size() && edges[order[e]].from == edges[order[b]].from) ++e;
        for (std::size_t k = b; k < e; ++k) groupBegin[k] = b, groupEnd[k] = e, link[k] = k;
        unusedAt[b] = e - b;
        b = e;
    }
    for (std::size_t k = 0; k < order.size(); ++k) place[order[k]] = k;
    std::vector<char> used(edges.size(), 0);
    const auto findFree = [&](std::size_t k) {
        std::size_t root = k;
        while (link[root] != root) root = link[root];
        while (link[k] != root) {
            const std::size_t up = link[k];
            link[k] = root;
            k = up;
        }
        return root;
    };
    const auto use = [&](std::size_t e) {
        used[e] = 1;
        const std::size_t k = place[e];
        --unusedAt[groupBegin[k]];
        link[k] = k + 1 < groupEnd[k] ? k + 1 : groupBegin[k];
    };
    // The unused edge leaving corner p first counter-clockwise from the
    // direction `back` (radians), or -1.
    const auto firstFrom = [&](const IntPoint& p, double back) -> std::ptrdiff_t {
        const auto lo = std::lower_bound(order.begin(), order.end(), p, [&](std::size_t e, const IntPoint& q) {
            return Before(edges[e].from, q);
        });
        if (lo == order.end() || edges[*lo].from != p) return -1;
        const std::size_t b = static_cast<std::size_t>(lo - order.begin());
        if (unusedAt[b] == 0) return -1;
        const std::size_t e = groupEnd[b];
        const auto first = order.begin() + static_cast<std::ptrdiff_t>(b);
        const auto last = order.begin() + static_cast<std::ptrdiff_t>(e);
        std::size_t k = static_cast<std::size_t>(
            std::lower_bound(first, last, back, [&](std::size_t edge, double a) { return angle[edge] < a; }) -
            order.begin());
        if (k == e) k = b;
        return static_cast<std::ptrdiff_t>(order[findFree(k)]);
    };
    // How far counter-clockwise from `back` edge e leaves (0 to 2 pi).
    const auto turnFrom = [&](double back, std::size_t e) {
        double a = angle[e] - back;
        while (a < 0.0) a += 2.0 * std::numbers::pi;
        return a;
    };
    ClipperZ::Paths loops;
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        ClipperZ::Path loop;
        std::size_t e = first;
        use(e);
        for (;;) {
            loop.push_back(edges[e].from);
            const IntPoint& at = edges[e].to;
            const double back = std::atan2(static_cast<double>(edges[e].from.Y - at.Y),
                                           static_cast<double>(edges[e].from.X - at.X));
            const std::ptrdiff_t next = firstFrom(at, back);
            // Back at the start: closed, unless a side left unused turns
            // tighter than the first one.
            if (at == edges[first].from && (next < 0 || turnFrom(back, first) <= turnFrom(back, next))) break;
            if (next < 0) break;
            e = static_cast<std::size_t>(next);
            use(e);
        }
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

// How far a corner of a loop may lie from its neighbours' line and still
// be dropped, as a share of the sealing: at a sealing of a quarter of the
// tolerance 0.4 % of the tolerance (0.1 µm at 0.025 mm), above the folds of
// corners a program wrote as floats a metre from its origin.
constexpr double kFlatShare = 0.016;

// How far (units) a corner rounded to a unit may lie from where the mesh
// puts it: half a unit each way.
constexpr double kUnitRounding = 0.71;

// The largest distance between the arcs the sealing's shrink makes round
// the material's re-entrant corners and their chords, as a share of the
// sealing: well within what the loops are then simplified by.
constexpr double kSealArcShare = 0.05;

// How far (units) a corner may lie from its neighbours' line and still be
// dropped: kFlatShare of the sealing (units), and never less than the
// corners' own rounding, to floats (the surface keeps its corners as
// floats: half the spacing of floats as far from the origin as the box
// reaches) and then to units.
double FlatWithin(double seal, const BoundingBox2d& box)
{
    const double reach = std::max({std::fabs(box.min.x), std::fabs(box.max.x), std::fabs(box.min.y),
                                   std::fabs(box.max.y)});
    const double floatSpacing = reach > 0.0 ? std::ldexp(1.0, std::ilogb(reach) - 23) : 0.0;  // mm
    return std::max(kFlatShare * seal, 0.5 * floatSpacing * OutlineFromAbove::kScale + kUnitRounding);
}

// Each loop changed by `change` on the calculation's pool, those left
// empty dropped, the others in order.
template <class Change>
ClipperZ::Paths EachLoop(ClipperZ::Paths loops, const Change& change)
{
    ParallelFor(
        static_cast<int>(loops.size()),
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                ClipperZ::Path& loop = loops[static_cast<std::size_t>(i)];
                loop = change(loop);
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

OutlineFromAbove OutlineAboveFloor(const rv::cl_geometry& geometry, double floor, double sealing, double simplify)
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
    // Every loop loses its cracks and the corners its shape does not need
    // before the clipping library joins the loops, and again before the
    // sealing's offsets and after them: a finely meshed curve, a fan whose
    // slivers fell out of the mesh or a crack between faces reaches the
    // library as thousands of corners and spikes, whose joins and offsets
    // cost far more than the shape's own corners. Each simplification
    // takes half the room, so that the outline lies within `simplify` of
    // the part and never inside it.
    const double flat = FlatWithin(seal, box);
    const double within = std::max(0.5 * simplify * OutlineFromAbove::kScale, flat);
    const auto tighten = [&](const ClipperZ::Path& loop) { return TightenLoop(loop, 2.0 * seal); };
    const auto simplified = [&](const ClipperZ::Path& loop) { return SimplifyOutward(loop, within, flat); };
    const ClipperZ::PolyTree joined = ClipperZ::UnionTree(
        EachLoop(LoopsOf(sides), [&](const ClipperZ::Path& loop) { return simplified(tighten(loop)); }));
    // Cracks between loops the union joined, then the sealing: grown square
    // (holding the round growth) and shrunk round, the material's corners
    // kept or grown, never cut.
    const ClipperZ::Paths closed = EachLoop(ClipperZ::TreePaths(joined), tighten);
    if (closed.empty()) return outline;
    const ClipperZ::PolyTree grown = ClipperZ::OffsetTreeSquare(closed, seal);
    const ClipperZ::PolyTree sealed = ClipperZ::OffsetTree(ClipperZ::TreePaths(grown), -seal, kSealArcShare * seal);
    outline.tree = ClipperZ::UnionTree(EachLoop(ClipperZ::TreePaths(sealed), simplified));
    return outline;
}

}  // namespace cam
