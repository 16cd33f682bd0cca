// The faces of the planar arrangement of open pieces. Near ends and
// crossings are found through tables of grid cells (sorted, searched by
// binary search), so that the work grows with the number of segments and of
// the pairs that share a cell, not with its square.
#include "rv/polyline_arrangement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <numeric>
#include <span>
#include <utility>

#include "Polyline/polyline_shared.h"
#include "rv/assert.h"
#include "rv/grid_cell.h"

namespace {
namespace piece_arrangement {

using Index = std::uint32_t;

struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto operator<=>(const Cell&) const = default;
};

Cell CellAt(const Point& p, double size)
{
    return {GridCellOf(p.x, size), GridCellOf(p.y, size)};
}

// Ids filed by grid cell: filled, then sorted once, then searched.
class CellTable {
public:
    struct Entry {
        Cell cell;
        Index id;
    };
    void Add(Cell cell, Index id) { entries_.push_back({cell, id}); }
    void Sort()
    {
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.cell != b.cell ? a.cell < b.cell : a.id < b.id;
        });
    }
    std::span<const Entry> At(Cell cell) const
    {
        const auto less = [](const Entry& e, const Cell& c) { return e.cell < c; };
        const auto first = std::lower_bound(entries_.begin(), entries_.end(), cell, less);
        auto last = first;
        while (last != entries_.end() && last->cell == cell) ++last;
        return {first, last};
    }
    // Calls f with the entries of each cell in turn.
    template <class F>
    void ForEachCell(F f) const
    {
        for (std::size_t i = 0; i < entries_.size();) {
            std::size_t j = i;
            while (j < entries_.size() && entries_[j].cell == entries_[i].cell) ++j;
            f(std::span<const Entry>(entries_.data() + i, j - i));
            i = j;
        }
    }

private:
    std::vector<Entry> entries_;
};

// The nodes where ends meet, as sets joined by union-find. Each set knows
// the short pieces (shorter than a few tolerances along their path) that
// have an end in it: a join of two sets that a chain of short pieces
// already links, within `reach` along the chain, is refused, so that a
// chain of fine pieces never collapses into a point nor folds onto itself
// however close its ends lie.
class Nodes {
public:
    explicit Nodes(double reach) : reach_(reach) {}
    Index Add()
    {
        parent_.push_back(static_cast<Index>(parent_.size()));
        shortPieces_.emplace_back();
        return parent_.back();
    }
    // A short piece from node a to node b, `length` long along its path.
    void AddShort(Index a, Index b, double length)
    {
        const Index id = static_cast<Index>(shorts_.size());
        shorts_.push_back({a, b, length});
        shortPieces_[Find(a)].push_back(id);
        shortPieces_[Find(b)].push_back(id);
    }
    Index Find(Index n)
    {
        while (parent_[n] != n) {
            parent_[n] = parent_[parent_[n]];
            n = parent_[n];
        }
        return n;
    }
    // Joins the sets of a and b unless short pieces link them; true when
    // they are (now) one.
    bool Join(Index a, Index b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b) return true;
        if (!shortPieces_[a].empty() && !shortPieces_[b].empty() && Linked(a, b)) return false;
        const Index keep = std::min(a, b), gone = std::max(a, b);
        parent_[gone] = keep;
        shortPieces_[keep].insert(shortPieces_[keep].end(), shortPieces_[gone].begin(), shortPieces_[gone].end());
        shortPieces_[gone].clear();
        shortPieces_[gone].shrink_to_fit();
        return true;
    }
    std::size_t Size() const { return parent_.size(); }

private:
    struct Short {
        Index a, b;
        double length;
    };

    // Whether a chain of short pieces runs from set a to set b within
    // reach_ along it.
    bool Linked(Index a, Index b)
    {
        std::vector<std::pair<Index, double>> front = {{a, 0.0}};
        std::vector<std::pair<Index, double>> seen = {{a, 0.0}};
        while (!front.empty()) {
            const auto [node, along] = front.back();
            front.pop_back();
            for (const Index id : shortPieces_[node]) {
                const Short& piece = shorts_[id];
                const double further = along + piece.length;
                if (further > reach_) continue;
                const Index ra = Find(piece.a);
                const Index next = ra == node ? Find(piece.b) : ra;
                if (next == b) return true;
                const auto known = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == next; });
                if (known != seen.end() && known->second <= further) continue;
                if (known != seen.end()) known->second = further;
                else seen.emplace_back(next, further);
                front.emplace_back(next, further);
            }
        }
        return false;
    }

    const double reach_;
    std::vector<Index> parent_;
    std::vector<std::vector<Index>> shortPieces_;  // by set root: ids in shorts_
    std::vector<Short> shorts_;
};

// A piece without repeated points, with the nodes of its two ends.
struct Piece {
    std::size_t given;  // index in the caller's lists: the pieces, then the outlines
    std::vector<Point> points;
    Index first = 0, last = 0;
    bool outline = false;  // a closed outline: its first point repeated at its end
};

struct SegmentRef {
    Index piece;
    Index index;  // from points[index] to points[index + 1]
};

// Where a piece is cut: at segment index + t, through p, at a node.
struct Cut {
    double at;
    Point p;
    Index node;
};

struct Edge {
    std::size_t piece;  // in the pieces list
    double from;        // its place along the piece, for the order of parts left
    Index u, v;         // nodes at its first and last point
    std::vector<Point> points;
    bool dead = false;  // a repeated edge
    // The edge a dead one repeats (itself perhaps dead, repeating another).
    std::uint32_t twin = std::numeric_limits<std::uint32_t>::max();
    // Its first and last points are ends of an open piece (not where the
    // piece was cut, nor a closed outline's start).
    bool uEnd = false, vEnd = false;
};

// The closest point to p on the segment a-b, as its parameter in [0, 1].
double ClosestParameter(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return 0;
    return std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
}

