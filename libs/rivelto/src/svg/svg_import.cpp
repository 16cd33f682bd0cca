#include "rivelto/svg_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>

#include <spdlog/spdlog.h>

#include "rivelto/drawing_scale.h"
#include "rivelto/svg_drawing.h"
#include "rv/polyline.h"

namespace {

constexpr double kInchPerPoint = 1.0 / kSvgPointsPerInch;

// FlattenPath that stops, returning false, once the polyline holds more
// than `limit` points; it checks after every cubic piece, and one piece adds
// at most 4096. Each piece is halved in single precision relative to its
// own start, as fine for a part far out on a sheet as for the part alone at
// the origin, and alike wherever the same piece is drawn; every piece ends
// at its own end point exactly, so that subpaths that meet keep meeting.
bool FlattenPathWithin(CPolyline& polyline, const float* points, int count, bool closed, float tolerance,
                       std::size_t limit)
{
    if (count < 1) return true;
    if (!closed) polyline.Add(points[0], points[1], 0.0);
    // Whole pieces only: a list that is not 1 + 3n points long loses its tail.
    for (int i = 0; i + 3 < count; i += 3) {
        const float* p = points + 2 * i;
        const double mx = p[0], my = p[1];
        float q[8];
        for (int k = 0; k < 8; k += 2) {
            q[k] = static_cast<float>(p[k] - mx);
            q[k + 1] = static_cast<float>(p[k + 1] - my);
        }
        const int from = polyline.Size();
        FlattenCubic(polyline, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], tolerance, 0);
        for (int k = from; k < polyline.Size(); ++k) {
            polyline.points_[static_cast<std::size_t>(k)].x += mx;
            polyline.points_[static_cast<std::size_t>(k)].y += my;
        }
        polyline.points_.back() = Point(p[6], p[7], 0.0);
        if (static_cast<std::size_t>(polyline.Size()) > limit) return false;
    }
    if (closed) polyline.Add(points[0], points[1], 0.0);
    return static_cast<std::size_t>(polyline.Size()) <= limit;
}

// The box of the curve a cubic piece draws, not of its control points:
// its ends and the places where it turns back in x or in y, the roots in
// (0, 1) of the derivative (a t^2 + 2 b t + c per axis).
struct CurveBox {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;

    void Take(double x, double y)
    {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }

    void TakeCubic(const float* p)
    {
        Take(p[0], p[1]);
        Take(p[6], p[7]);
        for (int axis = 0; axis < 2; ++axis) {
            const double v0 = p[axis], v1 = p[2 + axis], v2 = p[4 + axis], v3 = p[6 + axis];
            const double a = v3 - 3 * v2 + 3 * v1 - v0, b = v2 - 2 * v1 + v0, c = v1 - v0;
            double roots[2];
            int count = 0;
            if (std::fabs(a) <= 1e-12 * (std::fabs(b) + std::fabs(c))) {
                if (b != 0) roots[count++] = -c / (2 * b);
            } else {
                const double disc = b * b - a * c;
                if (disc >= 0) {
                    const double root = std::sqrt(disc);
                    roots[count++] = (-b + root) / a;
                    roots[count++] = (-b - root) / a;
                }
            }
            for (int k = 0; k < count; ++k) {
                const double t = roots[k];
                if (!(t > 0 && t < 1)) continue;
                const double s = 1 - t;
                const auto at = [&](int i) {
                    return s * s * s * p[i] + 3 * s * s * t * p[2 + i] + 3 * s * t * t * p[4 + i] +
                           t * t * t * p[6 + i];
                };
                Take(at(0), at(1));
            }
        }
    }
};

// The box of the curve of a subpath's whole cubic pieces (points); empty
// (x0 > x1) for a subpath without one.
CurveBox SubpathBox(const SvgPath& path)
{
    CurveBox box;
    for (int i = 0; i + 3 < path.PointCount(); i += 3) box.TakeCubic(path.xy.data() + 2 * i);
    return box;
}

}  // namespace

float SvgPathFlatness(const SvgPath& path, double drawingSide)
{
    const CurveBox box = SubpathBox(path);
    if (!(box.x0 <= box.x1)) return kSvgFlatness;
    const auto tenth = [](double size) { return static_cast<float>(DrawingJoinTolerance(size) / 10); };
    const float own = tenth(std::max(box.x1 - box.x0, box.y1 - box.y0));
    return std::min(std::max(own, std::min(kSvgFlatness / 2, tenth(drawingSide))), kSvgFlatness);
}

