#pragma once
// CAMGeometry: the part as the toolpath calculation sees it, the shape the
// tools must not cut into. The set-up calculation takes a copy (Clone),
// moves it into the set-up frame (Transform), asks for its outline seen from
// above (GetOutline, where the machining boundary starts) and has it feed its
// triangles, edges and points into a new cutter-location geometry
// (FeedTarget), onto which every surface operation then drops its cutters.
//
// Two kinds: heightmap_geometry (a regular grid of heights) and
// polygon_geometry (indexed triangle meshes). Both are held by
// std::shared_ptr. Lengths are model units (mm).
//
// Threads: a geometry is used by one calculation thread at a time; nothing
// locks.
#include <memory>
#include <vector>

#include "rv/bounding_box.h"

class CPolyline2d;
class json_value;
class RigidTransform;
namespace rv {
class archive_in;
class archive_out;
class cl_geometry;
class progress;
}  // namespace rv

// A piece of work run through CAMGeometry::Dispatch.
class CAMGeometryHandler {
public:
    virtual ~CAMGeometryHandler() = default;
    virtual int Handle() = 0;
};

// The same for a handler that does not change.
class CAMGeometryConstHandler {
public:
    virtual ~CAMGeometryConstHandler() = default;
    virtual int Handle() const = 0;
};

class CAMGeometry {
public:
    virtual ~CAMGeometry() = default;

    // The archive form of the kind (see each kind), closed by the archive's
    // CRC record. True when the archive is good at the end.
    virtual bool Write(rv::archive_out& ar) const = 0;
    // Reads the archive form. False when the data is damaged, truncated or
    // does not fit this object; the object is then unchanged: nothing is
    // taken over before the CRC record has matched.
    virtual bool Read(rv::archive_in& ar) = 0;
    // An independent copy of the same kind.
    virtual std::shared_ptr<CAMGeometry> Clone() const = 0;
    // Moves the geometry by t (t.Apply when forward, else t.ApplyInverse).
    virtual void Transform(const RigidTransform& t, bool forward) = 0;
    // Runs the handler and returns what it returns.
    virtual int Dispatch(CAMGeometryHandler& handler) = 0;
    virtual int Dispatch(const CAMGeometryConstHandler& handler) const = 0;
    // The box of the geometry; hidden meshes are left out when skipHidden.
    virtual BoundingBox GetBounds(bool skipHidden) const = 0;
    // The outline seen from above in world XY: counter-clockwise outer
    // borders and clockwise holes, not closed by a repeated point. None by
    // default.
    virtual std::vector<CPolyline2d> GetOutline(double level) const;
    // A new, finalised cutter-location geometry of the part: tolerance (mm)
    // goes to every edge; cutterSpan (mm) is not used, the grid following
    // the part's density.
    // Nothing on which a cutter could rest more than tolerance higher is
    // left out, however small: a cutter dropped onto the result sinks no
    // more than tolerance below its drop onto the whole part. Both kinds
    // feed the part whole; minFeatureSize (mm, the set-up's smallest cut
    // width at the tolerance's depth / 3) is not used, since no size alone
    // tells what cannot hold a cutter. progress may be null. Null when
    // cancelled.
    virtual std::shared_ptr<rv::cl_geometry> FeedTarget(double cutterSpan, double minFeatureSize, double tolerance,
                                                        std::shared_ptr<rv::progress> progress) const = 0;
    // The support tabs alone, a geometry of their own where they stand, so
    // that a cut into one can be named as such; null without tabs (and by
    // default).
    virtual std::shared_ptr<CAMGeometry> SupportTabs() const;
    // {"TYPE": the kind's name, "BOUNDS": GetBounds(false)}.
    virtual json_value Describe() const = 0;

protected:
    CAMGeometry() = default;
    CAMGeometry(const CAMGeometry&) = default;
    CAMGeometry& operator=(const CAMGeometry&) = default;

    // The description of a geometry of kind `type`.
    json_value DescribeAs(const char* type) const;
};
