#pragma once
// rvOpParallelFinish: finishing of the part's surface by raster passes,
// straight lines parallel to X, to Y, or both one after the other, one
// stepover apart, cut to the machining region and laid onto the surface by
// dropping the cutter along them. Options leave out the points at the top of
// the calculation box and the points on surfaces steeper than a limit angle.
// A surface operation (CMachineOp3D) under the type key "parallelfinish".
//
// Parameters are Dimensions in the unit they were set in (inch defaults);
// every length read from JSON is held in millimetres. Angles are degrees.
//
// JSON: the common keys ("enabled" written as a bool, read from a bool or
// any number; lengths, rates and "rpm" read from any number, a bool or a
// numeric text), plus "stepover" (mm),
// "maxAngle", "dontMachineTop", "limitSurfaceAngle" and "direction". A
// "maxAngle" read is -1 (no limit) or clamped to [0, 90]; a missing one leaves the angle as it
// was (the default -1 sets no limit). A "direction" other than 0, 1 or 2 is
// read as 0, and a stored value other than those is written as 0.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camlib/cl_point_list.h"
#include "camlib/machine_op_3d.h"
#include "camlib/machine_region.h"
#include "rv/bounding_box.h"

class ArenaAllocator;
namespace cam {
class DropCutterTarget;
}
class CPolyline;
class drop_cutter;

// The raster directions of rvOpParallelFinish::SetDirection.
enum class RasterDirection : int {
    AlongX = 0,  // lines parallel to X
    AlongY = 1,  // lines parallel to Y
    Both = 2,    // a pass along X, then one along Y (any other value too)
};

class rvOpParallelFinish : public CMachineOp3D {
public:
    static constexpr const char* kTypeKey = "parallelfinish";
    // Bytes of one arena block of a pass's points.
    static constexpr std::uint64_t kArenaBlockBytes = 16u * 1024u * 1024u;

    // Feed and plunge 1 inch per minute, tolerance 0.001 inch, stepover 0.1
    // inch, 5000 rpm, along X, enabled and shown, no angle limit (-1), the
    // default operation tool.
    rvOpParallelFinish();

    // Title "Finish Pass" (translated, the progress message) and comment
    // "Parallel Finish", then the moves; nothing when disabled or hidden.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // "Parallel Finish", translated.
    std::wstring GetDefaultName() const override;
    // Empties the moves; leaves dirty alone.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // A non-null tool is stored and its spindle speed copied; marks dirty
    // even for a null tool.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Same id, name and parameters, the tool shared, no moves; marked for
    // recalculation, since it has no toolpath.
    std::shared_ptr<CMachineOp> Clone() const override;
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to GetMinimumTolerance(); marks dirty.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "parallelFinishDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    // Always true.
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // Fills the move list with the passes of the direction (see
    // CalculatePass), in the set-up's frame. net is not
    // used. Marks dirty and empties the moves first; stores the box; with the
    // surface-angle limit on, marks the geometry's near-vertical surfaces for
    // the calculation and removes the marks again at its end (geometry
    // Reset, run after every calculation). True, and clean, when the
    // progress tree was not cancelled; false, staying dirty, with the moves
    // of the passes that finished, when it was.
    //
    // Throws rv::Exception before any move, leaving the operation dirty,
    // when the operation has no tool or its tool's diameter is not a number
    // above 0 (the sizes of a tool read from an object without "tool"), or
    // the stepover is not a number above 0; and, leaving it dirty with the
    // moves made so far, when a pass would need a million raster lines.
    bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                   const BoundingBox& box, const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    // Copies both lists; marks dirty; true.
    bool SetMachineRegion(const MachineRegion::Polylines& region) override;
    // Empties both lists; marks dirty.
    void ClearMachineRegion() override;
    const MachineRegion::Polylines& GetMachineRegion() const { return region_; }

    // One pass in one direction, its moves appended to the move list: the
    // region (the set-up's combined with the operation's own, moved into
    // the frame), raster lines across it one stepover apart (DensifyPath at
    // RasterStep), dropped, clamped to the box top, refined (RefineLine at
    // tolerance / GetGridToleranceDivisor()), the top and steep points
    // excluded, split (SplitAtExcluded with the cutting width w at the
    // tolerance; a run joins the piece before it only where the cutter,
    // dropped along the straight way between them at the refinement's
    // spacing, stands no higher than that way plus the reduction tolerance),
    // reduced with GetReduceToleranceFactor() x tolerance and linked: first
    // along the surface (up to five stepovers along the lines and one
    // across), else over it at one stepover above the higher end, the links
    // dropped at RasterStep too. progress gets four children. False, adding
    // no move, when the progress tree is cancelled after the projection,
    // after the refinement or while the pieces are handed to the linker;
    // true otherwise. Throws as Calculate for a tool or stepover it cannot
    // use.
    bool CalculatePass(const std::shared_ptr<rv::cl_geometry>& geometry, const std::shared_ptr<rv::cl_net>& net,
                       const BoundingBox& box, const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                       bool alongX, const std::shared_ptr<rv::progress>& progress);

