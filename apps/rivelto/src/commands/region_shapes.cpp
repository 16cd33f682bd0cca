/*
 * Turns clicked points into region outlines and into the strips drawn while the user is still
 * clicking. ShapeOf folds the keep-out modes onto the machine ones, so the switches handle one set
 * of shapes. Stored outline and preview share the same corner and circle functions, but the
 * preview closes its strip while the stored outline leaves the repeated point out. Polygons are
 * not built by TwoClickRegion, which returns an empty line for them.
 */
#include "commands/region_shapes.h"

#include "rivelto/job.h"
#include "rv/translate.h"

#include <cmath>
#include <numbers>

bool IsRegionShapeCode(int code)
{
    return (code >= 1 && code <= 4) || (code >= 6 && code <= 9);
}

bool IsExclusionMode(RegionMode mode)
{
    return static_cast<int>(mode) >= 6;
}

RegionMode ShapeOf(RegionMode mode)
{
    const int code = static_cast<int>(mode);
    // ExcludeCircle, 8, becomes 8 - 5 = 3, Circle; codes below 6 pass through unchanged.
    return static_cast<RegionMode>(code >= 6 ? code - 5 : code);
}

const char* RegionInstruction(RegionMode mode)
{
    switch (ShapeOf(mode)) {
    case RegionMode::CenterRectangle:
        return "Click on center and corner";
    case RegionMode::CornerRectangle:
        return "Click on two corners";
    case RegionMode::Circle:
        return "Click on center and edge";
    case RegionMode::Polygon:
        return "Click on each point.  Right click to end polyline.";
    default:
        return "";
    }
}

std::vector<Point> CornerRectangle(const Point& a, const Point& b)
{
    const Point dx(b.x - a.x, 0, 0);
    const Point dy(0, b.y - a.y, 0);
    return {a, a + dx, b, a + dy};
}

std::vector<Point> CenterRectangle(const Point& c, const Point& k)
{
    const Point dx(k.x - c.x, 0, 0);
    const Point dy(0, k.y - c.y, 0);
    const Point a = c - dx - dy;
    // For c = (10, 10) and k = (13, 12), dx is 3 and dy is 2, so a = (7, 8) and the corners are
    // (7, 8), (13, 8), (13, 12) and (7, 12).
    return {a, a + dx * 2.0, a + dx * 2.0 + dy * 2.0, a + dy * 2.0};
}

std::vector<Point> CirclePoints(const Point& c, const Point& e, int count, int divisions)
{
    // The radius takes in a z difference between the two points, though the circle itself is laid
    // flat at c's z.
    const double r = std::hypot(std::hypot(e.x - c.x, e.y - c.y), e.z - c.z);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // With 100 divisions the last of 100 points, i = 99, stands at 356.4 degrees, short of the
        // first; with 99 it comes to a full turn and closes the strip.
        const double theta = i * 2.0 * std::numbers::pi / divisions;
        points.emplace_back(c.x + r * std::cos(theta), c.y + r * std::sin(theta), c.z);
    }
    return points;
}

namespace {

CPolyline MakePolyline(const std::vector<Point>& points)
{
    CPolyline line;
    for (const Point& p : points) line.Add(p);
    return line;
}

}  // namespace

CPolyline TwoClickRegion(RegionMode mode, const Point& first, const Point& second)
{
    switch (ShapeOf(mode)) {
    case RegionMode::CenterRectangle:
        return MakePolyline(CenterRectangle(first, second));
    case RegionMode::CornerRectangle:
        return MakePolyline(CornerRectangle(first, second));
    case RegionMode::Circle:
        return MakePolyline(CirclePoints(first, second, 100, 100));
    default:
        return {};
    }
}

RegionPreview MakeRegionPreview(RegionMode mode, const std::vector<Point>& points, bool startSet, const Point& start,
                                const Point& mouse)
{
    RegionPreview preview;
    const RegionMode shape = ShapeOf(mode);
    if (shape == RegionMode::Polygon) {
        if (points.size() == 1) {
            const Point& p = points.front();
            preview.shape = {p - Point(0.25, 0, 0), p + Point(0.25, 0, 0), p - Point(0, 0.25, 0),
                             p + Point(0, 0.25, 0)};
            preview.guide = {p, mouse};
        } else if (points.size() == 2) {
            preview.shape = points;
            preview.guide = {points[1], mouse};
        } else if (points.size() > 2) {
            preview.shape = points;
            // The guide runs from the first point through the mouse to the last: the two edges
            // that would close the polygon if the mouse's point were added.
            preview.guide = {points.front(), mouse, points.back()};
        }
        return preview;
    }
    if (!startSet) return preview;
    switch (shape) {
    case RegionMode::CornerRectangle:
        preview.shape = CornerRectangle(start, mouse);
        preview.shape.push_back(preview.shape.front());
        break;
    case RegionMode::CenterRectangle:
        preview.shape = CenterRectangle(start, mouse);
        preview.shape.push_back(preview.shape.front());
        break;
    case RegionMode::Circle:
        preview.shape = CirclePoints(start, mouse, 100, 99);
        break;
    default:
        break;
    }
    return preview;
}

std::vector<std::wstring> RegionRows(const CJob& job)
{
    std::vector<std::wstring> rows;
    const std::wstring region = TranslateText("Region ");
    const std::wstring exclude = TranslateText("Exclude ");
    // The machine rows come first because RemoveRegionRow reads a row number in that order.
    for (std::size_t i = 0; i < job.MachineBoundary().size(); ++i) rows.push_back(region + std::to_wstring(i + 1));
    for (std::size_t i = 0; i < job.MachineExclusion().size(); ++i) rows.push_back(exclude + std::to_wstring(i + 1));
    return rows;
}
