// The loops as drawn. Pieces whose ends meet two by two and close a loop are
// a loop as drawn: their outline is kept as it is (counter-clockwise), and a
// piece that only crosses it changes nothing. Only where a piece ends on a
// piece of such a loop (a T, a corner drawn past it, or a loop's side laid
// along another piece) is the loop resolved with the other pieces, as edges
// of the arrangement. Loops that enclose (almost) nothing (a piece drawn
// back over itself) are resolved too.
#include <numbers>

#include "Polyline/arrangement_strips.h"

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
    overshoot_.assign(2 * pieces_.size(), 0);
    if (drawn_.empty() || segments_.empty()) return;
    const auto loopPiece = [&](Index piece) {
        return loopOf_[piece] != kNone && !drawn_[loopOf_[piece]].arranged;
    };
    const auto openPiece = [&](Index piece) { return loopOf_[piece] == kNone; };
    // By end (2 piece + last): the loop kept as drawn that its free end runs
    // a short stretch past, or kNone.
    std::vector<Index> past(2 * pieces_.size(), kNone);
    std::vector<double> stretchPast(2 * pieces_.size(), 0);
    std::vector<double> loopLength(drawn_.size(), -1);
    for (Index k = 0; k < 2 * pieces_.size(); ++k) {
        const Index own = k / 2;
        if (pieces_[own].outline || loopOf_[own] != kNone || runsOn_[own]) continue;
        if (degree[nodes_.Find(EndNode(own, k % 2))] != 1 ||
            EndsOnPiece(k, [](Index) { return true; }))
            continue;
        const auto [stretch, crossed] = NearestCrossing(k, kOvershootShare * PathLength(pieces_[own]), loopPiece);
        if (crossed == kNone || stretch < tol_) continue;
        const Index loop = loopOf_[crossed];
        if (loopLength[loop] < 0) loopLength[loop] = drawn_[loop].outline.LengthXY();
        if (stretch > kOvershootLoopShare * loopLength[loop]) continue;
        past[k] = loop;
        stretchPast[k] = stretch;
    }
    for (Index k = 0; k < 2 * pieces_.size(); ++k) {
        // An end held at its other that runs past by less than kNearGap tol
        // is told as a near gap (a leader drawn a little into a circle, an
        // arm drawn to a pin): a corner drawn past runs on further.
        if (past[k] == kNone || stretchPast[k] < kNearGap * tol_) continue;
        // Whether the other end is held first: a centre line's is not, and
        // the crossings along the whole piece need not be counted.
        const Index own = k / 2, other = k ^ 1u;
        const double reach = kOvershootShare * PathLength(pieces_[own]);
        const bool held = degree[nodes_.Find(EndNode(own, other % 2))] >= 2 || EndsOnPiece(other, openPiece) ||
                          NearestCrossing(other, reach, openPiece).second != kNone;
        if (held && CrossingsWithLoop(own, past[k]) == 1) {
            drawn_[past[k]].arranged = true;
            overshoot_[k] = 1;
        }
    }
    PairedOvershoots(past, stretchPast, degree);
}

std::vector<Index> Arrangement::LinesOfPieces(const std::vector<int>& degree)
{
    std::vector<Index> across(2 * pieces_.size(), kNone);
    std::vector<std::pair<Index, Index>> at;  // (node, end) of the open pieces of no loop
    for (Index k = 0; k < 2 * pieces_.size(); ++k)
        if (!pieces_[k / 2].outline && loopOf_[k / 2] == kNone) at.emplace_back(nodes_.Find(EndNode(k / 2, k % 2)), k);
    std::sort(at.begin(), at.end());
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        const auto [node, a] = at[i];
        const Index b = at[i + 1].second;
        if (at[i + 1].first != node || degree[node] != 2 || a / 2 == b / 2) continue;
        // Along one line: the joint within tol of the line through the two
        // pieces' other ends, between them.
        const Point& joint = End(a / 2, a % 2);
        const Point& p = End(a / 2, !(a % 2));
        const Point& q = End(b / 2, !(b % 2));
        const double t = ClosestParameter(joint, p, q);
        if (t <= 0 || t >= 1 || Along(p, q, t).DistanceXY(joint) > tol_) continue;
        across[a] = b;
        across[b] = a;
    }
    return across;
}

