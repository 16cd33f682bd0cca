#pragma once
// CJob: what the user machines out of the loaded part. One set-up (top), or
// two (top, then bottom: the stock turned over about X) for a two-sided or
// quick-flip job; the machining boundary and exclusion outlines; the
// program-zero choice; the retract clearance; and the job-wide tolerance
// and margins pushed down into every set-up and operation.
//
// Every set-up holds the same operations: the first holds the objects the
// commands made, every further one holds clones with the same ids.
//
// Units: millimetres. The outlines are in the part's coordinates (the top
// set-up's view); the bottom set-up gets them mirrored when it calculates.
//
// Threads: `mutex_` guards only the set-up vector; while holding it the job
// calls set-up operations that take the set-up's own lock (always the job's
// first). The calculation, the output and the operation changes work on a
// copy of the set-up list, so a set-up stays alive while it is used even if
// the job replaces its set-ups. The scalar settings are plain fields,
// changed by one command at a time.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rv/bounding_box.h"
#include "rv/coordinate_frame.h"
#include "rv/polyline.h"

class C3AxisSetup;
class CGeometry;
class CMachineOp;
class COutput;
class CStock;
class ProgressReporter;
class cam_setup;
struct EditChanges;
class json_value;
namespace rv {
class progress;
}

class CJob {
public:
    // Job types.
    static constexpr int kThreeAxis = 0;  // one set-up from the top
    static constexpr int kTwoSided = 1;   // top, then bottom with a derived zero
    static constexpr int kQuickFlip = 2;  // two set-ups placed by the quick-flip command

    // Three-axis with one "Top Setup" of maximum depth 12.7; codes (0, 0, 1),
    // retract clearance -1, tolerance 0.025, margin 8, not machining the
    // whole stock, not modified.
    CJob();
    CJob(const CJob&) = delete;
    CJob& operator=(const CJob&) = delete;

    // ------------------------------------------------------------ set-ups
    // Replace the set-ups. Each keeps the first set-up's maximum depth (12.7
    // without one). Top: job type 0, the new set-up's own default stock.
    // Two-sided: job type 1, "Top Setup" and "Bottom Setup", the bottom's
    // frame turned over about X, both given the first set-up's stock.
    // Quick flip: two-sided set-ups, job type 2. Operations are dropped.
    void CreateTopSetup();
    void CreateTwoSidedSetups();
    void CreateQuickFlipSetups();
    bool IsThreeAxis() const { return jobType_ == kThreeAxis; }
    bool IsTwoSided() const { return jobType_ == kTwoSided; }
    bool IsQuickFlip() const { return jobType_ == kQuickFlip; }
    int GetJobType() const { return jobType_; }
    // "Two-Side Milling Job" for a two-sided job, "3-Axis Job" otherwise.
    std::wstring GetJobName() const;

    unsigned GetSetupCount() const;
    unsigned CountSetups() const { return GetSetupCount(); }
    // Empty when index is out of range.
    std::shared_ptr<cam_setup> GetSetup(unsigned index) const;
    std::vector<std::shared_ptr<cam_setup>> GetSetups() const;
    // The description of set-up 0 or 1; empty otherwise.
    std::wstring GetSetupName(unsigned index) const;
    // Gives the job a top set-up when it has none and a unit stock when it
    // has no stock.
    void EnsureSetupAndStock();

    // Every setter of a value the job file stores (stock, program zero,
    // heights, settings, operations) marks the job modified when the value
    // changes: the user is asked before such a change is given up.

