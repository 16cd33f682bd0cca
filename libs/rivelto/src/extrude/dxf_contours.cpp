#include "rivelto/extrude_2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "extrude/closed_outlines.h"
#include "rivelto/drawing_scale.h"
#include "rv/dxf_reader.h"
#include "rv/polyline_chain.h"
#include "rv/segment_distance.h"
#include "rv/str.h"
#include "rv/translate.h"

namespace {

// Ends within this distance (drawing units) make a polyline closed.
constexpr double kEndsMeetDistance = 1e-5;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Gaps between the ends of pieces are bridged up to 2^3 = 8 times the base
// tolerance where no closer end meets them.
constexpr int kWidenings = 3;

bool EndsMeet(const CPolyline& polyline)
{
    return polyline.Size() > 0 && polyline.First().Distance(polyline.Last()) <= kEndsMeetDistance;
}

}  // namespace

void rivelto_extrude::AppendOutlines(std::vector<CPolyline>& loops, std::vector<CPolyline>& closed)
{
    for (CPolyline& loop : loops) {
        if (loop.Size() > 1 && EndsMeet(loop)) loop.points_.pop_back();
        closed.push_back(std::move(loop));
    }
    loops.clear();
}

namespace {

// A box in XY.
struct GroupBox {
    double x0 = kUnbounded, y0 = kUnbounded, x1 = -kUnbounded, y1 = -kUnbounded;

