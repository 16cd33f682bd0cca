#pragma once
// cam_setup: one clamping of the stock on the machine. It owns the toolpath
// operations cut in that clamping (in cutting order), the program-zero
// frame, the stock, the machining limits and the user's boundary loops, and
// runs the calculation of its operations (Calculate).
//
// Units: millimetres. Boundaries are in the job's coordinates; the
// calculation works in the set-up frame (world moved by the frame's inverse).
//
// Recalculation marks: the value setters that change what the operations
// would cut call InvalidateOperations; list edits never mark.
//
// Threads: `mutex_` guards only the operation list and the list of
// operations left out; every list operation holds it for its whole run,
// including those that call into the operations (InvalidateOperations,
// ApplyToOperations, ClearToolpaths), so an operation must not call back
// into its set-up from MarkDirty, SetTolerance or ClearToolpath. The other
// fields are not guarded.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "camlib/boundary.h"
#include "rv/coordinate_frame.h"

class CAMGeometry;
class CMachineOp;
class CPolyline;
class CPolylinef;
class CStock;
class clipper_poly2;
class json_value;
struct Point;
namespace rv {
class cl_geometry;
class progress;
}  // namespace rv
namespace MachineRegion {
class Polylines;
}

class cam_setup {
public:
    // Error codes written by Calculate.
    static constexpr int kSuccess = 0;       // every calculated operation succeeded
    static constexpr int kOutOfMemory = 1;   // memory ran out (allocation or length error)
    static constexpr int kNoOperations = 2;  // the set-up has no operations
    static constexpr int kFailed = 3;        // cancelled, an operation failed, or nothing to do

    // Identity frame, 20 mm cube of stock from the origin, margin 0, whole
    // stock machined, maximum depth 12.7 mm.
    explicit cam_setup(std::wstring description);
    virtual ~cam_setup();
    cam_setup(const cam_setup&) = delete;
    cam_setup& operator=(const cam_setup&) = delete;

    // ------------------------------------------------------------ values
    std::wstring GetDescription() const { return description_; }
    void SetDescription(std::wstring description) { description_ = std::move(description); }
    CoordinateFrame GetFrame() const { return frame_; }
    // Always marks the operations.
    void SetFrame(const CoordinateFrame& frame);
    double GetMaxDepth() const { return maxDepth_; }
    // Stores and marks unless the value equals the stored one.
    void SetMaxDepth(double depth);
    double GetMachineMargin() const { return machineMargin_; }
    void SetMachineMargin(double margin);
    bool GetMachineEntireStock() const { return machineEntireStock_; }
    void SetMachineEntireStock(bool entire);
    virtual std::shared_ptr<CStock> GetStock() const;
    // A stock equal to the current one (CStock::IsEqual) changes nothing;
    // another replaces it and marks. Always true; stock must not be null.
    bool SetStock(std::shared_ptr<CStock> stock);
    // Gives every operation this tolerance (mm); each operation raises it to
    // its minimum and marks itself.
    void ApplyToOperations(double tolerance);

    // ------------------------------------------------------------ boundaries
    // Replaces both lists: one new boundary per polyline, in order.
    void SetBoundaries(const std::vector<CPolyline>& boundaries, const std::vector<CPolyline>& exclusions);
    // Appends one boundary per polyline to the regions to machine and
    // marks; the exclusions stay.
    void AddBoundaries(const std::vector<CPolyline>& boundaries);
    // Empties both lists and marks.
    void ClearBoundaries();
    const std::vector<CBoundary>& GetMachineBoundaries() const { return machineBoundary_; }
    const std::vector<CBoundary>& GetMachineExclusions() const { return machineExclusion_; }

