#pragma once
// rvOpFace: facing of the stock top. The whole calculation box is covered by
// a zig-zag of parallel passes, cut again at increasing depths down to a
// maximum depth below the box top. A contour operation (CMachineOp2D) under
// the type key "face"; its picked contours are kept and saved but do not
// change the toolpath.
//
// Parameters live in one block (FacingParameters) of millimetre doubles
// that the facing dialog edits whole; the getters hand them out as
// millimetre Dimensions.
//
// JSON: the common keys, "enabled" written as a bool and read from a bool
// or any number, plus "stepdown", "stepover", "entryAngle",
// "extraDistance", "maxDepth" and "contours". "tolerance", "feedrate",
// "plungerate", "stepdown", "stepover", "extraDistance" and "maxDepth" are
// taken only as JSON doubles (an integer leaves the field); "rpm" and
// "entryAngle" take any number. Contours read are appended to those held.
#include <memory>
#include <string>
#include <vector>

#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"
#include "rv/polyline.h"

class CMachine;
class CMaterial;

// The facing parameter block shared with the facing dialog; lengths in
// millimetres, rates in millimetres per minute. The setters of rvOpFace and
// its JSON reader store what they are given; the calculation refuses
// values it cannot cut with (see rvOpFace::Calculate).
struct FacingParameters {
    double feedrate = 1000.0;
    double plungerate = 300.0;
    double tolerance = 0.025;
    int rpm = 10000;
    // Degrees; saved with the block, not used by the calculation.
    double entryAngle = 0.0;
    // Distance between neighbouring passes.
    double stepover = 3.0;
    // Depth cut per level.
    double stepdown = 1.0;
    // Saved with the block, not used by the calculation.
    double extraDistance = 0.0;
    // Depth below the box top to face down to.
    double maxDepth = 2.0;
    std::shared_ptr<CTool> tool;
};

class rvOpFace : public CMachineOp2D {
public:
    static constexpr const char* kTypeKey = "face";

    // The block's defaults with the default operation tool.
    rvOpFace();

    // Title "Facing" (translated as the progress message, untranslated as
    // the comment), then the moves.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) override;
    // "Face", translated.
    std::wstring GetDefaultName() const override;
    // Empties the moves; leaves dirty alone.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // A non-null tool is stored and its spindle speed copied; sets dirty.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Same id, parameters and passes, the tool shared, no moves.
    std::shared_ptr<CMachineOp> Clone() const override;
    // Rates, stored in millimetres per minute; dirty left alone.
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to GetMinimumTolerance(); sets dirty. The calculation pockets
    // at a fixed 0.025 mm whatever the tolerance.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "faceDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    // Always true.
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // Fills the move list: for every zig-zag pass over the box's XY
    // rectangle and every level from the top down, an XY rapid to the pass
    // start, a plunge to the level, the pass at the level and a retract.
    // The box top is max.z; the facing floor is max.z - maxDepth, raised to
    // min.z; the levels split the depth between them evenly, none deeper
    // than the stepdown. A box of some area in which the pocketing lays no
    // pass (less deep in Y than the stepover) is cut along its middle in X.
    // origin is not used. Sets dirty and empties the moves first; clean at a
    // successful end.
    //
    // False, with no moves, when the operation has no tool or the progress
    // tree is cancelled during the pocketing. Throws rv::Exception, before
    // any move and with the operation left dirty, naming what cannot be cut
    // with: a stepdown or stepover that is not a number above 0, a maximum
    // depth that is not a number of 0 or more, a box that is not valid or
    // not finite, a stepdown so small that the depth would take more than
    // 100000 levels, or a stepover too small for the box (pocketing).
    bool Calculate(const BoundingBox& box, const Point& origin, std::shared_ptr<rv::progress> progress) override;
    void AddContour(const ContourSelection& contour) override;
    std::vector<ContourSelection>* GetContours() override;
    void ClearContours() override;

    // Stored in millimetres as given (not checked here); set dirty.
    void SetStepdown(Dimension depth) override;
    Dimension GetStepdown() const override;
    void SetStepover(Dimension step) override;
    Dimension GetStepover() const override;

    // Replaces the whole block, tool included; sets dirty.
    void SetParameters(const FacingParameters& parameters);
    FacingParameters GetParameters() const;
    // Nothing for a null tool. Otherwise the heavy-cut suggestion for the
    // tool on the machine in the material (the tool's own data unless it
    // asks for automatic data), applied through SetTool, SetFeedrate,
    // SetPlungerate, SetRPM (truncated), SetStepoverMM and SetStepdownMM in
    // this order.
    void ApplyCutParameters(const CMachine& machine, const CMaterial& material, std::shared_ptr<CTool> tool);
    // Millimetres below the box top; sets dirty unless the value equals the
    // stored one exactly.
    void SetMaxDepth(double mm);
    // Degrees; the setter sets dirty.
    void SetEntryAngle(double degrees);
    double GetEntryAngle() const;

private:
    std::vector<ContourSelection> contours_;
    FacingParameters parameters_;
    bool enabled_ = true;
    bool visible_ = true;
    MoveList moves_;
    // The zig-zag paths (z 0) of the last successful calculation.
    std::vector<CPolyline> passes_;
};
