#pragma once
// rvOp2D: the 2-D cut-out. It cuts the part free from the stock along the
// contours where the part meets empty space (its outer outline and its
// through-openings), found from its exact outline seen from above, in equal
// depth passes from the top of the calculation box down to its bottom,
// entered by a plunge or a ramp along the contour. Inner contours are cut
// before the contours around them; the part lies to the right of travel
// (climb milling for a spindle turning clockwise seen from above) unless
// climb is switched off.
//
// A surface operation (CMachineOp3D) under the type key "twod": the set-up
// builds the cutter-location model for it and hands it the set-up's
// machining region; it may hold a machining region of its own.
//
// Lengths and rates are Dimensions kept in the unit they were set in (the
// defaults are inches); after a JSON read the lengths read are
// millimetres. The ramp angle's setter holds it within [1, 89] degrees;
// the tolerance is raised to the minimum, however it is set; the stepdown
// and every other value read from JSON are stored as given, and the
// calculation refuses what it cannot cut with.
//
// JSON: the common keys with "enabled" written as a bool, plus
// "displayMM", "ramprate", "stepdown", "rampAngle", "rampEntry", "climb",
// "fullRetractsOnly", "enableArcFit" and "arcFitTolerance". Lengths, rates
// and the ramp angle are read from any number, a bool or a string (its
// leading number, 0 without one); the flags from a bool or a number; "rpm"
// like lengths, 0 to 2147483647; "arcFitTolerance" only from a JSON
// double. FromJSON is true only when every one of these keys (and
// "enabled", "tolerance", "feedrate", "plungerate", "rpm") was present and
// readable; a key that is not leaves its field. "uuid", "description" and
// "tool" are read as every operation reads them and are not counted.
//
// Arc fitting: the flag and its tolerance are kept and saved, and the
// tolerance is set to twice the tolerance by every calculation, but the
// passes are finished move lists and get no arcs.
#include <memory>
#include <string>
#include <vector>

#include "camlib/machine_op_3d.h"
#include "camlib/machine_region.h"
#include "camlib/pocket_sort.h"
#include "rv/dimension.h"

class CPolyline;
class PathLinker;

class rvOp2D : public CMachineOp3D {
public:
    static constexpr const char* kTypeKey = "twod";

    // Feed rate 5, plunge and ramp rates 2 inch per minute, tolerance and
    // arc-fit tolerance 0.001 inch, stepdown 0.1 inch, 5000 rpm, ramp angle
    // 3 degrees, plunged entries, climb milling, the default cut-out tool.
    rvOp2D();

