#include "MachineOps/cutout_leftovers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace cam::ops {

namespace {

using ClipperZ::IntPoint;
using ClipperZ::Path;
using ClipperZ::Paths;
using ClipperZ::PolyNode;
using ClipperZ::PolyTree;

// The walls round a fillet meet this many radii from the corner of F at
// most (1 / cos(φ/2) for a turn φ: a corner of the walls of 1.15 degrees).
constexpr double kLeastCosine = 0.01;
// The region's boundary is smooth where a corner of it turns by no more
// than this (radians): a facet of a curve meshed in 16 sides a turn or
// more, not the rim of a notch.
constexpr double kSmoothTurn = 0.4;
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

// A straight piece of the region's boundary: path `path`'s side from its
// vertex `from` to the next one.
struct Wall {
    std::size_t path, from;
    double ax, ay, bx, by;
};

// The walls of every path in order, each path's from its vertex 0.
std::vector<Wall> WallsOf(const Paths& region)
{
    std::vector<Wall> walls;
    for (std::size_t k = 0; k < region.size(); ++k) {
        const Path& path = region[k];
        for (std::size_t i = 0; i < path.size(); ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % path.size()];
            walls.push_back({k, i, static_cast<double>(a.X), static_cast<double>(a.Y), static_cast<double>(b.X),
                             static_cast<double>(b.Y)});
        }
    }
    return walls;
}

// The walls by the square cells of a grid they cross, for finding those
// near a point.
class WallGrid {
public:
    // About as many cells as walls, none smaller than `least` across.
    WallGrid(const std::vector<Wall>& walls, double least) : walls_(walls)
    {
        double x1 = x0_, y1 = y0_;
        bool first = true;
        for (const Wall& w : walls) {
            for (const auto& [x, y] : {std::pair{w.ax, w.ay}, std::pair{w.bx, w.by}}) {
                if (first || x < x0_) x0_ = x;
                if (first || y < y0_) y0_ = y;
                if (first || x > x1) x1 = x;
                if (first || y > y1) y1 = y;
                first = false;
            }
        }
        const double side = std::max({x1 - x0_, y1 - y0_, least});
        const double across = std::clamp(std::sqrt(static_cast<double>(walls.size())), 1.0, 1024.0);
        cell_ = std::max(side / across, least);
        nx_ = static_cast<int>((x1 - x0_) / cell_) + 1;
        ny_ = static_cast<int>((y1 - y0_) / cell_) + 1;
        cells_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
        for (std::size_t k = 0; k < walls.size(); ++k) {
            const Wall& w = walls[k];
            // The cells of the wall's box: a long wall slanting across
            // gets a few more than it crosses.
            for (int j = Row(std::min(w.ay, w.by)); j <= Row(std::max(w.ay, w.by)); ++j)
                for (int i = Column(std::min(w.ax, w.bx)); i <= Column(std::max(w.ax, w.bx)); ++i)
                    cells_[static_cast<std::size_t>(j) * nx_ + i].push_back(static_cast<std::uint32_t>(k));
        }
    }

    // Calls f with every wall that may pass within `near` of (x, y), some
    // more than once.
    template <class F>
    void ForNear(double x, double y, double near, F&& f) const
    {
        for (int j = Row(y - near); j <= Row(y + near); ++j)
            for (int i = Column(x - near); i <= Column(x + near); ++i)
                for (const std::uint32_t k : cells_[static_cast<std::size_t>(j) * nx_ + i]) f(walls_[k]);
    }

    const std::vector<Wall>& Walls() const { return walls_; }

private:
    int Column(double x) const { return std::clamp(static_cast<int>((x - x0_) / cell_), 0, nx_ - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - y0_) / cell_), 0, ny_ - 1); }

    const std::vector<Wall>& walls_;
    double x0_ = 0.0, y0_ = 0.0, cell_ = 1.0;
    int nx_ = 1, ny_ = 1;
    std::vector<std::vector<std::uint32_t>> cells_;
};

// Where the cutter's edge touches the region's boundary: the wall, the
// point, and the boundary's unit direction there.
struct Touch {
    const Wall* wall;
    double x, y, dx, dy;
};

// The unit direction of the wall.
void DirectionOf(const Wall& w, double& dx, double& dy)
{
    const double length = std::hypot(w.bx - w.ax, w.by - w.ay);
    dx = length > 0.0 ? (w.bx - w.ax) / length : 0.0;
    dy = length > 0.0 ? (w.by - w.ay) / length : 0.0;
}

// Where the cutter's edge at (x, y) touches the region's boundary flat: the
// nearest point of the boundary, within `near`, inside a wall or at a
// corner that turns by no more than kSmoothTurn (a facet of a curve); none
// where there is none (the cutter swings round the rim of a notch or a
// slot and touches its corner). `walls` are WallsOf(region), in order.
std::optional<Touch> Touched(const Paths& region, const WallGrid& grid, double x, double y, double near)
{
    const Wall* nearest = nullptr;
    double best = near, along = 0.0;
    grid.ForNear(x, y, near, [&](const Wall& w) {
        const double ux = w.bx - w.ax, uy = w.by - w.ay, l2 = ux * ux + uy * uy;
        const double t = l2 > 0.0 ? std::clamp(((x - w.ax) * ux + (y - w.ay) * uy) / l2, 0.0, 1.0) : 0.0;
        const double d = std::hypot(x - w.ax - t * ux, y - w.ay - t * uy);
        if (d < best || (d == best && nearest == nullptr)) best = d, nearest = &w, along = t;
    });
    if (!nearest) return std::nullopt;
    const Wall& w = *nearest;
    Touch touch{&w, w.ax + along * (w.bx - w.ax), w.ay + along * (w.by - w.ay), 0.0, 0.0};
    DirectionOf(w, touch.dx, touch.dy);
    if (along > 0.0 && along < 1.0) return touch;
    // At a corner: the wall before it or after it, and the turn between.
    const std::size_t n = region[w.path].size();
    const Wall* first = nearest - w.from;  // the path's wall from its vertex 0
    const Wall& other = along <= 0.0 ? first[(w.from + n - 1) % n] : first[(w.from + 1) % n];
    double ox = 0.0, oy = 0.0;
    DirectionOf(other, ox, oy);
    if (std::fabs(std::atan2(touch.dx * oy - touch.dy * ox, touch.dx * ox + touch.dy * oy)) > kSmoothTurn)
        return std::nullopt;
    const double mx = touch.dx + ox, my = touch.dy + oy, m = std::hypot(mx, my);
    touch.dx = mx / m, touch.dy = my / m;
    return touch;
}

