/*
 * Turns holes found in a part into drilling operations. Two test cutters dropped over each hole
 * tell whether it is one and how deep it goes; the holes are then clustered by diameter into
 * drills behind a leading spot-drilling group, and a group with enabled holes becomes one tool and
 * one operation. The order of calls counts: saved settings are looked up by the rounded diameter,
 * so grouping comes before recalling, and recalling overwrites tool numbers, so numbering comes
 * after it.
 */
#include "commands/drill_holes.h"

#include "app/library_tool.h"

#include "camlib/cam_setup.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_point.h"
#include "camlib/drop_cutter.h"
#include "camlib/machine_op.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "camlib/taper.h"
#include "camlib/tool.h"
#include "rivelto/job.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "rv/thread_pool.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cmath>
#include <numbers>
#include <set>

namespace {

// Groups of at most this many drills are tried.
constexpr int kMaxDrillGroups = 99;
// Passes of one clustering.
constexpr int kClusterPasses = 100;
// Where the test cutters start, below the part's bottom.
constexpr double kDropStartBelow = 100000.0;

// The fallback replaces whatever out held, so a saved entry that lacks a field sets the group's
// value to the fallback instead of leaving it alone.
void ReadDouble(const json_value& entry, const char* key, double fallback, double& out)
{
    out = fallback;
    const json_value& v = entry.Get(key);
    double value = 0.0;
    if (v.IsDouble() && v.GetDouble(value, false)) out = value;
}

void ReadCount(const json_value& entry, const char* key, int fallback, int& out)
{
    out = fallback;
    unsigned value = 0;
    // A number above INT32_MAX would not fit the int, so the fallback stays.
    if (entry.Get(key).GetUInt(value, true) && value <= static_cast<unsigned>(INT32_MAX))
        out = static_cast<int>(value);
}

}  // namespace

// Without a stock, or with one whose bounds are not valid, the part's box is returned unchanged.
BoundingBox DrillMarkerBox(const BoundingBox& partBox, const CStock* stock)
{
    BoundingBox box = partBox;
    if (stock != nullptr) {
        const BoundingBox stockBox = stock->GetBounds();
        if (stockBox.IsValid()) box.Union(stockBox);
    }
    return box;
}

// The narrow cutter should sink to the hole's floor while the wide one stays on its rim. With the
// part's bottom at 0, rests of 4 and 10 make a blind hole from 4 to 10; a narrow rest at or below
// 0 makes a through hole from 0 to 10; rests of 10 and 10 mean no hole, and h is left untouched.
bool ClassifyHole(hole& h, float smallRest, float largeRest, double bottomZ)
{
    const double z1 = smallRest;
    const double z2 = largeRest;
    if (z1 + 1e-8 >= z2) return false;
    if (z1 <= bottomZ) {
        h.type = HoleType::Through;
        h.zmin = static_cast<float>(bottomZ);
    } else {
        h.type = HoleType::Blind;
        h.zmin = z1;
    }
    h.zmax = z2;
    return true;
}

void ClassifyHoles(std::vector<hole>& holes, const rv::cl_geometry& geometry, double bottomZ, int threads,
                   double spread)
{
    const int count = static_cast<int>(holes.size());
    std::vector<float> smallRest(holes.size()), largeRest(holes.size());
    // So far below the part that a narrow cutter which meets nothing still ends under bottomZ and
    // the hole counts as through.
    const double start = bottomZ - kDropStartBelow;
    auto drop = [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const hole& h = holes[static_cast<std::size_t>(i)];
            // A 6 mm hole tested with a spread of 0.1 gets cutters of radius 2.7 and 3.3.
            const double r1 = (1.0 - spread) * h.diameter / 2.0;
            const double r2 = (1.0 + spread) * h.diameter / 2.0;
            const drop_cutter small(r1, r1, 0.0, kHoleTestFluteLength, r1, 0.0);
            const drop_cutter large(r2, r2, 0.0, kHoleTestFluteLength, r2, 0.0);
            CLPoint p1(Point(h.p.x, h.p.y, start));
            CLPoint p2 = p1;
            geometry.Drop(p1, small, false);
            geometry.Drop(p2, large, false);
            // Each index is written by the one range that holds it, so ranges can run at once
            // without a lock; the list is filtered only afterwards, on the calling thread.
            smallRest[static_cast<std::size_t>(i)] = p1.z;
            largeRest[static_cast<std::size_t>(i)] = p2.z;
        }
    };
    if (threads == 1) {
        drop(0, count);
    } else {
        // A count of zero or less leaves the pool's size to its default.
        std::unique_ptr<rv::ThreadPool> pool =
            threads > 1 ? std::make_unique<rv::ThreadPool>(threads) : std::make_unique<rv::ThreadPool>();
        pool->ParallelFor(count, drop, -1);
    }

    std::vector<hole> kept;
    kept.reserve(holes.size());
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (ClassifyHole(holes[i], smallRest[i], largeRest[i], bottomZ)) kept.push_back(std::move(holes[i]));
    }
    holes = std::move(kept);
}