void Arrangement::PairedOvershoots(const std::vector<Index>& past, const std::vector<double>& stretchPast,
                                   const std::vector<int>& degree)
{
    // The lines (LinesOfPieces) whose two free ends run past loops, by the
    // loops (the lesser first), with the way their chord runs (radians, 0
    // to pi) and their free ends (2 piece + last).
    struct Line {
        Index first, second;
        double way;
        Index from, to;
        bool operator<(const Line& o) const
        {
            return std::tie(first, second, way, from) < std::tie(o.first, o.second, o.way, o.from);
        }
    };
    const std::vector<Index> across = LinesOfPieces(degree);
    std::vector<Line> lines;
    std::optional<std::vector<LoopBox>> boxes;
    int frames = 0;
    for (Index from = 0; from < across.size(); ++from) {
        if (past[from] == kNone || across[from] != kNone) continue;
        Index to = from ^ 1u;
        for (std::size_t steps = 0; across[to] != kNone && steps < pieces_.size(); ++steps) to = across[to] ^ 1u;
        if (past[to] == kNone || to < from) continue;
        const Point& a = End(from / 2, from % 2);
        const Point& b = End(to / 2, to % 2);
        // Across a hole: its middle lies inside an even number of the loops
        // as drawn (a line from one bore to another runs across material),
        // those round every piece (a frame, an outer plate) counted as one
        // at most, as the strip rule reads the part inside them.
        if (!boxes) {
            boxes = LoopBoxes(false);
            frames = RoundEveryPiece(*boxes);
        }
        if ((OutlinesAround(*boxes, Along(a, b, 0.5)) - frames + std::min(frames, 1)) % 2 != 0) continue;
        double way = std::atan2(b.y - a.y, b.x - a.x);
        if (way < 0) way += std::numbers::pi;
        lines.push_back({std::min(past[from], past[to]), std::max(past[from], past[to]), way, from, to});
    }
    std::sort(lines.begin(), lines.end());
    // How two lines of the same loops lie beside each other as a strip's
    // sides: how far apart, how far the shorter runs across the hole (its
    // stretch between the loops), and the middles of their stretches across
    // it; none when they taper more than a strip or cross.
    struct Beside {
        double apart, across;
        Point p0, p1, q0, q1;  // the ends of their stretches across the hole
    };
    const double most = StripRule::kMostTaper * std::numbers::pi / 180;
    const auto beside = [&](const Line& p, const Line& q) -> std::optional<Beside> {
        const double turn = std::fabs(q.way - p.way);
        const Point& pa = End(p.from / 2, p.from % 2);
        const Point& pb = End(p.to / 2, p.to % 2);
        const Point& qa = End(q.from / 2, q.from % 2);
        const Point& qb = End(q.to / 2, q.to % 2);
        if (std::min(turn, std::numbers::pi - turn) > most || SegmentCrossing(pa, pb, qa, qb, 0)) return std::nullopt;
        const double pLength = pa.DistanceXY(pb), qLength = qa.DistanceXY(qb);
        if (pLength == 0 || qLength == 0) return std::nullopt;
        const Point middle = Along(qa, qb, 0.5);
        const double apart =
            std::fabs((pb.x - pa.x) * (middle.y - pa.y) - (pb.y - pa.y) * (middle.x - pa.x)) / pLength;
        return Beside{apart,
                      std::min(pLength - stretchPast[p.from] - stretchPast[p.to],
                               qLength - stretchPast[q.from] - stretchPast[q.to]),
                      Along(pa, pb, stretchPast[p.from] / pLength), Along(pa, pb, 1 - stretchPast[p.to] / pLength),
                      Along(qa, qb, stretchPast[q.from] / qLength), Along(qa, qb, 1 - stretchPast[q.to] / qLength)};
    };
    std::vector<char> paired(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size() && !paired[i]; ++j) {
            if (lines[j].first != lines[i].first || lines[j].second != lines[i].second) break;
            // A strip as wide as the hole it crosses, or wider, is no rib's
            // for sure: two centre marks across a slot's round ends, 30
            // apart across a hole 10 high, leave its middle a hole.
            const std::optional<Beside> b = beside(lines[i], lines[j]);
            if (b && b->apart < b->across) paired[i] = paired[j] = 1;
        }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!paired[i]) continue;
        drawn_[lines[i].first].arranged = drawn_[lines[i].second].arranged = true;
        overshoot_[lines[i].from] = overshoot_[lines[i].to] = 1;
    }
    // The others stay marks, the hole whole. Where each of the two crosses
    // a round end of one loop near its centre, they are its centre marks;
    // elsewhere they may as well be the sides of a bridge wider than the
    // hole is high, and the hole between them is told.
    std::vector<char> told(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size() && !paired[i] && !told[i]; ++j) {
            if (lines[j].first != lines[i].first || lines[j].second != lines[i].second) break;
            if (paired[j] || told[j]) continue;
            const std::optional<Beside> b = beside(lines[i], lines[j]);
            if (!b) continue;
            const Point pMiddle = Along(b->p0, b->p1, 0.5), qMiddle = Along(b->q0, b->q1, 0.5);
            if (lines[i].first == lines[i].second && CrossesRoundEnd(lines[i].first, b->p0, b->p1, qMiddle) &&
                CrossesRoundEnd(lines[i].first, b->q0, b->q1, pMiddle))
                continue;
            told[i] = told[j] = 1;
            if (twoWays_ == 0) firstTwoWays_ = Along(pMiddle, qMiddle, 0.5);
            ++twoWays_;
        }
}