Point Along(const Point& a, const Point& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

class Arrangement {
public:
    Arrangement(const std::vector<CPolyline>& given, const std::vector<CPolyline>& outlines, double tol,
                int widenings)
        : tol_(tol > 0 ? tol : 1e-9),
          widenings_(widenings),
          givenCount_(given.size() + outlines.size()),
          firstOutline_(given.size()),
          nodes_(kShortPiece * tol_)
    {
        for (std::size_t i = 0; i < givenCount_; ++i) {
            const bool outline = i >= given.size();
            Piece piece{i, {}, 0, 0, outline};
            for (const Point& p : (outline ? outlines[i - given.size()] : given[i]).points_)
                if (piece.points.empty() || !p.IsEqualExact(piece.points.back())) piece.points.push_back(p);
            if (outline && piece.points.size() > 2 && !piece.points.back().IsEqualExact(piece.points.front()))
                piece.points.push_back(piece.points.front());
            if (piece.points.size() < (outline ? 4u : 2u)) continue;
            piece.first = nodes_.Add();
            piece.last = nodes_.Add();
            double length = 0;
            for (std::size_t k = 1; k < piece.points.size(); ++k)
                length += piece.points[k - 1].DistanceXY(piece.points[k]);
            if (!outline && length < kShortPiece * tol_) {
                nodes_.AddShort(piece.first, piece.last, length);
            }
            pieces_.push_back(std::move(piece));
        }
        arranged_.assign(pieces_.size(), 1);
    }

    PieceArrangement Run()
    {
        JoinEnds();
        cuts_.assign(pieces_.size(), {});
        for (Index i = 0; i < pieces_.size(); ++i)
            for (Index k = 0; k + 1 < pieces_[i].points.size(); ++k) segments_.push_back({i, k});
        if (!segments_.empty()) FileSegments();
        FindDrawnLoops();
        if (!segments_.empty()) {
            EndsOnPieces();
            Crossings();
            Touches();
        }
        MakeEdges();
        DropRepeatedEdges();
        WidenEnds();
        DropRepeatedEdges();
        DropEdgesAlongPaths();
        NumberNodes();
        PieceArrangement result = Faces();
        AddDrawnLoops(result);
        FindNearGaps(result);
        return result;
    }

private:
    const Point& End(Index piece, bool last) const
    {
        const Piece& p = pieces_[piece];
        return last ? p.points.back() : p.points.front();
    }
    Index EndNode(Index piece, bool last) const { return last ? pieces_[piece].last : pieces_[piece].first; }

    // Ends closer than tol meet.
    void JoinEnds()
    {
        CellTable table;
        // An outline's ends are its own: they meet each other only.
        for (Index k = 0; k < 2 * pieces_.size(); ++k)
            if (!pieces_[k / 2].outline) table.Add(CellAt(End(k / 2, k % 2), tol_), k);
        table.Sort();
        for (const Piece& piece : pieces_)
            if (piece.outline) nodes_.Join(piece.first, piece.last);
        const double tol2 = tol_ * tol_;
        struct Pair {
            double d2;
            Index a, b;
        };
        std::vector<Pair> pairs;
        for (Index k = 0; k < 2 * pieces_.size(); ++k) {
            if (pieces_[k / 2].outline) continue;
            const Point& p = End(k / 2, k % 2);
            const Cell c = CellAt(p, tol_);
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (const auto& e : table.At({c.x + dx, c.y + dy})) {
                        if (e.id <= k) continue;
                        const double d2 = p.DistanceXYSquared(End(e.id / 2, e.id % 2));
                        if (d2 < tol2) pairs.push_back({d2, k, e.id});
                    }
        }
        // The nearest ends meet first, so that where a short piece keeps two
        // sets apart, each of its ends is met by the ends nearest to it.
        std::sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) {
            return p.d2 != q.d2 ? p.d2 < q.d2 : std::pair(p.a, p.b) < std::pair(q.a, q.b);
        });
        for (const Pair& p : pairs) nodes_.Join(EndNode(p.a / 2, p.a % 2), EndNode(p.b / 2, p.b % 2));
    }

    // Pieces whose ends meet two by two and close a loop, without meeting
    // any other piece at their ends, are a loop as drawn: unless a piece
    // that does not close that way ends on them, they bound their loop as
    // they are, and pieces that only cross them change nothing.
    void FindDrawnLoops()
    {
        std::vector<int> degree(nodes_.Size(), 0);
        for (const Piece& p : pieces_) {
            ++degree[nodes_.Find(p.first)];
            ++degree[nodes_.Find(p.last)];
        }
        // Pieces joined through their end nodes: a union-find over pieces.
        std::vector<Index> group(pieces_.size());
        std::iota(group.begin(), group.end(), Index{0});
        const auto find = [&](Index i) {
            while (group[i] != i) i = group[i] = group[group[i]];
            return i;
        };
        std::vector<Index> pieceAt(nodes_.Size(), std::numeric_limits<Index>::max());
        for (Index i = 0; i < pieces_.size(); ++i)
            for (const Index end : {pieces_[i].first, pieces_[i].last}) {
                Index& at = pieceAt[nodes_.Find(end)];
                if (at == std::numeric_limits<Index>::max()) at = i;
                else group[find(i)] = find(at);
            }
        std::vector<char> closes(pieces_.size(), 1);
        for (Index i = 0; i < pieces_.size(); ++i)
            if (degree[nodes_.Find(pieces_[i].first)] != 2 || degree[nodes_.Find(pieces_[i].last)] != 2)
                closes[find(i)] = 0;
        std::vector<std::vector<Index>> members(pieces_.size());
        for (Index i = 0; i < pieces_.size(); ++i)
            if (closes[find(i)]) members[find(i)].push_back(i);
        // Each loop in drawing order; one that encloses (almost) nothing is
        // a piece drawn back over itself and is left to the arrangement.
        loopOf_.assign(pieces_.size(), kNone);
        for (Index i = 0; i < pieces_.size(); ++i) {
            if (members[i].empty()) continue;
            DrawnLoop loop{std::move(members[i]), {}, false};
            loop.outline = Walk(loop.pieces);
            const double area = std::fabs(rv::polyline_detail::SignedArea(loop.outline.points_));
            if (loop.outline.Size() < 4 || area <= tol_ * loop.outline.LengthXY() / 2) continue;
            for (const Index k : loop.pieces) loopOf_[k] = static_cast<Index>(drawn_.size());
            drawn_.push_back(std::move(loop));
        }
        // The end of the next piece of its loop at each end of a loop's piece.
        endAcross_.assign(2 * pieces_.size(), kNone);
        {
            std::vector<std::pair<Index, Index>> ends;  // (node, end id)
            for (Index k = 0; k < 2 * pieces_.size(); ++k)
                if (loopOf_[k / 2] != kNone) ends.emplace_back(nodes_.Find(EndNode(k / 2, k % 2)), k);
            std::sort(ends.begin(), ends.end());
            for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
                endAcross_[ends[i].second] = ends[i + 1].second;
                endAcross_[ends[i + 1].second] = ends[i].second;
            }
        }
        // A piece that ends on a piece of a loop as drawn (a T, or a side
        // laid along another) brings that loop into the arrangement, and its
        // own loop too when it is of one. A closed outline has no ends, and
        // only a piece of no loop (a T) brings it in: outlines laid along
        // each other are repeats, which the caller removes.
        const double tol2 = tol_ * tol_;
        for (Index k = 0; k < 2 * pieces_.size(); ++k) {
            if (pieces_[k / 2].outline) continue;
            const Index own = loopOf_[k / 2];
            const Point& p = End(k / 2, k % 2);
            for (const auto& e : table_.At(CellAt(p, cellSize_))) {
                const SegmentRef& s = segments_[e.id];
                const Index loop = loopOf_[s.piece];
                if (loop == own || (loop != kNone && drawn_[loop].arranged && (own == kNone || drawn_[own].arranged)))
                    continue;
                if (own != kNone && pieces_[s.piece].outline) continue;
                const Point& a = pieces_[s.piece].points[s.index];
                const Point& b = pieces_[s.piece].points[s.index + 1];
                if (Along(a, b, ClosestParameter(p, a, b)).DistanceXYSquared(p) >= tol2) continue;
                // Where a loop's own corner lies on a piece, the loop only
                // shares a side with it when it goes on along it; a loop
                // that passes through the piece there is only crossed.
                if (own != kNone && !GoesAlong(k, a, b)) continue;
                if (loop != kNone) drawn_[loop].arranged = true;
                if (own != kNone) drawn_[own].arranged = true;
            }
        }
        OvershootsOnLoops(degree);
        // An outline that encloses (almost) nothing stays with the caller.
        for (Index i = 0; i < pieces_.size(); ++i)
            arranged_[i] = loopOf_[i] == kNone ? !pieces_[i].outline : drawn_[loopOf_[i]].arranged;
    }

    // An open piece whose free end runs a short stretch past a loop as
    // drawn, after crossing it, is a corner drawn past: the draughtsman
    // meant it to end there (a T), and the loop is resolved with it. What
    // tells such a corner from a centre line or an axis drawn past an
    // outline, or from a wire drawn into a terminal (which change nothing):
    // - the stretch past the loop is short beside the piece and the loop
    //   (kOvershootShare and kOvershootLoopShare of them), and it is drawn:
    //   an end that misses by less than kNearGap tolerances is a near gap,
    //   which the join tolerance decides and the warning tells;
    // - the piece crosses that loop once: a centre line across a bore or a
    //   plate crosses it twice, on its way in and out;
    // - its other end is held by what is not a loop as drawn: it meets
    //   other pieces' ends, or ends on or runs a short stretch past an open
    //   piece, so that the piece bounds a face with the loop. A leader or a
    //   half axis ends free; a line from one closed outline into another
    //   links them, as a wire links two terminals, and bounds nothing.
    void OvershootsOnLoops(const std::vector<int>& degree)
    {
        if (drawn_.empty() || segments_.empty()) return;
        const auto loopPiece = [&](Index piece) {
            return loopOf_[piece] != kNone && !drawn_[loopOf_[piece]].arranged;
        };
        const auto openPiece = [&](Index piece) { return loopOf_[piece] == kNone; };
        std::vector<double> loopLength(drawn_.size(), -1);
        for (Index k = 0; k < 2 * pieces_.size(); ++k) {
            const Index own = k / 2;
            if (pieces_[own].outline || loopOf_[own] != kNone) continue;
            if (degree[nodes_.Find(EndNode(own, k % 2))] != 1 ||
                EndsOnPiece(k, [](Index) { return true; }))
                continue;
            const double length = PathLength(pieces_[own]);
            const auto [stretch, crossed] = NearestCrossing(k, kOvershootShare * length, loopPiece);
            if (crossed == kNone || stretch < kNearGap * tol_) continue;
            const Index loop = loopOf_[crossed];
            if (loopLength[loop] < 0) loopLength[loop] = drawn_[loop].outline.LengthXY();
            if (stretch > kOvershootLoopShare * loopLength[loop]) continue;
            if (CrossingsWithLoop(own, loop) != 1) continue;
            const Index other = k ^ 1u;
            const bool held = degree[nodes_.Find(EndNode(own, other % 2))] >= 2 || EndsOnPiece(other, openPiece) ||
                              NearestCrossing(other, kOvershootShare * length, openPiece).second != kNone;
            if (held) drawn_[loop].arranged = true;
        }
    }

    // Whether end k (2 piece + last) lies within tol of another piece for
    // which `accept` holds.
    template <class Accept>
    bool EndsOnPiece(Index k, Accept accept) const
    {
        const Index own = k / 2;
        const Point& p = End(own, k % 2);
        for (const auto& e : table_.At(CellAt(p, cellSize_))) {
            const SegmentRef& s = segments_[e.id];
            if (s.piece == own || !accept(s.piece)) continue;
            const Point& a = pieces_[s.piece].points[s.index];
            const Point& b = pieces_[s.piece].points[s.index + 1];
            if (Along(a, b, ClosestParameter(p, a, b)).DistanceXYSquared(p) < tol_ * tol_) return true;
        }
        return false;
    }

    // Calls f with the entries of each cell of table_ that the segment a-b
    // passes through.
    template <class F>
    void ForEachCellAlong(const Point& a, const Point& b, F f) const
    {
        const std::int64_t ix0 = GridCellOf(std::min(a.x, b.x), cellSize_);
        const std::int64_t ix1 = GridCellOf(std::max(a.x, b.x), cellSize_);
        for (std::int64_t ix = ix0; ix <= ix1; ++ix) {
            double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
            if (a.x != b.x) {
                const double t0 = std::clamp((static_cast<double>(ix) * cellSize_ - a.x) / (b.x - a.x), 0.0, 1.0);
                const double t1 =
                    std::clamp((static_cast<double>(ix + 1) * cellSize_ - a.x) / (b.x - a.x), 0.0, 1.0);
                const double ya = a.y + (b.y - a.y) * t0, yb = a.y + (b.y - a.y) * t1;
                y0 = std::min(ya, yb);
                y1 = std::max(ya, yb);
            }
            const std::int64_t iy0 = GridCellOf(y0, cellSize_), iy1 = GridCellOf(y1, cellSize_);
            for (std::int64_t iy = iy0; iy <= iy1; ++iy) f(table_.At({ix, iy}));
        }
    }

    // Where the segments a-b and c-d cross, as the parameter along a-b, or
    // a negative number.
    static double CrossingParameter(const Point& a, const Point& b, const Point& c, const Point& d)
    {
        const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
        const double den = ux * vy - uy * vx;
        if (std::fabs(den) <= 1e-12 * std::hypot(ux, uy) * std::hypot(vx, vy)) return -1;
        const double wx = c.x - a.x, wy = c.y - a.y;
        const double t = (wx * vy - wy * vx) / den;
        const double u = (wx * uy - wy * ux) / den;
        if (t < 0 || t > 1 || u < 0 || u > 1) return -1;
        return t;
    }

    // The nearest crossing of another piece for which `accept` holds, within
    // `reach` along the piece from its end k: the stretch from the end to
    // it, and the piece crossed (kNone when there is none).
    template <class Accept>
    std::pair<double, Index> NearestCrossing(Index k, double reach, Accept accept) const
    {
        const Index own = k / 2;
        const std::vector<Point>& p = pieces_[own].points;
        const std::size_t n = p.size();
        double along = 0;
        for (std::size_t step = 0; step + 1 < n && along < reach; ++step) {
            // The segment from the end inward: from p[i] towards p[j].
            const std::size_t i = k % 2 ? n - 1 - step : step;
            const std::size_t j = k % 2 ? i - 1 : i + 1;
            const double length = p[i].DistanceXY(p[j]);
            if (length == 0) continue;
            const Point a = p[i];
            const Point b = Along(a, p[j], std::min(1.0, (reach - along) / length));
            double best = 2;
            Index crossed = kNone;
            ForEachCellAlong(a, b, [&](std::span<const CellTable::Entry> cell) {
                for (const auto& e : cell) {
                    const SegmentRef& s = segments_[e.id];
                    if (s.piece == own || !accept(s.piece)) continue;
                    const double t = CrossingParameter(a, b, pieces_[s.piece].points[s.index],
                                                       pieces_[s.piece].points[s.index + 1]);
                    if (t >= 0 && t < best) {
                        best = t;
                        crossed = s.piece;
                    }
                }
            });
            if (crossed != kNone) return {along + best * a.DistanceXY(b), crossed};
            along += length;
        }
        return {0.0, kNone};
    }

    // How many times the piece crosses the loop as drawn: crossings closer
    // than tol to each other along the piece (at a corner of the loop) are
    // one.
    int CrossingsWithLoop(Index piece, Index loop) const
    {
        const std::vector<Point>& p = pieces_[piece].points;
        std::vector<double> at;  // along the piece
        double along = 0;
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            const Point& a = p[i];
            const Point& b = p[i + 1];
            const double length = a.DistanceXY(b);
            ForEachCellAlong(a, b, [&](std::span<const CellTable::Entry> cell) {
                for (const auto& e : cell) {
                    const SegmentRef& s = segments_[e.id];
                    if (loopOf_[s.piece] != loop) continue;
                    const double t = CrossingParameter(a, b, pieces_[s.piece].points[s.index],
                                                       pieces_[s.piece].points[s.index + 1]);
                    if (t >= 0) at.push_back(along + t * length);
                }
            });
            along += length;
        }
        std::sort(at.begin(), at.end());
        int count = 0;
        for (std::size_t i = 0; i < at.size(); ++i)
            if (i == 0 || at[i] - at[i - 1] >= tol_) ++count;
        return count;
    }

    // Whether the loop of end k (2 piece + last) leaves that end, through
    // its piece and on through the pieces after it, along the line through
    // a and b: its first point beyond 2 tol from the end lies within tol of
    // the line. A piece shorter than that (a circle of fine lines) is
    // followed into the next, so that a loop of fine pieces that a line
    // crosses at one of its corners is crossed, not laid along the line.
    bool GoesAlong(Index k, const Point& a, const Point& b) const
    {
        const Point& from = End(k / 2, k % 2);
        const double reach2 = 4 * tol_ * tol_;
        const Point* q = &from;
        Index end = k;
        for (std::size_t steps = 0; steps < pieces_.size(); ++steps) {
            const std::vector<Point>& p = pieces_[end / 2].points;
            const std::size_t n = p.size();
            std::size_t i = 1;
            while (i < n && p[end % 2 ? n - 1 - i : i].DistanceXYSquared(from) <= reach2) ++i;
            if (i < n) {
                q = &p[end % 2 ? n - 1 - i : i];
                break;
            }
            q = &p[end % 2 ? 0 : n - 1];
            const Index next = endAcross_.empty() ? kNone : endAcross_[end ^ 1u];
            if (next == kNone || next == k) break;
            end = next;
        }
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len == 0) return false;
        return std::fabs(dx * (q->y - a.y) - dy * (q->x - a.x)) / len < tol_;
    }

    // The closed outline of the loop of the given pieces (those whose ends
    // meet two by two), its pieces in the order they meet, counter-clockwise,
    // its first point repeated at its end.
    CPolyline Walk(const std::vector<Index>& loopPieces)
    {
        const Index from = loopPieces.front();
        CPolyline loop;
        const auto add = [&](const Point& q) {
            if (loop.Size() == 0 || !q.IsEqualExact(loop.Last())) loop.Add(q);
        };
        // The two piece ends at each node of the loop.
        std::vector<std::pair<Index, Index>> ends;  // (node, end id)
        for (const Index i : loopPieces)
            for (const bool last : {false, true}) ends.emplace_back(nodes_.Find(EndNode(i, last)), 2 * i + last);
        std::sort(ends.begin(), ends.end());
        const auto other = [&](Index end) {
            const auto at =
                std::lower_bound(ends.begin(), ends.end(), std::pair(nodes_.Find(EndNode(end / 2, end % 2)), Index{0}));
            return at->second == end ? (at + 1)->second : at->second;
        };
        Index end = 2 * from;  // entering piece `from` at its first end
        do {
            const std::vector<Point>& p = pieces_[end / 2].points;
            if (end % 2) std::for_each(p.rbegin(), p.rend(), add);
            else std::for_each(p.begin(), p.end(), add);
            end = other(end ^ 1u);
        } while (end / 2 != from || end % 2);
        if (loop.Size() > 0 && !loop.Last().IsEqualExact(loop.First())) loop.Add(loop.First());
        if (rv::polyline_detail::SignedArea(loop.points_) < 0) loop.Reverse();
        return loop;
    }

    // The loops as drawn that no other piece ends on, as they are; the
    // closed outlines among them stay with the caller, and those brought in
    // are told.
    void AddDrawnLoops(PieceArrangement& result)
    {
        result.outlineInFaces.assign(givenCount_ - firstOutline_, 0);
        for (const Piece& piece : pieces_)
            if (piece.outline && arranged_[&piece - pieces_.data()]) result.outlineInFaces[piece.given - firstOutline_] = 1;
        for (DrawnLoop& loop : drawn_) {
            if (loop.arranged) continue;
            if (pieces_[loop.pieces.front()].outline) {
                result.inLoop[pieces_[loop.pieces.front()].given] = 1;
                continue;
            }
            result.loops.push_back(std::move(loop.outline));
            for (const Index i : loop.pieces) result.inLoop[pieces_[i].given] = 1;
        }
    }

    // The segments filed under every cell that lies within tol of them. The
    // cells follow the segments, not the drawing's box: at most as wide as
    // a segment is long on average, so that each segment lies in a few
    // cells, and no wider than a few segments a cell where the middle 90 %
    // of the segments lie spread evenly (long parallel lines, a hatch). A
    // piece far away from the rest changes neither.
    void FileSegments()
    {
        double extent = 0;
        // The segments' boxes: lowest and highest x and y.
        std::vector<double> x0, x1, y0, y1;
        for (std::vector<double>* v : {&x0, &x1, &y0, &y1}) v->reserve(segments_.size());
        for (const SegmentRef& s : segments_) {
            const Point& a = pieces_[s.piece].points[s.index];
            const Point& b = pieces_[s.piece].points[s.index + 1];
            extent += std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
            x0.push_back(std::min(a.x, b.x));
            x1.push_back(std::max(a.x, b.x));
            y0.push_back(std::min(a.y, b.y));
            y1.push_back(std::max(a.y, b.y));
        }
        const double count = static_cast<double>(segments_.size());
        const auto quantile = [](std::vector<double>& v, double q) {
            const auto k = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
            std::nth_element(v.begin(), k, v.end());
            return *k;
        };
        const double w = std::max(quantile(x1, 0.95) - quantile(x0, 0.05), 0.0);
        const double h = std::max(quantile(y1, 0.95) - quantile(y0, 0.05), 0.0);
        const double spread = w > 0 && h > 0 ? std::sqrt(w * h / count) * 2 : (w + h) / count * 4;
        cellSize_ = std::max(spread > 0 ? std::min(extent / count, spread) : extent / count, 4 * tol_);
        const double cellSize = cellSize_;
        const double m = tol_;
        for (Index s = 0; s < segments_.size(); ++s) {
            const Point& a = pieces_[segments_[s].piece].points[segments_[s].index];
            const Point& b = pieces_[segments_[s].piece].points[segments_[s].index + 1];
            const std::int64_t ix0 = GridCellOf(std::min(a.x, b.x) - m, cellSize);
            const std::int64_t ix1 = GridCellOf(std::max(a.x, b.x) + m, cellSize);
            for (std::int64_t ix = ix0; ix <= ix1; ++ix) {
                // The part of the segment within m of this column.
                double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
                if (a.x != b.x) {
                    const double cx0 = static_cast<double>(ix) * cellSize - m;
                    const double cx1 = static_cast<double>(ix + 1) * cellSize + m;
                    const double t0 = std::clamp((cx0 - a.x) / (b.x - a.x), 0.0, 1.0);
                    const double t1 = std::clamp((cx1 - a.x) / (b.x - a.x), 0.0, 1.0);
                    const double ya = a.y + (b.y - a.y) * t0, yb = a.y + (b.y - a.y) * t1;
                    y0 = std::min(ya, yb);
                    y1 = std::max(ya, yb);
                }
                const std::int64_t iy0 = GridCellOf(y0 - m, cellSize), iy1 = GridCellOf(y1 + m, cellSize);
                for (std::int64_t iy = iy0; iy <= iy1; ++iy) table_.Add({ix, iy}, s);
            }
        }
        table_.Sort();
    }

    // An end closer than tol to the inside of a piece cuts it there; one
    // close to the end of a piece meets that end.
    void EndsOnPieces()
    {
        const double tol2 = tol_ * tol_;
        for (Index k = 0; k < 2 * pieces_.size(); ++k) {
            const Index own = k / 2;
            if (!arranged_[own]) continue;
            const bool last = k % 2;
            const Point& p = End(own, last);
            for (const auto& e : table_.At(CellAt(p, cellSize_))) {
                const SegmentRef& s = segments_[e.id];
                if (!arranged_[s.piece]) continue;
                if (s.piece == own && s.index == (last ? pieces_[own].points.size() - 2 : 0)) continue;
                const Point& a = pieces_[s.piece].points[s.index];
                const Point& b = pieces_[s.piece].points[s.index + 1];
                const double t = ClosestParameter(p, a, b);
                const Point c = Along(a, b, t);
                if (c.DistanceXYSquared(p) >= tol2) continue;
                const Piece& other = pieces_[s.piece];
                // Of the two ends of a piece shorter than the tolerance, the
                // nearer one.
                const bool onFront = s.index == 0 && c.DistanceXYSquared(other.points.front()) < tol2;
                const bool onBack =
                    s.index + 2 == other.points.size() && c.DistanceXYSquared(other.points.back()) < tol2;
                if (onFront && (!onBack || p.DistanceXYSquared(other.points.front()) <=
                                               p.DistanceXYSquared(other.points.back()))) {
                    nodes_.Join(EndNode(own, last), other.first);
                } else if (onBack) {
                    nodes_.Join(EndNode(own, last), other.last);
                } else {
                    cuts_[s.piece].push_back({s.index + t, c, EndNode(own, last)});
                }
            }
        }
    }

    // Two segments that cross are both cut at the crossing, unless it lies
    // at the end of either piece (which EndsOnPieces has dealt with).
    void Crossings()
    {
        std::vector<Index> ids;
        table_.ForEachCell([&](std::span<const CellTable::Entry> cell) {
            ids.clear();
            for (const auto& e : cell)
                if (arranged_[segments_[e.id].piece]) ids.push_back(e.id);
            const auto lowX = [&](Index s) {
                const Piece& p = pieces_[segments_[s].piece];
                return std::min(p.points[segments_[s].index].x, p.points[segments_[s].index + 1].x);
            };
            std::sort(ids.begin(), ids.end(), [&](Index a, Index b) { return lowX(a) < lowX(b); });
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const SegmentRef& s = segments_[ids[i]];
                const Point& a = pieces_[s.piece].points[s.index];
                const Point& b = pieces_[s.piece].points[s.index + 1];
                const double highX = std::max(a.x, b.x);
                for (std::size_t j = i + 1; j < ids.size() && lowX(ids[j]) <= highX; ++j)
                    Cross(ids[i], ids[j], cell.front().cell);
            }
        });
    }

    void Cross(Index si, Index sj, Cell cell)
    {
        const SegmentRef& s = segments_[si];
        const SegmentRef& r = segments_[sj];
        if (s.piece == r.piece && (s.index + 1 == r.index || r.index + 1 == s.index)) return;
        const Point& a = pieces_[s.piece].points[s.index];
        const Point& b = pieces_[s.piece].points[s.index + 1];
        const Point& c = pieces_[r.piece].points[r.index];
        const Point& d = pieces_[r.piece].points[r.index + 1];
        if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) return;
        // a + t (b − a) = c + u (d − c).
        const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
        const double den = ux * vy - uy * vx;
        if (std::fabs(den) <= 1e-12 * std::hypot(ux, uy) * std::hypot(vx, vy)) return;  // parallel
        const double wx = c.x - a.x, wy = c.y - a.y;
        const double t = (wx * vy - wy * vx) / den;
        const double u = (wx * uy - wy * ux) / den;
        constexpr double kEdge = 1e-12;
        if (t < -kEdge || t > 1 + kEdge || u < -kEdge || u > 1 + kEdge) return;
        const Point x = Along(a, b, std::clamp(t, 0.0, 1.0));
        // Each pair once: in the cell of its crossing.
        if (CellAt(x, cellSize_) != cell) return;
        if (AtPieceEnd(s.piece, x) || AtPieceEnd(r.piece, x)) return;
        const Index node = nodes_.Add();
        cuts_[s.piece].push_back({s.index + std::clamp(t, 0.0, 1.0), x, node});
        cuts_[r.piece].push_back({r.index + std::clamp(u, 0.0, 1.0), Along(c, d, std::clamp(u, 0.0, 1.0)), node});
    }

    // Two pieces that come within tol of each other without crossing or
    // ending on each other, over a short stretch (arcs drawn tangent, a line
    // tangent to a circle), touch there: both are cut at their closest
    // points, at one node, so that the faces their touch closes are found
    // (the turns of a coil that touch between the turns they cross). Pieces
    // that run along each other for longer are left to the runs' merging.
    void Touches()
    {
        const double tol2 = tol_ * tol_;
        struct Near {
            double d2;            // the closest approach
            Index si, sj;         // its segments
            double ti, tj;        // and places on them
            Point pi, pj;         // the points, on piece i and piece j
            Point first, far;     // the stretch within tol, along piece i
            double reach2 = 0;    // its square length
            bool related = false; // the pieces cross, or one ends on the other, there
        };
        std::map<std::pair<Index, Index>, Near> near;
        const auto orient = [](const Point& a, const Point& b, const Point& c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        const auto lowY = [&](Index s) {
            const Piece& p = pieces_[segments_[s].piece];
            return std::min(p.points[segments_[s].index].y, p.points[segments_[s].index + 1].y);
        };
        std::vector<Index> ids;
        table_.ForEachCell([&](std::span<const CellTable::Entry> cell) {
            ids.clear();
            for (const auto& e : cell)
                if (arranged_[segments_[e.id].piece]) ids.push_back(e.id);
            // Swept from below: a pair is looked at while they are within tol
            // of each other in y.
            std::sort(ids.begin(), ids.end(), [&](Index a, Index b) { return lowY(a) < lowY(b); });
            for (std::size_t x = 0; x < ids.size(); ++x) {
                const Piece& below = pieces_[segments_[ids[x]].piece];
                const double highY = std::max(below.points[segments_[ids[x]].index].y,
                                              below.points[segments_[ids[x]].index + 1].y);
                for (std::size_t y = x + 1; y < ids.size() && lowY(ids[y]) <= highY + tol_; ++y) {
                    Index si = ids[x], sj = ids[y];
                    if (segments_[si].piece == segments_[sj].piece) continue;
                    if (segments_[si].piece > segments_[sj].piece) std::swap(si, sj);
                    const SegmentRef& s = segments_[si];
                    const SegmentRef& r = segments_[sj];
                    if (!arranged_[s.piece] || !arranged_[r.piece]) continue;
                    const Point& a = pieces_[s.piece].points[s.index];
                    const Point& b = pieces_[s.piece].points[s.index + 1];
                    const Point& c = pieces_[r.piece].points[r.index];
                    const Point& d = pieces_[r.piece].points[r.index + 1];
                    if (std::max(a.y, b.y) + tol_ < std::min(c.y, d.y) ||
                        std::max(c.y, d.y) + tol_ < std::min(a.y, b.y) ||
                        std::max(a.x, b.x) + tol_ < std::min(c.x, d.x) || std::max(c.x, d.x) + tol_ < std::min(a.x, b.x))
                        continue;
                    // The closest points of two segments that do not cross:
                    // an end of one and its nearest point on the other.
                    Near n{std::numeric_limits<double>::max(), si, sj, 0, 0, a, c, a, a, 0, false};
                    const auto consider = [&](const Point& p, bool onI, double tp, const Point& q0, const Point& q1) {
                        const double t = ClosestParameter(p, q0, q1);
                        const Point q = Along(q0, q1, t);
                        const double d2 = p.DistanceXYSquared(q);
                        if (d2 >= n.d2) return;
                        n.d2 = d2;
                        n.ti = onI ? tp : t;
                        n.tj = onI ? t : tp;
                        n.pi = onI ? p : q;
                        n.pj = onI ? q : p;
                    };
                    consider(a, true, 0, c, d);
                    consider(b, true, 1, c, d);
                    consider(c, false, 0, a, b);
                    consider(d, false, 1, a, b);
                    if (n.d2 >= tol2) continue;
                    const bool cross = orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
                    const bool ends = AtPieceEnd(s.piece, n.pi) || AtPieceEnd(r.piece, n.pj);
                    const auto key = std::pair(s.piece, r.piece);
                    const auto it = near.find(key);
                    if (it == near.end()) {
                        n.first = n.far = n.pi;
                        n.related = cross || ends;
                        near.emplace(key, n);
                        continue;
                    }
                    Near& m = it->second;
                    m.related = m.related || cross || ends;
                    const double reach2 = m.first.DistanceXYSquared(n.pi);
                    if (reach2 > m.reach2) {
                        m.reach2 = reach2;
                        m.far = n.pi;
                    }
                    if (n.d2 < m.d2) {
                        const Point first = m.first, far = m.far;
                        const double kept = m.reach2;
                        const bool related = m.related;
                        m = n;
                        m.first = first;
                        m.far = far;
                        m.reach2 = kept;
                        m.related = related;
                    }
                }
            }
        });
        for (const auto& [pair, n] : near) {
            if (n.related || n.reach2 > kTouchStretch * kTouchStretch * tol2) continue;
            const Index node = nodes_.Add();
            cuts_[pair.first].push_back({segments_[n.si].index + n.ti, n.pi, node});
            cuts_[pair.second].push_back({segments_[n.sj].index + n.tj, n.pj, node});
        }
    }

    bool AtPieceEnd(Index piece, const Point& p) const
    {
        const double tol2 = tol_ * tol_;
        return p.DistanceXYSquared(pieces_[piece].points.front()) < tol2 ||
               p.DistanceXYSquared(pieces_[piece].points.back()) < tol2;
    }

    // Each piece cut into edges at its cuts; cuts closer than tol to each
    // other (or to an end of the piece) are one.
    void MakeEdges()
    {
        const double tol2 = tol_ * tol_;
        for (Index i = 0; i < pieces_.size(); ++i) {
            if (!arranged_[i]) continue;
            const Piece& piece = pieces_[i];
            std::vector<Cut>& cuts = cuts_[i];
            std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
            const double lastAt = static_cast<double>(piece.points.size() - 1);
            std::vector<Cut> kept{{0.0, piece.points.front(), piece.first}};
            for (const Cut& cut : cuts) {
                // (A join refused for a short piece drops the cut.)
                if (cut.p.DistanceXYSquared(kept.back().p) < tol2) nodes_.Join(kept.back().node, cut.node);
                else if (cut.p.DistanceXYSquared(piece.points.back()) < tol2) nodes_.Join(piece.last, cut.node);
                else kept.push_back(cut);
            }
            kept.push_back({lastAt, piece.points.back(), piece.last});
            for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
                const Cut& from = kept[k];
                const Cut& to = kept[k + 1];
                Edge edge{piece.given, from.at, from.node, to.node, {from.p}};
                edge.uEnd = k == 0 && !piece.outline;
                edge.vEnd = k + 2 == kept.size() && !piece.outline;
                for (std::size_t v = static_cast<std::size_t>(std::floor(from.at)) + 1;
                     static_cast<double>(v) < to.at; ++v)
                    edge.points.push_back(piece.points[v]);
                edge.points.push_back(to.p);
                edge.points.erase(std::unique(edge.points.begin(), edge.points.end(),
                                              [](const Point& p, const Point& q) { return p.IsEqualExact(q); }),
                                  edge.points.end());
                if (edge.points.size() < 2) continue;
                edges_.push_back(std::move(edge));
            }
        }
    }

    // Ends that meet no other piece, joined pairwise to the nearest such
    // end within 2 tol, then 4 tol, ...
    void WidenEnds()
    {
        double reach = tol_;
        for (int w = 0; w < widenings_; ++w) {
            reach *= 2;
            std::vector<int> degree(nodes_.Size(), 0);
            for (const Edge& e : edges_) {
                if (e.dead) continue;
                ++degree[nodes_.Find(e.u)];
                ++degree[nodes_.Find(e.v)];
            }
            // The open ends: (node, its point).
            std::vector<std::pair<Index, Point>> open;
            for (const Edge& e : edges_) {
                if (e.dead) continue;
                if (degree[nodes_.Find(e.u)] == 1) open.emplace_back(nodes_.Find(e.u), e.points.front());
                if (degree[nodes_.Find(e.v)] == 1) open.emplace_back(nodes_.Find(e.v), e.points.back());
            }
            CellTable table;
            for (Index k = 0; k < open.size(); ++k) table.Add(CellAt(open[k].second, reach), k);
            table.Sort();
            struct Pair {
                double d2;
                Index a, b;
            };
            std::vector<Pair> pairs;
            for (Index k = 0; k < open.size(); ++k) {
                const Cell c = CellAt(open[k].second, reach);
                for (std::int64_t dx = -1; dx <= 1; ++dx)
                    for (std::int64_t dy = -1; dy <= 1; ++dy)
                        for (const auto& e : table.At({c.x + dx, c.y + dy})) {
                            if (e.id <= k || open[e.id].first == open[k].first) continue;
                            const double d2 = open[k].second.DistanceXYSquared(open[e.id].second);
                            if (d2 < reach * reach) pairs.push_back({d2, k, e.id});
                        }
            }
            std::sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) {
                return p.d2 != q.d2 ? p.d2 < q.d2 : std::pair(p.a, p.b) < std::pair(q.a, q.b);
            });
            std::vector<char> taken(open.size(), 0);
            for (const Pair& p : pairs) {
                if (taken[p.a] || taken[p.b]) continue;
                taken[p.a] = taken[p.b] = 1;
                nodes_.Join(open[p.a].first, open[p.b].first);
            }
        }
    }

    // Numbers the nodes the edges meet at from 0, each placed at the first
    // edge end found there.
    void NumberNodes()
    {
        std::vector<Index> number(nodes_.Size(), std::numeric_limits<Index>::max());
        nodeCount_ = 0;
        for (Edge& e : edges_)
            for (const bool last : {false, true}) {
                Index& n = last ? e.v : e.u;
                Index& k = number[nodes_.Find(n)];
                if (k == std::numeric_limits<Index>::max()) {
                    k = nodeCount_++;
                    nodePoint_.push_back(last ? e.points.back() : e.points.front());
                }
                n = k;
            }
    }

    // Whether every point of a lies within tol (XY) of the run b.
    bool RunsWithin(const Edge& a, const Edge& b) const
    {
        const double tol2 = tol_ * tol_;
        for (const Point& p : a.points) {
            bool near = false;
            for (std::size_t k = 0; k + 1 < b.points.size() && !near; ++k)
                near = Along(b.points[k], b.points[k + 1], ClosestParameter(p, b.points[k], b.points[k + 1]))
                           .DistanceXYSquared(p) < tol2;
            if (!near) return false;
        }
        return true;
    }

    // Two edges between the same nodes that run within tol of each other all
    // along, whatever their points, are one side.
    bool SameRun(const Edge& a, const Edge& b)
    {
        const Index au = nodes_.Find(a.u), av = nodes_.Find(a.v), bu = nodes_.Find(b.u), bv = nodes_.Find(b.v);
        if (!((au == bu && av == bv) || (au == bv && av == bu))) return false;
        return RunsWithin(a, b) && RunsWithin(b, a);
    }

    // Of edges that run within tol of each other between the same nodes,
    // the first is kept.
    void DropRepeatedEdges()
    {
        std::vector<Index> order(edges_.size());
        std::iota(order.begin(), order.end(), Index{0});
        const auto key = [&](Index e) {
            const Index u = nodes_.Find(edges_[e].u), v = nodes_.Find(edges_[e].v);
            return std::pair(std::min(u, v), std::max(u, v));
        };
        std::stable_sort(order.begin(), order.end(), [&](Index a, Index b) { return key(a) < key(b); });
        for (std::size_t i = 0; i < order.size();) {
            std::size_t j = i;
            while (j < order.size() && key(order[j]) == key(order[i])) ++j;
            for (std::size_t a = i; a < j; ++a)
                for (std::size_t b = a + 1; b < j; ++b)
                    if (!edges_[order[a]].dead && !edges_[order[b]].dead &&
                        SameRun(edges_[order[a]], edges_[order[b]])) {
                        edges_[order[b]].dead = true;
                        edges_[order[b]].twin = order[a];
                    }
            i = j;
        }
    }

    // Whether every point of a lies within tol (XY) of one of the runs bs.
    bool RunsWithin(const Edge& a, std::initializer_list<const Edge*> bs) const
    {
        const double tol2 = tol_ * tol_;
        for (const Point& p : a.points) {
            bool near = false;
            for (const Edge* b : bs)
                for (std::size_t k = 0; k + 1 < b->points.size() && !near; ++k)
                    near = Along(b->points[k], b->points[k + 1], ClosestParameter(p, b->points[k], b->points[k + 1]))
                               .DistanceXYSquared(p) < tol2;
            if (!near) return false;
        }
        return true;
    }

    // An edge that runs within tol of a path of two edges between its own
    // nodes, all along and both ways, is the same stretch drawn twice: a
    // piece laid along another, whose crossings fell within the tolerance
    // and so were not cut. It goes, so that the faces are traced along one
    // run and never through two that cross without a node.
    void DropEdgesAlongPaths()
    {
        std::vector<std::pair<Index, Index>> at;  // (node, edge)
        for (Index e = 0; e < edges_.size(); ++e)
            if (!edges_[e].dead) {
                at.emplace_back(nodes_.Find(edges_[e].u), e);
                at.emplace_back(nodes_.Find(edges_[e].v), e);
            }
        std::sort(at.begin(), at.end());
        const auto edgesAt = [&](Index node) {
            const auto first = std::lower_bound(at.begin(), at.end(), std::pair(node, Index{0}));
            auto last = first;
            while (last != at.end() && last->first == node) ++last;
            return std::span<const std::pair<Index, Index>>(at.data() + (first - at.begin()),
                                                            static_cast<std::size_t>(last - first));
        };
        const auto across = [&](Index e, Index node) {
            const Index u = nodes_.Find(edges_[e].u);
            return u == node ? nodes_.Find(edges_[e].v) : u;
        };
        for (Index e = 0; e < edges_.size(); ++e) {
            if (edges_[e].dead) continue;
            const Index u = nodes_.Find(edges_[e].u), v = nodes_.Find(edges_[e].v);
            if (u == v) continue;
            Index along = kNone;
            for (const auto& [nu, f] : edgesAt(u)) {
                if (f == e || edges_[f].dead || along != kNone) continue;
                const Index w = across(f, u);
                if (w == u || w == v) continue;
                for (const auto& [nw, g] : edgesAt(w)) {
                    if (g == e || g == f || edges_[g].dead || across(g, w) != v) continue;
                    if (RunsWithin(edges_[e], {&edges_[f], &edges_[g]}) && RunsWithin(edges_[f], {&edges_[e]}) &&
                        RunsWithin(edges_[g], {&edges_[e]})) {
                        along = f;
                        break;
                    }
                }
            }
            if (along != kNone) {
                edges_[e].dead = true;
                edges_[e].twin = along;
            }
        }
    }

    // The direction in which half-edge h leaves its node: half-edge 2e runs
    // along edge e, 2e + 1 against it. Ends that met within the tolerance
    // lie a little apart, and so may the first points of pieces that leave
    // a node side by side, or an arc that touches a line there: the
    // directions are taken from one point of the node to where each edge
    // first reaches the same distance from it (`radius`, see Radii), so
    // that the order of the edges around the node is the order in which
    // they cross one circle about it.
    double Leaving(Index h, double radius) const
    {
        const std::vector<Point>& p = edges_[h / 2].points;
        const Point& from = nodePoint_[Origin(h)];
        const std::size_t n = p.size();
        const auto at = [&](std::size_t k) -> const Point& { return p[h % 2 ? n - 1 - k : k]; };
        Point to = at(n - 1);
        for (std::size_t k = 1; k < n; ++k) {
            if (at(k).DistanceXY(from) < radius) continue;
            // Where the segment from at(k - 1) to at(k) crosses the circle:
            // |a + t (b − a) − from| = radius, the larger root in [0, 1].
            const Point& a = at(k - 1);
            const Point& b = at(k);
            const double dx = b.x - a.x, dy = b.y - a.y, ox = a.x - from.x, oy = a.y - from.y;
            const double qa = dx * dx + dy * dy, qb = 2 * (dx * ox + dy * oy), qc = ox * ox + oy * oy - radius * radius;
            const double disc = std::max(qb * qb - 4 * qa * qc, 0.0);
            const double t = qa > 0 ? std::clamp((-qb + std::sqrt(disc)) / (2 * qa), 0.0, 1.0) : 1.0;
            to = Along(a, b, t);
            break;
        }
        return std::atan2(to.y - from.y, to.x - from.x);
    }

    // The radius about each node at which the edges leaving it are ordered:
    // the nearest distance, among those edges, of the first point beyond
    // twice the tolerance, so that every edge still runs straight to it.
    std::vector<double> Radii(const std::vector<char>& alive) const
    {
        std::vector<double> radius(nodeCount_, std::numeric_limits<double>::infinity());
        const double reach2 = 4 * tol_ * tol_;
        for (Index e = 0; e < edges_.size(); ++e)
            if (alive[e])
                for (Index h : {2 * e, 2 * e + 1}) {
                    const std::vector<Point>& p = edges_[e].points;
                    const Point& from = nodePoint_[Origin(h)];
                    const std::size_t n = p.size();
                    std::size_t k = 1;
                    while (k + 1 < n && p[h % 2 ? n - 1 - k : k].DistanceXYSquared(from) <= reach2) ++k;
                    const double d = std::max(p[h % 2 ? n - 1 - k : k].DistanceXY(from), 2 * tol_);
                    radius[Origin(h)] = std::min(radius[Origin(h)], d);
                }
        return radius;
    }
    Index Origin(Index h) const { return h % 2 ? edges_[h / 2].v : edges_[h / 2].u; }

    // The face cycles of the edges that are alive: each half-edge is
    // followed by the one that leaves its end next clockwise from its twin,
    // so that each cycle keeps its face on its left.
    std::vector<std::vector<Index>> Cycles(const std::vector<char>& alive) const
    {
        struct Out {
            Index node;
            double angle;
            Index half;
        };
        const std::vector<double> radius = Radii(alive);
        std::vector<Out> outs;
        for (Index e = 0; e < edges_.size(); ++e)
            if (alive[e])
                for (Index h : {2 * e, 2 * e + 1}) outs.push_back({Origin(h), Leaving(h, radius[Origin(h)]), h});
        std::sort(outs.begin(), outs.end(), [](const Out& a, const Out& b) {
            return a.node != b.node ? a.node < b.node : a.angle != b.angle ? a.angle < b.angle : a.half < b.half;
        });
        std::vector<Index> position(2 * edges_.size(), 0), first(2 * edges_.size(), 0), count(2 * edges_.size(), 0);
        for (std::size_t i = 0; i < outs.size();) {
            std::size_t j = i;
            while (j < outs.size() && outs[j].node == outs[i].node) ++j;
            for (std::size_t k = i; k < j; ++k) {
                position[outs[k].half] = static_cast<Index>(k);
                first[outs[k].half] = static_cast<Index>(i);
                count[outs[k].half] = static_cast<Index>(j - i);
            }
            i = j;
        }
        const auto next = [&](Index h) {
            const Index twin = h ^ 1u;
            const Index k = position[twin] == first[twin] ? first[twin] + count[twin] - 1 : position[twin] - 1;
            return outs[k].half;
        };
        std::vector<std::vector<Index>> cycles;
        std::vector<char> seen(2 * edges_.size(), 0);
        for (const Out& o : outs) {
            if (seen[o.half]) continue;
            std::vector<Index> cycle;
            for (Index h = o.half; !seen[h]; h = next(h)) {
                seen[h] = 1;
                cycle.push_back(h);
            }
            cycles.push_back(std::move(cycle));
        }
        return cycles;
    }

    // The points of a run of half-edges, without repeating the point where
    // one half-edge meets the next exactly.
    CPolyline Outline(std::span<const Index> halves) const
    {
        CPolyline loop;
        for (const Index h : halves) {
            const std::vector<Point>& p = edges_[h / 2].points;
            const auto add = [&](const Point& q) {
                if (loop.Size() == 0 || !q.IsEqualExact(loop.Last())) loop.Add(q);
            };
            if (h % 2) std::for_each(p.rbegin(), p.rend(), add);
            else std::for_each(p.begin(), p.end(), add);
        }
        return loop;
    }

    // A face cycle split where it passes a node again, each closed run in
    // the order it closes.
    std::vector<std::vector<Index>> SplitRuns(const std::vector<Index>& cycle)
    {
        std::vector<std::vector<Index>> runs;
        std::vector<Index> stack;
        const auto close = [&](std::size_t from) {
            runs.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end());
            for (std::size_t k = from; k < stack.size(); ++k) onStack_[Origin(stack[k])] = -1;
            stack.resize(from);
        };
        for (const Index h : cycle) {
            const Index o = Origin(h);
            if (onStack_[o] >= 0) close(static_cast<std::size_t>(onStack_[o]));
            onStack_[o] = static_cast<long long>(stack.size());
            stack.push_back(h);
        }
        if (!stack.empty()) close(0);
        return runs;
    }

    PieceArrangement Faces()
    {
        onStack_.assign(nodeCount_, -1);
        std::vector<char> alive(edges_.size());
        for (std::size_t e = 0; e < edges_.size(); ++e) alive[e] = !edges_[e].dead;
        std::vector<int> degree(nodeCount_, 0);
        for (std::size_t e = 0; e < edges_.size(); ++e)
            if (alive[e]) {
                ++degree[edges_[e].u];
                ++degree[edges_[e].v];
            }
        // Edges with the same face on both sides bound nothing.
        {
            std::vector<Index> cycleOf(2 * edges_.size(), 0);
            const auto cycles = Cycles(alive);
            for (Index c = 0; c < cycles.size(); ++c)
                for (const Index h : cycles[c]) cycleOf[h] = c;
            for (Index e = 0; e < edges_.size(); ++e)
                if (alive[e] && cycleOf[2 * e] == cycleOf[2 * e + 1]) alive[e] = 0;
        }
        PieceArrangement result;
        result.inLoop.assign(givenCount_, 0);
        std::vector<char> used(edges_.size(), 0);
        const double minArea = 1e-3 * tol_ * tol_;
        const std::vector<std::vector<Index>> cycles = Cycles(alive);
        std::vector<Index> cycleOf(2 * edges_.size(), kNone);
        for (Index c = 0; c < cycles.size(); ++c)
            for (const Index h : cycles[c]) cycleOf[h] = c;
        // Each cycle split where it passes a node again: each closed run is
        // a loop of its own. Of a bounded face (its cycle counter-clockwise),
        // a run that goes clockwise is a hole whose sides touch the face's
        // outer boundary. Where a piece runs on through that node from the
        // hole's sides, the hole is made by pieces that cross (two
        // overlapping loops): the faces inside it are the face's neighbours,
        // which its outer boundary already covers, so they give no loops of
        // their own and the odd rule leaves them solid with it. Where the
        // hole's pieces only end there (a loop drawn inside, touching the
        // outline), it is a hole as drawn.
        std::vector<std::vector<std::vector<Index>>> runs(cycles.size());
        std::vector<char> covered(cycles.size(), 0);
        std::vector<char> holeSide(2 * edges_.size(), 0);  // half-edges of such holes
        std::vector<Index> front;
        for (Index c = 0; c < cycles.size(); ++c) {
            runs[c] = SplitRuns(cycles[c]);
            if (runs[c].size() < 2 || rv::polyline_detail::SignedArea(Outline(cycles[c]).points_) <= 0) continue;
            for (const std::vector<Index>& run : runs[c]) {
                if (rv::polyline_detail::SignedArea(Outline(run).points_) >= -minArea) continue;
                // The hole's sides at the node where it touches: the run
                // leaves it first and comes back to it last.
                const Edge& first = edges_[run.front() / 2];
                const Edge& last = edges_[run.back() / 2];
                const bool firstEnds = run.front() % 2 ? first.vEnd : first.uEnd;
                const bool lastEnds = run.back() % 2 ? last.uEnd : last.vEnd;
                if (firstEnds && lastEnds) continue;
                for (const Index h : run) holeSide[h] = 1;
                for (const Index h : run)
                    if (!covered[cycleOf[h ^ 1u]]) {
                        covered[cycleOf[h ^ 1u]] = 1;
                        front.push_back(cycleOf[h ^ 1u]);
                    }
            }
        }
        // Through the faces inside such a hole, to its sides.
        while (!front.empty()) {
            const Index c = front.back();
            front.pop_back();
            for (const Index h : cycles[c]) {
                const Index next = cycleOf[h ^ 1u];
                if (holeSide[h ^ 1u] || covered[next]) continue;
                covered[next] = 1;
                front.push_back(next);
            }
        }
        for (Index c = 0; c < cycles.size(); ++c)
            for (const std::vector<Index>& run : runs[c]) {
                CPolyline loop = Outline(run);
                if (loop.Size() <= 2 || rv::polyline_detail::SignedArea(loop.points_) <= minArea) continue;
                for (const Index h : run) {
                    used[h / 2] = 1;
                    result.inLoop[edges_[h / 2].piece] = 1;
                }
                if (covered[c]) continue;
                loop.Add(loop.First());
                result.loops.push_back(std::move(loop));
            }
        // A piece whose repeat bounds a face is used as much.
        for (const Edge& e : edges_) {
            if (!e.dead) continue;
            Index twin = e.twin;
            for (int hops = 0; twin != kNone && edges_[twin].dead && hops < 64; ++hops) twin = edges_[twin].twin;
            if (twin != kNone && used[twin]) result.inLoop[e.piece] = 1;
        }
        // What bounds no face, in the order of the pieces.
        std::vector<Index> left;
        for (Index e = 0; e < edges_.size(); ++e)
            if (!edges_[e].dead && !used[e]) left.push_back(e);
        std::stable_sort(left.begin(), left.end(), [&](Index a, Index b) {
            return edges_[a].piece != edges_[b].piece ? edges_[a].piece < edges_[b].piece
                                                      : edges_[a].from < edges_[b].from;
        });
        for (const Index e : left) {
            const std::vector<Point>& points = edges_[e].points;
            // A part that goes on where the last one of its piece ended
            // continues it.
            if (!result.left.empty() && result.leftPiece.back() == edges_[e].piece &&
                result.left.back().Last().IsEqualExact(points.front())) {
                result.left.back().points_.insert(result.left.back().points_.end(), points.begin() + 1, points.end());
                continue;
            }
            CPolyline part;
            part.points_ = points;
            result.left.push_back(std::move(part));
            result.leftPiece.push_back(edges_[e].piece);
        }
        for (const Index e : left) {
            if (result.inLoop[edges_[e].piece]) continue;
            result.firstOpenEnd = degree[edges_[e].u] == 1 || degree[edges_[e].v] != 1 ? edges_[e].points.front()
                                                                                       : edges_[e].points.back();
            break;
        }
        for (const Index e : left)
            for (const bool last : {false, true})
                if (degree[last ? edges_[e].v : edges_[e].u] == 1)
                    openEnds_.push_back({edges_[e].piece, last ? edges_[e].points.back() : edges_[e].points.front(),
                                         last ? edges_[e].u : edges_[e].v, last ? edges_[e].v : edges_[e].u});
        leftEdges_ = std::move(left);
        return result;
    }

    // The pieces left out of which an end stops short of another piece by
    // less than kNearGap tolerances (or of its own other end, along a piece
    // that almost closes): the gaps where area may be missing.
    void FindNearGaps(PieceArrangement& result) const
    {
        const double reach = kNearGap * tol_, reach2 = reach * reach;
        std::vector<char> near(givenCount_, 0);
        // The pieces that meet at each node: those that meet the other end
        // of an open end's edge lead to it, and are no gap.
        std::vector<std::pair<Index, std::size_t>> meeting;
        for (const Edge& e : edges_)
            if (!e.dead) {
                meeting.emplace_back(e.u, e.piece);
                meeting.emplace_back(e.v, e.piece);
            }
        std::sort(meeting.begin(), meeting.end());
        const auto leadsTo = [&](const OpenEnd& end, std::size_t piece) {
            return std::binary_search(meeting.begin(), meeting.end(), std::pair(end.across, piece));
        };
        for (const OpenEnd& end : openEnds_) {
            if (result.inLoop[end.piece] || near[end.piece]) continue;
            bool found = false;
            const Cell c0 = CellAt(end.p - Point(reach, reach, 0), cellSize_);
            const Cell c1 = CellAt(end.p + Point(reach, reach, 0), cellSize_);
            for (std::int64_t x = c0.x; x <= c1.x && !found; ++x)
                for (std::int64_t y = c0.y; y <= c1.y && !found; ++y)
                    for (const auto& e : table_.At({x, y})) {
                        const SegmentRef& s = segments_[e.id];
                        const Piece& piece = pieces_[s.piece];
                        if (piece.given == end.piece) {
                            // Its own other end, on a piece that is not short.
                            const Point& other = end.p.IsEqualExact(piece.points.front()) ? piece.points.back()
                                                                                           : piece.points.front();
                            if (other.DistanceXYSquared(end.p) < reach2 && PathLength(piece) > 4 * reach) found = true;
                            continue;
                        }
                        if (leadsTo(end, piece.given)) continue;
                        const Point& a = piece.points[s.index];
                        const Point& b = piece.points[s.index + 1];
                        if (Along(a, b, ClosestParameter(end.p, a, b)).DistanceXYSquared(end.p) < reach2) {
                            found = true;
                            break;
                        }
                    }
            if (!found) continue;
            if (result.nearPieces == 0) result.firstGap = end.p;
            near[end.piece] = 1;
            ++result.nearPieces;
        }
        FindNearlyClosedChains(result, near);
    }

    // The chains of pieces left out (their edges joined at nodes) that
    // almost close: every free end of the chain stops short of another
    // free end of it, or of a piece of another chain or loop, by less than
    // a share of the chain's length (kChainShare), and no less than kNearGap
    // tol, no more than kFarGap tol (a lone straight piece: kNearGap tol). A
    // plate whose corner is left open by half a millimetre is such a chain;
    // a leader, a lone line or a centre line has a free end that nothing is
    // near. The pieces of the free ends
    // are counted, and the gap is named at its middle.
    void FindNearlyClosedChains(PieceArrangement& result, std::vector<char>& near) const
    {
        const bool gapFound = result.nearPieces > 0;
        std::vector<Index> root(nodeCount_);
        std::iota(root.begin(), root.end(), Index{0});
        const auto find = [&root](Index n) {
            while (root[n] != n) n = root[n] = root[root[n]];
            return n;
        };
        const auto inChain = [&](const Edge& e) { return !result.inLoop[e.piece]; };
        for (const Index e : leftEdges_)
            if (inChain(edges_[e])) root[find(edges_[e].u)] = find(edges_[e].v);
        std::vector<double> length(nodeCount_, 0);
        std::vector<int> edgeCount(nodeCount_, 0);
        std::vector<char> straight(nodeCount_, 0);
        // By given piece: the chain it is of (the root of its first edge's node).
        std::vector<Index> chainOf(givenCount_, kNone);
        for (const Index e : leftEdges_) {
            const Edge& edge = edges_[e];
            if (!inChain(edge)) continue;
            for (std::size_t k = 1; k < edge.points.size(); ++k)
                length[find(edge.u)] += edge.points[k - 1].DistanceXY(edge.points[k]);
            chainOf[edge.piece] = find(edge.u);
            straight[find(edge.u)] = ++edgeCount[find(edge.u)] == 1 && edge.points.size() == 2;
        }
        // The free ends of each chain, in the order of openEnds_.
        std::vector<std::pair<Index, std::size_t>> ends;  // (chain, index in openEnds_)
        for (std::size_t i = 0; i < openEnds_.size(); ++i)
            if (!result.inLoop[openEnds_[i].piece]) ends.emplace_back(find(openEnds_[i].node), i);
        std::stable_sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<std::size_t, Point>> nearly;  // (first end's index, the gap's middle) by chain
        for (std::size_t i = 0; i < ends.size();) {
            std::size_t j = i;
            while (j < ends.size() && ends[j].first == ends[i].first) ++j;
            const Index chain = ends[i].first;
            const std::span<const std::pair<Index, std::size_t>> freeEnds(ends.data() + i, j - i);
            i = j;
            if (freeEnds.size() < 2 || length[chain] < 4 * kNearGap * tol_) continue;
            if (std::any_of(freeEnds.begin(), freeEnds.end(),
                            [&](const auto& f) { return near[openEnds_[f.second].piece]; }))
                continue;
            // A lone straight piece (a centre line, a hatch line) reaches
            // no further than an end does.
            const double reach = straight[chain]
                                     ? kNearGap * tol_
                                     : std::clamp(kChainShare * length[chain], kNearGap * tol_, kFarGap * tol_);
            std::vector<Point> gaps;
            for (const auto& f : freeEnds) {
                const Point gap = NearestGap(f.second, freeEnds, chain, chainOf, reach);
                if (std::isnan(gap.x)) break;
                gaps.push_back(gap);
            }
            if (gaps.size() != freeEnds.size()) continue;
            nearly.emplace_back(freeEnds.front().second, gaps.front());
            for (const auto& f : freeEnds) {
                const std::size_t piece = openEnds_[f.second].piece;
                if (near[piece]) continue;
                near[piece] = 1;
                ++result.nearPieces;
            }
        }
        // The first gap of the drawing, unless an end near another piece
        // named it already.
        if (!gapFound && !nearly.empty())
            result.firstGap = std::min_element(nearly.begin(), nearly.end(), [](const auto& a, const auto& b) {
                                  return a.first < b.first;
                              })->second;
    }

    // The middle of the gap between a free end of a chain and the nearest
    // other free end of the chain, or the nearest piece not of the chain,
    // closer than reach; x is NaN when there is none.
    Point NearestGap(std::size_t endIndex, std::span<const std::pair<Index, std::size_t>> freeEnds, Index chain,
                     const std::vector<Index>& chainOf, double reach) const
    {
        const auto& end = openEnds_[endIndex];
        double best2 = reach * reach;
        Point gap(std::nan(""), 0, 0);
        for (const auto& f : freeEnds) {
            const OpenEnd& other = openEnds_[f.second];
            if (other.node == end.node) continue;
            const double d2 = other.p.DistanceXYSquared(end.p);
            if (d2 < best2) {
                best2 = d2;
                gap = (end.p + other.p) / 2;
            }
        }
        const Cell c0 = CellAt(end.p - Point(reach, reach, 0), cellSize_);
        const Cell c1 = CellAt(end.p + Point(reach, reach, 0), cellSize_);
        for (std::int64_t x = c0.x; x <= c1.x; ++x)
            for (std::int64_t y = c0.y; y <= c1.y; ++y)
                for (const auto& e : table_.At({x, y})) {
                    const SegmentRef& s = segments_[e.id];
                    if (chainOf[pieces_[s.piece].given] == chain) continue;
                    const Point& a = pieces_[s.piece].points[s.index];
                    const Point& b = pieces_[s.piece].points[s.index + 1];
                    const Point q = Along(a, b, ClosestParameter(end.p, a, b));
                    const double d2 = q.DistanceXYSquared(end.p);
                    if (d2 < best2) {
                        best2 = d2;
                        gap = (end.p + q) / 2;
                    }
                }
        return gap;
    }

    static double PathLength(const Piece& piece)
    {
        double length = 0;
        for (std::size_t k = 1; k < piece.points.size(); ++k) length += piece.points[k - 1].DistanceXY(piece.points[k]);
        return length;
    }

    // A piece shorter than this many tolerances along its path never has its
    // two ends meet.
    static constexpr double kShortPiece = 4;
    // The longest stretch, in tolerances, along which two pieces within tol
    // of each other touch rather than run along each other: tangent circles
    // of radius 25 come within the tolerance of each other over 50 of them.
    static constexpr double kTouchStretch = 100;
    // A free end drawn past a loop by no more than these shares of its
    // piece's length and of the loop's is a corner drawn past: a star's
    // arcs run 11 % of their length past the corners where they cross,
    // 3 % of the circle's. An axis runs 5 mm past a 100 mm plate, but
    // crosses it twice.
    static constexpr double kOvershootShare = 0.15;
    static constexpr double kOvershootLoopShare = 0.05;
    // An end within this many tolerances of another piece comes near closing.
    static constexpr double kNearGap = 16;
    // A chain almost closes when its free ends stop short by less than this
    // share of its length, within kNearGap and kFarGap tolerances.
    static constexpr double kChainShare = 0.01;
    static constexpr double kFarGap = 128;
    static constexpr Index kNone = std::numeric_limits<Index>::max();

    struct DrawnLoop {
        std::vector<Index> pieces;  // in drawing order
        CPolyline outline;
        bool arranged;  // another piece ends on it
    };
    struct OpenEnd {
        std::size_t piece;  // given index
        Point p;
        Index across;  // the node at the other end of its edge
        Index node;    // its own node
    };

    const double tol_;
    const int widenings_;
    std::size_t givenCount_ = 0;
    std::size_t firstOutline_ = 0;  // the given index of the first outline
    CellTable table_;      // the segments by cell
    double cellSize_ = 1;  // of table_
    std::vector<Index> loopOf_;     // by piece: its loop as drawn in drawn_, or kNone
    std::vector<DrawnLoop> drawn_;
    std::vector<Index> endAcross_;  // by end (2 piece + last) of a loop's piece: the next piece's end there
    std::vector<char> arranged_;    // by piece: its edges are traced as faces
    std::vector<OpenEnd> openEnds_;
    std::vector<Index> leftEdges_;  // the edges that bound no face
    std::vector<long long> onStack_;  // by node: its place on SplitRuns' stack, or -1
    Nodes nodes_;
    std::vector<Piece> pieces_;
    std::vector<SegmentRef> segments_;
    std::vector<std::vector<Cut>> cuts_;
    std::vector<Edge> edges_;
    Index nodeCount_ = 0;
    std::vector<Point> nodePoint_;  // by node number
};

}  // namespace piece_arrangement
}  // namespace

PieceArrangement ArrangePieces(const std::vector<CPolyline>& pieces, double tol, int widenings,
                               const std::vector<CPolyline>& outlines)
{
    return piece_arrangement::Arrangement(pieces, outlines, tol, widenings).Run();
}
