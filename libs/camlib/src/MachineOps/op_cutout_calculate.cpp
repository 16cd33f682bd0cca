// The calculation of the 2-D cut-out: contours found on the net, kept where
// they border empty space, nested and cut from the inside out.
#include "camlib/op_cutout.h"

#include "MachineOps/cutout_openings.h"
#include "MachineOps/pass_levels.h"
#include "camlib/bend_point_filter.h"
#include "camlib/checked_direct_linker.h"
#include "camlib/cl_point.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/clearance_target.h"
#include "camlib/contour_clearance.h"
#include "camlib/drop_cutter.h"
#include "camlib/link_methods.h"
#include "camlib/mat_side_tracer.h"
#include "camlib/path_linker.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "camlib/traced_chain.h"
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

// Net spacings beyond the outline's contour that the calculation box
// reaches: the net's lines start on the floor there before they climb the
// part's walls.
constexpr double kSpacingsBeyondOutline = 3.0;

}  // namespace

double rvOp2D::ReachAroundPart() const
{
    const std::shared_ptr<CTool> tool = CopyTool();
    if (!tool || !(tool->GetDiameterMM() > 0.0)) return 0.0;
    const drop_cutter cutter = tool->MakeDropCutter(1, 0.0);
    const CutoutLengths lengths = LengthsFor(cutter, tolerance_.GetMM());
    return cutter.MaxRadius() + kSpacingsBeyondOutline * lengths.spacing + lengths.tolerance;
}

