#include "outline_loops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace cam {

namespace {

using ClipperZ::cInt;
using ClipperZ::IntPoint;
using ClipperZ::Path;

// Two chords' lines laid out are joined where they meet when they cross at
// a sine of at least this and no further from their corner than this many
// times the larger of the two moves; else by a step at the corner (lines
// nearly parallel meet far away).
constexpr double kLeastJoinSine = 0.1;
constexpr double kFurthestJoin = 4.0;

// (b - a) × (c - b), exactly: above 0 where the path a, b, c turns left.
__int128 TurnAt(const IntPoint& a, const IntPoint& b, const IntPoint& c)
{
    return static_cast<__int128>(b.X - a.X) * (c.Y - b.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - b.X);
}

double Length(const IntPoint& a, const IntPoint& b)
{
    return std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
}

// The distance from p to the segment ab.
double SegmentDistance(const IntPoint& a, const IntPoint& b, const IntPoint& p)
{
    const double ux = static_cast<double>(b.X - a.X), uy = static_cast<double>(b.Y - a.Y);
    const double px = static_cast<double>(p.X - a.X), py = static_cast<double>(p.Y - a.Y);
    const double l2 = ux * ux + uy * uy;
    const double t = l2 > 0.0 ? std::clamp((px * ux + py * uy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * ux, py - t * uy);
}

// Whether corner b between a and c goes (TightenLoop). Each test is local
// and a walk with a stack makes many in a row, so none may take what a run
// of them would add up: a corner off its neighbours' line by a hair is left
// to the simplification, which measures from what it keeps.
bool Needless(const IntPoint& a, const IntPoint& b, const IntPoint& c, double narrow)
{
    if (b == a || b == c || a == c) return true;
    const __int128 turn = TurnAt(a, b, c);
    return turn == 0 || (turn < 0 && Length(a, c) <= narrow);
}

// Whether corner b between a and c is the tip of a crack or a slit that
// the walk closes: it goes by its neighbours alone and stands further than
// `narrow` from their line (a corner of a finely meshed curve lies a hair
// off it).
bool TipOfCrack(const IntPoint& a, const IntPoint& b, const IntPoint& c, double narrow)
{
    return Needless(a, b, c, narrow) && SegmentDistance(a, c, b) > narrow;
}

// The loop's lowest, then leftmost corner of those `skip(i)` leaves (of
// all when it leaves none); of a corner the loop passes more than once,
// the pass whose next corner comes first that way: the same corner of the
// same loop wherever its listing starts.
template <class Skip>
std::size_t LowestCorner(const Path& loop, const Skip& skip)
{
    const auto below = [](const IntPoint& a, const IntPoint& b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); };
    const std::size_t n = loop.size();
    const auto lowest = [&](bool skipping) {
        std::size_t start = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (skipping && skip(i)) continue;
            if (start == n || below(loop[i], loop[start]) ||
                (loop[i] == loop[start] && below(loop[(i + 1) % n], loop[(start + 1) % n])))
                start = i;
        }
        return start;
    };
    const std::size_t start = lowest(true);
    return start < n ? start : lowest(false);
}

IntPoint Rounded(double x, double y)
{
    return IntPoint(static_cast<cInt>(std::llround(x)), static_cast<cInt>(std::llround(y)));
}

// A chord of the simplified loop: the unit normal on its right (the free
// side) and how far (units) it is laid out that way.
struct Chord {
    double nx = 0.0, ny = 0.0;
    double out = 0.0;
};

}  // namespace

Path TightenLoop(const Path& loop, double narrow)
{
    // From the lowest corner but the tips of cracks: the walk keeps the
    // corner it starts from and drops the ones after it while they close a
    // crack, so where it starts decides which corners of a curve meshed
    // finer than `narrow` stay. The same loop listed from another corner
    // (the shape meshed another way, its triangles in another order), or
    // with other cracks in it (slivers of another mesh left out), keeps the
    // same ones.
    const std::size_t n = loop.size();
    const std::size_t start = LowestCorner(loop, [&](std::size_t i) {
        return TipOfCrack(loop[(i + n - 1) % n], loop[i], loop[(i + 1) % n], narrow);
    });
    Path kept;
    kept.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        kept.push_back(loop[(start + k) % n]);
        while (kept.size() >= 3 && Needless(kept[kept.size() - 3], kept[kept.size() - 2], kept.back(), narrow)) {
            kept[kept.size() - 2] = kept.back();
            kept.pop_back();
        }
    }
    // Round the seam: the last corner between its predecessor and the
    // first, the first between the last and its successor, until neither
    // goes.
    std::size_t first = 0;
    while (kept.size() - first >= 3) {
        if (Needless(kept[kept.size() - 2], kept.back(), kept[first], narrow)) {
            kept.pop_back();
        } else if (Needless(kept.back(), kept[first], kept[first + 1], narrow)) {
            ++first;
        } else {
            break;
        }
    }
    if (kept.size() - first < 3) return {};
    return Path(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
}

