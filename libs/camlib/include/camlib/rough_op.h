#pragma once
// rvOpRough: roughing by levels. The bulk of the material above the part is
// removed in horizontal layers, from the top of the calculation box down to
// one tolerance above the lowest height the cutter reaches. Each layer
// clears the area in which the cutter can descend to the layer's height,
// limited to the set-up's machining region, with zig-zag passes along X or
// with offset rings around the islands; passes are flat or, in the
// conformal mode, follow the surface between the layer and the layer above.
// Every pass is cut on its own: a rapid over it, a feed down to just above
// the layer above, an entry (plunge, ramp along the pass or helix), the
// pass and a retract. A stock allowance is kept on the whole surface.
//
// Type key "parallelrough", defaults key "roughDefaults", display name
// "Rough Operation". Lengths and rates are kept as Dimension values in the
// unit they were set in (the constructor's defaults are inches); the
// calculation works in millimetres in the set-up's frame.
//
// The calculation (camlib/rough_passes.h, camlib/rough_free_area.h do the
// work of one layer) throws rv::Exception, before it builds anything, when
// the operation has no tool or its tool has no diameter, and when the
// stepdown, stepover or tolerance is not a number greater than 0.
//
// Threads: an operation is not locked; it is calculated on the command
// worker, whose net build, layers, free-area fitting and pass shaping run
// through ParallelFor.
#include <memory>
#include <string>
#include <vector>

#include "camlib/drop_cutter.h"
#include "camlib/machine_op_3d.h"
#include "camlib/machine_region.h"
#include "rv/bounding_box.h"
#include "rv/dimension.h"

class rvOpRough final : public CMachineOp3D {
public:
    static constexpr const char* kTypeKey = "parallelrough";

    // Inch defaults: stepover 0.1, stepdown 0.01, feed and plunge 1 per
    // minute, tolerance 0.001, stock to leave 0.01; entry angle 3 degrees,
    // 5000 rpm, mill type 1, conformal, zig-zag, no ramping, enabled and
    // shown, the default operation tool.
    rvOpRough();

    // ---------------------------------------------------------------- CMachineOp
    // "Roughing Pass" as progress message, "Parallel Rough" as comment.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    std::wstring GetDefaultName() const override;
    // Empties the moves and marks for recalculation.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override { return tool_; }
    // A null tool is ignored (but marks); a tool's spindle speed is copied.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override { return rpm_; }
    void SetRPM(int rpm) override { rpm_ = rpm; }
    // Same id and name, the tool shared, no moves, marked.
    std::shared_ptr<CMachineOp> Clone() const override { return CloneByCopy(*this); }
    Dimension GetFeedrate() const override { return feedrate_; }
    void SetFeedrate(Dimension rate) override { feedrate_ = rate; }
    Dimension GetPlungerate() const override { return plungerate_; }
    void SetPlungerate(Dimension rate) override { plungerate_ = rate; }
    Dimension GetTolerance() const override { return tolerance_; }
    // Below 0.001 mm stores a millimetre 0.001; marks.
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool IsVisible() const override { return visible_; }
    bool IsNotRoughing() const override { return false; }
    const char* GetDefaultsKey() const override { return "roughDefaults"; }
    // The common keys (enabled as a bool) and "stepover", "stepdown",
    // "stockToLeave" (mm), "entryAngle", "enableRamping", "conformal",
    // "contourPath", "millType" (1 or 0).
    json_value ToJSON() const override;
    // Stores every value as read (no clamping; lengths become millimetres)
    // and marks nothing. True only when "tolerance", "stepover",
    // "feedrate", "plungerate", "stockToLeave", "stepdown", "rpm",
    // "enabled", "conformal", "contourPath" and "millType" were all read;
    // the keys read before and after a failing one are kept all the same.
    // "entryAngle" and "enableRamping" start from 3 and false, "millType"
    // from 0, and "tool" always replaces the tool (a default tool when the
    // key is missing). Refuses anything but an object.
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // ---------------------------------------------------------------- CMachineOp3D
    // Fills the moves (see the file comment); the frame is not read. True
    // when the layers ran, also after a cancellation (the operation then
    // stays marked) and when the net has no point inside the box (no
    // layers, no moves); false when the net cannot be built. Throws
    // rv::Exception as the file comment says, and what the strategies throw.
    bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                   const BoundingBox& box, const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    // The operation's own region: kept, copied and cleared, not read by the
    // calculation. Both mark.
    bool SetMachineRegion(const MachineRegion::Polylines& region) override;
    void ClearMachineRegion() override;