// The fillet of the cutter turning left round corner c of F, from side
// `in` to side `out` (their unit directions; `last` is c when the corner is
// one vertex, else the vertex that ends it): where its edge, r out of F
// square to each side, touches the boundary flat on both sides (Touched)
// and the boundary's lines there meet ahead of it within r / kLeastCosine
// (not side by side), the region from the corner out to the first touch,
// along the region's boundary to the second and back: what
// the cutter leaves between its arc and the walls, however they run (a
// sharp corner, one rounded smaller than the cutter, a wall that bulges
// toward it). None where it does not, or where that boundary keeps within
// `near` beyond the cutter's edge (the tolerance round the cut holds it).
std::optional<Path> Fillet(const Paths& region, const WallGrid& walls, const IntPoint& c, const FreeSide& in,
                           const IntPoint& last, const FreeSide& out, double r, double near)
{
    const double cx = static_cast<double>(c.X), cy = static_cast<double>(c.Y);
    const double lx = static_cast<double>(last.X), ly = static_cast<double>(last.Y);
    const double e0x = cx + r * in.dy, e0y = cy - r * in.dx;
    const double e1x = lx + r * out.dy, e1y = ly - r * out.dx;
    const std::optional<Touch> t0 = Touched(region, walls, e0x, e0y, near);
    const std::optional<Touch> t1 = Touched(region, walls, e1x, e1y, near);
    if (!t0 || !t1 || t0->wall->path != t1->wall->path || t0->wall == t1->wall) return std::nullopt;
    // Where the boundary's lines at the touches meet: t0 + s d0 = t1 + u d1.
    const double across = t0->dx * t1->dy - t0->dy * t1->dx;
    if (!(std::fabs(across) > 0.0)) return std::nullopt;
    const double s = ((t1->x - t0->x) * t1->dy - (t1->y - t0->y) * t1->dx) / across;
    const double tipx = t0->x + s * t0->dx, tipy = t0->y + s * t0->dy;
    // Ahead of the first touch along `in`, behind the second along `out`.
    if ((tipx - e0x) * in.dx + (tipy - e0y) * in.dy < -near || (e1x - tipx) * out.dx + (e1y - tipy) * out.dy < -near)
        return std::nullopt;
    if (std::min(std::hypot(tipx - cx, tipy - cy), std::hypot(tipx - lx, tipy - ly)) > r / kLeastCosine)
        return std::nullopt;
    const Wall& w0 = *t0->wall;
    const Wall& w1 = *t1->wall;
    // The region's boundary, in its own order, from the first touch to the
    // second: no longer than four times the way round by the lines' meeting.
    const Path& path = region[w0.path];
    const double most = 4.0 * (std::hypot(tipx - t0->x, tipy - t0->y) + std::hypot(tipx - t1->x, tipy - t1->y));
    Path fillet{c, At(e0x, e0y), At(t0->x, t0->y)};
    double walked = 0.0, px = t0->x, py = t0->y, reach = 0.0;
    for (std::size_t k = (w0.from + 1) % path.size();; k = (k + 1) % path.size()) {
        const double qx = static_cast<double>(path[k].X), qy = static_cast<double>(path[k].Y);
        walked += std::hypot(qx - px, qy - py);
        if (walked > most) return std::nullopt;
        fillet.push_back(path[k]);
        reach = std::max(reach, std::min(std::hypot(qx - cx, qy - cy), std::hypot(qx - lx, qy - ly)));
        if (k == w1.from) break;
        px = qx, py = qy;
    }
    // A fillet within the tolerance round the cut adds nothing.
    if (reach - r <= near) return std::nullopt;
    fillet.push_back(At(t1->x, t1->y));
    fillet.push_back(At(e1x, e1y));
    if (!(last == c)) fillet.push_back(last);
    return fillet;
}

// The fillets of the corners of F (the free region, on the left of its
// paths) round which the cutter's axis turns left (Fillet): a corner is a
// vertex turning left, or two joined by a side shorter than `near` (a
// corner the offsets left in two steps).
Paths Fillets(const Paths& free, const Paths& region, double r, double near)
{
    const std::vector<Wall> walls = WallsOf(region);
    const WallGrid grid(walls, near);
    Paths fillets;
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
        for (std::size_t i = 0; i < n; ++i) {
            if (!left(i)) continue;
            const FreeSide& in = sides[(i + n - 1) % n];
            std::optional<Path> fillet = Fillet(region, grid, path[i], in, path[i], sides[i], r, near);
            const std::size_t j = (i + 1) % n;
            if (!fillet && sides[i].length < near && left(j))
                fillet = Fillet(region, grid, path[i], in, path[j], sides[j], r, near);
            if (fillet) fillets.push_back(std::move(*fillet));
        }
    }
    return fillets;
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
    const Paths fillets = Fillets(free, region, radius, tolerance);
    cover.insert(cover.end(), fillets.begin(), fillets.end());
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
