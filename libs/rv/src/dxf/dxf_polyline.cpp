// LWPOLYLINE and POLYLINE with their bulges.
#include "rv/dxf_reader.h"

#include "dxf/dxf_groups.h"
#include "dxf/dxf_numbers.h"
#include "dxf/dxf_ocs.h"

#include <spdlog/spdlog.h>

#include <cmath>

using rv::dxf::Is;

namespace {

// A flag value with bit 0 set; negative values never count.
bool IsOddFlag(double value)
{
    return value >= 0 && value < 2147483647.0 && static_cast<int>(value) % 2 == 1;
}

// A number that a group may or may not have given.
struct Given {
    double value = 0.0;
    bool set = false;

    Given& operator=(double v)
    {
        value = v;
        set = true;
        return *this;
    }
    void Reset() { *this = Given(); }
};

// The extrusion direction as its groups arrive, in any order.
struct Extrusion {
    Point n{0, 0, 1};
    int seen = 0;  // one bit per group 210, 220, 230

    void Take(const DxfGroup& g)
    {
        const double v = rv::dxf::ParseDouble(g.text);
        if (g.code == 210) {
            n.x = v;
            seen |= 1;
        } else if (g.code == 220) {
            n.y = v;
            seen |= 2;
        } else if (g.code == 230) {
            n.z = v;
            seen |= 4;
        }
    }
    // The polyline's points are in its object coordinate system; mapped to
    // the world when all three groups were given.
    void ToWorld(CPolyline& polyline) const
    {
        if (seen != 7) return;
        const rv::dxf::ObjectAxes axes = rv::dxf::ArbitraryAxis(n);
        if (axes.IsWorld()) return;
        for (Point& p : polyline.points_) p = axes.ToWorld(p);
    }
};

}  // namespace

bool DxfReader::AddBulgeArc(const Point& p, const Point& q, double bulge, CPolyline& polyline)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(chord) || chord == 0.0) return true;
    // The bulge is tan(θ/4): the arc's middle lies |bulge| · chord / 2 from
    // the chord, and no point of the arc farther. Within the tolerance the
    // chord is the arc (also for a NaN bulge).
    if (!(std::fabs(bulge) * chord / 2.0 > drawingTolerance_)) return true;
    const double theta = 4.0 * std::atan(bulge);  // included angle, counter-clockwise when positive
    const double radius = std::fabs(0.5 * chord / std::sin(theta / 2.0));

    // The centre lies on the chord's perpendicular bisector, at h from the
    // chord's middle on the side the bulge's sign and size choose.
    double h = std::sqrt(std::max(0.0, radius * radius - 0.25 * chord * chord));
    if ((theta < 0.0) != (std::fabs(bulge) > 1.0)) h = -h;
    const double cx = (p.x + q.x) / 2.0 - h * dy / chord;
    const double cy = (p.y + q.y) / 2.0 + h * dx / chord;

    // n equal steps of θ/n, each within the tolerance of its chord; the
    // points strictly between p and q.
    int n = 20;
    if (radius > drawingTolerance_) {
        const double steps = std::floor(std::fabs(theta) / std::acos(1.0 - drawingTolerance_ / radius) + 0.5);
        n = steps < 1.0 ? 1 : (steps > 1e6 ? 1000000 : static_cast<int>(steps));
    }
    if (!TakePoints(static_cast<std::size_t>(n - 1))) return false;
    for (int k = 1; k < n; ++k) {
        const double phi = k * theta / n;
        const double c = std::cos(phi), s = std::sin(phi);
        polyline.Add(cx + c * (p.x - cx) - s * (p.y - cy), cy + c * (p.y - cy) + s * (p.x - cx), p.z);
    }
    return true;
}