    void Take(const CPolyline& polyline)
    {
        for (const Point& p : polyline.points_) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    bool Holds(const Point& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    double Side() const { return x1 >= x0 ? std::max(x1 - x0, y1 - y0) : 0.0; }
};

// Whether the closed outline encloses p (XY, even-odd).
bool LoopEncloses(const CPolyline& loop, const Point& p)
{
    return rivelto_extrude::Encloses(loop.points_, p);
}

// Reduces the curve within `thinning`, keeping the places where the ends
// of other pieces lie on it, within `reach` (ends sorted by x): each such
// end becomes a point of the curve that the reduction keeps (or the point
// of the curve it lies nearest, kept), so that a line drawn to end on a
// curve (a tangent side, a mark) still ends on it however finely the curve
// is thinned.
void ReduceKeepingEnds(CPolyline& curve, double thinning, double reach, const std::vector<Point>& ends)
{
    // Closer than this to a point of the curve, an end is that point.
    constexpr double kSamePoint = 1e-9;
    // The most columns the curve's segments are sorted into.
    constexpr std::size_t kMostColumns = 4096;
    std::vector<Point>& p = curve.points_;
    GroupBox box;
    box.Take(curve);
    // The ends on the curve, each with the segment it lies on (the index
    // of the segment's second point) and its distance along it.
    struct OnCurve {
        std::size_t at;
        double along;
        Point end;
    };
    std::vector<OnCurve> on;
    std::vector<char> keep(p.size(), 0);
    keep.front() = keep.back() = 1;
    const auto first = std::lower_bound(ends.begin(), ends.end(), box.x0 - reach,
                                        [](const Point& e, double x) { return e.x < x; });
    const auto last = std::upper_bound(first, ends.end(), box.x1 + reach,
                                       [](double x, const Point& e) { return x < e.x; });
    if (first == last) {
        curve.Reduce(thinning);
        return;
    }
    // The segments by the columns of x they reach into, so that each end
    // is measured against the segments near it only.
    const std::size_t columns = std::min<std::size_t>(p.size(), kMostColumns);
    const double width = (box.x1 - box.x0 + 2 * reach) / static_cast<double>(columns);
    const auto column = [&](double x) {
        const double c = width > 0 ? std::floor((x - box.x0 + reach) / width) : 0.0;
        return static_cast<std::size_t>(std::clamp(std::isfinite(c) ? c : 0.0, 0.0, static_cast<double>(columns - 1)));
    };
    std::vector<std::vector<std::size_t>> segments(columns);
    for (std::size_t i = 1; i < p.size(); ++i)
        for (std::size_t c = column(std::min(p[i - 1].x, p[i].x) - reach);
             c <= column(std::max(p[i - 1].x, p[i].x) + reach); ++c)
            segments[c].push_back(i);
    for (auto it = first; it != last; ++it) {
        const Point& e = *it;
        if (e.y < box.y0 - reach || e.y > box.y1 + reach) continue;
        double nearest = reach;
        std::size_t at = 0;
        for (const std::size_t i : segments[column(e.x)]) {
            const double d = DistancePointSegment(p[i - 1], p[i], e);
            if (d < nearest || (d == nearest && i > at)) {
                nearest = d;
                at = i;
            }
        }
        if (at == 0) continue;
        // An end nearest a point of the curve is that point: put in as
        // drawn, a hair past the point, it would bend the curve out to it,
        // across a line drawn tangent to the curve there.
        Point foot;
        p[at - 1].DistanceToSegment(p[at], Point(e.x, e.y, p[at - 1].z), &foot);
        if (foot.DistanceXY(p[at - 1]) <= kSamePoint) keep[at - 1] = 1;
        else if (foot.DistanceXY(p[at]) <= kSamePoint) keep[at] = 1;
        else on.push_back({at, e.DistanceXY(p[at - 1]), Point(e.x, e.y, p[at - 1].z)});
    }
    if (on.empty() && std::count(keep.begin(), keep.end(), 1) == 2) {
        curve.Reduce(thinning);
        return;
    }
    std::sort(on.begin(), on.end(),
              [](const OnCurve& a, const OnCurve& b) { return a.at != b.at ? a.at < b.at : a.along < b.along; });
    // The curve with the ends put in, and which points are kept.
    std::vector<Point> points;
    std::vector<char> kept;
    std::size_t next = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        for (; next < on.size() && on[next].at == i; ++next) {
            points.push_back(on[next].end);
            kept.push_back(1);
        }
        points.push_back(p[i]);
        kept.push_back(keep[i]);
    }
    // Each run between kept points reduced on its own.
    std::vector<Point> reduced = {points.front()};
    CPolyline run;
    for (std::size_t from = 0, to = 1; to < points.size(); ++to) {
        if (!kept[to]) continue;
        run.points_.assign(points.begin() + static_cast<std::ptrdiff_t>(from),
                           points.begin() + static_cast<std::ptrdiff_t>(to) + 1);
        if (run.Size() > 2) run.Reduce(thinning);
        reduced.insert(reduced.end(), run.points_.begin() + 1, run.points_.end());
        from = to;
    }
    p = std::move(reduced);
}

// Whether a group is one closed outline drawn again: every other closed
// outline and every open piece of it lies along its largest closed outline
// (its points and the middles of its sides within `within`, the stray of
// its chords), as a polygon through a CIRCLE or four LINEs a hair off a
// square's sides do. A tab, a mark or a second outline that leaves it is
// not.
bool OneOutlineDrawnAgain(const std::vector<CPolyline>& pieces, const std::vector<CPolyline>& loops, double within)
{
    const auto sideOf = [](const CPolyline& polyline) {
        GroupBox box;
        box.Take(polyline);
        return box.Side();
    };
    const auto largest = std::max_element(loops.begin(), loops.end(), [&](const CPolyline& a, const CPolyline& b) {
        return sideOf(a) < sideOf(b);
    });
    if (largest == loops.end() || largest->Size() == 0) return false;
    const std::vector<Point>& outline = largest->points_;
    GroupBox box;
    box.Take(*largest);
    const auto along = [&](const Point& p) {
        if (p.x < box.x0 - within || p.x > box.x1 + within || p.y < box.y0 - within || p.y > box.y1 + within)
            return false;
        for (std::size_t i = 0; i < outline.size(); ++i)
            if (DistancePointSegment(outline[i], outline[(i + 1) % outline.size()], p) <= within) return true;
        return false;
    };
    const auto lies = [&](const CPolyline& polyline, bool closed) {
        const std::vector<Point>& q = polyline.points_;
        for (std::size_t i = 0; i < q.size(); ++i) {
            if (!along(q[i])) return false;
            if (i + 1 < q.size() || (closed && q.size() > 1)) {
                const Point& next = q[(i + 1) % q.size()];
                if (!along(Point((q[i].x + next.x) / 2, (q[i].y + next.y) / 2, q[i].z))) return false;
            }
        }
        return true;
    };
    for (const CPolyline& loop : loops)
        if (&loop != &*largest && !lies(loop, true)) return false;
    return std::all_of(pieces.begin(), pieces.end(), [&](const CPolyline& piece) { return lies(piece, false); });
}

// Adds a group's report to the drawing's: the counts, and the places of the
// first group that has them.
void AddReport(ChainReport& to, ChainReport& group)
{
    if (to.openPieces == 0 && group.openPieces > 0) {
        to.firstOpenEnd = group.firstOpenEnd;
        to.otherOpenEnd = group.otherOpenEnd;
    }
    to.openPieces += group.openPieces;
    if (to.nearPieces == 0 && group.nearPieces > 0) to.firstGap = group.firstGap;
    to.nearPieces += group.nearPieces;
    if (to.openFills == 0 && group.openFills > 0) to.firstOpenFill = group.firstOpenFill;
    to.openFills += group.openFills;
    if (to.openFaces == 0 && group.openFaces > 0) to.firstOpenFace = group.firstOpenFace;
    to.openFaces += group.openFaces;
    if (to.wideJoins == 0 && group.wideJoins > 0) to.firstWideJoin = group.firstWideJoin;
    to.wideJoins += group.wideJoins;
    if (to.overshoots == 0 && group.overshoots > 0) to.firstOvershoot = group.firstOvershoot;
    to.overshoots += group.overshoots;
    for (CPolyline& mark : group.marks) to.marks.push_back(std::move(mark));
}

}  // namespace

void rivelto_extrude::JoinInGroups(std::vector<CPolyline>& pieces, std::vector<CPolyline>& loops, double size,
                                   double mmPerUnit, int widenings, ChainReport* report)
{
    // A curve of no radius (a CIRCLE or ARC of radius 0) closes on the one
    // point it is drawn at: it bounds nothing.
    std::erase_if(loops, [](const CPolyline& loop) {
        return std::all_of(loop.points_.begin(), loop.points_.end(),
                           [&](const Point& p) { return p == loop.points_.front(); });
    });
    const std::vector<std::size_t> group = DrawingGroups({&pieces, &loops}, size);
    const std::size_t groups = group.empty() ? 0 : *std::max_element(group.begin(), group.end()) + 1;
    // Each group's pieces and loops, its join tolerance, and the finest
    // thinning of its curves.
    struct Members {
        std::vector<CPolyline> pieces, loops;
        double tol = 0, finest = kUnbounded;
    };
    std::vector<Members> members(groups);
    std::size_t index = 0;
    for (std::vector<CPolyline>* list : {&pieces, &loops})
        for (CPolyline& polyline : *list) {
            Members& m = members[group[index++]];
            (list == &pieces ? m.pieces : m.loops).push_back(std::move(polyline));
        }
    pieces.clear();
    loops.clear();
    // Each group is joined at the tolerance of its own size, whatever the
    // extent of the drawing it lies in: the size of its ink (DrawingSize,
    // which leaves out a line drawn far past the others), and no less than
    // the box of any polyline or curve in it (a plate drawn as one polyline
    // with a tab of LINEs on its side is the plate's size). Every curve is
    // thinned within 0.005 mm of the curve it draws and a fifth of that
    // tolerance (OutlineThinning), keeping the places where the group's
    // ends lie on it, so that ends that met the curve as drawn meet it
    // thinned.
    for (Members& m : members) {
        double side = 0;
        for (const std::vector<CPolyline>* list : {&m.pieces, &m.loops})
            for (const CPolyline& polyline : *list)
                if (polyline.Size() > 2) {
                    GroupBox box;
                    box.Take(polyline);
                    side = std::max(side, box.Side());
                }
        const bool alone = m.pieces.empty() && m.loops.size() == 1;
        m.tol = DrawingJoinTolerance(alone ? side : std::max(side, DrawingSize({&m.pieces, &m.loops})));
        std::vector<Point> ends;
        for (const CPolyline& piece : m.pieces)
            if (piece.Size() > 0) {
                ends.push_back(piece.First());
                ends.push_back(piece.Last());
            }
        std::sort(ends.begin(), ends.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        for (std::vector<CPolyline>* list : {&m.pieces, &m.loops})
            for (CPolyline& polyline : *list) {
                if (polyline.Size() <= 2) continue;
                const double thinning = OutlineThinning(m.tol, mmPerUnit, polyline);
                ReduceKeepingEnds(polyline, thinning, m.tol / 5, ends);
                m.finest = std::min(m.finest, thinning);
            }
    }
    // The groups that are arranged, largest first: whether a face a group's
    // lines close is material depends on the outlines round the group, and
    // those are of larger groups (or closed outlines alone): the group is
    // arranged knowing how many lie round it, so that it reads as its part
    // does inside one outline and its fills are told as all of them turn
    // them.
    std::vector<GroupBox> boxes(groups);
    std::vector<std::size_t> order;
    std::vector<std::pair<const CPolyline*, GroupBox>> around;
    for (std::size_t g = 0; g < groups; ++g) {
        for (const std::vector<CPolyline>* list : {&members[g].pieces, &members[g].loops})
            for (const CPolyline& polyline : *list) boxes[g].Take(polyline);
        if (members[g].pieces.empty() && members[g].loops.size() == 1) around.emplace_back(&members[g].loops[0], boxes[g]);
        else order.push_back(g);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].Side() > boxes[b].Side(); });
    // The join tolerance of the part round a group's point p: of the
    // nearest larger group with a closed outline that encloses p (larger
    // groups are arranged first, so their outlines are final), when it is
    // no more than 16 times the group's size (a plate round its holes, not
    // a sheet's frame round its parts); 0 for none.
    const auto tolAround = [&](std::size_t g, const Point& p) {
        constexpr double kPartShare = 16;
        double tol = 0, side = kUnbounded;
        for (std::size_t h = 0; h < groups; ++h) {
            const double s = boxes[h].Side();
            if (!(s > boxes[g].Side() && s < side && boxes[h].Holds(p))) continue;
            const std::vector<CPolyline>& outlines = members[h].loops;
            const auto encloses = [&](const CPolyline& loop) { return LoopEncloses(loop, p); };
            if (std::any_of(outlines.begin(), outlines.end(), encloses)) {
                tol = s <= kPartShare * boxes[g].Side() ? members[h].tol : 0;
                side = s;
            }
        }
        return tol;
    };
    // A closed outline drawn again near itself (a CIRCLE and a polygon
    // through it, as a program that writes no curves exports it, or a
    // square and four LINEs a hair off its sides) strays from it by its
    // chords: as far as 0.005 mm or 1/1600 of its size, five times over. A
    // group that is one outline drawn again inside a part is joined within
    // that much, up to the tolerance of the part round it, as the part
    // alone joins it. Only such a group: whether the outline round it is a
    // plate round a hole or a sheet's frame round a part cannot be told from
    // the outline (a frame round one part is a plate round a hole of its
    // shape), so nothing else a group holds (a tab, a mark, a gap) is joined
    // at any tolerance but its own, and a part reads alike alone, in a frame
    // and as a plate's feature.
    const auto drawnAgain = [&](const GroupBox& box) {
        constexpr double kChordsMm = 0.005, kChordsShare = 1.0 / 1600;
        return 5 * std::max(kChordsMm / mmPerUnit, kChordsShare * box.Side());
    };
    std::vector<ChainReport> reports(groups);
    for (const std::size_t g : order) {
        Members& m = members[g];
        double tol = m.tol;
        if (!m.loops.empty()) {
            const double stray = drawnAgain(boxes[g]);
            const double again = std::min(stray, tolAround(g, m.loops.front().points_.front()));
            if (again > tol && OneOutlineDrawnAgain(m.pieces, m.loops, stray)) tol = again;
        }
        int inside = 0;
        if (!m.pieces.empty()) {
            const Point& p = m.pieces.front().First();
            for (const auto& [loop, box] : around)
                if (box.Holds(p) && LoopEncloses(*loop, p)) ++inside;
        }
        ChainPolylines(m.pieces, m.loops, tol, widenings, report ? &reports[g] : nullptr, std::min(m.finest, tol / 5),
                       inside);
        for (const CPolyline& loop : m.loops) around.emplace_back(&loop, boxes[g]);
    }
    // The closed outlines alone first, as drawn, then those of the groups.
    std::vector<char> arranged(groups, 0);
    for (const std::size_t g : order) arranged[g] = 1;
    for (std::size_t g = 0; g < groups; ++g)
        if (!arranged[g]) loops.push_back(std::move(members[g].loops.front()));
    for (std::size_t g = 0; g < groups; ++g) {
        if (arranged[g])
            for (CPolyline& loop : members[g].loops) loops.push_back(std::move(loop));
        for (CPolyline& piece : members[g].pieces) pieces.push_back(std::move(piece));
        if (report) AddReport(*report, reports[g]);
    }
}

