// The pencil finish's calculation: the net's concave bends traced into
// chains, sorted into pencil passes and outlines, kept clear of the part
// and linked.
#include "camlib/op_pencil.h"

#include "MachineOps/pass_levels.h"
#include "camlib/arc_fit_toolpath.h"
#include "camlib/bend_point_filter.h"
#include "camlib/checked_direct_linker.h"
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
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/progress.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Neighbouring bends of one chain lie at most this far apart in XY: a
// little over the net's diagonal.
double NetClosingDistance(double spacing)
{
    return spacing * std::numbers::sqrt2 * 1.1 + 1e-8;
}

}  // namespace

double rvOpPencil::NetSpacing(const drop_cutter& cutter, double t)
{
    // A flat bottom cuts its whole chord at that depth: lines that far
    // apart leave room for a needle narrower than the cutter between them.
    const double share = cutter.FlatRadius() > 0.0 ? 2.0 : std::numbers::sqrt2;
    return std::max(cutter.WidthAtDepth(t) / share, 2.0 * t / GetGridToleranceDivisor());
}

rvOpPencil::passes_t rvOpPencil::TracePasses(rv::cl_net& net, const std::shared_ptr<rv::cl_geometry>& geometry,
                                             const drop_cutter& cutter, double t, const BoundingBox& box,
                                             const MachineRegion::Polylines& boundary,
                                             const RigidTransform& frame) const
{
    const double spacing = NetSpacing(cutter, t);
    const double closing = NetClosingDistance(spacing);
    const double floor = box.min.z;

    // The net may have served another operation of this calculation.
    ClPointList bends;
    net.ForgetReportedBends();
    net.FindBendPoints(bends, GetBendAngleDegrees());
    const BendPointFilter drop{&boundary, &region_, frame, box.max.z};
    bends.remove_if(drop);
    std::vector<ClPointList> chains;
    MatSideTracer().Trace(bends, chains, closing);

    TracedChainSettings settings;
    settings.cutter = &cutter;
    settings.target = geometry.get();
    settings.floor = floor;
    settings.tolerance = t;
    settings.maxRadius = cutter.MaxRadius();
    settings.closingDistance = closing;
    settings.skipHidden = true;
    // How far a traced pass may lie inside the cutter's path: the sagitta
    // of a chord of one closing distance on the cutter's largest circle,
    // plus the tolerance.
    const double r = cutter.MaxRadius();
    const double half = 0.5 * closing;
    const double maxPush = r - std::sqrt(std::max(0.0, r * r - half * half)) + t;

    // Each chain alone on the pool; the passes keep the chains' order.
    struct Traced {
        std::optional<processed_points> record;
        CPolyline pass;
    };
    std::vector<Traced> traced(chains.size());
    ParallelFor(static_cast<int>(chains.size()), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            Traced& out = traced[static_cast<std::size_t>(i)];
            out.record = ProcessTracedChain(chains[static_cast<std::size_t>(i)], settings);
            if (!out.record || (!out.record->through && cutoutOnly_)) {
                out.record.reset();
                continue;
            }
            out.pass = KeepTracedPassClear(out.record->points, *geometry, cutter, floor, t, maxPush);
        }
    }, 1);

    passes_t passes;
    for (Traced& out : traced) {
        if (!out.record) continue;
        if (!out.record->through)
            passes.pencil.push_back(std::move(out.pass));
        else
            (out.record->closed ? passes.closed : passes.open).push_back(std::move(out.pass));
    }
    return passes;
}

void rvOpPencil::CutPocketNode(const pocket_sort::pocket_node& node, const ArcFitSettings& arcs, PathLinker& linker,
                               MoveList& moves) const
{
    for (const pocket_sort::node_ptr& child : node.children) CutPocketNode(*child, arcs, linker, moves);
    linker.Output(moves);
    linker.Clear();
    for (const CPolyline& enclosed : node.enclosed) arcs.AddPath(enclosed);
    linker.Output(moves);
    linker.Clear();
    arcs.AddPath(node.contour);
    linker.Output(moves);
    linker.Clear();
}

bool rvOpPencil::Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                           const BoundingBox& box, const MachineRegion::Polylines& boundary,
                           const RigidTransform& frame,
                           std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    // What the user must change, before the moves are touched. A tool of no
    // diameter (what an object without "tool" leaves) would make a net of
    // no spacing and a toolpath of nothing.
    cam::ops::CheckTool(tool_);
    const double t = tolerance_.GetMM();
    cam::ops::CheckTolerance(t);
    cam::ops::CheckMachiningBox(box);
    if (!geometry || !net) throw rv::Exception("no cutting surface to calculate on");

    ClearToolpath();
    arcFitTolerance_ = tolerance_ * GetOpDimensionFactor();
    if (!progress) progress = MakeProgress();
    progress->Reset(1);
    const std::shared_ptr<rv::progress> offsetting = progress->AddChild(L"Offsetting Surface");

    const drop_cutter cutter = tool_->MakeDropCutter(1, 0.0);
    const double spacing = NetSpacing(cutter, t);
    const double floor = box.min.z;
    const bool built = net->Build(geometry, box, spacing, t / GetGridToleranceDivisor(), cutter, floor, t, offsetting);
    progress->SetDone();
    if (!built) return false;

    passes_t passes = TracePasses(*net, geometry, cutter, t, box, boundary, frame);

    ClearanceTarget target;
    target.dropTarget = geometry;
    target.region = &boundary;
    target.frame = frame;
    target.floor = floor;
    target.top = box.max.z;
    target.reductionTolerance = GetReduceToleranceFactor() * t;
    target.cutter = cutter;
    target.tolerance = t;
    target.step = spacing;
    PathLinker linker;
    linker.AddLinker(MakeCheckedDirectLinker(&target, spacing * std::numbers::sqrt2));
    if (!fullRetractsOnly_) linker.AddLinker(MakeClearanceLinker(&target, GetDefaultLinkDistance().GetMM()));
    ArcFitSettings arcs(t, arcFitTolerance_.GetMM(), 1e-8, cutter.MaxRadius(), &linker);
    arcs.SetEnabled(false);

    MoveList moves;
    for (const CPolyline& pass : passes.pencil) arcs.AddPath(pass);
    linker.Output(moves);
    linker.Clear();

    pocket_sort tree;
    tree.AddContours(passes.closed);
    std::vector<CPolyline> standAlone;
    for (const CPolyline& open : passes.open) {
        const bool taken = std::any_of(tree.begin(), tree.end(),
                                       [&](const pocket_sort::node_ptr& root) { return root->Insert(open); });
        if (!taken) standAlone.push_back(open);
    }
    for (const pocket_sort::node_ptr& root : tree) CutPocketNode(*root, arcs, linker, moves);
    for (const CPolyline& open : standAlone) arcs.AddPath(open);
    linker.Sort();
    linker.Output(moves);
    linker.Clear();

    // Not a failure (the part may have no concave edge inside the regions),
    // but never silent.
    if (moves.empty()) spdlog::warn("Pencil Finish: no concave edge or outline inside the machining regions");
    moves_ = std::move(moves);
    MarkClean();
    return true;
}