    // The layers of the running calculation (net and model held): one child
    // of progress per layer. The layers run in parallel (ParallelFor) and
    // their moves are joined in layer order. Returns whether progress was
    // cancelled.
    bool CalculateLevels(std::shared_ptr<rv::progress> progress);
    // One layer at height z (mm) with layer step `step`, approach gap
    // `approach` and tolerance (mm): its comment and its passes appended to
    // `moves`. Only reads the operation, the geometry and the net, so
    // several layers may be calculated at once. False when it stopped on a
    // cancellation before its moves.
    bool CalculateLevel(std::shared_ptr<rv::cl_geometry> geometry, const drop_cutter& cutter, double z,
                        std::shared_ptr<rv::cl_net> net, double step, double approach, double tolerance,
                        std::shared_ptr<rv::progress> progress, CMachineOp::MoveList& moves) const;

    // ---------------------------------------------------------------- own parameters
    // Every setter but the entry angle's and the ramping's marks always.
    Dimension GetStepover() const { return stepover_; }
    void SetStepover(Dimension stepover);
    Dimension GetStepdown() const { return stepdown_; }
    void SetStepdown(Dimension stepdown);
    Dimension GetStockToLeave() const { return stockToLeave_; }
    void SetStockToLeave(Dimension stock);
    // 0 or 1 by use (any int is stored): the turning sense of helices.
    int GetMillType() const { return millType_; }
    void SetMillType(int type);
    bool IsConformal() const { return conformal_; }
    void SetConformal(bool on);
    bool IsContourPath() const { return contourPath_; }
    void SetContourPath(bool on);
    // Degrees above the horizontal, clamped to [1, 89]; stores and marks
    // only when the clamped value differs from the stored one.
    double GetEntryAngle() const { return entryAngle_; }
    void SetEntryAngle(double degrees);
    // Stores and marks only when the value differs.
    bool IsRampingEnabled() const { return ramping_; }
    void SetEnableRamping(bool on);

    const MachineRegion::Polylines& GetMachineRegion() const { return region_; }
    const CMachineOp::MoveList& GetMoves() const { return moves_; }

    // What the last calculation used: its box, the cutter its passes were
    // shaped with (mm; grown by the allowance, and by three tolerances in
    // the conformal mode), its tolerance and net spacing (mm).
    const BoundingBox& GetCalculationBox() const { return box_; }
    const drop_cutter& GetCutter() const { return cutter_; }
    double GetToleranceMM() const { return toleranceMM_; }
    double GetNetSpacing() const { return netSpacing_; }

private:
    Dimension stepover_{0, 0.1};
    Dimension stepdown_{0, 0.01};
    Dimension feedrate_{0, 1.0};
    Dimension plungerate_{0, 1.0};
    Dimension tolerance_{0, 0.001};
    Dimension stockToLeave_{0, 0.01};
    double entryAngle_ = 3.0;
    int rpm_ = 5000;
    bool enabled_ = true;
    bool visible_ = true;
    std::shared_ptr<CTool> tool_;
    int millType_ = 1;
    bool conformal_ = true;
    bool contourPath_ = false;
    bool ramping_ = false;
    CMachineOp::MoveList moves_;
    std::shared_ptr<rv::cl_net> net_;
    std::shared_ptr<rv::cl_geometry> geometry_;
    BoundingBox box_;
    drop_cutter cutter_;
    double toleranceMM_ = 0.0;
    MachineRegion::Polylines region_;
    MachineRegion::Polylines setupRegion_;
    double netSpacing_ = 0.0;
};
