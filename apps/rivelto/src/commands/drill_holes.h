#pragma once
// The drilling command's work on the holes of a part, between its two
// dialogs: telling real bores from other round loops (and through from
// blind), grouping the chosen holes into drills, the drills' remembered
// settings and the drilling operations they become. No window; lengths are
// millimetres (documents are always millimetres).
#include <memory>
#include <string>
#include <vector>

#include "camlib/drill_group.h"
#include "camlib/hole.h"
#include "rv/bounding_box.h"

class CJob;
class CTool;
class json_value;
class rvOpDrilling;
class CGeometry;
class CStock;
namespace rv {
class cl_geometry;
}

// The sizes of the hole search and of the test drops (millimetres).
inline constexpr double kHoleSearchTolerance = kRoundHoleTolerance;  // a loop counts as round within this
inline constexpr double kHoleClCellSize = 3.175;          // cutter-location cell size
inline constexpr double kHoleClTolerance = 0.0508;        // its small-triangle and direction tolerances
inline constexpr double kHoleTestFluteLength = 254.0;     // flute length of the test cutters
inline constexpr double kSpotMergeDistance = 0.127;       // holes this close share one spot
inline constexpr double kSameDiameterTolerance = 0.005;   // the hole list's "This Diameter"
inline constexpr double kDrillGroupDeviation = 0.005;     // grouping stops below this spread
inline constexpr int kDrillDiameterDecimals = 2;          // drill diameters are rounded to this
inline constexpr double kSpotDrillDepth = 3.0;            // the spot drill's largest depth
inline constexpr double kSpotDrillTipAngle = 118.0;       // degrees
inline constexpr double kPointedTipDiameter = 0.0254;     // the tip of a pointed drill
inline constexpr double kHoleMarkerRise = 20.0;           // markers reach this far above a hole
inline constexpr double kDrillDefaultPlungeRate = 100.0;  // mm/min, a remembered entry without one

// The box the markers span: the part's box united with the stock's. A job
// without stock (or with an empty one) gives the part's box alone.
BoundingBox DrillMarkerBox(const BoundingBox& partBox, const CStock* stock);

// Decides one hole from where a test cutter of 0.9 × its diameter
// (smallRest) and one of 1.1 × (largeRest) come to rest when dropped at its
// centre, bottomZ being the part's lowest z. False when the small cutter
// stops within 1e-8 of the large one (a boss, a dimple: no bore); else the
// hole gets its type, zmin and zmax: Through, with zmin = bottomZ, when the
// small cutter fell to the part's bottom, else Blind with zmin = smallRest;
// zmax = largeRest.
bool ClassifyHole(hole& h, float smallRest, float largeRest, double bottomZ);

// ClassifyHole for every hole, the two cutters dropped from far below the
// part onto geometry; the holes that are no bores are removed (the others
// keep their order). The drops run on `threads` threads (1: the calling
// thread alone; 0: the pool's default). The cutters are (1 − spread) and
// (1 + spread) × the hole's diameter.
void ClassifyHoles(std::vector<hole>& holes, const rv::cl_geometry& geometry, double bottomZ, int threads,
                   double spread = 0.1);

// The drills of the enabled holes: the spot drill first (tip 118°, depth
// 3 mm, every enabled hole once per position, holes at one position merged
// into one whose heights span them all), then the diameter groups, largest
// first, each rounded to 0.01 mm with its holes taking that diameter. The
// fewest groups whose holes lie within 0.005 mm of their group's diameter
// (at most 99). With no enabled hole there is still one empty group.
std::vector<drill_group> GroupHolesIntoDrills(const std::vector<hole>& holes);

// The key of a drill's remembered settings in "drills": the diameter with
// four decimals and " mm" ("6.0000 mm"). The spot drill's is always
// "0.1000 mm-spot", whatever diameter it was given, so that its settings
// are found again on the next run.
std::string DrillKey(const drill_group& group);

// Replaces each group's settings by those remembered under its key (a
// member that lacks a value gives that value's default: tip 0, 5000 rpm,
// break-through 0, spot depth 0, tool 1, 100 mm/min). Groups without an
// entry, and a drills value that is no object, leave the groups as they are.
void RecallDrillSettings(const json_value& drills, std::vector<drill_group>& groups);
// Writes every group's settings under its key; drills becomes an object.
void StoreDrillSettings(json_value& drills, const std::vector<drill_group>& groups);

// The z the drill's point reaches in the hole: a through hole's bottom less
// the break-through, a blind hole's bottom; the spot drill stops where its
// cone is as wide as the drill or the hole (or at its largest depth),
// measured from the hole's top, never deeper than that bottom.
double DrillDepth(const drill_group& group, const hole& h);

// The drill of a group as the tool of its operation: a flat drill of its
// diameter, or a pointed one (a tip of kPointedTipDiameter, its flanks at
// half the tip angle, fluted up to the full diameter); its number, plunge
// rate and speed.
std::shared_ptr<CTool> MakeDrillTool(const drill_group& group);

// A cutter the job already holds under its number, as drill numbering sees
// it: the tool and whether its operation is a spot drilling.
struct NumberedCutter {
    std::shared_ptr<CTool> tool;
    bool spot = false;
};

// The cutters of every operation of every set-up of the job that has a tool.
std::vector<NumberedCutter> JobCutters(const CJob& job);

// Gives the drills distinct tool numbers that no other cutter of the job
// uses, so that the machine changes tool for each drill. Each group with
// holes, in order, keeps its number when no earlier group kept it and every
// job cutter of that number is the same drill (the spot drill for the spot
// group, else SameCutter with MakeDrillTool); each other group with holes
// gets the lowest number from 1 that neither the job nor a group uses.
// Groups without holes keep theirs.
void NumberDrillTools(std::vector<drill_group>& groups, const std::vector<NumberedCutter>& job);

// The drilling operation of a group: a location per enabled hole at its
// depth, with whether the hole is through or blind, the drill as a tool
// (pointed when it has a tip angle), its plunge rate and speed, enabled,
// the spot flag and the break-through. Null when no location results.
std::shared_ptr<rvOpDrilling> MakeDrillingOperation(const drill_group& group);
