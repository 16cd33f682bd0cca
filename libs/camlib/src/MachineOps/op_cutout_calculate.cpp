// The calculation of the 2-D cut-out: the paths round the part's exact
// outline seen from above, nested and cut from the inside out.
#include "camlib/op_cutout.h"

#include "MachineOps/cutout_openings.h"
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
#include <vector>

namespace {

// Working lengths of one calculation, millimetres.
struct CutoutLengths {
    double tolerance = 0.0;
    double gridTolerance = 0.0;
    double spacing = 0.0;
    double closingDistance = 0.0;
    // How far a traced contour may lie inside the cutter's path: the
    // sagitta of a chord of one closing distance on the cutter's largest
    // circle, plus the tolerance.
    double maxPush = 0.0;
};

CutoutLengths LengthsFor(const drop_cutter& cutter, double tolerance)
{
    CutoutLengths l;
    l.tolerance = tolerance;
    l.gridTolerance = tolerance / GetGridToleranceDivisor();
    // A flat bottom cuts its whole width at any depth: lines that far apart
    // would leave room for features narrower than the cutter between them.
    const double share = cutter.FlatRadius() > 0.0 ? 2.0 : std::numbers::sqrt2;
    l.spacing = std::max(cutter.WidthAtDepth(tolerance) / share, 2.0 * l.gridTolerance);
    l.closingDistance = l.spacing * std::numbers::sqrt2 * 1.1 + 1e-8;
    const double r = cutter.MaxRadius();
    const double half = 0.5 * l.closingDistance;
    l.maxPush = r - std::sqrt(std::max(0.0, r * r - half * half)) + tolerance;
    return l;
}

// Spacings beyond the cutter's path round the part that the calculation
// box and the region reach: the path lies the cutter's radius out, and
// may be moved further to clear the part (maxPush, under one spacing).
constexpr double kSpacingsBeyondOutline = 3.0;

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
    target.step = lengths.spacing;
    return target;
}

// Short direct links the cutter can follow clear of the part, then, unless
// full retracts only is set, clearance links. target must outlive linker.
void AddLinks(PathLinker& linker, const ClearanceTarget& target, const CutoutLengths& lengths, bool fullRetractsOnly)
{
    linker.AddLinker(MakeCheckedDirectLinker(&target, lengths.spacing * std::numbers::sqrt2));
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
    const drop_cutter cutter = tool->MakeDropCutter(1, 0.0);
    const CutoutLengths lengths = LengthsFor(cutter, tolerance_.GetMM());
    return cutter.MaxRadius() + kSpacingsBeyondOutline * lengths.spacing + lengths.tolerance;
}

bool rvOp2D::Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> /*net*/,
                       const BoundingBox& box, const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                       std::shared_ptr<rv::progress> progress)
{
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

    const cam::ops::OpeningProbe probe{geometry.get(), &cutter, bottom, lengths.tolerance, lengths.maxPush};
    cam::ops::CutoutPaths paths = PathsFor(*geometry, probe, outside);
    if (progress->IsCancelled()) return false;
    CutoutContours contours{std::move(paths.closed), std::move(paths.open)};
    CutoutShortfalls shortfalls;
    shortfalls.tooSmall = paths.tooSmall;
    shortfalls.partlyCut = paths.partlyCut;
    if (!climb_) Reverse(contours);

    MoveList moves = CutInnermostFirst(contours.closed, contours.open, top, bottom, linker, shortfalls.plungedPasses);
    SetNotice(CutoutNotice(shortfalls));
    if (shortfalls.tooSmall > 0)
        spdlog::warn("2D Cutout: openings too small for the cutter, not cut: {}", shortfalls.tooSmall);
    if (shortfalls.partlyCut > 0)
        spdlog::warn("2D Cutout: openings the cutter reaches only in part: {}", shortfalls.partlyCut);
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
