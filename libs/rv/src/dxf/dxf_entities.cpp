// The simple entities: POINT, LINE, CIRCLE, ARC, ELLIPSE and INSERT.
#include "rv/dxf_reader.h"

#include "rv/translate.h"

#include "dxf/dxf_ocs.h"
#include "dxf/dxf_vertices.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <numbers>

namespace rv::dxf {

ObjectAxes ArbitraryAxis(const Point& n)
{
    ObjectAxes axes;
    axes.az = n;
    if (!axes.az.TryMakeUnit()) return ObjectAxes();
    const Point& z = axes.az;
    axes.ax = std::fabs(z.x) < 1.0 / 64 && std::fabs(z.y) < 1.0 / 64 ? Point(0, 1, 0).Cross(z) : Point(0, 0, 1).Cross(z);
    axes.ax.TryMakeUnit();
    axes.ay = z.Cross(axes.ax);
    axes.ay.TryMakeUnit();
    return axes;
}

}  // namespace rv::dxf

namespace {

// The constant the format's tessellations use for a full turn.
constexpr double kTurn = 6.28318530718;

// The z of a point (groups 30, 31) is optional in the format, which lets a
// writer leave it out for 0, as LibreCAD's part library does: the readers
// below start every z at 0 and take the group only when it is there.

// Most points of one tessellated ARC. A full turn in this many equal steps
// stays within a chord tolerance of 0.001 up to a radius of 2e6 (two
// kilometres in millimetres), beyond any machine; a larger count would only
// let a few bytes of a damaged drawing ask for gigabytes.
constexpr double kMaxArcPoints = 1e5;

// The extrusion direction when all of 210, 220 and 230 are given.
bool FindExtrusion(const DxfGroupQueue& groups, Point& n)
{
    return FindGroupValue(groups, 210, n.x) && FindGroupValue(groups, 220, n.y) && FindGroupValue(groups, 230, n.z);
}

void CopyLayer(const DxfGroupQueue& groups, DxfBlock& block)
{
    std::string layer;
    if (FindGroupText(groups, 8, layer) && !layer.empty()) block.layer = layer;
}

}  // namespace

void DxfReader::AddEntityError(const char* text, const std::wstring& cause)
{
    AddError(cause.empty() ? TranslateText(text) : TranslateText(text) + L": " + cause, entityLine_);
}

void DxfReader::AddMissingGroupError(const char* text, int code, const char* what)
{
    AddEntityError(text, TranslateText("missing group") + L" " + std::to_wstring(code) + L" (" + TranslateText(what) +
                             L")");
}

bool DxfReader::ReadRequired(const char* text, const DxfGroupQueue& entity,
                             std::initializer_list<RequiredGroup> required)
{
    for (const RequiredGroup& group : required) {
        if (FindGroupValue(entity, group.code, *group.value)) continue;
        AddMissingGroupError(text, group.code, group.what);
        return false;
    }
    return true;
}

bool DxfReader::ReadPoint(DxfGroupQueue& groups, DxfBlock& block)
{
    const DxfGroupQueue entity = CollectEntityGroups(groups);
    CopyLayer(entity, block);
    Point p;
    if (!ReadRequired("Point error", entity, {{10, "x", &p.x}, {20, "y", &p.y}})) return false;
    FindGroupValue(entity, 30, p.z);
    if (!TakePoints(1)) return false;
    block.points.push_back(p);
    return true;
}

bool DxfReader::ReadLine(DxfGroupQueue& groups, DxfBlock& block)
{
    const DxfGroupQueue entity = CollectEntityGroups(groups);
    Point a, b;
    if (!ReadRequired("Line error", entity,
                      {{10, "start x", &a.x}, {20, "start y", &a.y}, {11, "end x", &b.x}, {21, "end y", &b.y}}))
        return false;
    FindGroupValue(entity, 30, a.z);
    FindGroupValue(entity, 31, b.z);
    if (!TakePoints(2)) return false;
    CPolyline line;
    line.Add(a);
    line.Add(b);
    block.polylines.push_back(std::move(line));
    CopyLayer(entity, block);
    return true;
}

bool DxfReader::ReadCircle(DxfGroupQueue& groups, DxfBlock& block)
{
    const DxfGroupQueue entity = CollectEntityGroups(groups);
    CopyLayer(entity, block);
    Point c;
    double r = 0;
    if (!ReadRequired("Circle error", entity, {{10, "centre x", &c.x}, {20, "centre y", &c.y}, {40, "radius", &r}}))
        return false;
    FindGroupValue(entity, 30, c.z);
    if (!TakePoints(tessellate_ ? 200 : 1)) return false;
    if (!tessellate_) {
        block.circles.push_back({c, r});
        return true;
    }
    // The centre and elevation are in the circle's own coordinate system:
    // a mirrored circle (extrusion (0, 0, −1)) lies at (−x, y).
    Point n(0, 0, 1);
    FindExtrusion(entity, n);
    const rv::dxf::ObjectAxes axes = rv::dxf::ArbitraryAxis(n);
    CPolyline circle;
    circle.Reserve(200);
    for (int i = 0; i < 200; ++i) {
        const double a = kTurn * i / 199;
        circle.Add(axes.ToWorld(Point(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z)));
    }
    block.polylines.push_back(std::move(circle));
    return true;
}

