#pragma once
// rvOpDrilling: drills a list of hole locations with one drill. For each
// location in turn it moves across to the hole, drills straight down to the
// hole's depth and retracts; each location already carries its final depth,
// so no surface is looked at. The spot flag (a pointed tool that only marks
// each hole's top) changes the name and the comment sent with the moves,
// nothing else. A surface operation (CMachineOp3D) under the type key
// "drilling" that needs no surface model and keeps no machining region of
// its own; the set-up's boundary region filters the locations.
//
// The one rate is both the feed and the plunge rate. Lengths and rates are
// Dimensions kept in the unit they were set in (the defaults are inches);
// after a JSON read they are millimetres. Made without a tool.
//
// JSON: the common keys without "feedrate" (the rate is "plungerate") and
// with "enabled" written as the number 1 or 0, plus "spot" (a bool),
// "breakThrough" (mm) and "locations", an array of {"x", "y", "z"} objects
// in millimetres, model coordinates, in drilling order, each with "hole":
// "through" or "blind" when its kind is known. "tolerance", "plungerate"
// and "rpm" take a number, a bool or a numeric string; "enabled" and "spot"
// a bool or a number; a key that is missing or of another kind leaves its
// field. "locations", when present, must be an array of objects whose three
// coordinates are finite numbers (and whose "hole", when present, is one of
// the two words): it then replaces the list; anything else leaves the list
// and makes FromJSON return false, so that a damaged job is not read as one
// that drills fewer holes. "breakThrough" must be a number from 0 to
// kMaxBreakThroughMM, or FromJSON returns false; a file without it (written
// before it was kept) gives a new drilling's, kNewDrillingBreakThroughMM.
#include <memory>
#include <string>
#include <vector>

#include "camlib/machine_op_3d.h"
#include "rv/dimension.h"
#include "rv/point2d.h"

// What a location's hole is, as the drill command found it from above.
enum class DrilledHole {
    Unknown,  // read from a job file written before the kind was kept
    Through,  // open at the part's bottom too: drilled through from the top
    Blind,    // closed below: it opens at the part's top alone
};

// One hole to drill, in model coordinates (millimetres).
struct DrillLocation {
    Point2d p;       // centre in XY
    double z = 0.0;  // the height the drill point must reach
    DrilledHole hole = DrilledHole::Unknown;
};

// The break-through a drill may be given (mm): how far its point may pass
// the bottom of a through hole, and so the block's bottom.
inline constexpr double kMaxBreakThroughMM = 25.0;
// The break-through of a new drilling (mm), and of one read from a job
// file written before the break-through was kept: no looser bound than a
// new job's.
inline constexpr double kNewDrillingBreakThroughMM = 0.0;
// The key of the break-through in a drilling's JSON form.
inline constexpr const char* kBreakThroughKey = "breakThrough";

class rvOpDrilling : public CMachineOp3D {
public:
    static constexpr const char* kTypeKey = "drilling";

    // A new id, rate 1 inch per minute, tolerance 0.001 inch, 5000 rpm,
    // enabled, shown, not spot, no tool, no locations.
    rvOpDrilling();

    // The registry's creator: a new default operation.
    static std::shared_ptr<CMachineOp> Create();

    // "Drilling" (translated) as the progress message, "Spot Drilling" or
    // "Drilling" (untranslated) as the comment, then the moves.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // Translated: "Spot Drill" for a spot operation; else "{:.3f} Drill"
    // filled with the tool's shaft diameter in the tool's units, or "Drill"
    // when there is no tool.
    std::wstring GetDefaultName() const override;
    // Empties the moves; leaves dirty alone.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // Stores the pointer, an empty one too; a tool's spindle speed is
    // copied through SetRPM. Sets dirty.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Same id, name, parameters and locations, the tool shared; no moves,
    // so marked for recalculation.
    std::shared_ptr<CMachineOp> Clone() const override;
    // Both read and write the one rate, per minute; the setters leave dirty
    // alone.
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to GetMinimumTolerance(); sets dirty. Kept and saved; the
    // calculation does not use it.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "drillingDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    // True unless "locations" is present and cannot be read, or
    // "breakThrough" lies outside its range (see above).
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }
    // False: the set-up bounds drilling by the stock's outline.
    bool NeedsSurfaceModel() const override { return false; }
    // GetBreakThrough.
    double BelowTheBlock() const override { return GetBreakThrough(); }
    // The notice of a calculation seen from below (every location, or how
    // many of them, the top drills).
    std::wstring NothingFromBelow() const override { return GetNotice(); }

    // Fills the move list; geometry, net and box are not used. Each
    // location (x, y, z), moved into the frame (ApplyInverse: a frame that
    // turns the part over turns the hole with it), is kept when the
    // boundary region contains its XY; the kept points are put in drilling order
    // (cam::OrderDrillPoints) and each gives an XY rapid to (x, y, 0), a
    // drill to z and a retract: 3 moves per hole, the first a rapid. Steps
    // the progress node once per location and finishes it. Sets dirty and
    // empties the moves first; clean at a successful end.
    //
    // In a frame that sees the part from below (LooksFromBelow) a location
    // whose hole is known has nothing left to drill: the top drills a
    // through hole through, and a blind one opens at the top alone. Those
    // are not drilled, and the notice says so (GetNotice: every location,
    // or how many of them).
    //
    // False, the operation left dirty, when the progress node was
    // cancelled before or during the calculation (the holes are all ordered
    // and the moves made all the same). Throws rv::Exception,
    // before any move and with the operation left dirty, for a frame origin
    // or a location that is not finite, naming it.
    bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net, const BoundingBox& box,
                   const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    // True; stores nothing and leaves dirty alone.
    bool SetMachineRegion(const MachineRegion::Polylines& region) override;
    // Does nothing.
    void ClearMachineRegion() override;

    // Appends a location; sets dirty.
    void AddLocation(const DrillLocation& location);
    void AddLocation(double x, double y, double z);
    const std::vector<DrillLocation>& GetLocations() const { return locations_; }
    // Replaces the list (the holes moved with the part); sets dirty.
    void SetLocations(std::vector<DrillLocation> locations);
    // Sets dirty.
    void SetSpot(bool spot);
    bool IsSpot() const { return spot_; }
    // How far (mm) the drill's point may pass the bottom of a through hole,
    // as the user chose it: the set-up leaves out a drilling whose plunge
    // passes its block's bottom by more. Clamped to 0 ... kMaxBreakThroughMM
    // (NaN gives 0); sets dirty.
    void SetBreakThrough(double mm);
    double GetBreakThrough() const { return breakThrough_; }
    int GetMoveCount() const { return static_cast<int>(moves_.size()); }

private:
    std::vector<DrillLocation> locations_;
    Dimension rate_;
    Dimension tolerance_;
    int rpm_ = 5000;
    bool spot_ = false;
    double breakThrough_ = kNewDrillingBreakThroughMM;
    bool enabled_ = true;
    bool visible_ = true;
    std::shared_ptr<CTool> tool_;
    MoveList moves_;
};