    // ------------------------------------------------------------ operations
    // False when op is already listed, or when an operation with its id is
    // (that one is then replaced in place); otherwise appends and returns true.
    bool AddOperation(std::shared_ptr<CMachineOp> op);
    int OperationCount() const;
    // Null when index is not below the count.
    std::shared_ptr<CMachineOp> GetOperation(unsigned index) const;
    std::vector<std::shared_ptr<CMachineOp>> GetOperations() const;
    std::vector<std::shared_ptr<const CMachineOp>> GetOperationsConst() const;
    // Removes every occurrence of op; true when one was found.
    bool RemoveOperation(const std::shared_ptr<CMachineOp>& op);
    // Moves the operation at from to just before the one now at to (to equal
    // to the count: to the end). False, changing nothing, for from == to,
    // to == from + 1, a negative index, from >= count or to > count.
    bool MoveOperation(int from, int to);
    void ClearOperations();
    void InvalidateOperations();
    bool AnyOperationDirty() const;
    void ClearToolpaths();

    // {"maxDepth", "machineMargin", "machineEntireStock", "description",
    // "toolpaths": [each operation's ToJSON]}.
    virtual json_value ToJSON() const;

    // ------------------------------------------------------------ calculation
    // Calculates every enabled operation that needs it, in list order, from
    // the part's geometry (moved into the set-up frame: pass a copy you do
    // not keep). progress gets the children "Analyzing Geometry",
    // "Calculating Boundary" and "Toolpath Operations". errorCode (may be
    // null) receives kSuccess, kOutOfMemory, kNoOperations or kFailed;
    // message (may be null) receives the reason of a failure, naming the
    // operation where one failed. Each operation calculates in the stock's
    // box from the stock top less the maximum depth up to the top, grown in
    // X and Y by the machine margin; a surface operation whose
    // ReachAroundPart is larger takes that instead, and a contour operation
    // whose WorksInsideStock is true takes none. A surface operation also
    // gets the machining region built with the same margin (its boundaries
    // and exclusions unchanged).
    //
    // True when every calculated operation succeeded, or when nothing needed
    // calculation (every operation disabled or up to date; code kFailed
    // then). False on cancellation (kFailed), on an operation that fails,
    // throws, or has no usable tool (the loop stops there; later operations
    // keep their marks; when no operation has a usable tool nothing is
    // built at all). An interrupted operation stays marked for
    // recalculation. Nothing thrown leaves: an exception from any step
    // (moving the part into the frame, the surface, the region, an
    // operation) ends the run with its message and code (kOutOfMemory for an
    // allocation or length error, else kFailed). progress is done when the
    // call returns. The process runs at a lower scheduling priority for the
    // duration of the call.
    bool Calculate(std::shared_ptr<CAMGeometry> geometry, std::shared_ptr<rv::progress> progress, int* errorCode,
                   std::wstring* message = nullptr);

    // ------------------------------------------------------------ programs
    // Why the operation's moves stay out of the set-up's program; empty
    // when they go in. Every program writer asks this of every operation it
    // writes. The reason names the place in the set-up's frame in
    // millimetres:
    //  - one of its moves leaves the set-up's block: beyond the block grown
    //    in X and Y by the operation's margin (MarginFor) and its cutter's
    //    radius, or below the block's bottom, which a drilling's plunge may
    //    pass by its break-through (CMachineOp::BelowTheBlock), no
    //    further (all with 0.001 mm to spare);
    //  - in a frame that sees the part from below (LooksFromBelow), it is a
    //    copy of a toolpath laid out on the part as seen from above that has
    //    nothing to cut from this side (no feed below the turned stock's
    //    top; CMachineOp::NothingFromBelow may say why: a drilling's notice
    //    names the holes the top drills);
    //  - in any frame, a toolpath that does not look at the part (a contour,
    //    pocket, facing, edge preparation, drilling) would cut into the
    //    part, or into a support tab, which it names as such: somewhere along
    //    one of its cuts or rapids below the block's top, between the points
    //    it was sampled at too, the cutter enters the material by more than
    //    the operation's tolerance (and 0.0001 mm, what floats leave),
    //    measured to within 0.001 mm: a level move that enters by no more is
    //    kept, a sloped one that enters by a quarter of that less. A cap
    //    over a hole is no material. A drilling names the hole's diameter
    //    there beside its drill's.
    // The calculation judges each operation it calculates, once: it drops
    // the moves of one it leaves out (nothing of it is drawn, simulated or
    // timed) and keeps it calculated (not marked for recalculation), with
    // the reason. Moves that came otherwise are checked against the block
    // when asked. The question changes nothing: it reads the moves
    // (CMachineOp::EmitMoves) and the kept reasons under the lock, so it
    // may be asked on any thread, but not beside a calculation of the
    // operation.
    std::wstring WhyLeftOut(const CMachineOp& op) const;
    // How far round the stock (mm) the calculation lets the operation's
    // box reach: the distance around geometry; for a surface operation the
    // larger of that and its ReachAroundPart; none for a contour operation
    // whose WorksInsideStock is true.
    double MarginFor(const CMachineOp& op) const;