bool Arrangement::CrossesRoundEnd(Index loop, const Point& a, const Point& b, const Point& partner) const
{
    const double half = a.DistanceXY(b) / 2;
    if (half <= 0) return false;
    const Point middle = Along(a, b, 0.5);
    // The way out of the line, away from its partner.
    double nx = (a.y - b.y) / (2 * half), ny = (b.x - a.x) / (2 * half);
    if (nx * (partner.x - middle.x) + ny * (partner.y - middle.y) > 0) {
        nx = -nx;
        ny = -ny;
    }
    // The loop's points, without those within tol of the last kept (where
    // an arc's end meets a line's): the turns are those drawn.
    std::vector<Point> q;
    for (const Point& p : drawn_[loop].outline.points_)
        if (q.empty() || p.DistanceXY(q.back()) > tol_) q.push_back(p);
    while (q.size() > 1 && q.back().DistanceXY(q.front()) <= tol_) q.pop_back();
    const std::size_t n = q.size();
    if (n < 3) return false;
    const double leastCosine = std::cos(kRoundEndTurn * std::numbers::pi / 180);
    double reach = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double beyond = nx * (q[i].x - middle.x) + ny * (q[i].y - middle.y);
        if (beyond <= tol_) continue;
        if (q[i].DistanceXY(middle) > kRoundEndReach * half) return false;
        reach = std::max(reach, beyond);
        const Point& before = q[(i + n - 1) % n];
        const Point& after = q[(i + 1) % n];
        const double ux = q[i].x - before.x, uy = q[i].y - before.y, vx = after.x - q[i].x, vy = after.y - q[i].y;
        if (ux * vx + uy * vy < leastCosine * std::hypot(ux, uy) * std::hypot(vx, vy)) return false;
    }
    return reach >= kRoundEndDepth * half;
}

std::vector<Arrangement::LoopBox> Arrangement::LoopBoxes(bool keptOnly) const
{
    std::vector<LoopBox> boxes;
    for (const DrawnLoop& loop : drawn_) {
        if ((keptOnly && loop.arranged) || loop.outline.points_.empty()) continue;
        LoopBox box{&loop.outline.points_, std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
        for (const Point& q : loop.outline.points_) {
            box.x0 = std::min(box.x0, q.x);
            box.y0 = std::min(box.y0, q.y);
            box.x1 = std::max(box.x1, q.x);
            box.y1 = std::max(box.y1, q.y);
        }
        boxes.push_back(box);
    }
    return boxes;
}

int Arrangement::RoundEveryPiece(const std::vector<LoopBox>& boxes) const
{
    LoopBox all{nullptr, std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const Piece& piece : pieces_)
        if (!piece.outline)
            for (const Point& q : piece.points) {
                all.x0 = std::min(all.x0, q.x);
                all.y0 = std::min(all.y0, q.y);
                all.x1 = std::max(all.x1, q.x);
                all.y1 = std::max(all.y1, q.y);
            }
    int count = around_;
    for (const LoopBox& box : boxes) {
        if (!(box.x0 < all.x0 && box.y0 < all.y0 && box.x1 > all.x1 && box.y1 > all.y1)) continue;
        const std::vector<LoopBox> one = {box};
        count += std::all_of(pieces_.begin(), pieces_.end(), [&](const Piece& piece) {
            return piece.outline || std::all_of(piece.points.begin(), piece.points.end(),
                                                [&](const Point& q) { return LoopsAround(one, q) == 1; });
        });
    }
    return count;
}

int Arrangement::LoopsAround(const std::vector<LoopBox>& boxes, const Point& p)
{
    // Even-odd crossings of the ray from p towards +x.
    const auto around = [&p](const std::vector<Point>& loop) {
        bool in = false;
        for (std::size_t k = 0; k + 1 < loop.size(); ++k) {
            const Point& a = loop[k];
            const Point& b = loop[k + 1];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) in = !in;
        }
        return in;
    };
    int count = 0;
    for (const LoopBox& box : boxes)
        if (p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1) count += around(*box.points);
    return count;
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