bool rvOp2D::Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                       const BoundingBox& box, const MachineRegion::Polylines& boundary, const Point& origin,
                       std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    moves_.clear();
    SetNotice({});
    RV_ASSERT(geometry != nullptr && net != nullptr);
    if (!progress) progress = MakeProgress();

    // Everything the user must change, before any work.
    cam::ops::CheckTool(tool_);
    cam::ops::CheckMachiningBox(box);
    const double stepdown = stepdown_.GetMM();
    cam::ops::CheckStepdown(stepdown);  // an unset one too
    const double top = box.max.z;
    const double bottom = box.min.z;
    if (top > bottom) cam::ops::SplitDepth(top, bottom, stepdown);  // throws for too many passes

    arcFitTolerance_ = tolerance_ * GetOpDimensionFactor();
    const drop_cutter cutter = tool_->MakeDropCutter(1, 0.0);
    const CutoutLengths lengths = LengthsFor(cutter, tolerance_.GetMM());
    const double t = lengths.tolerance;

    progress->Reset();
    const std::shared_ptr<rv::progress> child = progress->AddChild(TranslateText("Cutout Toolpath"));
    const bool built = net->Build(geometry, box, lengths.spacing, lengths.gridTolerance, cutter, bottom, t, child);
    progress->SetDone();
    if (!built) return false;

    // The net may have served another operation of this calculation.
    ClPointList bends;
    net->ForgetReportedBends();
    net->FindBendPoints(bends, GetBendAngleDegrees());
    bends.remove_if(BendPointFilter{&boundary, &region_, origin, top});
    std::vector<ClPointList> chains;
    MatSideTracer().Trace(bends, chains, lengths.closingDistance);

    ClearanceTarget target;
    target.dropTarget = geometry;
    target.region = &boundary;
    target.origin = origin;
    target.floor = bottom;
    target.top = top;
    target.reductionTolerance = GetReduceToleranceFactor() * t;
    target.cutter = cutter;
    target.tolerance = t;
    target.step = lengths.spacing;
    PathLinker linker;
    linker.AddLinker(MakeCheckedDirectLinker(&target, lengths.spacing * std::numbers::sqrt2));
    if (!fullRetractsOnly_) linker.AddLinker(MakeClearanceLinker(&target, GetDefaultLinkDistance().GetMM()));

    // The contours that border empty space, the part on their right, clear
    // of the part.
    TracedChainSettings settings;
    settings.cutter = &cutter;
    settings.target = geometry.get();
    settings.floor = bottom;
    settings.tolerance = t;
    settings.maxRadius = cutter.MaxRadius();
    settings.closingDistance = lengths.closingDistance;
    // Holding tabs bridge the empty space round the part: an outline that
    // crosses many of them still borders it.
    settings.skipHidden = true;
    cam::ops::OpeningProbe probe;
    probe.target = geometry.get();
    probe.cutter = &cutter;
    probe.floor = bottom;
    probe.tolerance = t;
    probe.maxPush = lengths.maxPush;
    // The paths round the openings, found exactly; the contours traced in
    // them give way.
    const BendPointFilter outside{&boundary, &region_, origin, top};
    const cam::ops::OpeningPaths openings = cam::ops::FindOpeningPaths(
        *geometry, probe, [&](const Point& p) { return outside(CLPoint(p)); });
    std::vector<CPolyline> closedContours = openings.closed, openContours = openings.open;
    for (const ClPointList& chain : chains) {
        const std::optional<processed_points> record = ProcessTracedChain(chain, settings);
        if (!record || !record->through || openings.InOpening(record->points)) continue;
        const CPolyline refined = cam::ops::RefineToOutline(record->points, probe);
        CPolyline contour = KeepContourClear(refined, *geometry, cutter, bottom, t, lengths.maxPush);
        (record->closed ? closedContours : openContours).push_back(std::move(contour));
    }
    if (openings.tooSmall == 1) {
        SetNotice(TranslateText("1 opening is too small for the cutter and is not cut"));
    } else if (openings.tooSmall > 1) {
        SetNotice(std::to_wstring(openings.tooSmall) + L" " +
                  TranslateText("openings are too small for the cutter and are not cut"));
    }
    if (!GetNotice().empty()) spdlog::warn("2D Cutout: {} openings are too small for the cutter", openings.tooSmall);
    if (openings.partlyCut > 0) {
        const std::wstring partly = cam::ops::PartlyCutNotice(openings.partlyCut);
        SetNotice(GetNotice().empty() ? partly : GetNotice() + L"; " + partly);
        spdlog::warn("2D Cutout: {} openings are cut only in part", openings.partlyCut);
    }
    if (!climb_) {
        for (CPolyline& c : closedContours) c.Reverse();
        for (CPolyline& c : openContours) c.Reverse();
    }

    pocket_sort tree;
    tree.AddContours(closedContours);
    std::vector<CPolyline> standAlone;
    for (const CPolyline& open : openContours) {
        const bool taken = std::any_of(tree.begin(), tree.end(),
                                       [&](const pocket_sort::node_ptr& root) { return root->Insert(open); });
        if (!taken) standAlone.push_back(open);
    }

    MoveList moves;
    for (const pocket_sort::node_ptr& root : tree) CutPocketNode(*root, top, bottom, linker, moves);
    for (const CPolyline& open : standAlone) CutContour(open, top, bottom, linker);
    linker.Sort();
    linker.Output(moves);
    linker.Clear();
    // Not a failure (the part may stand clear of the regions), but never
    // silent.
    if (moves.empty()) spdlog::warn("2D Cutout: no contour borders empty space inside the machining regions");
    moves_ = std::move(moves);
    MarkClean();
    return true;
}

void rvOp2D::CutPocketNode(const pocket_sort::pocket_node& node, double top, double bottom, PathLinker& linker,
                           MoveList& moves) const
{
    for (const pocket_sort::node_ptr& child : node.children) CutPocketNode(*child, top, bottom, linker, moves);
    linker.Output(moves);
    linker.Clear();
    for (const CPolyline& enclosed : node.enclosed) CutContour(enclosed, top, bottom, linker);
    linker.Output(moves);
    linker.Clear();
    CutContour(node.contour, top, bottom, linker);
    linker.Output(moves);
    linker.Clear();
}
