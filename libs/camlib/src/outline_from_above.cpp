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
// every triangle. A sliver so thin that rounding its corners may have
// turned it over takes the sense its neighbours' sides ask for, so that
// its sides cancel too (SenseOfThinShadows).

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

// The part of a triangle above the floor seen from above, in units.
struct Shadow {
    ClipperZ::Path path;
    // Counter-clockwise unless thin: so thin that the rounding of its
    // corners may have turned it over, its sense is then as its corners
    // came, and its neighbours decide it (see SenseOfThinShadows).
    bool thin = false;
    // Its area as rounded (units², counter-clockwise positive).
    double area = 0.0;
};

// The triangle cut at the floor; no path when nothing of it lies above the
// floor or its shadow has fewer than three corners. Of a shadow no wider
// than twice `rounding` (units: how far rounding may move a corner) from
// its longest side the sense may be the rounding's, not the part's: that
// shadow is thin.
Shadow ShadowAbove(const rv::cl_triangle& t, double floor, const OutlineFromAbove& outline, double rounding)
{
    Point corners[3];
    for (int i = 0; i < 3; ++i) corners[i] = Point(t.Corner(i));
    Shadow shadow;
    ClipperZ::Path& path = shadow.path;
    const auto add = [&](const Point& p) {
        const IntPoint u = outline.ToUnits(p.x, p.y);
        if (path.empty() || path.back() != u) path.push_back(u);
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
    if (path.size() > 1 && path.front() == path.back()) path.pop_back();
    if (path.size() < 3) return {};
    shadow.area = ClipperZ::Area(path);
    double longest = 0.0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[(i + 1) % path.size()];
        longest = std::max(longest, std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y)));
    }
    shadow.thin = !(std::fabs(shadow.area) > rounding * longest);
    if (!shadow.thin && shadow.area < 0.0) {
        ClipperZ::ReversePath(path);
        shadow.area = -shadow.area;
    }
    return shadow;
}

// The side from a to b, its ends in order, counting +1 when it runs from
// its first end, -1 when back.
Side SideOf(const IntPoint& a, const IntPoint& b)
{
    return Before(a, b) ? Side{{a.X, a.Y, b.X, b.Y}, 1} : Side{{b.X, b.Y, a.X, a.Y}, -1};
}

// The sides the other shadows leave (`sides`, summed, none of count 0)
// with the thin shadows added, each in the sense that cancels most of what
// its neighbours leave on its sides: of a surface's faces every side two
// faces share cancels, however thin the faces, where the thin faces' own
// senses (a sliver turned over by rounding runs its sides the same way as
// its neighbours) would leave each side of each turned sliver twice, loops
// the union must then join one by one. Thin shadows are decided one after
// another, those next to a decided side first; one whose neighbours do not
// tell keeps its rounded sense (none when it has no area). In the order
// they come, so that the result does not depend on the threads.
// shadowOf(i) gives thin shadow i of `count`.
template <class ShadowOf>
std::vector<Side> SenseOfThinShadows(std::vector<Side> sides, std::size_t count, const ShadowOf& shadowOf)
{
    if (count == 0) return sides;
    // Every side of every thin shadow, as its path runs, in the order of
    // the shadows; then sorted by their ends into slots, one a distinct
    // side.
    struct Entry {
        SideKey ends;
        std::uint32_t place = 0;  // in the order of the shadows
        std::uint32_t shadow = 0;
    };
    std::vector<Entry> entries;
    std::vector<std::uint32_t> firstOf(count + 1, 0);  // each shadow's first place
    std::vector<signed char> dirAt, senseOfArea(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Shadow shadow = shadowOf(i);
        const ClipperZ::Path& path = shadow.path;
        senseOfArea[i] = static_cast<signed char>(shadow.area > 0.0 ? 1 : (shadow.area < 0.0 ? -1 : 0));
        for (std::size_t k = 0; k < path.size(); ++k) {
            const Side side = SideOf(path[k], path[(k + 1) % path.size()]);
            entries.push_back({side.ends, static_cast<std::uint32_t>(dirAt.size()), static_cast<std::uint32_t>(i)});
            dirAt.push_back(static_cast<signed char>(side.count));
        }
        firstOf[i + 1] = static_cast<std::uint32_t>(dirAt.size());
    }
    const auto keyLess = [](const SideKey& a, const SideKey& b) {
        return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (!(a.ends == b.ends)) return keyLess(a.ends, b.ends);
        return a.place < b.place;
    });
    std::vector<SideKey> keys;                // each slot's ends, in order
    std::vector<std::uint32_t> slotBegin;     // each slot's first sorted entry
    std::vector<std::uint32_t> slotAt(dirAt.size());
    std::vector<std::uint32_t> shadowOn(entries.size());  // the shadows on each slot
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (e == 0 || !(entries[e].ends == entries[e - 1].ends)) {
            keys.push_back(entries[e].ends);
            slotBegin.push_back(static_cast<std::uint32_t>(e));
        }
        slotAt[entries[e].place] = static_cast<std::uint32_t>(keys.size() - 1);
        shadowOn[e] = entries[e].shadow;
    }
    slotBegin.push_back(static_cast<std::uint32_t>(entries.size()));
    entries = {};
    const auto slotOf = [&](const SideKey& ends) -> std::ptrdiff_t {
        const auto it = std::lower_bound(keys.begin(), keys.end(), ends, keyLess);
        return it != keys.end() && *it == ends ? it - keys.begin() : -1;
    };
    std::vector<int> sum(keys.size(), 0);
    std::vector<char> fromSides(keys.size(), 0);
    for (const Side& side : sides) {
        const std::ptrdiff_t slot = slotOf(side.ends);
        if (slot < 0) continue;
        sum[static_cast<std::size_t>(slot)] = side.count;
        fromSides[static_cast<std::size_t>(slot)] = 1;
    }
    // What a sense leaves uncancelled beyond what is left now.
    const auto cost = [&](std::size_t i, int sense) {
        int more = 0;
        for (std::uint32_t p = firstOf[i]; p < firstOf[i + 1]; ++p) {
            const int before = sum[slotAt[p]];
            more += std::abs(before + sense * dirAt[p]) - std::abs(before);
        }
        return more;
    };
    // 0 undecided, else the sense taken (+1 as the path runs, -1 back, 2
    // left out).
    std::vector<signed char> sense(count, 0);
    std::vector<std::uint32_t> queue;
    const auto decide = [&](std::size_t i, int s) {
        sense[i] = static_cast<signed char>(s);
        if (s == 2) return;
        for (std::uint32_t p = firstOf[i]; p < firstOf[i + 1]; ++p) {
            const std::uint32_t slot = slotAt[p];
            sum[slot] += s * dirAt[p];
            for (std::uint32_t e = slotBegin[slot]; e < slotBegin[slot + 1]; ++e)
                if (sense[shadowOn[e]] == 0) queue.push_back(shadowOn[e]);
        }
    };
    const auto settle = [&] {
        while (!queue.empty()) {
            const std::size_t i = queue.back();
            queue.pop_back();
            if (sense[i] != 0) continue;
            const int forward = cost(i, 1), back = cost(i, -1);
            if (forward != back) decide(i, forward < back ? 1 : -1);
        }
    };
    for (std::size_t i = count; i-- > 0;) queue.push_back(static_cast<std::uint32_t>(i));
    settle();
    for (std::size_t i = 0; i < count; ++i) {
        if (sense[i] != 0) continue;
        decide(i, senseOfArea[i] != 0 ? senseOfArea[i] : 2);
        settle();
    }
    for (Side& side : sides) {
        const std::ptrdiff_t slot = slotOf(side.ends);
        if (slot >= 0) side.count = sum[static_cast<std::size_t>(slot)];
    }
    for (std::size_t slot = 0; slot < keys.size(); ++slot)
        if (!fromSides[slot]) sides.push_back(Side{keys[slot], sum[slot]});
    std::erase_if(sides, [](const Side& side) { return side.count == 0; });
    return sides;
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

