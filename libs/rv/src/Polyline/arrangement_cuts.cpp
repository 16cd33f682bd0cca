// The cuts. The pieces that are not of a loop as drawn, with the loops they
// end on, are the edges of a plane graph whose faces give the outlines: an
// end closer than tol to the inside of another piece (or of its own) cuts
// that piece there, two pieces that cross are both cut at the crossing, and
// two that touch over a short stretch are cut where they touch. The edges
// run between the cuts.
#include "Polyline/arrangement.h"

namespace piece_arrangement {

// Walks both ends of each arranged piece, numbered 2i for the front and 2i + 1 for the back of
// piece i, and tests the segments listed in the end's cell. An end within tol of another end joins
// the two nodes at once. One within tol of an inside only records a cut carrying the end's node,
// so this has to run before MakeEdges, which reads the cuts.
void Arrangement::EndsOnPieces()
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
            // An end is at distance zero from its own first or last segment and would cut its
            // piece at itself. The piece's other segments stay in, so an end can still meet its
            // own inside.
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
                // The position is the segment index plus the parameter on it: halfway along
                // segment 3 is 3.5. An end beside vertex 4 can be found from both segments there,
                // as 3 + 1 and 4 + 0; both cuts carry the same node, and MakeEdges merges them.
                cuts_[s.piece].push_back({s.index + t, c, EndNode(own, last), k});
            }
        }
    }
}

// Tells whether end k comes in from clear space: the point 2 * kSlip * tol back along its piece
// must be at least kSlip * tol from every other piece in the table. An end that runs alongside a
// piece is still close to it there and fails, as does an end of a piece shorter than that step.
bool Arrangement::DrawnTo(Index k, Index piece, Index other) const
{
    const Point back = BackFromEnd(k, 2 * kSlip * tol_);
    if (std::isnan(back.x)) return false;
    const double reach2 = kSlip * kSlip * tol_ * tol_;
    // Where one of these two is the end's own piece, the point lies on it and the answer is false.
    // So an end that cuts its own piece, or two ends of one piece, do not pass.
    for (const Index of : {piece, other / 2}) {
        const std::vector<Point>& points = pieces_[of].points;
        for (std::size_t s = 0; s + 1 < points.size(); ++s)
            if (Along(points[s], points[s + 1], ClosestParameter(back, points[s], points[s + 1]))
                    .DistanceXYSquared(back) < reach2)
                return false;
    }
    // (Those two first: they are the likeliest, and the cheapest to look at.)
    return !NearOtherPiece(back, k / 2, kSlip * tol_);
}

// Walks inward from the end, taking each segment's length off what is left. With points at x = 0,
// 3 and 10 and a length of 5 from the front, the first segment uses 3 and the remaining 2 of the
// next 7 give x = 5. The length must be above zero; then a segment of no length is stepped over
// and never divided by.
Point Arrangement::BackFromEnd(Index k, double length) const
{
    const std::vector<Point>& points = pieces_[k / 2].points;
    const std::size_t n = points.size();
    const bool last = k % 2;
    double left = length;
    for (std::size_t i = 1; i < n; ++i) {
        const Point& a = last ? points[n - i] : points[i - 1];
        const Point& b = last ? points[n - 1 - i] : points[i];
        const double step = a.DistanceXY(b);
        if (step >= left) return a + (b - a) * (left / step);
        left -= step;
    }
    // A NaN x says that the piece is shorter than the length; test it before using the point.
    return Point(std::nan(""), 0, 0);
}

// Searches all the cells under the square of half-width reach around p, since a near segment may
// be listed only in a neighbouring cell. It does not ask arranged_, so any piece in the table
// other than own counts.
bool Arrangement::NearOtherPiece(const Point& p, Index own, double reach) const
{
    const Cell c0 = CellAt(p - Point(reach, reach, 0), cellSize_);
    const Cell c1 = CellAt(p + Point(reach, reach, 0), cellSize_);
    for (std::int64_t x = c0.x; x <= c1.x; ++x)
        for (std::int64_t y = c0.y; y <= c1.y; ++y)
            for (const auto& e : table_.At({x, y})) {
                const SegmentRef& s = segments_[e.id];
                if (s.piece == own) continue;
                const Point& a = pieces_[s.piece].points[s.index];
                const Point& b = pieces_[s.piece].points[s.index + 1];
                if (Along(a, b, ClosestParameter(p, a, b)).DistanceXYSquared(p) < reach * reach) return true;
            }
    return false;
}

// One walk over the pairs serves both tests. A pair can come up in several cells: Cross acts in
// one of them, while NoteTouch may record it again, which is harmless as CutTouches groups by
// pieces. Touches are cut after the walk because the decision needs all the approaches of two
// pieces together.
void Arrangement::CrossingsAndTouches()
{
    std::vector<Near> near;
    table_.ForEachPair([&](Index s) { return arranged_[segments_[s].piece] != 0; },
                       [&](Index si, Index sj, const SegmentGrid::Place& place) {
                           Cross(si, sj, place);
                           NoteTouch(si, sj, near);
                       });
    CutTouches(near);
}

