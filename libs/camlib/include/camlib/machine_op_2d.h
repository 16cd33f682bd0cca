#pragma once
// CMachineOp2D: the base of the contour operations (facing, stock-edge
// preparation, contour, pocket). They work on the stock box and on
// contours the user picked, with a depth per pass and a side step.
//
// The depth and step accessors default to doing nothing: a kind without a
// side step (or without either) keeps the defaults, which report zero
// inches and ignore what they are given.
#include <memory>
#include <vector>

#include "camlib/machine_op.h"

struct BoundingBox;
class RigidTransform;
struct Point;
struct ContourSelection;

class CMachineOp2D : public CMachineOp {
public:
    // False: the set-up's boundary comes from the stock, not the part.
    bool NeedsSurfaceModel() const override { return false; }
    // Fills the move list for the calculation box, in the set-up's frame
    // (millimetres): what was picked on the part is moved into it by
    // IntoFrame. The same flag and list contract as CMachineOp3D::Calculate.
    virtual bool Calculate(const BoundingBox& box, const RigidTransform& frame,
                           std::shared_ptr<rv::progress> progress) = 0;
    // Appends a copy to the contour list and sets dirty.
    virtual void AddContour(const ContourSelection& contour) = 0;
    // The operation's own list (not a copy); never null.
    virtual std::vector<ContourSelection>* GetContours() = 0;
    // Empties the list and sets dirty.
    virtual void ClearContours() = 0;

    // Depth per pass. Defaults: the setter ignores the value, the getter
    // gives zero inches; the millimetre setter calls SetStepdown.
    virtual void SetStepdown(Dimension depth);
    virtual void SetStepdownMM(double mm);
    virtual Dimension GetStepdown() const;
    // Side step between passes, with the same defaults.
    virtual void SetStepover(Dimension step);
    virtual void SetStepoverMM(double mm);
    virtual Dimension GetStepover() const;

protected:
    CMachineOp2D() = default;
    CMachineOp2D(const CMachineOp2D&) = default;
    CMachineOp2D& operator=(const CMachineOp2D&) = default;
};

// The operation as a contour operation; empty when it is none (or empty).
std::shared_ptr<CMachineOp2D> AsMachineOp2D(const std::shared_ptr<CMachineOp>& op);