    // Title "2D Cutout" (translated as the progress message, untranslated
    // as the comment), then the moves.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // "2D Cutout", translated.
    std::wstring GetDefaultName() const override;
    // Empties the moves and marks for recalculation.
    void ClearToolpath() override;
    // The tool; one that is missing or not valid (CTool::IsValid) is first
    // replaced by the default operation tool, which is kept.
    std::shared_ptr<CTool> CopyTool() const override;
    // A missing or invalid tool is replaced by the default operation tool;
    // the tool's spindle speed is copied; marks.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Same id, name, region and parameters, the tool shared; no moves, so
    // marked for recalculation.
    std::shared_ptr<CMachineOp> Clone() const override;
    // Rates per minute; the setters leave the mark alone.
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to GetMinimumTolerance(); marks.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "twoDFinishDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // Fills the move list (millimetres, the set-up's frame):
    //  1. the part's outline seen from above (the union of its triangles'
    //     shadows above the box bottom, holding tabs left out; cracks
    //     narrower than half the tolerance between its faces closed; only
    //     the corners its shape needs kept, laid outside the part within
    //     0.04 of the tolerance) gives every boundary the cutter must keep
    //     clear of;
    //  2. the cutter stands free beyond the outline's outer boundaries
    //     grown by its radius and inside each opening (a hole of the
    //     outline, with the islands standing in it) shrunk by its radius,
    //     exact offsets; the boundaries of those regions are the paths:
    //     round the part's outside, into every slot open to its side that
    //     the cutter fits, round every opening, closed, cut wherever they
    //     lie inside the set-up's region and, when the operation has a
    //     region of its own, inside it (taken into the frame), and raised
    //     where the cutter meets a support tab (SetSupportTabs; a cap is
    //     ridden by no path), their shape unchanged (RaiseWhereCutterRests); an opening where the cutter stands free
    //     nowhere, and each piece of the openings and of the outside that
    //     the cutter leaves uncut beyond the fillets it leaves in corners of
    //     a right angle or wider, measured and named by what it is (a slot
    //     or a notch it cannot enter, a corner sharper than a right angle,
    //     a tapered slot's narrow end: LeftUncutIn), is counted in the
    //     notice (CutoutNotice) and logged;
    //  3. reversed when climb is off, nested (pocket_sort), and cut from the
    //     innermost contours outwards, each group linked on its own.
    // The net is not used (the set-up's net is left as it is). The link
    // step s is the cutter's width at a depth of one tolerance t over
    // sqrt 2, over 2 for a flat-bottomed cutter, at least 2t / 5.
    // Pieces are joined by direct links no longer than s sqrt 2 that the
    // cutter can follow without touching the part, inside the set-up's
    // region (CheckedDirectLinker); unless full retracts only is set a
    // clearance link 0.1 inch above the higher end is asked for next, which
    // declines every piece, as each starts at the box top or above. Every
    // piece ends with a retract and begins with its own entry, so a link
    // adds no move: it only spares the linker's own entry.
    //
    // The operation is marked and its moves emptied first; on success it is
    // clean (a calculation that finds no contour to cut logs a warning and
    // succeeds). False, moves empty, when the progress tree is cancelled.
    // Throws rv::Exception, naming what to change, before any move and with
    // the operation left marked: no tool or a tool without a positive
    // diameter; a stepdown that is not a number above 0, or so small that
    // the box's depth takes more than 100000 passes; a box that is not
    // valid or not finite. The outline may throw (camlib/outline_from_above.h).
    bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net, const BoundingBox& box,
                   const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    // The outline is cut with the cutter's axis its largest radius and a
    // share of the tolerance outside the part, inside a region round the
    // part simplified within the tolerance: the largest radius plus four
    // tolerances (millimetres, for the current tool and tolerance).
    double ReachAroundPart() const override;
    // Kept for the next Calculate, which rides them and lets them go.
    void SetSupportTabs(std::shared_ptr<const rv::cl_geometry> tabs) override;
    // Copies the region; marks; true.
    bool SetMachineRegion(const MachineRegion::Polylines& region) override;
    // Empties both lists of the region; marks.
    void ClearMachineRegion() override;
    const MachineRegion::Polylines& GetMachineRegion() const { return region_; }
    // Depth of one pass; stored as given (the calculation refuses one that
    // is not above 0); marks.
    Dimension GetStepdown() const;
    void SetStepdown(Dimension depth);
    // Degrees, stored clamped to [kMinRampAngle, kMaxRampAngle] (NaN
    // ignored); marks.
    static constexpr double kMinRampAngle = 1.0;
    static constexpr double kMaxRampAngle = 89.0;
    double GetRampAngle() const;
    void SetRampAngle(double degrees);
    // Ramp down along the contour instead of plunging; marks.
    bool GetRampEntry() const;
    void SetRampEntry(bool ramp);
    // Feed of the ramp moves, per minute; marks.
    Dimension GetRampRate() const;
    void SetRampRate(Dimension rate);
    // Climb milling (part on the right of travel); marks.
    bool GetClimb() const;
    void SetClimb(bool climb);
    // Pieces are joined only by short direct links; marks.
    bool GetFullRetractsOnly() const;
    void SetFullRetractsOnly(bool only);
    // Kept and saved (see the arc-fitting note above); marks.
    bool GetEnableArcFit() const;
    void SetEnableArcFit(bool enable);
    Dimension GetArcFitTolerance() const;
    void SetArcFitTolerance(Dimension tolerance);

    // The plunged passes of one contour C (at least two points, heights
    // where the cutter may go no lower) from top down to bottom
    // (millimetres), added to the linker as one piece; nothing for fewer
    // than two points, and with ramp entry on, RampContour instead. The
    // depth is cut in n = ceil((top - bottom) / stepdown) equal passes (none
    // when bottom is not below top), pass i at z_i = top - (i + 1)(top -
    // bottom) / n, along C raised to at least z_i: plunged into at the
    // plunge rate and cut at the feed rate, riding C's higher points (holding
    // tabs) at their heights. No feed of a pass goes down at the feed rate:
    // where C falls (off a tab, down its flank) the pass follows C's heights
    // down at the plunge rate, a drop at one place as a plunge. A closed C
    // (ends within 1e-5) is entered
    // once and plunged into at its start between laps; an open C is entered
    // afresh for every pass (a feed down to 0.2 of a pass above the level of
    // two passes before, then a plunge) and left by a retract. The piece ends with a retract; it starts at C's first point
    // at top (or C's own height there, when higher), so that the linker's
    // entry plunges no deeper than the top, and ends at C's last point. The
    // stepdown must be above 0. Returns RampContour's count with ramp entry
    // on, else 0.
    int CutContour(const CPolyline& contour, double top, double bottom, PathLinker& linker) const;

private:
    // The closed contours nested (pocket_sort) and the open ones given to
    // the innermost closed contour round them, cut innermost first, each
    // group linked on its own; the open contours inside no closed one last.
    // Adds to plungedPasses the passes plunged into where a ramp was asked
    // for (CutContour).
    MoveList CutInnermostFirst(const std::vector<CPolyline>& closed, const std::vector<CPolyline>& open, double top,
                               double bottom, PathLinker& linker, int& plungedPasses) const;
    // Innermost first: every child of node, its enclosed polylines, then its
    // own contour, the linker's pieces written into moves after each group.
    // Returns the passes plunged into where a ramp was asked for.
    int CutPocketNode(const pocket_sort::pocket_node& node, double top, double bottom, PathLinker& linker,
                      MoveList& moves) const;

