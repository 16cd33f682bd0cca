#include "view_core/shape_builders.h"

#include "app/unit_constants.h"
#include "rv/polyline.h"
#include "rv/rigid_transform.h"
#include "rv/spans/spans.h"

#include <atomic>
#include <cmath>
#include <numbers>

using rivelto_units::kDegToRad;

namespace {

std::atomic<bool> s_showFullProgramZero{false};

// The two unit directions across an axis: u = w × w', v = w × u with w' the
// axis nudged off itself. False for a zero axis.
bool RingDirections(const Point& w, Point& u, Point& v)
{
    if (w.Length() == 0.0) return false;
    Point nudged = w;
    if (nudged.x == 0.0 && nudged.z == 0.0)
        nudged.x += 1.0;
    else
        nudged.y += 1.0;
    u = w.Cross(nudged);
    v = w.Cross(u);
    return u.TryMakeUnit() && v.TryMakeUnit();
}

Point RingDirection(const Point& u, const Point& v, double radians)
{
    Point q = u * std::cos(radians) + v * std::sin(radians);
    q.TryMakeUnit();
    return q;
}

Point FloatPoint(const Point& p)
{
    return Point(Pointf(p));
}

}  // namespace

void AddRectangleTriangles(const Point& lo, const Point& hi, std::vector<CFace>& faces)
{
    const Point dx(hi.x - lo.x, 0, 0);
    const Point dy(0, hi.y - lo.y, 0);
    const Point up(0, 0, 1);
    faces.emplace_back(lo, lo + dx, lo + dy, up);
    faces.emplace_back(hi, lo + dy, lo + dx, up);
}

void AddRectangleOutline(const Point& lo, const Point& hi, std::vector<CPolylinef>& lines)
{
    const Point dx(hi.x - lo.x, 0, 0);
    const Point dy(0, hi.y - lo.y, 0);
    lines.emplace_back(Pointf(lo), Pointf(lo + dx), Pointf(hi), Pointf(lo + dy), Pointf(lo));
}

void AddRectangleWithCross(const Point& lo, const Point& hi, std::vector<CPolylinef>& lines)
{
    AddRectangleOutline(lo, hi, lines);
    const Point dx(hi.x - lo.x, 0, 0);
    const Point dy(0, hi.y - lo.y, 0);
    lines.emplace_back(Pointf(lo + dx * 0.5), Pointf(hi - dx * 0.5));
    lines.emplace_back(Pointf(lo + dy * 0.5), Pointf(hi - dy * 0.5));
}

void AddBoxWireframe(const Point& lo, const Point& hi, std::vector<CPolylinef>& lines)
{
    const Pointf t1(Point(lo.x, lo.y, hi.z)), t2(Point(lo.x, hi.y, hi.z)), t3(Point(hi.x, hi.y, hi.z)),
        t4(Point(hi.x, lo.y, hi.z));
    const Pointf b1(Point(lo.x, lo.y, lo.z)), b2(Point(lo.x, hi.y, lo.z)), b3(Point(hi.x, hi.y, lo.z)),
        b4(Point(hi.x, lo.y, lo.z));
    lines.emplace_back(t1, t2, t3, t4, t1);
    lines.emplace_back(b1, b2, b3, b4, b1);
    lines.emplace_back(t1, b1);
    lines.emplace_back(t2, b2);
    lines.emplace_back(t3, b3);
    lines.emplace_back(t4, b4);
}

void AddCubeTriangles(const Point& c, double edge, std::vector<CFace>& faces)
{
    const double h = edge / 2.0;
    const Point c0(c.x - h, c.y - h, c.z - h), c1(c.x + h, c.y - h, c.z - h), c2(c.x + h, c.y + h, c.z - h),
        c3(c.x - h, c.y + h, c.z - h), c4(c.x - h, c.y - h, c.z + h), c5(c.x + h, c.y - h, c.z + h),
        c6(c.x + h, c.y + h, c.z + h), c7(c.x - h, c.y + h, c.z + h);
    const Point up(0, 0, 1), down(0, 0, -1), west(-1, 0, 0), east(1, 0, 0), south(0, -1, 0), north(0, 1, 0);
    faces.emplace_back(c0, c1, c2, up);
    faces.emplace_back(c2, c3, c0, up);
    faces.emplace_back(c1, c5, c6, west);
    faces.emplace_back(c6, c2, c1, west);
    faces.emplace_back(c5, c4, c7, down);
    faces.emplace_back(c7, c6, c5, down);
    faces.emplace_back(c4, c0, c3, east);
    faces.emplace_back(c3, c7, c4, east);
    faces.emplace_back(c3, c2, c6, south);
    faces.emplace_back(c6, c7, c3, south);
    faces.emplace_back(c4, c5, c1, north);
    faces.emplace_back(c1, c0, c4, north);
}

