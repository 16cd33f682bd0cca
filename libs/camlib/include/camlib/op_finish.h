#pragma once
// rvOpFinish: the composite 3-D finish. One toolpath of the job that
// finishes the part with three strategies one after the other, with one
// tool, one set of rates and one tolerance: a waterline finish of the steep
// walls, a parallel finish of the shallow areas and a pencil finish of the
// concave edges. It owns one operation of each kind for its whole life; its
// setters store a value and forward it to the sub-operations that use it,
// its calculation calculates them in that order and its output writes their
// moves in that order. It has no moves of its own. A surface operation
// (CMachineOp3D) under the type key "compositefinish".
//
// The finish type chooses the mix: kFinish3D and kFinish25D use all three,
// kFinish2D (and any other value) leaves the parallel finish out of the
// calculation; the type names the operation.
//
// Forwarded: tool, rates, spindle speed, tolerance and shown flag to all
// three; the stepdown to the waterline; the stepover, direction and the flag
// that leaves the top uncut to the parallel finish; the maximum angle to the
// waterline as its minimum angle and to the parallel finish as its maximum.
// The enabled flag is the composite's own (the sub-operations stay
// enabled). The sub-operations' other parameters keep their defaults, but
// for the waterline's depth-first order and the pencil's cut-out-only mode
// (on and off) and arc fitting (off on both), set once by the constructor.
// The machining region is stored and cloned but not forwarded: the
// sub-operations work inside the set-up's region.
//
// JSON: "type", "tolerance", "stepover", "stepdown", "feedrate",
// "plungerate" (mm and mm/min), "finishType", "maxAngle", "enabled", "rpm",
// "dontMachineTop", "uuid", "description", "tool", "direction". The reader
// takes numbers of any convertible kind (a bool or a numeric text too) and
// flags from a bool or a number, through the setters; a key missing or
// unreadable leaves its value, except "maxAngle" (the value held is clamped
// to [0, 90] all the same), "tool" (a default tool, of no diameter, when
// missing), "uuid" (a new id) and "direction" (0; any value other than 1 or
// 2 reads as 0). It always reports true. The sub-operations' own parameters
// that the composite does not forward are neither written nor read.
#include <memory>
#include <string>

#include "camlib/machine_op_3d.h"
#include "camlib/machine_region.h"
#include "rv/dimension.h"

class rvOpWaterline;
class rvOpParallelFinish;
class rvOpPencil;

class rvOpFinish : public CMachineOp3D {
public:
    static constexpr const char* kTypeKey = "compositefinish";
    // Finish types.
    static constexpr int kFinish3D = 0;   // waterline, parallel and pencil
    static constexpr int kFinish2D = 1;   // waterline and pencil
    static constexpr int kFinish25D = 2;  // as 3-D, named otherwise

    // Feed and plunge rates 10 inch per minute, tolerance 0.001 inch,
    // stepover and stepdown 0.1 inch, 5000 rpm, direction 0, type 3-D,
    // maximum angle 45 degrees, the top cut, enabled and shown, the default
    // operation tool; the sub-operations hold these values (their own
    // tools until SetTool is called).
    rvOpFinish();
    ~rvOpFinish() override;
    rvOpFinish& operator=(const rvOpFinish&) = delete;

    // Nothing when disabled or hidden; otherwise the comment "Finish
    // Operation" and the outputs of the waterline, the parallel and the
    // pencil finish in this order (each with its own title), whatever the
    // type; false as soon as one fails or the progress tree is cancelled.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // By type: "3D Finish Operation", "2.5D Finish Operation", otherwise
    // "2D Finish Operation", translated.
    std::wstring GetDefaultName() const override;
    // Empties the three sub-operations' moves; leaves the composite's dirty
    // flag alone.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // A non-null tool is stored and given to the three, and its spindle
    // speed becomes theirs and the composite's; dirty in both cases.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    // Forwarded; leaves dirty alone.
    void SetRPM(int rpm) override;
    // Same id, name, flags, region and parameters, the sub-operations'
    // too, the tool shared; no moves, so dirty.
    std::shared_ptr<CMachineOp> Clone() const override;
    Dimension GetFeedrate() const override;
    // Forwarded; leaves dirty alone.
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    // Forwarded; leaves dirty alone.
    void SetPlungerate(Dimension rate) override;
    Dimension GetTolerance() const override;
    // Raised to GetMinimumTolerance(), stored, forwarded; sets dirty.
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    // The composite's own flag, not forwarded.
    void SetEnabled(bool enabled) override;
    // Stored and forwarded.
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "compositeFinishDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    // Always true.
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // Disabled: true at once, the progress node finished. Otherwise sets
    // dirty, gives the node three children and calculates the waterline
    // (child 0), the parallel finish unless the type is kFinish2D (child 1,
    // finished either way) and the pencil finish (child 2) with the same
    // inputs; a sub-operation that returns false, or a cancellation seen
    // after it, ends the calculation with false before the next one starts
    // (those before keep their moves). On success the node is done and the
    // composite clean. Every calculation recalculates all that its type uses.
    // Throws rv::Exception, before any sub-operation runs, when the
    // composite has no tool or its tool's diameter is not a number above 0;
    // what a sub-operation throws passes, the sub-operations after it not
    // run.
    bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                   const BoundingBox& box, const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    // Stores a copy of the region (not forwarded); sets dirty; true.
    bool SetMachineRegion(const MachineRegion::Polylines& region) override;
    // Empties the region; sets dirty.
    void ClearMachineRegion() override;
    const MachineRegion::Polylines& GetMachineRegion() const { return region_; }

    // Setters below store the value, forward it (file comment) and, but for
    // the finish type, set dirty. None checks its value.
    Dimension GetStepover() const { return stepover_; }
    void SetStepover(Dimension stepover);
    Dimension GetStepdown() const { return stepdown_; }
    void SetStepdown(Dimension stepdown);
    // Degrees from the horizontal.
    double GetMaxAngle() const { return maxAngle_; }
    void SetMaxAngle(double degrees);
    // 0 along X, 1 along Y, 2 both (the parallel finish's RasterDirection).
    int GetDirection() const { return direction_; }
    void SetDirection(int direction);
    bool GetDontMachineTop() const { return dontMachineTop_; }
    void SetDontMachineTop(bool on);
    // Takes effect at the next calculation.
    int GetFinishType() const { return finishType_; }
    void SetFinishType(int type);

    // The sub-operations, for tests and for the parameters the composite
    // leaves at their defaults.
    const rvOpWaterline& Waterline() const { return *waterline_; }
    const rvOpParallelFinish& Parallel() const { return *parallel_; }
    const rvOpPencil& Pencil() const { return *pencil_; }

private:
    // A deep copy: the sub-operations copied, the tool shared.
    rvOpFinish(const rvOpFinish& other);

    std::unique_ptr<rvOpWaterline> waterline_;
    std::unique_ptr<rvOpParallelFinish> parallel_;
    std::unique_ptr<rvOpPencil> pencil_;
    Dimension feedrate_;
    Dimension plungerate_;
    Dimension tolerance_;
    Dimension stepover_;
    Dimension stepdown_;
    int rpm_ = 5000;
    int direction_ = 0;
    int finishType_ = kFinish3D;
    bool enabled_ = true;
    bool visible_ = true;
    double maxAngle_ = -1.0;
    bool dontMachineTop_ = false;
    std::shared_ptr<CTool> tool_;
    MachineRegion::Polylines region_;
};
