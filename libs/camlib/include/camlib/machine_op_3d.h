#pragma once
// CMachineOp3D: the base of the surface operations (2-D cut-out with
// ramping, drilling, composite finish, parallel finish, pencil, roughing,
// waterline). They are calculated against the cutter-location model of the
// part and may be limited by a machining region of their own.
#include <memory>

#include "camlib/machine_op.h"

struct BoundingBox;
class RigidTransform;
struct Point;
namespace rv {
class cl_geometry;
class cl_net;
}  // namespace rv
namespace MachineRegion {
class Polylines;
}

class CMachineOp3D : public CMachineOp {
public:
    // True: the set-up derives its machining boundary from the part's
    // geometry for this operation (drilling answers false).
    bool NeedsSurfaceModel() const override { return true; }

    // Fills the move list from the cutter-location geometry and net of the
    // set-up, inside the calculation box and the set-up's boundary region,
    // in the set-up's frame (millimetres; ApplyInverse takes the model's
    // coordinates into it, and the operation's own region with them). Sets
    // dirty and empties the move list first; on success marks the operation clean
    // and returns true; on failure or cancellation returns false and stays
    // dirty.
    virtual bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                           const BoundingBox& box, const MachineRegion::Polylines& boundary,
                           const RigidTransform& frame,
                           std::shared_ptr<rv::progress> progress) = 0;
    // The support tabs for the next Calculate: their own cutter-location
    // geometry, in the frame of the geometry that Calculate gets; null when
    // the part has none. Only meshes named as tabs are in it: a cap or
    // anything only shown is no material and never holds the part. The
    // set-up gives them before each calculation; an operation that rides
    // them keeps them for that calculation alone. The default keeps nothing.
    virtual void SetSupportTabs(std::shared_ptr<const rv::cl_geometry> /*tabs*/) {}
    // Stores a copy of the region (outer contours and islands) that limits
    // the operation and sets dirty; true.
    virtual bool SetMachineRegion(const MachineRegion::Polylines& region) = 0;
    // Empties both lists of the region and sets dirty.
    virtual void ClearMachineRegion() = 0;

protected:
    CMachineOp3D() = default;
    CMachineOp3D(const CMachineOp3D&) = default;
    CMachineOp3D& operator=(const CMachineOp3D&) = default;
};

// The operation as a surface operation; empty when it is none (or empty).
std::shared_ptr<CMachineOp3D> AsMachineOp3D(const std::shared_ptr<CMachineOp>& op);
