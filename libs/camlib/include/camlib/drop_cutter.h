#pragma once
// drop_cutter: the shape of a rotating cutter, as every drop-cutter
// computation sees it. A small value record, copied freely into operations,
// nets and parallel tasks; it owns nothing.
//
// All lengths of one cutter are in one unit (millimetres on the main
// calculation path). The profile, from the tip upwards (r = distance from
// the axis, h = height above the tip):
//   - a flat bottom disc of radius FlatRadius() at h = 0;
//   - a corner arc of radius CornerRadius() (a torus for a bull nose, a
//     sphere for a ball nose) from the rim of the disc up to the tangent
//     point (TangentRadius(), TangentHeight());
//   - for a tapered cutter, a cone from the tangent point up to the top of
//     the flutes (GetRadius(), FluteLength());
//   - above the flutes a cylindrical shank of radius ShankRadius(), whose
//     flat underside at h = FluteLength() reaches from GetRadius() out to
//     ShankRadius() when the shank is wider than the flutes.
// Every contact height is raised by GetOffset(): a cutter whose radii were
// grown by a stock allowance and that is lifted by the same allowance rests
// on the surface offset by that allowance.
//
// The drops. A cutter stands upright at the XY position of a point held in
// doubles (x, y: the axis; z: the current tip height). Each drop computes the
// tip height at which the cutter just touches one object of the part
// without cutting into it and, when that is above the point's z, raises the
// point to it and reports true; the point is never lowered. The optional
// accumulator receives the surface normal of the contact (see
// KeepUpwardNormal). The drops read only the cutter and the object: any
// number of threads may drop the same cutter on the same objects at once.
#include "camlib/cl_point.h"

namespace rv {
class cl_object;
class cl_line;
class cl_triangle;
}  // namespace rv

// The point of an edge's infinite line whose XY position lies nearest the
// cutter axis.
struct LineAxisApproach {
    bool found = false;
    // Relative to the axis: x and y shifted by the axis position, z as is.
    Point point;
    // Parameter along the line, 0 at the lower end and 1 at the upper end.
    double t = 0.0;
    // XY distance from the axis; 10000 when nothing was found.
    double distance = 10000.0;
};

class drop_cutter {
public:
    // The empty cutter of operations and nets that have none yet: every
    // length 0. It must be replaced by a real cutter before any drop.
    drop_cutter();
    // The cutter of the given top radius (at the top of the flutes), tip
    // radius, corner radius, flute length, shank radius and offset. Never
    // fails; bad input is repaired: the top radius is raised to the tip
    // radius, the corner radius lowered to it, the shank radius raised to the
    // top radius; a tapered cutter with a flute length of 0 or less is an
    // internal error (logged) and gets a flute length of 1.
    drop_cutter(double topRadius, double tipRadius, double cornerRadius, double fluteLength, double shankRadius,
                double offset);

    // The outer radius of the whole cutter: every point of it lies within
    // this distance of the axis.
    double MaxRadius() const;
    // Radius at the top of the flutes.
    double GetRadius() const { return radius_; }
    double GetOffset() const { return offset_; }
    // Radius at the tip: flat radius plus corner radius.
    double TipRadius() const { return flatRadius_ + cornerRadius_; }
    double ShankRadius() const { return shankRadius_; }
    double CornerRadius() const { return cornerRadius_; }
    double FluteLength() const { return fluteLength_; }
    double FlatRadius() const { return flatRadius_; }
    double TangentRadius() const { return tangentRadius_; }
    double TangentHeight() const { return tangentHeight_; }
    double ConeHeight() const { return coneHeight_; }
    // The flank is a cone, not a cylinder.
    bool IsTapered() const { return tapered_; }
    // The cutter has a corner arc (ball or bull nose).
    bool HasCorner() const { return hasCorner_; }

    // The width of the cut at a depth below the cutter's lowest point (the
    // operations turn a tolerance or cusp height into a step-over with it).
    // A depth of 0 or less counts as 0.001; never 0 or less: the depth
    // itself is the last resort.
    double WidthAtDepth(double depth) const;

