#include "MachineOps/cutout_leftovers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace cam::ops {

namespace {

using ClipperZ::IntPoint;
using ClipperZ::Path;
using ClipperZ::Paths;
using ClipperZ::PolyNode;
using ClipperZ::PolyTree;

// A corner of F turned by nearly half a turn has a kite reaching this many
// radii from it at most (1 / cos(φ/2) held at or below 1 / kLeastCosine).
constexpr double kLeastCosine = 0.01;
// A piece of L reaches beyond the tolerance when its part beyond it is
// still there shrunk by this share of the tolerance (rounding of the
// offsets and arcs leaves slivers thinner than that).
constexpr double kSliverShare = 0.05;

Paths TurnedOver(Paths paths)
{
    for (Path& path : paths) ClipperZ::ReversePath(path);
    return paths;
}

// The polygon set a less the polygon set b.
PolyTree Difference(const Paths& a, const Paths& b)
{
    Paths both = a;
    const Paths away = TurnedOver(b);
    both.insert(both.end(), away.begin(), away.end());
    return ClipperZ::UnionTree(both);
}

IntPoint At(double x, double y)
{
    return IntPoint(std::llround(x), std::llround(y));
}

// A side of F: its unit direction and its length.
struct FreeSide {
    double dx, dy, length;
};

// A straight piece of the region's boundary.
struct Wall {
    double ax, ay, bx, by;
};

std::vector<Wall> WallsOf(const Paths& region)
{
    std::vector<Wall> walls;
    for (const Path& path : region)
        for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++)
            walls.push_back({static_cast<double>(path[j].X), static_cast<double>(path[j].Y),
                             static_cast<double>(path[i].X), static_cast<double>(path[i].Y)});
    return walls;
}

// The wall the cutter's edge at (x, y), running along the unit direction
// (dx, dy), touches flat: one parallel to it (within `slack` radians) that
// passes within `near` of the point, its foot there on the wall or within
// `near` of it; none where there is none (the cutter swings round the rim
// of a notch or a slot and touches its corners).
std::optional<Wall> WallTouched(const std::vector<Wall>& walls, double x, double y, double dx, double dy, double near,
                                double slack)
{
    const double sine = std::sin(slack);
    for (const Wall& w : walls) {
        if (std::min(w.ax, w.bx) > x + near || std::max(w.ax, w.bx) < x - near || std::min(w.ay, w.by) > y + near ||
            std::max(w.ay, w.by) < y - near)
            continue;
        const double ux = w.bx - w.ax, uy = w.by - w.ay, length = std::hypot(ux, uy);
        if (!(length > 0.0) || std::fabs((ux * dy - uy * dx) / length) > sine) continue;
        const double along = ((x - w.ax) * ux + (y - w.ay) * uy) / length;
        const double off = std::fabs((x - w.ax) * uy - (y - w.ay) * ux) / length;
        if (off <= near && along >= -near && along <= length + near) return w;
    }
    return std::nullopt;
}

