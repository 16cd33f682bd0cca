/*
 * Keeps a set of closed contours as integer paths and offers areas, region tests, Boolean
 * combinations and clean-up on them. Polylines become paths when added and polylines again when
 * read, and the direction of a contour is the only record of whether it is a hole. The region
 * tests run a Boolean operation and ask only whether anything is left. Combinations build a new
 * set and leave both operands alone, whereas Simplify replaces the contours of the set it is
 * called on.
 */
#include "rv/clipper_poly2.h"

#include <cmath>

#include "clipper/clipper_bridge.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"

using rv::clip::kScale;

// Builds a new polyline at each dereference, so changing the result does not change the set; the
// hole flag is dropped.
CPolyline2d clipper_poly2::iterator::operator*() const
{
    CPolyline2d out;
    set_->GetPolyline2d(static_cast<int>(index_), out);
    return out;
}

clipper_poly2::clipper_poly2(const CPolyline& polyline)
{
    AddPolyline(polyline, false);
}

clipper_poly2::clipper_poly2(const CPolyline2d& polyline)
{
    AddPolyline2d(polyline, false);
}

// Takes the path in the direction it has, so a clockwise one later reads as a hole. The polyline
// constructors pass hole as false instead.
clipper_poly2::clipper_poly2(const ClipperZ::Path& path) : paths_(1, path) {}

// Only appends: nothing is merged with the contours already held, even where they overlap.
bool clipper_poly2::AddPolyline(const CPolyline& polyline, bool hole)
{
    paths_.push_back(PolylineToPath(polyline, hole));
    return true;
}

bool clipper_poly2::AddPolyline2d(const CPolyline2d& polyline, bool hole)
{
    paths_.push_back(Polyline2dToPath(polyline, hole));
    return true;
}

bool clipper_poly2::GetPolyline(int i, CPolyline& out, bool& hole) const
{
    // A bad index leaves out and hole as the caller set them.
    if (i < 0 || i >= Size()) return false;
    const ClipperZ::Path& path = paths_[static_cast<std::size_t>(i)];
    out = PathToPolyline(path, true);
    hole = !ClipperZ::Orientation(path);
    return true;
}

bool clipper_poly2::GetPolylineXY(int i, CPolyline& out) const
{
    if (i < 0 || i >= Size()) return false;
    out = PathToPolyline(paths_[static_cast<std::size_t>(i)], true);
    out.SetZ(0.0);
    return true;
}

bool clipper_poly2::GetPolyline2d(int i, CPolyline2d& out, bool& hole) const
{
    if (i < 0 || i >= Size()) return false;
    const ClipperZ::Path& path = paths_[static_cast<std::size_t>(i)];
    out = PathToPolyline2d(path, true);
    hole = !ClipperZ::Orientation(path);
    return true;
}

bool clipper_poly2::GetPolyline2d(int i, CPolyline2d& out) const
{
    bool hole = false;
    return GetPolyline2d(i, out, hole);
}

// Judges each contour by its own direction and not by nesting, so an island inside a hole is kept
// too.
clipper_poly2 clipper_poly2::GetOuterPolylines() const
{
    clipper_poly2 result;
    CPolyline polyline;
    for (int i = 0; i < Size(); ++i) {
        bool hole = false;
        GetPolyline(i, polyline, hole);
        if (!hole) result.AddPolyline(polyline, false);
    }
    return result;
}

// Adds the areas with their signs, so contours of opposite direction cancel: 100 and -30 make 70.
double clipper_poly2::Area() const
{
    double a = 0.0;
    for (const ClipperZ::Path& path : paths_) a += ClipperZ::Area(path);
    return a;
}

double clipper_poly2::AreaOf(int i) const
{
    if (i < 0 || i >= Size()) return 0.0;
    return ClipperZ::Area(paths_[static_cast<std::size_t>(i)]);
}

// Subtracts this set from the other, the reverse of Difference: nothing left over means every part
// of the other is covered. Equal sets therefore contain each other.
bool clipper_poly2::Contains(const clipper_poly2& other) const
{
    return rv::clip::Boolean(ClipperLib::ctDifference, other.paths_, paths_, "Contains").empty();
}

// Contours that merely touch share no area, leave no contour in the result and so do not count as
// intersecting.
bool clipper_poly2::Intersects(const clipper_poly2& other) const
{
    return !rv::clip::Boolean(ClipperLib::ctIntersection, paths_, other.paths_, "Intersects").empty();
}

// Compares the covered regions and not the vertex lists, so another starting vertex or an extra
// one on a straight edge makes no difference.
bool clipper_poly2::IsSameShape(const clipper_poly2& other) const
{
    return rv::clip::Boolean(ClipperLib::ctXor, paths_, other.paths_, "IsSameShape").empty();
}

