// The roughing calculation: the net, the layers, and in each layer the free
// area, its pockets, their passes and the moves of every pass.
#include "camlib/rough_op.h"

#include "MachineOps/pass_levels.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/island_pockets.h"
#include "camlib/move.h"
#include "camlib/parallel_pocket.h"
#include "camlib/pocket_region.h"
#include "camlib/pocket_sort.h"
#include "camlib/rough_free_area.h"
#include "camlib/rough_passes.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Lets go of the net and the model when the calculation ends, also by an
// exception.
struct Release {
    std::shared_ptr<rv::cl_geometry>& geometry;
    std::shared_ptr<rv::cl_net>& net;
    ~Release()
    {
        geometry.reset();
        net.reset();
    }
};

bool IsPositive(double v)
{
    return v > 0.0 && std::isfinite(v);
}

std::vector<CPolyline> ToPolylines(const std::vector<CPolylinef>& loops)
{
    std::vector<CPolyline> out;
    out.reserve(loops.size());
    for (const CPolylinef& loop : loops) out.emplace_back(loop);
    return out;
}

// One pass of a layer and the pocket it belongs to.
struct LayerPass {
    CPolyline path;
    std::size_t pocket = 0;
};

}  // namespace

bool rvOpRough::Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                          const BoundingBox& box, const MachineRegion::Polylines& boundary,
                          const RigidTransform& /*frame*/,
                          std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    if (!progress) progress = MakeProgress();
    progress->Reset();
    const std::shared_ptr<rv::progress> netNode = progress->AddChild(L"Offsetting Surface");
    const std::shared_ptr<rv::progress> levelsNode = progress->AddChild(L"Roughing Toolpath");
    toleranceMM_ = tolerance_.GetMM();
    setupRegion_ = boundary;
    box_ = box;

    // A cutter without a diameter would ask for a net two resolutions apart
    // and cut nothing.
    cam::ops::CheckTool(tool_);
    cam::ops::CheckStepdown(stepdown_.GetMM());
    if (!IsPositive(stepover_.GetMM())) throw rv::Exception("the stepover must be a number greater than 0");
    cam::ops::CheckTolerance(toleranceMM_);

    const double stock = stockToLeave_.GetMM();
    cutter_ = tool_->MakeDropCutter(1, stock);
    const double resolution = toleranceMM_ / GetGridToleranceDivisor();
    netSpacing_ = std::max(cutter_.WidthAtDepth(toleranceMM_) / std::sqrt(2.0), 2.0 * resolution);
    if (!net->Build(geometry, box, netSpacing_, resolution, cutter_, box.min.z, toleranceMM_, netNode)) return false;
    if (conformal_) cutter_ = tool_->MakeDropCutter(1, stock + 3.0 * toleranceMM_);

    geometry_ = std::move(geometry);
    net_ = std::move(net);
    const Release release{geometry_, net_};
    moves_.clear();
    CalculateLevels(levelsNode);
    progress->Finish();
    if (!progress->IsCancelled()) MarkClean();
    return true;
}

bool rvOpRough::CalculateLevels(std::shared_ptr<rv::progress> progress)
{
    const double t = toleranceMM_;
    double lowest = 0.0, highest = 0.0;
    if (!net_->GetZRange(lowest, highest, false, box_)) {
        // No point of the net lies inside the box: nothing to stand on, no
        // layer.
        progress->Finish();
        return progress->IsCancelled();
    }
    const double floor = std::max(lowest, box_.min.z) + t;
    const double top = box_.max.z;
    const double range = top - floor;
    if (!(range > 0.0)) {
        progress->Finish();
        return progress->IsCancelled();
    }
    const int n = cam::ops::CheckedLevelCount(std::ceil(range / stepdown_.GetMM()));
    const double step = range / n;
    progress->CreateChildren(n);
    // The layers are calculated on the pool, each into a list of its own,
    // and joined from the top down: the moves are those of one thread. A
    // cancelled calculation keeps the layers above the first one missing.
    std::vector<CMachineOp::MoveList> layerMoves(static_cast<std::size_t>(n));
    std::vector<char> finished(static_cast<std::size_t>(n), 0);
    ParallelFor(n, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            if (progress->IsCancelled()) return;
            const double z = std::max(top - (i + 1) * step, floor);
            const std::shared_ptr<rv::progress> child = progress->GetChild(i);
            CalculateLevel(geometry_, cutter_, z, net_, step, step + 10.0 * t, t, child,
                           layerMoves[static_cast<std::size_t>(i)]);
            child->Finish();
            finished[static_cast<std::size_t>(i)] = 1;
        }
    }, 1);
    for (std::size_t i = 0; i < layerMoves.size() && finished[i]; ++i) {
        moves_.insert(moves_.end(), std::make_move_iterator(layerMoves[i].begin()),
                      std::make_move_iterator(layerMoves[i].end()));
    }
    return progress->IsCancelled();
}

