#pragma once
// StockBlockOp: what the facing (camlib/op_face.h) and the stock-edge
// preparation (camlib/op_stock_edge_prep.h) share. Both are contour
// operations (CMachineOp2D) that cut the calculation box alone, with no
// model of the part, and keep their parameters in one block of millimetre
// doubles that their dialog edits whole (FacingParameters,
// StockPrepParameters). A Block begins with the members of
// StockBlockParameters and has its own stepdown (millimetres).
//
// The getters hand the lengths and rates out as millimetre Dimensions; the
// setters store Dimension::GetMM of what they are given, unchecked (the
// calculation decides what it can cut with). The picked contours are kept
// and saved but do not change the toolpath.
//
// JSON: the common keys, "enabled" written in the kind's form and read from
// a bool or any number; then "stepdown", "stepover", "entryAngle", the
// kind's own keys, "maxDepth" and "contours". "tolerance", "feedrate",
// "plungerate", "stepdown", "stepover" and "maxDepth" are taken only as
// JSON doubles (an integer leaves the field); "rpm" and "entryAngle" take
// any number. Contours read are appended to those held.
//
// Each kind adds its names, its own keys, Clone and the calculation. The
// members are defined for the two blocks only
// (MachineOps/stock_block_op.cpp).
#include <memory>
#include <string>
#include <vector>

#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"

class CMachine;
class CMaterial;

// The members that open both parameter blocks, with their defaults;
// lengths in millimetres, rates in millimetres per minute.
struct StockBlockParameters {
    double feedrate = 1000.0;
    double plungerate = 300.0;
    double tolerance = 0.025;
    int rpm = 10000;
    // Degrees; saved with the block, not used by the calculation.
    double entryAngle = 0.0;
    // Distance between neighbouring facing passes; saved, not used, by the
    // stock-edge preparation.
    double stepover = 3.0;
    // Depth below the box top down to which the operation cuts.
    double maxDepth = 2.0;
    // Null in a block made alone; an operation starts with the default
    // operation tool.
    std::shared_ptr<CTool> tool;
};

// The names of a kind of stock-block operation.
struct StockBlockKind {
    const char* typeKey;      // the registry's type key ("face")
    const char* defaultsKey;  // the preferences key of its defaults ("faceDefaults")
    const char* displayName;  // the display name, untranslated ("Face")
    // The output's title: translated as the progress message, untranslated
    // as the comment ("Facing").
    const char* passTitle;
    CMachineOp::EnabledForm enabledForm;  // how "enabled" is written
};

template <class Block>
class StockBlockOp : public CMachineOp2D {
public:
    // The kind's pass title, then the moves.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // The kind's display name, translated.
    std::wstring GetDefaultName() const override;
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
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    // Always true.
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override;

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
    // ApplyCutParameters with the operation's own tool.
    void ApplyCutParameters(const CMachine& machine, const CMaterial& material);
    // Millimetres below the box top; sets dirty unless the value equals the
    // stored one exactly.
    void SetMaxDepth(double mm);
    // Degrees; the setter sets dirty.
    void SetEntryAngle(double degrees);
    double GetEntryAngle() const;

protected:
    // The block's defaults with the default operation tool.
    explicit StockBlockOp(const StockBlockKind& kind);
    StockBlockOp(const StockBlockOp&) = default;
    StockBlockOp& operator=(const StockBlockOp&) = default;

    std::vector<ContourSelection> contours_;
    Block parameters_;
    bool enabled_ = true;
    bool visible_ = true;
    MoveList moves_;

private:
    // The kind's own keys, written between "entryAngle" and "maxDepth", and
    // read back (a key missing or of the wrong kind leaves its field).
    virtual void WriteOwnKeys(json_value& object) const = 0;
    virtual void ReadOwnKeys(const json_value& object) = 0;

    StockBlockKind kind_;
};