// Looks for a vertex lying on the line between its two neighbours, as (5,0) does between (0,0) and
// (10,0). This is far stricter than the distance Clean works with, so Clean may still change a set
// that passes here.
bool clipper_poly2::IsClean() const
{
    for (const ClipperZ::Path& path : paths_) {
        const std::size_t n = path.size();
        if (n < 3) continue;
        for (std::size_t i = 0; i < n; ++i) {
            const ClipperZ::IntPoint& a = path[i];
            // The remainder closes the contour: with n = 4 and i = 3, b is vertex 0 and c is
            // vertex 1.
            const ClipperZ::IntPoint& b = path[(i + 1) % n];
            const ClipperZ::IntPoint& c = path[(i + 2) % n];
            const Point2d pa(static_cast<double>(a.X), static_cast<double>(a.Y));
            const Point2d pb(static_cast<double>(b.X), static_cast<double>(b.Y));
            const Point2d pc(static_cast<double>(c.X), static_cast<double>(c.Y));
            if (PointNearSegment(pa, pc, pb, 1e-7)) return false;
        }
    }
    return true;
}

clipper_poly2 clipper_poly2::Union(const clipper_poly2& other) const
{
    clipper_poly2 r;
    r.paths_ = rv::clip::Boolean(ClipperLib::ctUnion, paths_, other.paths_, "Union");
    return r;
}

clipper_poly2 clipper_poly2::Intersection(const clipper_poly2& other) const
{
    clipper_poly2 r;
    r.paths_ = rv::clip::Boolean(ClipperLib::ctIntersection, paths_, other.paths_, "Intersection");
    return r;
}

// Operand order matters: the span 0 to 10 minus 4 to 20 leaves 0 to 4, while the reverse leaves 10
// to 20.
clipper_poly2 clipper_poly2::Difference(const clipper_poly2& other) const
{
    clipper_poly2 r;
    r.paths_ = rv::clip::Boolean(ClipperLib::ctDifference, paths_, other.paths_, "Difference");
    return r;
}

clipper_poly2 clipper_poly2::Xor(const clipper_poly2& other) const
{
    clipper_poly2 r;
    r.paths_ = rv::clip::Boolean(ClipperLib::ctXor, paths_, other.paths_, "Xor");
    return r;
}

clipper_poly2 clipper_poly2::Union(const CPolyline& a, const CPolyline& b)
{
    return clipper_poly2(a).Union(clipper_poly2(b));
}

clipper_poly2 clipper_poly2::Intersection(const CPolyline& a, const CPolyline& b)
{
    return clipper_poly2(a).Intersection(clipper_poly2(b));
}

clipper_poly2 clipper_poly2::Xor(const CPolyline& a, const CPolyline& b)
{
    return clipper_poly2(a).Xor(clipper_poly2(b));
}

clipper_poly2 clipper_poly2::Union(const CPolyline2d& a, const CPolyline2d& b)
{
    return clipper_poly2(a).Union(clipper_poly2(b));
}

clipper_poly2 clipper_poly2::Intersection(const CPolyline2d& a, const CPolyline2d& b)
{
    return clipper_poly2(a).Intersection(clipper_poly2(b));
}

clipper_poly2 clipper_poly2::Xor(const CPolyline2d& a, const CPolyline2d& b)
{
    return clipper_poly2(a).Xor(clipper_poly2(b));
}

clipper_poly2 clipper_poly2::Clean() const
{
    rv::clip::ZTable table;
    const bool withZ = rv::clip::AnyZ(paths_);
    // The library's points carry only X and Y, so Z is stored by position first and looked up
    // again afterwards. That works because cleaning drops vertices but does not move those it
    // keeps.
    if (withZ) {
        table.Reset(rv::clip::PointCount(paths_));
        for (const ClipperZ::Path& path : paths_)
            for (const ClipperZ::IntPoint& p : path) table.InsertFirst(p);
    }
    ClipperLib::Paths lib;
    rv::clip::ToLib(paths_, lib);
    // The distance is in integer path units and just exceeds the diagonal of one grid step, so of
    // two neighbours at (0,0) and (1,1) one is dropped.
    ClipperLib::CleanPolygons(lib, 1.415);
    clipper_poly2 r;
    rv::clip::FromLib(lib, withZ ? &table : nullptr, r.paths_);
    return r;
}

void clipper_poly2::Simplify()
{
    // The result is built apart and swapped in last, so an exception thrown by the call skips the
    // swap.
    ClipperZ::Paths simple = rv::clip::SimplifyChecked(paths_, "Simplify");
    paths_.swap(simple);
}

clipper_poly2 clipper_poly2::Simplified(const CPolyline& polyline)
{
    clipper_poly2 r(polyline);
    r.Simplify();
    return r;
}

clipper_poly2 clipper_poly2::Simplified(const CPolyline2d& polyline)
{
    clipper_poly2 r(polyline);
    r.Simplify();
    return r;
}
