#pragma once
// cam::DropCutterTarget: everything a cutter can be dropped onto. Given a
// cutter-location point (the cutter's axis position in XY and a floor
// height) and a cutter shape, the target raises the point to the height at
// which the cutter rests on the part.
class drop_cutter;
struct CLPoint;

namespace cam {

class DropCutterTarget {
public:
    // Reads the drop-angle tuning value (GetDropAngleDegrees) once.
    DropCutterTarget();
    virtual ~DropCutterTarget() = default;

    // On entry point.x, point.y are the cutter's axis position and point.z
    // the floor, the lowest height the cutter may take (model units, mm).
    // Raises z to the height at which the cutter first touches the target
    // when that is above the floor, else leaves it; may set flag bits of the
    // point. With skipHidden, objects of hidden meshes are ignored. Returns
    // true when anything was touched.
    // Called from several threads at once, each with its own point: an
    // implementation only reads the target.
    virtual bool Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const = 0;

    // The drop angle, radians, and its cosine (against which the refinement
    // of dropped paths compares profile bends).
    double DropAngle() const { return dropAngle_; }
    double CosDropAngle() const { return cosDropAngle_; }

protected:
    DropCutterTarget(const DropCutterTarget&) = default;
    DropCutterTarget& operator=(const DropCutterTarget&) = default;

private:
    double dropAngle_;
    double cosDropAngle_;
};

}  // namespace cam
