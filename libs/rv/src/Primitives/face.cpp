#include "rv/face.h"

#include <algorithm>
#include <cstddef>

#include "rv/assert.h"
#include "rv/bounding_box.h"
#include "rv/rigid_transform.h"

namespace {

// (p1 − p3) × (p2 − p3) in single precision.
Pointf WindingCross(const CFace& f)
{
    return (f.p1 - f.p3).Cross(f.p2 - f.p3);
}

template <class Face>
BoundingBox BoxOfFaces(const std::vector<Face>& faces)
{
    BoundingBox box;
    for (const Face& f : faces) {
        box.Extend(Point(f.p1));
        box.Extend(Point(f.p2));
        box.Extend(Point(f.p3));
    }
    return box;
}

// (a − c) × (b − c) in double, made unit length when it is not zero.
Point IndexedNormal(const Point& a, const Point& b, const Point& c)
{
    Point n = (a - c).Cross(b - c);
    n.TryMakeUnit();
    return n;
}

}  // namespace

CFace::CFace(const Point& a, const Point& b, const Point& c, const Point& n)
    : p1(Pointf(a)), p2(Pointf(b)), p3(Pointf(c)), normal(Pointf(n))
{
}

Pointf& CFace::Vertex(int i)
{
    switch (i) {
    case 0: return p1;
    case 1: return p2;
    case 2: return p3;
    default: throw "Illegal Index";
    }
}

const Pointf& CFace::Vertex(int i) const
{
    return const_cast<CFace*>(this)->Vertex(i);
}

bool CFace::CheckOrder() const
{
    const Pointf c = WindingCross(*this);
    const float d = c.Dot(normal);
    // 0/0 for a degenerate face or a zero normal: NaN, and so false.
    return static_cast<double>(d) / (c.Length() * normal.Length()) > 0.0;
}

void CFace::FixOrder()
{
    if (!CheckOrder()) std::swap(p1, p2);
}

void CFace::RecomputeNormal()
{
    // Differences in float, the cross product in double, rounded to float.
    const Point a(p1 - p3), b(p2 - p3);
    Pointf n(a.Cross(b));
    if (n != Pointf(0, 0, 0)) {
        n.MakeUnit();
        normal = n;
    }
}

bool CFace::IsValid() const
{
    if (p1.Distance(p2) < 1e-5 || p2.Distance(p3) < 1e-5 || p3.Distance(p1) < 1e-5) return false;
    return !WindingCross(*this).IsEqualExact(Pointf(0, 0, 0));
}

void CFace::Scale(double f)
{
    p1 *= f;
    p2 *= f;
    p3 *= f;
}

void CFace::GetBounds(Point& min, Point& max) const
{
    min = Point(std::min({p1.x, p2.x, p3.x}), std::min({p1.y, p2.y, p3.y}), std::min({p1.z, p2.z, p3.z}));
    max = Point(std::max({p1.x, p2.x, p3.x}), std::max({p1.y, p2.y, p3.y}), std::max({p1.z, p2.z, p3.z}));
}

void CFace2::Transform(const RigidTransform& t, bool forward)
{
    RV_ASSERT(CheckOrder() && "Bad CFace order in CFace2::Transform");
    if (forward) {
        p1 = t.Apply(p1);
        p2 = t.Apply(p2);
        p3 = t.Apply(p3);
    } else {
        p1 = t.ApplyInverse(p1);
        p2 = t.ApplyInverse(p2);
        p3 = t.ApplyInverse(p3);
    }
    normal = WindingCross(*this);
    if (normal.Length() > 1e-5) normal.MakeUnit();
}

BoundingBox GetBoundingBox(const std::vector<CFace>& faces)
{
    return BoxOfFaces(faces);
}

BoundingBox GetBoundingBox(const std::vector<CFace2>& faces)
{
    return BoxOfFaces(faces);
}

CFace2 TriangleIndices::GetFace(const std::vector<Point>& corners) const
{
    const std::size_t n = corners.size();
    RV_ASSERT(i0 >= 0 && i1 >= 0 && i2 >= 0 && static_cast<std::size_t>(i0) < n && static_cast<std::size_t>(i1) < n &&
              static_cast<std::size_t>(i2) < n);
    const Point &a = corners[i0], &b = corners[i1], &c = corners[i2];
    CFace2 face;
    face.p1 = Pointf(a);
    face.p2 = Pointf(b);
    face.p3 = Pointf(c);
    face.normal = Pointf(IndexedNormal(a, b, c));
    return face;
}

Pointf TriangleIndices::GetNormal(const std::vector<Point>& corners) const
{
    return GetFace(corners).normal;
}
