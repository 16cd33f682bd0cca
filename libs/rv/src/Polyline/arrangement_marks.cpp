// Centre marks that end on their circle: a straight piece drawn from one
// side of a circle or an arc to the other through its centre (a diameter),
// or from its centre to it (a radius), is read as the marks drawn past the
// circle are: it runs on a little beyond its ends on the circle, so that it
// crosses the circle there rather than meeting it, and closes no loop with
// the pieces that end where it does (the sides of a rod whose round end it
// marks, the tangent lines of a slot). The round stretch may be a CIRCLE,
// an ARC, or an arc of a polyline (a bulge); a mark drawn as two radii along
// one line is the diameter they make. A mark that stops a little short of
// its circle (less than a near gap) is a mark too: it closes nothing, so its
// free end is told where it was drawn and no gap is told there.
#include "Polyline/arrangement.h"

namespace piece_arrangement {

bool Arrangement::ExtendMarks()
{
    runsOn_.assign(pieces_.size(), 0);
    // A round stretch is of a piece of three points or more, or of a closed
    // outline: without one there is no mark to find.
    const auto round = [&](Index piece) { return pieces_[piece].outline || pieces_[piece].points.size() > 2; };
    Index first = 0;
    while (first < pieces_.size() && !round(first)) ++first;
    if (first == pieces_.size()) return false;
    std::optional<std::vector<int>> others;  // made when a chord is first looked at
    std::vector<CentreMark> marks;
    std::vector<NearSegment> nearA, nearB;
    for (Index i = 0; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        if (piece.outline || piece.points.size() != 2) continue;
        const Point& a = piece.points[0];
        const Point& b = piece.points[1];
        RoundSegmentsNear(a, i, nearA);
        RoundSegmentsNear(b, i, nearB);
        if (nearA.empty() && nearB.empty()) {
            if (const std::optional<CentreMark> mark = DiameterDrawnPast(i, nearA, nearB)) marks.push_back(*mark);
            continue;
        }
        // A diameter: its middle the centre, both ends on the circle, and
        // not the chord that alone closes an arc (a half-disk's side).
        const Point middle = Along(a, b, 0.5);
        const double r = a.DistanceXY(b) / 2;
        const Index atA = RoundAlong(nearA, middle, r), atB = RoundAlong(nearB, middle, r);
        if (atA != kNone && atB != kNone && atA == atB && !others) others = OtherEndsThere();
        if (atA != kNone && atB != kNone && !(atA == atB && ClosesArc(i, atA, *others))) {
            marks.push_back({i, true, true});
            continue;
        }
        // A radius: from the centre to the circle.
        if (RoundAlong(nearB, a, 2 * r) != kNone) marks.push_back({i, false, true});
        else if (RoundAlong(nearA, b, 2 * r) != kNone) marks.push_back({i, true, false});
        else if (const std::optional<CentreMark> mark = DiameterDrawnPast(i, nearA, nearB))
            marks.push_back(*mark);
    }
    JoinOppositeRadii(marks);
    if (!marks.empty()) drawnEnd_.assign(2 * pieces_.size(), Point());
    for (const CentreMark& mark : marks) {
        std::vector<Point>& p = pieces_[mark.piece].points;
        drawnEnd_[2 * mark.piece] = p[0];
        drawnEnd_[2 * mark.piece + 1] = p[1];
        const Point step = (p[1] - p[0]) * (kMarkRunsOn * tol_ / p[0].DistanceXY(p[1]));
        if (mark.first) p[0] = p[0] - step;
        if (mark.last) p[1] = p[1] + step;
        runsOn_[mark.piece] = static_cast<char>(1 | (mark.first ? kFirstRunsOn : 0) | (mark.last ? kLastRunsOn : 0));
    }
    return !marks.empty();
}

std::optional<Arrangement::CentreMark> Arrangement::DiameterDrawnPast(Index i, const std::vector<NearSegment>& nearA,
                                                                      const std::vector<NearSegment>& nearB) const
{
    const Point& a = pieces_[i].points[0];
    const Point& b = pieces_[i].points[1];
    const double length = a.DistanceXY(b);
    // Where along the piece it meets round pieces, and the point there on
    // the round piece: its ends on them, and where it crosses them, or
    // passes within tol of a round segment's end (through a corner of an
    // outline, or where an arc meets the line drawn to it a rounding error
    // away).
    struct Place {
        double along;
        Point at;
    };
    std::vector<Place> at;
    const auto onRound = [](const std::vector<NearSegment>& near, const Point& q) {
        const auto nearest = std::min_element(near.begin(), near.end(), [&](const NearSegment& m, const NearSegment& n) {
            return m.at.DistanceXYSquared(q) < n.at.DistanceXYSquared(q);
        });
        return nearest->at;
    };
    if (!nearA.empty()) at.push_back({0, onRound(nearA, a)});
    if (!nearB.empty()) at.push_back({length, onRound(nearB, b)});
    // Where the line from p to q crosses segment id of another outline or
    // round piece: how far along p-q, and the place on the segment.
    const auto crossingRound = [&](Index id, const Point& p, const Point& q) -> std::optional<std::pair<double, Point>> {
        const SegmentRef& s = segments_[id];
        const Piece& other = pieces_[s.piece];
        if (s.piece == i || (!other.outline && other.points.size() < 3)) return std::nullopt;
        const Point& c = other.points[s.index];
        const Point& d = other.points[s.index + 1];
        const double reach = std::min(1.0, tol_ / std::max(c.DistanceXY(d), tol_));
        const auto crossing = SegmentCrossing(p, q, c, d, reach);
        if (!crossing) return std::nullopt;
        return std::pair{crossing->first, Along(c, d, crossing->second)};
    };
    table_.Along(a, b, [&](Index id) {
        const auto crossing = crossingRound(id, a, b);
        if (crossing && crossing->first >= -kCornerShare && crossing->first <= 1 + kCornerShare)
            at.push_back({std::clamp(crossing->first, 0.0, 1.0) * length, crossing->second});
    });
    std::sort(at.begin(), at.end(), [](const Place& p, const Place& q) { return p.along < q.along; });
    // Places closer than tol along it are one; it meets round pieces at two.
    std::vector<Place> places;
    for (const Place& place : at)
        if (places.empty() || place.along - places.back().along >= tol_) places.push_back(place);
    // Past each place by a short stretch at most, as a corner drawn past an
    // outline is (kOvershootShare of the line): a line that runs on much
    // further through a circle's middle is a wire or a line drawn on to
    // another part.
    const double most = kOvershootShare * length;
    // An end that stops short of the circle, by less than a near gap: the
    // place on past it where its line would reach the round piece.
    if (places.size() == 1 || places.empty()) {
        const double reach = NearReach(length);
        const auto beyond = [&](bool atB) -> std::optional<Place> {
            const Point& end = atB ? b : a;
            const Point far = end + (end - (atB ? a : b)) * (reach / length);
            double best = 2;
            Point there;
            table_.Along(end, far, [&](Index id) {
                const auto crossing = crossingRound(id, end, far);
                if (crossing && crossing->first >= 0 && crossing->first <= 1 && crossing->first < best) {
                    best = crossing->first;
                    there = crossing->second;
                }
            });
            if (best > 1) return std::nullopt;
            return Place{atB ? length + best * reach : -best * reach, there};
        };
        const bool placeAtA = !places.empty() && places.front().along <= most;
        const bool placeAtB = !places.empty() && length - places.front().along <= most;
        if (!placeAtA)
            if (const std::optional<Place> place = beyond(false)) places.insert(places.begin(), *place);
        if (!placeAtB)
            if (const std::optional<Place> place = beyond(true)) places.push_back(*place);
        // Stopping short at one end, its other end meeting nothing: a mark
        // along a slot through its round end's centre, drawn as far on each
        // side of it, when its middle is that centre.
        if (places.size() == 1 && (places[0].along < 0 || places[0].along > length)) {
            if (NearOtherPiece(places[0].along < 0 ? b : a, i, tol_)) return std::nullopt;
            const Point middle = Along(a, b, 0.5);
            std::vector<NearSegment> near;
            RoundSegmentsNear(places[0].at, i, near);
            if (RoundAlong(near, middle, places[0].at.DistanceXY(middle)) == kNone) return std::nullopt;
            return CentreMark{i, false, false};
        }
    }
    if (places.size() != 2 || places[0].along > most || length - places[1].along > most) return std::nullopt;
    // The two places are the ends of a diameter of a round stretch through
    // each: its centre half way between them.
    const Point centre = Along(places[0].at, places[1].at, 0.5);
    const double r = places[0].at.DistanceXY(places[1].at) / 2;
    std::vector<NearSegment> near;
    for (const Place& place : places) {
        RoundSegmentsNear(place.at, i, near);
        if (RoundAlong(near, centre, r) == kNone) return std::nullopt;
    }
    // An end on the circle runs on past it as a mark drawn to it does.
    return CentreMark{i, !nearA.empty() && places[0].along < tol_, !nearB.empty() && places[1].along > length - tol_};
}

std::vector<int> Arrangement::OtherEndsThere() const
{
    // Ends within tol of each other are at one place: an arc's end computed
    // from its centre and angle lies a rounding error off the line drawn to
    // it. The ends are sorted by x.
    const std::vector<Index> ends = OpenEndsByPlace();
    std::vector<int> others(2 * pieces_.size(), 0);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const Point& p = End(ends[i] / 2, ends[i] % 2);
        for (std::size_t j = i + 1; j < ends.size(); ++j) {
            const Point& q = End(ends[j] / 2, ends[j] % 2);
            if (q.x - p.x >= tol_) break;
            if (p.DistanceXYSquared(q) >= tol_ * tol_) continue;
            ++others[ends[i]];
            ++others[ends[j]];
        }
    }
    return others;
}

