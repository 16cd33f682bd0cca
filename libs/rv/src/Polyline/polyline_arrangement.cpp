// The faces of the planar arrangement of open pieces. Near ends and
// crossings are found through tables of grid cells (sorted, searched by
// binary search), so that the work grows with the number of segments and of
// the pairs that share a cell, not with its square.
#include "rv/polyline_arrangement.h"

#include "Polyline/arrangement.h"

namespace piece_arrangement {

Arrangement::Arrangement(const std::vector<CPolyline>& given, const std::vector<CPolyline>& outlines, double tol,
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

PieceArrangement Arrangement::Run()
{
    JoinEnds();
    cuts_.assign(pieces_.size(), {});
    for (Index i = 0; i < pieces_.size(); ++i)
        for (Index k = 0; k + 1 < pieces_[i].points.size(); ++k) segments_.push_back({i, k});
    if (!segments_.empty()) FileSegments();
    FindDrawnLoops();
    if (!segments_.empty()) {
        EndsOnPieces();
        CrossingsAndTouches();
    }
    MakeEdges();
    DropRepeatedEdges();
    WidenEnds();
    DropRepeatedEdges();
    DropEdgesAlongPaths();
    NumberNodes();
    PieceArrangement result = Faces();
    result.gridSegments = segments_.size();
    result.gridEntries = table_.Entries();
    result.gridCells = table_.Cells();
    AddDrawnLoops(result);
    FindNearGaps(result);
    return result;
}

const Point& Arrangement::End(Index piece, bool last) const
{
    const Piece& p = pieces_[piece];
    return last ? p.points.back() : p.points.front();
}

void Arrangement::JoinEnds()
{
    for (const Piece& piece : pieces_)
        if (piece.outline) nodes_.Join(piece.first, piece.last);
    // An outline's ends are its own: they meet each other only. Ends that
    // coincide exactly meet first, in the order of their ends.
    struct At {
        double x, y;
        Index end;
        auto operator<=>(const At&) const = default;
    };
    std::vector<At> at;
    for (Index k = 0; k < 2 * pieces_.size(); ++k)
        if (!pieces_[k / 2].outline) at.push_back({End(k / 2, k % 2).x, End(k / 2, k % 2).y, k});
    std::sort(at.begin(), at.end());
    std::vector<Index> ends(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) ends[i] = at[i].end;
    const auto xy = [&](Index k) {
        const Point& p = End(k / 2, k % 2);
        return std::pair(p.x, p.y);
    };
    std::vector<std::pair<Index, Index>> same;
    for (std::size_t i = 0; i < ends.size();) {
        std::size_t j = i + 1;
        while (j < ends.size() && xy(ends[j]) == xy(ends[i])) ++j;
        for (std::size_t a = i; a < j; ++a)
            for (std::size_t b = a + 1; b < j; ++b) same.emplace_back(ends[a], ends[b]);
        i = j;
    }
    std::sort(same.begin(), same.end());
    for (const auto& [a, b] : same) nodes_.Join(EndNode(a / 2, a % 2), EndNode(b / 2, b % 2));
    nodes_.MapChains();
    // The other ends closer than tol, the nearest first, so that where a
    // short piece keeps two sets apart, each of its ends is met by the ends
    // nearest to it. One end of each set at each point stands for them all
    // (the first: where the old pairs would meet first); pairs that a chain
    // of short pieces already links, or that are one set, never meet.
    CellTable table;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const Index k = ends[i];
        if (i > 0 && xy(ends[i - 1]) == xy(k) &&
            nodes_.Find(EndNode(ends[i - 1] / 2, ends[i - 1] % 2)) == nodes_.Find(EndNode(k / 2, k % 2)))
            continue;
        table.Add(CellAt(End(k / 2, k % 2), tol_), k);
    }
    table.Sort();
    const double tol2 = tol_ * tol_;
    struct Pair {
        double d2;
        Index a, b;
    };
    std::vector<Pair> pairs;
    table.ForEachCell([&](std::span<const CellTable::Entry> cell) {
        for (const auto& own : cell) {
            const Index k = own.id;
            const Point& p = End(k / 2, k % 2);
            const Index node = EndNode(k / 2, k % 2);
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (const auto& e : table.At({own.cell.x + dx, own.cell.y + dy})) {
                        if (e.id <= k) continue;
                        const double d2 = p.DistanceXYSquared(End(e.id / 2, e.id % 2));
                        if (d2 >= tol2) continue;
                        const Index other = EndNode(e.id / 2, e.id % 2);
                        if (nodes_.Find(node) == nodes_.Find(other) || nodes_.ChainLinked(node, other)) continue;
                        pairs.push_back({d2, k, e.id});
                    }
        }
    });
    std::sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) {
        return p.d2 != q.d2 ? p.d2 < q.d2 : std::pair(p.a, p.b) < std::pair(q.a, q.b);
    });
    for (const Pair& p : pairs) nodes_.Join(EndNode(p.a / 2, p.a % 2), EndNode(p.b / 2, p.b % 2));
}

void Arrangement::FindDrawnLoops()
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

void Arrangement::OvershootsOnLoops(const std::vector<int>& degree)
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

double Arrangement::CrossingParameter(const Point& a, const Point& b, const Point& c, const Point& d)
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

int Arrangement::CrossingsWithLoop(Index piece, Index loop) const
{
    const std::vector<Point>& p = pieces_[piece].points;
    std::vector<double> at;  // along the piece
    double along = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[i + 1];
        const double length = a.DistanceXY(b);
        table_.Along(a, b, [&](Index id) {
            const SegmentRef& s = segments_[id];
            if (loopOf_[s.piece] != loop) return;
            const double t =
                CrossingParameter(a, b, pieces_[s.piece].points[s.index], pieces_[s.piece].points[s.index + 1]);
            if (t >= 0) at.push_back(along + t * length);
        });
        along += length;
    }
    std::sort(at.begin(), at.end());
    int count = 0;
    for (std::size_t i = 0; i < at.size(); ++i)
        if (i == 0 || at[i] - at[i - 1] >= tol_) ++count;
    return count;
}

bool Arrangement::GoesAlong(Index k, const Point& a, const Point& b) const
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

CPolyline Arrangement::Walk(const std::vector<Index>& loopPieces)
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

void Arrangement::AddDrawnLoops(PieceArrangement& result)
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

}  // namespace piece_arrangement

PieceArrangement ArrangePieces(const std::vector<CPolyline>& pieces, double tol, int widenings,
                               const std::vector<CPolyline>& outlines)
{
    return piece_arrangement::Arrangement(pieces, outlines, tol, widenings).Run();
}