    // ------------------------------------------------------------ stock, zero
    // The first set-up's stock; empty without set-ups.
    std::shared_ptr<CStock> GetStock() const;
    // Gives every set-up the stock (an equal one changes nothing there),
    // places program zero again by the stored codes, lets the maximum depth
    // follow the stock's height (FollowStockDepth: the one place the rule
    // lives; a depth the user chose that the stock is not deep enough for
    // goes to changes, with the depth it became), and tells the watchers
    // (BroadcastStockChanged). Always true.
    // A quick-flip job takes the stock as its block and lays both set-ups
    // out on it as the quick flip does (LayOutQuickFlip), keeping what its
    // first set-up cuts off the block and the part's place above the
    // block's bottom (QuickFlipCuts). A block too small for those
    // cuts makes the job one-sided (MakeOneSided) on the stock, which goes
    // to changes when given.
    bool SetStock(std::shared_ptr<CStock> stock, EditChanges* changes = nullptr);
    // SetStock without telling the watchers: for a job that no document
    // holds yet (the job file fills one before installing it).
    void SetStockQuietly(std::shared_ptr<CStock> stock);

    // ------------------------------------------------------------ quick flip
    // What a quick-flip job's first set-up takes off its block, read from
    // its two set-ups' stocks and the first one's depth.
    struct QuickFlipCuts {
        double facing = 0.0;  // off the block's top
        double edgeX = 0.0;   // off each side across X
        double edgeY = 0.0;   // off each side across Y
        // Block left under the part: its height less the first depth while
        // that is the quick flip's, else as the quick flip last placed it.
        double below = 0.0;
    };
    // Empty unless a quick-flip job with two set-ups.
    std::optional<QuickFlipCuts> GetQuickFlipCuts() const;
    // Lays a quick-flip job with two set-ups out as the quick flip does: the
    // first set-up on block, the second on second with its frame turned
    // over about X at the front left corner of second's top, zero at the
    // centre of block's top; the part's bottom offset (mm) above block's
    // bottom. The first set-up cuts as deep as block less offset, down to
    // the part's bottom, the second as deep as its block; but a depth the
    // user chose stays while block is that deep, and otherwise goes to
    // changes with the depth it became. Tells the watchers of block.
    void LayOutQuickFlip(const std::shared_ptr<CStock>& block, const std::shared_ptr<CStock>& second, double offset,
                         EditChanges* changes = nullptr);
    // The second set-up's block for the first set-up's block: the block
    // less the cuts. Empty when nothing of it would be left.
    static std::optional<BoundingBox> QuickFlipSecondBlock(const BoundingBox& block, const QuickFlipCuts& cuts);
    // A block of the quick-flip job's block size around the part, as the
    // quick flip places it: centred on the part across, the stock left under
    // the part as before. Empty when it is not a quick-flip job or when the
    // block, once cut, would not hold the part.
    std::optional<BoundingBox> QuickFlipBlockFor(const BoundingBox& part) const;
    // The same block whether or not it holds the part: for a part still
    // being oriented, whose fit is judged once its face is chosen. Empty
    // when it is not a quick-flip job or nothing of the block would be left
    // once cut.
    std::optional<BoundingBox> QuickFlipBlockAround(const BoundingBox& part) const;
    // For a quick-flip job whose block no longer holds the part: the job
    // keeps its first set-up, drops the second and becomes a 3-axis job.
    // The toolpaths laid out for the block or for the second side go with
    // them: those only the first set-up holds (the block's facing and
    // reference edges, which the quick flip gives the first set-up alone),
    // those only the second holds, and every facing and stock edge
    // preparation of both sides, laid out for a block the job no longer
    // has. The other toolpaths of both sides stay in the first set-up.
    // Nothing for a 3-axis job. That the job became one-sided, and the
    // toolpaths removed, go to changes when given, for the command that
    // ran the edit to tell, each toolpath once: one of the first set-up by
    // its name (its copy in the second goes with it unnamed), any other of
    // the second by its name and the set-up's, "Contour (Bottom Setup)"
    // (the copy of a toolpath the first set-up keeps too).
    void MakeOneSided(EditChanges* changes = nullptr);
    // What an edit that may make the job one-sided keeps for its undo: the
    // job type, both set-ups (the second empty for a 3-axis job) with their
    // stocks, depths and the second's frame as they were (the edit may
    // change them before it drops the second), the ids of the first one's
    // operations in their order, and the first one's operations that
    // MakeOneSided may take out (those the second does not hold, and every
    // facing and stock edge preparation).
    struct TwoSidedLayout {
        int type = kThreeAxis;
        std::shared_ptr<C3AxisSetup> first;
        std::shared_ptr<C3AxisSetup> second;
        std::shared_ptr<CStock> firstStock;
        std::shared_ptr<CStock> secondStock;
        CoordinateFrame secondFrame;
        double firstDepth = 0.0;
        double secondDepth = 0.0;
        std::vector<std::string> firstIds;
        std::vector<std::shared_ptr<CMachineOp>> firstOwn;
    };
    TwoSidedLayout KeepTwoSidedLayout() const;
    // Gives a job made one-sided (MakeOneSided, which keeps the first
    // set-up, not a new job type) since `kept` was taken its type and its
    // second set-up back, both set-ups laid out as kept, untold: the caller
    // sets the stock next. The first set-up gets back its own operations
    // that MakeOneSided took out, each after the operation it followed (the
    // first still there), and the second follows what was done to the first
    // meanwhile: an operation added since gets a clone there, one removed
    // since goes. Nothing when the job has two set-ups, its first set-up is
    // not the one kept, or `kept` has no second set-up.
    void RestoreTwoSidedLayout(const TwoSidedLayout& kept);

