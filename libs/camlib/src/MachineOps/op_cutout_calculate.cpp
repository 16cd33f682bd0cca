// The calculation of the 2-D cut-out: the paths round the part's exact
// outline seen from above, nested and cut from the inside out.
#include "camlib/op_cutout.h"

#include "MachineOps/cutout_openings.h"
#include "MachineOps/holding_tabs.h"
#include "MachineOps/pass_levels.h"
#include "camlib/bend_point_filter.h"
#include "camlib/checked_direct_linker.h"
#include "camlib/cl_point.h"
#include "camlib/cl_geometry.h"
#include "camlib/clearance_target.h"
#include "camlib/contour_clearance.h"
#include "camlib/drop_cutter.h"
#include "camlib/link_methods.h"
#include "camlib/path_linker.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "rv/assert.h"
#include "rv/bounding_box.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Working lengths of one calculation, millimetres.
struct CutoutLengths {
    // The operation's tolerance.
    double tolerance = 0.0;
    // Links between pieces are dropped at points this far apart, and a
    // direct link is at most this times sqrt 2 long: the cutter's width at
    // a depth of one tolerance over sqrt 2, or over 2 for a flat bottom
    // (which cuts its whole width at any depth), at least kLeastLinkStep
    // tolerances.
    double linkStep = 0.0;
};

constexpr double kLeastLinkStep = 0.4;

CutoutLengths LengthsFor(const drop_cutter& cutter, double tolerance)
{
    CutoutLengths l;
    l.tolerance = tolerance;
    const double share = cutter.FlatRadius() > 0.0 ? 2.0 : std::numbers::sqrt2;
    l.linkStep = std::max(cutter.WidthAtDepth(tolerance) / share, kLeastLinkStep * tolerance);
    return l;
}

// Tolerances beyond the cutter's largest radius round the part that the
// calculation box and the region reach: the paths keep a share of one
// tolerance beyond the radius, and the region round the part, its outline
// simplified and grown within the tolerance, may fall up to three short.
constexpr double kTolerancesBeyondRadius = 4.0;

// Everything the user must change, before any work: throws rv::Exception
// naming it (no usable tool, a box that is not valid, a stepdown that is not
// above 0 or takes too many passes).
void CheckInputs(const std::shared_ptr<CTool>& tool, const BoundingBox& box, double stepdown)
{
    cam::ops::CheckTool(tool);
    cam::ops::CheckMachiningBox(box);
    cam::ops::CheckStepdown(stepdown);  // an unset one too
    if (box.max.z > box.min.z) cam::ops::SplitDepth(box.max.z, box.min.z, stepdown);  // throws for too many passes
}

// What the links between pieces are dropped on and kept inside.
ClearanceTarget LinkTargetFor(const std::shared_ptr<rv::cl_geometry>& geometry,
                              const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                              const BoundingBox& box,
                              const drop_cutter& cutter, const CutoutLengths& lengths)
{
    ClearanceTarget target;
    target.dropTarget = geometry;
    target.region = &boundary;
    target.frame = frame;
    target.floor = box.min.z;
    target.top = box.max.z;
    target.reductionTolerance = GetReduceToleranceFactor() * lengths.tolerance;
    target.cutter = cutter;
    target.tolerance = lengths.tolerance;
    target.step = lengths.linkStep;
    return target;
}

// Short direct links the cutter can follow clear of the part, then, unless
// full retracts only is set, clearance links. target must outlive linker.
void AddLinks(PathLinker& linker, const ClearanceTarget& target, const CutoutLengths& lengths, bool fullRetractsOnly)
{
    linker.AddLinker(MakeCheckedDirectLinker(&target, lengths.linkStep * std::numbers::sqrt2));
    if (!fullRetractsOnly) linker.AddLinker(MakeClearanceLinker(&target, GetDefaultLinkDistance().GetMM()));
}

// The contours to cut, the part on the right of travel: closed ones (first
// point repeated) and open ones.
struct CutoutContours {
    std::vector<CPolyline> closed, open;
};

// The paths round the part's outside and its openings that lie inside the
// regions (none where `outside` tells a place lies outside them), found
// from the part itself.
cam::ops::CutoutPaths PathsFor(const rv::cl_geometry& geometry, const cam::ops::OpeningProbe& probe,
                               const BendPointFilter& outside)
{
    return cam::ops::FindCutoutPaths(geometry, probe, [&](const Point& p) { return outside(CLPoint(p)); });
}

// Conventional milling: the part on the left of travel.
void Reverse(CutoutContours& contours)
{
    for (CPolyline& c : contours.closed) c.Reverse();
    for (CPolyline& c : contours.open) c.Reverse();
}

}  // namespace

double rvOp2D::ReachAroundPart() const
{
    const std::shared_ptr<CTool> tool = CopyTool();
    if (!tool || !(tool->GetDiameterMM() > 0.0)) return 0.0;
    return tool->MakeDropCutter(1, 0.0).MaxRadius() + kTolerancesBeyondRadius * tolerance_.GetMM();
}