    // Appends the part's outline at height z grown by margin (millimetres):
    // outer contours to outers, their holes to islands. progress is reset to
    // 100 steps and set done at the end.
    void CalculateGeometryBounds(const std::shared_ptr<CAMGeometry>& geometry, double tolerance, double z,
                                 double margin, const std::shared_ptr<rv::progress>& progress,
                                 std::vector<CPolylinef>& outers, std::vector<CPolylinef>& islands) const;

private:
    // What the region is built from in one calculation (defined with the
    // calculation).
    struct RegionInputs;
    // The machining region whose stock outline and part outline are grown
    // by margin (millimetres); progress is handed to the outline search.
    MachineRegion::Polylines BuildRegion(const RegionInputs& in, double margin,
                                         const std::shared_ptr<rv::progress>& progress) const;

    // Calculate after its first checks: moves the part into the frame,
    // builds the cutting surface and the region, runs the operations. The
    // children of progress are made here. May throw; Calculate catches.
    bool CalculateOperations(const std::vector<std::shared_ptr<CMachineOp>>& ops,
                             const std::shared_ptr<CAMGeometry>& geometry,
                             const std::shared_ptr<rv::progress>& progress, int& code, std::wstring& why);

    // After op was calculated: leaves it out (its moves dropped, the
    // operation kept calculated, the reason kept for WhyLeftOut) for the
    // reasons WhyLeftOut gives. surface: the cutting surface in the frame,
    // whose part alone is not hidden; tabs: the support tabs alone, null
    // without any; top: the stock's top in the frame (mm).
    void LeaveOutWhatCannotBeCut(CMachineOp& op, const rv::cl_geometry& surface, const rv::cl_geometry* tabs,
                                 double top);
    // The first of op's moves that leaves the block, as WhyLeftOut names it;
    // empty when none does.
    std::wstring WhyOffTheBlock(const CMachineOp& op) const;

    std::vector<std::shared_ptr<CMachineOp>> operations_;  // guarded by mutex_
    // The operations the calculation left out, by id, with the reason;
    // an operation's entry goes when it is calculated again.
    std::vector<std::pair<std::string, std::wstring>> leftOut_;  // guarded by mutex_
    mutable std::mutex mutex_;
    CoordinateFrame frame_;
    std::vector<CBoundary> machineBoundary_;
    std::vector<CBoundary> machineExclusion_;
    std::shared_ptr<CStock> stock_;
    double maxDepth_ = 12.7;
    double machineMargin_ = 0.0;
    bool machineEntireStock_ = true;
    std::wstring description_;
};

// Appends steps + 1 points on the arc round centre (z of the centre) from
// start to end degrees; only the centre when radius <= 0.
void AppendArc(const Point& centre, double radius, double startDeg, double endDeg, int steps, CPolyline& out);

// Replaces polylines by the outer pieces of each (more than 2 points) minus
// cut, within keep.
void ClipPolylines(std::vector<CPolylinef>& polylines, const clipper_poly2& keep, const clipper_poly2& cut);
