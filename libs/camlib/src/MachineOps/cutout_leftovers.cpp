#include "MachineOps/cutout_leftovers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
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

// A piece against walls turning by no more than this (radians) may be a
// corner's fillet: halfway between a right angle (the sharpest corner
// whose fillet is forgiven; a corner meshed or rounded in steps turns no
// more) and the half turn of a notch's end.
constexpr double kMostFilletTurn = 0.75 * std::numbers::pi;
// A chain of walls turning right by more than this (radians) in all passes
// a rim: a corner of the material standing into the region.
constexpr double kRimTurn = 0.5;
// The tip of a sharp corner: the stretch of its walls that turns by all
// but this (radians) of their turn is no longer than kTipShare of the
// cutter's radius; a longer one is the end of a tapered slot.
constexpr double kTipSlack = 0.17;
constexpr double kTipShare = 0.25;
// A vertex of a piece lies on a wall of the region within this (units):
// crossings are rounded to units.
constexpr double kOnWall = 3.0;
// A stretch of walls shorter than this (units) has no way of its own.
constexpr double kShortestStretch = 4.0 * kOnWall;
// A side of F runs along a wall, the cutter touching it flat, when it
// lies parallel to it within this sine and at the cutter's radius from it
// within the tolerance.
constexpr double kParallelSine = 0.01;
// Points measured along each wall of a piece's chain: its ends and this
// many between, at most.
constexpr int kDepthSamples = 16;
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

// A side of a polygon set, from a to b.
struct Wall {
    double ax, ay, bx, by;
};

// The sides of every path in order.
std::vector<Wall> WallsOf(const Paths& paths)
{
    std::vector<Wall> walls;
    for (const Path& path : paths)
        for (std::size_t i = 0; i < path.size(); ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % path.size()];
            walls.push_back({static_cast<double>(a.X), static_cast<double>(a.Y), static_cast<double>(b.X),
                             static_cast<double>(b.Y)});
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

private:
    int Column(double x) const { return std::clamp(static_cast<int>((x - x0_) / cell_), 0, nx_ - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - y0_) / cell_), 0, ny_ - 1); }

    const std::vector<Wall>& walls_;
    double x0_ = 0.0, y0_ = 0.0, cell_ = 1.0;
    int nx_ = 1, ny_ = 1;
    std::vector<std::vector<std::uint32_t>> cells_;
};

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

// A point well inside the piece of the polygon set: a corner of it shrunk
// by `inset`; none when nothing is left.
std::optional<IntPoint> PointWellInside(const Paths& piece, double inset, double arc)
{
    const PolyTree shrunk = ClipperZ::OffsetTree(piece, -inset, arc);
    if (shrunk.empty() || shrunk[0].contour.empty()) return std::nullopt;
    return shrunk[0].contour[0];
}

// The distance from (x, y) to wall w.
double DistanceToWall(const Wall& w, double x, double y)
{
    const double ux = w.bx - w.ax, uy = w.by - w.ay, l2 = ux * ux + uy * uy;
    const double t = l2 > 0.0 ? std::clamp(((x - w.ax) * ux + (y - w.ay) * uy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(x - w.ax - t * ux, y - w.ay - t * uy);
}

// The walls of the region a piece lies against from where the cut leaves
// them to where it meets them again: the corners in order (the piece on
// their left), and the walls the first and the last stretch lie on.
struct WallChain {
    std::vector<IntPoint> corners;
    const Wall* first = nullptr;
    const Wall* last = nullptr;
};

// The wall of the grid on which both a and b lie (within kOnWall), or none.
const Wall* WallUnder(const WallGrid& grid, const IntPoint& a, const IntPoint& b)
{
    const Wall* found = nullptr;
    const double ax = static_cast<double>(a.X), ay = static_cast<double>(a.Y);
    const double bx = static_cast<double>(b.X), by = static_cast<double>(b.Y);
    grid.ForNear(ax, ay, kOnWall, [&](const Wall& w) {
        if (!found && DistanceToWall(w, ax, ay) <= kOnWall && DistanceToWall(w, bx, by) <= kOnWall) found = &w;
    });
    return found;
}

// A piece's outer boundary: the chains of walls along it, and its other
// sides, the cut's edge (the tolerance beyond what is cut).
struct PieceSides {
    std::vector<WallChain> chains;
    std::vector<Wall> edge;
};

// The chains of walls along the closed path (a piece's outer boundary) and
// its other sides. A path that lies against walls all round gives one
// chain without ends.
PieceSides SidesOf(const Path& path, const WallGrid& walls)
{
    const std::size_t n = path.size();
    PieceSides sides;
    std::vector<const Wall*> under(n);
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[(i + 1) % n];
        under[i] = WallUnder(walls, a, b);
        if (!under[i])
            sides.edge.push_back({static_cast<double>(a.X), static_cast<double>(a.Y), static_cast<double>(b.X),
                                  static_cast<double>(b.Y)});
    }
    if (sides.edge.empty()) {
        sides.chains.push_back({path, nullptr, nullptr});
        return sides;
    }
    // From a side off the walls, each run of sides on them.
    std::size_t start = 0;
    while (under[start]) ++start;
    WallChain chain;
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = (start + k) % n;
        if (under[i]) {
            if (chain.corners.empty()) chain.corners.push_back(path[i]), chain.first = under[i];
            chain.corners.push_back(path[(i + 1) % n]);
            chain.last = under[i];
        } else if (!chain.corners.empty()) {
            sides.chains.push_back(std::move(chain));
            chain = WallChain{};
        }
    }
    return sides;
}