bool DxfReader::ReadArc(DxfGroupQueue& groups, DxfBlock& block)
{
    const DxfGroupQueue entity = CollectEntityGroups(groups);
    CopyLayer(entity, block);
    Point c;
    double r = 0, startDeg = 0, endDeg = 0;
    if (!ReadRequired("Arc error", entity,
                      {{10, "centre x", &c.x},
                       {20, "centre y", &c.y},
                       {40, "radius", &r},
                       {50, "start angle", &startDeg},
                       {51, "end angle", &endDeg}}))
        return false;
    FindGroupValue(entity, 30, c.z);
    Point n(0, 0, 1);
    const bool extruded = FindExtrusion(entity, n);
    if (!tessellate_) {
        if (!TakePoints(1)) return false;
        block.arcs.push_back({c, n, r, startDeg, endDeg});
        return true;
    }
    const rv::dxf::ObjectAxes axes = extruded ? rv::dxf::ArbitraryAxis(n) : rv::dxf::ObjectAxes();

    if (startDeg > endDeg) endDeg += 360.0;
    const double start = kTurn * startDeg / 360.0;
    const double sweep = kTurn * endDeg / 360.0 - start;
    // At least 200 points, as a CIRCLE, also for a radius within the chord
    // tolerance: a fillet of a drawing in metres is no less drawn.
    double steps = std::fabs(sweep) / std::acos(1.0 - drawingTolerance_ / r);
    if (!(steps >= 200.0)) steps = 200.0;  // also for a NaN count (zero radius and tolerance)
    if (steps > kMaxArcPoints) steps = kMaxArcPoints;
    const int m = static_cast<int>(std::ceil(steps));
    if (!TakePoints(static_cast<std::size_t>(m))) return false;
    CPolyline arc;
    arc.Reserve(m);
    for (int k = 0; k < m; ++k) {
        const double a = start + sweep * k / (m - 1);
        const double x = c.x + r * std::cos(a), y = c.y + r * std::sin(a);
        arc.Add(axes.ax * x + axes.ay * y);
    }
    block.polylines.push_back(std::move(arc));
    return true;
}

bool DxfReader::ReadEllipse(DxfGroupQueue& groups, DxfBlock& block)
{
    const DxfGroupQueue entity = CollectEntityGroups(groups);
    CopyLayer(entity, block);
    Point c;
    double mx = 0, my = 0, ratio = 0, start = 0, end = 0;
    if (!ReadRequired("Ellipse error", entity,
                      {{10, "centre x", &c.x},
                       {20, "centre y", &c.y},
                       {11, "major axis x", &mx},
                       {21, "major axis y", &my},
                       {40, "ratio of the axes", &ratio},
                       {41, "start parameter", &start},
                       {42, "end parameter", &end}}))
        return false;
    // The minor axis is the ratio times the major one: a ratio beyond
    // (0, 1] is no ellipse a drawing program writes.
    if (!(ratio > 0.0 && ratio <= 1.0)) {
        std::string given;
        FindGroupText(entity, 40, given);
        AddEntityError("Ellipse error", TranslateText("ratio of the axes not within (0, 1]:") + L" " +
                                            rv::dxf::ShownName(given));
        return false;
    }
    FindGroupValue(entity, 30, c.z);
    if (!TakePoints(tessellate_ ? 200 : 1)) return false;
    if (!tessellate_) {
        block.ellipses.push_back({c, ratio, mx, my, start, end});
        return true;
    }
    // The ellipse runs counter-clockwise about its extrusion direction from
    // the start parameter to the end one, through 2π when the end is smaller.
    if (end < start) end += 2 * std::numbers::pi;
    // Minor axis: ratio × (N × major); with N = (0, 0, 1) that is
    // ratio × (−my, mx), with N = (0, 0, −1) the mirror image.
    Point n(0, 0, 1);
    Point minor(-ratio * my, ratio * mx, 0);
    if (FindExtrusion(entity, n) && n.TryMakeUnit()) minor = n.Cross(Point(mx, my, 0)) * ratio;
    CPolyline ellipse;
    ellipse.Reserve(200);
    for (int i = 0; i < 200; ++i) {
        const double t = start + (end - start) * i / 199;
        ellipse.Add(c.x + mx * std::cos(t) + minor.x * std::sin(t), c.y + my * std::cos(t) + minor.y * std::sin(t), 0.0);
    }
    block.polylines.push_back(std::move(ellipse));
    return true;
}

bool DxfReader::ReadInsert(DxfGroupQueue& groups, DxfBlock&)
{
    const int line = groups.empty() ? 0 : groups.front().line;
    const DxfGroupQueue entity = CollectEntityGroups(groups);
    InsertTransform placement;
    std::string name, handle;
    const bool complete = FindGroupValue(entity, 10, placement.offset.x) &&
                          FindGroupValue(entity, 20, placement.offset.y) && FindGroupText(entity, 2, name);
    FindGroupValue(entity, 30, placement.offset.z);
    if (!complete) {
        AddEntityError("Insert Block Error");
        return false;
    }
    FindGroupValue(entity, 41, placement.scale.x);
    FindGroupValue(entity, 42, placement.scale.y);
    FindGroupValue(entity, 43, placement.scale.z);
    FindGroupValue(entity, 50, placement.rotation);
    FindGroupText(entity, 5, handle);
    AddEntityError("INSERT BLOCK NOT IMPLEMENTED");
    spdlog::info("INSERT BLOCK NOT IMPLEMENTED LINE:{} for HANDLE: {}, ", line, handle);
    return true;
}