// The kite of the cutter turning left round corner c of F, from side `in`
// to side `out` (their unit directions; `last` is c when the corner is one
// vertex, else the vertex that ends it): where its edge, r out of F square
// to each side, touches a wall flat on both sides (WallTouched) and those
// walls meet ahead of it, the kite runs from the first touch to where the
// walls meet, to the second touch, and back along the corner. None where
// they do not (parallel walls: the rim of a slot), meet more than
// r / kLeastCosine away, or the kite reaches no more than `near` beyond the
// cutter's edge (the tolerance round the cut holds it).
std::optional<Path> Kite(const std::vector<Wall>& walls, const IntPoint& c, const FreeSide& in, const IntPoint& last,
                         const FreeSide& out, double r, double near, double slack)
{
    const double cx = static_cast<double>(c.X), cy = static_cast<double>(c.Y);
    const double lx = static_cast<double>(last.X), ly = static_cast<double>(last.Y);
    const double e0x = cx + r * in.dy, e0y = cy - r * in.dx;
    const double e1x = lx + r * out.dy, e1y = ly - r * out.dx;
    const std::optional<Wall> w0 = WallTouched(walls, e0x, e0y, in.dx, in.dy, near, slack);
    const std::optional<Wall> w1 = WallTouched(walls, e1x, e1y, out.dx, out.dy, near, slack);
    if (!w0 || !w1) return std::nullopt;
    // Where the walls' lines meet: w0.a + t u0 = w1.a + s u1.
    const double u0x = w0->bx - w0->ax, u0y = w0->by - w0->ay, u1x = w1->bx - w1->ax, u1y = w1->by - w1->ay;
    const double across = u0x * u1y - u0y * u1x;
    if (std::fabs(across) <= std::sin(slack) * std::hypot(u0x, u0y) * std::hypot(u1x, u1y)) return std::nullopt;
    const double t = ((w1->ax - w0->ax) * u1y - (w1->ay - w0->ay) * u1x) / across;
    const double tipx = w0->ax + t * u0x, tipy = w0->ay + t * u0y;
    // Ahead of the first touch along `in`, behind the second along `out`.
    if ((tipx - e0x) * in.dx + (tipy - e0y) * in.dy < -near || (e1x - tipx) * out.dx + (e1y - tipy) * out.dy < -near)
        return std::nullopt;
    const double reach = std::min(std::hypot(tipx - cx, tipy - cy), std::hypot(tipx - lx, tipy - ly));
    if (reach > r / kLeastCosine || reach - r <= near) return std::nullopt;
    Path kite{At(e0x, e0y), At(tipx, tipy), At(e1x, e1y), last};
    if (!(last == c)) kite.push_back(c);
    return kite;
}

// The kites of the corners of F (the free region, on the left of its
// paths) round which the cutter's axis turns left (Kite): a corner is a
// vertex turning left, or two joined by a side shorter than `near` (a
// corner the offsets left in two steps).
Paths Kites(const Paths& free, const std::vector<Wall>& walls, double r, double near, double slack)
{
    Paths kites;
    for (const Path& path : free) {
        const std::size_t n = path.size();
        if (n < 3) continue;
        std::vector<FreeSide> sides(n);
        for (std::size_t i = 0; i < n; ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % n];
            const double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
            const double length = std::hypot(dx, dy);
            sides[i] = {length > 0.0 ? dx / length : 0.0, length > 0.0 ? dy / length : 0.0, length};
        }
        // Whether vertex i turns left, from side i - 1 to side i.
        const auto left = [&](std::size_t i) {
            const FreeSide& in = sides[(i + n - 1) % n];
            const FreeSide& out = sides[i];
            return in.length > 0.0 && out.length > 0.0 && in.dx * out.dy - in.dy * out.dx > 0.0;
        };
        // Whether a turn from side `in` to side `out` is sharp enough for a
        // kite to reach `near` beyond the cutter's edge: r / cos(φ/2) - r.
        const double least = r / (r + near);
        const auto sharp = [&](const FreeSide& in, const FreeSide& out) {
            const double cosine = in.dx * out.dx + in.dy * out.dy;  // cos φ
            return std::sqrt(std::max(0.0, 0.5 * (1.0 + cosine))) < least;
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (!left(i)) continue;
            const FreeSide& in = sides[(i + n - 1) % n];
            std::optional<Path> kite;
            if (sharp(in, sides[i])) kite = Kite(walls, path[i], in, path[i], sides[i], r, near, slack);
            const std::size_t j = (i + 1) % n;
            if (!kite && sides[i].length < near && left(j) && sharp(in, sides[j]))
                kite = Kite(walls, path[i], in, path[j], sides[j], r, near, slack);
            if (kite) kites.push_back(std::move(*kite));
        }
    }
    return kites;
}

