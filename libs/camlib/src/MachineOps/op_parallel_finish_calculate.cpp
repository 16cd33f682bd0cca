// The calculation of the parallel finish: raster lines over the machining
// region, dropped onto the surface, refined, cut at the excluded points and
// linked over the surface.
#include "camlib/op_parallel_finish.h"

#include "MachineOps/pass_levels.h"
#include "camlib/cl_geometry.h"
#include "camlib/clearance_target.h"
#include "camlib/combine_regions.h"
#include "camlib/drop_along_path.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/feed_chords.h"
#include "camlib/into_frame.h"
#include "camlib/link_methods.h"
#include "camlib/parallel_pocket.h"
#include "camlib/path_linker.h"
#include "camlib/pocket_region.h"
#include "camlib/refine_dropped.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "rv/arena.h"
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/perf_timer.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Adds every polyline of at least three points to the region: outer
// contours counter-clockwise, islands clockwise.
void AddRegionContours(const std::vector<CPolyline>& polylines, PocketRegion& region, bool island)
{
    for (const CPolyline& polyline : polylines) {
        if (polyline.Size() >= 3) region.AddOriented(polyline, island);
    }
}

// The lengths of one pass, millimetres.
struct PassValues {
    drop_cutter cutter;
    double t = 0.0;          // tolerance
    double s = 0.0;          // stepover
    double w = 0.0;          // cutting width at depth t: split and join distances
    double step = 0.0;       // largest XY gap between drops of a line or a link
    double floor = 0.0;      // every drop starts here
    double top = 0.0;        // no point above it
    double topMark = 0.0;    // points at or above it are the top's
    double linkLimit = 0.0;  // one stepover, with room for rounding
};

// Resets a node to n steps unless it is cancelled already (a reset would
// clear the mark).
void ResetUnlessCancelled(const std::shared_ptr<rv::progress>& node, int n)
{
    if (!node->IsCancelled()) node->Reset(n);
}

}  // namespace

bool rvOpParallelFinish::Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                                   const BoundingBox& box, const MachineRegion::Polylines& boundary,
                                   const RigidTransform& frame, std::shared_ptr<rv::progress> progress)
{
    PerfTimer timer;
    timer.Start();
    MarkDirty();
    moves_.clear();
    box_ = box;
    arenaPeakBytes_ = 0;
    const CTool& tool = cam::ops::CheckTool(tool_);
    const double stepover = stepover_.GetMM();
    if (!(stepover > 0.0) || !std::isfinite(stepover))
        throw rv::Exception("the parallel finish's stepover must be a number greater than 0");
    if (!geometry) throw rv::Exception("the parallel finish has no cutting surface");
    if (!progress) progress = MakeProgress();

    bool result = false;
    try {
        if (limitSurfaceAngle_) geometry->FindVerticalSurfaces(0.1 * tool.GetDiameterMM(), MakeProgress());
        if (direction_ == static_cast<int>(RasterDirection::AlongX)) {
            CalculatePass(geometry, net, box, boundary, frame, true, progress);
        } else if (direction_ == static_cast<int>(RasterDirection::AlongY)) {
            CalculatePass(geometry, net, box, boundary, frame, false, progress);
        } else {
            progress->CreateChildren(2);
            CalculatePass(geometry, net, box, boundary, frame, true, progress->GetChild(0));
            if (!progress->IsCancelled())
                CalculatePass(geometry, net, box, boundary, frame, false, progress->GetChild(1));
        }
        result = !progress->IsCancelled();
    } catch (...) {
        geometry->Reset();
        throw;
    }
    // The markers of this calculation (or any left over) go: the next
    // operation drops onto the part as it is.
    geometry->Reset();
    if (result) MarkClean();
    LogSeconds("Parallel Finish", timer);
    return result;
}

