#pragma once
// rvOpContour: cuts along picked contours. Each picked path is offset by
// the cutter's radius to its chosen side (ContourSelection::Offset: inside
// a closed path, outside when the selection is flipped), and every offset
// outline is cut in equal laps from the top of the calculation box down to
// the outline's own height. A contour operation (CMachineOp2D) under the
// type key "contour"; it has a stepdown but no side step.
//
// Lengths and rates are Dimensions kept in the unit they were set in (the
// defaults are inches). The stepdown starts unset, which cuts every outline
// once, at its own height.
//
// JSON: the common keys with "enabled" written as the number 1 or 0, plus
// "stepdown" (left out while unset), "entryAngle" and "contours".
// "tolerance", "feedrate", "plungerate" and "stepdown" are taken only as
// JSON doubles; "rpm" and "entryAngle" as any number; "enabled" as a bool or
// a number. Reading empties the selection list, then appends every element
// of "contours" when it is an array.
#include <memory>
#include <string>
#include <vector>

#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"
#include "rv/dimension.h"

class rvOpContour : public CMachineOp2D {
public:
    static constexpr const char* kTypeKey = "contour";

    // Feed and plunge rates 1 inch per minute, tolerance 0.001 inch,
    // 5000 rpm, the default operation tool, no stepdown.
    rvOpContour();

    // Title "Contour" (translated as the progress message, untranslated as
    // the comment), then the moves.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // "Contour", translated.
    std::wstring GetDefaultName() const override;
    // Empties the moves; leaves dirty alone.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // A non-null tool is stored and its spindle speed copied; sets dirty
    // even for a null one.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Same id, name, parameters and selections, the tool shared; no moves,
    // so marked for recalculation.
    std::shared_ptr<CMachineOp> Clone() const override;
    // Rates per minute; the setters leave dirty alone.
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to GetMinimumTolerance(); sets dirty. Kept and saved; the
    // calculation does not read it.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "contourDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    // Always true.
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // Fills the move list. Every selection is offset by half the tool's
    // diameter (its offsets replaced; they stay after the calculation);
    // every offset outline is moved into the set-up's frame (IntoFrame) and
    // reduced by 0.004 mm. Per outline of 2 points or more: the levels
    // split the depth from the box top down to the outline's lowest point
    // evenly, none deeper than the stepdown (one level, at that point, while
    // the stepdown is unset or the point lies at or above the top); per
    // level the outline raised to at least the level and closed is cut: an
    // XY rapid to its start, a plunge to the start's height, the lap and a
    // retract. The progress node counts the selections and their outlines.
    // Sets dirty and empties the moves first; clean at a successful end.
    //
    // False, with no moves, when the operation has no tool. Throws
    // rv::Exception, before any move and with the operation left dirty,
    // naming what cannot be cut with: a stepdown that is set and not a
    // number above 0, or so small that an outline takes more than 100000
    // levels; a box that is not valid or not finite. A path beyond the
    // clipping range throws from the offsetting.
    bool Calculate(const BoundingBox& box, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    void AddContour(const ContourSelection& contour) override;
    std::vector<ContourSelection>* GetContours() override;
    void ClearContours() override;

    // Stored as given (not checked here, unset included); sets dirty.
    void SetStepdown(Dimension depth) override;
    Dimension GetStepdown() const override;

    // Degrees; kept and saved, not used by the calculation. The setter sets
    // dirty.
    void SetEntryAngle(double degrees);
    double GetEntryAngle() const;

private:
    std::vector<ContourSelection> contours_;
    Dimension feedrate_;
    Dimension plungerate_;
    Dimension tolerance_;
    int rpm_ = 5000;
    double entryAngle_ = 0.0;
    bool enabled_ = true;
    bool visible_ = true;
    std::shared_ptr<CTool> tool_;
    MoveList moves_;
    Dimension stepdown_;
};
