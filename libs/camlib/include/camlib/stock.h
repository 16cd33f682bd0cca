#pragma once
// CStock: the raw block a part is cut from. CRectStock, an axis-aligned
// block between two corner points, is its only kind. Lengths are
// millimetres in the job's coordinates, kept in double precision.
//
// A stock never changes once it is shared: every operation that changes the
// block returns a new stock; owners replace their pointer, comparing the new
// block with IsEqual first.
//
// Frames: GetBoundsIn, GetAptLine, IsBelow and GetTriangles take a transform
// (or frame) and move the block into it with RigidTransform::ApplyInverse,
// giving coordinates relative to that frame (the set-up's program zero).
#include <memory>
#include <string>
#include <vector>

#include "rv/bounding_box.h"
#include "rv/point.h"

class CoordinateFrame;
class RigidTransform;
class json_value;
struct CFace;

class CStock {
public:
    virtual ~CStock() = default;

    // The block's box. A flat block (zero extent on an axis) has a valid,
    // flat box.
    virtual BoundingBox GetBounds() const = 0;
    // The box of the block's eight corners moved into the frame.
    virtual BoundingBox GetBoundsIn(RigidTransform frame) const = 0;
    // New blocks: moved by offset; scaled component-wise about the block's
    // centre or about the origin; spanning a box (an invalid box gives both
    // corners at the origin; this block is not used); moved so that its
    // centre lies on the box's centre; moved vertically so that its bottom
    // lies at the box's minimum z minus offset.
    virtual std::shared_ptr<CStock> Translated(const Point& offset) const = 0;
    virtual std::shared_ptr<CStock> ScaledAboutCentre(double fx, double fy, double fz) const = 0;
    virtual std::shared_ptr<CStock> Scaled(double fx, double fy, double fz) const = 0;
    virtual std::shared_ptr<CStock> FromBox(const BoundingBox& box) const = 0;
    virtual std::shared_ptr<CStock> CentredOn(const BoundingBox& box) const = 0;
    virtual std::shared_ptr<CStock> BottomAt(const BoundingBox& box, double offset) const = 0;
    // "STOCK/BLOCK, w, l, h, x, y, z" ("{:02.3f}" each, a point as decimal
    // mark): with lo and hi the minimum and maximum corners moved into the
    // frame, the sizes hi - lo, then -lo (the frame origin measured from the
    // block's lower corner), every value converted from fromUnits to
    // toUnits (0 inch, 1 millimetre). A zero coordinate of lo prints as
    // -0.000.
    virtual std::string GetAptLine(RigidTransform frame, int fromUnits, int toUnits) const = 0;
    // No kind describes itself: throws rv::Exception
    // "CStock::Description Not Implemented".
    virtual std::wstring Description() const;
    // True when every corner of the block moved into the frame lies strictly
    // below z.
    virtual bool IsBelow(double z, const CoordinateFrame& frame) const = 0;
    // {"MIN": point, "MAX": point, "UNITS_MM": bool}: the corners in
    // millimetres for units 1 (UNITS_MM true), in inches for units 0.
    virtual json_value ToJSON(int units) const = 0;
    // True when other is a block with both corners within 1e-5 of this one's;
    // false for an empty pointer.
    virtual bool IsEqual(const std::shared_ptr<CStock>& other) const = 0;
    // The block's surface as twelve triangles moved into the frame, in the
    // order top, bottom, minimum x, maximum x, minimum y, maximum y (two per
    // face), each wound counter-clockwise seen from outside with its unit
    // outward normal; single precision. None for a flat block.
    virtual std::vector<CFace> GetTriangles(const RigidTransform& frame) const = 0;

protected:
    CStock() = default;
    CStock(const CStock&) = default;
    CStock& operator=(const CStock&) = default;
};

class CRectStock final : public CStock {
public:
    // The block of a box: its corners when valid, both at the origin
    // otherwise; corners ordered per axis.
    explicit CRectStock(const BoundingBox& box);
    CRectStock(const CRectStock& other) = default;
    CRectStock& operator=(const CRectStock& other) = default;

    const Point& GetMin() const { return min_; }
    const Point& GetMax() const { return max_; }
    double SizeX() const { return max_.x - min_.x; }
    double SizeY() const { return max_.y - min_.y; }
    double SizeZ() const { return max_.z - min_.z; }
    Point Centre() const { return (min_ + max_) / 2.0; }
    // Keeps the size and moves the block so that its centre lies on c. Not
    // for a block that is already shared.
    void SetCentre(const Point& c);
    // The top z when (x, y) lies inside the block's XY rectangle (borders
    // included), else the bottom z.
    double HeightAt(double x, double y) const;
    // Orders the corner coordinates per axis (min not above max).
    void Normalise();

    BoundingBox GetBounds() const override;
    BoundingBox GetBoundsIn(RigidTransform frame) const override;
    std::shared_ptr<CStock> Translated(const Point& offset) const override;
    std::shared_ptr<CStock> ScaledAboutCentre(double fx, double fy, double fz) const override;
    std::shared_ptr<CStock> Scaled(double fx, double fy, double fz) const override;
    std::shared_ptr<CStock> FromBox(const BoundingBox& box) const override;
    std::shared_ptr<CStock> CentredOn(const BoundingBox& box) const override;
    std::shared_ptr<CStock> BottomAt(const BoundingBox& box, double offset) const override;
    std::string GetAptLine(RigidTransform frame, int fromUnits, int toUnits) const override;
    bool IsBelow(double z, const CoordinateFrame& frame) const override;
    json_value ToJSON(int units) const override;
    bool IsEqual(const std::shared_ptr<CStock>& other) const override;
    std::vector<CFace> GetTriangles(const RigidTransform& frame) const override;

private:
    // The eight corners moved into the frame.
    void CornersIn(const RigidTransform& frame, Point (&corners)[8]) const;

    Point min_;
    Point max_;
};

// A new block spanning the two points, given in any order.
std::shared_ptr<CStock> MakeRectStock(const Point& a, const Point& b);
// A new block of the box (both corners at the origin for an invalid box).
std::shared_ptr<CStock> MakeRectStockFromBox(const BoundingBox& box);