namespace {

// The paths of the drawing, each flattened once within its own flatness
// (SvgPathFlatness) and scaled to inches, appended to the lists; false,
// with the refusal told, once they pass the point limit.
bool FlattenDrawing(const SvgDrawing& drawing, std::size_t pointLimit, SvgLoadReport& told,
                    std::vector<CPolyline>& closed, std::vector<CPolyline>& open)
{
    // The box of all the drawing's curves.
    CurveBox all;
    for (const SvgShape& shape : drawing.shapes)
        for (const SvgPath& svgPath : shape.paths) {
            const CurveBox box = SubpathBox(svgPath);
            if (!(box.x0 <= box.x1)) continue;
            all.Take(box.x0, box.y0);
            all.Take(box.x1, box.y1);
        }
    const double drawingSide = all.x0 <= all.x1 ? std::max(all.x1 - all.x0, all.y1 - all.y0) : 0.0;
    std::size_t points = 0;
    for (const SvgShape& shape : drawing.shapes) {
        const std::string place = "the " + shape.element + " element at line " + std::to_string(shape.line);
        for (const SvgPath& svgPath : shape.paths) {
            CPolyline polyline;
            if (!FlattenPathWithin(polyline, svgPath.xy.data(), svgPath.PointCount(), svgPath.closed,
                                   SvgPathFlatness(svgPath, drawingSide), pointLimit - points)) {
                told.refusal = "SVG image refused: its outlines flatten to more than " + std::to_string(pointLimit) +
                               " points, passed at " + place + ".";
                spdlog::info("{}", told.refusal);
                return false;
            }
            if (polyline.Size() == 0) continue;
            points += static_cast<std::size_t>(polyline.Size());
            polyline.Scale(kInchPerPoint);
            if (!svgPath.closed && told.firstOpen.empty()) told.firstOpen = place;
            (svgPath.closed ? closed : open).push_back(std::move(polyline));
        }
    }
    return true;
}

bool FiniteBox(const BoundingBox& box)
{
    return box.IsValid() && std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
           std::isfinite(box.max.y);
}

// Two outlines within d of each other both ways have boxes whose sides lie
// within d of each other.
bool BoxesWithin(const BoundingBox& a, const BoundingBox& b, double d)
{
    return std::fabs(a.min.x - b.min.x) <= d && std::fabs(a.min.y - b.min.y) <= d &&
           std::fabs(a.max.x - b.max.x) <= d && std::fabs(a.max.y - b.max.y) <= d;
}

// Which of the outlines stay when each one that lies within `distance` of
// one kept before it, both ways, goes (RemoveDuplicateContours).
std::vector<char> KeptOutlines(const std::vector<const CPolyline*>& outlines, double distance)
{
    std::vector<char> kept(outlines.size(), 1);
    std::vector<std::size_t> keptIndex;
    std::vector<BoundingBox> keptBoxes;
    std::multimap<double, std::size_t> keptByMinX;  // finite boxes only, by their place in keptIndex
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const CPolyline& candidate = *outlines[i];
        const BoundingBox box = candidate.GetBoundingBox();
        bool duplicate = false;
        if (FiniteBox(box)) {
            for (auto it = keptByMinX.lower_bound(box.min.x - distance);
                 !duplicate && it != keptByMinX.end() && it->first <= box.min.x + distance; ++it) {
                const std::size_t k = it->second;
                const CPolyline& other = *outlines[keptIndex[k]];
                duplicate = BoxesWithin(keptBoxes[k], box, distance) &&
                            other.MaxDistanceXYLimited(candidate, distance) < distance &&
                            candidate.MaxDistanceXYLimited(other, distance) < distance;
            }
            if (!duplicate) keptByMinX.emplace(box.min.x, keptIndex.size());
        }
        if (duplicate) {
            kept[i] = 0;
            continue;
        }
        keptIndex.push_back(i);
        keptBoxes.push_back(box);
    }
    return kept;
}

// Keeps the outlines marked kept, in their order.
void KeepMarked(std::vector<CPolyline>& outlines, const std::vector<char>& kept)
{
    std::size_t next = 0;
    for (std::size_t i = 0; i < outlines.size(); ++i)
        if (kept[i]) {
            if (next != i) outlines[next] = std::move(outlines[i]);
            ++next;
        }
    outlines.resize(next);
}

