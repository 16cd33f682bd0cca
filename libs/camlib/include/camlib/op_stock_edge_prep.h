#pragma once
// rvOpStockEdgePrep: squares the sides of the stock before the part is
// machined. The cutter runs round a rectangle just inside the edges of the
// calculation box, lap after lap from the top down to a maximum depth, so
// that the stock's sides end at set margins inside the box. It needs no
// model of the part: a contour operation (CMachineOp2D) under the type key
// "stockEdgePrep". Its picked contours are kept and saved but do not change
// the toolpath.
//
// Parameters live in one block (StockPrepParameters) that the
// stock-preparation dialog edits whole. JSON: the keys of StockBlockOp with
// "enabled" written as the number 1 or 0, and "xMargin" and "yMargin"
// (taken only as JSON doubles).
#include <memory>
#include <string>
#include <vector>

#include "camlib/stock_block_op.h"
#include "rv/polyline.h"

// The stock-preparation parameter block; lengths in millimetres. The
// setters and the JSON reader store what they are given; the calculation
// decides what it can cut with (see rvOpStockEdgePrep::Calculate).
struct StockPrepParameters : StockBlockParameters {
    // Depth of one lap.
    double stepdown = 2.0;
    // Distance of the cutter's inner edge from the box's sides in x and y.
    double xMargin = 2.0;
    double yMargin = 2.0;
};

extern template class StockBlockOp<StockPrepParameters>;

// The accessors, the contour list and the cut parameters are those of
// StockBlockOp. The tolerance is kept and saved; the calculation does not
// read it.
class rvOpStockEdgePrep : public StockBlockOp<StockPrepParameters> {
public:
    static constexpr const char* kTypeKey = "stockEdgePrep";

    // Display name and output title "Stock Edge Prep", defaults
    // "stockEdgePrepDefaults".
    rvOpStockEdgePrep();

    // Same id, name, parameters, contours and outline, the tool shared; no
    // moves, so marked for recalculation.
    std::shared_ptr<CMachineOp> Clone() const override;
    // True: the edges are cut the margins inside the stock's own sides,
    // whatever the distance around the geometry.
    bool WorksInsideStock() const override { return true; }

    // Fills the move list. The cutter's centre runs on the rectangle from
    // box.min + margins − r to box.max − margins + r (r half the tool's
    // diameter), so that its inner edge runs the margins inside the box:
    // counter-clockwise from the low corner and back to it, at height 0,
    // kept as the outline. The laps split the depth from the box top down to
    // top − maxDepth (raised to the box bottom) evenly, none deeper than the
    // stepdown (1 mm when the stored stepdown is not a number above 0); per
    // lap an XY rapid to the low corner, a plunge to the level, the outline
    // at the level and a retract. A maximum depth below 0 cuts no lap.
    // frame is not used. Sets dirty and empties the moves first; clean at a
    // successful end.
    //
    // False, with no moves, when the operation has no tool. Throws
    // rv::Exception, before any move and with the operation left dirty,
    // naming what cannot be cut with: a maximum depth that is not a number,
    // a margin that is not a number or is more than half the box's size on
    // its axis (the laps would run through the middle of the stock), a box
    // that is not valid or not finite, and a stepdown so small that the
    // depth takes more than 100000 laps.
    bool Calculate(const BoundingBox& box, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;

    // Millimetres; both stored, sets dirty.
    void SetMargins(double xMM, double yMM);
    // The rectangle of the last successful calculation (empty before one).
    const CPolyline& GetOutline() const { return outline_; }

private:
    // "xMargin" and "yMargin".
    void WriteOwnKeys(json_value& object) const override;
    void ReadOwnKeys(const json_value& object) override;

    CPolyline outline_;
};