std::vector<drill_group> GroupHolesIntoDrills(const std::vector<hole>& holes)
{
    std::vector<drill_group> groups;
    // Tries one drill, then two, and so on, and stops at the first count whose deviation is small
    // enough, which keeps the number of drills low. If none is, the result of the last try stands.
    for (int k = 1; k <= kMaxDrillGroups; ++k) {
        if (ClusterHoles(holes, k, groups, true, kClusterPasses) < kDrillGroupDeviation) break;
    }
    SortDrillGroups(groups);
    RoundDrillGroups(groups, kDrillDiameterDecimals);

    drill_group spot;
    spot.spot = true;
    spot.tipAngle = kSpotDrillTipAngle;
    spot.spotDepth = kSpotDrillDepth;
    // The spot group takes the enabled holes of every diameter, so the same hole can be both
    // spotted and drilled.
    for (const hole& h : holes) {
        if (h.enabled) spot.holes.push_back(h);
    }
    MergeCloseHoles(spot, kSpotMergeDistance);
    // Inserted after sorting and rounding, so the spot group comes first and neither step touches
    // it.
    groups.insert(groups.begin(), std::move(spot));
    return groups;
}

// The key decides which saved settings are found again, so changing its format loses them. The
// spot drill has one fixed key whatever its diameter, and the decimal comma is replaced so that
// the number format in use does not matter.
std::string DrillKey(const drill_group& group)
{
    if (group.spot) return "0.1000 mm-spot";
    return CommaToDot(formatNumber(group.diameter, 4)) + " mm";
}

void RecallDrillSettings(const json_value& drills, std::vector<drill_group>& groups)
{
    if (!drills.IsObject()) return;
    for (drill_group& group : groups) {
        const std::string key = DrillKey(group);
        if (!drills.HasMember(key)) continue;
        const json_value& entry = drills.Get(key);
        if (!entry.IsObject()) continue;
        ReadDouble(entry, "tipAngle", 0.0, group.tipAngle);
        ReadCount(entry, "rpm", 5000, group.rpm);
        ReadDouble(entry, "breakThru", 0.0, group.breakThru);
        ReadDouble(entry, "spotDepth", 0.0, group.spotDepth);
        ReadCount(entry, "toolNumber", 1, group.toolNumber);
        ReadDouble(entry, "plungeRate", kDrillDefaultPlungeRate, group.plungeRate);
    }
}

// Entries of diameters not in this job stay; one with the same key is replaced whole. Negative
// counts are stored as 0, since the cast to unsigned would make them huge.
void StoreDrillSettings(json_value& drills, const std::vector<drill_group>& groups)
{
    if (!drills.IsObject()) drills.SetObject();
    for (const drill_group& group : groups) {
        json_value entry = json_value::MakeObject();
        entry["tipAngle"].SetDouble(group.tipAngle);
        entry["rpm"].SetUInt(static_cast<unsigned>(std::max(group.rpm, 0)));
        entry["breakThru"].SetDouble(group.breakThru);
        entry["spotDepth"].SetDouble(group.spotDepth);
        entry["toolNumber"].SetUInt(static_cast<unsigned>(std::max(group.toolNumber, 0)));
        entry["plungeRate"].SetDouble(group.plungeRate);
        drills[DrillKey(group)] = entry;
    }
}

// Returns the z the tip goes down to, not a length. A through hole ending at 0 with a
// break-through of 1 gives -1.
double DrillDepth(const drill_group& group, const hole& h)
{
    double z = h.type == HoleType::Through ? h.zmin - group.breakThru : h.zmin;
    if (group.spot) {
        const double t = std::tan((90.0 - group.tipAngle / 2.0) * std::numbers::pi / 180.0);
        // The cone must not open wider than the drill or the hole. With a 90 degree tip t is 1, so
        // a spot depth of 2, a 10 mm drill and a 3 mm hole give 1.5; from a rim at 10 that is z =
        // 8.5, or the hole's own end if that is higher.
        const double s = std::min({group.spotDepth, group.diameter / 2.0 * t, h.diameter / 2.0 * t});
        if (h.zmax - s > z) z = h.zmax - s;
    }
    return z;
}

