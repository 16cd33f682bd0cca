#pragma once
// rvOpWaterline: the waterline (constant height) finish of the steep walls.
// The part's cutter-location net is cut by horizontal planes one stepdown
// apart from the top of the calculation box down (the levels); on each level
// the crossings of the net with the plane are chained into contours, each
// turned so that the part lies on the right of the direction of travel, and
// the runs where the surface is steeper than the minimum angle become the
// level's profiles. With depth first on (the default), a profile and the
// profiles below it that follow it within the tool radius form a stack that
// is cut from its top down before the cutter moves on; otherwise the
// profiles are cut level by level from the top. A surface operation
// (CMachineOp3D) under the type key "waterline".
//
// Parameters are Dimension values in the unit they were set in (inch
// defaults); angles are degrees. The calculation works in millimetres in the
// set-up's frame.
//
// JSON: "type", "tolerance", "stepdown", "feedrate", "plungerate" (mm and
// mm/min), "rpm", "enabled", "tool", "minAngle", "fullRetractsOnly",
// "adaptiveStep", "enableArcFit", "arcFitTolerance" (mm), "uuid",
// "depthFirst", "helixAngle", "description". The reader takes the numbers
// "tolerance", "stepdown", "feedrate", "plungerate", "rpm", "minAngle" and
// "adaptiveStep" of any convertible kind (a bool or a numeric text too), the
// flags only as bools and "arcFitTolerance" and "helixAngle" only as
// doubles; it reports true only when every key from "tolerance" to
// "arcFitTolerance" was read. A key missing or of another kind leaves its
// field; "tool" always replaces the tool (the default tool, of no diameter,
// when it is missing) and leaves the spindle speed; "minAngle" is clamped to
// [0, 90]; an "rpm" or "adaptiveStep" beyond the int range counts as read
// but is not stored; nothing else is checked (the calculation refuses what
// it cannot cut with), and the reader leaves the dirty flag alone.
//
// Threads: the level tasks of a calculation run on a pool; everything else
// runs on the calling thread.
#include <memory>
#include <string>
#include <vector>

#include "camlib/cl_point_list.h"
#include "camlib/machine_op_3d.h"
#include "camlib/machine_region.h"
#include "rv/bounding_box.h"
#include "rv/clipper_poly2.h"
#include "rv/polyline.h"

struct ClearanceTarget;
class PathLinker;
class drop_cutter;

class rvOpWaterline : public CMachineOp3D {
public:
    static constexpr const char* kTypeKey = "waterline";

    // One steep run of a level, at the level's height.
    struct profile_t {
        CPolyline path;
        // The path reduced with the tolerance, for depth linking.
        CPolyline reducedPath;
        // The path's box grown in XY by the tool radius, for depth linking.
        BoundingBox box;
        // The profile of the next lower level that continues this one.
        std::shared_ptr<profile_t> below;
    };

    // One level of the running calculation.
    struct level_t {
        rvOpWaterline* operation = nullptr;
        // z, mm.
        double height = 0.0;
        // After depth linking, only the profiles no profile of the level
        // above leads to: each heads a stack.
        std::vector<std::shared_ptr<profile_t>> profiles;
        // The level's own child of the operation's progress node.
        std::shared_ptr<rv::progress> progress;
    };

    // One stack: a profile and those below it, as moves.
    struct stack_t {
        MoveList moves;
        // The path of the stack's first profile.
        CPolyline path;
        // The path as one counter-clockwise integer polygon, and its box;
        // made when the level's stacks are ordered.
        clipper_poly2 area;
        BoundingBox box;
        // z of the path's first point.
        double height = 0.0;
    };

    // The defaults (inch): stepdown 0.1, rates 1 per minute, tolerance
    // 0.001, minimum angle 45 degrees, 5000 rpm, depth first, the default
    // operation tool.
    rvOpWaterline();

    // Title "Waterline Pass" (translated, the progress message) and
    // "Waterline Finish" (the comment), then the moves.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // "Waterline Finishing", translated.
    std::wstring GetDefaultName() const override;
    // Empties the moves and the levels, forgets the net and the clearance
    // target, sets dirty.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // A non-null tool is stored and its spindle speed copied; sets dirty in
    // both cases.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Same id, name and parameters, the tool shared, no moves; dirty.
    std::shared_ptr<CMachineOp> Clone() const override;
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to 0.001 mm; sets dirty.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "waterlineFinishDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // The waterline toolpath (see the file comment), appended level by level
    // from the top; box.max.z bounds the first level, box.min.z the last.
    // Sets dirty and empties the moves first; on success marks the
    // operation clean. The arc-fit tolerance becomes twice the tolerance
    // and the adaptive step 0 in every case.
    //
    // False, with no moves and the operation dirty, when the net cannot be
    // built or the progress tree is cancelled (polled by every level task,
    // before each pair of the depth linking, after each level's ordering,
    // after the ordering and at the end). A box lower than one stepdown gives
    // no level and succeeds with no moves.
    //
    // Throws rv::Exception, with no moves and the operation dirty, when the
    // operation has no tool or its tool's diameter is not greater than 0,
    // when the tolerance or the stepdown is not a number greater than 0, or
    // when the stepdown would make more than 100000 levels; what the net
    // build and the slicing throw passes through the same way.
    bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                   const BoundingBox& box, const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    bool SetMachineRegion(const MachineRegion::Polylines& region) override;
    void ClearMachineRegion() override;