bool LoadDxfContours(const std::string& path, std::vector<CPolyline>& open, std::vector<CPolyline>& closed,
                     bool& metric, bool& unitsKnown, DxfLoadReport* report, ChainReport* left)
{
    DxfReader reader(true);
    const bool read = reader.ReadFile(ToWide(path));
    if (report) {
        report->insertsLeftOut = reader.InsertsLeftOut();
        report->errors = reader.Errors();
        report->refusal = reader.Refusal();
        report->leftOut = reader.LeftOut();
        report->pointLimit = reader.PointLimitError();
        report->unit = Utf8ToWideCopy(reader.UnitName());
    }
    if (!read) return false;
    unitsKnown = reader.UnitsKnown();
    if (unitsKnown) metric = reader.IsMetric();
    // The join tolerance follows the size of each group of pieces,
    // whatever the drawing's unit.
    std::vector<DxfBlock> layers = reader.TakeLayers();
    std::vector<const std::vector<CPolyline>*> lists;
    for (const DxfBlock& layer : layers) lists.push_back(&layer.polylines);
    const double size = DrawingSize(lists);
    if (report) report->joinTolerance = DrawingJoinTolerance(size);

    // One arrangement of the pieces of all layers: an outline may be drawn
    // on several.
    std::vector<CPolyline> pieces;
    std::vector<CPolyline> loops;
    for (DxfBlock& layer : layers)
        for (CPolyline& polyline : layer.polylines) (EndsMeet(polyline) ? loops : pieces).push_back(std::move(polyline));
    rivelto_extrude::JoinInGroups(pieces, loops, size, unitsKnown && reader.IsMetric() ? 1.0 : 25.4, kWidenings, left);
    if (left) rivelto_extrude::FindOutlinesInOpenRuns(pieces, loops, DrawingJoinTolerance(size), *left);
    rivelto_extrude::AppendOutlines(loops, closed);
    for (CPolyline& piece : pieces) open.push_back(std::move(piece));
    // Where the first open end lies in the drawing's own coordinates: the
    // reader delivers millimetres or inches.
    if (left) {
        left->firstOpenEnd /= reader.DeliveredScale();
        if (left->otherOpenEnd) *left->otherOpenEnd /= reader.DeliveredScale();
        left->firstGap /= reader.DeliveredScale();
        left->firstOpenFill /= reader.DeliveredScale();
        left->firstOpenFace /= reader.DeliveredScale();
        left->firstOvershoot /= reader.DeliveredScale();
        left->firstWideJoin /= reader.DeliveredScale();
        left->openRunEnd /= reader.DeliveredScale();
        left->openRunOtherEnd /= reader.DeliveredScale();
    }
    return true;
}

