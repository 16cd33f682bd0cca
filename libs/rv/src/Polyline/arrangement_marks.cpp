// Centre marks that end on their circle: a straight piece drawn from one
// side of a circle or an arc to the other through its centre (a diameter),
// or from its centre to it (a radius), is read as the marks drawn past the
// circle are: it runs on a little beyond its ends on the circle, so that it
// crosses the circle there rather than meeting it, and closes no loop with
// the pieces that end where it does (the sides of a rod whose round end it
// marks, the tangent lines of a slot). The round stretch may be a CIRCLE,
// an ARC, or an arc of a polyline (a bulge); a mark drawn as two radii along
// one line is the diameter they make.
#include "Polyline/arrangement.h"

namespace piece_arrangement {

bool Arrangement::ExtendMarks()
{
    runsOn_.assign(pieces_.size(), 0);
    std::vector<CentreMark> marks;
    // The open pieces' ends, by cell, to tell whether other pieces end
    // where an arc ends.
    CellTable ends;
    for (Index i = 0; i < pieces_.size(); ++i)
        if (!pieces_[i].outline)
            for (const bool last : {false, true}) ends.Add(CellAt(End(i, last), tol_), 2 * i + last);
    ends.Sort();
    for (Index i = 0; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        if (piece.outline || piece.points.size() != 2) continue;
        const Point& a = piece.points[0];
        const Point& b = piece.points[1];
        // A diameter: its middle the centre, both ends on the circle, and
        // not the chord that alone closes an arc (a half-disk's side).
        const Point middle = Along(a, b, 0.5);
        const double r = a.DistanceXY(b) / 2;
        const Index atA = RoundAt(a, middle, r, i), atB = RoundAt(b, middle, r, i);
        if (atA != kNone && atB != kNone && !(atA == atB && ClosesArc(i, atA, ends))) {
            marks.push_back({i, true, true});
            continue;
        }
        // A radius: from the centre to the circle.
        if (RoundAt(b, a, 2 * r, i) != kNone) marks.push_back({i, false, true});
        else if (RoundAt(a, b, 2 * r, i) != kNone) marks.push_back({i, true, false});
    }
    JoinOppositeRadii(marks);
    for (const CentreMark& mark : marks) {
        std::vector<Point>& p = pieces_[mark.piece].points;
        const Point step = (p[1] - p[0]) * (kMarkRunsOn * tol_ / p[0].DistanceXY(p[1]));
        if (mark.first) p[0] = p[0] - step;
        if (mark.last) p[1] = p[1] + step;
        runsOn_[mark.piece] = 1;
    }
    return !marks.empty();
}

void Arrangement::JoinOppositeRadii(std::vector<CentreMark>& marks)
{
    // By the cell of its centre end, each radius.
    CellTable centres;
    for (Index k = 0; k < marks.size(); ++k)
        if (marks[k].first != marks[k].last)
            centres.Add(CellAt(pieces_[marks[k].piece].points[marks[k].first ? 1 : 0], tol_), k);
    centres.Sort();
    std::vector<char> joined(marks.size(), 0);
    for (Index k = 0; k < marks.size(); ++k) {
        if (marks[k].first == marks[k].last || joined[k]) continue;
        const std::vector<Point>& p = pieces_[marks[k].piece].points;
        const Point& centre = p[marks[k].first ? 1 : 0];
        const Point& rim = p[marks[k].first ? 0 : 1];
        const Cell at = CellAt(centre, tol_);
        for (std::int64_t dx = -1; dx <= 1 && !joined[k]; ++dx)
            for (std::int64_t dy = -1; dy <= 1 && !joined[k]; ++dy)
                for (const CellTable::Entry& e : centres.At({at.x + dx, at.y + dy})) {
                    const Index o = e.id;
                    if (o == k || joined[o]) continue;
                    const std::vector<Point>& q = pieces_[marks[o].piece].points;
                    const Point& otherRim = q[marks[o].first ? 0 : 1];
                    // Two radii that meet at the centre and run on along one
                    // line: the centre within tol of the line through their
                    // rims, between them.
                    const double t = ClosestParameter(centre, rim, otherRim);
                    if (q[marks[o].first ? 1 : 0].DistanceXY(centre) >= tol_ || t <= 0 || t >= 1 ||
                        Along(rim, otherRim, t).DistanceXY(centre) > tol_)
                        continue;
                    // Each becomes the diameter, drawn twice: one mark.
                    const std::vector<Point> diameter = {rim, otherRim};
                    pieces_[marks[k].piece].points = diameter;
                    pieces_[marks[o].piece].points = diameter;
                    marks[k].first = marks[k].last = marks[o].first = marks[o].last = true;
                    joined[k] = joined[o] = 1;
                    break;
                }
    }
}

Index Arrangement::RoundAt(const Point& q, const Point& centre, double radius, Index own) const
{
    if (radius <= 2 * tol_) return kNone;
    const double stretch = std::max(2 * tol_, kRoundStretch * radius);
    for (const auto& e : table_.At(CellAt(q, cellSize_))) {
        const SegmentRef& s = segments_[e.id];
        if (s.piece == own) continue;
        const std::vector<Point>& p = pieces_[s.piece].points;
        const double t = ClosestParameter(q, p[s.index], p[s.index + 1]);
        const Point x = Along(p[s.index], p[s.index + 1], t);
        if (x.DistanceXYSquared(q) >= tol_ * tol_) continue;
        // Along the piece from x each way: its points within the stretch, and
        // its chords between them, lie on the circle.
        const std::size_t n = p.size();
        const bool closed = pieces_[s.piece].outline;
        for (const int way : {-1, 1}) {
            double along = 0;
            Point from = x;
            std::size_t k = way > 0 ? s.index + 1 : s.index;
            bool round = true;
            for (std::size_t steps = 0; round && along < stretch && steps < n; ++steps) {
                // The point and the middle of the chord to it, so that a
                // straight side through a point of the circle is no arc.
                along += from.DistanceXY(p[k]);
                round = std::fabs(p[k].DistanceXY(centre) - radius) <= tol_ &&
                        std::fabs(Along(from, p[k], 0.5).DistanceXY(centre) - radius) <= tol_;
                from = p[k];
                // On past the piece's end: round only back to its start.
                if (way > 0 && k + 1 == n) {
                    if (!closed) break;
                    k = 1;
                } else if (way < 0 && k == 0) {
                    if (!closed) break;
                    k = n - 2;
                } else {
                    k = way > 0 ? k + 1 : k - 1;
                }
            }
            if (round && along >= stretch) return s.piece;
        }
    }
    return kNone;
}

bool Arrangement::ClosesArc(Index chord, Index arc, const CellTable& ends) const
{
    const Piece& round = pieces_[arc];
    if (round.outline) return false;
    const std::vector<Point>& p = pieces_[chord].points;
    // The chord runs from one of the arc's ends to the other...
    const bool along = p[0].DistanceXY(round.points.front()) < tol_ && p[1].DistanceXY(round.points.back()) < tol_;
    const bool back = p[1].DistanceXY(round.points.front()) < tol_ && p[0].DistanceXY(round.points.back()) < tol_;
    if (!along && !back) return false;
    // ... and no other piece ends there: the arc goes on into nothing else.
    for (const Point& q : p) {
        const Cell at = CellAt(q, tol_);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (const CellTable::Entry& e : ends.At({at.x + dx, at.y + dy}))
                    if (e.id / 2 != chord && e.id / 2 != arc && End(e.id / 2, e.id % 2).DistanceXY(q) < tol_)
                        return false;
    }
    return true;
}

}  // namespace piece_arrangement
