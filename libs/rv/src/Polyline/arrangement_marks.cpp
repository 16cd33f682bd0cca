// Centre marks that end on their circle: a straight piece drawn across a
// circle (or an arc) through its centre, from one side to the other, is
// read as the marks drawn past the circle are: it runs on a little beyond
// both its ends, so that it crosses the circle there rather than meeting
// it, and closes no loop with the pieces that end where it does (the sides
// of a rod whose round end it marks, the tangent lines of a slot).
#include "Polyline/arrangement.h"

namespace piece_arrangement {

namespace {

// The centre and radius of the circle through a, b and c (XY); none when
// they lie on a line.
std::optional<std::pair<Point, double>> CircleThrough(const Point& a, const Point& b, const Point& c)
{
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double d = 2 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    if (std::fabs(d) <= 1e-12 * (b2 + c2)) return std::nullopt;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    return std::pair(Point(a.x + ux, a.y + uy, 0), std::hypot(ux, uy));
}

// The XY distance from p to the polyline's nearest segment.
double DistanceToPolyline(const Point& p, const std::vector<Point>& points)
{
    double best = std::numeric_limits<double>::max();
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        best = std::min(best, p.DistanceXY(Along(points[k], points[k + 1],
                                                  ClosestParameter(p, points[k], points[k + 1]))));
    return best;
}

}  // namespace

void Arrangement::ExtendMarks()
{
    runsOn_.assign(pieces_.size(), 0);
    // The straight open pieces, by the cell of their middle.
    const double cell = 4 * tol_;
    CellTable straight;
    for (Index i = 0; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        if (!piece.outline && piece.points.size() == 2)
            straight.Add(CellAt(Along(piece.points[0], piece.points[1], 0.5), cell), i);
    }
    if (straight.Entries().empty()) return;
    straight.Sort();
    std::vector<Index> marks;
    for (const Piece& round : pieces_) {
        const std::vector<Point>& p = round.points;
        if (p.size() < 4) continue;
        const std::size_t n = round.outline ? p.size() - 1 : p.size();
        const auto circle = CircleThrough(p[0], p[n / 3], p[2 * n / 3]);
        if (!circle) continue;
        const Point centre = circle->first;
        const double radius = circle->second;
        const Cell at = CellAt(centre, cell);
        bool fits = false, checked = false;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (const CellTable::Entry& e : straight.At({at.x + dx, at.y + dy})) {
                    const Point& a = pieces_[e.id].points[0];
                    const Point& b = pieces_[e.id].points[1];
                    if (Along(a, b, 0.5).DistanceXY(centre) > tol_ || std::fabs(a.DistanceXY(b) / 2 - radius) > tol_)
                        continue;
                    // The piece is round: all its points on the circle.
                    if (!checked) {
                        checked = true;
                        fits = std::all_of(p.begin(), p.end(), [&](const Point& q) {
                            return std::fabs(q.DistanceXY(centre) - radius) <= tol_;
                        });
                    }
                    if (!fits) continue;
                    // An arc's chord between its own ends may be the side
                    // that closes it (a half-disk): it is no mark. Its other
                    // diameters end on it.
                    if (!round.outline &&
                        ((a.DistanceXY(p.front()) <= tol_ && b.DistanceXY(p.back()) <= tol_) ||
                         (b.DistanceXY(p.front()) <= tol_ && a.DistanceXY(p.back()) <= tol_) ||
                         DistanceToPolyline(a, p) > tol_ || DistanceToPolyline(b, p) > tol_))
                        continue;
                    marks.push_back(e.id);
                }
    }
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    for (const Index i : marks) {
        std::vector<Point>& p = pieces_[i].points;
        const double length = p[0].DistanceXY(p[1]);
        const Point step = (p[1] - p[0]) * (kMarkRunsOn * tol_ / length);
        p[0] = p[0] - step;
        p[1] = p[1] + step;
        runsOn_[i] = 1;
    }
}

}  // namespace piece_arrangement