std::wstring InsertsLeftOutText(int count)
{
    if (count <= 0) return {};
    return TranslateText("Block references (INSERT) are not placed; left out of the part:") + L" " +
           std::to_wstring(count);
}

std::wstring EntitiesLeftOutText(const std::vector<std::wstring>& leftOut)
{
    if (leftOut.empty()) return {};
    std::wstring text =
        TranslateText("Entities that could not be read are left out of the part:") + L" " + std::to_wstring(leftOut.size());
    for (std::size_t i = 0; i < leftOut.size() && i < kMaxNamedEntities; ++i) text += L"\n" + leftOut[i];
    if (leftOut.size() > kMaxNamedEntities)
        text += L"\n" + TranslateText("and more:") + L" " + std::to_wstring(leftOut.size() - kMaxNamedEntities);
    return text;
}

namespace {

// A warning of the drawing's report: what is counted, how many, and where
// the first lies ("the first ... is at (x, y) mm").
std::wstring CountedText(const char* what, int count, const char* first, const Point& at, const DrawingAxes& axes)
{
    if (count <= 0) return {};
    return TranslateText(what) + L" " + std::to_wstring(count) + L"; " + TranslateText(first) + L" " +
           DrawingPointText(at, axes);
}

}  // namespace

std::wstring OpenPiecesText(const ChainReport& left, const DrawingAxes& axes)
{
    std::wstring text = CountedText("Pieces that close no outline are left out of the part:", left.openPieces,
                                    "the first open end is at", left.firstOpenEnd, axes);
    if (!text.empty() && left.otherOpenEnd)
        text += L", " + TranslateText("the other end of its run at") + L" " + DrawingPointText(*left.otherOpenEnd, axes);
    return text;
}