// How far (units) rounding may move a corner from where the mesh puts it:
// to floats (the surface keeps its corners as floats: half the spacing of
// floats as far from the origin as the box reaches) and then to units.
double CornerRounding(const BoundingBox2d& box)
{
    const double reach = std::max({std::fabs(box.min.x), std::fabs(box.max.x), std::fabs(box.min.y),
                                   std::fabs(box.max.y)});
    const double floatSpacing = reach > 0.0 ? std::ldexp(1.0, std::ilogb(reach) - 23) : 0.0;  // mm
    return 0.5 * floatSpacing * OutlineFromAbove::kScale + kUnitRounding;
}

// How far (units) a corner may lie from its neighbours' line and still be
// dropped: kFlatShare of the sealing (units), and never less than the
// corners' own rounding.
double FlatWithin(double seal, const BoundingBox2d& box)
{
    return std::max(kFlatShare * seal, CornerRounding(box));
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

    // The shadows' sides, sorted into shards by their ends, piece by piece;
    // the thin shadows kept apart.
    const double rounding = CornerRounding(box);
    const std::size_t pieces = (kept.size() + kShadowsPerPiece - 1) / kShadowsPerPiece;
    std::vector<std::vector<std::vector<Side>>> byPiece(pieces, std::vector<std::vector<Side>>(kShards));
    std::vector<std::vector<std::size_t>> thinByPiece(pieces);
    ParallelForPieces(kept.size(), kShadowsPerPiece, [&](std::size_t c, std::size_t first, std::size_t last) {
        std::vector<std::vector<Side>>& shards = byPiece[c];
        for (std::size_t k = first; k < last; ++k) {
            const Shadow shadow = ShadowAbove(triangles[kept[k]], floor, outline, rounding);
            const ClipperZ::Path& path = shadow.path;
            if (shadow.thin) {
                thinByPiece[c].push_back(k);
                continue;
            }
            for (std::size_t i = 0; i < path.size(); ++i) {
                const Side side = SideOf(path[i], path[(i + 1) % path.size()]);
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
    std::vector<std::size_t> thin;
    for (const std::vector<std::size_t>& piece : thinByPiece) thin.insert(thin.end(), piece.begin(), piece.end());
    thinByPiece.clear();
    sides = SenseOfThinShadows(std::move(sides), thin.size(), [&](std::size_t i) {
        return ShadowAbove(triangles[kept[thin[i]]], floor, outline, rounding);
    });
    thin = {};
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