    // The kind of contact with one cutter-location object (None when the
    // point was not raised): a triangle's inside, a vertex or an edge.
    ContactKind DropOnObject(Point& point, const rv::cl_object& object, Pointf* acc) const;
    // Onto a single vertex; a height equal to the point's z is no hit.
    bool DropOnPoint(Point& point, const Point& vertex) const;
    // Onto an edge; a height equal to the point's z is no hit except for the
    // exact contact of a ball nose.
    bool DropOnLine(Point& point, const rv::cl_line& edge, Pointf* acc) const;
    // Onto the edge a-b (normal straight up, the given direction tolerance);
    // false for ends that coincide.
    bool DropOnLine(Point& point, const Point& a, const Point& b, double directionTolerance) const;
    // The exact contact of a ball nose with a sloping edge; an equal height
    // counts as a hit. Only for cutters without a flat bottom.
    bool DropBallOnLine(Point& point, const rv::cl_line& edge, const LineAxisApproach& approach, Pointf* acc) const;
    // Onto the inside of a triangle (its sides and corners are objects of
    // their own).
    bool DropOnTriangle(Point& point, const rv::cl_triangle& triangle, Pointf* acc) const;
    bool DropOnTriangle(Point& point, const Point& a, const Point& b, const Point& c) const;
    // True when DropOnTriangle cannot hold any cutter on the triangle with
    // its axis at (axis.x, axis.y), whatever the heights: the triangle is
    // exactly level, and a level facet only holds a cutter whose axis
    // stands over it, which this one's does not. The same test, in the same
    // numbers, as the drop makes; false whenever in doubt.
    static bool LevelFacetMissesAxis(const rv::cl_triangle& triangle, const Point& axis);
    // A triangle exactly level: not vertical, its corners at one height.
    // Such a triangle holds a cutter only where the axis stands over it
    // (LevelFacetMissesAxis), wherever the cutter stood before.
    static bool IsExactlyLevel(const rv::cl_triangle& triangle);
    // An edge exactly level: flagged horizontal, not upright, its ends at
    // one height. DropOnLine raises a point onto such an edge only above
    // the point's z, never above the edge's height plus the offset (both
    // in double), and only where the nearest point of the edge's line to
    // the axis lies on the edge.
    static bool IsExactlyLevel(const rv::cl_line& edge);
    // True when DropOnLine cannot raise any point with its axis at (axis.x,
    // axis.y) onto the edge, whatever the heights: the edge is exactly level
    // and the nearest point of its line lies beyond its ends (its end
    // vertices answer there). The same numbers as the drop; false whenever
    // in doubt.
    static bool LevelEdgeMissesAxis(const rv::cl_line& edge, const Point& axis);

    // Exact comparison of every length and both flags (a NaN never equals).
    bool operator==(const drop_cutter& other) const;
    bool operator!=(const drop_cutter& other) const { return !(*this == other); }

private:
    double shankRadius_ = 0.0;
    double radius_ = 0.0;
    double cornerRadius_ = 0.0;
    double cornerRadiusSq_ = 0.0;
    double fluteLength_ = 0.0;
    double offset_ = 0.0;
    double flatRadius_ = 0.0;
    double tangentRadius_ = 0.0;
    double coneHeight_ = 0.0;
    double tangentHeight_ = 0.0;
    bool tapered_ = false;
    bool hasCorner_ = false;
};

// A flat disc of radius r carrying a torus rim of tube radius c (c = 0: a
// plain circle) onto the plane of a triangle, the contact point inside the
// triangle; h0 is added to the height demanded (the offset for a cutter's
// bottom, the offset less the flute length for the circles at the top of
// the flutes and under the shank). A disc over a horizontal triangle counts
// an equal height as a hit.
bool DropDiscOnFacet(Point& point, const rv::cl_triangle& triangle, double r, double c, double h0, Pointf* acc);
// A ball of radius C onto the plane of a triangle, the contact point inside
// the triangle and within the tangent radius of the axis; an equal height
// counts as a hit.
bool DropBallOnFacet(Point& point, const rv::cl_triangle& triangle, double C, double tangentRadius,
                     double offset, Pointf* acc);
// acc becomes n when acc is exactly (0, 0, 0) or faces less upward than n.
void KeepUpwardNormal(Pointf& acc, const Pointf& n);
// q lies on a's side of the line through b and c in XY, or on the line.
bool SameSideXY(const Point& q, const Point& a, const Point& b, const Point& c);

// The width of a circle of the given radius at the given distance above its
// lowest point: 2·sqrt(2·r·d − d²), never more than the diameter.
double ChordWidth(double depth, double radius);

// A cutter from raw sizes with a taper angle in degrees (between a flank and
// the axis): the top radius follows from the angle at the flute length, the
// flutes end where the flank reaches the shank, and a positive offset grows
// the radii (see AdjustCutterForOffset). A flute length of 0 or less becomes
// twice the tip radius.
drop_cutter MakeDropCutterFromTaper(double tipRadius, double cornerRadius, double fluteLength, double taperAngleDeg,
                                    double shankRadius, double offset);