void Arrangement::Cross(Index si, Index sj, const SegmentGrid::Place& place)
{
    // The crossing is found from the segment that starts further left (the
    // first of the two by id where they start alike), whichever the pair
    // came in, so that it is found in one cell only.
    const auto lowX = [&](Index i) {
        const std::vector<Point>& p = pieces_[segments_[i].piece].points;
        return std::min(p[segments_[i].index].x, p[segments_[i].index + 1].x);
    };
    if (std::pair(lowX(sj), sj) < std::pair(lowX(si), si)) std::swap(si, sj);
    const SegmentRef& s = segments_[si];
    const SegmentRef& r = segments_[sj];
    // Neighbouring segments share a vertex, which would otherwise count as a crossing at each
    // bend.
    if (s.piece == r.piece && (s.index + 1 == r.index || r.index + 1 == s.index)) return;
    const Point& a = pieces_[s.piece].points[s.index];
    const Point& b = pieces_[s.piece].points[s.index + 1];
    const Point& c = pieces_[r.piece].points[r.index];
    const Point& d = pieces_[r.piece].points[r.index + 1];
    if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y) ||
        std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x))
        return;
    constexpr double kEdge = 1e-12;
    const auto crossing = SegmentCrossing(a, b, c, d, kEdge);
    if (!crossing) return;
    const auto [t, u] = *crossing;
    // The kEdge margin can let t or u fall a hair outside 0 to 1, so both are clamped to keep the
    // cuts on their segments.
    const Point x = Along(a, b, std::clamp(t, 0.0, 1.0));
    // Each pair once: in the cell of its crossing.
    if (!table_.Holds(place, x)) return;
    // A crossing this near an end is left to EndsOnPieces, which uses the end's own node; a new
    // node here would make two of one meeting.
    if (AtPieceEnd(s.piece, x) || AtPieceEnd(r.piece, x)) return;
    // The node shared by both cuts is what connects the two pieces at the crossing.
    const Index node = nodes_.Add();
    cuts_[s.piece].push_back({s.index + std::clamp(t, 0.0, 1.0), x, node});
    cuts_[r.piece].push_back({r.index + std::clamp(u, 0.0, 1.0), Along(c, d, std::clamp(u, 0.0, 1.0)), node});
}

std::optional<Arrangement::Near> Arrangement::ClosestApproach(Index si, Index sj) const
{
    const SegmentRef& s = segments_[si];
    const SegmentRef& r = segments_[sj];
    const Point& a = pieces_[s.piece].points[s.index];
    const Point& b = pieces_[s.piece].points[s.index + 1];
    const Point& c = pieces_[r.piece].points[r.index];
    const Point& d = pieces_[r.piece].points[r.index + 1];
    if (std::max(a.y, b.y) + tol_ < std::min(c.y, d.y) || std::max(c.y, d.y) + tol_ < std::min(a.y, b.y) ||
        std::max(a.x, b.x) + tol_ < std::min(c.x, d.x) || std::max(c.x, d.x) + tol_ < std::min(a.x, b.x))
        return std::nullopt;
    // The closest points of two segments that do not cross: an end of one
    // and its nearest point on the other.
    Near n{s.piece, r.piece, std::numeric_limits<double>::max(), si, sj, 0, 0, a, c, false};
    // onI says which segment p belongs to, so ti and qi describe si whichever way round the
    // distance is taken.
    const auto consider = [&](const Point& p, bool onI, double tp, const Point& q0, const Point& q1) {
        const double t = ClosestParameter(p, q0, q1);
        const Point q = Along(q0, q1, t);
        const double d2 = p.DistanceXYSquared(q);
        if (d2 >= n.d2) return;
        n.d2 = d2;
        n.ti = onI ? tp : t;
        n.tj = onI ? t : tp;
        n.qi = onI ? p : q;
        n.qj = onI ? q : p;
    };
    consider(a, true, 0, c, d);
    consider(b, true, 1, c, d);
    consider(c, false, 0, a, b);
    consider(d, false, 1, a, b);
    if (n.d2 >= tol_ * tol_) return std::nullopt;
    const auto orient = [](const Point& p, const Point& q, const Point& o) {
        return (q.x - p.x) * (o.y - p.y) - (q.y - p.y) * (o.x - p.x);
    };
    // The distances above run from ends only and are not zero for a plain crossing, so it needs
    // this test of opposite sides.
    const bool cross = orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
    n.related = cross || AtPieceEnd(s.piece, n.qi) || AtPieceEnd(r.piece, n.qj);
    return n;
}

void Arrangement::NoteTouch(Index si, Index sj, std::vector<Near>& near) const
{
    if (segments_[si].piece == segments_[sj].piece) return;
    // With the lower piece first, all approaches of two pieces fall into one group in CutTouches.
    if (segments_[si].piece > segments_[sj].piece) std::swap(si, sj);
    if (const std::optional<Near> n = ClosestApproach(si, sj)) near.push_back(*n);
}