    // Every setter below sets dirty.
    Dimension GetStepdown() const { return stepdown_; }
    void SetStepdown(Dimension stepdown);
    // Degrees from the horizontal; surfaces steeper than this are cut.
    double GetMinAngle() const { return minAngle_; }
    void SetMinAngle(double degrees);
    bool GetDepthFirst() const { return depthFirst_; }
    void SetDepthFirst(bool on);
    // Degrees; kept and saved, not used.
    double GetHelixAngle() const { return helixAngle_; }
    void SetHelixAngle(double degrees);
    // Never keep the cutter down between two profiles of a stack.
    bool GetFullRetractsOnly() const { return fullRetractsOnly_; }
    void SetFullRetractsOnly(bool on);
    // Kept in [0, 3]; every calculation sets it to 0.
    int GetAdaptiveStep() const { return adaptiveStep_; }
    void SetAdaptiveStep(int step);
    // Kept and saved; the calculation never fits arcs.
    bool GetEnableArcFit() const { return enableArcFit_; }
    void SetEnableArcFit(bool on);
    Dimension GetArcFitTolerance() const { return arcFitTolerance_; }
    void SetArcFitTolerance(Dimension tolerance);
    const MachineRegion::Polylines& GetMachineRegion() const { return region_; }

    // The class-wide probe factor (5.0): OrientLoop probes the surface this
    // many tolerances to each side of a contour. No part of the program
    // changes it.
    static double GetProbeFactor();
    static void SetProbeFactor(double factor);

    // Threads that slice the levels: 0 (the default) one per hardware
    // thread through ParallelFor, 1 the calling thread, n a pool of n. The
    // moves do not depend on it. Not saved; for benchmarks and tests.
    int GetSliceThreads() const { return sliceThreads_; }
    void SetSliceThreads(int threads) { sliceThreads_ = threads < 0 ? 0 : threads; }
    // Whether a level's moves between two crossings are refined onto the
    // contour and the crossings the net's lines stepped over looked for
    // (true, the default). Off, every move is the straight chord between
    // two crossings, which may stray from the contour by more than the
    // tolerance. Not saved; for benchmarks measuring what exactness costs.
    bool GetRefineContours() const { return refineContours_; }
    void SetRefineContours(bool on) { refineContours_ = on; }

    // The spacing of the calculation's net and the largest step between the
    // drops of its links, mm: the larger of the cutter's cutting width at
    // depth t (WidthAtDepth) divided by sqrt(2) and 2 t, but never more than
    // half that width. A needle narrower than the cutter then cannot hide
    // between two drops of a link, and the chord between two crossings of a
    // contour as tight as the cutter sinks in by at most about t / 2.
    static double SampleSpacing(const drop_cutter& cutter, double t);

    // --- The steps of the calculation, public for tests and benchmarks.
    // A level task reads the working state: the net, the calculation box
    // and the clearance target (cutter, tolerance, drop target, set-up
    // region, frame, floor). Calculate sets it and empties it again; set it
    // by hand to run the steps on their own. target must outlive its use.
    void SetWorkingState(std::shared_ptr<rv::cl_net> net, const BoundingBox& box, const ClearanceTarget* target);
    const BoundingBox& GetCalculationBox() const { return box_; }
    std::vector<level_t>& Levels() { return levels_; }

    // Fills the levels from the calculation box: n = (top - bottom) /
    // stepdown truncated, level i (0 to n - 1) at top - (i + 1) stepdowns by
    // repeated subtraction, each with a new child of progress. None when the
    // top is not above the bottom. Throws rv::Exception naming the stepdown
    // when it is not a number greater than 0 or gives more than 100000
    // levels, and when the box's heights are not finite.
    void MakeLevels(const std::shared_ptr<rv::progress>& progress);
    // The level task: the net's crossings with the level, filtered by the
    // regions, settled onto the contour where the net interpolated them
    // across a bend it did not see, chained (with the crossings the tracer
    // passed over put back, and chains broken where they jump across the
    // part), closed where the ends nearly meet, oriented and split into
    // steep runs, which become the level's profiles. Returns early when the
    // level's progress node reports a cancellation.
    void SliceLevel(level_t& level) const;
    // Orients the contour (OrientLoop), lets it start near its corner and
    // appends its steep runs to runs (see the source); a contour of fewer
    // than 3 points gives none. The exclusion mark of every point is
    // rewritten (set on flat points).
    void SplitSteep(ClPointList& contour, std::vector<CPolyline>& runs, double maxRadius) const;
    // Reverses the contour unless the part (the higher side, probed by two
    // drops GetProbeFactor() tolerances to each side of every corner) lies to
    // the right of travel for at least half of the probed corners.
    void OrientLoop(ClPointList& contour) const;
    // Reduces the profile's path with the reduction tolerance, adds it to the
    // linker when more than one point is left, reduces it again with the
    // tolerance, and goes on with the profile below.
    void AddStackToLinker(profile_t& profile, PathLinker& linker) const;

private:
    void RunLevelTasks();

    std::vector<level_t> levels_;
    MoveList moves_;
    bool enabled_ = true;
    bool depthFirst_ = true;
    bool visible_ = true;
    Dimension stepdown_;
    Dimension feedrate_;
    Dimension plungerate_;
    std::shared_ptr<CTool> tool_;
    Dimension tolerance_;
    double minAngle_ = 45.0;
    int rpm_ = 5000;
    bool fullRetractsOnly_ = false;
    int adaptiveStep_ = 0;
    MachineRegion::Polylines region_;
    bool enableArcFit_ = false;
    Dimension arcFitTolerance_;
    double helixAngle_ = 0.0;
    std::shared_ptr<rv::cl_net> net_;
    BoundingBox box_;
    const ClearanceTarget* clearance_ = nullptr;
    int sliceThreads_ = 0;
    bool refineContours_ = true;
};