bool DxfReader::ReadPolyline(DxfGroupQueue& groups, DxfBlock& block)
{
    spdlog::info("DXF ReadPolyline on line {}", groups.empty() ? 0 : groups.front().line);
    CPolyline polyline;
    bool closed = false;
    Point previous;
    Given previousBulge;
    Extrusion extrusion;

    // A vertex without one of its coordinates: the group it lacks and what
    // it holds. The polyline is then not drawn, and named.
    int missingCode = 0;
    const char* missingWhat = nullptr;
    const auto lacks = [&](int code, const char* what) {
        if (missingCode != 0) return;
        missingCode = code;
        missingWhat = what;
    };

    // False at the drawing's point limit.
    const auto addVertex = [&](const Point& v, Given bulge) {
        if (previousBulge.set && !AddBulgeArc(previous, v, previousBulge.value, polyline)) return false;
        if (!TakePoints(1)) return false;
        polyline.Add(v);
        previous = v;
        previousBulge = bulge;
        return true;
    };

    // Before the data: the layer, and the extrusion direction of a classic
    // polyline. The first group of the lightweight or the classic form
    // starts the data.
    for (;;) {
        if (groups.empty()) return false;
        if (groups.front().code == 0) break;  // no data at all
        const DxfGroup g = std::move(groups.front());
        groups.pop_front();
        if (g.code == 8) {
            block.layer = g.text;
        } else if (Is(g, 100, "AcDb3dPolyline")) {
            spdlog::info("UNIMPLEMENTED: AcDb3dPolyline");
        } else if (g.code == 210 || g.code == 220 || g.code == 230) {
            extrusion.Take(g);
        } else if (Is(g, 100, "AcDbPolyline") || g.code == 70 || g.code == 90) {
            // Lightweight: each vertex starts with its 10; its 20, widths
            // (40, 41) and bulge (42) follow before the next vertex's 10.
            if (g.code == 70 && IsOddFlag(g.value)) closed = true;
            Given x, y, bulge;
            const auto flush = [&]() {
                if (x.set && !y.set) lacks(20, "vertex y");
                if (y.set && !x.set) lacks(10, "vertex x");
                if (!x.set || !y.set) return true;
                const bool added = addVertex(Point(x.value, y.value, 0.0), bulge);
                x.Reset();
                y.Reset();
                bulge.Reset();
                return added;
            };
            while (!groups.empty() && groups.front().code != 0) {
                const DxfGroup d = std::move(groups.front());
                groups.pop_front();
                if (d.code == 70 && IsOddFlag(d.value)) {
                    closed = true;
                } else if (d.code == 10) {
                    if (!flush()) return false;
                    x = rv::dxf::ParseDouble(d.text);
                } else if (d.code == 20) {
                    y = rv::dxf::ParseDouble(d.text);
                } else if (d.code == 42) {
                    bulge = rv::dxf::ParseDouble(d.text);
                } else if (d.code == 210 || d.code == 220 || d.code == 230) {
                    extrusion.Take(d);
                }
            }
            if (groups.empty()) return false;
            if (!flush()) return false;
            break;
        } else if (Is(g, 100, "AcDb2dPolyline") || g.code == 66) {
            // Classic: VERTEX entities up to SEQEND.
            while (!groups.empty() && !Is(groups.front(), 0, "SEQEND")) {
                const DxfGroup d = std::move(groups.front());
                groups.pop_front();
                if (d.code == 70 && IsOddFlag(d.value)) closed = true;
                else if (d.code == 8) block.layer = d.text;
                else if (d.code == 210 || d.code == 220 || d.code == 230) extrusion.Take(d);
                else if (Is(d, 0, "VERTEX") || Is(d, 100, "AcDb2dVertex")) {
                    // A vertex's own layer does not move the polyline.
                    const DxfGroupQueue vertex = CollectEntityGroups(groups);
                    double flags = 0;
                    FindGroupValue(vertex, 70, flags);
                    // A spline frame's control point is not on the curve.
                    if (flags >= 0 && flags < 2147483647.0 && (static_cast<int>(flags) & 16)) continue;
                    Point v;
                    if (!FindGroupValue(vertex, 10, v.x)) lacks(10, "vertex x");
                    if (!FindGroupValue(vertex, 20, v.y)) lacks(20, "vertex y");
                    if (missingCode != 0) continue;
                    FindGroupValue(vertex, 30, v.z);
                    Given bulge;
                    double b = 0;
                    if (FindGroupValue(vertex, 42, b)) bulge = b;
                    if (!addVertex(v, bulge)) return false;
                }
            }
            if (groups.empty()) return false;
            break;
        }
    }

    if (missingCode != 0) {
        AddMissingGroupError("Polyline error", missingCode, missingWhat);
        return false;
    }
    if (closed && polyline.Size() > 1) {
        const Point first = polyline.First();
        if (previousBulge.set && !AddBulgeArc(previous, first, previousBulge.value, polyline)) return false;
        if (first != polyline.Last()) {
            if (!TakePoints(1)) return false;
            polyline.Add(first);
        }
    }
    extrusion.ToWorld(polyline);
    block.polylines.push_back(std::move(polyline));
    return true;
}