    Dimension feedrate_;
    Dimension plungerate_;
    Dimension ramprate_;
    Dimension tolerance_;
    Dimension stepdown_;
    int rpm_ = 5000;
    double rampAngle_ = 3.0;
    bool rampEntry_ = false;
    bool climb_ = true;
    // Replaced on first use when missing or invalid (CopyTool).
    mutable std::shared_ptr<CTool> tool_;
    bool enabled_ = true;
    bool visible_ = true;
    MoveList moves_;
    MachineRegion::Polylines region_;
    Dimension arcFitTolerance_;
    bool enableArcFit_ = false;
    bool fullRetractsOnly_ = false;
    // The support tabs the next calculation rides (SetSupportTabs).
    std::shared_ptr<const rv::cl_geometry> supportTabs_;
};

// What a cut-out leaves uncut beyond what a round cutter must leave in an
// inside corner of a right angle or wider (its fillet), counted by what it
// is. Lengths in millimetres (in the units of its polygons while it is
// worked out).
struct CutoutLeftovers {
    // Slots, notches and gaps of the part's openings and of the space round
    // it that the cutter cannot enter.
    int slots = 0;
    // Inside corners sharper than a right angle whose tips are left, and how
    // deep the deepest tip is left.
    int sharpCorners = 0;
    double deepestCorner = 0.0;
    // Tapered slots whose narrow ends are left, and the longest length left.
    int taperedEnds = 0;
    double longestEnd = 0.0;

    // The counts added, the longest lengths kept.
    CutoutLeftovers& operator+=(const CutoutLeftovers& more);
};

// What a calculation of the cut-out leaves undone, counted.
struct CutoutShortfalls {
    // Openings right through the part that the cutter fits nowhere: not cut.
    int tooSmall = 0;
    // What it leaves uncut of the openings it cuts and round the part.
    CutoutLeftovers leftUncut;
    // Passes plunged into where a ramp was asked for: their contours are
    // too short to carry it (RampContour).
    int plungedPasses = 0;
};

// The notice (GetNotice) of a calculation that leaves these undone: for
// each count above 0 one translated sentence with the number in it ("1
// opening is too small for the cutter and is not cut", "2 openings are too
// small for the cutter and are not cut", "1 slot or notch is too narrow
// for the cutter and is left uncut", "2 slots or notches are too narrow for
// the cutter and are left uncut", "1 corner sharper than a right angle is
// left uncut 4.55 mm deep at its tip", "5 corners sharper than a right
// angle are left uncut up to 3.02 mm deep at their tips", "1 tapered slot
// is left uncut 6.10 mm short of its narrow end", "2 tapered slots are left
// uncut up to 6.10 mm short of their narrow ends", "3 passes are plunged
// into, not ramped: their contours are too short to carry the ramp"),
// joined by "; ". Lengths in millimetres to two decimals. Empty when
// nothing is left undone.
std::wstring CutoutNotice(const CutoutShortfalls& shortfalls);

// The ramped passes of one contour C (millimetres), added to the linker as
// one piece from C's first point at top (or C's own height there, when
// higher) to the last pass point. bottom is replaced by C's lowest height
// (held at or below top); the angle (degrees) is held within [1, 89], one
// that is not a number counting as 1. Each of the n = ceil((top - bottom) /
// stepdown) equal passes first ramps down by one pass along C from where
// the tool stands at the ramp rate, round and round a closed C (a helix)
// or back and forth along an open one, until it reaches the pass level at a
// point of C, keeping to C's own heights where they stand higher; then it
// cuts one lap (a closed C) or one traverse of C (an open one) from there
// at the feed rate, raised to the pass level. No feed at the ramp or the
// feed rate descends more steeply than the angle: where C's own heights
// fall more steeply (off a holding tab, down its flank) the tool follows
// them down at the plunge rate, and a pass on a C too short to carry the
// ramp is plunged into at the plunge rate. Each ramp walks at most its own length and
// two traverses of C more, however many points C has; a C that has no XY
// length, or that the ramp would go round more than 10000 times, is too
// short to carry it. Entered by an XY rapid and a plunge, left by a
// retract. Nothing for fewer than two points; stepdown must be above 0.
// Returns the passes plunged into because C is too short to carry the ramp
// (all of them or none).
int RampContour(const CPolyline& contour, double top, double bottom, double stepdown, double rampAngle,
                double plungeRate, double rampRate, double feedRate, PathLinker& linker);