    // --- The rules of a pass over dropped points (millimetres).

    // The largest XY gap between two drops of a raster line and the drop step
    // of the links: the cutting width w at depth `tolerance` for a cutter
    // without a flat bottom; w / 2 for a flat-bottomed one (whose width is
    // the chord of its flat: drops that far apart let the rim of the flat
    // sweep over a needle that neither drop touched); and for a flat end
    // with a sharp rim (no corner radius) at most `tolerance`, since the rim
    // notches a crest that comes under it between two drops as far as it got.
    static double RasterStep(const drop_cutter& cutter, double tolerance);
    // Appends to points one new point (default flags) at every vertex of the
    // path and, in each segment whose XY length d is above step, n =
    // trunc(d / step) points evenly between its ends: no two neighbours lie
    // more than step apart in XY. A path of fewer than two points adds
    // nothing. The points come from the arena.
    static void DensifyPath(const CPolyline& path, double step, ArenaAllocator& arena, ClPointPtrList& points);
    // Refines a dropped line in place (points from the arena, progress on
    // node, which may be null): RefineDroppedPaths, then every triple still
    // bent by more than the target's drop angle, or steeper than
    // GetRefineMaxSlope(), across a gap longer than the resolution gets that
    // gap halved, until none is left. The dropped-path refinement bisects a
    // bent gap down its middle only, and keeps the midpoint only where the
    // profile bends there: a wall or needle whose foot and crest lie in one
    // gap can leave the midpoint on the chord and the straight move through
    // the part, and the bends the new points make at the gap's ends go
    // unseen. A cancellation of node stops the work.
    static void RefineLine(const cam::DropCutterTarget& target, ArenaAllocator& arena, ClPointPtrList& line,
                           double resolution, const drop_cutter& cutter, double floor,
                           const std::shared_ptr<rv::progress>& node);
    // Every point above the height is lowered to it.
    static void ClampToTop(ClPointPtrList& points, double height);
    // Every point at or above the height is excluded.
    static void MarkTopPoints(ClPointPtrList& points, double height);
    // With the surface-angle limit on and 0 <= maximum angle A < 90: a point
    // is excluded when it is unsupported, has no normal, its normal z is
    // below cos A, or the 3-D step from the point before it rises or falls
    // more steeply than A (|dz| / length above sin A); and the first point
    // when its leaving segment is steeper than A. Otherwise nothing changes.
    void MarkSteepPoints(ClPointPtrList& points) const;
    // Whether a straight feed from the end of one piece to the start of a
    // later run stays clear of the part.
    using JoinCheck = std::function<bool(const CLPoint& end, const CLPoint& start)>;
    // Cuts a raster line at its excluded points: each run of points that are
    // not excluded, of at least three points and longer (3-D) than 2 x w,
    // is appended to pieces as a new piece, or, when excluded points came
    // before it, it has more than three points, its first point lies less
    // than w (XY) from the end of the last piece and `clear` (when given)
    // finds the straight feed between them clear, appended to that piece.
    // Shorter runs are dropped.
    static void SplitAtExcluded(std::vector<ClPointPtrList>& pieces, const ClPointPtrList& points, double w,
                                const JoinCheck& clear = nullptr);
    // SplitAtExcluded of every line in order, the lines cut and the joins
    // checked on the thread pool.
    static void SplitLinesAtExcluded(std::vector<ClPointPtrList>& pieces, const std::vector<ClPointPtrList>& lines,
                                     double w, const JoinCheck& clear = nullptr);

    // --- Parameters; every setter marks dirty.
    Dimension GetStepover() const { return stepover_; }
    void SetStepover(Dimension stepover);
    // Degrees; -1 (the default), any value below 0 and any value of 90 or
    // more set no limit.
    double GetMaxAngle() const { return maxAngle_; }
    void SetMaxAngle(double degrees);
    bool GetLimitSurfaceAngle() const { return limitSurfaceAngle_; }
    void SetLimitSurfaceAngle(bool on);
    // 0 along X, 1 along Y, anything else both (RasterDirection).
    int GetDirection() const { return direction_; }
    void SetDirection(int direction);
    bool GetDontMachineTop() const { return dontMachineTop_; }
    void SetDontMachineTop(bool on);

    // The box of the last calculation.
    const BoundingBox& GetCalculationBox() const { return box_; }
    // The most memory one pass of the last calculation took from its arena
    // for points, in bytes (whole blocks); a figure for benchmarks.
    std::uint64_t GetArenaPeakBytes() const { return arenaPeakBytes_; }

private:
    Dimension feedrate_;
    Dimension plungerate_;
    Dimension tolerance_;
    Dimension stepover_;
    int rpm_ = 5000;
    int direction_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    double maxAngle_ = -1.0;
    bool limitSurfaceAngle_ = false;
    bool dontMachineTop_ = false;
    std::shared_ptr<CTool> tool_;
    MoveList moves_;
    BoundingBox box_;
    MachineRegion::Polylines region_;
    std::uint64_t arenaPeakBytes_ = 0;
};