    // Program zero by position codes per axis against the stock's box:
    // 0 minimum, 1 maximum, 2 middle, 3 the current origin's coordinate
    // (whose code then names the place it lies at, as SetZeroPoint gives),
    // anything else minimum. False, changing nothing, without a stock or a
    // set-up. A quick-flip job's zero stays where the quick flip puts it,
    // the centre of the block's top (codes 2, 2, 1), whatever the codes.
    bool SetProgramZero(int x, int y, int z);
    // Program zero at a point. Each axis's code becomes the place the point
    // lies at on the stock's box (FindZeroPlace: 0, 1 or 2 on a side or the
    // middle, 3 elsewhere), so a corner is known as a corner. A two-sided job's
    // bottom set-up gets the same point seen from below the turned stock; a
    // quick-flip job's bottom frame stays. Every operation is marked.
    void SetZeroPoint(const Point& point);
    void GetProgramZeroCodes(int& x, int& y, int& z) const;
    // The first set-up's origin; (0, 0, 0) without set-ups.
    Point GetProgramZero() const;
    // Program zero may be moved by the user.
    bool CanChangeZero() const { return true; }

    // ------------------------------------------------------------ heights
    // The retract clearance above the stock top, as stored.
    void SetRetractHeight(double clearance);
    double GetRetractHeightSetting() const { return retract_; }
    // The height a set-up in that frame retracts to: the stock's top in the
    // frame plus the clearance; -1 without a stock.
    double GetRetractHeightAt(CoordinateFrame frame) const;
    // GetRetractHeightAt of the first set-up; 0 without set-ups.
    double GetRetractHeight() const;
    // Every set-up gets |depth|, a depth laid out for the stock: it follows
    // the stock (FollowStockDepth).
    void SetMaxDepth(double depth);
    // The first set-up's; 0 without set-ups.
    double GetMaxDepth() const;
    // Every set-up gets |depth|, a depth the user chose (typed, or taken
    // from the stock in the maximum-depth dialog): it stays through a stock
    // change while the stock is that deep. A depth equal to the one the
    // stock lays out (within 0.0001 mm) follows the stock: its height, or a
    // quick flip's first depth, down to the part's bottom. A quick-flip
    // part keeps its place above its block's bottom while the depth is one
    // the user chose.
    void ChooseMaxDepth(double depth);
    bool IsMaxDepthChosen() const { return depthChosen_; }
    // Each set-up's depth (in set-up order), whether the user chose them,
    // and a quick-flip part's place above its block's bottom (mm).
    struct Depths {
        std::vector<double> perSetup;
        bool chosen = false;
        double quickFlipOffset = 0.0;
    };
    Depths KeepDepths() const;
    // Gives back what KeepDepths kept (set-ups beyond its list keep their
    // depths), whatever the job type: the undo of an edit, after the stock
    // was given back.
    void RestoreDepths(const Depths& kept);
    // Whether the depth was chosen by the user, as a job file stored it.
    void SetMaxDepthChosen(bool chosen) { depthChosen_ = chosen; }
    // A quick-flip part's bottom above its block's bottom (mm), as a job
    // file's part and block show it.
    void SetQuickFlipOffset(double offset) { quickFlipOffset_ = offset; }