std::wstring NearGapsText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Pieces that come near closing an outline do not close it; area may be missing from the "
                       "part. Such pieces:",
                       left.nearPieces, "the first gap is at", left.firstGap, axes);
}

std::wstring OpenFillsText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Lines drawn across a hole leave open which strips between them are material; the part "
                       "keeps them as holes. Such strips:",
                       left.openFills, "the first is at", left.firstOpenFill, axes);
}

std::wstring OvershootsText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Lines that run a little past an outline, or stop a little short of one, are read as ending "
                       "on it, closing the faces beside them. Such lines:",
                       left.overshoots, "the first face is at", left.firstOvershoot, axes);
}

std::wstring WideJoinsText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Ends that stop short of each other by more than the drawing's join tolerance are joined "
                       "across the gap, closing an outline; check the part there. Such joins:",
                       left.wideJoins, "the first is at", left.firstWideJoin, axes);
}

std::wstring OutlinesInOpenRunsText(const ChainReport& left, const DrawingAxes& axes)
{
    std::wstring text = CountedText("Outlines inside pieces that close no outline are read as if those pieces were not "
                                    "drawn: a plate drawn open is left out and its holes are read as parts. Such "
                                    "outlines:",
                                    left.outlinesInOpenRuns, "the first piece's open ends are at", left.openRunEnd,
                                    axes);
    if (!text.empty())
        text += L" " + TranslateText("and") + L" " + DrawingPointText(left.openRunOtherEnd, axes);
    return text;
}

std::wstring OpenFacesText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Lines that meet other pieces only where they end leave open whether the faces they bound "
                       "are material; the part takes them as the outlines around them make them. Such faces:",
                       left.openFaces, "the first is at", left.firstOpenFace, axes);
}

bool rivelto_extrude::Encloses(const std::vector<Point>& q, const Point& p)
{
    bool in = false;
    for (std::size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
        if ((q[i].y > p.y) != (q[j].y > p.y) && p.x < q[j].x + (q[i].x - q[j].x) * (p.y - q[j].y) / (q[i].y - q[j].y))
            in = !in;
    return in;
}
