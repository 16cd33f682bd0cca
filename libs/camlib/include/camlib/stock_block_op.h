#pragma once
// StockBlockOp: what the facing (camlib/op_face.h) and the stock-edge
// preparation (camlib/op_stock_edge_prep.h) share. Both are contour
// operations (CMachineOp2D) that cut the calculation box alone, with no
// model of the part, and keep their parameters in one block of millimetre
// doubles that their dialog edits whole (FacingParameters,
// StockPrepParameters). A Block has the members feedrate, plungerate
// (millimetres per minute), tolerance, stepover, stepdown, maxDepth
// (millimetres), entryAngle (degrees), rpm (int) and tool.
//
// The getters hand the lengths and rates out as millimetre Dimensions; the
// setters store Dimension::GetMM of what they are given, unchecked (the
// calculation decides what it can cut with). The picked contours are kept
// and saved but do not change the toolpath.
//
// Each kind adds its name, type key, defaults key, JSON form, Clone and
// calculation. The members are defined for the two blocks only
// (MachineOps/stock_block_op.cpp).
#include <memory>
#include <vector>

#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"

class CMachine;
class CMaterial;

template <class Block>
class StockBlockOp : public CMachineOp2D {
public:
    // Empties the moves; leaves dirty alone.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // A non-null tool is stored and its spindle speed copied; sets dirty
    // even for a null one.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Rates, stored in millimetres per minute; dirty left alone.
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to GetMinimumTolerance(); sets dirty.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }

    void AddContour(const ContourSelection& contour) override;
    std::vector<ContourSelection>* GetContours() override;
    void ClearContours() override;

    // Stored in millimetres as given (not checked here); set dirty.
    void SetStepdown(Dimension depth) override;
    Dimension GetStepdown() const override;
    void SetStepover(Dimension step) override;
    Dimension GetStepover() const override;

    // Replaces the whole block, tool included; sets dirty.
    void SetParameters(const Block& parameters);
    Block GetParameters() const;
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

protected:
    // The block's defaults with the default operation tool.
    StockBlockOp();
    StockBlockOp(const StockBlockOp&) = default;
    StockBlockOp& operator=(const StockBlockOp&) = default;

    std::vector<ContourSelection> contours_;
    Block parameters_;
    bool enabled_ = true;
    bool visible_ = true;
    MoveList moves_;
};