// Cuts two pieces at most once, at their closest approach, and only if the stretch is at most
// kTouchStretch * tol from first to last point. Pieces that run alongside each other for longer
// stay uncut.
void Arrangement::CutTouches(std::vector<Near>& near)
{
    const auto at = [&](const Near& n) { return segments_[n.si].index + n.ti; };  // along piece i
    std::sort(near.begin(), near.end(), [&](const Near& a, const Near& b) {
        return std::tie(a.pi, a.pj) != std::tie(b.pi, b.pj) ? std::tie(a.pi, a.pj) < std::tie(b.pi, b.pj)
                                                              : at(a) < at(b);
    });
    const double most2 = kTouchStretch * kTouchStretch * tol_ * tol_;
    for (std::size_t i = 0; i < near.size();) {
        std::size_t j = i;
        bool related = false;
        std::size_t closest = i;
        for (; j < near.size() && near[j].pi == near[i].pi && near[j].pj == near[i].pj; ++j) {
            // A single approach at a crossing or a piece end rules out a touch for the whole pair
            // of pieces.
            related = related || near[j].related;
            const Near& a = near[j];
            const Near& b = near[closest];
            // Ties go to the lower segment ids, so the choice does not depend on how the sort
            // leaves equals.
            if (a.d2 < b.d2 || (a.d2 == b.d2 && std::tie(a.si, a.sj) < std::tie(b.si, b.sj))) closest = j;
        }
        // The stretch within tol, from its first to its last point along
        // piece i.
        const bool touch = !related && near[i].qi.DistanceXYSquared(near[j - 1].qi) <= most2;
        if (touch) {
            const Near& n = near[closest];
            const Index node = nodes_.Add();
            cuts_[n.pi].push_back({segments_[n.si].index + n.ti, n.qi, node});
            cuts_[n.pj].push_back({segments_[n.sj].index + n.tj, n.qj, node});
        }
        i = j;
    }
}

bool Arrangement::AtPieceEnd(Index piece, const Point& p) const
{
    const double tol2 = tol_ * tol_;
    return p.DistanceXYSquared(pieces_[piece].points.front()) < tol2 ||
           p.DistanceXYSquared(pieces_[piece].points.back()) < tol2;
}

// Sorts each piece's cuts along it, merges those that fall together, and makes an edge between
// each two neighbours left. The piece's front and back frame the list, so an uncut piece gives one
// edge.
void Arrangement::MakeEdges()
{
    const double tol2 = tol_ * tol_;
    const double ends2 = kSlip * kSlip * tol2;
    std::vector<Cut> kept;
    for (Index i = 0; i < pieces_.size(); ++i) {
        if (!arranged_[i]) continue;
        const Piece& piece = pieces_[i];
        std::vector<Cut>& cuts = cuts_[i];
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
        const double lastAt = static_cast<double>(piece.points.size() - 1);
        kept.assign(1, {0.0, piece.points.front(), piece.first});
        for (const Cut& cut : cuts) {
            // (A join refused for a short piece drops the cut.)
            const double d2 = cut.p.DistanceXYSquared(kept.back().p);
            // Once the tolerance has been widened, two ends up to kSlip * tol apart also become
            // one node, provided each is drawn to this place from clear space.
            const bool drawnToOne = widenings_ > 0 && d2 < ends2 && cut.end != kNone && kept.back().end != kNone &&
                                    DrawnTo(cut.end, i, kept.back().end) && DrawnTo(kept.back().end, i, cut.end);
            // Distance is measured from the last cut kept, not the last one seen: on a straight
            // piece, cuts 0.8 and 1.6 tol from the front give one joined to the front and one
            // kept.
            if (d2 < tol2 || drawnToOne) nodes_.Join(kept.back().node, cut.node);
            else if (cut.p.DistanceXYSquared(piece.points.back()) < tol2) nodes_.Join(piece.last, cut.node);
            else kept.push_back(cut);
        }
        kept.push_back({lastAt, piece.points.back(), piece.last});
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            const Cut& from = kept[k];
            const Cut& to = kept[k + 1];
            Edge edge{piece.given, from.at, from.node, to.node, {}};
            edge.uEnd = k == 0 && !piece.outline;
            edge.vEnd = k + 2 == kept.size() && !piece.outline;
            // The piece's points strictly between the cuts.
            const std::size_t inner = static_cast<std::size_t>(std::floor(from.at)) + 1;
            // Two cuts both at 2.0 would give 2 - 3 = -1, which must not be converted to an
            // unsigned size.
            const double between = std::max(std::ceil(to.at) - static_cast<double>(inner), 0.0);
            edge.points.reserve(static_cast<std::size_t>(between) + 2);
            edge.points.push_back(from.p);
            for (std::size_t v = inner; static_cast<double>(v) < to.at; ++v) edge.points.push_back(piece.points[v]);
            edge.points.push_back(to.p);
            edge.points.erase(std::unique(edge.points.begin(), edge.points.end(),
                                          [](const Point& p, const Point& q) { return p.IsEqualExact(q); }),
                              edge.points.end());
            if (edge.points.size() < 2) continue;
            edges_.push_back(std::move(edge));
        }
    }
}

}  // namespace piece_arrangement