bool rvOpRough::CalculateLevel(std::shared_ptr<rv::cl_geometry> geometry, const drop_cutter& cutter, double z,
                               std::shared_ptr<rv::cl_net> net, double step, double approach, double tolerance,
                               std::shared_ptr<rv::progress> progress, CMachineOp::MoveList& moves) const
{
    const double t = tolerance;
    progress->Reset();
    const double slice = conformal_ ? z + step : z;

    // Where the cutter can descend to the slice: traced from the net, then
    // fitted to the part with the net's own cutter.
    std::vector<CPolyline> islandLoops, outlineLoops;
    TraceFreeLoops(*net, slice, t, islandLoops, outlineLoops);
    std::vector<CPolyline> loops = std::move(islandLoops);
    loops.insert(loops.end(), std::make_move_iterator(outlineLoops.begin()),
                 std::make_move_iterator(outlineLoops.end()));
    const drop_cutter netCutter = tool_->MakeDropCutter(1, stockToLeave_.GetMM());
    FreeAreaFit fit;
    fit.cutter = &netCutter;
    fit.floor = box_.min.z;
    fit.slice = slice;
    fit.tolerance = t;
    fit.netSpacing = netSpacing_;
    std::vector<CPolyline> contours, islands;
    FitFreeArea(*geometry, fit, std::move(loops), contours, islands);

    progress->CreateChildren(4);
    pocket_sort layerTree;
    layerTree.BuildPocketTree(std::move(contours), std::move(islands), progress->GetChild(0));
    if (progress->IsCancelled()) return false;
    pocket_sort regionTree;
    regionTree.BuildPocketTree(ToPolylines(setupRegion_.outers), ToPolylines(setupRegion_.islands),
                               progress->GetChild(1));
    if (progress->IsCancelled()) return false;
    pocket_sort pockets;
    regionTree.IntersectWith(layerTree, pockets, progress->GetChild(2));
    if (progress->IsCancelled()) return false;
    const std::shared_ptr<rv::progress> pocketsNode = progress->GetChild(3);
    pocketsNode->CreateChildren(static_cast<int>(pockets.size()));

    moves.push_back(std::make_shared<CCommentMove>(fmt::format("Roughing Level Depth: {:.3f}", z)));

    const double stepover = stepover_.GetMM();
    std::vector<std::vector<CPolyline>> pocketLoops;
    std::vector<LayerPass> passes;
    for (std::size_t p = 0; p < pockets.size(); ++p) {
        const pocket_sort::node_ptr& node = pockets[p];
        const std::shared_ptr<rv::progress> pocketNode = pocketsNode->GetChild(static_cast<int>(p));
        if (node->contour.Size() == 0) {
            pocketNode->Finish();
            continue;
        }
        CPolyline outline = node->contour;
        outline.Reduce(1e-8);
        std::vector<CPolyline> ring{outline};
        PocketRegion region;
        if (!contourPath_) region.AddCounterClockwise(outline);
        for (CPolyline island : node->islands) {
            if (island.Size() == 0) continue;
            island.Reduce(1e-8);
            if (!contourPath_) region.AddClockwise(island);
            ring.push_back(std::move(island));
        }
        const std::size_t index = pocketLoops.size();
        if (contourPath_) {
            std::vector<CPolyline2d> flat;
            flat.reserve(ring.size());
            for (const CPolyline& loop : ring) flat.emplace_back(loop);
            IslandPockets job(flat);
            job.firstOffset = 0.0;
            job.stepover = stepover;
            job.tolerance = t;
            job.progress = pocketNode;
            job.Calculate();
            for (const std::vector<CPolyline2d>& group : job.pockets) {
                for (CPolyline& path : JoinRingGroup(group, ring)) passes.push_back({std::move(path), index});
            }
        } else {
            ParallelPocket(region, stepover, true, nullptr, true);
            for (const CPolyline& path : region.paths) passes.push_back({path, index});
        }
        pocketLoops.push_back(std::move(ring));
        pocketNode->Finish();
    }

    // The passes are shaped and entered on the pool, each into its own list,
    // and appended in their order.
    const RoughLayer layer{z, z + step, t, netSpacing_};
    RoughEntrySettings entry;
    entry.ramping = ramping_;
    entry.angle = entryAngle_;
    entry.millType = millType_;
    entry.cutterSize = std::max(tool_->GetDiameterMM(), tool_->GetShaftDiameterMM());
    entry.feedRate = feedrate_.GetMM();
    entry.plungeRate = plungerate_.GetMM();
    std::vector<CMachineOp::MoveList> passMoves(passes.size());
    ParallelFor(static_cast<int>(passes.size()), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            LayerPass& pass = passes[static_cast<std::size_t>(i)];
            if (pass.path.Size() == 0) continue;
            pass.path.SetZ(z);
            if (conformal_)
                ShapeConformalPass(*geometry, cutter, layer, pass.path);
            else
                pass.path.Reduce(t);
            AppendRoughPass(*geometry, cutter, layer, entry, pocketLoops[pass.pocket], pass.path, approach,
                            passMoves[static_cast<std::size_t>(i)]);
        }
    }, -1);
    for (CMachineOp::MoveList& list : passMoves) {
        moves.insert(moves.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    }
    progress->SetDone();
    return true;
}