    // ------------------------------------------------------------ settings
    // Stores t and gives it to every operation; marks every operation even
    // when t is unchanged.
    void SetTolerance(double t);
    double GetTolerance() const { return tolerance_; }
    // The margin the set-ups machine around the geometry (mm), and the
    // Distance Around Geometry the user set with it. A margin equal to the
    // stored one changes nothing; otherwise marks and hands the settings
    // down.
    void SetMachineMargin(double margin);
    double GetMachineMargin() const { return margin_; }
    // True sets the margin to 0 and keeps the Distance Around Geometry;
    // false after true gives the margin that distance back. Marks and hands
    // the settings down.
    void SetMachineWholeStock(bool whole);
    bool GetMachineWholeStock() const { return wholeStock_; }
    // The Distance Around Geometry the user set last (mm): the margin while
    // the geometry alone is machined, kept while the whole stock is. The
    // setter only keeps it (a job read from a file); it marks nothing.
    double GetGeometryMargin() const { return geometryMargin_; }
    void SetGeometryMargin(double margin) { geometryMargin_ = margin; }
    // Every set-up: the tolerance to its operations, the whole-stock flag
    // and the margin.
    void ApplySettingsToSetups();
    // Every operation of every set-up must be calculated again.
    void InvalidateAll();

    // ------------------------------------------------------------ operations
    // Adds op (at the job's tolerance) to the first set-up and a clone to
    // every further one, then hands the settings down and marks the job
    // modified. True only when every set-up appended it as new (false when
    // it, or one with its id, was already there: that one is replaced).
    bool AddOperation(const std::shared_ptr<CMachineOp>& op);
    // Removes every operation with op's id from every set-up (the bottom
    // set-up's clone included); modified when any was removed.
    bool RemoveOperation(const std::shared_ptr<CMachineOp>& op);
    // Empties every set-up; modified when any held an operation.
    void ClearOperations();
    bool IsModified() const { return modified_; }
    void ClearModified() { modified_ = false; }
    // For changes the job cannot see, made in place to what is saved with
    // it (an operation renamed, enabled or disabled, moved within its
    // set-up), which count as changes.
    void MarkModified() { modified_ = true; }
    // The part was changed in place (holding tabs or hole caps added or
    // taken away): it is saved with the job, and every operation must be
    // calculated again. Marks the job modified and invalidates every
    // operation.
    void PartChangedInPlace();

    // ------------------------------------------------------------ outlines
    // Closed outlines to machine inside and to keep out of, edited in place.
    std::vector<CPolyline>& MachineBoundary() { return machineBoundary_; }
    std::vector<CPolyline>& MachineExclusion() { return machineExclusion_; }
    const std::vector<CPolyline>& MachineBoundary() const { return machineBoundary_; }
    const std::vector<CPolyline>& MachineExclusion() const { return machineExclusion_; }

    // ------------------------------------------------------------ calculation
    // Calculates the first set-up with the outlines, then the second (of a
    // job with two) with the outlines mirrored across the stock in Y and
    // moved to its origin. A cancellation during the first leaves the second
    // alone. False with "No machine setups" or "No machine operations
    // enabled" (counting disabled operations too), or with a set-up's own
    // text (the second's replaces the first's).
    bool Calculate(std::shared_ptr<CGeometry> geometry, std::shared_ptr<rv::progress> progress,
                   std::wstring& error);
    // The same through C3AxisSetup::CalculateWithReporter.
    bool CalculateAll(std::shared_ptr<CGeometry> geometry, std::shared_ptr<ProgressReporter> reporter,
                      std::wstring& error);
    // Writes set-up 0 or 1 through C3AxisSetup::Output at its retract
    // height, with the program header and without indexing. False for any
    // other index or a missing set-up.
    bool IndexSetupA(unsigned index, COutput* out, std::shared_ptr<rv::progress> progress);
    bool IndexSetupB(unsigned index, COutput* out, rv::progress& progress);