void rvOp2D::SetSupportTabs(std::shared_ptr<const rv::cl_geometry> tabs)
{
    supportTabs_ = std::move(tabs);
}

bool rvOp2D::Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> /*net*/,
                       const BoundingBox& box, const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                       std::shared_ptr<rv::progress> progress)
{
    const std::shared_ptr<const rv::cl_geometry> supportTabs = std::exchange(supportTabs_, nullptr);
    MarkDirty();
    moves_.clear();
    SetNotice({});
    RV_ASSERT(geometry != nullptr);
    if (!progress) progress = MakeProgress();
    CheckInputs(tool_, box, stepdown_.GetMM());
    const double top = box.max.z;
    const double bottom = box.min.z;

    arcFitTolerance_ = tolerance_ * GetOpDimensionFactor();
    const drop_cutter cutter = tool_->MakeDropCutter(1, 0.0);
    const CutoutLengths lengths = LengthsFor(cutter, tolerance_.GetMM());
    if (progress->IsCancelled()) return false;

    const BendPointFilter outside{&boundary, &region_, frame, top};
    const ClearanceTarget target = LinkTargetFor(geometry, boundary, frame, box, cutter, lengths);
    PathLinker linker;
    AddLinks(linker, target, lengths, fullRetractsOnly_);

    const std::shared_ptr<rv::cl_geometry> tabs = cam::ops::HoldingTabsOf(supportTabs.get(), *geometry);
    const cam::ops::OpeningProbe probe{tabs.get(), &cutter, bottom, lengths.tolerance};
    cam::ops::CutoutPaths paths = PathsFor(*geometry, probe, outside);
    if (progress->IsCancelled()) return false;
    CutoutContours contours{std::move(paths.closed), std::move(paths.open)};
    CutoutShortfalls shortfalls;
    shortfalls.tooSmall = paths.tooSmall;
    shortfalls.leftUncut = paths.leftUncut;
    if (!climb_) Reverse(contours);

    MoveList moves = CutInnermostFirst(contours.closed, contours.open, top, bottom, linker, shortfalls.plungedPasses);
    SetNotice(CutoutNotice(shortfalls));
    if (shortfalls.tooSmall > 0)
        spdlog::warn("2D Cutout: openings too small for the cutter, not cut: {}", shortfalls.tooSmall);
    const CutoutLeftovers& left = shortfalls.leftUncut;
    if (left.slots > 0) spdlog::warn("2D Cutout: slots or notches too narrow for the cutter, left uncut: {}", left.slots);
    if (left.sharpCorners > 0)
        spdlog::warn("2D Cutout: corners sharper than a right angle, tips left uncut: {} (up to {:.3f} mm deep)",
                     left.sharpCorners, left.deepestCorner);
    if (left.taperedEnds > 0)
        spdlog::warn("2D Cutout: tapered slots, narrow ends left uncut: {} (up to {:.3f} mm long)", left.taperedEnds,
                     left.longestEnd);
    if (shortfalls.plungedPasses > 0)
        spdlog::warn("2D Cutout: passes plunged into, their contours too short for the ramp: {}",
                     shortfalls.plungedPasses);
    // Not a failure (the part may stand clear of the regions), but never
    // silent.
    if (moves.empty()) spdlog::warn("2D Cutout: no contour borders empty space inside the machining regions");
    moves_ = std::move(moves);
    MarkClean();
    return true;
}

CMachineOp::MoveList rvOp2D::CutInnermostFirst(const std::vector<CPolyline>& closed,
                                               const std::vector<CPolyline>& open, double top, double bottom,
                                               PathLinker& linker, int& plungedPasses) const
{
    pocket_sort tree;
    tree.AddContours(closed);
    std::vector<CPolyline> standAlone;
    for (const CPolyline& contour : open) {
        const bool taken = std::any_of(tree.begin(), tree.end(),
                                       [&](const pocket_sort::node_ptr& root) { return root->Insert(contour); });
        if (!taken) standAlone.push_back(contour);
    }
    MoveList moves;
    for (const pocket_sort::node_ptr& root : tree) plungedPasses += CutPocketNode(*root, top, bottom, linker, moves);
    for (const CPolyline& contour : standAlone) plungedPasses += CutContour(contour, top, bottom, linker);
    linker.Sort();
    linker.Output(moves);
    linker.Clear();
    return moves;
}

int rvOp2D::CutPocketNode(const pocket_sort::pocket_node& node, double top, double bottom, PathLinker& linker,
                          MoveList& moves) const
{
    int plunged = 0;
    for (const pocket_sort::node_ptr& child : node.children)
        plunged += CutPocketNode(*child, top, bottom, linker, moves);
    linker.Output(moves);
    linker.Clear();
    for (const CPolyline& enclosed : node.enclosed) plunged += CutContour(enclosed, top, bottom, linker);
    linker.Output(moves);
    linker.Clear();
    plunged += CutContour(node.contour, top, bottom, linker);
    linker.Output(moves);
    linker.Clear();
    return plunged;
}