void AddDiscTriangles(const Point& centre, const Point& facing, double radius, int segments,
                      std::vector<CFace>& faces)
{
    Point d = facing;
    Point u, v;
    if (segments <= 0 || !d.TryMakeUnit() || !RingDirections(d, u, v)) return;
    Point previous;
    for (int i = 0; i <= segments; ++i) {
        const double t = i * 360.0 / segments * kDegToRad;
        const Point p = centre + RingDirection(u, v, t) * radius;
        if (i > 0) faces.emplace_back(centre, p, previous, d);
        previous = p;
    }
}

void AddConeTriangles(const Point& start, const Point& end, double rs, double re, int segments,
                      std::vector<CFace>& faces)
{
    const Point w = start - end;
    Point u, v;
    if (segments <= 0 || !RingDirections(w, u, v)) return;
    Point s0, e0;
    for (int i = 0; i <= segments; ++i) {
        const double t = i * 2.0 * std::numbers::pi / segments;
        const Point q = RingDirection(u, v, t);
        const Point s = start + q * rs;
        const Point e = end + q * re;
        if (i > 0) {
            faces.emplace_back(s0, s, e0, q);
            faces.emplace_back(s, e, e0, q);
        }
        s0 = s;
        e0 = e;
    }
    AddDiscTriangles(end, end - start, re, segments, faces);
    AddDiscTriangles(start, start - end, rs, segments, faces);
}

void AddCylinderTriangles(const Point& start, const Point& end, double radius, int segments,
                          std::vector<CFace>& faces)
{
    AddConeTriangles(start, end, radius, radius, segments, faces);
}

void AddDiscSectorTriangles(const Point& centre, const Point& facing, double radius, int segments,
                            double firstDeg, double lastDeg, std::vector<CFace>& faces)
{
    Point d = facing;
    Point u, v;
    if (segments <= 0 || !d.TryMakeUnit() || !RingDirections(d, u, v)) return;
    const Point c = FloatPoint(centre);
    Point previous;
    for (int i = 0; i <= segments; ++i) {
        const double t = (firstDeg + (lastDeg - firstDeg) * i / segments) * kDegToRad;
        const Point p = FloatPoint(centre + RingDirection(u, v, t) * radius);
        if (i > 0) faces.emplace_back(c, p, previous, d);
        previous = p;
    }
}

void AddConeSectorTriangles(const Point& start, const Point& end, double rs, double re, int segments,
                            double firstDeg, double lastDeg, std::vector<CFace>& faces)
{
    const Point w = start - end;
    Point u, v;
    if (segments <= 0 || !RingDirections(w, u, v)) return;
    Point s0, e0;
    for (int i = 0; i <= segments; ++i) {
        const double t = (firstDeg + (lastDeg - firstDeg) * i / segments) * kDegToRad;
        const Point q = RingDirection(u, v, t);
        const Point s = FloatPoint(start + q * rs);
        const Point e = FloatPoint(end + q * re);
        if (i > 0) {
            faces.emplace_back(s0, s, e, q);
            faces.emplace_back(e, e0, s0, q);
        }
        s0 = s;
        e0 = e;
    }
    AddDiscSectorTriangles(end, end - start, re, segments, firstDeg, lastDeg, faces);
    AddDiscSectorTriangles(start, start - end, rs, segments, firstDeg, lastDeg, faces);
}

void AddArrowTriangles(const Point& base, const Point& tip, double radius, std::vector<CFace>& faces)
{
    const Point d = tip - base;
    const Point m = base + d * 0.8;
    AddConeSectorTriangles(base, m, radius, radius, 60, 0.0, 360.0, faces);
    AddConeSectorTriangles(m, tip, 2.0 * radius, 0.0, 60, 0.0, 360.0, faces);
}

void AddHatchedPolygon(const CPolylinef& polygon, double spacing, std::vector<CPolylinef>& lines)
{
    if (polygon.Size() == 0) return;
    CPolylinef outline = polygon;
    outline.Close();
    lines.push_back(outline);
    if (!(spacing > 0.0)) return;

    // Turned by 45 degrees about Z through the origin, the hatch lines run
    // along X at multiples of the spacing; their ends are turned back.
    RigidTransform turn;
    turn.SetRotation(Point(0, 0, 1), std::numbers::pi / 4.0);
    std::vector<CPolyline> turned(1);
    for (const Pointf& p : polygon.points_) turned[0].Add(turn.Apply(Point(p)));
    const BoundingBox box = turned[0].GetBoundingBox();
    const double z0 = turned[0][0].z;
    const Spans spans(turned);
    std::vector<double> crossings;
    std::vector<Spans::Span> found;
    for (double y = spacing * std::ceil(box.min.y / spacing); y < box.max.y; y += spacing) {
        spans.SpansAtY(y, crossings, found);
        for (const auto& [x0, x1] : found)
            lines.emplace_back(Pointf(turn.ApplyInverse(Point(x0, y, z0))), Pointf(turn.ApplyInverse(Point(x1, y, z0))));
    }
}

void SetShowFullProgramZero(bool full)
{
    s_showFullProgramZero = full;
}

bool GetShowFullProgramZero()
{
    return s_showFullProgramZero;
}