// Closed outlines within the join tolerance of their own group of paths
// (DrawingGroups, the open paths among them) of each other are one drawn
// twice, as in a DXF drawing, at any scale: on a large sheet the outlines
// of a small part are measured by the part's size, not by the sheet's.
// Never farther apart than kSvgDuplicateDistance. The order of those kept
// stays.
void RemoveDuplicatesInGroups(std::vector<CPolyline>& closed, const std::vector<CPolyline>& open, double size)
{
    const std::vector<std::size_t> group = DrawingGroups({&closed, &open}, size);
    const std::size_t groups = group.empty() ? 0 : *std::max_element(group.begin(), group.end()) + 1;
    // Each group's paths by their place, the closed ones first, and how
    // many are closed.
    std::vector<std::vector<std::size_t>> pathsOf(groups);
    std::vector<std::size_t> closedIn(groups, 0);
    for (std::size_t i = 0; i < group.size(); ++i) {
        pathsOf[group[i]].push_back(i);
        if (i < closed.size()) ++closedIn[group[i]];
    }
    std::vector<char> kept(closed.size(), 1);
    for (std::size_t g = 0; g < groups; ++g) {
        if (closedIn[g] < 2) continue;
        std::vector<CPolyline> paths;  // the group's, to measure
        std::vector<const CPolyline*> outlines;
        for (const std::size_t i : pathsOf[g]) {
            paths.push_back(i < closed.size() ? closed[i] : open[i - closed.size()]);
            if (i < closed.size()) outlines.push_back(&closed[i]);
        }
        const double tolerance = DrawingJoinTolerance(DrawingSize({&paths}));
        const std::vector<char> keep =
            KeptOutlines(outlines, std::min(static_cast<double>(kSvgDuplicateDistance), tolerance));
        for (std::size_t k = 0; k < keep.size(); ++k) kept[pathsOf[g][k]] = keep[k];
    }
    KeepMarked(closed, kept);
}

}  // namespace

float DistanceToSegmentSquared(float x, float y, float px, float py, float qx, float qy)
{
    const float ux = qx - px, uy = qy - py;
    const float length2 = ux * ux + uy * uy;
    float t = ux * (x - px) + uy * (y - py);
    if (length2 > 0.0f) t /= length2;
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const float dx = px + t * ux - x, dy = py + t * uy - y;
    return dx * dx + dy * dy;
}

void FlattenCubic(CPolyline& polyline, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                  float tolerance, int level)
{
    const float x12 = (x1 + x2) * 0.5f, y12 = (y1 + y2) * 0.5f;
    const float x23 = (x2 + x3) * 0.5f, y23 = (y2 + y3) * 0.5f;
    const float x34 = (x3 + x4) * 0.5f, y34 = (y3 + y4) * 0.5f;
    const float x123 = (x12 + x23) * 0.5f, y123 = (y12 + y23) * 0.5f;
    const float x234 = (x23 + x34) * 0.5f, y234 = (y23 + y34) * 0.5f;
    const float x1234 = (x123 + x234) * 0.5f, y1234 = (y123 + y234) * 0.5f;

    // The middle point alone misses an S-shaped piece, whose middle lies on
    // the chord while its bends do not: the control points bound the bends.
    const float limit = tolerance * tolerance;
    const bool flat = DistanceToSegmentSquared(x1234, y1234, x1, y1, x4, y4) <= limit &&
                      DistanceToSegmentSquared(x2, y2, x1, y1, x4, y4) <= limit &&
                      DistanceToSegmentSquared(x3, y3, x1, y1, x4, y4) <= limit;
    if (flat || level >= kSvgMaxFlattenLevel) {
        polyline.Add(x4, y4, 0.0);
        return;
    }
    FlattenCubic(polyline, x1, y1, x12, y12, x123, y123, x1234, y1234, tolerance, level + 1);
    FlattenCubic(polyline, x1234, y1234, x234, y234, x34, y34, x4, y4, tolerance, level + 1);
}

void FlattenPath(CPolyline& polyline, const float* points, int count, bool closed, float tolerance)
{
    FlattenPathWithin(polyline, points, count, closed, tolerance, std::numeric_limits<std::size_t>::max());
}

bool RemoveDuplicateContours(std::vector<CPolyline>& outlines, double distance)
{
    std::vector<const CPolyline*> all;
    for (const CPolyline& outline : outlines) all.push_back(&outline);
    const std::vector<char> kept = KeptOutlines(all, distance);
    KeepMarked(outlines, kept);
    return true;
}

bool LoadSvgPaths(const std::string& path, std::vector<CPolyline>& closed, std::vector<CPolyline>& open)
{
    return LoadSvgPaths(path, closed, open, kSvgPointLimit);
}

bool LoadSvgPaths(const std::string& path, std::vector<CPolyline>& closed, std::vector<CPolyline>& open,
                  std::size_t pointLimit, SvgLoadReport* report)
{
    SvgLoadReport scratch;
    SvgLoadReport& told = report ? *report : scratch;
    told = SvgLoadReport();
    SvgDrawing drawing;
    std::string message;
    if (!ReadSvgDrawing(path, drawing, message)) {
        spdlog::info("{}", message);
        told.refusal = message;
        return false;
    }
    told.shapes = drawing.shapes.size();
    told.unit = drawing.unit;
    told.pointsPerUnit = drawing.pointsPerUnit;
    std::vector<CPolyline> newClosed, newOpen;
    if (!FlattenDrawing(drawing, pointLimit, told, newClosed, newOpen)) return false;
    const double size = DrawingSize({&newClosed, &newOpen});
    RemoveDuplicatesInGroups(newClosed, newOpen, size);
    for (CPolyline& p : newClosed) closed.push_back(std::move(p));
    for (CPolyline& p : newOpen) open.push_back(std::move(p));
    return true;
}
