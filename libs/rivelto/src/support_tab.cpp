#include "rivelto/support_tab.h"

#include <cmath>
#include <numbers>

#include "camlib/cl_geometry.h"
#include "json_members.h"
#include "rivelto/polygon_model.h"
#include "rivelto/triangle_repair.h"
#include "rv/indexed_polygon_object.h"
#include "rv/json_value.h"
#include "rv/rigid_transform.h"

namespace {

constexpr int kRingPoints = 40;

bool PositiveLength(double v)
{
    return std::isfinite(v) && v > 0.0;
}

}  // namespace

void SupportTab::SetEnds(const Point& s, const Point& e)
{
    fixed_ = true;
    start = s;
    end = e;
}

void SupportTab::SetReference(const Point& r, bool maxSide)
{
    fixed_ = false;
    ref = r;
    maxDir = maxSide;
}

void SupportTab::SetSize(double w, double h)
{
    width = w;
    height = h;
}

BoundingBox SupportTab::GetBounds() const
{
    return GetBoundingBox(triangles);
}

BoundingBox SupportTab::GetBoundsInFrame(const RigidTransform& frame) const
{
    BoundingBox box;
    for (const CFace& face : triangles) {
        for (int i = 0; i < 3; ++i) box.Extend(Point(frame.ApplyInverse(face.Vertex(i))));
    }
    return box;
}

namespace {

// The direction in which a tab without given ends runs from its reference
// point toward the stock side: ±X or ±Y.
Point ReachDirection(const SupportTab& tab)
{
    const double sign = tab.maxDir ? 1.0 : -1.0;
    return tab.horizontal ? Point(sign, 0, 0) : Point(0, sign, 0);
}

// A tab without given ends takes the stored axis nearest to its moved reach
// direction, and the side of the stock that direction points to.
void FollowReach(SupportTab& tab, const Point& moved)
{
    tab.horizontal = std::abs(moved.x) >= std::abs(moved.y);
    tab.maxDir = (tab.horizontal ? moved.x : moved.y) > 0.0;
}

}  // namespace

void SupportTab::Transform(const RigidTransform& t, bool forward)
{
    MakeTrianglesAgree(triangles);
    for (CFace& face : triangles) {
        CFace2 moved(face);
        moved.Transform(t, forward);
        face = moved;
    }
    auto map = [&t, forward](const Point& p) { return forward ? t.Apply(p) : t.ApplyInverse(p); };
    const Point reach = map(ReachDirection(*this)) - map(Point());
    start = map(start);
    end = map(end);
    ref = map(ref);
    if (!fixed_) FollowReach(*this, reach);
}

void SupportTab::Scale(double x, double y, double z)
{
    auto scaled = [x, y, z](const Point& p) { return Point(p.x * x, p.y * y, p.z * z); };
    // A surface normal goes through the inverse transpose: the cofactors,
    // turned back when the scale mirrors.
    const double mirror = x * y * z < 0.0 ? -1.0 : 1.0;
    for (CFace& face : triangles) {
        for (int i = 0; i < 3; ++i) face.Vertex(i) = Pointf(scaled(Point(face.Vertex(i))));
        const Point n(face.normal);
        Point moved(n.x * y * z * mirror, n.y * x * z * mirror, n.z * x * y * mirror);
        if (moved.TryMakeUnit()) face.normal = Pointf(moved);
        face.FixOrder();
    }
    // The cross-section's width lies across the axis in XY, its height
    // along Z.
    Point across = fixed_ ? end - start : ReachDirection(*this);
    across = Point(-across.y, across.x, 0.0);
    if (across.TryMakeUnit()) width *= std::hypot(across.x * x, across.y * y);
    height *= std::abs(z);
    const Point reach = scaled(ReachDirection(*this));
    start = scaled(start);
    end = scaled(end);
    ref = scaled(ref);
    if (!fixed_) FollowReach(*this, reach);
}

