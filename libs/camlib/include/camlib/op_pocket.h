#pragma once
// rvOpPocket: clears the inside of picked contours. The contours are offset
// inward into rings around their islands (IslandPockets), and every ring is
// cut at a series of levels from the top of the calculation box down to the
// lowest point of the picked contours, each ring through all its levels
// before the next; every cut is entered by a straight plunge and left by a
// retract. A contour operation (CMachineOp2D) under the type key "pocket".
//
// Lengths and rates are Dimensions kept in the unit they were set in (the
// defaults are inches); after a JSON read they are millimetres. The
// stepdown starts unset, which cuts every ring once, at the floor.
//
// JSON: the common keys with "enabled" written as the number 1 or 0, plus
// "stepdown" (left out while unset), "stepover", "entryAngle" and
// "contours". "tolerance", "feedrate", "plungerate", "stepdown" and
// "stepover" take a number, a bool or a numeric string; "rpm" and
// "entryAngle" likewise (the speed as a whole number); "enabled" a bool or a
// number. Reading empties the contour list, then appends every element of
// "contours" when it is an array.
#include <memory>
#include <string>
#include <vector>

#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"
#include "rv/dimension.h"

class rvOpPocket : public CMachineOp2D {
public:
    static constexpr const char* kTypeKey = "pocket";

    // Feed and plunge rates 1 inch per minute, tolerance 0.001 inch,
    // stepover 0.1 inch, 1000 rpm, the default operation tool, no stepdown.
    rvOpPocket();

    // Title "Pocket" as the (translated) progress message, "pocket" as the
    // comment, then the moves.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // "Pocket", translated.
    std::wstring GetDefaultName() const override;
    // Empties the moves; leaves dirty alone.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // A non-null tool is stored and its spindle speed copied; a null one is
    // ignored. Sets dirty in both cases.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Same id, name, parameters and contours, the tool shared; no moves, so
    // marked for recalculation.
    std::shared_ptr<CMachineOp> Clone() const override;
    // Rates per minute; the setters leave dirty alone.
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to GetMinimumTolerance(); sets dirty. The arc precision of the
    // rings' round joins.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "pocketDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    // Always true.
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // Fills the move list. Each picked path is moved into the set-up's
    // frame (IntoFrame) and reduced by 0.004 mm; the paths, their z
    // dropped, are the walls and islands of the pockets (even-odd). The
    // rings start half the tool's diameter inside them, one stepover apart.
    // The floor is the lowest point of the paths, raised to the box bottom;
    // the levels split the depth from the box top down to it evenly, none
    // deeper than the stepdown (one level, at the floor, while the stepdown
    // is unset). Per ring with 2 points or more and per level: an XY rapid
    // to the ring's start, a plunge to the level, the ring at the level and
    // a retract. Sets dirty and empties the moves first; clean at a
    // successful end.
    //
    // False, with no moves, when the operation has no tool or the progress
    // tree is cancelled during the pocketing. Throws rv::Exception, before
    // any move and with the operation left dirty, naming what cannot be cut
    // with: a stepdown that is set and not a number above 0, or so small
    // that the depth takes more than 100000 levels; a stepover that is not
    // a number of at least 0.001 mm; a box that is not valid or not finite.
    bool Calculate(const BoundingBox& box, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    void AddContour(const ContourSelection& contour) override;
    std::vector<ContourSelection>* GetContours() override;
    void ClearContours() override;

    // Stored as given (not checked here, unset included); set dirty.
    void SetStepdown(Dimension depth) override;
    Dimension GetStepdown() const override;
    void SetStepover(Dimension step) override;
    Dimension GetStepover() const override;

    // Degrees; kept and saved, not used by the calculation. The setter sets
    // dirty.
    void SetEntryAngle(double degrees);
    double GetEntryAngle() const;

private:
    std::vector<ContourSelection> contours_;
    Dimension feedrate_;
    Dimension plungerate_;
    Dimension tolerance_;
    Dimension stepover_;
    int rpm_ = 1000;
    double entryAngle_ = 0.0;
    bool enabled_ = true;
    bool visible_ = true;
    std::shared_ptr<CTool> tool_;
    MoveList moves_;
    Dimension stepdown_;
};