double Angle(double x0, double y0, double x1, double y1)
{
    return std::atan2(x0 * y1 - y0 * x1, x0 * x1 + y0 * y1);
}

// The turns of the chain at its corners between its ends (radians, left
// positive), and the lengths of its stretches; stretches shorter than
// kShortestStretch (whose way the rounding of a crossing sets) are taken
// into the next.
void TurnsOf(const WallChain& chain, std::vector<double>& turns, std::vector<double>& lengths)
{
    std::vector<IntPoint> c{chain.corners.front()};
    const auto length = [](const IntPoint& a, const IntPoint& b) {
        return std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
    };
    for (std::size_t i = 1; i < chain.corners.size(); ++i) {
        const IntPoint& p = chain.corners[i];
        if (length(c.back(), p) >= kShortestStretch) c.push_back(p);
        else if (i + 1 == chain.corners.size() && c.size() > 1) c.back() = p;
    }
    for (std::size_t i = 0; i + 1 < c.size(); ++i) lengths.push_back(length(c[i], c[i + 1]));
    for (std::size_t i = 1; i + 1 < c.size(); ++i)
        turns.push_back(Angle(static_cast<double>(c[i].X - c[i - 1].X), static_cast<double>(c[i].Y - c[i - 1].Y),
                              static_cast<double>(c[i + 1].X - c[i].X), static_cast<double>(c[i + 1].Y - c[i].Y)));
}

// The length of the shortest stretch of the chain whose corners turn by
// at least `least` together (0 for one corner), or a length longer than
// the whole chain when none does.
double ShortestTurning(const std::vector<double>& turns, const std::vector<double>& lengths, double least)
{
    double best = std::numeric_limits<double>::infinity();
    // Corner i joins stretches i and i + 1; from corner i to corner j the
    // chain runs along stretches i + 1 .. j.
    for (std::size_t i = 0; i < turns.size(); ++i) {
        double turned = 0.0, run = 0.0;
        for (std::size_t j = i; j < turns.size(); ++j) {
            if (j > i) run += lengths[j];
            if (run >= best) break;
            turned += turns[j];
            if (turned >= least) {
                best = run;
                break;
            }
        }
    }
    return best;
}

// Whether a side of F runs along wall w at the radius, over the part of the
// wall from parameter t0 to t1 (0 at its start, 1 at its end): the cutter
// touches the wall flat there.
bool TouchedFlat(const Wall& w, double t0, double t1, const WallGrid& free, double radius, double tolerance)
{
    const double ux = w.bx - w.ax, uy = w.by - w.ay, length = std::hypot(ux, uy);
    if (!(length > 0.0) || !(t1 > t0)) return false;
    const double dx = ux / length, dy = uy / length;
    // Into the region, where the cutter works: the wall's left.
    const double nx = -dy, ny = dx;
    const double mx = w.ax + 0.5 * (t0 + t1) * ux + radius * nx, my = w.ay + 0.5 * (t0 + t1) * uy + radius * ny;
    bool touched = false;
    free.ForNear(mx, my, 0.5 * (t1 - t0) * length + 2.0 * tolerance, [&](const Wall& f) {
        if (touched) return;
        const double fx = f.bx - f.ax, fy = f.by - f.ay, fl = std::hypot(fx, fy);
        if (!(fl > 0.0) || std::fabs(dx * fy - dy * fx) > kParallelSine * fl) return;
        const double off = 0.5 * ((f.ax + f.bx) - 2.0 * w.ax) * nx + 0.5 * ((f.ay + f.by) - 2.0 * w.ay) * ny;
        if (std::fabs(off - radius) > tolerance) return;
        const double s0 = ((f.ax - w.ax) * dx + (f.ay - w.ay) * dy) / length;
        const double s1 = ((f.bx - w.ax) * dx + (f.by - w.ay) * dy) / length;
        touched = std::max(std::min(s0, s1), t0) < std::min(std::max(s0, s1), t1);
    });
    return touched;
}