bool SupportTab::Archive(json_value& node, json_archive_mode mode)
{
    using rivelto_json::Member;
    bool ok = Member(node, mode, "start").Archive(mode, start);
    ok = Member(node, mode, "end").Archive(mode, end) && ok;
    ok = Member(node, mode, "ref").Archive(mode, ref) && ok;
    ok = Member(node, mode, "maxDir").Archive(mode, maxDir) && ok;
    ok = Member(node, mode, "horizontal").Archive(mode, horizontal) && ok;
    ok = Member(node, mode, "fixed_").Archive(mode, fixed_) && ok;
    ok = Member(node, mode, "width").Archive(mode, width) && ok;
    ok = Member(node, mode, "height").Archive(mode, height) && ok;
    ok = rivelto_json::ArchiveFaces(Member(node, mode, "triangles"), mode, triangles) && ok;
    if (mode != json_archive_read) return ok;
    // A file's triangles are made to agree with their normals, as every
    // transform of the tab expects.
    MakeTrianglesAgree(triangles);
    // A number that is not finite would be written as null.
    if (!IsFinite(start) || !IsFinite(end) || !IsFinite(ref) || !std::isfinite(width) || !std::isfinite(height)) {
        return false;
    }
    return ok;
}

bool SupportTab::HitsModel(const CPolygonModel2& model, const Point& from, const Point& direction)
{
    Point first;
    Point last;
    return model.IntersectLine(from, from + direction, first, last);
}

bool SupportTab::BuildTriangles(const CPolygonModel2& model, const BoundingBox& box)
{
    triangles.clear();
    if (!PositiveLength(width) || !PositiveLength(height)) return false;
    if (!fixed_) {
        // From the part's surface on the maxDir side of ref to the stock
        // box's side, along the axis through ref.
        const Point d = horizontal ? Point(1, 0, 0) : Point(0, 1, 0);
        Point first;
        Point last;
        if (!model.IntersectLine(ref, ref + d, first, last)) return false;
        Point reach = ref;
        if (horizontal) {
            reach.x = maxDir ? box.max.x : box.min.x;
        } else {
            reach.y = maxDir ? box.max.y : box.min.y;
        }
        if (!box.ContainsXY(reach)) return false;
        start = maxDir ? last : first;
        end = reach;
    }

    const Point up(0, 0, 1);
    Point a = start - end;
    if (!a.TryMakeUnit()) return false;
    const Point side = up.Cross(a);
    if (!(side.Length() > 1e-9)) return false;

    Point startRing[kRingPoints];
    Point endRing[kRingPoints];
    for (int i = 0; i < kRingPoints; ++i) {
        const double angle = i * 2.0 * std::numbers::pi / kRingPoints;
        const Point offset = side * (std::cos(angle) * width / 2.0) + up * (std::sin(angle) * height / 2.0);
        endRing[i] = end + offset;
        startRing[i] = start + offset;
    }
    Point cap = start - end;
    cap.TryMakeUnit();
    triangles.reserve(3 * kRingPoints);
    for (int j = 0; j < kRingPoints; ++j) {
        const int k = (j + 1) % kRingPoints;
        Point n = (endRing[k] - endRing[j]).Cross(startRing[j] - endRing[j]);
        n.TryMakeUnit();
        triangles.emplace_back(startRing[j], endRing[j], endRing[k], n);
        triangles.emplace_back(endRing[k], startRing[k], startRing[j], n);
        triangles.emplace_back(start, startRing[j], startRing[k], cap);
    }
    return true;
}

void SupportTab::AddToCLGeometry(const std::shared_ptr<rv::cl_geometry>& cl) const
{
    if (!cl) return;
    for (const CFace& face : triangles) cl->Add(Point(face.p1), Point(face.p2), Point(face.p3), true);
}

std::shared_ptr<rvIndexedPolygonObject> SupportTab::MakeMesh() const
{
    return rvIndexedPolygonObject::Build(triangles, MeshKind::Tab);
}
