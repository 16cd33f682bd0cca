#include "camlib/stock.h"

#include "rv/coordinate_frame.h"
#include "rv/dimension.h"
#include "rv/exception.h"
#include "rv/face.h"
#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/rigid_transform.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

std::wstring CStock::Description() const
{
    throw rv::Exception("CStock::Description Not Implemented");
}

std::shared_ptr<CStock> MakeRectStock(const Point& a, const Point& b)
{
    return std::make_shared<CRectStock>(BoundingBox(a, b));
}

std::shared_ptr<CStock> MakeRectStockFromBox(const BoundingBox& box)
{
    return std::make_shared<CRectStock>(box);
}

CRectStock::CRectStock(const BoundingBox& box)
{
    if (box.IsValid()) {
        min_ = box.min;
        max_ = box.max;
    }
    Normalise();
}

void CRectStock::SetCentre(const Point& c)
{
    const Point half = (max_ - min_) / 2.0;
    min_ = c - half;
    max_ = c + half;
}

double CRectStock::HeightAt(double x, double y) const
{
    const bool inside = x >= min_.x && x <= max_.x && y >= min_.y && y <= max_.y;
    return inside ? max_.z : min_.z;
}

void CRectStock::Normalise()
{
    if (min_.x > max_.x) std::swap(min_.x, max_.x);
    if (min_.y > max_.y) std::swap(min_.y, max_.y);
    if (min_.z > max_.z) std::swap(min_.z, max_.z);
}

void CRectStock::CornersIn(const RigidTransform& frame, Point (&corners)[8]) const
{
    for (int i = 0; i < 8; ++i) {
        const Point corner((i & 1) ? max_.x : min_.x, (i & 2) ? max_.y : min_.y, (i & 4) ? max_.z : min_.z);
        corners[i] = frame.ApplyInverse(corner);
    }
}

BoundingBox CRectStock::GetBounds() const
{
    return BoundingBox(min_, max_);
}

BoundingBox CRectStock::GetBoundsIn(RigidTransform frame) const
{
    Point corners[8];
    CornersIn(frame, corners);
    BoundingBox box;
    for (const Point& c : corners) box.Extend(c);
    return box;
}

std::shared_ptr<CStock> CRectStock::Translated(const Point& offset) const
{
    return MakeRectStock(min_ + offset, max_ + offset);
}

std::shared_ptr<CStock> CRectStock::ScaledAboutCentre(double fx, double fy, double fz) const
{
    const Point c = Centre();
    const auto scaled = [&](const Point& p) {
        return Point(c.x + (p.x - c.x) * fx, c.y + (p.y - c.y) * fy, c.z + (p.z - c.z) * fz);
    };
    return MakeRectStock(scaled(min_), scaled(max_));
}

std::shared_ptr<CStock> CRectStock::Scaled(double fx, double fy, double fz) const
{
    return MakeRectStock(Point(min_.x * fx, min_.y * fy, min_.z * fz), Point(max_.x * fx, max_.y * fy, max_.z * fz));
}

std::shared_ptr<CStock> CRectStock::FromBox(const BoundingBox& box) const
{
    return MakeRectStockFromBox(box);
}

std::shared_ptr<CStock> CRectStock::CentredOn(const BoundingBox& box) const
{
    return Translated(box.Center() - Centre());
}

std::shared_ptr<CStock> CRectStock::BottomAt(const BoundingBox& box, double offset) const
{
    return Translated(Point(0.0, 0.0, box.min.z - offset - min_.z));
}

std::string CRectStock::GetAptLine(RigidTransform frame, int fromUnits, int toUnits) const
{
    const Point lo = frame.ApplyInverse(min_);
    const Point hi = frame.ApplyInverse(max_);
    const auto convert = [&](double v) { return Dimension::Convert(v, fromUnits, toUnits); };
    return fmt::format("STOCK/BLOCK, {:02.3f}, {:02.3f}, {:02.3f}, {:02.3f}, {:02.3f}, {:02.3f}", convert(hi.x - lo.x),
                       convert(hi.y - lo.y), convert(hi.z - lo.z), -convert(lo.x), -convert(lo.y), -convert(lo.z));
}

bool CRectStock::IsBelow(double z, const CoordinateFrame& frame) const
{
    Point corners[8];
    CornersIn(frame.GetTransform(), corners);
    for (const Point& c : corners)
        if (!(c.z < z)) return false;
    return true;
}

json_value CRectStock::ToJSON(int units) const
{
    const bool mm = units == 1;
    const double scale = mm ? 1.0 : 1.0 / 25.4;
    json_value object;
    object["MIN"] = ::ToJSON(min_ * scale);
    object["MAX"] = ::ToJSON(max_ * scale);
    object["UNITS_MM"].SetBool(mm);
    return object;
}

bool CRectStock::IsEqual(const std::shared_ptr<CStock>& other) const
{
    const auto* block = dynamic_cast<const CRectStock*>(other.get());
    return block != nullptr && block->min_ == min_ && block->max_ == max_;
}

namespace {

// Appends the two triangles of the face with corner o and edges u and v,
// (o, o+u, o+u+v) and (o+u+v, o+v, o), each moved into the frame; their
// normal is that of the moved corners, (a - c) × (b - c) made unit length,
// which is u × v for an unmoved face.
void AddQuad(std::vector<CFace>& faces, const RigidTransform& frame, const Point& o, const Point& u, const Point& v)
{
    const Point a = frame.ApplyInverse(o);
    const Point b = frame.ApplyInverse(o + u);
    const Point c = frame.ApplyInverse(o + u + v);
    const Point d = frame.ApplyInverse(o + v);
    const auto add = [&](const Point& p1, const Point& p2, const Point& p3) {
        Point n = (p1 - p3).Cross(p2 - p3);
        n.TryMakeUnit();
        faces.emplace_back(p1, p2, p3, n);
    };
    add(a, b, c);
    add(c, d, a);
}

}  // namespace

std::vector<CFace> CRectStock::GetTriangles(const RigidTransform& frame) const
{
    std::vector<CFace> faces;
    const Point sx(SizeX(), 0.0, 0.0), sy(0.0, SizeY(), 0.0), sz(0.0, 0.0, SizeZ());
    if (std::fabs(sx.x) < 1e-8 || std::fabs(sy.y) < 1e-8 || std::fabs(sz.z) < 1e-8) return faces;
    faces.reserve(12);
    AddQuad(faces, frame, min_ + sz, sx, sy);             // top, +z
    AddQuad(faces, frame, min_ + sy, sx, sy * -1.0);      // bottom, -z
    AddQuad(faces, frame, min_, sz, sy);                  // minimum x, -x
    AddQuad(faces, frame, min_ + sx + sy, sz, sy * -1.0); // maximum x, +x
    AddQuad(faces, frame, min_, sx, sz);                  // minimum y, -y
    AddQuad(faces, frame, min_ + sx + sy, sx * -1.0, sz); // maximum y, +y
    return faces;
}
