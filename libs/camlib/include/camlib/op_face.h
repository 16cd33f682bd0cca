#pragma once
// rvOpFace: facing of the stock top. The whole calculation box is covered by
// a zig-zag of parallel passes, cut again at increasing depths down to a
// maximum depth below the box top. A contour operation (CMachineOp2D) under
// the type key "face"; its picked contours are kept and saved but do not
// change the toolpath.
//
// Parameters live in one block (FacingParameters) that the facing dialog
// edits whole. JSON: the keys of StockBlockOp with "enabled" written as a
// bool, and "extraDistance" (taken only as a JSON double).
#include <memory>
#include <string>
#include <vector>

#include "camlib/stock_block_op.h"
#include "rv/polyline.h"

// The facing parameter block shared with the facing dialog; lengths in
// millimetres. The setters of rvOpFace and its JSON reader store what they
// are given; the calculation refuses values it cannot cut with (see
// rvOpFace::Calculate).
struct FacingParameters : StockBlockParameters {
    // Depth cut per level.
    double stepdown = 1.0;
    // Saved with the block, not used by the calculation.
    double extraDistance = 0.0;
};

extern template class StockBlockOp<FacingParameters>;

// The accessors, the contour list and the cut parameters are those of
// StockBlockOp. The tolerance is kept and saved; the calculation pockets at
// a fixed 0.025 mm whatever it is.
class rvOpFace : public StockBlockOp<FacingParameters> {
public:
    static constexpr const char* kTypeKey = "face";

    // Display name "Face", output title "Facing", defaults "faceDefaults".
    rvOpFace();

    // Same id, parameters and passes, the tool shared, no moves.
    std::shared_ptr<CMachineOp> Clone() const override;

    // Fills the move list: for every zig-zag pass over the box's XY
    // rectangle and every level from the top down, an XY rapid to the pass
    // start, a plunge to the level, the pass at the level and a retract.
    // The box top is max.z; the facing floor is max.z - maxDepth, raised to
    // min.z; the levels split the depth between them evenly, none deeper
    // than the stepdown. A box of some area in which the pocketing lays no
    // pass (less deep in Y than the stepover) is cut along its middle in X.
    // frame is not used. Sets dirty and empties the moves first; clean at a
    // successful end.
    //
    // False, with no moves, when the operation has no tool or the progress
    // tree is cancelled during the pocketing. Throws rv::Exception, before
    // any move and with the operation left dirty, naming what cannot be cut
    // with: a stepdown or stepover that is not a number above 0, a maximum
    // depth that is not a number of 0 or more, a box that is not valid or
    // not finite, a stepdown so small that the depth would take more than
    // 100000 levels, or a stepover too small for the box (pocketing).
    bool Calculate(const BoundingBox& box, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;

private:
    // "extraDistance".
    void WriteOwnKeys(json_value& object) const override;
    void ReadOwnKeys(const json_value& object) override;

    // The zig-zag paths (z 0) of the last successful calculation.
    std::vector<CPolyline> passes_;
};