void Arrangement::RoundSegmentsNear(const Point& q, Index own, std::vector<NearSegment>& near) const
{
    near.clear();
    for (const auto& e : table_.At(CellAt(q, cellSize_))) {
        const SegmentRef& s = segments_[e.id];
        const Piece& piece = pieces_[s.piece];
        if (s.piece == own || (!piece.outline && piece.points.size() < 3)) continue;
        const double t = ClosestParameter(q, piece.points[s.index], piece.points[s.index + 1]);
        const Point x = Along(piece.points[s.index], piece.points[s.index + 1], t);
        if (x.DistanceXYSquared(q) < tol_ * tol_) near.push_back({e.id, x});
    }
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

Index Arrangement::RoundAlong(const std::vector<NearSegment>& near, const Point& centre, double radius) const
{
    if (radius <= 2 * tol_) return kNone;
    const double stretch = std::max(2 * tol_, kRoundStretch * radius);
    for (const NearSegment& n : near) {
        const SegmentRef& s = segments_[n.segment];
        const std::vector<Point>& p = pieces_[s.piece].points;
        // Along the piece from the point each way: its points within the
        // stretch, and its chords between them, lie on the circle.
        const std::size_t count = p.size();
        const bool closed = pieces_[s.piece].outline;
        for (const int way : {-1, 1}) {
            double along = 0;
            Point from = n.at;
            std::size_t k = way > 0 ? s.index + 1 : s.index;
            bool round = true;
            for (std::size_t steps = 0; round && along < stretch && steps < count; ++steps) {
                // The point and the middle of the chord to it, so that a
                // straight side through a point of the circle is no arc.
                along += from.DistanceXY(p[k]);
                round = std::fabs(p[k].DistanceXY(centre) - radius) <= tol_ &&
                        std::fabs(Along(from, p[k], 0.5).DistanceXY(centre) - radius) <= tol_;
                from = p[k];
                // On past the piece's end: round only back to its start.
                if (way > 0 && k + 1 == count) {
                    if (!closed) break;
                    k = 1;
                } else if (way < 0 && k == 0) {
                    if (!closed) break;
                    k = count - 2;
                } else {
                    k = way > 0 ? k + 1 : k - 1;
                }
            }
            if (round && along >= stretch) return s.piece;
        }
    }
    return kNone;
}

bool Arrangement::ClosesArc(Index chord, Index arc, const std::vector<int>& others) const
{
    const Piece& round = pieces_[arc];
    if (round.outline) return false;
    const std::vector<Point>& p = pieces_[chord].points;
    // The chord runs from one of the arc's ends to the other, and no other
    // piece ends there.
    const bool along = p[0].DistanceXY(round.points.front()) < tol_ && p[1].DistanceXY(round.points.back()) < tol_;
    const bool back = p[1].DistanceXY(round.points.front()) < tol_ && p[0].DistanceXY(round.points.back()) < tol_;
    return (along || back) && others[2 * chord] <= 1 && others[2 * chord + 1] <= 1;
}

}  // namespace piece_arrangement