std::shared_ptr<CTool> MakeDrillTool(const drill_group& group)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(static_cast<int>(DimensionUnits::Millimetre));
    tool->SetDiameter(group.diameter);
    tool->SetFluteLength(1.0);
    tool->SetShaftDiameter(group.diameter);
    // A pointed drill is modelled as a tapered cutter: the tip's small diameter replaces the one
    // set above, and the taper is half the tip angle, 59 degrees for a 118 degree tip.
    if (group.tipAngle != 0.0) {
        tool->SetDiameter(kPointedTipDiameter);
        tool->SetTaperAngle(group.tipAngle / 2.0);
        // Fluted from the tip's radius up to the drill's: the cone is the
        // drill's whole width at the top of its flutes.
        tool->SetFluteLength(TaperLength(kPointedTipDiameter / 2.0, group.tipAngle / 2.0, group.diameter / 2.0));
    }
    tool->SetToolNumber(group.toolNumber);
    tool->SetPlungerate(Dimension(static_cast<int>(DimensionUnits::Millimetre), group.plungeRate));
    tool->SetRPM(group.rpm);
    return tool;
}

// Lists a cutter once per operation that uses it, so the same tool may appear several times;
// operations without a tool are skipped.
std::vector<NumberedCutter> JobCutters(const CJob& job)
{
    std::vector<NumberedCutter> cutters;
    for (const std::shared_ptr<cam_setup>& setup : job.GetSetups()) {
        for (const std::shared_ptr<CMachineOp>& op : setup->GetOperations()) {
            std::shared_ptr<CTool> tool = op->GetTool();
            if (!tool) continue;
            const auto drilling = std::dynamic_pointer_cast<rvOpDrilling>(op);
            cutters.push_back({std::move(tool), drilling && drilling->IsSpot()});
        }
    }
    return cutters;
}

// Example: the job has an end mill as 1 and a 5 mm drill as 2. A spot group asking for 1 loses it,
// the same 5 mm drill keeps 2, and an 8 mm drill asking for 2 loses it; the spot group then gets 3
// and the 8 mm drill 4.
void NumberDrillTools(std::vector<drill_group>& groups, const std::vector<NumberedCutter>& job)
{
    // A group keeps its number when only the same drill holds it.
    std::set<int> taken;
    for (const NumberedCutter& cutter : job) taken.insert(cutter.tool->GetToolNumber());
    std::vector<drill_group*> renumbered;
    std::set<int> kept;
    for (drill_group& group : groups) {
        if (group.holes.empty()) continue;
        const std::shared_ptr<CTool> drill = MakeDrillTool(group);
        const bool onlyThisDrill = std::all_of(job.begin(), job.end(), [&](const NumberedCutter& cutter) {
            if (cutter.tool->GetToolNumber() != group.toolNumber) return true;
            return group.spot ? cutter.spot : !cutter.spot && SameCutter(*cutter.tool, *drill);
        });
        // The insert comes last in the condition, so a number is recorded only for a group that
        // really keeps it; of two groups asking for the same number, the first wins.
        if (group.toolNumber > 0 && onlyThisDrill && kept.insert(group.toolNumber).second)
            taken.insert(group.toolNumber);
        else
            renumbered.push_back(&group);
    }
    // New numbers are given out only once every kept one is in taken; otherwise an early group
    // could be given a number that a later group keeps.
    int next = 1;
    for (drill_group* group : renumbered) {
        while (taken.count(next) > 0) ++next;
        group->toolNumber = next;
        taken.insert(next);
    }
}

namespace {

// What the drilling keeps of a hole's kind: through or blind as probed, a
// countersink or an unprobed hole as unknown.
DrilledHole DrilledHoleOf(const hole& h)
{
    if (h.type == HoleType::Through) return DrilledHole::Through;
    if (h.type == HoleType::Blind) return DrilledHole::Blind;
    return DrilledHole::Unknown;
}

}  // namespace

std::shared_ptr<rvOpDrilling> MakeDrillingOperation(const drill_group& group)
{
    auto op = std::make_shared<rvOpDrilling>();
    for (const hole& h : group.holes) {
        if (h.enabled) op->AddLocation(DrillLocation{h.p, DrillDepth(group, h), DrilledHoleOf(h)});
    }
    // A group without enabled holes gives null, which the caller has to check before adding the
    // operation.
    if (op->GetLocations().empty()) return nullptr;

    op->SetTool(MakeDrillTool(group));
    op->SetPlungerate(Dimension(static_cast<int>(DimensionUnits::Millimetre), group.plungeRate));
    op->SetEnabled(true);
    op->SetSpot(group.spot);
    op->SetBreakThrough(group.breakThru);
    return op;
}