bool rvOpParallelFinish::CalculatePass(const std::shared_ptr<rv::cl_geometry>& geometry,
                                       const std::shared_ptr<rv::cl_net>& /*net*/, const BoundingBox& box,
                                       const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                                       bool alongX,
                                       const std::shared_ptr<rv::progress>& progress)
{
    const CTool& tool = cam::ops::CheckTool(tool_);
    PassValues v;
    v.t = tolerance_.GetMM();
    v.s = stepover_.GetMM();
    v.cutter = tool.MakeDropCutter(1, 0.0);
    v.w = v.cutter.WidthAtDepth(v.t);
    v.step = RasterStep(v.cutter, v.t);
    v.floor = box.min.z;
    v.top = box.max.z;
    v.topMark = v.top - GetZEpsilon();
    v.linkLimit = v.s + 2e-8;

    ArenaAllocator arena(kArenaBlockBytes);
    progress->CreateChildren(4);
    const std::shared_ptr<rv::progress> regionNode = progress->GetChild(0, TranslateText("Calculating Region"));
    const std::shared_ptr<rv::progress> projectNode = progress->GetChild(1, TranslateText("Projecting Toolpaths"));
    const std::shared_ptr<rv::progress> refineNode = progress->GetChild(2, TranslateText("Refining Toolpaths"));
    const std::shared_ptr<rv::progress> linkNode = progress->GetChild(3, TranslateText("Linking Toolpaths"));

    // Region: the set-up's, limited by the operation's own in the set-up's
    // frame.
    const MachineRegion::Polylines own = IntoFrame(region_, frame);
    std::vector<CPolyline> outers, islands;
    CombineRegions(boundary, own, outers, islands, regionNode);

    // Raster lines, cut to the region and densified.
    PocketRegion pocket;
    AddRegionContours(outers, pocket, false);
    AddRegionContours(islands, pocket, true);
    ParallelPocket(pocket, v.s, alongX);
    std::vector<ClPointPtrList> lines;
    lines.reserve(pocket.PathCount());
    for (std::size_t i = 0; i < pocket.PathCount(); ++i) {
        const CPolyline& path = pocket.GetPath(i);
        if (path.Size() < 2) continue;
        lines.emplace_back();
        DensifyPath(path, v.step, arena, lines.back());
    }
    regionNode->Finish();

    // Projection.
    const int count = static_cast<int>(lines.size());
    projectNode->CreateChildren(std::max(count, 1));
    // The lines side by side on the pool, each spreading its own points
    // over it too.
    ParallelFor(count, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            ClPointPtrList& line = lines[static_cast<std::size_t>(i)];
            const std::shared_ptr<rv::progress> node = projectNode->GetChild(i);
            ResetUnlessCancelled(node, static_cast<int>(line.size()));
            DropPointList(*geometry, line, v.cutter, v.floor, node);
            ClampToTop(line, v.top);
        }
    }, 1);
    projectNode->SetDone();
    if (progress->IsCancelled()) return false;

    // Refinement and the points left out.
    const double resolution = v.t / GetGridToleranceDivisor();
    refineNode->CreateChildren(std::max(count, 1));
    ParallelFor(count, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            ClPointPtrList& line = lines[static_cast<std::size_t>(i)];
            RefineLine(*geometry, arena, line, resolution, v.cutter, v.floor, refineNode->GetChild(i));
            ClampToTop(line, v.top);
            if (dontMachineTop_) MarkTopPoints(line, v.topMark);
            MarkSteepPoints(line);
        }
    }, 1);
    refineNode->SetDone();
    arenaPeakBytes_ = std::max(arenaPeakBytes_, arena.numBlocks() * kArenaBlockBytes);
    if (progress->IsCancelled()) return false;

    // A run joins the piece before it across the points left out only when
    // the straight feed between them passes over the part: left out may be a
    // wall or the top of a block.
    const double allowance = GetReduceToleranceFactor() * v.t;
    const JoinCheck clear = [&](const CLPoint& end, const CLPoint& start) {
        const Point a(end), b(start);
        std::vector<CLPoint> along;
        DropAlongSegmentInto(*geometry, along, a, b, resolution, v.cutter, v.floor);
        const double length = a.DistanceXY(b);
        for (const CLPoint& p : along) {
            const double u = length > 0.0 ? Point(p).DistanceXY(a) / length : 0.0;
            if (static_cast<double>(p.z) > a.z + u * (b.z - a.z) + allowance) return false;
        }
        return true;
    };
    std::vector<ClPointPtrList> pieces;
    SplitLinesAtExcluded(pieces, lines, v.w, clear);
    lines.clear();

    // Linking: along the surface between neighbouring passes, else over it.
    ClearanceTarget target;
    target.dropTarget = geometry;
    target.region = &boundary;
    target.frame = frame;
    target.floor = v.floor;
    target.top = v.top;
    target.reductionTolerance = GetReduceToleranceFactor() * v.t;
    target.cutter = v.cutter;
    target.tolerance = v.t;
    target.step = v.step;
    PathLinker linker;
    if (alongX) {
        linker.AddLinker(MakeParallelPathLinker(&target, 5.0 * v.linkLimit, v.linkLimit));
    } else {
        linker.AddLinker(MakeParallelPathLinker(&target, v.linkLimit, 5.0 * v.linkLimit));
    }
    linker.AddLinker(MakeClearanceLinker(&target, v.s));

    ResetUnlessCancelled(linkNode, static_cast<int>(std::min<std::size_t>(3 * pieces.size(), INT_MAX)));
    // Each piece becomes its polyline on the pool: reduced, its feeds split
    // where they would pass under the part. The linker takes them in the
    // pieces' order, the order one thread gives.
    std::vector<CPolyline> polylines(pieces.size());
    std::atomic<bool> going{true};
    ParallelFor(static_cast<int>(std::min<std::size_t>(pieces.size(), INT_MAX)), [&](int begin, int end) {
        for (int k = begin; k < end && going.load(std::memory_order_relaxed); ++k) {
            ClPointPtrList& piece = pieces[static_cast<std::size_t>(k)];
            CPolyline& polyline = polylines[static_cast<std::size_t>(k)];
            CopyPointsToPolyline(piece.begin(), piece.end(), polyline);
            piece.clear();
            bool stepped = linkNode->Step();
            polyline.Reduce(GetReduceToleranceFactor() * v.t);
            // The kept points rest on the part; the feeds between them must
            // not pass under it where it bulges above their chords.
            SplitFeedsUnderSurface(*geometry, polyline, v.cutter, v.floor, v.t, resolution, v.top);
            stepped = linkNode->Step() && stepped;
            if (!stepped) going = false;
        }
    }, -1);
    pieces.clear();
    if (!going) return false;
    for (const CPolyline& polyline : polylines) {
        linker.AddPolyline(polyline);
        if (!linkNode->Step()) return false;
    }
    linkNode->Finish();
    if (progress->IsCancelled()) return false;

    linker.Sort();
    linker.Output(moves_);
    return true;
}