// The parameter of (x, y) along wall w (0 at its start, 1 at its end).
double AlongWall(const Wall& w, const IntPoint& p)
{
    const double ux = w.bx - w.ax, uy = w.by - w.ay, l2 = ux * ux + uy * uy;
    return l2 > 0.0 ? ((static_cast<double>(p.X) - w.ax) * ux + (static_cast<double>(p.Y) - w.ay) * uy) / l2 : 0.0;
}

// How far the piece reaches beyond the cut (units): the largest distance
// from its chain of walls to its edge, and the tolerance. Measured within
// the piece: the cut beyond the material round it (the outside of a plate
// a tip lies near) leaves nothing of it.
double DepthOf(const WallChain& chain, const std::vector<Wall>& edge, double tolerance)
{
    double deepest = 0.0;
    const auto measure = [&](double x, double y) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Wall& e : edge) nearest = std::min(nearest, DistanceToWall(e, x, y));
        deepest = std::max(deepest, nearest + tolerance);
    };
    const std::vector<IntPoint>& c = chain.corners;
    for (std::size_t i = 0; i + 1 < c.size(); ++i)
        for (int k = 0; k <= kDepthSamples; ++k) {
            const double f = static_cast<double>(k) / kDepthSamples;
            measure(static_cast<double>(c[i].X) + f * static_cast<double>(c[i + 1].X - c[i].X),
                    static_cast<double>(c[i].Y) + f * static_cast<double>(c[i + 1].Y - c[i].Y));
        }
    return deepest;
}

}  // namespace

}  // namespace cam::ops

CutoutLeftovers& CutoutLeftovers::operator+=(const CutoutLeftovers& more)
{
    slots += more.slots;
    sharpCorners += more.sharpCorners;
    deepestCorner = std::max(deepestCorner, more.deepestCorner);
    taperedEnds += more.taperedEnds;
    longestEnd = std::max(longestEnd, more.longestEnd);
    return *this;
}

namespace cam::ops {

CutoutLeftovers LeftUncutIn(const Paths& region, const Paths& free, double radius, double tolerance, double arc,
                            const std::function<bool(const Path&)>& counted)
{
    CutoutLeftovers out;
    // What lies further than the tolerance from what is cut, in pieces: the
    // skin the paths leave beyond the radius, which would join them, is
    // gone.
    const Paths cut = ClipperZ::TreePaths(ClipperZ::OffsetTree(free, radius, arc));
    const PolyTree left = Difference(region, ClipperZ::TreePaths(ClipperZ::OffsetTree(cut, tolerance, arc)));
    if (left.empty()) return out;
    std::vector<Piece> pieces;
    CollectLeftPieces(left, pieces);

    const std::vector<Wall> regionWalls = WallsOf(region), freeWalls = WallsOf(free);
    const WallGrid walls(regionWalls, tolerance), freeGrid(freeWalls, tolerance);
    const double fillet = radius * (std::numbers::sqrt2 - 1.0) + tolerance;
    for (const Piece& piece : pieces) {
        // Rounding of the offsets and arcs leaves slivers thinner than a
        // share of the tolerance.
        Paths shape{*piece.outer};
        for (const Path* hole : piece.holes) shape.push_back(*hole);
        if (!PointWellInside(shape, kSliverShare * tolerance, arc) || !counted(*piece.outer)) continue;
        const PieceSides sides = SidesOf(*piece.outer, walls);
        if (!piece.holes.empty() || sides.chains.size() != 1 || !sides.chains[0].first) {
            ++out.slots;
            continue;
        }
        const WallChain& chain = sides.chains[0];
        std::vector<double> turns, lengths;
        TurnsOf(chain, turns, lengths);
        double turned = 0.0, rightward = 0.0;
        for (const double t : turns) turned += t, rightward += std::min(t, 0.0);
        const double depth = DepthOf(chain, sides.edge, tolerance);
        // A corner's fillet.
        if (turned <= kMostFilletTurn && depth <= fillet) continue;
        // Entered: the cutter touches the walls flat on either side of the
        // piece, outward of its ends.
        const bool entered =
            rightward >= -kRimTurn &&
            TouchedFlat(*chain.first, 0.0, AlongWall(*chain.first, chain.corners.front()), freeGrid, radius,
                        tolerance) &&
            TouchedFlat(*chain.last, AlongWall(*chain.last, chain.corners.back()), 1.0, freeGrid, radius, tolerance);
        if (!entered) {
            ++out.slots;
        } else if (ShortestTurning(turns, lengths, turned - kTipSlack) <= kTipShare * radius) {
            ++out.sharpCorners;
            out.deepestCorner = std::max(out.deepestCorner, depth);
        } else {
            ++out.taperedEnds;
            out.longestEnd = std::max(out.longestEnd, depth);
        }
    }
    return out;
}

}  // namespace cam::ops
