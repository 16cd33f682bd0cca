// The loops as drawn. Pieces whose ends meet two by two and close a loop are
// a loop as drawn: their outline is kept as it is (counter-clockwise), and a
// piece that only crosses it changes nothing. Only where a piece ends on a
// piece of such a loop (a T, a corner drawn past it, or a loop's side laid
// along another piece) is the loop resolved with the other pieces, as edges
// of the arrangement. Loops that enclose (almost) nothing (a piece drawn
// back over itself) are resolved too.
#include "Polyline/arrangement.h"

namespace piece_arrangement {

void Arrangement::FindDrawnLoops()
{
    std::vector<int> degree(nodes_.Size(), 0);
    for (const Piece& p : pieces_) {
        ++degree[nodes_.Find(p.first)];
        ++degree[nodes_.Find(p.last)];
    }
    CloseDrawnLoops(degree);
    LinkLoopEnds();
    EndsOnLoops();
    OvershootsOnLoops(degree);
    // An outline that encloses (almost) nothing stays with the caller.
    for (Index i = 0; i < pieces_.size(); ++i)
        arranged_[i] = loopOf_[i] == kNone ? !pieces_[i].outline : drawn_[loopOf_[i]].arranged;
}

void Arrangement::CloseDrawnLoops(const std::vector<int>& degree)
{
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
    // Each loop in drawing order, unless it encloses (almost) nothing.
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

void Arrangement::LinkLoopEnds()
{
    endAcross_.assign(2 * pieces_.size(), kNone);
    std::vector<std::pair<Index, Index>> ends;  // (node, end id)
    for (Index k = 0; k < 2 * pieces_.size(); ++k)
        if (loopOf_[k / 2] != kNone) ends.emplace_back(nodes_.Find(EndNode(k / 2, k % 2)), k);
    std::sort(ends.begin(), ends.end());
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        endAcross_[ends[i].second] = ends[i + 1].second;
        endAcross_[ends[i + 1].second] = ends[i].second;
    }
}

void Arrangement::EndsOnLoops()
{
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

template <class Accept>
bool Arrangement::EndsOnPiece(Index k, Accept accept) const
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
        // Whether the other end is held first: a centre line's is not, and
        // the crossings along the whole piece need not be counted.
        const Index other = k ^ 1u;
        const bool held = degree[nodes_.Find(EndNode(own, other % 2))] >= 2 || EndsOnPiece(other, openPiece) ||
                          NearestCrossing(other, kOvershootShare * length, openPiece).second != kNone;
        if (held && CrossingsWithLoop(own, loop) == 1) drawn_[loop].arranged = true;
    }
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
            const auto crossing =
                SegmentCrossing(a, b, pieces_[s.piece].points[s.index], pieces_[s.piece].points[s.index + 1], 0);
            if (crossing) at.push_back(along + crossing->first * length);
        });
        along += length;
    }
    std::sort(at.begin(), at.end());
    int count = 0;
    for (std::size_t i = 0; i < at.size(); ++i)
        if (i == 0 || at[i] - at[i - 1] >= tol_) ++count;
    return count;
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