// A piece of a polygon tree: an outer boundary and its holes.
struct Piece {
    const Path* outer = nullptr;
    std::vector<const Path*> holes;
};

void CollectLeftPieces(const PolyTree& nodes, std::vector<Piece>& out)
{
    for (const PolyNode& node : nodes) {
        Piece piece{&node.contour, {}};
        for (const PolyNode& hole : node.children) {
            piece.holes.push_back(&hole.contour);
            CollectLeftPieces(hole.children, out);
        }
        out.push_back(std::move(piece));
    }
}

// Whether p lies inside the closed path (crossings of a ray to +x).
bool Inside(const Path& path, const IntPoint& p)
{
    bool inside = false;
    const std::size_t n = path.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[j];
        if ((a.Y > p.Y) == (b.Y > p.Y)) continue;
        const double dy = static_cast<double>(p.Y - a.Y) / static_cast<double>(b.Y - a.Y);
        const double x = static_cast<double>(a.X) + dy * static_cast<double>(b.X - a.X);
        if (static_cast<double>(p.X) < x) inside = !inside;
    }
    return inside;
}

bool Holds(const Piece& piece, const IntPoint& p)
{
    if (!Inside(*piece.outer, p)) return false;
    return std::none_of(piece.holes.begin(), piece.holes.end(), [&](const Path* hole) { return Inside(*hole, p); });
}

// A point well inside the piece of the polygon set: a corner of it shrunk
// by `inset`; none when nothing is left.
std::optional<IntPoint> PointWellInside(const Paths& piece, double inset, double arc)
{
    const PolyTree shrunk = ClipperZ::OffsetTree(piece, -inset, arc);
    if (shrunk.empty() || shrunk[0].contour.empty()) return std::nullopt;
    return shrunk[0].contour[0];
}

}  // namespace

int LeftUncut(const Paths& region, const Paths& free, double radius, double tolerance, double arc,
              const std::function<bool(const Path&)>& counted)
{
    int out = 0;
    // What lies further than the tolerance from what is cut, in pieces: the
    // skin the paths leave beyond the radius, which would join them, is
    // gone.
    const Paths cut = ClipperZ::TreePaths(ClipperZ::OffsetTree(free, radius, arc));
    const PolyTree left = Difference(region, ClipperZ::TreePaths(ClipperZ::OffsetTree(cut, tolerance, arc)));
    if (left.empty()) return out;

    // Beyond the tolerance from what is cut and from the fillets.
    Paths cover = cut;
    // A side of F that is a chord of one of its arcs (circles about as
    // large as the cutter, the chords sinking `arc` into them) points off
    // the arc's tangent by half the chord's angle.
    const double slack = std::acos(std::max(0.0, 1.0 - arc / radius));
    const Paths kites = Kites(free, WallsOf(region), radius, tolerance, slack);
    cover.insert(cover.end(), kites.begin(), kites.end());
    const Paths reached =
        ClipperZ::TreePaths(ClipperZ::OffsetTree(ClipperZ::TreePaths(ClipperZ::UnionTree(cover)), tolerance, arc));
    const PolyTree beyond = Difference(ClipperZ::TreePaths(left), reached);
    if (beyond.empty()) return out;

    std::vector<Piece> pieces, far;
    CollectLeftPieces(left, pieces);
    CollectLeftPieces(beyond, far);
    std::vector<char> named(pieces.size(), 0);
    for (const Piece& f : far) {
        Paths shape{*f.outer};
        for (const Path* hole : f.holes) shape.push_back(*hole);
        const std::optional<IntPoint> inside = PointWellInside(shape, kSliverShare * tolerance, arc);
        if (!inside) continue;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (Holds(pieces[i], *inside)) {
                named[i] = 1;
                break;
            }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) out += named[i] && counted(*pieces[i].outer) ? 1 : 0;
    return out;
}

}  // namespace cam::ops