Path SimplifyOutward(const Path& loop, double within, double flat)
{
    const std::size_t n = loop.size();
    if (n < 3) return {};
    const std::size_t start = LowestCorner(loop, [](std::size_t) { return false; });
    const auto at = [&](std::size_t i) -> const IntPoint& { return loop[(start + i) % n]; };

    // Douglas-Peucker over the two chains from the start to the corner
    // furthest from it and back; at least three corners are kept.
    std::vector<char> keep(n, 0);
    std::size_t far = 1;
    for (std::size_t i = 2; i < n; ++i)
        if (Length(at(0), at(i)) > Length(at(0), at(far))) far = i;
    keep[0] = keep[far] = 1;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, far}, {far, n}};
    std::size_t widest = 0;
    double widestOff = -1.0;
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        std::size_t k = 0;
        double most = -1.0;
        for (std::size_t m = i + 1; m < j; ++m) {
            const double off = SegmentDistance(at(i), at(j), at(m));
            if (off > most) most = off, k = m;
        }
        if (most > widestOff) widestOff = most, widest = k;
        if (!(most > within)) continue;
        keep[k] = 1;
        stack.push_back({i, k});
        stack.push_back({k, j});
    }
    // A loop thinner than `within` keeps its widest corner: it is material
    // (or free space) all the same.
    if (std::count(keep.begin(), keep.end(), 1) < 3 && widestOff > 0.0) keep[widest] = 1;
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) kept.push_back(i);
    if (kept.size() < 3) return {};

    // Each chord laid out by what of its run stands beyond it.
    const std::size_t m = kept.size();
    std::vector<Chord> chords(m);
    for (std::size_t j = 0; j < m; ++j) {
        const std::size_t i0 = kept[j], i1 = j + 1 < m ? kept[j + 1] : n;
        const IntPoint& u = at(i0);
        const IntPoint& w = at(i1);
        const double length = Length(u, w);
        Chord& c = chords[j];
        if (!(length > 0.0)) continue;
        c.nx = static_cast<double>(w.Y - u.Y) / length;
        c.ny = -static_cast<double>(w.X - u.X) / length;
        double beyond = 0.0;
        for (std::size_t i = i0 + 1; i < i1; ++i)
            beyond = std::max(beyond, static_cast<double>(at(i).X - u.X) * c.nx +
                                          static_cast<double>(at(i).Y - u.Y) * c.ny);
        // A unit more: the corners made are rounded to units.
        c.out = beyond > flat ? beyond + 1.0 : 0.0;
    }
    Path out;
    out.reserve(m);
    const auto add = [&](const IntPoint& p) {
        if (out.empty() || out.back() != p) out.push_back(p);
    };
    for (std::size_t j = 0; j < m; ++j) {
        const IntPoint& u = at(kept[j]);
        const Chord& in = chords[(j + m - 1) % m];
        const Chord& on = chords[j];
        if (in.out == 0.0 && on.out == 0.0) {
            add(u);
            continue;
        }
        const double ux = static_cast<double>(u.X), uy = static_cast<double>(u.Y);
        // Where the lines meet: n_in · d = out_in, n_on · d = out_on.
        const double det = in.nx * on.ny - in.ny * on.nx;
        if (std::fabs(det) >= kLeastJoinSine) {
            const double dx = (in.out * on.ny - on.out * in.ny) / det;
            const double dy = (in.nx * on.out - on.nx * in.out) / det;
            if (std::hypot(dx, dy) <= kFurthestJoin * std::max(in.out, on.out)) {
                add(Rounded(ux + dx, uy + dy));
                continue;
            }
        }
        add(Rounded(ux + in.out * in.nx, uy + in.out * in.ny));
        add(Rounded(ux + on.out * on.nx, uy + on.out * on.ny));
    }
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    if (out.size() < 3) return {};
    return out;
}

}  // namespace cam
