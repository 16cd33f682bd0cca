// What the operations read from a built cutter-location net: the z range,
// the level crossings, the concave bends and the spans at or above a level.
#include "camlib/cl_net.h"

#include "rv/assert.h"
#include "rv/area_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rv {

namespace {

// The tags of points on x lines and on y lines.
struct LineTags {
    int rising;   // level crossing upwards; bend that does not rise on balance
    int falling;  // level crossing downwards; bend that rises on balance
};
constexpr LineTags kXTags{1, 2};
constexpr LineTags kYTags{3, 4};

// The crossing of segment P-Q with the level, as a fraction of P to Q.
double LevelFraction(const CLPoint& p, const CLPoint& q, double z)
{
    return (z - p.z) / (static_cast<double>(q.z) - p.z);
}

void AppendCrossings(const std::vector<CLPoint>& line, double z, const Pointf& side, const LineTags& tags,
                     ClPointList& list)
{
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const CLPoint& P = line[k];
        const CLPoint& Q = line[k + 1];
        const bool pBelow = z > P.z, qBelow = z > Q.z;
        if (pBelow == qBelow) continue;
        const CLPoint& S = pBelow ? Q : P;  // at or above the level
        const CLPoint& L = pBelow ? P : Q;  // below it
        const double u = (z - S.z) / (static_cast<double>(L.z) - S.z);
        RV_ASSERT(u >= 0 && u <= 1.0);
        const Point s(S), l(L);
        Point at = s + (l - s) * u;
        at.z = z;
        CLPoint crossing(at);
        crossing.SetTag(pBelow ? tags.rising : tags.falling);
        // The cosine of the segment's slope along the line, at most the
        // slope values of its two points.
        Pointf direction(l - s);
        direction.TryMakeUnit();
        const double along = std::fabs(static_cast<double>(direction.Cross(side).z));
        crossing.SetNormalZ(std::min({along, P.GetNormalZ(), Q.GetNormalZ()}));
        list.push_back(crossing);
    }
}

void AppendBends(std::vector<CLPoint>& line, double cosLimit, const LineTags& tags, ClPointList& list)
{
    if (line.size() < 3) return;
    for (std::size_t k = 1; k + 1 < line.size(); ++k) {
        CLPoint& p1 = line[k];
        if (p1.IsBendReported()) continue;
        const CLPoint& p0 = line[k - 1];
        const CLPoint& p2 = line[k + 1];
        Point d1 = Point(p1) - Point(p0);
        Point d2 = Point(p2) - Point(p1);
        d1.TryMakeUnit();
        d2.TryMakeUnit();
        if (p0.IsUnsupported() && p2.IsUnsupported()) continue;
        if (!(d1.Dot(d2) < cosLimit)) continue;
        Point across = d1.Cross(Point(0.0, 0.0, 1.0));
        across.TryMakeUnit();
        // Convex turns (downwards) are not bends the cutter is held in.
        if (!(d1.Cross(d2).Dot(across) > 0.0)) continue;
        CLPoint bend = p1;
        bend.SetTag(d2.z > -d1.z ? tags.falling : tags.rising);
        list.push_back(bend);
        p1.SetBendReported(true);
    }
}

// The spans of one line where it stands at or above z, along coordinate c
// (x of an x line, y of a y line); a line that ends inside runs to end.
template <class Coordinate, class Report>
void LineSpans(const std::vector<CLPoint>& line, double z, double end, Coordinate c, Report report)
{
    bool inside = false;
    double start = 0.0;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const CLPoint& P = line[k];
        const CLPoint& Q = line[k + 1];
        const bool pBelow = z > P.z, qBelow = z > Q.z;
        const auto crossing = [&] {
            return c(P) + (c(Q) - c(P)) * LevelFraction(P, Q, z);
        };
        if (!inside) {
            if (!pBelow) {
                start = c(P);
                inside = true;
            } else if (!qBelow) {
                start = crossing();
                inside = true;
            }
        } else if (pBelow) {
            report(start, c(P));
            inside = false;
        } else if (qBelow) {
            report(start, crossing());
            inside = false;
        }
    }
    if (inside) report(start, end);
}

}  // namespace

bool cl_net::GetZRange(double& minZ, double& maxZ, bool skipFlagged, BoundingBox box) const
{
    bool found = false;
    double lo = 0.0, hi = 0.0;
    for (const auto* lines : {&build_.xLines, &build_.yLines}) {
        for (const auto& line : *lines) {
            for (const CLPoint& p : line) {
                if (skipFlagged && p.IsUnsupported()) continue;
                if (!box.ContainsXY(Point(p))) continue;
                if (!found || p.z > hi) hi = p.z;
                if (!found || p.z < lo) lo = p.z;
                found = true;
            }
        }
    }
    if (found) {
        minZ = lo;
        maxZ = hi;
    }
    return found;
}

bool cl_net::FindLevelCrossings(ClPointList& list, double z) const
{
    list.clear();
    for (const auto& line : build_.xLines) AppendCrossings(line, z, Pointf(0.0f, 1.0f, 0.0f), kXTags, list);
    for (const auto& line : build_.yLines) AppendCrossings(line, z, Pointf(1.0f, 0.0f, 0.0f), kYTags, list);
    return true;
}

bool cl_net::FindBendPoints(ClPointList& list, double angleDeg)
{
    list.clear();
    const double c = std::cos(angleDeg * std::numbers::pi / 180.0);
    for (auto& line : build_.xLines) AppendBends(line, c, kXTags, list);
    for (auto& line : build_.yLines) AppendBends(line, c, kYTags, list);
    return true;
}

void cl_net::ForgetReportedBends()
{
    for (auto* lines : {&build_.xLines, &build_.yLines})
        for (auto& line : *lines)
            for (CLPoint& p : line) p.SetBendReported(false);
}

bool cl_net::Visit(iarea_model& model, double z) const
{
    model.InitGrid(build_.netBox.min.x, build_.netBox.min.y, static_cast<int>(build_.yLines.size()),
                   static_cast<int>(build_.xLines.size()), build_.spacing);
    for (std::size_t k = 0; k < build_.xLines.size(); ++k) {
        LineSpans(build_.xLines[k], z, build_.netBox.max.x, [](const CLPoint& p) { return static_cast<double>(p.x); },
                  [&](double a, double b) { model.AddRowSpan(static_cast<int>(k), a, b); });
    }
    for (std::size_t k = 0; k < build_.yLines.size(); ++k) {
        LineSpans(build_.yLines[k], z, build_.netBox.max.y, [](const CLPoint& p) { return static_cast<double>(p.y); },
                  [&](double a, double b) { model.AddColumnSpan(static_cast<int>(k), a, b); });
    }
    return true;
}

}  // namespace rv