    // A summary: "JOB_TYPE" ("flip" or "3axis"), "RETRACT_HEIGHT", "STOCK"
    // (millimetres), "SETUP", "ZERO", "TOOLPATHS" (the first set-up's
    // operations). Gives the job a set-up and a stock first when it lacks
    // them.
    json_value ToJSON();

private:
    // The margin handed to the set-ups, the distance the user set kept
    // apart: as SetMachineMargin otherwise.
    void PlaceMargin(double margin);
    // The stock given to every set-up and zero placed again, untold.
    void PlaceStock(const std::shared_ptr<CStock>& stock, EditChanges* changes = nullptr);
    // A quick-flip job laid out on the block (SetStock) with its cuts. False,
    // changing nothing, when it is not a quick-flip job with two set-ups or
    // when the block is too small for its cuts.
    bool LayOutQuickFlip(const std::shared_ptr<CStock>& block, EditChanges* changes);
    // LayOutQuickFlip with the second block given, untold.
    void PlaceQuickFlip(const std::shared_ptr<CStock>& block, const std::shared_ptr<CStock>& second, double offset,
                        EditChanges* changes);
    // After the stock changed (height: its z size, mm): a depth laid out
    // for the stock becomes the height; a chosen depth stays unless it is
    // deeper than the stock, when it becomes the height and goes to changes
    // (NoteDepthReplaced).
    void FollowStockDepth(double height, EditChanges* changes);
    // A chosen depth replaced (when given) goes to changes with the depth
    // now; without one, a depth an earlier step of the same edit replaced
    // takes the depth now as the one it became.
    void NoteDepthReplaced(std::optional<double> replaced, EditChanges* changes) const;
    // The set-up list under the lock.
    std::vector<std::shared_ptr<C3AxisSetup>> SetupsCopy() const;
    // The job's fixed retract base; the job has none.
    bool GetRetractBase(double& base) const;
    // Shared by Calculate and CalculateAll: runs calculate on the first
    // set-up with the outlines and on the second with the mirrored ones.
    template <class Calculator>
    bool CalculateSetups(std::wstring& error, const std::shared_ptr<rv::progress>& progress,
                         Calculator&& calculate);
    bool WriteSetup(unsigned index, COutput* out, rv::progress& progress);

    int jobType_ = kThreeAxis;
    std::vector<CPolyline> machineBoundary_;
    std::vector<CPolyline> machineExclusion_;
    std::vector<std::shared_ptr<C3AxisSetup>> setups_;  // guarded by mutex_
    mutable std::mutex mutex_;
    int zeroX_ = 0;
    int zeroY_ = 0;
    int zeroZ_ = 1;
    double retract_ = -1.0;
    double tolerance_ = 0.025;
    double margin_ = 8.0;
    double geometryMargin_ = 8.0;
    bool wholeStock_ = false;
    bool modified_ = false;
    bool depthChosen_ = false;
    // A quick-flip part's bottom above its block's bottom (mm), kept apart
    // from the first depth once the user chose that.
    double quickFlipOffset_ = 0.0;
};

// A new job.
std::shared_ptr<CJob> MakeJob();

// Every toolpath of the job, each once, as the messages name it: the first
// set-up's by their names, a further set-up's own (which no set-up before
// it holds) by its name and the set-up's, "Square the block (Bottom
// Setup)"; in set-up and list order.
std::vector<std::wstring> ToolpathNames(const CJob& job);

// The first operation whose id equals id, set-ups and their lists walked
// in order; empty when none.
std::shared_ptr<CMachineOp> FindOperationById(const std::shared_ptr<CJob>& job, const std::string& id);
// Every operation of every set-up shown.
void ShowAllOperations(const std::shared_ptr<CJob>& job);
// The spacing of the view's hatching of exclusion outlines: 0.1 inch in
// millimetres.
double GetExclusionHatchSpacing(const std::shared_ptr<CJob>& job);
